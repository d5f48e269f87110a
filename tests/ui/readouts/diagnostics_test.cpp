// The diagnostic window and diagnostic graphs on the started program with
// generated sessions: the bit tables named by each session's own logger and
// coloured from the states at the cursor, their headers and the Data
// Window's whole in either language, and a diagnostic graph's bit labels
// facing their bits through drops, lap changes, resizes and reopens.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/text.h"
#include "session/error.h"
#include "shell/InitialisationDesTables.h"
#include "tests/ui/readouts/readoutsfixture.h"
#include "views/diags.h"
#include "views/gestiontours.h"
#include "views/readouts.h"

namespace {

TEST_F(ReadoutsTest, DiagnosticWindowAndPlotFollowTheBitStates)
{
    Open(2);
    ASSERT_GT(gPilots[0]->nbBitField, 0);
    ChannelRecord *c = gPilots[0]->bitFieldList[0];
    ClickCell(gDiagPanel, 2, 1, EVENT_RIGHT_CLICK);
    AfficheDiagnostic();
    ASSERT_EQ(gDiagTables.count, 1);
    const int table = gDiagTables.controls[0];
    ASSERT_GT(table, 0);
    int rows = 0;
    GetNumTableRows(gDiagWPanel, table, &rows);
    EXPECT_EQ(rows, c->nbBits);
    std::string label;
    GetTableRowAttribute(gDiagWPanel, table, 1, ATTR_LABEL_TEXT, &label);
    EXPECT_EQ(label, "ENGINE ON");
    // Every bit's name and both state cells whole inside the window, which
    // stays above the main window.
    RunPending();
    UiRect r;
    int panelWidth = 0, panelHeight = 0, above = 0;
    ASSERT_EQ(GetCtrlBoundingRect(gDiagWPanel, table, &r), 0);
    GetPanelAttribute(gDiagWPanel, ATTR_WIDTH, &panelWidth);
    GetPanelAttribute(gDiagWPanel, ATTR_HEIGHT, &panelHeight);
    EXPECT_LE(r.left + r.width, panelWidth);
    EXPECT_LE(r.top + r.height, panelHeight);
    for (int b = 1; b <= c->nbBits; b++)
        for (int column : {0, 1, 2}) {
            int whole = 0;
            ASSERT_EQ(TableCellShownWhole(gDiagWPanel, table, {column, b}, &whole), 0);
            EXPECT_EQ(whole, 1) << "bit " << b << " column " << column;
        }
    GetPanelAttribute(gDiagWPanel, ATTR_FLOAT_OVER, &above);
    EXPECT_EQ(above, gMainPanel);
    // The cells of every bit coloured from its state at pilot A's cursor:
    // where it stands when the window opens, then after moves.
    for (float x : {-1.0f, 5.0f, 50.0f}) {
        if (x >= 0.0f)
            MoveTo(x);
        const int p = gPilots[0]->currentLap->start[c->rateIndex] + page->indexCurseur[0][c->rateIndex];
        for (int b = 0; b < c->nbBits; b++) {
            const int state = c->bitStates[(size_t)b][(size_t)p];
            int col1 = 0, col2 = 0;
            GetTableCellAttribute(gDiagWPanel, table, {1, b + 1}, ATTR_TEXT_BGCOLOR, &col1);
            GetTableCellAttribute(gDiagWPanel, table, {2, b + 1}, ATTR_TEXT_BGCOLOR, &col2);
            EXPECT_EQ(col1, (state & 1) ? 0xFF0000 : 0xFFFFFF) << "bit " << b << " state " << state;
            EXPECT_EQ(col2, state >= 2 ? 0xA0A0A0 : 0xFFFFFF) << "bit " << b;
        }
    }
    // Dropped from pilot B's column: B's channel drawn as a diagnostic graph.
    DragCellToGraph(gDiagPanel, 3, 1, 3);
    EXPECT_EQ(G(3).nbBits, c->nbBits);
    EXPECT_EQ(G(3).canalDiag, c->ident);
    EXPECT_EQ(gCurrentPilot, gPilots[1]);
    // A reload empties the list.
    ResetDataWindow();
    EXPECT_EQ(gDiagTables.count, 0);
}

/* Shown again, while open or after its close box, the diagnostic window is
** the window of its first show: the clicked channel's one table, the same
** size. With two sessions each table says whose states it shows. */
TEST_F(ReadoutsTest, ShownAgainTheDiagnosticWindowIsTheWindowOfItsFirstShow)
{
    for (const auto &[sessions, name] : {std::pair{2, "A: DIAG"}, {1, "DIAG"}}) {
        Open(sessions);
        int first[2] = {};
        for (int show = 0; show < 3; show++) {
            ClickCell(gDiagPanel, 2, 1, EVENT_RIGHT_CLICK);
            AfficheDiagnostic();
            RunPending();
            ASSERT_EQ(gDiagTables.count, 1) << sessions << " sessions, show " << show;
            std::string label;
            GetCtrlAttribute(gDiagWPanel, gDiagTables.controls[0], ATTR_LABEL_TEXT, &label);
            EXPECT_EQ(label, name);
            int size[2] = {};
            GetPanelAttribute(gDiagWPanel, ATTR_WIDTH, &size[0]);
            GetPanelAttribute(gDiagWPanel, ATTR_HEIGHT, &size[1]);
            if (show == 0)
                std::copy(size, size + 2, first);
            EXPECT_EQ(size[0], first[0]) << "width at show " << show;
            EXPECT_EQ(size[1], first[1]) << "height at show " << show;
            if (show == 1)
                SimulateClose(gDiagWPanel);   /* its close box */
            RunPending();
        }
        ResetDiagWindow();
    }
}

/* Each diagnostic table names its bits by the logger of its own session,
** whatever the other session's, and the window grows to tables that do not
** fit its first size. */
TEST_F(ReadoutsTest, DiagnosticTablesAreNamedByTheirOwnLoggerAndShownWhole)
{
    diagXml = "<D><VOKRA_T4B8><DIAG><B label=\"ENGINE ON\"/>";
    for (int b = 1; b < 16; b++)
        diagXml += "<B label=\"CHASSIS CONTROLLER WARNING " + std::to_string(b) + " - CHECK THE WIRING LOOM AND CONNECTORS\"/>";
    diagXml += "</DIAG></VOKRA_T4B8><OTHER_LOG><DIAG><B label=\"OTHER BIT\"/></DIAG></OTHER_LOG></D>";
    loggerTags[1] = "OTHER_LOG";
    Open(2);
    const ChannelRecord *c = gPilots[0]->bitFieldList[0];
    ASSERT_EQ(c->nbBits, 16);
    ClickCell(gDiagPanel, 2, 1, EVENT_RIGHT_CLICK);
    AfficheDiagnostic();
    ASSERT_EQ(gDiagTables.count, 1);
    const int table = gDiagTables.controls[0];
    std::string label;
    GetTableRowAttribute(gDiagWPanel, table, 1, ATTR_LABEL_TEXT, &label);
    EXPECT_EQ(label, "ENGINE ON");
    GetTableRowAttribute(gDiagWPanel, table, 16, ATTR_LABEL_TEXT, &label);
    EXPECT_EQ(label, "CHASSIS CONTROLLER WARNING 15 - CHECK THE WIRING LOOM AND CONNECTORS");
    RunPending();
    UiRect r;
    int width = 0, height = 0;
    ASSERT_EQ(GetCtrlBoundingRect(gDiagWPanel, table, &r), 0);
    ASSERT_GT(r.left + r.width, 500) << "the table fits the first size: no test of the growth";
    GetPanelAttribute(gDiagWPanel, ATTR_WIDTH, &width);
    GetPanelAttribute(gDiagWPanel, ATTR_HEIGHT, &height);
    EXPECT_LE(r.left + r.width, width);
    EXPECT_LE(r.top + r.height, height);
    for (int b = 1; b <= 16; b++)
        for (int column : {0, 1, 2}) {
            int whole = 0;
            ASSERT_EQ(TableCellShownWhole(gDiagWPanel, table, {column, b}, &whole), 0);
            EXPECT_EQ(whole, 1) << "bit " << b << " column " << column;
        }
}

/* A diagnostic graph's label reads its channel's value at the cursor as soon
** as it is dropped and after sessions are opened again; the red interval of
** a right-button drag does not outlive the sessions it was dragged over. */
TEST_F(ReadoutsTest, AReopenLeavesNoIntervalAndDiagnosticLabelsReadTheirValue)
{
    Open(2);
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);   /* the sessions shown, as the program shows them */
    ASSERT_GT(gPilots[0]->nbBitField, 0);
    auto labelValue = [&] {
        std::string text;
        GetCtrlVal(G(3).panel, G(3).ctrlNum[0], &text);
        return text;
    };
    auto expectedValue = [&] {
        const double v = CursorValue(FindChannelByName(gPilots[0], G(3).canalDiag.c_str()), 0, page);
        return std::isnan(v) ? std::string("nan") : CFormat("%.0f", v);
    };
    DragCellToGraph(gDiagPanel, 2, 1, 3);
    ASSERT_GT(G(3).nbBits, 0);
    EXPECT_EQ(labelValue(), expectedValue()) << "at the drop";

