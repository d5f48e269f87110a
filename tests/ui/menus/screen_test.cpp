// The screen after every command is the screen the program shows when it
// is started afresh on the same files with the screen saved just after the
// command: a graph of each kind (time, diagnostic, XY, statistics) holding
// channels dropped from the name column, pilot A's and pilot B's, through
// each command of the table. And what a graph shows reads back the same
// from either writer of the GRAPHE element.
#include "tests/ui/menus/menusfixture.h"

#include <cstring>
#include <functional>

#include "session/helpers.h"
#include "session/settings.h"
#include "shell/channelconfig.h"
#include "shell/clavier.h"
#include "shell/ecranprincipal.h"
#include "shell/presets.h"
#include "tests/fixtures/screen.h"
#include "uir/contextmenus.h"
#include "uir/laptools.h"
#include "uir/xy1024.h"
#include "uir/presetmanager.h"
#include "shell/lapcommands.h"
#include "views/pangraphes.h"
#include "platform/ui/uitable.h"
#include "views/curseurs.h"
#include "views/diags.h"
#include "views/floatwindows.h"
#include "views/gestiongraphes.h"
#include "views/gestiontours.h"
#include "views/panels.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"

namespace {

struct ScreenTest : SessionSetTest {
    std::string files[2];

    void Open(const std::string &a, const std::string &b)
    {
        files[0] = a, files[1] = b;
        OpenLast(a, b);
        Settle();
    }

    // The program ended and started again as a new process starts: the
    // windows it loads once per process hidden, their rows and places gone.
    void Restart()
    {
        ShutdownLunvo();
        shutDown = true;
        for (int panel : {gDataWindowPanel, gDiagWPanel, gTimeWPanel})
            if (panel > 0)
                HidePanel(panel);
        ResetDataWindow();
        ResetFloatingWindows();
        ResetScreenFlags();   // no map shown
        Start();
    }

    // The files now open become the ones the fresh program opens.
    void NoteOpenFiles()
    {
        for (int p = 0; p < 2; p++)
            files[p] = p < gNbPilots ? gPilots[p]->filePath : "";
    }

    static void Settle()
    {
        if (gCurrentPage)
            ReplaceMainCursor(gCurrentPage);
        for (int i = 0; i < 3; i++)
            ProcessSystemEvents();   // the cursor's scheduled updates
    }

    // A drop of pilot A's row of `ident` from table column `column` onto a
    // point of graph (tab, graph): its middle, or an XY graph's left edge
    // (naming Y) then its bottom (naming X: SPEED).
    static void Drop(int tab, int graph, int column, const char *ident)
    {
        PageGraphes *page = gInterface.onglets[(size_t)tab].get();
        Graphe &g = page->graphes[(size_t)graph];
        MemoPositionsGraphes(page);
        const bool diag = strcmp(ident, "DIAG") == 0;
        const int row = Row(diag ? gPilots[0]->bitFieldList : gPilots[0]->analogList, ident);
        const int panel = diag ? gDiagPanel : gDataPanel;
        if (g.type == GRAPHE_XY) {
            ASSERT_EQ(DeposeCanalGraphe(page, column, row, panel, 0, g.left + 2, g.top + 2), 1);
            ASSERT_EQ(DeposeCanalGraphe(page, column, Row(gPilots[0]->analogList, "SPEED"), gDataPanel, 0,
                                        g.left + g.width / 2, g.top + g.height - 2), 1);
        } else {
            ASSERT_EQ(DeposeCanalGraphe(page, column, row, panel, 0, g.left + g.width / 2, g.top + g.height / 2), 1);
        }
    }

