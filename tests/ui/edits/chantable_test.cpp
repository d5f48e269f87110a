/*
** The channel table and calibration editors: a linear channel given points
** in the calibration editor and written at the table's OK, refused points,
** rows read back only where the user changed them.
*/
#include "editsfixture.h"
#include "platform/binfile.h"
#include "platform/ui/uitable.h"
#include "session/error.h"
#include "shell/editcanaux.h"
#include "shell/options.h"
#include "uir/contextmenus.h"

namespace {

using ChannelTableTest = EditsTest;

int RowOf(const char *ident)
{
    for (size_t i = 0; i < gPilots[0]->channels.size(); i++)
        if (strcmp(gPilots[0]->channels[i].ident, ident) == 0)
            return (int)i + 1;
    return 0;
}

TEST_F(ChannelTableTest, LinearChannelTakesPointsFromTheCalibrationEditor)
{
    Open(1);
    ASSERT_EQ(Menu(MENUBAR_SESSION_CHANNELS_PILOTA), 0) << UiLastError();
    const int row = RowOf("FUEL");
    ASSERT_GT(row, 0);
    const uint32_t d = gPilots[0]->channels[(size_t)row - 1].descOffset;
    const std::string before = File();
    /* "By Parts", then its Edit button. */
    GestionTableChannels(gChanTablePanel, CHANTABLE_TABLE, EVENT_COMMIT, nullptr, row, 5);   /* ring untouched: still Linear */
    ASSERT_EQ(SetTableCellVal(gChanTablePanel, CHANTABLE_TABLE, UiCell{5, row}, 1), 0);
    GestionTableChannels(gChanTablePanel, CHANTABLE_TABLE, EVENT_COMMIT, nullptr, row, 5);
    GestionTableChannels(gChanTablePanel, CHANTABLE_TABLE, EVENT_COMMIT, nullptr, row, 8);
    double x = 0, y = 0, min = -1, max = -1;
    GetTableCellVal(gLinearPanel, LINEAR_TABLE, UiCell{1, 2}, &x);
    GetTableCellVal(gLinearPanel, LINEAR_TABLE, UiCell{2, 2}, &y);
    GetCtrlVal(gLinearPanel, LINEAR_MIN, &min);
    GetCtrlVal(gLinearPanel, LINEAR_MAX, &max);
    EXPECT_EQ(x, 4000.0);
    EXPECT_EQ(y, 4.0);
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, 10.0);

    /* Equal raw values are refused, the editor stays. */
    SetTableCellVal(gLinearPanel, LINEAR_TABLE, UiCell{1, 2}, 1000.0);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateClick(gLinearPanel, LINEAR_OK), 0);
    EXPECT_EQ(PendingPopupAnswers(), 0);
    /* Typed beyond the axis, the raw value is held at 5000. */
    ASSERT_EQ(SimulateTableCellEdit(gLinearPanel, LINEAR_TABLE, UiCell{1, 2}, "6000"), 0);
    GetTableCellVal(gLinearPanel, LINEAR_TABLE, UiCell{1, 2}, &x);
    EXPECT_EQ(x, 5000.0);
    ASSERT_EQ(SimulateClick(gLinearPanel, LINEAR_OK), 0);
    double conv = 0;
    GetTableCellVal(gChanTablePanel, CHANTABLE_TABLE, UiCell{5, row}, &conv);
    EXPECT_EQ(conv, 1.0);

    ASSERT_EQ(SimulateClick(gChanTablePanel, CHANTABLE_OK), 0);
    const std::string f = File();
    const uint8_t *b = (const uint8_t *)f.data();
    EXPECT_EQ(b[d + 0x17], 2);
    EXPECT_EQ(GetF32(b + d + 0x40), 1000.0f);
    EXPECT_EQ(GetF32(b + d + 0x44), 1.0f);
    EXPECT_EQ(GetF32(b + d + 0x48), 5000.0f);
    EXPECT_EQ(GetF32(b + d + 0x4C), 4.0f);
    EXPECT_EQ(GetF32(b + d + 0x2B), 0.0f);
    EXPECT_EQ(GetF32(b + d + 0x2F), 10.0f);
    /* Nothing else of the file changed. */
    std::string masked = f;
    masked[d + 0x17] = before[d + 0x17];
    masked.replace(d + 0x40, 16, before.substr(d + 0x40, 16));
    masked.replace(d + 0x2B, 8, before.substr(d + 0x2B, 8));
    EXPECT_EQ(masked, before);
    /* Reopened: the channel is calibrated by its points. */
    const ChannelRecord *c = FindChannelByName(gPilots[0], "FUEL");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->nbCalPoints, 2);
}

