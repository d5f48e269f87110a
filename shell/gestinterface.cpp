/*
** The Interface Setup dialog (see gestinterface.h) and the rebuild of the
** screen from the working interface file.
**
** Works on gInterfaceEdit (owned by maininterface), which holds tabs only
** while the dialog is open. The dialog's panel is gSetupPanel, loaded once
** at start-up. User-interface thread only.
*/
#include "shell/gestinterface.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <utility>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/creecontrols.h"
#include "shell/options.h"
#include "shell/presets.h"
#include "uir/gestinterface.h"

enum { NEW_TAB_NAME_MAX = 16 };

/* For each tab of gInterfaceEdit, the index of the gInterface tab it was
** copied from, or -1 for a new tab; kept in step with every tab edit, so
** that OK can hand each shown tab's traces to the tab it became. */
static std::vector<int> sTabOrigin;

/* The four rings by cell: kRings[0] is the ring of cell 1. */
static const int kRings[4] = {SETUP_RING1, SETUP_RING2, SETUP_RING3, SETUP_RING4};

static const char *Message(int index)
{
    return (gMessages ? gMessages : gMessageTableEn)[index];
}

/* Tab of the copy that the list shows as current; -1 when none. */
static int SelectedTab()
{
    int value = -1;
    if (GetCtrlVal(gSetupPanel, SETUP_LISTBOX, &value) < 0 || value < 0 ||
        value >= gInterfaceEdit.nbOnglets)
        return -1;
    return value;
}

static PageGraphes *SelectedPage()
{
    int tab = SelectedTab();
    return tab < 0 ? nullptr : gInterfaceEdit.onglets[tab].get();
}

/* The last tab cannot be deleted; a tab moves only where there is room. */
static void DimTabButtons(int tab)
{
    int count = gInterfaceEdit.nbOnglets;
    SetCtrlAttribute(gSetupPanel, SETUP_DELETETAB, ATTR_DIMMED, count <= 1 || tab < 0);
    SetCtrlAttribute(gSetupPanel, SETUP_MOVEUP, ATTR_DIMMED, tab <= 0);
    SetCtrlAttribute(gSetupPanel, SETUP_MOVEDOWN, ATTR_DIMMED, tab < 0 || tab >= count - 1);
}

/* Layout, rings and ring values of one tab, as ChangeTabSetup shows them. */
static void ShowTab(const PageGraphes &tab)
{
    SetCtrlVal(gSetupPanel, SETUP_LAYOUTS, tab.layout);
    ShowLayoutRings(tab.layout);
    if (tab.nbGraphes >= 2 && tab.nbGraphes <= 4)
        for (int k = 0; k < tab.nbGraphes; k++)
            SetCtrlVal(gSetupPanel, kRings[k], tab.graphes[k].type);
}

int CopyInterface(const MainInterface &source, MainInterface *copy)
{
    ClearInterfaceCurves(copy);
    FreeInterface(copy);
    copy->name = source.name;
    copy->imgfond = source.imgfond;
    for (const auto &from : source.onglets) {
        auto tab = std::make_unique<PageGraphes>();
        tab->name = from->name;
        tab->layout = from->layout;
        tab->nbGraphes = from->nbGraphes;
        tab->graphes.resize(from->graphes.size());
        for (size_t k = 0; k < from->graphes.size(); k++) {
            tab->graphes[k].type = from->graphes[k].type;
            tab->graphes[k].page = tab.get();
        }
        copy->onglets.push_back(std::move(tab));
    }
    copy->nbOnglets = (int)copy->onglets.size();
    assert(CheckInterface(copy));
    return 0;
}

int FillGraphTypeRing(int panel, int ring, int timeOnly)
{
    ClearListCtrl(panel, ring);
    if (timeOnly) {
        InsertListItem(panel, ring, 0, LangText("Time/Distance", "Temps/Distance"), GRAPHE_TIME);
    } else {
        InsertListItem(panel, ring, 0, LangText("XY Graph", "Graphe XY"), GRAPHE_XY);
        InsertListItem(panel, ring, 0, LangText("Statistics", "Statistiques"), GRAPHE_STAT);
    }
    SetCtrlIndex(panel, ring, 0);   /* a refilled ring shows its first kind */
    return 0;
}

