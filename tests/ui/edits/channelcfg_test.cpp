/*
** The channel configuration dialog and zero at the cursor on an open
** session: what OK writes (only what was changed), the channel-table menu
** entries, the value at the cursor after zeroing.
*/
#include "editsfixture.h"
#include <algorithm>

#include "platform/binfile.h"
#include "platform/text.h"
#include "platform/ui/uitable.h"
#include "shell/Initialisation.h"
#include "shell/channelconfig.h"
#include "session/error.h"
#include "session/fichxml.h"
#include "shell/options.h"
#include "uir/xy1024.h"
#include "views/modeles.h"
#include "views/panels.h"
#include "views/tablescanaux.h"

namespace {

using ChannelDialogTest = EditsTest;

// Makes pilot p and that pilot's channel named ident the current ones and returns the channel; the
// tests assert it is not null before relying on it.
ChannelRecord *Choose(int p, const char *ident)
{
    gCurrentPilot = gPilots[p];
    gCurrentChannel = FindChannelByName(gPilots[p], ident);
    return gCurrentChannel;
}

TEST_F(ChannelDialogTest, OkWritesOnlyTheChangedFields)
{
    // With unit 1 the dialog shows WATER_T converted, so the unit field is expected to read
    // degrees Fahrenheit.
    gDataSettings.unit = 1;   /* WATER_T shown in degrees F */
    Open(1);
    ChannelRecord *c = Choose(0, "WATER_T");
    ASSERT_NE(c, nullptr);
    // The channel's description block starts at descOffset in the session file; the expected file
    // is built from offsets inside that block.
    const uint32_t d = c->descOffset;
    const std::string before = File();
    ASSERT_EQ(OpenChannelConfig(), 0);
    std::string unit;
    GetCtrlVal(gDataCfgPanel, DATACFG_DATA_UNIT, &unit);
    EXPECT_EQ(unit, "\xC2\xB0" "F");
    ASSERT_EQ(SimulateUserValue(gDataCfgPanel, DATACFG_B_VALUE, 2.5), 0);
    ASSERT_EQ(SimulateUserValue(gDataCfgPanel, DATACFG_NBDECIM, 3.0), 0);
    ASSERT_EQ(SimulateClick(gDataCfgPanel, DATACFG_APPLY_DATA_CFG), 0);

    std::string expected = before;
    std::vector<uint8_t> off(4);
    // Only B was changed among the fields stored in the session file, so the expected file is the
    // old one with just the four bytes at block offset 0x24 replaced by 2.5 encoded as a 32-bit
    // float; the decimals changed too, but the check after this reads them through LitNbDecim.
    PutF32(off.data(), 2.5f);
    expected.replace(d + 0x24, 4, std::string(off.begin(), off.end()));
    EXPECT_EQ(File(), expected);
    EXPECT_EQ(LitNbDecim("WATER_T"), 3);
    // The offset is kept as typed, 2.5, even though the unit shown is Fahrenheit.
    EXPECT_EQ(c->offset, 2.5f);
    EXPECT_STREQ(c->unit, "\xC2\xB0" "F");
}

/* A range upside down or a channel without a name: refused with a
** message, the dialog stays, nothing is written anywhere. */
TEST_F(ChannelDialogTest, MinimumAboveMaximumAndEmptyNameAreRefused)
{
    Open(1);
    ChannelRecord *c = Choose(0, "BATT");
    ASSERT_NE(c, nullptr);
    const std::string before = File();
    // Kept so that each refused case can check that the channel's range in memory is unchanged.
    const float min = c->min, max = c->max;
    struct Case { double min, max; const char *name, *said; } cases[] = {
        {200.0, 100.0, "BATT", "The minimum must not be above the maximum; nothing was changed."},
        {0.0, 10.0, "  ", "Please give the channel a name; nothing was changed."},
    };
    for (const Case &k : cases) {
        ASSERT_EQ(OpenChannelConfig(), 0);
        // Turning the range on makes the minimum and maximum entries count, so the upside-down
        // range of the first case is checked.
        SimulateUserValue(gDataCfgPanel, DATACFG_MINMAX, 1.0);
        SimulateUserValue(gDataCfgPanel, DATACFG_MIN, k.min);
        SimulateUserValue(gDataCfgPanel, DATACFG_MAX, k.max);
        SimulateUserValue(gDataCfgPanel, DATACFG_DATA_NAME, std::string(k.name));
        // One answer for the message popup; no answer left pending afterwards shows the refusal
        // message was shown.
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(SimulateClick(gDataCfgPanel, DATACFG_APPLY_DATA_CFG), 0);
        EXPECT_EQ(PendingPopupAnswers(), 0) << k.said;
        ASSERT_FALSE(ShownPopups().empty());
        EXPECT_EQ(ShownPopups().back().text, k.said);
        int visible = 0;
        GetPanelAttribute(gDataCfgPanel, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 1) << "the dialog stays with the entries";
        RemovePopup(0);
        EXPECT_EQ(File(), before) << k.said;
        EXPECT_EQ(c->min, min);
        EXPECT_EQ(c->max, max);
        // The refused minimum, 200, must not appear in configcanal.xml either, so the refusal
        // writes nothing to the configuration file as well.
        EXPECT_EQ(ReadWholeFile(HostPath("C:\\ZUV DATA\\INIFILES\\configcanal.xml")).find("200"),
                  std::string::npos);
    }
}

/* Number and frequency are shown, not edited; a new name shows in the
** channel table at once. */
TEST_F(ChannelDialogTest, IndicatorsAndARenameShownInTheChannelTable)
{
    Open(1);
    ChannelRecord *c = Choose(0, "BATT");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(OpenChannelConfig(), 0);
    // Both controls must be in indicator mode, which shows the number and frequency without
    // letting the user edit them.
    for (int ctrl : {DATACFG_NUMBER, DATACFG_FREQ}) {
        int mode = -1;
        GetCtrlAttribute(gDataCfgPanel, ctrl, ATTR_CTRL_MODE, &mode);
        EXPECT_EQ(mode, VAL_INDICATOR) << ctrl;
    }
    SimulateUserValue(gDataCfgPanel, DATACFG_DATA_NAME, std::string("BATTERY"));
    ASSERT_EQ(SimulateClick(gDataCfgPanel, DATACFG_APPLY_DATA_CFG), 0);
    EXPECT_STREQ(c->label, "BATTERY");
    int rows = 0;
    GetNumTableRows(gDataPanel, DATA_TABLE, &rows);
    std::vector<std::string> names;
    // Table rows are counted from 1 and column 1 holds the channel names; the new name must be
    // there and the old one gone.
    for (int r = 1; r <= rows; r++) {
        std::string s;
        GetTableCellVal(gDataPanel, DATA_TABLE, UiCell{1, r}, &s);
        names.push_back(s);
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "BATTERY"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "BATT"), names.end());
}

