/*
** Screen presets (see presets.h): the writer, the reader, the automatic
** preset, the start-preset rule, the ring of the main panel and the Save
** Screen popup. Every preset file is read and written here only.
*/
#include "shell/presets.h"

#include <set>
#include <utility>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "platform/xmldoc.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "session/fichxml.h"
#include "session/helpers.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/maininterface.h"
#include "shell/options.h"
#include "uir/ecranprincipal.h"
#include "uir/xy1024.h"
#include "views/curseurs.h"
#include "views/diags.h"
#include "views/gestiongraphes.h"
#include "views/pangraphes.h"
#include "views/modeles.h"

std::string PresetPath(int number)
{
    return gInterfacePath + ".p" + std::to_string(number);
}

static void SetInt(XmlElement e, const char *name, int value)
{
    XmlSetAttrInt(e, name, value);
}

/* ---- writer ------------------------------------------------------------------ */

static void WriteTrace(XmlElement g, const PresetTrace &t)
{
    XmlElement c = XmlAddChild(g, "COURBE");
    XmlSetAttrString(c, "chname", t.chname.c_str());
    SetInt(c, "pilot", t.pilot);
    SetInt(c, "couleur", t.couleur);
    SetInt(c, "typepoints", t.typepoints);
    SetInt(c, "typereliage", t.typereliage);
    SetInt(c, "typecourbe", t.typecourbe);
}

/* The shown traces, then those the open sessions could not show: the
** screen keeps them for a session that has their channel. */
static void WriteTimeGraph(XmlElement g, const Graphe &graph)
{
    SetInt(g, "nbcourbes", graph.nbcourbes + (int)graph.absents.size());
    SetInt(g, "origscale", graph.origscale);
    if (graph.nbcourbes > 0)
        SetInt(g, "select", graph.courbeSelect);   /* the trace whose scale the slide shows */
    for (int k = 0; k < graph.nbcourbes; k++) {
        const Courbe &t = *graph.courbes[k];
        WriteTrace(g, PresetTrace{t.canal->ident, t.canal->fileIndex, t.couleur, t.typepoints, t.typereliage, t.typecourbe});
    }
    for (const PresetTrace &a : graph.absents)
        WriteTrace(g, a);
}

/* One COURBE per channel pair: each loaded pilot's trace of a pair comes
** from the same COURBE when the preset is read, so writing every trace
** would multiply them at each save and load. */
static void WriteXYGraph(XmlElement g, const Graphe &graph)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int k = 0; k < graph.nbcourbes; k++) {
        const Courbe &t = *graph.courbes[k];
        if (!t.canalX || !t.canal)
            continue;
        std::pair<std::string, std::string> pair(t.canalX->ident, t.canal->ident);
        bool seen = false;
        for (const auto &p : pairs)
            seen = seen || p == pair;
        if (!seen)
            pairs.push_back(pair);
    }
    if (pairs.empty() && HasKeptChannels(&graph))
        pairs.emplace_back(graph.chnameX, graph.chnameY);   /* a pair the open sessions lack */
    SetInt(g, "nbcourbes", (int)pairs.size());
    SetInt(g, "origscale", graph.origscale);
    for (const auto &p : pairs) {
        XmlElement c = XmlAddChild(g, "COURBE");
        XmlSetAttrString(c, "chnameX", p.first.c_str());
        XmlSetAttrString(c, "chnameY", p.second.c_str());
        if (graph.pilotXY == 0 || graph.pilotXY == 1)
            SetInt(c, "pilot", graph.pilotXY);   /* one session's pair; none: every session's */
    }
}

void WriteGraphContent(XmlElement g, const Graphe &graph)
{
    if (graph.type == GRAPHE_TIME)
        WriteTimeGraph(g, graph);
    else if (graph.type == GRAPHE_XY)
        WriteXYGraph(g, graph);
    else if (graph.type == GRAPHE_STAT) {
        const ChannelRecord *c = graph.canal[0] ? graph.canal[0] : graph.canal[1];
        if (c)
            XmlSetAttrString(g, "canal", c->ident);
        else if (!graph.canalStat.empty())
            XmlSetAttrString(g, "canal", graph.canalStat.c_str());   /* kept while the sessions lack it */
    }
    /* A diagnostic graph, drawn or keeping a channel the sessions lack;
    ** its session too (absent: pilot A). */
    if (graph.type == GRAPHE_TIME && graph.nbcourbes == 0 && !graph.canalDiag.empty()) {
        XmlSetAttrString(g, "canal", graph.canalDiag.c_str());
        SetInt(g, "diag", 1);
        SetInt(g, "pilot", graph.pilotDiag);
    }
}

