// The File > Export File commands on the started program with generated
// sessions opened through the open sequence: the CSV dialog, the workbook
// and the KVRN file, their failures reported and never followed by success.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/spreadsheet.h"
#include "platform/xmldoc.h"
#include "platform/text.h"
#include "session/error.h"
#include "session/exports.h"
#include "tests/fixtures/importsession.h"
#include "tests/fixtures/opener.h"
#include "shell/InitialisationDesTables.h"
#include "shell/exportdialog.h"
#include "platform/files.h"
#include "tests/fixtures/zipread.h"
#include "tests/ui/views/viewsfixture.h"
#include "uir/ecranprincipal.h"

namespace {

struct ExportUiTest : ViewsTest {
    int bar = 0;
    // Loads nbPilots generated sessions of 600 s, opens them through LoadPilotsAndDisplay and
    // shows lap `lap` for each pilot. It then keeps the main panel's menu bar in `bar`, which
    // every SimulateMenuItem call below needs; `bar` stays 0 until Open runs or a test sets it
    // itself.
    void Open(int nbPilots, int lap = 1)
    {
        Load(nbPilots, 600.0, lap);
        ASSERT_EQ(LoadPilotsAndDisplay(), 0);
        for (int p = 0; p < nbPilots; p++)
            ShowLap(p, lap);
        bar = GetPanelMenuBar(gMainPanel);
        ASSERT_GT(bar, 0);
    }
    // Reads ATTR_VISIBLE into a value that starts at 0, so a failed read counts as hidden.
    static int Visible(int panel)
    {
        int v = 0;
        GetPanelAttribute(panel, ATTR_VISIBLE, &v);
        return v;
    }
    // Returns the items of a list control on gExportPanel in index order, so entry i can be
    // compared with the pilot's lap i or channel i.
    static std::vector<std::string> Labels(int control)
    {
        std::vector<std::string> out;
        int n = 0;
        GetNumListItems(gExportPanel, control, &n);
        for (int i = 0; i < n; i++) {
            std::string s;
            GetLabelFromIndex(gExportPanel, control, i, &s);
            out.push_back(s);
        }
        return out;
    }
    /* The CSV dialog of pilot p opened on a folder. */
    void OpenCsvDialog(int p, const std::string &folder)
    {
        QueuePopupAnswer(POPUP_DIR, 1, folder);
        ASSERT_EQ(SimulateMenuItem(bar, p == 0 ? MENUBAR_FILE_EXPORT_PILOTA : MENUBAR_FILE_EXPORT_PILOTB), 0);
        ASSERT_EQ(Visible(gExportPanel), 1);
    }
    // Counts newline characters only, so a last line with no newline is not counted.
    static size_t LineCount(const std::string &text)
    {
        return (size_t)std::count(text.begin(), text.end(), '\n');
    }
    // Returns the zero-based line n. Each step moves `at` just past the next newline; for
    // "a\nb\nc" with n = 1, `at` becomes 2 and "b" is returned.
    static std::string Line(const std::string &text, int n)
    {
        size_t at = 0;
        for (int i = 0; i < n && at != std::string::npos; i++)
            at = text.find('\n', at) + 1;
        return text.substr(at, text.find('\n', at) - at);
    }
};

// Opens two sessions and exports from pilot B's dialog. The lap and channel lists must mirror B's
// laps and channels, and ticking two laps writes one CSV per ticked lap.
TEST_F(ExportUiTest, CsvDialogWritesTheCheckedLaps)
{
    Open(2);
    MakeDirs(drive.Sub("out"));
    OpenCsvDialog(1, drive.Sub("out"));
    const PilotSession *b = gPilots[1];
    std::vector<std::string> laps = Labels(EXPORT_LISTLAPS), channels = Labels(EXPORT_LISTCHAN);
    ASSERT_EQ((int)laps.size(), b->nbLaps);
    EXPECT_EQ(laps[1], b->laps[1].timeText);
    ASSERT_EQ((int)channels.size(), b->nbChannels);
    EXPECT_EQ(channels[0], b->channels[0].label);
    EXPECT_EQ(Text(gExportPanel, EXPORT_DIRECTORY), drive.Sub("out"));

    // List indices are zero-based and match b->laps[1] and b->laps[2], which are read back below.
    SimulateListCheck(gExportPanel, EXPORT_LISTLAPS, 1, 1);
    SimulateListCheck(gExportPanel, EXPORT_LISTLAPS, 2, 1);
    SimulateListCheck(gExportPanel, EXPORT_LISTCHAN, 1, 1);
    SimulateUserValue(gExportPanel, EXPORT_DIST, 1.0);
    SimulateUserValue(gExportPanel, EXPORT_FREQ, 1.0);   /* 2 rows per second */
    // Answers the summary message that follows a successful export.
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateClick(gExportPanel, EXPORT_OK_EXPORT), 0);
    EXPECT_EQ(Visible(gExportPanel), 0);
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_EQ(ShownPopups().back().text, "2 files were written in " + drive.Sub("out") + ".");