int ShowLayoutRings(int layout)
{
    /* Rings shown and enabled per layout; layout 5 (and any unknown one)
    ** hides them all and leaves their items and enabling alone. */
    static const struct { int shown, enabled; } kRows[5] = {
        {2, 0}, {3, 0}, {4, 0}, {3, 2}, {4, 4},
    };
    if (layout < 0 || layout > 4) {
        for (int ring : kRings)
            SetCtrlAttribute(gSetupPanel, ring, ATTR_VISIBLE, 0);
        return 0;
    }
    for (int k = 0; k < 4; k++) {
        int ring = kRings[k];
        /* Layout 3: cells 1 and 2 are free, cell 3 is a time graph. */
        int timeOnly = layout <= 2 || (layout == 3 && k == 2);
        FillGraphTypeRing(gSetupPanel, ring, timeOnly);
        SetCtrlAttribute(gSetupPanel, ring, ATTR_VISIBLE, k < kRows[layout].shown);
        SetCtrlAttribute(gSetupPanel, ring, ATTR_DIMMED, k >= kRows[layout].enabled);
    }
    return 0;
}

void ApplyTabLayout(PageGraphes *tab)
{
    static const int kCounts[5] = {2, 3, 4, 3, 4};
    if (!tab || tab->layout < 0 || tab->layout > 4)
        return;
    int count = kCounts[tab->layout];
    tab->graphes.resize(count);
    tab->nbGraphes = count;
    for (int k = 0; k < count; k++) {
        Graphe &g = tab->graphes[k];
        g.page = tab;
        g.type = GRAPHE_TIME;
        if (tab->layout >= 3)
            GetCtrlVal(gSetupPanel, kRings[k], &g.type);
    }
}

/* The tab list with the given tab selected (the first when out of range),
** its layout and kinds. The name and picture fields are left as the user
** set them. */
static void RefillTabList(int tab)
{
    ClearListCtrl(gSetupPanel, SETUP_LISTBOX);
    for (int k = 0; k < gInterfaceEdit.nbOnglets; k++)
        InsertListItem(gSetupPanel, SETUP_LISTBOX, -1, gInterfaceEdit.onglets[k]->name, k);
    if (tab < 0 || tab >= gInterfaceEdit.nbOnglets)
        tab = 0;
    if (gInterfaceEdit.nbOnglets > 0) {
        SetCtrlIndex(gSetupPanel, SETUP_LISTBOX, tab);
        ShowTab(*gInterfaceEdit.onglets[tab]);
    } else {
        ShowLayoutRings(5);
        tab = -1;
    }
    DimTabButtons(tab);
}

int RefreshInterfaceSetup(int tab)
{
    RefillTabList(tab);
    SetCtrlVal(gSetupPanel, SETUP_IFNAME, gInterfaceEdit.name);
    SetCtrlVal(gSetupPanel, SETUP_PICNAME, gInterfaceEdit.imgfond);
    /* The preview stays on the dialog without a picture: double-clicking
    ** it is how one is chosen. */
    if (gInterfaceEdit.imgfond.empty() ||
        DisplayImageFile(gSetupPanel, SETUP_STARTUPPICTURE, gProgramDir + gInterfaceEdit.imgfond) < 0) {
        DisplayImageFile(gSetupPanel, SETUP_STARTUPPICTURE, "");
        SetCtrlAttribute(gSetupPanel, SETUP_STARTUPPICTURE, ATTR_VISIBLE, 1);
    }
    return 0;
}

int ReloadInterface(int reopen)
{
    ReadInterfaceFile(gInterfacePath);
    BuildInterfacePages();
    ApplyDisplayOptions(0);   /* the new graphs take the display options */
    if (gInterface.nbOnglets == 0) {
        MessagePopup(Message(0), Message(10));
        return -1;
    }
    gCurrentPage = gInterface.onglets[0].get();
    gBuildingPages = 0;
    if (reopen == 1 && gNbPilots >= 1)
        LoadPilotsAndDisplay();
    return 0;
}