int SavePreset(const std::string &path, const std::string &name)
{
    std::vector<const PageGraphes *> tabs;
    for (const auto &page : gInterface.onglets)
        tabs.push_back(page.get());
    return SavePresetOfTabs(path, name, tabs);
}

/* The root of a preset describing those tabs. */
static XmlElement DescribeTabs(XmlDocument *doc, const std::string &name, const std::vector<const PageGraphes *> &tabs)
{
    XmlElement root = XmlSetRoot(doc, "PRESET");
    XmlSetAttrString(root, "nom", XmlSafeText(name).c_str());
    for (const PageGraphes *page : tabs) {
        XmlElement tab = XmlAddChild(root, "ONGLET");
        if (!page)
            continue;   /* a tab without traces */
        for (const Graphe &graph : page->graphes)
            WriteGraphContent(XmlAddChild(tab, "GRAPHE"), graph);
    }
    return root;
}

int SavePresetOfTabs(const std::string &path, const std::string &name, const std::vector<const PageGraphes *> &tabs)
{
    XmlDocument doc;
    DescribeTabs(&doc, name, tabs);
    return XmlSaveFile(doc, path) ? 0 : -1;
}

/* ---- reader ------------------------------------------------------------------- */

static std::string AttrText(XmlElement e, const char *name)
{
    std::string s;
    XmlGetAttrString(e, name, &s);
    return s;
}

static void ReadTimeGraph(Graphe *graph, XmlElement g, int mode, int *diag)
{
    const int n = XmlChildCount(g);
    const int single = n == 1 ? 1 : 0;
    EffaceGraphe(graph);
    if (n == 0) {
        XmlGetAttrInt(g, "diag", diag);
        if (*diag == 1) {
            XmlGetAttrString(g, "canal", &graph->canalDiag);
            graph->pilotDiag = 0;
            XmlGetAttrInt(g, "pilot", &graph->pilotDiag);
            graph->pilotDiag = graph->pilotDiag == 1 ? 1 : 0;
        }
    }
    graph->fixedRange = 0;   /* the preset's traces set their own range */
    std::vector<PresetTrace> absents;
    for (XmlElement c = XmlFirstChild(g); c; c = XmlNextSibling(c)) {
        if (graph->nbcourbes + (int)absents.size() >= 4)
            break;   /* a graph holds four traces, the absent ones counted */
        PresetTrace t;
        t.pilot = -1;
        t.chname = AttrText(c, "chname");
        XmlGetAttrInt(c, "pilot", &t.pilot);
        XmlGetAttrInt(c, "couleur", &t.couleur);
        XmlGetAttrInt(c, "typereliage", &t.typereliage);
        XmlGetAttrInt(c, "typepoints", &t.typepoints);
        XmlGetAttrInt(c, "typecourbe", &t.typecourbe);
        if (t.pilot < 0 || t.pilot > 1 || t.chname.empty())
            continue;   /* not a trace of pilot A or B */
        ChannelRecord *channel = t.pilot < gNbPilots ? FindChannelByName(gPilots[t.pilot], t.chname.c_str()) : nullptr;
        if (!channel) {
            absents.push_back(t);   /* its pilot or channel is not open: kept for a later session */
            continue;
        }
        const int before = graph->nbcourbes;
        if (AjouteCourbe(graph, channel, gPilots[t.pilot]->currentLap, t.couleur, t.typepoints, t.typereliage,
                         t.typecourbe, mode, nullptr, single) == 1 && graph->nbcourbes <= before)
            absents.clear();   /* that trace emptied the graph: what came before it goes too */
    }
    graph->absents = std::move(absents);
}