    // The CSV name is the session file name less its last four characters, then "_" and the lap
    // name.
    const std::string base = SplitPath(b->filePath).file.substr(0, strlen(SplitPath(b->filePath).file.c_str()) - 4);
    for (int k : {1, 2}) {
        const LapRecord &lap = b->laps[(size_t)k];
        std::string text = ReadWholeFile(drive.Sub("out/" + base + "_" + lap.name + ".csv"));
        ASSERT_FALSE(text.empty()) << lap.name;
        // The first line opens with the UTF-8 byte-order mark, then gives the lap byte and the lap
        // time text.
        EXPECT_EQ(text.substr(0, text.find('\n')), CFormat("\xEF\xBB\xBFLap %d - Lap Time %s", lap.lapByte, lap.timeText));
        // Only the ticked channel 1 follows Time and Dist, and every column ends with ';'.
        EXPECT_EQ(Line(text, 1), std::string("Time;Dist;") + b->channels[1].label + ";");
        // Samples at index 7 are divided by 200 to get seconds, then multiplied by 2 rows per
        // second; 1000 samples give 5 s and 10 rows. The lap line and the column line make 12
        // lines in all.
        const size_t rows = (size_t)std::ceil(lap.count[7] / 200.0 * 2.0);
        EXPECT_EQ(LineCount(text), rows + 2) << lap.name;
    }
}

// Points the dialog at a folder whose parent does not exist. The message must name that folder and
// report "0 of 1" files, the dialog must stay open, and the queued answer must be used.
TEST_F(ExportUiTest, CsvFailureIsReportedAndTheDialogStays)
{
    Open(1);
    MakeDirs(drive.Sub("out"));
    OpenCsvDialog(0, drive.Sub("out"));
    SimulateListCheck(gExportPanel, EXPORT_LISTLAPS, 0, 1);
    SimulateListCheck(gExportPanel, EXPORT_LISTCHAN, 0, 1);
    SimulateUserValue(gExportPanel, EXPORT_DIRECTORY, drive.Sub("gone/deeper"));
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateClick(gExportPanel, EXPORT_OK_EXPORT), 0);
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_NE(ShownPopups().back().text.find("gone/deeper"), std::string::npos) << ShownPopups().back().text;
    EXPECT_NE(ShownPopups().back().text.find("0 of 1"), std::string::npos);
    EXPECT_EQ(Visible(gExportPanel), 1);
    EXPECT_EQ(PendingPopupAnswers(), 0);
}