    ASSERT_EQ(PlaceChannelTrace(&G(0), 0, "SPEED"), 1);
    SimulateDrag(G(0).panel, G(0).ctrl, Qt::RightButton, GraphPoint(&G(0), 10.0), GraphPoint(&G(0), 25.0));
    RunPending();
    if (gContext2Panel > 0)
        RemovePopup(0);
    ASSERT_EQ(CursorColour(G(0), 6), 0xFF0000);
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    RunPending();
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(CursorColour(G(i), 6), GRAPH_TRANSPARENT) << "graph " << i;
    ASSERT_GT(G(3).nbBits, 0) << "the diagnostic graph comes back with the sessions";
    EXPECT_EQ(labelValue(), expectedValue()) << "after the reopen";
}

/* Every column of the Data Window and of a diagnostic table has its
** header, shown whole, in either language. */
TEST_F(ReadoutsTest, DataWindowAndDiagnosticColumnsHaveWholeHeaders)
{
    struct Head { int panel; const char *table; int column; const char *english, *french; };
    for (int language : {0, 1}) {
        SelectMessageTable(language);
        Open(2);
        ClickCell(gDataPanel, 2, RowOf(gPilots[0]->analogList, "SPEEDFL"), EVENT_RIGHT_CLICK);
        AjouteDataWindow();
        ClickCell(gDiagPanel, 2, 1, EVENT_RIGHT_CLICK);
        AfficheDiagnostic();
        ASSERT_EQ(gDiagTables.count, 1);
        RunPending();
        const int diag = gDiagTables.controls[0];
        const Head heads[] = {{gDataWindowPanel, "TABLE", 1, "Channel", "Canal"},
                              {gDataWindowPanel, "TABLE_UNIT", 1, "Unit", "Unit\xC3\xA9"},
                              {gDiagWPanel, nullptr, 1, "On", "Actif"},
                              {gDiagWPanel, nullptr, 2, "Before", "Avant"}};
        for (const Head &h : heads) {
            const int table = h.table ? GetCtrlByConstant(h.panel, h.table) : diag;
            std::string label;
            GetTableColumnAttribute(h.panel, table, h.column, ATTR_LABEL_TEXT, &label);
            EXPECT_EQ(label, language ? h.french : h.english);
            int whole = 0;
            ASSERT_EQ(TableCellShownWhole(h.panel, table, {h.column, 0}, &whole), 0);
            EXPECT_EQ(whole, 1) << label;
        }
        ResetDataWindow();
    }
}

