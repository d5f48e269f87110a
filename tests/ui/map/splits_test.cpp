// The split manager, the split-set selection and the split report on the
// started program with generated sessions. Their menu items stay dimmed, so
// the tests call the commands themselves.
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

#include "platform/binfile.h"
#include "platform/inifile.h"
#include "session/helpers.h"
#include "session/selectiondestests.h"
#include "shell/InitialisationDesTables.h"
#include "shell/splitmanager.h"
#include "tests/ui/views/viewsfixture.h"
#include "track/mapextraction.h"
#include "track/splitsets.h"
#include "track/trackini.h"
#include "uir/SplitReport.h"
#include "views/gestiontours.h"
#include "views/mapviews.h"
#include "views/splitreport.h"

namespace {

// The map's directory and its base name "Test" are where the manager looks for split-set files, so
// the sets in these tests are named like "C:\ZUV DATA\MAP\Test.1.split".
const char kMapFile[] = "C:\\ZUV DATA\\MAP\\Test.map";

// Every test starts with the track named TEST and the clipboard recorded, on top of what ViewsTest
// sets up.
struct SplitsTest : ViewsTest {
    void SetUp() override
    {
        ViewsTest::SetUp();
        // TEST is the TRACK.INI section that the map name and the split-set number are written to
        // and read from, as GetTrackSplitNumber("TEST") checks below.
        snprintf(gTrackName, sizeof gTrackName, "%s", "TEST");
        // Recording lets ClipboardRecordedText return what the copy command put on the clipboard.
        ClipboardRecord(1);
    }
    /* Sessions loaded and the map of pilot A's lap 1 made the track's map. */
    void OpenWithTrackMap(int nbPilots = 2)
    {
        // The order matters here: the map is taken from pilot A's file, written, and named for the
        // track before FindTrackMapFile runs, so the lookup finds a map that exists.
        Load(nbPilots);
        SelectBestLaps();
        // The extraction's result must exceed 100, which catches a map that was not built from the
        // lap.
        ASSERT_GT(ExtractMapFromGps(gPilotFilePath[0], 1, 0.0f, 1), 100);
        ASSERT_EQ(WriteMapFile(kMapFile), 0);
        ASSERT_EQ(SetTrackMapName(gTrackName, "Test.map"), 0);
        // This looks the map up through TRACK.INI and loads it, and the manager's map view must
        // then report that it is loaded.
        FindTrackMapFile();
        ASSERT_EQ(gSplitManMapView.loaded, 1);
    }
    // Calls a control callback of the split-manager panel as a committed click would, with no
    // callback data and d1/d2 passed through, because the commands cannot be reached through their
    // dimmed menu items.
    static int Commit(int (*fn)(int, int, int, void *, int, int), int control, int d1 = 0, int d2 = 0)
    {
        return fn(gSplitManPanel, control, EVENT_COMMIT, nullptr, d1, d2);
    }
    // The split takes the distance held in the manager's field: AppendSplit reads that field, as
    // the cursor test shows when it adds a split without setting the field.
    static void AddSplitAt(double distance)
    {
        SetCtrlVal(gSplitManPanel, SPLITMAN_ABSCISSE, distance);
        Commit(AppendSplit, SPLITMAN_NEWSPLIT);
    }
    // Column comes before row. Row 1 is the first split, and the finish line follows the last
    // split.
    static std::string Cell(int panel, int table, int column, int row)
    {
        std::string s;
        GetTableCellVal(panel, table, {column, row}, &s);
        return s;
    }
    static int Rows(int panel, int table)
    {
        // The value starts at -1, so a call that leaves n unwritten gives -1 and not a row count.
        int n = -1;
        GetNumTableRows(panel, table, &n);
        return n;
    }
    static int Background(int panel, int table, int column, int row)
    {
        // The value starts at -1, so a failed read cannot match any colour that a test expects.
        int c = -1;
        GetTableCellAttribute(panel, table, {column, row}, ATTR_TEXT_BGCOLOR, &c);
        return c;
    }
    // The tests write files, read them back and chmod them through the host path, never through
    // the program's own path.
    static std::string Host(const std::string &path) { return HostPath(path); }
};

/* ---- the manager ----------------------------------------------------------------- */

TEST_F(SplitsTest, EditSplitSetNeedsAMapThenOpensOnBothPilotsSpeedWithANewSet)
{
    // Sessions are loaded but no map is set yet, so the manager must refuse to open.
    Load(2);
    // The queued answer dismisses the refusal message so that ShowSplitMan returns.
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ShowSplitMan(0, 0, nullptr, 0);
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_EQ(ShownPopups().back().text, "Please select a map first");
    // The refusal leaves the current page as it was.
    EXPECT_EQ(gCurrentPage, page);

    OpenWithTrackMap();
    ShowSplitMan(0, 0, nullptr, 0);
    EXPECT_EQ(gCurrentPage, &gSplitManPage);
    // The page that was current is saved, and closing the manager restores it (see the cursor
    // test).
    EXPECT_EQ(gSavedCurrentPage, page);
    EXPECT_EQ(gSplitManPage.tempsDistance, 1);
    EXPECT_EQ(gSplitManPage.graphes[0].nbcourbes, 2) << "pilot A's and pilot B's speed";
    ASSERT_TRUE(gSplitSet);
    EXPECT_STREQ(gSplitSet->head.nom, "Splitset 1");
    // A new set takes the first free number after the map's base name, here 1, because no set file
    // exists yet.
    EXPECT_EQ(gSplitFilePath, "C:\\ZUV DATA\\MAP\\Test.1.split");
    std::string title;
    GetPanelAttribute(gSplitManPanel, ATTR_TITLE, &title);
    EXPECT_EQ(title, "Splitset 1");
    EXPECT_EQ(Rows(gSplitManPanel, SPLITMAN_TABLE), 1);
    // An empty set still has one row, the finish line, with its name in column 2.
    EXPECT_EQ(Cell(gSplitManPanel, SPLITMAN_TABLE, 2, 1), "Finish Line");
}

TEST_F(SplitsTest, SplitsAreInsertedInDistanceOrderRenamedDeletedAndCappedAtTen)
{
    OpenWithTrackMap();
    OpenSplitManager();
    // The splits are added out of order, at 1500, then 500, then 1000, and the set keeps them
    // sorted by distance.
    AddSplitAt(1500.0);
    AddSplitAt(500.0);
    AddSplitAt(1000.0);
    ASSERT_EQ(gSplitSet->splits.size(), 3u);
    const float want[3] = {500.0f, 1000.0f, 1500.0f};
    // Each name uses the position where the split went in at the time it was added, and names are
    // not renumbered afterwards. 1500 went in at 0 ("Split #0"), 500 was then inserted before it
    // at 0 ("Split #0"), and 1000 went in at 1 ("Split #1").
    const char *names[3] = {"Split #0", "Split #1", "Split #0"};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(gSplitSet->splits[(size_t)k].distDebut, want[k]);
        EXPECT_STREQ(gSplitSet->splits[(size_t)k].nom, names[k]);
        EXPECT_EQ(Cell(gSplitManPanel, SPLITMAN_TABLE, 2, k + 1), names[k]);
    }
    // The finish line takes the row after the three splits.
    EXPECT_EQ(Cell(gSplitManPanel, SPLITMAN_TABLE, 2, 4), "Finish Line");
    // The table shows the sector colours of the map.
    EXPECT_EQ(Background(gSplitManPanel, SPLITMAN_TABLE, 1, 1), 0x0000FF);
    EXPECT_EQ(Background(gSplitManPanel, SPLITMAN_TABLE, 1, 2), 0x008000);

