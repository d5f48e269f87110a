/*
** Session information popup (fill, write-back into the header at its
** fixed offsets, a failed write) and the floating windows (keys, close box,
** keep-on-screen rule).
*/
#include "tests/ui/views/viewsfixture.h"

#include <cstdio>
#include <regex>

#include "session/error.h"
#include "shell/clavier.h"
#include "shell/options.h"
#include "shell/sessioninfo.h"
#include "uir/ecranprincipal.h"
#include "uir/options.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string &path)
{
    std::string s = ReadWholeFile(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

struct SessionInfoTest : ViewsTest {
    static int Visible(int panel)
    {
        int v = -1;
        GetPanelAttribute(panel, ATTR_VISIBLE, &v);
        return v;
    }
};

TEST_F(SessionInfoTest, LengthOfASessionInHoursMinutesSeconds)
{
    const struct {
        int samples;
        const char *text;
    } cases[] = {{780600, "01h05min03s"}, {0, "00h00min00s"}, {199, "00h00min00s"}, {200 * 59, "00h00min59s"},
                 {200 * 36000, "10h00min00s"}};
    for (const auto &c : cases)
        EXPECT_EQ(SessionLengthText(c.samples), c.text) << c.samples;
}

// The longest session length shows whole in either language.
TEST_F(SessionInfoTest, LongestSessionLengthShowsWhole)
{
    Load(1);
    gScreenState = 1;
    for (int language : {0, 1}) {
        SelectMessageTable(language);
        gPilots[0]->sampleCount[7] = 200 * (88 * 3600 + 58 * 60 + 58);
        SessionInfo(0, MENUBAR_SESSION_SESSION_PILOTA, nullptr, 0);
        ProcessDrawEvents();
        EXPECT_EQ(Text(gInfoPanel, INFO_SESSIONTIME), language ? "88 h 58 min 58 s" : "88h58min58s");
        int whole = 0;
        ASSERT_EQ(CtrlTextShownWhole(gInfoPanel, INFO_SESSIONTIME, &whole), 0);
        EXPECT_EQ(whole, 1) << "language " << language;
        RemovePopup(0);
    }
}

TEST_F(SessionInfoTest, EditedHeaderIsWrittenAtItsFieldsAndReadBack)
{
    Load(1);
    gScreenState = 1;
    const std::string path = HostPath(gPilotFilePath[0]);
    const std::vector<uint8_t> before = FileBytes(path);
    SessionInfo(0, MENUBAR_SESSION_SESSION_PILOTA, nullptr, 0);
    ASSERT_EQ(Visible(gInfoPanel), 1);
    EXPECT_EQ(Text(gInfoPanel, INFO_NAME), gPilots[0]->name);
    EXPECT_EQ(Text(gInfoPanel, INFO_SESSIONTIME), SessionLengthText(gPilots[0]->sampleCount[7]));
    EXPECT_EQ(Text(gInfoPanel, INFO_PILOT), "Pilot A");
    int rows = 0;
    GetNumTableRows(gInfoPanel, INFO_TABLE_LAP, &rows);
    EXPECT_EQ(rows, gPilots[0]->nbLaps);
    // Only the name, date, time, wheel perimeter and comment take typing.
    for (int ctrl : {INFO_SESSION, INFO_TRACK, INFO_BESTLAP, INFO_NBLAPS, INFO_SESSIONTIME, INFO_NBDENTS,
                     INFO_NBSUSPS, INFO_MEMSTATUS, INFO_NBDIAGS, INFO_NBCHANNELS, INFO_IMPERIAL,
                     INFO_NAME, INFO_DATE, INFO_TIME, INFO_PERIMETER}) {
        int mode = -1;
        GetCtrlAttribute(gInfoPanel, ctrl, ATTR_CTRL_MODE, &mode);
        const bool edited = ctrl == INFO_NAME || ctrl == INFO_DATE || ctrl == INFO_TIME || ctrl == INFO_PERIMETER;
        EXPECT_EQ(mode, edited ? VAL_HOT : VAL_INDICATOR) << "control " << ctrl;
    }

    // A short date must not shift the time; only the comment really changes.
    SetCtrlVal(gInfoPanel, INFO_DATE, std::string("2015-6-1"));
    SetCtrlVal(gInfoPanel, INFO_TIME, std::string("10-30"));
    SetCtrlVal(gInfoPanel, INFO_NAME, std::string("Kim"));
    SetCtrlVal(gInfoPanel, INFO_DESCRIPTION, std::string("Dry, 24 \xC2\xB0" "C"));
    SetCtrlVal(gInfoPanel, INFO_PERIMETER, 1987);
    ASSERT_EQ(SimulateClick(gInfoPanel, INFO_OK), 0);
    EXPECT_EQ(Visible(gInfoPanel), 0);

    const std::vector<uint8_t> after = FileBytes(path);
    ASSERT_EQ(after.size(), before.size());
    std::vector<uint8_t> expected = before;
    auto put = [&](size_t at, const std::string &text, size_t size) {
        for (size_t i = 0; i < size; i++)
            expected[at + i] = i < text.size() ? (uint8_t)text[i] : 0;
    };
    put(0x010, "Kim", 32);
    put(0x030, "2015-6-1", 10);
    put(0x03A, "_", 1);
    put(0x03B, "10-30", 5);
    put(0x100, "Dry, 24 \xB0" "C", 255);
    expected[0x2E0] = 1987 & 0xFF;
    expected[0x2E1] = 1987 >> 8;
    expected[0x2F2] = gPilots[0]->wheelPulses;
    for (size_t i = 0; i < after.size(); i++)
        ASSERT_EQ(after[i], expected[i]) << "byte 0x" << std::hex << i;
    // The sessions were opened again from the file.
    EXPECT_STREQ(gPilots[0]->name, "Kim");
    EXPECT_STREQ(gPilots[0]->date, "2015-6-1");
    EXPECT_STREQ(gPilots[0]->time, "10-30");
    EXPECT_EQ(gPilots[0]->wheelCircumference, 1987u);
}

TEST_F(SessionInfoTest, FailedWriteIsReportedAndThePopupStaysOpen)
{
    Load(2);
    gScreenState = 1;
    SessionInfo(0, MENUBAR_SESSION_SESSION_PILOTB, nullptr, 0);
    EXPECT_EQ(Text(gInfoPanel, INFO_PILOT), "Pilot B");
    const std::string name = gPilots[1]->name;
    const std::string path = HostPath(gPilotFilePath[1]);
    ASSERT_EQ(rename(path.c_str(), (path + ".away").c_str()), 0);
    SetCtrlVal(gInfoPanel, INFO_NAME, std::string("Nobody"));
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateClick(gInfoPanel, INFO_OK), 0);
    EXPECT_EQ(PendingPopupAnswers(), 0);
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_EQ(ShownPopups().back().kind, POPUP_MESSAGE);
    EXPECT_EQ(ShownPopups().back().text, "The session information could not be written into " + path +
                                             "; the file was left as it was.");
    EXPECT_EQ(Visible(gInfoPanel), 1);
    EXPECT_EQ(gPilots[1]->name, name);
    RemovePopup(0);

    // With one session open, Pilot B shows nothing.
    Load(1);
    SessionInfo(0, MENUBAR_SESSION_SESSION_PILOTB, nullptr, 0);
    EXPECT_EQ(Visible(gInfoPanel), 0);
}

// Print asks where to print (a printer or a PDF file), prints the panel
// there, and says so when the printer or the file cannot be used.
TEST_F(SessionInfoTest, PrintGoesThroughThePrintDialogAndReportsAFailure)
{
    Load(1);
    SessionInfo(0, MENUBAR_SESSION_SESSION_PILOTA, nullptr, 0);
    const std::string pdf = drive.Sub("info.pdf");
    QueuePopupAnswer(POPUP_PRINT, 1, pdf);
    ASSERT_EQ(SimulateClick(gInfoPanel, INFO_PRINT), 0);
    const std::string printed = ReadWholeFile(pdf);
    EXPECT_EQ(printed.substr(0, 5), "%PDF-");
    /* Drawn as the panel draws itself: its texts are text in fonts, and no
    ** picture of the screen (the style's small parts only, such as arrows). */
    EXPECT_NE(printed.find("/FontFile"), std::string::npos);
    const std::regex width("/Width ([0-9]+)");
    for (auto it = std::sregex_iterator(printed.begin(), printed.end(), width); it != std::sregex_iterator(); ++it)
        EXPECT_LT(std::stoi((*it)[1]), 200) << "a picture as wide as the panel";
    EXPECT_EQ(ShownPopups().size(), 1u);

    QueuePopupAnswer(POPUP_PRINT, 0);   // cancelled: nothing more
    ASSERT_EQ(SimulateClick(gInfoPanel, INFO_PRINT), 0);
    EXPECT_EQ(ShownPopups().size(), 2u);

    QueuePopupAnswer(POPUP_PRINT, 1, drive.Sub("no such folder/info.pdf"));
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateClick(gInfoPanel, INFO_PRINT), 0);
    EXPECT_EQ(PendingPopupAnswers(), 0);
    ASSERT_EQ(ShownPopups().size(), 4u);
    EXPECT_EQ(ShownPopups().back().kind, POPUP_MESSAGE);
    EXPECT_NE(ShownPopups().back().text.find("could not be printed"), std::string::npos);
    EXPECT_EQ(Visible(gInfoPanel), 1);
    RemovePopup(0);
}