/* Points given in the calibration editor stay with the channel until the
** table's OK writes them, also over a Cancel of the table and a reopen. */
TEST_F(ChannelTableTest, PointsKeptOverACancelledTableAreWrittenAtTheNextOk)
{
    Open(1);
    ASSERT_EQ(Menu(MENUBAR_SESSION_CHANNELS_PILOTA), 0);
    const int row = RowOf("FUEL");
    ASSERT_GT(row, 0);
    const uint32_t d = gPilots[0]->channels[(size_t)row - 1].descOffset;
    ASSERT_EQ(SetTableCellVal(gChanTablePanel, CHANTABLE_TABLE, UiCell{5, row}, 1), 0);
    GestionTableChannels(gChanTablePanel, CHANTABLE_TABLE, EVENT_COMMIT, nullptr, row, 5);
    GestionTableChannels(gChanTablePanel, CHANTABLE_TABLE, EVENT_COMMIT, nullptr, row, 8);

    /* A minimum above the maximum is refused; the editor stays. */
    SetCtrlVal(gLinearPanel, LINEAR_MIN, 200.0);
    SetCtrlVal(gLinearPanel, LINEAR_MAX, 160.0);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateClick(gLinearPanel, LINEAR_OK), 0);
    EXPECT_EQ(PendingPopupAnswers(), 0);
    EXPECT_EQ(ShownPopups().back().text, "The minimum must not be above the maximum; nothing was changed.");
    EXPECT_EQ(gPilots[0]->channels[(size_t)row - 1].nbCalPoints, 0);

    SetCtrlVal(gLinearPanel, LINEAR_MIN, 0.0);
    ASSERT_EQ(SimulateClick(gLinearPanel, LINEAR_OK), 0);
    ASSERT_EQ(SimulateClick(gChanTablePanel, CHANTABLE_CANCEL), 0);
    ASSERT_EQ(Menu(MENUBAR_SESSION_CHANNELS_PILOTA), 0);
    double conv = 0;
    GetTableCellVal(gChanTablePanel, CHANTABLE_TABLE, UiCell{5, row}, &conv);
    EXPECT_EQ(conv, 1.0) << "the table shows the points";
    ASSERT_EQ(SimulateClick(gChanTablePanel, CHANTABLE_OK), 0);
    EXPECT_EQ((uint8_t)File()[d + 0x17], 2) << "and OK writes them";
}

/* A range turned upside down in the table is refused as Data Configuration
** refuses it: the channel named, nothing written, the table left open. */
TEST_F(ChannelTableTest, MinimumAboveMaximumIsRefusedNamingTheChannel)
{
    struct Case { const char *what; int column; const char *value; };
    const Case cases[] = {{"minimum raised above the maximum", 9, "1000"},
                          {"maximum lowered below the minimum", 10, "-1000"}};
    for (const Case &c : cases) {
        Open(1);
        ASSERT_EQ(Menu(MENUBAR_SESSION_CHANNELS_PILOTA), 0);
        const int row = RowOf("FUEL");
        ASSERT_GT(row, 0);
        const ChannelRecord &c0 = gPilots[0]->channels[(size_t)row - 1];
        const std::string label = c0.label;
        const float min = c0.min, max = c0.max;
        const std::string file = File();
        ASSERT_EQ(SimulateTableCellEdit(gChanTablePanel, CHANTABLE_TABLE, UiCell{c.column, row}, c.value), 0);
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(SimulateClick(gChanTablePanel, CHANTABLE_OK), 0);
        EXPECT_EQ(PendingPopupAnswers(), 0) << c.what;
        ASSERT_FALSE(ShownPopups().empty());
        EXPECT_EQ(ShownPopups().back().text,
                  "The minimum of channel " + label + " must not be above its maximum; nothing was changed.")
            << c.what;
        EXPECT_EQ(File(), file) << c.what;
        const ChannelRecord &now = gPilots[0]->channels[(size_t)row - 1];
        EXPECT_EQ(now.min, min) << c.what;
        EXPECT_EQ(now.max, max) << c.what;
        int visible = 0;
        GetPanelAttribute(gChanTablePanel, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 1) << c.what;
        ASSERT_EQ(SimulateClick(gChanTablePanel, CHANTABLE_CANCEL), 0);
    }
}