    // A name edit renames; an edit of a distance is undone.
    SimulateTableCellEdit(gSplitManPanel, SPLITMAN_TABLE, {2, 1}, "Chicane");
    EXPECT_STREQ(gSplitSet->splits[0].nom, "Chicane");
    // Column 3 holds the distance. The edit is undone in the set and in the cell alike.
    SimulateTableCellEdit(gSplitManPanel, SPLITMAN_TABLE, {3, 2}, "7");
    EXPECT_EQ(gSplitSet->splits[1].distDebut, 1000.0f);
    EXPECT_EQ(Cell(gSplitManPanel, SPLITMAN_TABLE, 3, 2).substr(0, 4), "1000");

    // Delete removes the active row's split, never the finish line.
    SimulateClick(gSplitManPanel, SPLITMAN_TABLE, -1, -1);
    int x = 0, y = 0;
    // The click on the cell at column 2, row 2 makes row 2, the 1000 split, the active row.
    TableCellPanelPoint(gSplitManPanel, SPLITMAN_TABLE, {2, 2}, &x, &y);
    SimulatePanelClick(gSplitManPanel, x, y);
    Commit(DeleteSplit, SPLITMAN_DELETESPLIT);
    ASSERT_EQ(gSplitSet->splits.size(), 2u);
    // Once the 1000 split is removed, the 1500 split moves up into its place.
    EXPECT_EQ(gSplitSet->splits[1].distDebut, 1500.0f);
    // Row 3 is now the finish line, since only two splits remain, so Delete must leave the count
    // at 2.
    TableCellPanelPoint(gSplitManPanel, SPLITMAN_TABLE, {2, 3}, &x, &y);
    SimulatePanelClick(gSplitManPanel, x, y);
    Commit(DeleteSplit, SPLITMAN_DELETESPLIT);
    EXPECT_EQ(gSplitSet->splits.size(), 2u);