    // Every graph kind holding channels of the name column (1), pilot A's
    // (2) and pilot B's (3).
    static void FillScreen()
    {
        ClearInterfaceCurves(&gInterface);   // what the last screen held goes
        Drop(0, 0, 1, "GEAR");
        Drop(0, 1, 3, "RPM");
        Drop(0, 2, 3, "DIAG");
        Drop(0, 3, 2, "THROTTLE");
        Drop(0, 3, 2, "OIL_T");
        Drop(2, 0, 3, "GEAR");
        Drop(2, 3, 1, "GEAR");
        Drop(2, 1, 1, "GEAR");
        Drop(2, 2, 3, "RPM");
        gCurrentPage = gInterface.onglets[0].get();
        Settle();
    }
};

// Each writer of the GRAPHE element (screen presets, interface files) and
// the one reader keep every graph kind, both pilots, drawn and kept.
TEST_F(ScreenTest, EveryGraphReadsBackAsEitherWriterWroteIt)
{
    const int parts = SCREEN_SHOWN | SCREEN_LABELS | SCREEN_AXES;
    for (bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "drawn");
        Open(full[0], full[1]);
        FillScreen();
        if (HasFatalFailure())
            return;
        if (kept)
            Open(full[0], small);
        const std::string shown = DescribeScreen(parts);
        for (int writer : {0, 1}) {
            SCOPED_TRACE(writer ? "interface file" : "preset");
            const std::string path = PresetPath(7);
            ASSERT_EQ(writer ? WriteInterfaceFile(gInterface, path) : SavePreset(path, "written"), 0);
            ClearInterfaceCurves(&gInterface);
            LoadPreset(path);
            Settle();
            EXPECT_EQ(DescribeScreen(parts), shown);
        }
    }
}

// What a command is defined to change, left out of the comparison.
enum Changes { NOTHING = 0 };

// From a zoomed window with the cursor inside it, a command either leaves
// the window as a fresh open shows it (the whole lap, as an open restores
// it) or keeps the window and the cursor it found.
enum ZoomAfter { AS_OPEN, KEPT };

struct Command {
    const char *name;
    std::function<void(ScreenTest *)> run;
    int changes;   // ScreenPart bits the command is defined to change
    // The floating windows the saved screen does not keep, shown for the
    // first time on the fresh program as the command's screen shows them.
    void (*firstShow)() = nullptr;
    ZoomAfter zoom = AS_OPEN;
    bool fromZoomed = false;   // run from a zoomed window too
};

// Pilot A's row of `ident` right-clicked in a channel table, then the
// table menu's item run; nothing when the session lacks the channel.
void TableMenu(int panel, const std::vector<ChannelRecord *> &list, const char *ident, void (*item)())
{
    for (size_t i = 0; i < list.size(); i++)
        if (strcmp(list[i]->ident, ident) == 0) {
            const int table = GetCtrlByConstant(panel, "TABLE");
            int x = 0, y = 0;
            ASSERT_EQ(TableCellPanelPoint(panel, table, UiCell{1, (int)i + 1}, &x, &y), 0) << UiLastError();
            fonctionsdelatable(panel, table, EVENT_RIGHT_CLICK, nullptr, y, x);
            item();
        }
}

// "Add to Data Window" on GEAR and RPM.
void ShowDataWindow()
{
    for (const char *ident : {"GEAR", "RPM"})
        TableMenu(gDataPanel, gPilots[0]->analogList, ident, AjouteDataWindow);
}

// "Show in Diagnostic Window" on DIAG.
void ShowDiagWindow() { TableMenu(gDiagPanel, gPilots[0]->bitFieldList, "DIAG", AfficheDiagnostic); }

// The Data Window and the diagnostic window, which the saved screen does
// not keep.
void ShowEveryWindow()
{
    ShowDataWindow();
    ShowDiagWindow();
}