static void ReadXYGraph(Graphe *graph, XmlElement g)
{
    EffaceGraphe(graph);
    graph->chnameX.clear();
    graph->chnameY.clear();
    graph->pilotXY = -1;
    std::set<std::pair<std::string, std::string>> seen;
    for (XmlElement c = XmlFirstChild(g); c; c = XmlNextSibling(c)) {
        const std::string nameX = AttrText(c, "chnameX"), nameY = AttrText(c, "chnameY");
        if (!seen.insert({nameX, nameY}).second)
            continue;   /* one trace per pilot and pair, whatever the file repeats */
        if (graph->chnameX.empty() && graph->chnameY.empty()) {
            graph->chnameX = nameX;   /* kept while no open session has the pair */
            graph->chnameY = nameY;
            int pilot = -1;
            XmlGetAttrInt(c, "pilot", &pilot);
            graph->pilotXY = pilot == 0 || pilot == 1 ? pilot : -1;
        }
        for (int p = 0; p < gNbPilots && p < 2; p++) {
            if (graph->pilotXY >= 0 && p != graph->pilotXY)
                continue;   /* the pair of one session only */
            ChannelRecord *x = FindChannelByName(gPilots[p], nameX.c_str());
            ChannelRecord *y = FindChannelByName(gPilots[p], nameY.c_str());
            if (!x || !y)
                continue;
            const CurveStyle &s = gCurveStyles[4 + p];
            AjouteCourbe(graph, y, gPilots[p]->currentLap, s.couleur, s.typepoints, s.typereliage, s.typecourbe,
                         COURBE_XY, x, 0);
            graph->chnameX = nameX;
            graph->chnameY = nameY;
        }
    }
}

static void ReadStatGraph(Graphe *graph, XmlElement g)
{
    const std::string name = AttrText(g, "canal");
    if (gNbPilots >= 1)
        if (ChannelRecord *a = FindChannelByName(gPilots[0], name.c_str()))
            graph->canal[0] = a;
    if (gNbPilots == 2)
        if (ChannelRecord *b = FindChannelByName(gPilots[1], name.c_str()))
            graph->canal[1] = b;
    if (graph->canal[0])
        graph->canalStat = graph->canal[0]->ident;
    else if (!name.empty())
        graph->canalStat = name;   /* kept while the open sessions lack it */
}

static void ReadGraph(Graphe *graph, const PageGraphes &page, XmlElement g)
{
    int diag = 0;
    if (graph->type == GRAPHE_TIME)
        ReadTimeGraph(graph, g, page.tempsDistance, &diag);
    else if (graph->type == GRAPHE_XY)
        ReadXYGraph(graph, g);
    else if (graph->type == GRAPHE_STAT)
        ReadStatGraph(graph, g);
    XmlGetAttrInt(g, "origscale", &graph->origscale);
    int select = graph->courbeSelect;
    XmlGetAttrInt(g, "select", &select);
    if (select >= -1 && select < graph->nbcourbes)
        graph->courbeSelect = select;
    const int p = graph->pilotDiag;
    ChannelRecord *bits = diag > 0 && p < gNbPilots ? FindChannelByName(gPilots[p], graph->canalDiag.c_str()) : nullptr;
    if (bits) {
        gCurrentPilot = gPilots[p];
        gCurrentChannel = bits;
        TraceGrapheDiag(graph);
    } else if (graph->nbcourbes > 0 || HasKeptChannels(graph)) {
        TraceCourbesGraphe(graph);   /* a kept channel is named absent */
    }
    const int l = page.niveauZoom == 1 ? 1 : 0;
    MajEchellesGraphe(graph, page.zoomMin[l], page.zoomMax[l]);
}

/* Every graph of gInterface from the preset's root, tab by tab. */
static void ReadTabs(XmlElement root)
{
    if (!root || gNbPilots < 1)
        return;
    for (int i = 0; i < gInterface.nbOnglets; i++) {
        XmlElement tab = XmlChildByIndex(root, i);
        if (!tab)
            break;
        PageGraphes &page = *gInterface.onglets[(size_t)i];
        for (int j = 0; j < (int)page.graphes.size(); j++) {
            XmlElement g = XmlChildByIndex(tab, j);
            if (!g)
                break;
            ReadGraph(&page.graphes[(size_t)j], page, g);
        }
    }
}

void LoadPreset(const std::string &path)
{
    XmlDocument doc;
    if (XmlLoadFile(&doc, path))
        ReadTabs(XmlRoot(doc));
}