/* A diagnostic graph redraws its own channel after a lap change, whatever
** channel was clicked since; its bit labels stay whole and level with
** their bits, also after the window changes size. */
TEST_F(ReadoutsTest, DiagnosticGraphKeepsItsChannelAndItsLabelsFaceTheirBits)
{
    Open(2);
    DragCellToGraph(gDiagPanel, 3, 1, 3);   // pilot B's bit-field channel
    Graphe &g = G(3);
    const ChannelRecord *c = gPilots[1]->bitFieldList[0];
    ASSERT_EQ(g.nbBits, c->nbBits);
    auto expectLabelsFaceBits = [&](const char *when) {
        GraphPlotArea area;
        ASSERT_EQ(GetGraphPlotArea(g.panel, g.ctrl, &area), GRAPH_OK);
        ASSERT_EQ((int)g.bitLabels.size(), c->nbBits);
        int widthOf[2] = {0, 0};
        for (int b = 0; b < c->nbBits; b++) {
            const int label = g.bitLabels[(size_t)b];
            std::string text;
            GetCtrlVal(g.panel, label, &text);
            EXPECT_EQ(text, c->bitLabels[b]) << when;
            int top = 0, left = 0, width = 0, height = 0;
            GetCtrlAttribute(g.panel, label, ATTR_TOP, &top);
            GetCtrlAttribute(g.panel, label, ATTR_LEFT, &left);
            GetCtrlAttribute(g.panel, label, ATTR_WIDTH, &width);
            GetCtrlAttribute(g.panel, label, ATTR_HEIGHT, &height);
            double px = 0, py = 0;
            GraphDataToPlotPixel(g.panel, g.ctrl, 0.0, (double)b, &px, &py);
            EXPECT_NEAR(top + height / 2.0, g.top + py, 1.5) << when << ": bit " << b;
            EXPECT_LE(left + width, g.left + area.left) << when << ": bit " << b;
            EXPECT_GE(left, 0) << when;
            if (text == "LOW FUEL")
                widthOf[0] = width;
            if (text == "TRACTION CTRL")
                widthOf[1] = width;
        }
        EXPECT_GT(widthOf[1], widthOf[0] + 20) << when << ": each label as wide as its text";
    };
    expectLabelsFaceBits("dropped");

    // Another channel clicked, then pilot B's lap changes.
    gCurrentPilot = gPilots[0];
    gCurrentChannel = gPilots[0]->analogList[0];
    const int shown = gPilots[1]->currentLapIndex;
    int status = 0;
    int other = NextValidLap(gPilots[1], shown, 1, &status);
    if (other == shown)
        other = NextValidLap(gPilots[1], shown, -1, &status);
    ASSERT_NE(other, shown);
    ASSERT_EQ(SelectPilotLap(gPilots[1], other), 1);
    EXPECT_EQ(g.nbBits, c->nbBits);
    EXPECT_EQ(g.canalDiag, c->ident);
    EXPECT_EQ(g.pilotDiag, 1);
    EXPECT_EQ(gCurrentChannel, gPilots[0]->analogList[0]) << "the redraw leaves the user's choice alone";
    int plots = 0;
    GetGraphPlotCount(g.panel, g.ctrl, &plots);
    int expected = 0;
    const LapRecord &lap = *gPilots[1]->currentLap;
    const int64_t start = lap.start[c->rateIndex], end = start + lap.count[c->rateIndex];
    for (const BitEventList &e : c->bitEvents)
        expected += std::any_of(e.sampleIndex.begin(), e.sampleIndex.end(),
                                [&](int32_t i) { return i > start && i < end; }) ? 1 : 0;
    ASSERT_GT(expected, 0);
    EXPECT_EQ(plots, expected) << "pilot B's bits over its new lap";
    expectLabelsFaceBits("after the lap change");

    SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
    RunPending();
    ASSERT_EQ(SimulatePanelResize(gMainPanel, 700, 1000), 0);
    RunPending();
    expectLabelsFaceBits("after a resize");
}

}  // namespace
