// Lap reports on the REPORTS panel's graphs, the report channels in the
// options file, the report cursor, and the playback panel's buttons and
// timer, on the started program with a generated session.
#include <cmath>
#include <string>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/xmldoc.h"
#include "shell/options.h"
#include "tests/ui/views/viewsfixture.h"
#include "uir/ecranprincipal.h"
#include "uir/reports.h"
#include "views/reports.h"

namespace {

// Every test starts from one generated session, the report graphs set up, pilot A current and its
// RPM channel current, so a report built without changing it is an RPM report; the assertion stops
// a test before it runs with no channel.
struct ReportsTest : ViewsTest {
    void SetUp() override
    {
        ViewsTest::SetUp();
        Load(1, 600.0);
        InitReportGraphs();
        gCurrentPilot = gPilots[0];
        gCurrentChannel = FindChannelByName(gPilots[0], "RPM");
        ASSERT_NE(gCurrentChannel, nullptr);
    }
    // Reads the axis's current range through its scaling mode and returns the upper bound when max
    // is set, the lower one otherwise; the mode itself is not used.
    static double Axis(const Graphe &g, GraphAxis axis, bool max)
    {
        GraphScaling mode;
        double lo = 0, hi = 0;
        GetAxisScalingMode(g.panel, g.ctrl, axis, &mode, &lo, &hi);
        return max ? hi : lo;
    }
    // Both readers start at 0, so a read that writes nothing reads as not dimmed or not running.
    static int Dimmed(int control)
    {
        int d = 0;
        GetCtrlAttribute(gSimPanel, control, ATTR_DIMMED, &d);
        return d;
    }
    static int TimerOn()
    {
        int on = 0;
        GetCtrlAttribute(gSimPanel, SIMPANEL_TIMERSIM, ATTR_ENABLED, &on);
        return on;
    }
};

// Rebuilds each lap's maximum, mean and minimum from the channel's own samples and checks them
// against the three curves, their colours, the axes and the plot count.
TEST_F(ReportsTest, MaxAverageAndMinOfEveryLap)
{
    const PilotSession *a = gPilots[0];
    const int n = a->nbLaps;
    ASSERT_GE(n, 3);
    Graphe &g = gReportGraphs[1];
    ASSERT_EQ(BuildLapStatReport(&g), 0);
    ASSERT_EQ(g.nbcourbes, 3);
    float lo = INFINITY, hi = -INFINITY;
    for (int k = 0; k < n; k++) {
        const LapRecord &lap = a->laps[(size_t)k];
        // A lap's start and count are kept per rate group, so the channel's rateIndex picks the
        // span its samples cover.
        const int grp = gCurrentChannel->rateIndex;
        float mn = INFINITY, mx = -INFINITY;
        double sum = 0;
        for (int i = 0; i < lap.count[grp]; i++) {
            const float v = gCurrentChannel->samples[(size_t)(lap.start[grp] + i)];
            mn = std::min(mn, v), mx = std::max(mx, v), sum += v;
        }
        EXPECT_EQ(g.courbes[0]->y[(size_t)k], mx) << k;
        // The mean is compared within a thousandth of the lap's peak.
        EXPECT_NEAR(g.courbes[1]->y[(size_t)k], sum / lap.count[grp], 1e-3 * mx) << k;
        EXPECT_EQ(g.courbes[2]->y[(size_t)k], mn) << k;
        // Laps are plotted from 1, so the X axis runs half a lap beyond each end: with n = 3 it
        // spans 0.5 to 3.5.
        EXPECT_EQ(g.courbes[0]->x[(size_t)k], k + 1.0f);
        lo = std::min(lo, mn), hi = std::max(hi, mx);
    }
    EXPECT_EQ(g.courbes[0]->couleur, gReportCurveStyles[0].couleur);
    EXPECT_EQ(g.courbes[2]->couleur, gReportCurveStyles[2].couleur);
    EXPECT_DOUBLE_EQ(Axis(g, GRAPH_X_AXIS, false), 0.5);
    EXPECT_DOUBLE_EQ(Axis(g, GRAPH_X_AXIS, true), n + 0.5);
    EXPECT_DOUBLE_EQ(Axis(g, GRAPH_Y_AXIS, false), lo);
    EXPECT_DOUBLE_EQ(Axis(g, GRAPH_Y_AXIS, true), hi);
    int divisions = 0, plots = 0;
    GetGraphAttribute(g.panel, g.ctrl, GRAPH_ATTR_X_DIVISIONS, &divisions);
    GetGraphPlotCount(g.panel, g.ctrl, &plots);
    EXPECT_EQ(divisions, n);
    EXPECT_EQ(plots, 3 + n);   /* three traces and a lap number per lap */

    /* The graph's slot keeps the channel, and the options file has it. */
    EXPECT_EQ(gReportChannels[1], gCurrentChannel);
    XmlDocument doc;
    ASSERT_TRUE(XmlLoadFile(&doc, kOptionsFilePath));
    std::string canaux;
    XmlGetAttr(XmlFirstChild(XmlRoot(doc), "REPORTS"), "canaux", &canaux);
    // Four slots, separated by colons, with -1 for an empty one; only slot 1 holds RPM here.
    EXPECT_EQ(canaux, CFormat("-1:%d:-1:-1", gCurrentChannel->type));

    /* Only the four report graphs take a report. */
    EXPECT_EQ(BuildLapStatReport(&G(0)), -1);
    EXPECT_EQ(G(0).nbcourbes, 0);
}

// Each slot is written as its channel's type code; a slot that points to no loaded channel of
// pilot A is written as -1 and cleared.
TEST_F(ReportsTest, ReportChannelsAsText)
{
    ChannelRecord *rpm = FindChannelByName(gPilots[0], "RPM");
    ChannelRecord *speed = FindChannelByName(gPilots[0], "SPEED");
    gReportChannels[0] = rpm;
    gReportChannels[3] = speed;
    EXPECT_EQ(FormatReportConfig(), CFormat("%d:-1:-1:%d", rpm->type, speed->type));
    ChannelRecord stray;   /* not a loaded channel: an unset slot */
    stray.type = 12;
    gReportChannels[1] = &stray;
    EXPECT_EQ(FormatReportConfig(), CFormat("%d:-1:-1:%d", rpm->type, speed->type));
    EXPECT_EQ(gReportChannels[1], nullptr);

    // Five codes for four slots: 999 and -1 leave their slots empty, and the fifth is dropped;
    // afterwards the current channel is speed, from slot 3, on pilot A.
    ParseReportConfig(CFormat("%d:999:-1:%d:%d", rpm->type, speed->type, rpm->type));
    EXPECT_EQ(gReportChannels[0], rpm);
    EXPECT_EQ(gReportChannels[1], nullptr);   /* a type code pilot A lacks */
    EXPECT_EQ(gReportChannels[2], nullptr);
    EXPECT_EQ(gReportChannels[3], speed);     /* a fifth code is not used */
    EXPECT_EQ(gCurrentChannel, speed);
    EXPECT_EQ(gCurrentPilot, gPilots[0]);
}

// Saving rewrites the REPORTS element only, so other elements such as UNIT survive a save and a
// reread.
TEST_F(ReportsTest, SavingKeepsTheRestOfTheOptionsFile)
{
    ASSERT_EQ(WriteOptionsFile(), 0);
    const std::string before = ReadWholeFile(HostPath(kOptionsFilePath));
    ASSERT_NE(before.find("<UNIT"), std::string::npos);
    gReportChannels[2] = gCurrentChannel;
    ASSERT_EQ(SaveReportConfig(), 0);
    ASSERT_EQ(ReadOptionsFile(), 0);
    EXPECT_EQ(gDisplayOptions.reportCanaux, CFormat("-1:-1:%d:-1", gCurrentChannel->type));
    EXPECT_NE(ReadWholeFile(HostPath(kOptionsFilePath)).find("<UNIT"), std::string::npos);

    /* A missing file is created; a broken one is left alone. */
    DeleteFile(kOptionsFilePath);
    // With no file, a save creates one holding the REPORTS element; a file that does not parse
    // returns -1 and keeps its bytes.
    ASSERT_EQ(SaveReportConfig(), 0);
    EXPECT_NE(ReadWholeFile(HostPath(kOptionsFilePath)).find("<REPORTS canaux="), std::string::npos);
    WriteWholeFile(HostPath(kOptionsFilePath), "<CONFIGURATION><broken");
    EXPECT_EQ(SaveReportConfig(), -1);
    EXPECT_EQ(ReadWholeFile(HostPath(kOptionsFilePath)), "<CONFIGURATION><broken");
}

// Slot 0 holds an RPM report and slot 3 a SPEED one. A cursor dropped on R1 is moved to the
// nearest lap, clamped to 1..n (-0.3 goes to 1, 2.4 to 2, 2.6 to 3), on both graphs.
TEST_F(ReportsTest, ReportCursorSnapsToALap)
{
    ASSERT_EQ(BuildLapStatReport(&gReportGraphs[0]), 0);
    gCurrentChannel = FindChannelByName(gPilots[0], "SPEED");
    ASSERT_EQ(BuildLapStatReport(&gReportGraphs[3]), 0);
    const int n = gPilots[0]->nbLaps;
    struct Case { double dropped, shown; } cases[] = {{-0.3, 1.0}, {2.4, 2.0}, {2.6, 3.0}, {n + 7.0, (double)n}};
    for (const Case &c : cases) {
        // The drop is made by placing the cursor and then sending the value-changed event that the
        // callback handles.
        SetGraphCursor(gReportsPanel, REPORTS_GRAPH_R1, 6, c.dropped, 0.0);
        ReportCursor(gReportsPanel, REPORTS_GRAPH_R1, EVENT_VAL_CHANGED, nullptr, 6, 0);
        for (int s : {0, 3}) {
            const Graphe &g = gReportGraphs[s];
            EXPECT_DOUBLE_EQ(CursorX(g, 6), c.shown) << c.dropped;
            // The cursor's Y is the lap's mean, held at index lap - 1 because lap k is plotted at
            // k + 1.
            EXPECT_FLOAT_EQ((float)CursorY(g, 6), g.courbes[1]->y[(size_t)c.shown - 1]) << c.dropped;
        }
    }
}

// Play starts the timer and swaps which button is dimmed, and Pause undoes both; each tick moves
// the cursor and the abscissa control together.
TEST_F(ReportsTest, PlaybackRunsTheCursorInRealTime)
{
    ASSERT_GT(gSimPanel, 0);
    DisplayPanel(gSimPanel);
    SetCtrlVal(gMainPanel, page->ctrlAbscisse, 10.0);
    EXPECT_EQ(Dimmed(SIMPANEL_PAUSE), 1);
    ASSERT_EQ(SimulateClick(gSimPanel, SIMPANEL_PLAY), 0);
    EXPECT_EQ(TimerOn(), 1);
    EXPECT_EQ(Dimmed(SIMPANEL_PLAY), 1);
    EXPECT_EQ(Dimmed(SIMPANEL_PAUSE), 0);
    // The cursor starts at 10.0 through the abscissa control, and each tick adds 0.1.
    for (float expected : {10.1f, 10.2f, 10.3f}) {
        ASSERT_EQ(SimulateTimerTick(gSimPanel, SIMPANEL_TIMERSIM), 0);
        EXPECT_NEAR(page->curseur, expected, 1e-4);
        double shown = 0;
        GetCtrlVal(gMainPanel, page->ctrlAbscisse, &shown);
        EXPECT_NEAR(shown, expected, 1e-4);
    }
    ASSERT_EQ(SimulateClick(gSimPanel, SIMPANEL_PAUSE), 0);
    EXPECT_EQ(TimerOn(), 0);
    EXPECT_EQ(Dimmed(SIMPANEL_PLAY), 0);
    EXPECT_EQ(Dimmed(SIMPANEL_PAUSE), 1);

    /* Closing hides the panel and leaves the timer as it was. */
    ASSERT_EQ(SimulateClick(gSimPanel, SIMPANEL_PLAY), 0);
    SimulateClose(gSimPanel);
    // Starting at 1 means a read that writes nothing cannot pass as hidden.
    int visible = 1;
    GetPanelAttribute(gSimPanel, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(TimerOn(), 1);
}

}  // namespace