void EditCurrentLayout(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    if (gSetupPanel <= 0)
        return;
    /* The fields take what the interface file keeps, no less: a picture
    ** name cut short would name no file. */
    SetCtrlAttribute(gSetupPanel, SETUP_IFNAME, ATTR_MAX_ENTRY_LENGTH, INTERFACE_NAME_MAX);
    SetCtrlAttribute(gSetupPanel, SETUP_PICNAME, ATTR_MAX_ENTRY_LENGTH, INTERFACE_IMAGE_MAX);
    CopyInterface(gInterface, &gInterfaceEdit);
    sTabOrigin.clear();
    for (int k = 0; k < gInterfaceEdit.nbOnglets; k++)
        sTabOrigin.push_back(k);
    if (RefreshInterfaceSetup(0) == 0)
        InstallPopup(gSetupPanel);
}

int ChangeTabSetup(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_VAL_CHANGED)
        return 0;
    int tab = SelectedTab();
    if (tab >= 0)
        ShowTab(*gInterfaceEdit.onglets[tab]);
    DimTabButtons(tab);
    return 0;
}

int ChangeLayout(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_VAL_CHANGED)
        return 0;
    int layout = 0;
    GetCtrlVal(panel, control, &layout);
    ShowLayoutRings(layout);
    PageGraphes *tab = SelectedPage();
    if (!tab)
        return 0;
    tab->layout = layout;
    ApplyTabLayout(tab);
    return 0;
}

int ChangeTypeGraphe(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        ApplyTabLayout(SelectedPage());
    return 0;
}

std::string SuggestedTabName(int nbTabs)
{
    return LangText("Tab ", "Onglet ") + std::to_string(nbTabs + 1);
}

int NewTab(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    std::string name = SuggestedTabName(gInterfaceEdit.nbOnglets);
    const std::string prompt = CFormat(LangText("Enter a name for the tab (%d characters at most)",
                                                "Nom du nouvel onglet (%d caractères au plus)"),
                                       (int)NEW_TAB_NAME_MAX);
    if (PromptPopup(LangText("New Tab", "Nouvel onglet"), prompt, NEW_TAB_NAME_MAX, &name) != 1 ||
        TrimBlanks(name).empty())
        return 0;
    auto tab = std::make_unique<PageGraphes>();
    tab->name = name;
    tab->layout = 0;
    tab->nbGraphes = 4;
    tab->graphes.resize(4);
    for (Graphe &g : tab->graphes)
        g.page = tab.get();
    gInterfaceEdit.onglets.push_back(std::move(tab));
    gInterfaceEdit.nbOnglets = (int)gInterfaceEdit.onglets.size();
    sTabOrigin.push_back(-1);
    RefillTabList(gInterfaceEdit.nbOnglets - 1);
    return 0;
}

int DeleteTab(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    int tab = SelectedTab();
    /* An interface keeps at least one tab: without one the program has no
    ** screen to show at the next start. */
    if (tab < 0 || gInterfaceEdit.nbOnglets <= 1)
        return 0;
    gInterfaceEdit.onglets.erase(gInterfaceEdit.onglets.begin() + tab);
    if (tab < (int)sTabOrigin.size())
        sTabOrigin.erase(sTabOrigin.begin() + tab);
    gInterfaceEdit.nbOnglets = (int)gInterfaceEdit.onglets.size();
    RefillTabList(0);
    return 0;
}

/* Swaps the selected tab with its neighbour (step -1 or +1); the moved tab
** stays selected, so that it can be moved again. */
static void MoveSelectedTab(int step)
{
    int tab = SelectedTab();
    int other = tab + step;
    if (tab < 0 || other < 0 || other >= gInterfaceEdit.nbOnglets)
        return;
    std::swap(gInterfaceEdit.onglets[tab], gInterfaceEdit.onglets[other]);
    if (other < (int)sTabOrigin.size() && tab < (int)sTabOrigin.size())
        std::swap(sTabOrigin[tab], sTabOrigin[other]);
    RefillTabList(other);
}

