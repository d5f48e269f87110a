/*
** Interface layouts (see maininterface.h): the interface records, the
** reading and writing of interface files, and the templates of the program
** folder with their working copies under the data root.
**
** Owns gInterfacePath; the records and gInterface, gInterfaceEdit,
** gCurrentPage, gBuildingPages and gMainTabStrip are pages.h's (user-interface
** thread only).
** The page panels and controls named in the records are made by creecontrols;
** this module only discards them when an interface is freed.
*/
#include "shell/maininterface.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/xmldoc.h"
#include "platform/ui/ui.h"
#include "shell/Initialisation.h"
#include "shell/options.h"
#include "shell/pagelayout.h"
#include "shell/presets.h"
#include "session/OpenZuvFile.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"

std::string gInterfacePath;

static const char kDataRoot[] = "C:\\ZUV DATA\\";

static void GetIntAttr(XmlElement e, const char *name, int *value)
{
    std::string text;
    if (XmlGetAttr(e, name, &text))
        *value = (int)CAtoi(text);
}

/* A text cut to `max` characters, the unit of the fields that enter it. */
static void GetTextAttr(XmlElement e, const char *name, size_t max, std::string *value)
{
    std::string text;
    if (XmlGetAttr(e, name, &text))
        *value = CutUtf8(text, max);
}

static std::unique_ptr<PageGraphes> ReadTab(XmlElement tab)
{
    auto page = std::make_unique<PageGraphes>();
    GetTextAttr(tab, "name", TAB_NAME_MAX, &page->name);
    GetIntAttr(tab, "mode", &page->mode);
    GetIntAttr(tab, "layout", &page->layout);
    page->nbGraphes = XmlChildCount(tab);
    page->graphes.resize(page->nbGraphes);
    int k = 0;
    for (XmlElement e = XmlFirstChild(tab); e; e = XmlNextSibling(e), k++) {
        Graphe &g = page->graphes[k];
        g.page = page.get();
        GetIntAttr(e, "type", &g.type);
        if (page->mode > 0) {
            GetIntAttr(e, "top", &g.top);
            GetIntAttr(e, "left", &g.left);
            GetIntAttr(e, "width", &g.width);
            GetIntAttr(e, "height", &g.height);
        }
    }
    return page;
}

int ReadInterfaceRecords(const std::string &path, MainInterface *out)
{
    XmlDocument doc;
    if (!XmlLoadFile(&doc, path))
        return -1;
    XmlElement root = XmlRoot(doc);
    if (!root || XmlTag(root) != "MAIN" || XmlChildCount(root) == 0)
        return -1;
    MainInterface result;
    GetTextAttr(root, "name", INTERFACE_NAME_MAX, &result.name);
    GetTextAttr(root, "imgfond", INTERFACE_IMAGE_MAX, &result.imgfond);
    for (XmlElement tab = XmlFirstChild(root); tab; tab = XmlNextSibling(tab))
        result.onglets.push_back(ReadTab(tab));
    result.nbOnglets = (int)result.onglets.size();
    assert(CheckInterface(&result));
    FreeInterface(out);
    *out = std::move(result);
    return 0;
}

/* The background picture panel IMAGE, loaded with each interface file. */
enum { IMAGE_PANEL_ID = 4, IMAGE_PICTURE = 2, IMAGE_TOP = 48 };

static void ShowInterfacePicture(const std::string &imageFile)
{
    if (gImagePanel > 0)
        DiscardPanel(gImagePanel);
    gImagePanel = 0;
    if (gMainPanel <= 0 || LoadPanelLocalised(&gImagePanel, "ecranprincipal.uir", IMAGE_PANEL_ID, gMainPanel) < 0 ||
        gImagePanel <= 0)
        return;
    SetPanelSize(gImagePanel, gScreenHeight, gScreenWidth);
    if (!imageFile.empty() && GetFileSize(imageFile) >= 0 &&
        DisplayImageFile(gImagePanel, IMAGE_PICTURE, imageFile) == 0) {
        SetCtrlAttribute(gImagePanel, IMAGE_PICTURE, ATTR_VISIBLE, 1);
        CenterPicture(gImagePanel, IMAGE_PICTURE);
    } else {
        SetCtrlAttribute(gImagePanel, IMAGE_PICTURE, ATTR_VISIBLE, 0);
    }
    SetPanelPos(gImagePanel, IMAGE_TOP, 0);
    DisplayPanel(gImagePanel);
}

int ReadInterfaceFile(const std::string &path)
{
    FreeInterface(&gInterface);
    int status = ReadInterfaceRecords(path, &gInterface);
    if (gInterface.nbOnglets == 0) {
        gCurrentPage = nullptr;   /* nothing left to show */
        gScreenState = 0;
    }
    ShowInterfacePicture(gInterface.imgfond);
    return status;
}

static void WriteGraph(XmlElement parent, const Graphe &g)
{
    XmlElement e = XmlAddChild(parent, "GRAPHE");
    XmlSetAttr(e, "type", CFormat("%d", g.type));
    WriteGraphContent(e, g);
}

int WriteInterfaceFile(const MainInterface &iface, const std::string &path)
{
    /* Built whole in memory, then saved through a temporary file renamed
    ** over the working file: a failed save leaves the previous layout. */
    XmlDocument doc;
    XmlElement root = XmlSetRoot(&doc, "MAIN");
    if (!root)
        return -1;
    XmlSetAttr(root, "name", XmlSafeText(iface.name));
    XmlSetAttr(root, "imgfond", XmlSafeText(iface.imgfond));
    for (const auto &page : iface.onglets) {
        XmlElement tab = XmlAddChild(root, "ONGLET");
        XmlSetAttr(tab, "name", XmlSafeText(page->name));
        XmlSetAttr(tab, "mode", CFormat("%d", page->mode));
        XmlSetAttr(tab, "layout", CFormat("%d", page->layout));
        for (const Graphe &g : page->graphes)
            WriteGraph(tab, g);
    }
    return XmlSaveFile(doc, path) ? 0 : -1;
}