TEST_F(ChannelDialogTest, MinMaxOffStoresNoRange)
{
    Open(1);
    ChannelRecord *c = Choose(0, "BATT");
    // BATT must start with a range that is not zero, or clearing it could not be told apart from
    // leaving it unchanged.
    ASSERT_TRUE(c->min != 0.0f || c->max != 0.0f);
    ASSERT_EQ(OpenChannelConfig(), 0);
    int on = 0;
    GetCtrlVal(gDataCfgPanel, DATACFG_MINMAX, &on);
    EXPECT_EQ(on, 1);
    ASSERT_EQ(SimulateUserValue(gDataCfgPanel, DATACFG_MINMAX, 0.0), 0);
    ASSERT_EQ(SimulateClick(gDataCfgPanel, DATACFG_APPLY_DATA_CFG), 0);
    const std::string f = File();
    // Block offsets 0x2B and 0x2F hold the minimum and maximum as floats; with the range turned
    // off both are stored as zero.
    EXPECT_EQ(GetF32((const uint8_t *)f.data() + c->descOffset + 0x2B), 0.0f);
    EXPECT_EQ(GetF32((const uint8_t *)f.data() + c->descOffset + 0x2F), 0.0f);
    float min = 1, max = 1;
    LitMinMaxCanal("BATT", &min, &max);
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(max, 0.0f);
}

TEST_F(ChannelDialogTest, TableMenuAsksForAPilotColumn)
{
    Open(1);
    Choose(0, "RPM");
    // Zero means no pilot column is chosen, so the menu entry shows the message instead of the
    // dialog.
    gPilotColumnChosen = 0;
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    TableMenuChannelSetup(gDataPanel, 2, 1, nullptr);
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_EQ(ShownPopups().back().text, "Please choose a Pilot (click on the corresponding column)");
}