TEST_F(ChannelTableTest, UnchangedTableWritesNothing)
{
    gDataSettings.unit = 1;   /* units shown converted */
    Open(1);
    const std::string before = File();
    ASSERT_EQ(Menu(MENUBAR_SESSION_CHANNELS_PILOTA), 0);
    ASSERT_EQ(SimulateClick(gChanTablePanel, CHANTABLE_OK), 0);
    EXPECT_EQ(File(), before);
}

// In French the table's own texts are French and show whole: the type of
// each channel and the calibration kinds of the ring.
TEST_F(ChannelTableTest, FrenchTypesAndCalibrationKindsShowWhole)
{
    SelectMessageTable(1);
    Open(1);
    ASSERT_EQ(Menu(MENUBAR_SESSION_CHANNELS_PILOTA), 0) << UiLastError();
    ProcessDrawEvents();
    struct Case { const char *ident; const char *type; } cases[] = {{"FUEL", "CANAL"}, {"SUSP_FL", "SUSPENSION"}};
    for (const Case &c : cases) {
        const int row = RowOf(c.ident);
        ASSERT_GT(row, 0) << c.ident;
        std::string type;
        GetTableCellVal(gChanTablePanel, CHANTABLE_TABLE, UiCell{12, row}, &type);
        EXPECT_EQ(type, c.type);
        for (int conv : {0, 1}) {
            ASSERT_EQ(SetTableCellVal(gChanTablePanel, CHANTABLE_TABLE, UiCell{5, row}, conv), 0);
            ProcessDrawEvents();
            for (int col : {5, 12}) {
                int whole = 0;
                ASSERT_EQ(TableCellShownWhole(gChanTablePanel, CHANTABLE_TABLE, UiCell{col, row}, &whole), 0);
                EXPECT_EQ(whole, 1) << c.ident << " column " << col << " conv " << conv;
            }
        }
    }
    RemovePopup(1);
}

// Large gains and offsets, with the decimals that keep 0.001 readable,
// show whole in their cells.
TEST_F(ChannelTableTest, LargeGainsAndOffsetsShowWhole)
{
    Open(1);
    const int row = RowOf("FUEL");
    ASSERT_GT(row, 0);
    const struct { float gain, offset; } cases[] = {{1.0f, 4500.0f}, {-1000.0f, -32768.0f}, {0.001f, 0.001f}};
    for (const auto &c : cases) {
        ChannelRecord &ch = gPilots[0]->channels[(size_t)row - 1];
        ch.gain = c.gain;
        ch.offset = c.offset;
        ASSERT_EQ(Menu(MENUBAR_SESSION_CHANNELS_PILOTA), 0) << UiLastError();
        ProcessDrawEvents();
        for (int col : {6, 7}) {
            int whole = 0;
            ASSERT_EQ(TableCellShownWhole(gChanTablePanel, CHANTABLE_TABLE, UiCell{col, row}, &whole), 0);
            EXPECT_EQ(whole, 1) << "gain " << c.gain << " offset " << c.offset << " column " << col;
        }
        RemovePopup(1);
    }
}

/* A name or unit longer than the file keeps is refused at OK, with the
** table kept as typed; nothing is written. */
TEST_F(ChannelTableTest, NameOrUnitLongerThanTheFileKeepsIsRefused)
{
    Open(1);
    ASSERT_EQ(Menu(MENUBAR_SESSION_CHANNELS_PILOTA), 0);
    const std::string before = File();
    for (int column : {2, 3}) {   // name, unit
        ASSERT_EQ(SimulateTableCellEdit(gChanTablePanel, CHANTABLE_TABLE, UiCell{column, 1}, "NINECHARS"), 0);
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(SimulateClick(gChanTablePanel, CHANTABLE_OK), 0);
        EXPECT_EQ(PendingPopupAnswers(), 0) << column;
        EXPECT_NE(ShownPopups().back().text.find("\"NINECHARS\" is longer than the 8 characters"), std::string::npos)
            << ShownPopups().back().text;
        int shown = 0;
        GetPanelAttribute(gChanTablePanel, ATTR_VISIBLE, &shown);
        EXPECT_EQ(shown, 1) << column;
        EXPECT_EQ(File(), before) << column;
        ASSERT_EQ(SimulateTableCellEdit(gChanTablePanel, CHANTABLE_TABLE, UiCell{column, 1}, "EIGHTCHR"), 0);
    }
    ASSERT_EQ(SimulateClick(gChanTablePanel, CHANTABLE_OK), 0);
    EXPECT_NE(File(), before);
}

}  // namespace