int MoveUp(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        MoveSelectedTab(-1);
    return 0;
}

int MoveDown(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        MoveSelectedTab(1);
    return 0;
}

/* True when path names a file directly inside folder. */
static bool IsInFolder(const std::string &path, const std::string &folder)
{
    std::string dir = HostPath(folder);
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    std::error_code ec1, ec2;
    std::filesystem::path file = std::filesystem::weakly_canonical(HostPath(path), ec1);
    std::filesystem::path base = std::filesystem::weakly_canonical(dir, ec2);
    return !ec1 && !ec2 && file.parent_path() == base;
}

int LoadPictureInterface(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_LEFT_DOUBLE_CLICK)
        return 0;
    std::string path;
    if (FileSelectPopup(gProgramDir, "*.bmp", LangText("Choose an image file", "Choisissez un fichier image"), false, &path) != 1)
        return 0;
    if (!FileExists(path) || !IsInFolder(path, gProgramDir))
        return 0;
    DisplayImageFile(panel, control, path);
    SetCtrlVal(panel, SETUP_PICNAME, SplitPath(path).file);
    return 0;
}

int OKInterfaceSetup(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    std::string name, picture;
    GetCtrlVal(panel, SETUP_IFNAME, &name);
    GetCtrlVal(panel, SETUP_PICNAME, &picture);
    gInterfaceEdit.name = TrimBlanks(name);
    gInterfaceEdit.imgfond = SplitPath(TrimBlanks(picture)).file;   /* a picture of the program folder */
    if (gInterfaceEdit.name.empty()) {
        MessagePopup(Message(0), Message(11));
        return 0;
    }
    /* A failed save leaves the working file as it was; the dialog stays
    ** open so that the edits are not lost. */
    if (WriteInterfaceFile(gInterfaceEdit, gInterfacePath) != 0) {
        MessagePopup(Message(0), std::string(LangText("The interface could not be saved: ", "Impossible d'enregistrer l'interface : ")) +
                                     HostPath(gInterfacePath));
        return 0;
    }
    /* The traces shown are kept as the automatic preset, arranged as the
    ** edited tabs (a tab that still exists keeps its traces, a new one has
    ** none); the rebuild then puts them back. The screen state goes to 0
    ** first, else the reopen would save the rebuilt, empty pages over the
    ** preset it is about to load. */
    const int shown = gScreenState;
    if (shown == 1) {
        std::vector<const PageGraphes *> tabs;
        for (int k = 0; k < gInterfaceEdit.nbOnglets; k++) {
            int from = k < (int)sTabOrigin.size() ? sTabOrigin[k] : -1;
            tabs.push_back(from >= 0 && from < gInterface.nbOnglets ? gInterface.onglets[from].get() : nullptr);
        }
        SavePresetOfTabs(PresetPath(PRESET_AUTO), "Auto", tabs);
    }
    FreeInterface(&gInterfaceEdit);
    sTabOrigin.clear();
    RemovePopup(0);
    gScreenState = 0;
    ReloadInterface(1);
    return 0;
}

int CancelInterfaceSetup(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    FreeInterface(&gInterfaceEdit);
    RemovePopup(0);
    return 0;
}

void RegisterInterfaceSetupCallbacks()
{
    RegisterCallback("EditCurrentLayout", EditCurrentLayout);
    RegisterCallback("ChangeTabSetup", ChangeTabSetup);
    RegisterCallback("ChangeLayout", ChangeLayout);
    RegisterCallback("ChangeTypeGraphe", ChangeTypeGraphe);
    RegisterCallback("NewTab", NewTab);
    RegisterCallback("DeleteTab", DeleteTab);
    RegisterCallback("MoveUp", MoveUp);
    RegisterCallback("MoveDown", MoveDown);
    RegisterCallback("LoadPictureInterface", LoadPictureInterface);
    RegisterCallback("OKInterfaceSetup", OKInterfaceSetup);
    RegisterCallback("CancelInterfaceSetup", CancelInterfaceSetup);
}