    // Twelve adds at 0, 100, ... 1100 on a set of two: only eight fit under the cap of ten.
    for (int k = 0; k < 12; k++)
        AddSplitAt(100.0 * k);
    EXPECT_EQ(gSplitSet->splits.size(), 10u);
    int dimmed = 0;
    GetCtrlAttribute(gSplitManPanel, SPLITMAN_NEWSPLIT, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1) << "a full set offers no New Split";
    // The cap must not break the ordering. std::is_sorted with a strict "<" also accepts equal
    // neighbours.
    EXPECT_TRUE(std::is_sorted(gSplitSet->splits.begin(), gSplitSet->splits.end(),
                               [](const SplitNode &a, const SplitNode &b) { return a.distDebut < b.distDebut; }));
}

TEST_F(SplitsTest, SaveWritesTheSetAndRecordsItsNumberAndAFailedWriteKeepsTheOldFile)
{
    OpenWithTrackMap();
    // The OTHER section lets the test check that a save rewrites only TEST's entry.
    ASSERT_TRUE(WriteWholeFile(Host(kTrackIniPath), "[OTHER]\nMAP=Other.map\n[TEST]\nMAP=Test.map\n"));
    OpenSplitManager();
    AddSplitAt(800.0);

    // A cancelled name prompt (answer 0) must write no set file.
    QueuePopupAnswer(POPUP_PROMPT, 0);
    Commit(SaveSplitSet, SPLITMAN_SAVE);
    EXPECT_FALSE(FileExists(gSplitFilePath)) << "a cancelled prompt saves nothing";

    QueuePopupAnswer(POPUP_PROMPT, 1, "Dry");
    Commit(SaveSplitSet, SPLITMAN_SAVE);
    EXPECT_EQ(ShownPopups().back().title, "SplitSet Name");
    // The prompt offers the current name as the one kept when the answer is blank.
    EXPECT_EQ(ShownPopups().back().text, "Enter the name for the splitset\n(leave blank for : Splitset 1)\n");
    const std::string path = "C:\\ZUV DATA\\MAP\\Test.1.split";
    SplitSet back;
    ASSERT_EQ(ReadSplitFile(path, &back), 0);
    EXPECT_STREQ(back.head.nom, "Dry");
    ASSERT_EQ(back.splits.size(), 1u);
    EXPECT_EQ(back.splits[0].distDebut, 800.0f);
    // The save records the set's number under the track's section.
    EXPECT_EQ(GetTrackSplitNumber("TEST"), 1);
    EXPECT_EQ(GetTrackMapName("OTHER"), "Other.map");
    std::string title;
    GetPanelAttribute(gSplitManPanel, ATTR_TITLE, &title);
    EXPECT_EQ(title, "Dry");

    // A blank answer keeps the name; a file that cannot be replaced is kept
    // as it was and the user is told.
    const std::string before = ReadWholeFile(Host(path));
    AddSplitAt(1200.0);
    // A read-only set file makes the replacement fail.
    ASSERT_EQ(chmod(Host(path).c_str(), 0444), 0);
    const size_t shown = ShownPopups().size();
    // A blank answer keeps "Dry". The second queued answer dismisses the failure message, so
    // exactly two popups appear: the prompt and the message.
    QueuePopupAnswer(POPUP_PROMPT, 1, "  ");
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    Commit(SaveSplitSet, SPLITMAN_SAVE);
    ASSERT_EQ(ShownPopups().size(), shown + 2);
    EXPECT_NE(ShownPopups().back().text.find("could not be written"), std::string::npos);
    // The failed write leaves the file byte for byte as it was.
    EXPECT_EQ(ReadWholeFile(Host(path)), before);
    EXPECT_STREQ(gSplitSet->head.nom, "Dry");

    // New takes the next free file.
    Commit(NewSplitSet, SPLITMAN_NEW);
    EXPECT_EQ(gSplitFilePath, "C:\\ZUV DATA\\MAP\\Test.2.split");
    EXPECT_TRUE(gSplitSet->splits.empty());
}