// The print holds the whole information: every field with its label and
// every lap of the session, however many the table shows at once, and no
// button.
TEST_F(SessionInfoTest, PrintHoldsEveryLapAndNoButton)
{
    Load(1, 3600.0);
    const PilotSession *a = gPilots[0];
    ASSERT_GT(a->nbLaps, 20);
    SessionInfo(0, MENUBAR_SESSION_SESSION_PILOTA, nullptr, 0);
    QueuePopupAnswer(POPUP_PRINT, 1, drive.Sub("info.pdf"));
    ASSERT_EQ(SimulateClick(gInfoPanel, INFO_PRINT), 0);
    ASSERT_FALSE(ShownPopups().empty());
    const std::string printed = ShownPopups().back().text;
    EXPECT_EQ(ReadWholeFile(drive.Sub("info.pdf")).substr(0, 5), "%PDF-");
    size_t at = 0;
    for (int k = 0; k < a->nbLaps; k++) {   /* each lap, in order */
        at = printed.find(a->laps[(size_t)k].timeText, at);
        ASSERT_NE(at, std::string::npos) << "lap " << k + 1 << ": " << printed;
    }
    for (const char *field : {"Track:", "Comments:", "Wheel Perimeter:", "Best Lap:", "Nb Laps:"})
        EXPECT_NE(printed.find(field), std::string::npos) << field;
    EXPECT_NE(printed.find(a->name), std::string::npos);
    for (const char *button : {"Print", "OK", "Cancel"})
        EXPECT_EQ(printed.find(button), std::string::npos) << button;
    RemovePopup(0);
}

