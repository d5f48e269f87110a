// The channel tables and the diagnostic window through opens of other
// sessions: what they show follows the sessions now open.
#include <unistd.h>

#include "platform/files.h"
#include "platform/ui/uitable.h"
#include "platform/ui/uitoolbar.h"
#include "views/panels.h"
#include "shell/InitialisationDesTables.h"
#include "tests/ui/views/viewsfixture.h"
#include "views/diags.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"

namespace {

struct ReopenTest : ViewsTest {
    std::string oldCwd;
    void SetUp() override
    {
        ViewsTest::SetUp();
        char buf[4096];   /* diag.xml in the working folder, as beside the program */
        oldCwd = getcwd(buf, sizeof buf) ? buf : ".";
        ASSERT_TRUE(WriteWholeFile(drive.Sub("diag.xml"), ReadWholeFile(LUNVO_SOURCE_DIR "/ui/diag.xml")));
        ASSERT_EQ(chdir(drive.path.c_str()), 0);
    }
    void TearDown() override
    {
        ViewsTest::TearDown();
        (void)!chdir(oldCwd.c_str());
    }
    /* Opens generated sessions as the program does: the files written,
    ** then the open-and-refresh sequence (a Load first would free the
    ** shown sessions' channels under the screen that the open notes). */
    void OpenPair(int nbPilots, bool withDiag)
    {
        WriteSessions(nbPilots, 300.0, withDiag);
        ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    }
    static bool Shown()
    {
        int visible = 0;
        GetPanelAttribute(gDiagWPanel, ATTR_VISIBLE, &visible);
        return visible != 0;
    }
};

TEST_F(ReopenTest, AfterEveryOpenItShowsItsChannelsTablesOrCloses)
{
    OpenPair(2, true);
    ASSERT_GT(gPilots[0]->nbBitField, 0);
    gClickedTableKind = TABLE_KIND_DIAG;   /* the Diag table's first row */
    gClickedChannelIndex = 0;
    AfficheDiagnostic();
    ASSERT_EQ(gDiagTables.count, 1);
    ASSERT_TRUE(Shown());
    const std::string ident = gDiagTables.idents.at(0);

    const struct { int nbPilots; bool withDiag; bool shown; } opens[] = {
        {2, true, true},     // the same pair again
        {1, true, true},     // pilot A alone
        {2, false, false},   // sessions without the channel: closed
        {2, true, false},    // closed, it stays closed
    };
    for (const auto &o : opens) {
        OpenPair(o.nbPilots, o.withDiag);
        RunPending();
        EXPECT_EQ(Shown(), o.shown) << o.nbPilots << (o.withDiag ? " with" : " without");
        if (!o.shown) {
            EXPECT_EQ(gDiagTables.count, 0);
            continue;
        }
        ASSERT_EQ(gDiagTables.count, 1);
        ASSERT_EQ(gDiagTables.channels.size(), (size_t)o.nbPilots);
        EXPECT_EQ(gDiagTables.channels[0], ChannelOfKindNamed(gPilots[0], TABLE_KIND_DIAG, ident)) << "pilot A's new channel";
        const int table = gDiagTables.controls.at(0);
        ASSERT_GT(table, 0) << "the table is there";
        int rows = 0;
        GetNumTableRows(gDiagWPanel, table, &rows);
        EXPECT_EQ(rows, gDiagTables.channels[0]->nbBits);
        bool read = false;   /* the states at the cursor are shown */
        for (int state : gDiagTables.shown.at(0))
            read = read || state >= 0;
        EXPECT_TRUE(read);
    }
}

// Every tab the sessions give is shown whole after every open: a tab hidden
// for sessions without such channels comes back with room in the strip
// (under the French names, the widest).
// A Data Window row (and a diagnostic table, through the same look-up) takes
// each session's own channel of its name wherever that session lists it:
// sessions of two loggers list their channels apart, and B may lack channels
// A lists before it.
TEST_F(ReopenTest, RowsTakeEachSessionsChannelOfTheirNameWhereverItIsListed)
{
    OpenPair(2, true);
    std::vector<ChannelRecord *> &listB = gPilots[1]->analogList;
    ASSERT_GE(listB.size(), 3u);
    ChannelRecord *wanted = listB.back();
    ASSERT_STREQ(wanted->ident, gPilots[0]->analogList.back()->ident);
    listB.erase(listB.begin());   /* B lacks A's first channel: its rows are one up */
    EXPECT_EQ(ChannelOfKindNamed(gPilots[1], TABLE_KIND_DATA, wanted->ident), wanted);

    gClickedTableKind = TABLE_KIND_DATA;
    gClickedChannelIndex = (int)gPilots[0]->analogList.size() - 1;
    ASSERT_EQ(AjouteLigneDataWindow(), 0);
    RebindDataWindow();   /* as after an open */
    EXPECT_EQ(ListeDataWindow.channels.at(1), wanted) << "B's value in the Data Window row";
}

TEST_F(ReopenTest, AfterEveryOpenTheChannelTablesStripShowsEveryTabWhole)
{
    const std::pair<int, const char *> french[] = {{gDataPanel, "Donn\xC3\xA9" "es"}, {gMathPanel, "Math"},
                                                   {gDiagPanel, "Diag"}, {gSuspPanel, "Susp"}};
    for (const auto &[panel, name] : french)
        TabSetTabAttribute(gChannelsPanel, gChannelTablesTab, panel, ATTR_LABEL_TEXT, std::string(name));
    for (bool full : {false, true, false, true}) {
        OpenPair(2, full);
        RunPending();
        int diag = 0, susp = 0;
        TabGetTabAttribute(gChannelsPanel, gChannelTablesTab, gDiagPanel, ATTR_VISIBLE, &diag);
        TabGetTabAttribute(gChannelsPanel, gChannelTablesTab, gSuspPanel, ATTR_VISIBLE, &susp);
        EXPECT_EQ(diag, gPilots[0]->nbBitField > 0 ? 1 : 0);
        EXPECT_EQ(susp, gPilots[0]->nbSusp > 0 ? 1 : 0);
        EXPECT_EQ(diag, full ? 1 : 0) << "the small set has no diagnostic channel";
        int needed = 0;
        UiRect strip;
        ASSERT_EQ(TabStripWidthNeeded(gChannelsPanel, gChannelTablesTab, &needed), 0);
        ASSERT_EQ(GetCtrlBoundingRect(gChannelsPanel, gChannelTablesTab, &strip), 0);
        EXPECT_LE(needed, strip.width) << (full ? "all four tables" : "the small set") << ": the strip scrolls";
    }
}

// A diagnostic graph's bit names stay clear of its scale slide (which it
// does not show) whatever size the window is laid out at: its smallest, a
// 1280 x 1024 screen's, maximised.
TEST_F(ReopenTest, DiagnosticBitNamesLieClearOfTheScaleSlideAtEverySize)
{
    OpenPair(2, true);
    Graphe &g = page->graphes.back();
    gCurrentPilot = gPilots[0];
    gCurrentChannel = gPilots[0]->bitFieldList.at(0);
    TraceGrapheDiag(&g);
    ASSERT_GT(g.nbBits, 0);
    ASSERT_FALSE(g.bitLabels.empty());
    SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
    for (const auto &[height, width] : {std::pair{660, 960}, {980, 1280}, {1040, 1920}}) {
        ASSERT_EQ(SimulatePanelResize(gMainPanel, height, width), 0);
        RunPending();
        int shown = 0;
        UiRect slide;
        GetCtrlAttribute(g.panel, g.ySlide, ATTR_VISIBLE, &shown);
        GetCtrlBoundingRect(g.panel, g.ySlide, &slide);
        for (int label : g.bitLabels) {
            UiRect r;
            ASSERT_EQ(GetCtrlBoundingRect(g.panel, label, &r), 0);
            EXPECT_FALSE(shown && RectsOverlap(r, slide)) << "a bit name under the slide at " << width << " x " << height;
        }
    }
}

}  // namespace