TEST_F(ChannelDialogTest, TheTablesChannelSetupEntryAsksForAPilotColumnFirst)
{
    Open(1);
    int row = 0;
    // The row is RPM's 1-based place in pilot A's analog list, which the test takes to match the
    // table's row order.
    for (size_t i = 0; i < gPilots[0]->analogList.size(); i++)
        if (strcmp(gPilots[0]->analogList[i]->ident, "RPM") == 0)
            row = (int)i + 1;
    ASSERT_GT(row, 0);
    std::vector<std::string> items;
    ASSERT_EQ(GetCtrlMenuItems(gDataPanel, DATA_TABLE, &items), 0);
    ASSERT_GE(items.size(), 2u);
    ASSERT_EQ(items[1], "Channel setup");
    auto channelSetupFrom = [&](int column, bool askedForAPilot) {
        // Answering 2 picks the context menu's second item, "Channel setup" (items[1]); the
        // message answer is queued only when the pilot question is expected, so no answer is left
        // pending at the end.
        QueuePopupAnswer(POPUP_CTRL_MENU, 2);
        if (askedForAPilot)
            QueuePopupAnswer(POPUP_MESSAGE, 1);
        int x = 0, y = 0;
        ASSERT_EQ(TableCellPanelPoint(gDataPanel, DATA_TABLE, {column, row}, &x, &y), 0);
        // A right click at the cell's point on the panel opens the table's context menu.
        ASSERT_EQ(SimulatePanelClick(gDataPanel, x, y, UI_RIGHT), 0) << UiLastError();
    };
    auto dialogShown = [] {
        int v = 0;
        GetPanelAttribute(gDataCfgPanel, ATTR_VISIBLE, &v);
        return v;
    };
    // The name column chooses no pilot: the user is asked to choose one.
    channelSetupFrom(1, true);
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_EQ(ShownPopups().back().text, "Please choose a Pilot (click on the corresponding column)");
    EXPECT_EQ(dialogShown(), 0);
    // Pilot A's column opens the dialog on pilot A's channel.
    channelSetupFrom(2, false);
    EXPECT_EQ(dialogShown(), 1);
    EXPECT_STREQ(gCurrentChannel->ident, "RPM");
    EXPECT_EQ(PendingPopupAnswers(), 0);
}

TEST_F(ChannelDialogTest, ZeroAtCursorMakesTheChannelReadZeroThere)
{
    for (int unit : {0, 1}) {
        gDataSettings.unit = unit;
        Open(1);
        ChannelRecord *c = Choose(0, unit ? "WATER_T" : "FUEL");
        // The cursor of pilot 0 is put at sample 40 at the channel's rate; idx takes the same 40.
        const int idx = gCurrentPage->indexCurseur[0][c->rateIndex] = 40;
        const float gain = c->gain, offset = c->offset;
        const float value = GetLapSample(c, gPilots[0]->currentLap, idx);
        QueuePopupAnswer(POPUP_CONFIRM, 1);
        ASSERT_EQ(ZeroChannelAtCursor(), 0);
        // The value read is in the shown unit and is turned back to metric, then to raw. The new
        // offset is -raw*gain, so the sample reads 0 metric. Example: gain 2, offset 10, shown 122
        // F gives metric 50 and raw 20, so the offset becomes -40 and 20*2-40 = 0, shown as 32 F.
        const double metric = unit ? (value - 32.0) / 1.8 : value;
        const float raw = (float)((metric - offset) / gain);
        EXPECT_EQ(c->offset, (float)(-1.0 * raw * gain)) << unit;
        const float shown = GetLapSample(c, gPilots[0]->currentLap, idx);
        // The tolerance allows for float rounding through the conversion.
        EXPECT_NEAR(shown, unit ? 32.0 : 0.0, 0.05) << unit;
    }
    /* Not for a channel calibrated by points. */
    Choose(0, "OIL_T");
    const std::string before = File();
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    EXPECT_EQ(ZeroChannelAtCursor(), -1);
    EXPECT_EQ(File(), before);
}

/* A channel calibrated by points has no A and B: the dialog dims them (and
** gives them back for the next channel) and OK writes neither. */
TEST_F(ChannelDialogTest, ChannelCalibratedByPointsHasItsAAndBDimmedAndNeverWritten)
{
    Open(1);
    // The same dialog serves every channel, so FUEL after OIL_T checks that A and B come back
    // enabled.
    for (const char *ident : {"FUEL", "OIL_T", "FUEL"}) {   // one dialog for every channel
        Choose(0, ident);
        ASSERT_EQ(OpenChannelConfig(), 0);
        const int points = strcmp(ident, "OIL_T") == 0;
        for (int field : {DATACFG_A_VALUE, DATACFG_B_VALUE}) {
            int dimmed = -1;
            GetCtrlAttribute(gDataCfgPanel, field, ATTR_DIMMED, &dimmed);
            EXPECT_EQ(dimmed, points) << ident << " field " << field;
        }
        ASSERT_EQ(SimulateClick(gDataCfgPanel, DATACFG_CLOSE_DATA_CFG), 0);
    }
    Choose(0, "OIL_T");
    ASSERT_EQ(OpenChannelConfig(), 0);
    const std::string before = File();
    // The values are set straight into the dimmed fields; OK must still write neither.
    SetCtrlVal(gDataCfgPanel, DATACFG_A_VALUE, 3.0);
    SetCtrlVal(gDataCfgPanel, DATACFG_B_VALUE, 7.0);
    ASSERT_EQ(SimulateClick(gDataCfgPanel, DATACFG_APPLY_DATA_CFG), 0);
    EXPECT_EQ(File(), before);
}

