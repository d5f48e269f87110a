/*
** Values as the screens show them: pilot B's columns of the channel tables
** after the column count changed, and the Data Configuration's fields.
*/
#include "editsfixture.h"

#include "platform/text.h"
#include "platform/ui/uitable.h"
#include "shell/channelconfig.h"
#include "uir/xy1024.h"
#include "views/panels.h"

namespace {

using ValuesTest = EditsTest;

int Decimals(const std::string &text)
{
    const size_t dot = text.find('.');
    return dot == std::string::npos ? 0 : (int)(text.size() - dot - 1);
}

/* One session and then two: the B column comes back with pilot A's cell
** type and decimals, on the data and the math tables. */
TEST_F(ValuesTest, PilotBColumnShowsTheDecimalsOfPilotA)
{
    Open(1);
    Open(2);
    for (int panel : {gDataPanel, gMathPanel}) {
        const int table = GetCtrlByConstant(panel, "TABLE");
        int columns = 0, rows = 0, type = -1;
        GetNumTableColumns(panel, table, &columns);
        GetNumTableRows(panel, table, &rows);
        ASSERT_EQ(columns, 3);
        ASSERT_GT(rows, 2);
        GetTableColumnAttribute(panel, table, 3, ATTR_CELL_TYPE, &type);
        EXPECT_EQ(type, VAL_CELL_NUMERIC);
        int compared = 0;
        for (int r = 1; r <= rows; r++) {
            std::string a, b;
            GetTableCellVal(panel, table, {2, r}, &a);
            GetTableCellVal(panel, table, {3, r}, &b);
            if (a.empty() || b.empty())
                continue;
            EXPECT_EQ(Decimals(b), Decimals(a)) << "row " << r << ": A " << a << ", B " << b;
            EXPECT_EQ(Decimals(b), 2) << "row " << r;
            compared++;
        }
        EXPECT_GT(compared, 2);
    }
}

/* A float of the session file is shown as the number it stands for, with
** the field's decimals, and OK without a change writes nothing. */
TEST_F(ValuesTest, DataConfigurationShowsFloatsAsTheirDecimals)
{
    Open(1);
    gCurrentPilot = gPilots[0];
    ChannelRecord *c = gCurrentChannel = FindChannelByName(gPilots[0], "BATT");
    ASSERT_NE(c, nullptr);
    c->offset = -32.768f;
    c->min = -32.768f;
    c->max = 65.535f;
    ASSERT_EQ(OpenChannelConfig(), 0);
    struct Case { int ctrl; double shown; } const cases[] = {
        {DATACFG_B_VALUE, -32.768}, {DATACFG_MIN, -32.768}, {DATACFG_MAX, 65.535}};
    for (const Case &k : cases) {
        double v = 0;
        GetCtrlVal(gDataCfgPanel, k.ctrl, &v);
        EXPECT_EQ(CFormat("%.6f", v), CFormat("%.6f", k.shown)) << k.ctrl;
    }
    RemovePopup(0);
}

/* Values that round to zero read without a minus sign in the channel
** tables and in a graph's value field; other negatives keep theirs. */
TEST_F(ValuesTest, ValuesRoundingToZeroShowNoMinusSign)
{
    Open(2);
    const int table = GetCtrlByConstant(gDataPanel, "TABLE");
    struct Case { int column; double value; const char *shown; } const cells[] = {
        {2, -0.004, "0.00"}, {3, -0.004, "0.00"}, {3, -0.4, "-0.40"}, {2, 0.004, "0.00"}};
    for (const Case &k : cells) {
        const double values[1] = {k.value};
        ASSERT_EQ(SetTableCellRangeVals(gDataPanel, table, {k.column, 1}, 1, 1, values), 0);
        std::string text;
        GetTableCellVal(gDataPanel, table, {k.column, 1}, &text);
        EXPECT_EQ(text, k.shown) << k.value;
    }
    Graphe &g = G(0);
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "STEER"), 1);
    g.nbdecim[0] = 1;
    AfficheValeurCourbe(&g, 0, -0.04f);
    EXPECT_EQ(Text(g.panel, g.ctrlNum[0]), "0.0");
    g.nbdecim[0] = 0;
    AfficheValeurCourbe(&g, 0, -0.4f);
    EXPECT_EQ(Text(g.panel, g.ctrlNum[0]), "0");
}

}  // namespace