TEST_F(ExportUiTest, CancelledFolderOpensNothingAndAbsentPilotBOffersNothing)
{
    Open(1);
    // Answer 0 cancels the folder chooser, so no dialog may appear.
    QueuePopupAnswer(POPUP_DIR, 0);
    ASSERT_EQ(SimulateMenuItem(bar, MENUBAR_FILE_EXPORT_PILOTA), 0);
    EXPECT_EQ(Visible(gExportPanel), 0);

    int dimmed = 0;
    GetMenuBarAttribute(bar, MENUBAR_FILE_EXPORT_PILOTB, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    // Calls pilot A's callback with pilot B's menu item. With one session open the dialog still
    // must not appear, so the callback goes by the item it receives.
    ExportPilotA(bar, MENUBAR_FILE_EXPORT_PILOTB, nullptr, gMainPanel);   /* even called, no folder asked */
    EXPECT_EQ(Visible(gExportPanel), 0);
}

/* Nothing ticked: the dialog says what to tick, stays open and writes nothing. */
TEST_F(ExportUiTest, ExportWithNothingTickedSaysWhatToTickAndStays)
{
    // Each case ticks only the laps, only the channels or neither, and expects that exact message.
    struct Case { bool lap, channel; const char *text; } cases[] = {
        {false, true, "Please tick the laps to export."},
        {true, false, "Please tick the channels to export."},
        {false, false, "Please tick the laps and the channels to export."},
    };
    Open(1);
    for (const Case &c : cases) {
        // Each case gets its own folder, such as "outL", "outC" or plain "out", so ListDir on it
        // shows that this case wrote nothing.
        const std::string out = drive.Sub(std::string("out") + (c.lap ? "L" : "") + (c.channel ? "C" : ""));
        MakeDirs(out);
        OpenCsvDialog(0, out);
        if (c.lap)
            SimulateListCheck(gExportPanel, EXPORT_LISTLAPS, 1, 1);
        if (c.channel)
            SimulateListCheck(gExportPanel, EXPORT_LISTCHAN, 1, 1);
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(SimulateClick(gExportPanel, EXPORT_OK_EXPORT), 0);
        EXPECT_EQ(PendingPopupAnswers(), 0) << c.text;
        ASSERT_FALSE(ShownPopups().empty());
        EXPECT_EQ(ShownPopups().back().text, c.text);
        EXPECT_EQ(Visible(gExportPanel), 1) << c.text;
        EXPECT_TRUE(ListDir(out, "*").empty()) << c.text;
        RemovePopup(0);
    }
}

// The workbook export must write a single workbook, ask to open exactly that path, report where it
// was written, and hold one row per 0.05 s of every lap plus a title row.
TEST_F(ExportUiTest, WorkbookWrittenAndOpened)
{
    Open(1);
    std::vector<std::string> opened;
    // Between this call and the call with nullptr, the paths the export asks to open are collected
    // in `opened`.
    SpreadsheetRecordOpens(&opened);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateMenuItem(bar, MENUBAR_FILE_EXPORT_EXCEL), 0);
    SpreadsheetRecordOpens(nullptr);
    const PilotSession *a = gPilots[0];
    const std::string path = HostPath(WorkbookPathFor(a));
    ASSERT_EQ(opened, std::vector<std::string>{path});
    ASSERT_FALSE(ShownPopups().empty()) << "the workbook's place is told";
    EXPECT_EQ(ShownPopups().back().text, "The workbook " + path + " was written.");
    std::string sheet;
    ASSERT_TRUE(zipread::Read(ReadWholeFile(path), "xl/worksheets/sheet1.xml", &sheet));
    // (count + 9) / 10 rounds samples / 10 upward, because 10 samples at 200 Hz make 0.05 s; 1005
    // samples give 101 rows. With the title row, the last row is rows + 1 and row rows + 2 must be
    // absent.
    int rows = 0;   /* a row every 0.05 s while below the lap's 200 Hz samples' duration */
    for (int k = 0; k < a->nbLaps; k++)
        rows += (a->laps[(size_t)k].count[BASE_RATE_INDEX] + 9) / 10;
    EXPECT_NE(sheet.find("<row r=\"" + std::to_string(rows + 1) + "\""), std::string::npos);
    EXPECT_EQ(sheet.find("<row r=\"" + std::to_string(rows + 2) + "\""), std::string::npos);
    // Row 1 of that column must hold the last channel's label as an inline string.
    const std::string last = SpreadsheetColumnName(1 + a->nbChannels);
    EXPECT_NE(sheet.find("<c r=\"" + last + "1\" t=\"inlineStr\"><is><t>" + a->channels.back().label + "</t>"),
              std::string::npos);
}

/* The workbook export says at once where it wrote the workbook, without
** waiting for the desktop's opener, and says that no program could open it
** whenever the opener ends with a failure, however late (one failing after
** 7 s here, while the interface thread serves events), in the program's
** language. An opener that cannot even be started is told at once. */
TEST_F(ExportUiTest, WorkbookExportSaysWhereAtOnceAndAnOpenersFailureWhenever)
{
    Open(1);
    TempDir bin;
    const std::string path = HostPath(WorkbookPathFor(gPilots[0]));
    const std::string written = "The workbook " + path + " was written.",
                      notOpened = "No program could open the workbook " + path + ".";
    // Each case gives the opener program, the message language and the messages expected, in
    // order.
    struct Case { std::string opener; int language; std::vector<std::string> told; } const cases[] = {
        {FakeOpener(bin, "works", "exit 0"), 0, {written}},
        {FakeOpener(bin, "fails", "exit 3"), 0, {written, notOpened}},
        {FakeOpener(bin, "fails-late", "sleep 7; exit 3"), 0, {written, notOpened}},
        {"/nonexistent/opener", 0, {written, notOpened}},
        {FakeOpener(bin, "fails-fr", "exit 3"), 1,
         {"Le classeur " + path + " a été écrit.", "Aucun programme n'a pu ouvrir le classeur " + path + "."}},
    };
    for (const Case &c : cases) {
        // The export runs the opener named by this variable.
        setenv("LUNVO_SPREADSHEET_PROGRAM", c.opener.c_str(), 1);
        SelectMessageTable(c.language);
        // Deleting the workbook first lets FileExists prove that this run wrote it.
        DeleteFile(path);
        const size_t before = ShownPopups().size();
        // One answer is queued per expected message, so PendingPopupAnswers reaching 0 means all
        // of them were shown.
        for (size_t k = 0; k < c.told.size(); k++)
            QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(SimulateMenuItem(bar, MENUBAR_FILE_EXPORT_EXCEL), 0);
        EXPECT_TRUE(FileExists(path)) << c.opener;
        // When the menu command returns, only the location message may be shown; an opener's
        // failure arrives later through events.
        ASSERT_EQ(ShownPopups().size(), before + 1) << c.opener << ": the place told at once, alone";
        // Serves events for up to 30 s, which covers the opener that sleeps 7 s before failing.
        ServeEventsUntil([] { return PendingPopupAnswers() == 0; }, 30.0);
        // Serves 0.3 s more so that an unexpected extra message would be caught.
        ServeEventsUntil([] { return false; }, 0.3);   /* nothing more comes */
        std::vector<std::string> told;
        for (size_t k = before; k < ShownPopups().size(); k++)
            told.push_back(ShownPopups()[k].text);
        EXPECT_EQ(told, c.told) << c.opener;
    }
    // Unset so that later tests run the default opener.
    unsetenv("LUNVO_SPREADSHEET_PROGRAM");
}