/* Every graph built again from what it shows, as an open builds the screen
** from the preset it reads: the one way a command's result reaches the
** graphs. The session and channel a diagnostic graph's build names are
** put back for the command that chose them. */
static void BuildScreenAgain()
{
    std::vector<const PageGraphes *> tabs;
    for (const auto &page : gInterface.onglets)
        tabs.push_back(page.get());
    XmlDocument doc;
    const XmlElement root = DescribeTabs(&doc, "", tabs);
    PilotSession *pilot = gCurrentPilot;
    ChannelRecord *channel = gCurrentChannel;
    ReadTabs(root);
    gCurrentPilot = pilot;
    gCurrentChannel = channel;
    /* A session's shift stays on its traces built again, as its offset does. */
    for (const auto &page : gInterface.onglets)
        for (Graphe &g : page->graphes)
            for (int t = 0; t < g.nbcourbes; t++) {
                Courbe *c = g.courbes[t].get();
                const int p = c->canal->fileIndex;
                if (c->mode != COURBE_XY && p >= 0 && p < gNbPilots && p < 2 && gPilots[p]->panOffset != 0.0f)
                    DecaleCourbe(c, 1, gPilots[p]->panOffset);
            }
}

/* ---- automatic preset and rings ------------------------------------------------ */

void AutoSavePreset()
{
    if (gScreenState == 1 && !gInterfacePath.empty())
        SavePreset(PresetPath(PRESET_AUTO), "Auto");
}

void LoadStartPreset()
{
    std::string path = gOptions.alwaysDefaultScreen == 1 ? gInterfacePath : PresetPath(PRESET_AUTO);
    /* The first open on an interface has no automatic preset yet: the
    ** interface's own traces are the screen the user chose. */
    if (!FileExists(path))
        path = gInterfacePath;
    if (path.empty() || !FileExists(path))
        return;
    LoadPreset(path);
    gScreenState = 1;
}

/* The name of an existing preset file; false when it is missing or unreadable. */
static bool PresetName(const std::string &path, std::string *name)
{
    XmlDocument doc;
    if (!FileExists(path) || !XmlLoadFile(&doc, path) || !XmlRoot(doc))
        return false;
    name->clear();
    XmlGetAttrString(XmlRoot(doc), "nom", name);
    return true;
}

static void FillRing(int panel, int ring, int first)
{
    ClearListCtrl(panel, ring);
    for (int n = first; n <= PRESET_LAST_LISTED; n++) {
        std::string name;
        if (PresetName(PresetPath(n), &name))
            InsertListItem(panel, ring, -1, name, PresetPath(n));
    }
}

void FillPresetRing()
{
    if (gMainPanel > 0)
        FillRing(gMainPanel, MAINPANEL_SCREENS_RING, PRESET_AUTO);
}

int ChangePreset(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    std::string path;
    if (GetCtrlVal(panel, control, &path) != 0 || path.empty())
        return 0;
    AutoSavePreset();
    if (FileExists(path)) {
        LoadPreset(path);
        ReplaceMainCursor(gCurrentPage);   /* the new traces read at the cursor */
    }
    FocusPageGraphs();
    return 0;
}

void InitPresets()
{
    gOpenHooks.autoSavePreset = AutoSavePreset;
    gOpenHooks.loadStartPreset = LoadStartPreset;
    gOpenHooks.fillPresetRing = FillPresetRing;
    gBuildScreenHook = BuildScreenAgain;
}

/* ---- the Save Screen popup ------------------------------------------------------- */

static void ChooseNewOrExisting(int panel, int existing)
{
    SetCtrlVal(panel, SAVESCREEN_RADIOBUTTON, existing ? 0 : 1);
    SetCtrlVal(panel, SAVESCREEN_RADIOBUTTON_2, existing ? 1 : 0);
    SetCtrlAttribute(panel, SAVESCREEN_STRING, ATTR_DIMMED, existing);
    for (int c : {SAVESCREEN_RING, SAVESCREEN_CHECKBOX, SAVESCREEN_RENAME})
        SetCtrlAttribute(panel, c, ATTR_DIMMED, existing ? 0 : 1);
}