/* A save or a choice of the track's set that TRACK.INI cannot record is
** told as Select Map tells it, and changes nothing: no set file written,
** the set and its file in memory as they were. */
TEST_F(SplitsTest, SaveOrChoiceThatTrackIniCannotRecordChangesNothing)
{
    OpenWithTrackMap();
    const std::string dir = "C:\\ZUV DATA\\MAP\\";
    // Test.3.split gives the "choice" case one set to pick, and FillSplitSetList counts only this
    // map's sets.
    ASSERT_TRUE(WriteWholeFile(Host(dir + "Test.3.split"), "[Header]\nNom=Wet\nNombre=1\n[01]\nNom=A\nDistDebut=400\n"));
    OpenSplitManager();
    AddSplitAt(800.0);
    ASSERT_TRUE(WriteWholeFile(Host(kTrackIniPath), "[TEST]\nMAP=Test.map\n"));
    // With TRACK.INI read-only, the first two cases fail while recording the set's number.
    ASSERT_EQ(chmod(Host(kTrackIniPath).c_str(), 0444), 0);
    /* A save whose new set file fails once TRACK.INI took its number (a full
    ** disk): TRACK.INI gets its own bytes back, spacing and all, and the
    ** message says no set was saved (there was no previous one to keep), and
    ** says so too when TRACK.INI cannot be put back. */
    static const char kSpaced[] = "[TEST]\r\nMAP = Test.map\r\n";
    // The helper makes TRACK.INI writable again and rewrites it with CRLF and spaced "=", so a
    // restore can be told from a rewrite. It then fails the replace that comes after TRACK.INI's
    // write, 1 or 2 times, and resets the two failure globals so later saves run normally.
    static const auto saveFailingAfterTrackIni = [](int failures) {
        chmod(Host(kTrackIniPath).c_str(), 0644);
        ASSERT_TRUE(WriteWholeFile(Host(kTrackIniPath), kSpaced));
        QueuePopupAnswer(POPUP_PROMPT, 1, "Dry");
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        gReplaceFailAfter = 1;   /* TRACK.INI is written, then the set file fails */
        gReplaceFailCount = failures;
        Commit(SaveSplitSet, SPLITMAN_SAVE);
        gReplaceFailAfter = -1;
        gReplaceFailCount = 1;
    };
    // Each case holds a label, the action, the last message expected and TRACK.INI's expected
    // bytes afterwards.
    struct Case { const char *what; void (*run)(); const char *said, *trackIni; };
    const Case cases[] = {
        {"save", [] {
             QueuePopupAnswer(POPUP_PROMPT, 1, "Dry");
             QueuePopupAnswer(POPUP_MESSAGE, 1);
             Commit(SaveSplitSet, SPLITMAN_SAVE);
         }, "The track settings file TRACK.INI could not be written: nothing was changed.", "[TEST]\nMAP=Test.map\n"},
        {"choice", [] {
             // Only Test.3.split belongs to this map, so the list holds one set and OK picks it.
             ASSERT_EQ(FillSplitSetList(), 1);
             QueuePopupAnswer(POPUP_MESSAGE, 1);
             ConfirmSplitSet(gSelectPanel, SELECT_OK, EVENT_COMMIT, nullptr, 0, 0);
         }, "The track settings file TRACK.INI could not be written: nothing was changed.", "[TEST]\nMAP=Test.map\n"},
        {"save, the set file failing after TRACK.INI", [] { saveFailingAfterTrackIni(1); },
         "The split set file could not be written; no split set was saved.", kSpaced},
        {"save, TRACK.INI not put back", [] { saveFailingAfterTrackIni(2); },
         "The split set file could not be written; no split set was saved.\n\n"
         "TRACK.INI could not be put back as it was: it names a split set that was not written.",
         "[TEST]\r\nMAP = Test.map\r\nSPLIT = 1\r\n"},
    };
    for (const Case &c : cases) {
        // The set as it stands before each case, which that case must leave untouched.
        const std::string name = gSplitSet->head.nom, path = gSplitFilePath;
        const size_t splits = gSplitSet->splits.size();
        c.run();
        // Every queued answer must be used, so no popup is left unshown and no answer is left
        // over.
        EXPECT_EQ(PendingPopupAnswers(), 0) << c.what;
        EXPECT_EQ(ShownPopups().back().text, c.said) << c.what;
        EXPECT_EQ(ReadWholeFile(Host(kTrackIniPath)), c.trackIni) << c.what;
        // In no case does a set file for number 1 appear.
        EXPECT_FALSE(FileExists(dir + "Test.1.split")) << c.what;
        EXPECT_EQ(gSplitSet->head.nom, name) << c.what;
        EXPECT_EQ(gSplitSet->splits.size(), splits) << c.what;
        EXPECT_EQ(gSplitFilePath, path) << c.what;
    }
    chmod(Host(kTrackIniPath).c_str(), 0644);
}