TEST_F(ExportUiTest, AccentedNamesFromAnImportReadBackInBothExports)
{
    /* A UTF-8 text (no byte-order mark) imported, opened, and exported. */
    std::string source = "R\xC3\xA9gime;P\xC3\xA9""dale;\nrpm;%;\n";
    // Adds 200 data rows: rpm 3000 to 4990 in steps of 10, and a percentage cycling 0 to 99.
    for (int i = 0; i < 200; i++)
        source += CFormat("%d;%d;\n", 3000 + 10 * i, i % 100);
    const std::string path = ImportSession(drive, "Circuit", "Essais", "Ann", source);
    ASSERT_FALSE(path.empty());
    // The imported path and the pilot count are set directly instead of calling Open, so `bar` is
    // fetched again below.
    snprintf(gPilotFilePath[0], PATH_SIZE, "%s", path.c_str());
    gNbPilots = 1;
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    bar = GetPanelMenuBar(gMainPanel);
    const PilotSession *a = gPilots[0];
    ASSERT_GE(a->nbChannels, 2);
    EXPECT_STREQ(a->channels[0].label, "R\xC3\xA9gime");
    EXPECT_STREQ(a->channels[1].label, "P\xC3\xA9""dale");

    MakeDirs(drive.Sub("out"));
    OpenCsvDialog(0, drive.Sub("out"));
    SimulateListCheck(gExportPanel, EXPORT_LISTLAPS, 0, 1);
    SimulateListCheck(gExportPanel, EXPORT_LISTCHAN, 0, 1);
    SimulateListCheck(gExportPanel, EXPORT_LISTCHAN, 1, 1);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateClick(gExportPanel, EXPORT_OK_EXPORT), 0);
    // One ticked lap gives exactly one CSV file.
    std::vector<std::string> csv = ListDir(drive.Sub("out"), "*.csv");
    ASSERT_EQ(csv.size(), 1u);
    const std::string text = ReadWholeFile(drive.Sub("out/" + csv[0]));
    EXPECT_TRUE(IsUtf8(text));
    EXPECT_NE(Line(text, 1).find(";R\xC3\xA9gime;P\xC3\xA9""dale;"), std::string::npos) << Line(text, 1);

    std::vector<std::string> opened;
    SpreadsheetRecordOpens(&opened);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateMenuItem(bar, MENUBAR_FILE_EXPORT_EXCEL), 0);
    SpreadsheetRecordOpens(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    std::string sheet, error;
    ASSERT_TRUE(zipread::Read(ReadWholeFile(opened[0]), "xl/worksheets/sheet1.xml", &sheet));
    XmlDocument doc;
    ASSERT_TRUE(XmlLoadString(&doc, sheet, &error)) << error;
    // The first row under sheetData holds the titles; each cell's is/t text is collected in order.
    XmlElement row1 = XmlFirstChild(XmlFirstChild(XmlRoot(doc), "sheetData"), "row");
    std::vector<std::string> titles;
    for (XmlElement c = XmlFirstChild(row1, "c"); c; c = XmlNextSibling(c, "c"))
        titles.push_back(XmlText(XmlFirstChild(XmlFirstChild(c, "is"), "t")));
    EXPECT_EQ(titles, (std::vector<std::string>{"TIME", "DIST", "R\xC3\xA9gime", "P\xC3\xA9""dale"}));
}