/* Where the tables already show zero, nothing is asked and nothing written. */
TEST_F(ChannelDialogTest, ZeroAtCursorOnAValueAlreadyZeroSaysSoAndWritesNothing)
{
    Open(1);
    ChannelRecord *c = Choose(0, "FUEL");
    // The first zeroing is confirmed, so the value at the cursor becomes zero; the loop then tries
    // again in each language.
    gCurrentPage->indexCurseur[0][c->rateIndex] = 40;
    QueuePopupAnswer(POPUP_CONFIRM, 1);
    ASSERT_EQ(ZeroChannelAtCursor(), 0);
    const std::string zeroed = File();
    for (int language : {0, 1}) {
        SelectMessageTable(language);
        gCurrentPage->indexCurseur[0][c->rateIndex] = 40;
        // Only a message answer is queued; the check for no pending answer shows a message was
        // shown and no second confirmation took its place.
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        EXPECT_EQ(ZeroChannelAtCursor(), -1);
        EXPECT_EQ(PendingPopupAnswers(), 0) << "asked again";
        ASSERT_FALSE(ShownPopups().empty());
        EXPECT_NE(ShownPopups().back().text.find(language ? "rien à changer" : "nothing to change"), std::string::npos)
            << ShownPopups().back().text;
        EXPECT_EQ(File(), zeroed);
    }
    // English is put back so later tests see the default messages.
    SelectMessageTable(0);
}

/* Zero to cursor names the value as the channel tables show it, and says
** why it is not offered on a channel that has no offset, in both languages. */
TEST_F(ChannelDialogTest, ZeroAtCursorSaysWhatTheTablesShowAndWhyNot)
{
    Open(1);
    ChannelRecord *fuel = Choose(0, "FUEL");
    const int idx = gCurrentPage->indexCurseur[0][fuel->rateIndex] = 40;
    const float value = GetLapSample(fuel, gPilots[0]->currentLap, idx);
    int precision = -1;
    // Column 2 is pilot A's column; its precision is how the tables round the value.
    GetTableColumnAttribute(gDataPanel, DATA_TABLE, 2, ATTR_PRECISION, &precision);
    ASSERT_GE(precision, 0);
    const std::string shown = FormatDecimals(value, precision), zero = FormatDecimals(0.0, precision);
    // The test needs a value that rounding changes, so that the question is shown to quote the
    // table's form and not the raw float.
    ASSERT_NE(CFormat("%g", value), shown) << "a value the tables round";
    struct Case {
        int language;
        const char *channel;
        std::string text;   // the question or the refusal
    } const cases[] = {
        {0, "FUEL", "Zero FUEL of pilot A at the cursor (" + shown + " becomes " + zero + ")? The session file will be changed."},
        {1, "FUEL", "Mettre \xC3\xA0 z\xC3\xA9ro FUEL du pilote A au curseur (" + shown + " devient " + zero +
                        ") ? Le fichier de session sera modifi\xC3\xA9."},
        {0, "OIL_T", "Not available on this channel\nIt is calibrated by points, so it has no offset to set."},
        {1, "OIL_T", "Non disponible sur ce canal.\nIl est \xC3\xA9talonn\xC3\xA9 par points : il n'a donc pas de "
                     "d\xC3\xA9" "calage \xC3\xA0 r\xC3\xA9gler."},
    };
    const std::string before = File();
    for (const Case &c : cases) {
        SelectMessageTable(c.language);
        Choose(0, c.channel);
        // Answering 0 declines the confirmation for FUEL, so every case returns -1.
        QueuePopupAnswer(std::string(c.channel) == "FUEL" ? POPUP_CONFIRM : POPUP_MESSAGE, 0);
        EXPECT_EQ(ZeroChannelAtCursor(), -1);
        ASSERT_FALSE(ShownPopups().empty());
        EXPECT_EQ(ShownPopups().back().text, c.text);
    }
    SelectMessageTable(0);
    // Every case was declined or refused, so the file must not have changed.
    EXPECT_EQ(File(), before);
}

}  // namespace