TEST_F(SplitsTest, TheManagersCursorMovesItsOwnFieldAndMapMarkersAndCloseGivesThePageBack)
{
    OpenWithTrackMap();
    double mainField = 0.0;
    // The main window's abscissa field is read before the manager opens, to show later that the
    // manager's cursor does not move it.
    GetCtrlVal(gMainPanel, page->ctrlAbscisse, &mainField);
    OpenSplitManager();
    Graphe &g = gSplitManPage.graphes[0];
    const float length = LapLength(gPilots[0]->currentLap);
    // The cursor goes to a quarter of pilot A's current lap, on the graph's cursor 5, and then the
    // graph callback is run as the value-change event.
    const double x = length / 4;
    SetGraphCursor(g.panel, g.ctrl, 5, x, 0.0);
    gestiongraphesplit(g.panel, g.ctrl, EVENT_VAL_CHANGED, nullptr, 5, 0);
    double field = 0.0, mainAfter = 0.0;
    GetCtrlVal(gSplitManPanel, SPLITMAN_ABSCISSE, &field);
    GetCtrlVal(gMainPanel, page->ctrlAbscisse, &mainAfter);
    EXPECT_NEAR(field, x, 0.05);
    EXPECT_EQ(mainAfter, mainField) << "the main window's field is not the manager's";
    const MapView &v = gSplitManMapView;
    double mx = 0, my = 0;
    GetGraphCursor(v.panel, v.ctrl, 1, &mx, &my);
    // The marker is checked against the first map point whose cumulative distance is at least a
    // quarter of the map's total. Fractions are used because the map's distances need not equal
    // the lap length, and the tolerance is 2% of the map's total distance.
    const int i = (int)(std::lower_bound(v.dist[0].begin(), v.dist[0].end(), v.dist[0].back() / 4) - v.dist[0].begin());
    EXPECT_NEAR(mx, v.x[0][(size_t)i], 0.02 * (v.dist[0].back()));
    EXPECT_NEAR(my, v.y[0][(size_t)i], 0.02 * (v.dist[0].back()));
    // A new split lands where the cursor is.
    Commit(AppendSplit, SPLITMAN_NEWSPLIT);
    ASSERT_EQ(gSplitSet->splits.size(), 1u);
    EXPECT_NEAR(gSplitSet->splits[0].distDebut, field, 1e-3) << "the distance the field shows";

    // A click on the manager's map moves the manager's cursor; the floating
    // map, which does not follow this page, takes no click.
    const int half = (int)(std::lower_bound(v.dist[0].begin(), v.dist[0].end(), v.dist[0].back() / 2) -
                           v.dist[0].begin());
    double px = 0, py = 0;
    // The map point at half the distance is turned into plot pixels, so both clicks below aim at
    // the same spot.
    GraphDataToPlotPixel(v.panel, v.ctrl, v.x[0][(size_t)half], v.y[0][(size_t)half], &px, &py);
    // The same pixels on the floating map must leave the manager's cursor at a quarter of the lap.
    ASSERT_EQ(SimulateClick(gFloatMapPanel, gMainMapView.ctrl, (int)px, (int)py), 0);
    EXPECT_NEAR(gSplitManPage.curseur, x, 0.01);
    // Rounding the pixels keeps the click on the point, and the cursor lands within 2% of half the
    // lap.
    ASSERT_EQ(SimulateClick(v.panel, v.ctrl, (int)std::lround(px), (int)std::lround(py)), 0);
    EXPECT_NEAR(gSplitManPage.curseur, length / 2, 0.02 * length);
    GetCtrlVal(gSplitManPanel, SPLITMAN_ABSCISSE, &field);
    EXPECT_NEAR(field, gSplitManPage.curseur, 0.05);
    // The graph cursor lands on a sample, within 0.5% of the lap length of the page's cursor.
    EXPECT_NEAR(CursorX(g, 5), gSplitManPage.curseur, 0.005 * length) << "snapped to the nearest sample";

    CloseSplitMan(gSplitManPanel, EVENT_CLOSE, nullptr, 0, 0);
    EXPECT_EQ(gCurrentPage, page);
    int plots = 0;
    GetGraphPlotCount(gMainMapView.panel, gMainMapView.ctrl, &plots);
    // One split gives the main map two sectors, one split name and the start/finish mark: four
    // plots.
    EXPECT_EQ(plots, 4) << "two sectors, the split's name and the start/finish mark";
    // The report keeps one best value per column, here the split and the finish line.
    EXPECT_EQ(gSplitReport[0].best.size(), 2u) << "the report follows the set";
}