// One rule keeps every floating window on the screen (1280 x 1024 here):
// an edge of its frame past the screen is moved in to meet it; a window
// already whole is left where it is.
TEST_F(SessionInfoTest, WindowsAreKeptOnTheScreen)
{
    enum { KEEP = -1000, LOW = -2000 };   /* the place asked for; the frame's far edge at the screen's */
    const struct {
        int top, left, frameTop, frameLeft;
    } cases[] = {
        {100, 1100, KEEP, LOW},   // right edge past the screen
        {900, 100, LOW, KEEP},    // bottom edge past it
        {-10, 100, 0, KEEP},      // above it
        {100, -50, KEEP, 0},      // left of it
        {100, 100, KEEP, KEEP},   // inside: unchanged
    };
    for (int panel : {gDataWindowPanel, gFloatMapPanel}) {
        ASSERT_EQ(SetPanelSize(panel, 200, 300), 0);
        DisplayPanel(panel);
        for (const auto &c : cases) {
            SetPanelPos(panel, c.top, c.left);
            KeepPanelOnScreen(panel);
            int t = 0, l = 0;
            GetPanelAttribute(panel, ATTR_TOP, &t);
            GetPanelAttribute(panel, ATTR_LEFT, &l);
            UiRect f;
            ASSERT_EQ(GetPanelFrameRect(panel, &f), 0);
            EXPECT_EQ(c.frameTop == KEEP ? t : f.top, c.frameTop == KEEP ? c.top : c.frameTop == LOW ? 1024 - f.height : c.frameTop)
                << c.top << "," << c.left;
            EXPECT_EQ(c.frameLeft == KEEP ? l : f.left,
                      c.frameLeft == KEEP ? c.left : c.frameLeft == LOW ? 1280 - f.width : c.frameLeft)
                << c.top << "," << c.left;
        }
        HidePanel(panel);
    }
}

TEST_F(SessionInfoTest, FloatingWindowKeysStepTheCursorAndCloseHides)
{
    Load(1);
    gScreenState = 1;
    gCurrentPage = page;
    page->niveauZoom = 1;
    page->zoomMin[1] = 100.0f;
    page->zoomMax[1] = 200.0f;
    page->curseur = 101.0f;
    for (int panel : {gChannelsPanel, gDataWindowPanel, gFloatMapPanel}) {
        ASSERT_GT(panel, 0);
        page->curseur = 150.0f;
        FloatMinimize(panel, EVENT_KEYPRESS, nullptr, VAL_LEFT_ARROW_VKEY, 0);
        EXPECT_FLOAT_EQ(page->curseur, 148.0f);   // a fiftieth of the window
        FloatMinimize(panel, EVENT_KEYPRESS, nullptr, VAL_RIGHT_ARROW_VKEY, 0);
        EXPECT_FLOAT_EQ(page->curseur, 150.0f);
    }
    RunPending();

    // The map's close box hides it without storing its position.
    DisplayPanel(gFloatMapPanel);
    gMapShown = 1;
    gOptions.mapLeft = 7;
    FloatMinimize(gFloatMapPanel, EVENT_CLOSE, nullptr, 0, 0);
    EXPECT_EQ(gMapShown, 0);
    EXPECT_EQ(Visible(gFloatMapPanel), 0);
    EXPECT_EQ(gOptions.mapLeft, 7);
}

}  // namespace