TEST_F(ExportUiTest, KvrnOfTheShownLap)
{
    Open(1);
    const LapRecord *lap = gPilots[0]->currentLap;
    // The expected file is built independently: the shown lap's distances go through
    // BuildDistanceIndexTable and then FormatIntelHex.
    std::vector<uint32_t> d = KvrnDistances(lap);
    std::vector<uint16_t> words;
    ASSERT_GT(BuildDistanceIndexTable(&words, d.data(), (int)d.size()), 0);
    /* The success message is in the program's language. */
    std::string path;
    for (int language : {0, 1}) {
        SelectMessageTable(language);
        // The message is prefix, path and suffix in the chosen language; the path is cut out from
        // between them.
        const std::string said = language == 1 ? "Le fichier " : "Export written to ";
        const std::string end = language == 1 ? " a été exporté." : ".";
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(SimulateMenuItem(bar, MENUBAR_FILE_EXPORT_KVRN), 0);
        ASSERT_FALSE(ShownPopups().empty());
        const UiShownPopup &shown = ShownPopups().back();
        EXPECT_EQ(shown.title, "Info");
        // rfind with start 0 checks that the text begins with the prefix.
        ASSERT_EQ(shown.text.rfind(said, 0), 0u) << shown.text;
        // Makes sure a non-empty path remains before substr cuts it out.
        ASSERT_GT(shown.text.size(), said.size() + end.size()) << shown.text;
        ASSERT_EQ(shown.text.compare(shown.text.size() - end.size(), end.size(), end), 0) << shown.text;
        path = shown.text.substr(said.size(), shown.text.size() - said.size() - end.size());
        EXPECT_EQ(SplitPath(path).file.rfind("LAP-", 0), 0u);
        EXPECT_EQ(ReadWholeFile(path), FormatIntelHex(words.data(), (int)words.size()));
    }
    SelectMessageTable(0);

    /* The whole session is far longer than the table: refused, nothing written. */
    ShowLap(0, -1);
    DeleteFile(path);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateMenuItem(bar, MENUBAR_FILE_EXPORT_KVRN), 0);
    EXPECT_NE(ShownPopups().back().text.find("too long"), std::string::npos) << ShownPopups().back().text;
    EXPECT_TRUE(ListDir(drive.path, "LAP-*").empty());
}

/* The user's command in progress while the opener fails: it serves events
** for a while, as a command that works or waits does. */
static size_t sShownWhenTheCommandEnded = 0;
// Serves events for 1.5 s, like a long command, then records how many popups were shown by the
// time it ended.
static void CommandThatTakesAWhile(int, int, void *, int)
{
    ServeEventsUntil([] { return false; }, 1.5);
    sShownWhenTheCommandEnded = ShownPopups().size();
}

/* An opener that fails while the user is giving the next command does not
** interrupt it: the failure is told once the command has ended, and the
** command runs whole. */
TEST_F(ExportUiTest, AnOpenersLateFailureWaitsForTheCommandInProgress)
{
    Open(1);
    TempDir bin;
    // This opener fails after 0.3 s, well inside the 1.5 s command.
    setenv("LUNVO_SPREADSHEET_PROGRAM", FakeOpener(bin, "fails-soon", "sleep 0.3; exit 3").c_str(), 1);
    const std::string path = HostPath(WorkbookPathFor(gPilots[0]));
    // Two answers are queued: one for the location message and one for the later failure.
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    const size_t before = ShownPopups().size();
    ASSERT_EQ(SimulateMenuItem(bar, MENUBAR_FILE_EXPORT_EXCEL), 0);
    ASSERT_EQ(ShownPopups().size(), before + 1) << "the place told at once";
    // Replaces the callback of the all-session item with the long command.
    ASSERT_EQ(InstallMenuCallback(bar, MENUBAR_LAP_ALLSESSION, CommandThatTakesAWhile, nullptr), 0);
    sShownWhenTheCommandEnded = 0;
    ASSERT_EQ(SimulateMenuItem(bar, MENUBAR_LAP_ALLSESSION), 0);
    // Only the location message may exist when the command ends; the failure must wait for it.
    EXPECT_EQ(sShownWhenTheCommandEnded, before + 1) << "a message came in the middle of the command";
    // Once the command is over, the failure message is delivered.
    ServeEventsUntil([] { return PendingPopupAnswers() == 0; }, 10.0);
    ASSERT_EQ(ShownPopups().size(), before + 2);
    EXPECT_EQ(ShownPopups().back().text, "No program could open the workbook " + path + ".");
    unsetenv("LUNVO_SPREADSHEET_PROGRAM");
}

}  // namespace