void SaveScreenPreset(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    const int p = gSaveScreenPanel;
    if (p <= 0)
        return;
    FillRing(p, SAVESCREEN_RING, 1);
    SetCtrlVal(p, SAVESCREEN_STRING, "");
    SetCtrlVal(p, SAVESCREEN_RENAME, "");
    SetCtrlVal(p, SAVESCREEN_CHECKBOX, 0);
    ChooseNewOrExisting(p, 0);
    InstallPopup(p);
}

int CheckNew(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        ChooseNewOrExisting(panel, 0);
    return 0;
}

int CheckExisting(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        ChooseNewOrExisting(panel, 1);
    return 0;
}

int CheckTheBox(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_LEFT_CLICK)
        SetCtrlVal(panel, SAVESCREEN_CHECKBOX, 1);
    return 0;
}

int CancelSaveScreen(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        RemovePopup(0);
    return 0;
}

/* The first preset number 1..15 with no file; 15 when all exist (the last
** one is then replaced, once the user agreed). */
static int FreePresetNumber()
{
    for (int n = 1; n <= PRESET_LAST_LISTED; n++)
        if (!FileExists(PresetPath(n)))
            return n;
    return PRESET_LAST_LISTED;
}

/* Saves and reports a failure; true when saved. */
static bool SaveOrSay(const std::string &path, const std::string &name)
{
    if (SavePreset(path, name) == 0)
        return true;
    MessagePopup(MessageText(0), LangText("The screen could not be saved in ", "L'écran n'a pas pu être enregistré dans ") + HostPath(path));
    return false;
}

int SaveScreenIn(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    std::string name, rename, chosenPath, chosenName;
    int renameOn = 0, newOn = 0, index = -1;
    GetCtrlVal(panel, SAVESCREEN_STRING, &name);
    GetCtrlVal(panel, SAVESCREEN_RENAME, &rename);
    GetCtrlVal(panel, SAVESCREEN_CHECKBOX, &renameOn);
    GetCtrlVal(panel, SAVESCREEN_RADIOBUTTON, &newOn);
    const bool chosen = GetCtrlIndex(panel, SAVESCREEN_RING, &index) == 0 && index >= 0 &&
                        GetValueFromIndex(panel, SAVESCREEN_RING, index, &chosenPath) == 0 &&
                        GetLabelFromIndex(panel, SAVESCREEN_RING, index, &chosenName) == 0;
    bool saved = false;
    if (!name.empty()) {
        const int number = FreePresetNumber();
        /* Asked whenever the file is there, named when it can be read. */
        std::string old;
        const std::string question =
            !FileExists(PresetPath(number)) ? std::string()
            : PresetName(PresetPath(number), &old)
                ? CFormat(LangText("The %d screens are all in use: replace screen %d, \"%s\", with this one?",
                                   "Les %d écrans sont tous utilisés : remplacer l'écran %d, « %s », par celui-ci ?"),
                          PRESET_LAST_LISTED, number, old.c_str())
                : CFormat(LangText("The %d screens are all in use: replace screen %d (its file cannot be read) with this one?",
                                   "Les %d écrans sont tous utilisés : remplacer l'écran %d (son fichier est illisible) par celui-ci ?"),
                          PRESET_LAST_LISTED, number);
        if (!question.empty() && ConfirmPopup(LangText("Save current screen", "Enregistrer l'écran"), question) != 1)
            return 0;   /* the popup stays: another name or an existing screen can be chosen */
        saved = SaveOrSay(PresetPath(number), name);
    } else if (newOn || !chosen || (renameOn && rename.empty())) {
        /* No name for a new screen, no screen to save over, or a rename
        ** without its name: ask for a name and keep the popup. */
        MessagePopup(MessageText(0), MessageText(12));
        return 0;
    } else {
        saved = SaveOrSay(chosenPath, renameOn ? rename : chosenName);
    }
    if (saved)
        RemovePopup(0);
    FillPresetRing();
    return 0;
}

void RegisterPresetCallbacks()
{
    RegisterCallback("SaveScreenPreset", SaveScreenPreset);
    RegisterCallback("ChangePreset", ChangePreset);
    RegisterCallback("SaveScreenIn", SaveScreenIn);
    RegisterCallback("CancelSaveScreen", CancelSaveScreen);
    RegisterCallback("CheckTheBox", CheckTheBox);
    RegisterCallback("CheckExisting", CheckExisting);
    RegisterCallback("CheckNew", CheckNew);
}