/* ---- the selection ----------------------------------------------------------------- */

TEST_F(SplitsTest, SelectionListsTheMapsSetsPreviewsThemAndOkMakesOneTheTracksSet)
{
    OpenWithTrackMap();
    const std::string dir = "C:\\ZUV DATA\\MAP\\";
    // Two sets for map Test and one for another map. Only the two named after Test may be listed.
    ASSERT_TRUE(WriteWholeFile(Host(dir + "Test.1.split"), "[Header]\nNom=Dry\nNombre=1\n[01]\nNom=A\nDistDebut=500\n"));
    ASSERT_TRUE(WriteWholeFile(Host(dir + "Test.3.split"),
                               "[Header]\nNom=Wet\nNombre=2\n[01]\nNom=A\nDistDebut=400\n[02]\nNom=B\nDistDebut=900\n"));
    ASSERT_TRUE(WriteWholeFile(Host(dir + "Other.2.split"), "[Header]\nNom=Other\nNombre=0\n"));
    ASSERT_EQ(FillSplitSetList(), 2);
    std::string label;
    // Wet at index 1 puts Dry, set 1, first.
    GetLabelFromIndex(gSelectPanel, SELECT_LISTBOX, 1, &label);
    EXPECT_EQ(label, "Wet");
    int plots = 0;
    GetGraphPlotCount(gSplitSelectView.panel, gSplitSelectView.ctrl, &plots);
    // A set of n splits shows n+1 sectors, n names and the mark: 4 plots for Dry and 6 for Wet.
    EXPECT_EQ(plots, 4) << "the first set's two sectors, its split name, the mark";
    SimulateUserValue(gSelectPanel, SELECT_LISTBOX, 1.0);
    GetGraphPlotCount(gSplitSelectView.panel, gSplitSelectView.ctrl, &plots);
    EXPECT_EQ(plots, 6) << "the chosen set previewed";

    ConfirmSplitSet(gSelectPanel, SELECT_OK, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_STREQ(gSplitSet->head.nom, "Wet");
    EXPECT_EQ(gSplitFilePath, dir + "Test.3.split");
    // The number comes from the chosen file's name, Test.3, and is recorded under TEST.
    EXPECT_EQ(GetTrackSplitNumber("TEST"), 3);
    // Two splits and the finish line give three rows, and the report follows with three best
    // values.
    EXPECT_EQ(Rows(gSplitManPanel, SPLITMAN_TABLE), 3);
    EXPECT_EQ(gSplitReport[0].best.size(), 3u);
    // The track's set is found again at the next open.
    FindTrackMapFile();
    EXPECT_STREQ(gSplitSet->head.nom, "Wet");

    ASSERT_TRUE(DeleteFile(dir + "Test.1.split"));
    ASSERT_TRUE(DeleteFile(dir + "Test.3.split"));
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    // With no set files left for this map, the list is empty and the user is told.
    EXPECT_EQ(FillSplitSetList(), 0);
    EXPECT_EQ(ShownPopups().back().text, "No splits available");
}

/* ---- the report -------------------------------------------------------------------- */

/* Time at which the lap passes d, as the cursor finds it: the last 200 Hz
** sample strictly below d. */
double PassTime(const LapRecord &lap, float d)
{
    const int n = lap.count[7];
    // lower_bound gives the first sample at or past d, so one less is the last sample strictly
    // below d.
    auto it = std::lower_bound(lap.distance.begin(), lap.distance.begin() + n, d);
    // The index is clamped to 0..n-2, which needs at least two samples. For distances 0, 1, 2, 3
    // and d=2.5 the index is 2. A d past the last sample clamps to 2 as well.
    const int i = std::clamp((int)(it - lap.distance.begin()) - 1, 0, n - 2);
    // The sample index turns into seconds at 200 per second, so index 2 gives 0.01 s.
    return i / 200.0;
}

TEST_F(SplitsTest, ReportCellsAddUpToTheLapTimeWithTheBestLapFastestSectorsAndIdealLap)
{
    Load(2, 600.0);
    SelectBestLaps();
    const float length = LapLength(&gPilots[0]->laps[1]);
    // The set is built in memory, with splits at a third and two thirds of pilot A's lap 1, so no
    // map or manager is needed.
    gSplitSet = std::make_unique<SplitSet>();
    SetSplitName(gSplitSet->head.nom, "Set");
    SplitNode a, b;
    SetSplitName(a.nom, "T1");
    SetSplitName(b.nom, "T2");
    a.distDebut = length / 3, b.distDebut = 2 * length / 3;
    gSplitSet->splits = {a, b};
    ASSERT_EQ(UpdateSplitReport(), 0);

    for (int p = 0; p < 2; p++) {
        const PilotSession *pilot = gPilots[p];
        const SplitReportPilot &r = gSplitReport[p];
        const int table = p == 0 ? SPLITREPOR_TABLE_A : SPLITREPOR_TABLE_B;
        const int best = p == 0 ? SPLITREPOR_BEST_A : SPLITREPOR_BEST_B;
        int valid = 0;
        // The report has one row for each valid lap, and it needs more than two of them so that
        // best and fastest rows can differ.
        for (int i = 0; i < pilot->nbLaps; i++)
            valid += IsLapValid(pilot, i);
        ASSERT_GT(valid, 2);
        ASSERT_EQ((int)r.laps.size(), valid);
        ASSERT_EQ(Rows(gSplitReporPanel, table), valid);
        int shownRows = 0;
        GetCtrlVal(gSplitReporPanel, p == 0 ? SPLITREPOR_NBROWS_A : SPLITREPOR_NBROWS_B, &shownRows);
        EXPECT_EQ(shownRows, valid);
        std::string heading;
        // Column 1 holds the lap time and column 2 the first split, so the second split and the
        // finish line are headed in columns 3 and 4.
        GetTableColumnAttribute(gSplitReporPanel, table, 3, ATTR_LABEL_TEXT, &heading);
        EXPECT_EQ(heading, "T2");
        GetTableColumnAttribute(gSplitReporPanel, table, 4, ATTR_LABEL_TEXT, &heading);
        EXPECT_EQ(heading, "Finish Line");

        for (size_t row = 0; row < r.laps.size(); row++) {
            const LapRecord &lap = pilot->laps[(size_t)r.laps[row]];
            std::string label;
            GetTableRowAttribute(gSplitReporPanel, table, (int)row + 1, ATTR_LABEL_TEXT, &label);
            // Row labels number the laps from 1, from each row's lap index.
            EXPECT_EQ(label, "Lap " + std::to_string(r.laps[row] + 1));
            FormatLapTime(lap.timeMs);
            EXPECT_EQ(Cell(gSplitReporPanel, table, 1, (int)row + 1), gTimeText);
            // Sectors from the passing times, the sample-duration difference
            // spread over the three sectors, the row adding up to the lap time.
            const double c = (lap.count[RateIndexFromFrequency(10)] / 10.0 - lap.timeMs / 1000.0) / 3;
            const double t1 = PassTime(lap, a.distDebut), t2 = PassTime(lap, b.distDebut);
            const std::vector<double> &s = r.abs[row];
            EXPECT_NEAR(s[0], t1 - c, 1e-6);
            EXPECT_NEAR(s[1], t2 - t1 - c, 1e-6);
            EXPECT_NEAR(s[0] + s[1] + s[2], lap.timeMs / 1000.0, 1e-6);
            EXPECT_NEAR(s[2], lap.timeMs / 1000.0 - t2 + 2 * c, 1e-6);
            double shown = 0;
            GetTableCellVal(gSplitReporPanel, table, {2, (int)row + 1}, &shown);
            EXPECT_NEAR(shown, s[0], 1e-9);
            const bool isBest = &lap == pilot->bestLap;
            // bestRow marks the pilot's best lap and no other row.
            EXPECT_EQ((int)row == r.bestRow, isBest);
        }
        ASSERT_GE(r.bestRow, 0);
        EXPECT_EQ(Background(gSplitReporPanel, table, 1, r.bestRow + 1), 0xE0E0E0);
        FormatLapTime(pilot->bestLap->timeMs);
        // Row 1 of the best table holds the best lap's time.
        EXPECT_EQ(Cell(gSplitReporPanel, best, 1, 1), gTimeText);

        // Each column's fastest sector: green, in the best table, summed
        // into the ideal lap.
        double ideal = 0;
        for (size_t k = 0; k < 3; k++) {
            // Sectors of 0.1 s or less are skipped, and a strict "<" keeps the first of equal
            // sectors.
            double fastest = 1e9;
            size_t at = 0;
            for (size_t row = 0; row < r.abs.size(); row++)
                if (r.abs[row][k] > 0.1 && r.abs[row][k] < fastest)
                    fastest = r.abs[row][k], at = row;
            EXPECT_EQ(r.best[k], fastest);
            EXPECT_EQ(Background(gSplitReporPanel, table, (int)k + 2, (int)at + 1), 0x00FF00);
            double inBest = 0;
            GetTableCellVal(gSplitReporPanel, best, {(int)k + 2, 2}, &inBest);
            EXPECT_NEAR(inBest, fastest, 1e-9);
            ideal += fastest;
        }
        // The ideal lap is rounded to milliseconds and shown in row 2.
        FormatLapTime((int32_t)std::lround(ideal * 1000));
        EXPECT_EQ(Cell(gSplitReporPanel, best, 1, 2), gTimeText);
        // Each fastest sector is no longer than the best lap's own sector, and those sectors add
        // up to the best lap's time.
        EXPECT_LE(ideal, pilot->bestLap->timeMs / 1000.0 + 1e-6);
    }

    // Delta shows each sector less the fastest of its column.
    SimulateUserValue(gSplitReporPanel, SPLITREPOR_ABSDELTA, 1.0);
    const SplitReportPilot &r = gSplitReport[0];
    for (size_t row = 0; row < r.abs.size(); row++) {
        double shown = 0;
        GetTableCellVal(gSplitReporPanel, SPLITREPOR_TABLE_A, {3, (int)row + 1}, &shown);
        EXPECT_NEAR(shown, r.abs[row][1] - r.best[1], 1e-9);
    }
    SimulateUserValue(gSplitReporPanel, SPLITREPOR_ABSDELTA, 0.0);
    double shown = 0;
    GetTableCellVal(gSplitReporPanel, SPLITREPOR_TABLE_A, {3, 1}, &shown);
    EXPECT_NEAR(shown, r.abs[0][1], 1e-9);

    // Without a set there is no report.
    gSplitSet.reset();
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    // With no set there is no report, -1 is returned and a message is shown.
    EXPECT_EQ(UpdateSplitReport(), -1);
    EXPECT_EQ(ShownPopups().back().text, "No Split Set defined, use Map\\Edit SplitSet");
}

TEST_F(SplitsTest, CopyPutsTheSelectedCellsOnTheClipboardAsRowsOfTabSeparatedCells)
{
    Load(1);
    SelectBestLaps();
    gSplitSet = std::make_unique<SplitSet>();
    SplitNode a;
    SetSplitName(a.nom, "T1");
    a.distDebut = 1000.0f;
    gSplitSet->splits = {a};
    ASSERT_EQ(UpdateSplitReport(), 0);
    const int panel = gSplitReporPanel;
    // All four tables, including pilot B's, offer Copy as their only menu item.
    for (int table : {SPLITREPOR_TABLE_A, SPLITREPOR_BEST_A, SPLITREPOR_TABLE_B, SPLITREPOR_BEST_B}) {
        std::vector<std::string> items;
        GetCtrlMenuItems(panel, table, &items);
        EXPECT_EQ(items, std::vector<std::string>{"Copy"});
    }
    // The selection covers columns 1 to 3 of rows 1 and 2.
    ASSERT_EQ(SetTableSelection(panel, SPLITREPOR_TABLE_A, {1, 1}, {3, 2}), 0);
    CopyTableSelection(panel, SPLITREPOR_TABLE_A, 1, nullptr);
    std::string want;
    // Cells are joined by tabs and each row ends with a newline, with the text as the table shows
    // it.
    for (int row = 1; row <= 2; row++)
        want += Cell(panel, SPLITREPOR_TABLE_A, 1, row) + "\t" + Cell(panel, SPLITREPOR_TABLE_A, 2, row) + "\t" +
                Cell(panel, SPLITREPOR_TABLE_A, 3, row) + "\n";
    EXPECT_EQ(ClipboardRecordedText(), want);
    EXPECT_NE(want.find('\''), std::string::npos) << "the lap time text is copied as shown";
}

}  // namespace