// Each window's close box, then each shown again as the user shows it.
void CloseAndShowEveryWindow()
{
    ShowEveryWindow();
    for (int panel : {gDataWindowPanel, gDiagWPanel})
        ASSERT_EQ(SimulateClose(panel), 0) << UiLastError();
    ShowData(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
    ShowDiagWindow();
}

// The next valid lap of session p chosen in its ring.
void ChooseLap(int p)
{
    int status = 0;
    const int lap = NextValidLap(gPilots[p], gPilots[p]->currentLapIndex, 1, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(SimulateUserValue(gToolbarPanel, gLapRingCtrls[p], lap), 0) << UiLastError();
    ASSERT_EQ(gPilots[p]->currentLapIndex, lap);
}

void SetUnit(int unit)
{
    gDataSettings.unit = unit;
    ASSERT_EQ(WriteOptionsFile(), 0);
    ApplyDisplayOptions(1);
}

void ZeroRpmOfB()
{
    gCurrentPilot = gPilots[1];
    gCurrentChannel = FindChannelByName(gPilots[1], "RPM");   // not zero at the cursor
    ASSERT_NE(gCurrentChannel, nullptr);
    QueuePopupAnswer(POPUP_CONFIRM, 1);
    ZeroChannelAtCursor();
}

void Menu(int item)
{
    ASSERT_EQ(SimulateMenuItem(MenusTest::Bar(), item), 0) << UiLastError();
}

// Channel Configuration of pilot B's THROTTLE, its offset changed, OK.
void ConfigureThrottleOfB()
{
    gCurrentPilot = gPilots[1];
    gCurrentChannel = FindChannelByName(gPilots[1], "THROTTLE");
    ASSERT_EQ(OpenChannelConfig(), 0);
    ASSERT_EQ(SimulateUserValue(gDataCfgPanel, DATACFG_B_VALUE, 2.5), 0);
    ASSERT_EQ(SimulateClick(gDataCfgPanel, DATACFG_APPLY_DATA_CFG), 0);
}

// The second lap of pilot A hidden in the Lap Display table, OK.
void HideLapOfA()
{
    Menu(MENUBAR_LAP_DISPLAY);
    int x = 0, y = 0;
    ASSERT_EQ(TableCellPanelPoint(gLapDisplayPanel, LAPDISPLAY_TABLE, UiCell{1, 2}, &x, &y), 0) << UiLastError();
    LapDisplayClick(gLapDisplayPanel, LAPDISPLAY_TABLE, EVENT_LEFT_DOUBLE_CLICK, nullptr, y, x);
    ASSERT_EQ(SimulateClick(gLapDisplayPanel, LAPDISPLAY_OK_LAPDISPLAY), 0);
}

// File > Load display configuration, the interface in use chosen again.
void LoadDisplayConfiguration()
{
    OnPopupInstalled("INTER", [](int panel) {
        int index = -1;
        GetIndexFromValue(panel, INTER_LISTBOX, &index, std::string("STANDARD.DEF"));
        SimulateUserValue(panel, INTER_LISTBOX, (double)index);
        SimulateClick(panel, INTER_OK);
    });
    Menu(MENUBAR_FILE_LOADCONFIG);
}

// The trace menu of the Engine tab's last graph (THROTTLE, OIL_T): the
// second trace's scale shown on the slide.
void ShowScaleOfSecondTrace()
{
    const Graphe &g = gInterface.onglets[0]->graphes[3];
    ASSERT_EQ(SimulateClick(g.panel, g.ctrlString[1], -1, -1, UI_RIGHT), 0) << UiLastError();
    ASSERT_EQ(SimulateClick(gContextPanel, CONTEXT_TRACEPROP), 0) << UiLastError();   // "Trace Prop"
    ASSERT_EQ(SimulateUserValue(gTracePropPanel, TRACEPROP_SCALE, 1.0), 0) << UiLastError();
    RemovePopup(0);
    ASSERT_EQ(g.courbeSelect, 1);
}

void SplitB()
{
    ASSERT_EQ(SimulateMenuItem(MenusTest::Bar(), MENUBAR_LAP_SPLIT_PILOTB), 0) << UiLastError();
    ASSERT_EQ(SimulateUserValue(gSplitPanel, SPLIT_NUMERICTIME, 30.0), 0);
    ASSERT_EQ(SimulateClick(gSplitPanel, SPLIT_APPLY), 0);
}

const Command kCommands[] = {
    {"Zero to cursor", [](ScreenTest *) { ZeroRpmOfB(); }, NOTHING, nullptr, KEPT},
    {"Zero to cursor in imperial units", [](ScreenTest *) { SetUnit(1); ZeroRpmOfB(); }, NOTHING},
    {"Channel Configuration OK", [](ScreenTest *) { ConfigureThrottleOfB(); }, NOTHING, nullptr, KEPT},
    {"Channel Configuration OK in imperial units", [](ScreenTest *) { SetUnit(1); ConfigureThrottleOfB(); }, NOTHING},
    {"a trace's scale shown", [](ScreenTest *) { ShowScaleOfSecondTrace(); }, NOTHING, nullptr, KEPT, true},
    {"a trace's scale shown, then Split", [](ScreenTest *) { ShowScaleOfSecondTrace(); SplitB(); }, NOTHING, nullptr, KEPT},
    {"Split", [](ScreenTest *) { SplitB(); }, NOTHING, nullptr, KEPT},
    {"Merge", [](ScreenTest *) { Menu(MENUBAR_LAP_MERGE_PILOTA); ASSERT_EQ(SimulateClick(gMergePanel, MERGE_APPLY), 0); }, NOTHING, nullptr, KEPT},
    {"Shift", [](ScreenTest *) { PanCourbes(-1); PanCourbes(-1); Menu(MENUBAR_LAP_SHIFT_PILOTB); }, NOTHING, nullptr, KEPT},
    {"Lap Display", [](ScreenTest *) { HideLapOfA(); }, NOTHING, nullptr, KEPT, true},
    {"Restore Laps", [](ScreenTest *) { SplitB(); Menu(MENUBAR_LAP_RESTORE_PILOTB); }, NOTHING, nullptr, KEPT},
    {"a lap ring choice", [](ScreenTest *) { ChooseLap(0); }, NOTHING},
    {"Page Down", [](ScreenTest *) { gLastLapRing = gLapRingCtrls[1]; ASSERT_EQ(StepFocusedLap(1), 0); }, NOTHING},
    {"Page Down then Page Up", [](ScreenTest *) {
         gLastLapRing = gLapRingCtrls[0];
         ASSERT_EQ(StepFocusedLap(1), 0);
         ASSERT_EQ(StepFocusedLap(-1), 0);
     }, NOTHING},
    {"Open Last Files", [](ScreenTest *t) { t->Open(t->full[0], t->full[1]); }, NOTHING},
    {"the Data Manager opening a pair", [](ScreenTest *t) { t->OpenByDataManager(2); t->NoteOpenFiles(); }, NOTHING},
    {"the Data Manager opening pilot A alone", [](ScreenTest *t) { t->OpenByDataManager(1); t->NoteOpenFiles(); }, NOTHING},
    {"the Data Manager opening pilot A alone by a lap double-clicked", [](ScreenTest *t) {
         t->OpenByDataManager(1, 1);
         t->NoteOpenFiles();
     }, NOTHING},
    {"pilot A alone", [](ScreenTest *t) { t->Open(t->full[0], ""); }, NOTHING},
    {"Load display configuration", [](ScreenTest *) { LoadDisplayConfiguration(); }, NOTHING, nullptr, AS_OPEN, true},
    {"a pair whose channel lists differ", [](ScreenTest *t) { t->Open(t->full[0], t->small); }, NOTHING},
    {"a pair without the graphs' channels", [](ScreenTest *t) { t->Open(t->small, t->small); }, NOTHING},
    {"Metric to Imperial", [](ScreenTest *) { SetUnit(1); }, NOTHING},
    {"Imperial to Metric", [](ScreenTest *) { SetUnit(1); SetUnit(0); }, NOTHING},
    {"a restart", [](ScreenTest *t) { t->Restart(); t->Open(t->files[0], t->files[1]); }, NOTHING, nullptr, AS_OPEN, true},
    {"the Data Window closed and shown again", [](ScreenTest *) {
         ShowDataWindow();
         ASSERT_EQ(SimulateClose(gDataWindowPanel), 0);
         ShowData(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
     }, NOTHING, ShowDataWindow, KEPT, true},
    {"the diagnostic window closed and shown again", [](ScreenTest *) {
         ShowDiagWindow();
         ASSERT_EQ(SimulateClose(gDiagWPanel), 0);
         ShowDiagWindow();
     }, NOTHING, ShowDiagWindow, KEPT, true},
    {"both windows closed and shown again", [](ScreenTest *) { CloseAndShowEveryWindow(); }, NOTHING,
     ShowEveryWindow, KEPT, true},
    // (The Data Window keeps a row of a channel the new sessions lack, as a
    // graph keeps its channel: no first show makes such a row.)
    {"the diagnostic window shown, then a pair whose channel lists differ", [](ScreenTest *t) {
         ShowDiagWindow();
         t->Open(t->full[0], t->small);
     }, NOTHING, ShowDiagWindow},
    {"both windows shown, then pilot A alone", [](ScreenTest *t) {
         ShowEveryWindow();
         t->Open(t->full[0], "");
     }, NOTHING, ShowEveryWindow},
    {"both windows shown, then a lap ring choice", [](ScreenTest *) {
         ShowEveryWindow();
         ChooseLap(1);
     }, NOTHING, ShowEveryWindow},
};

// The screen after each command equals the screen of the program started
// afresh on the same files with the screen saved just after the command,
// showing the same laps.
TEST_F(ScreenTest, AfterEveryCommandTheScreenIsWhatAFreshOpenShows)
{
    for (bool zoomed : {false, true})
    for (const Command &c : kCommands) {
        if (zoomed && !c.fromZoomed)
            continue;
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(zoomed ? "from a zoomed window" : "from the whole lap");
        Restart();   // nothing of the last row's screen left
        SetUnit(0);
        full[0] = WriteSession(0);   // as generated: the last command's lap edits gone
        full[1] = WriteSession(1);
        small = WriteSmallSession();
        Open(full[0], full[1]);
        FillScreen();
        if (HasFatalFailure())
            return;
        std::string window;
        if (zoomed) {   // a quarter of the lap, the cursor moved inside it
            ZoomPage(gCurrentPage, 1);
            ZoomPage(gCurrentPage, 1);
            for (int i = 0; i < 10; i++)
                StepCursor(1);
            Settle();
            window = DescribeScreen(SCREEN_WINDOW);
        }
        c.run(this);
        if (HasFatalFailure())
            return;
        Settle();
        const bool kept = zoomed && c.zoom == KEPT;
        if (kept) {
            EXPECT_EQ(DescribeScreen(SCREEN_WINDOW), window);
        }
        const int parts = SCREEN_ALL & ~c.changes;
        const std::string after = DescribeScreen(parts);
        int laps[2] = {-1, -1};
        for (int p = 0; p < gNbPilots && p < 2; p++)
            laps[p] = gPilots[p]->currentLapIndex;

        Restart();   // the screen saved as the program ends, then a fresh start
        Open(files[0], files[1]);
        for (int p = 0; p < gNbPilots && p < 2; p++)
            if (gPilots[p]->currentLapIndex != laps[p]) {   // the same laps chosen in the rings
                ASSERT_EQ(SimulateUserValue(gToolbarPanel, gLapRingCtrls[p], laps[p]), 0) << UiLastError();
            }
        if (kept) {   // the fresh program zoomed as the command's screen was
            ZoomPage(gCurrentPage, 1);
            ZoomPage(gCurrentPage, 1);
            for (int i = 0; i < 10; i++)
                StepCursor(1);
        }
        if (c.firstShow)
            c.firstShow();
        Settle();
        EXPECT_EQ(after, DescribeScreen(parts));
    }
}

int gBuilds = 0;
void (*gProgramBuild)() = nullptr;
void CountedBuild()
{
    gBuilds++;
    gProgramBuild();
}

// A lap change or a lap edit shows its result through the open's build of
// the screen, built once whatever the sessions open.
TEST_F(ScreenTest, ALapChangeBuildsTheScreenAsAnOpenDoes)
{
    const struct {
        const char *name;
        void (*run)();
    } changes[] = {
        {"a lap ring choice", [] { ChooseLap(0); }},
        {"Split", SplitB},
        {"Restore Laps", [] { Menu(MENUBAR_LAP_RESTORE_PILOTB); }},
    };
    Open(full[0], full[1]);
    ASSERT_NE(gBuildScreenHook, nullptr);
    gProgramBuild = gBuildScreenHook;
    gBuildScreenHook = CountedBuild;
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        gBuilds = 0;
        c.run();
        EXPECT_EQ(gBuilds, 1);
    }
}

} // namespace