int FreeInterface(MainInterface *iface)
{
    for (auto &page : iface->onglets) {
        if (!page)
            continue;
        if (gCurrentPage == page.get())
            gCurrentPage = nullptr;
        if (page->panel > 0)
            DiscardPanel(page->panel);
        page->panel = 0;
    }
    iface->onglets.clear();
    iface->nbOnglets = 0;
    return 0;
}

void ClearInterfaceCurves(MainInterface *iface)
{
    /* EffaceGraphe also takes the plots, cursors and labels off the graph
    ** controls, so no plot is left drawing a released trace. */
    for (auto &page : iface->onglets)
        for (Graphe &g : page->graphes) {
            EffaceGraphe(&g);
            for (auto &c : g.courbes)
                c.reset();
            g.nbcourbes = 0;
        }
}

/* A template carries the French names of the interface and of its tabs
** beside the English ones ("name_fr" on MAIN and on each ONGLET); the
** French program shows and copies those. */
static bool FrenchName(XmlElement e, std::string *name)
{
    return gLanguage == 1 && XmlGetAttr(e, "name_fr", name) && !name->empty();
}

std::vector<InterfaceTemplate> FindInterfaceTemplates(const std::string &folder)
{
    std::vector<InterfaceTemplate> list;
    for (const std::string &file : ListDir(folder, "*.DEF")) {
        XmlDocument doc;
        if (!XmlLoadFile(&doc, MakePathname(folder, file)))
            continue;
        InterfaceTemplate t;
        t.fileName = file;
        if (!FrenchName(XmlRoot(doc), &t.label))
            XmlGetAttr(XmlRoot(doc), "name", &t.label);
        list.push_back(t);
    }
    return list;
}

std::string WorkingInterfacePath(const std::string &templateFileName)
{
    return std::string(kDataRoot) + "INIFILES\\" + templateFileName + ".USE";
}

int UseInterfaceTemplate(const std::string &folder, const std::string &fileName)
{
    if (fileName.empty() || fileName.find_first_of("/\\") != std::string::npos || fileName == "." ||
        fileName == "..")
        return -1;
    std::string working = WorkingInterfacePath(fileName);
    MakeDirs(std::string(kDataRoot) + "INIFILES");
    if (!CopyFile(MakePathname(folder, fileName), working))
        return -1;
    /* in French the copy's interface and tabs take their French names */
    XmlDocument doc;
    std::string french;
    if (gLanguage == 1 && XmlLoadFile(&doc, working)) {
        bool renamed = false;
        for (XmlElement e = XmlRoot(doc); e; e = e == XmlRoot(doc) ? XmlFirstChild(e, "ONGLET") : XmlNextSibling(e, "ONGLET"))
            if (FrenchName(e, &french)) {
                XmlSetAttr(e, "name", french);
                renamed = true;
            }
        if (renamed && !XmlSaveFile(doc, working))
            return -1;
    }
    gInterfacePath = working;
    return 0;
}

std::string StoredInterfacePath()
{
    XmlDocument doc;
    std::string path;
    if (XmlLoadFile(&doc, kOptionsFilePath))
        XmlGetAttr(XmlFirstChild(XmlRoot(doc), "INTERFACE"), "path", &path);
    return path;
}

/* ---- the template popup ------------------------------------------------ */

enum { INTER_PANEL_ID = 1, INTER_CANCEL = 2, INTER_LISTBOX = 6 };

void ListInterfaceTemplates(int panel)
{
    /* The interface in use (the working copy of a template) is the one
    ** shown chosen; the first one at a first start. */
    int index = 0, chosen = 0;
    for (const InterfaceTemplate &t : FindInterfaceTemplates(gProgramDir)) {
        InsertListItem(panel, INTER_LISTBOX, -1, t.label, t.fileName);
        if (!gInterfacePath.empty() && EqualNoCase(HostPath(WorkingInterfacePath(t.fileName)), HostPath(gInterfacePath)))
            chosen = index;
        index++;
    }
    if (index > 0)
        SetCtrlIndex(panel, INTER_LISTBOX, chosen);
}

void ChooseInterface(int forceChoice)
{
    gInterfacePath.clear();
    if (!FileExists(kOptionsFilePath))
        WriteDefaultOptionsFile();
    gInterfacePath = StoredInterfacePath();
    if (!gInterfacePath.empty() && FileExists(gInterfacePath) && forceChoice != 1)
        return;
    int panel = 0;
    LoadPanelLocalised(&panel, "presetmanager.uir", INTER_PANEL_ID, 0);
    if (panel <= 0) {
        gScreenState = -2;   /* no popup to wait for */
        return;
    }
    ListInterfaceTemplates(panel);
    gScreenState = -1;
    if (InstallPopup(panel) == 0)
        WaitWhileValue(&gScreenState, -1);
    else
        gScreenState = -2;
    DiscardPanel(panel);
}

int OKChoiceInterface(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    int index = -1;
    std::string name;
    if (GetCtrlIndex(panel, INTER_LISTBOX, &index) == 0 && index >= 0 &&
        GetValueFromIndex(panel, INTER_LISTBOX, index, &name) == 0)
        UseInterfaceTemplate(gProgramDir, name);
    RemovePopup(0);
    gScreenState = 0;
    return 0;
}

int CancelChoiceInterface(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    gScreenState = -2;
    RemovePopup(0);
    return 0;
}
