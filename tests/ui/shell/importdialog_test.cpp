// The import dialog driven as a user would: choosing the source, the track
// and the session (new ones included), importing, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "shell/importdialog.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "session/helpers.h"
#include "session/selectiondestests.h"
#include "session/textimport.h"
#include "shell/Initialisation.h"
#include "tests/fixtures/tempdir.h"
#include "uir/ecranprincipal.h"

namespace {

void FailTest(const std::string &message) { ADD_FAILURE() << message; }

std::string Source(int lines, int badLine = -1)
{
    std::string text = "RPM;SPEED;\n-;-;\n";
    for (int i = 0; i < lines; i++)
        text += i == badLine ? "12;abc;\n" : CFormat("%d;%d,5;\n", 1000 + i, i);
    return text;
}

struct ImportDialogTest : ::testing::Test {
    TempDir drive;
    int panel = 0;
    void SetUp() override
    {
        drive.UseAsDriveC();
        UiScriptPopups(FailTest);
        RegisterShellCallbacks();   /* the shared Cancel button */
        RegisterImportCallbacks();
        gImpPanel = panel = LoadPanel(0, "ecranprincipal.uir", IMPPANEL);
        gImpProgPanel = LoadPanel(0, "ecranprincipal.uir", IMPPROG);
        ASSERT_GT(panel, 0);
        MakeDirs("C:\\ZUV DATA\\TRACKS\\Spa\\Race1");
        WriteWholeFile(drive.Sub("run.dat"), Source(120));
        WriteWholeFile(drive.Sub("bad.dat"), Source(120, 57));
        LanceImport(0, 0, nullptr, 0);
    }
    void TearDown() override
    {
        RemovePopup(1);
        EXPECT_EQ(PendingPopupAnswers(), 0);
    }
    std::vector<std::string> Items(int control)
    {
        int count = 0;
        GetNumListItems(panel, control, &count);
        std::vector<std::string> labels(count);
        for (int k = 0; k < count; k++)
            GetLabelFromIndex(panel, control, k, &labels[k]);
        return labels;
    }
    std::string Text(int control)
    {
        std::string value;
        GetCtrlVal(panel, control, &value);
        return value;
    }
    void Browse(const std::string &file)
    {
        QueuePopupAnswer(POPUP_FILE, 1, drive.Sub(file));
        SimulateClick(panel, IMPPANEL_COMMANDBUTTON);
    }
    std::string LastMessage() { return ShownPopups().empty() ? "" : ShownPopups().back().text; }
};

TEST_F(ImportDialogTest, ChosenSourceTrackAndSessionGiveANewSessionFile)
{
    EXPECT_EQ(Items(IMPPANEL_LISTTRACKS), (std::vector<std::string>{"Spa"}));
    int dimmed = 0;
    GetCtrlAttribute(panel, IMPPANEL_IMPORTBUTTON, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);

    Browse("run.dat");
    EXPECT_EQ(ShownPopups().back().title, "Select the file to import");
    EXPECT_EQ(Text(IMPPANEL_STRING), drive.Sub("run.dat"));
    EXPECT_EQ(Items(IMPPANEL_LISTBOX), (std::vector<std::string>{"RPM", "SPEED"}));
    GetCtrlAttribute(panel, IMPPANEL_IMPORTBUTTON, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);

    // The track and session are the ones the user picks.
    SimulateUserValue(panel, IMPPANEL_LISTTRACKS, 0.0);
    EXPECT_EQ(Text(IMPPANEL_TRACK), "Spa");
    EXPECT_EQ(Items(IMPPANEL_LISTSESSIONS), (std::vector<std::string>{"Race1"}));
    EXPECT_EQ(ImportChosenSession(), "");
    SimulateUserValue(panel, IMPPANEL_LISTSESSIONS, 0.0);
    EXPECT_EQ(ImportChosenSession(), "Race1");
    EXPECT_EQ(Text(IMPPANEL_SESSION), "Race1");

    // New track and session: made, listed and chosen.
    QueuePopupAnswer(POPUP_PROMPT, 1, "Monza");
    SimulateClick(panel, IMPPANEL_COMMANDBUTTON_2);
    EXPECT_TRUE(DirExists("C:\\ZUV DATA\\TRACKS\\Monza"));
    EXPECT_EQ(Items(IMPPANEL_LISTTRACKS), (std::vector<std::string>{"Monza", "Spa"}));
    EXPECT_EQ(ImportChosenTrack(), "Monza");
    EXPECT_EQ(ImportChosenSession(), "");
    QueuePopupAnswer(POPUP_PROMPT, 1, "Q1");
    SimulateClick(panel, IMPPANEL_COMMANDBUTTON_4);
    EXPECT_TRUE(DirExists("C:\\ZUV DATA\\TRACKS\\Monza\\Q1"));
    EXPECT_EQ(Text(IMPPANEL_SESSION), "Q1");

    SimulateUserValue(panel, IMPPANEL_PILOTNAME, "Ann");
    SimulateUserValue(panel, IMPPANEL_COMMENTS, "Imported run");
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(panel, IMPPANEL_IMPORTBUTTON);
    EXPECT_EQ(ShownPopups().back().title, "Info");
    std::vector<std::string> files = ListDir("C:\\ZUV DATA\\TRACKS\\Monza\\Q1", "*.ZUV");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("Ann_", 0), 0u);
    EXPECT_EQ(LastMessage(), "File " + drive.Sub("ZUV DATA/TRACKS/Monza/Q1/" + files[0]) + " created");
}

TEST_F(ImportDialogTest, RefusalsAreReportedAndWriteNothing)
{
    // Names that would leave the data root are refused; nothing is made.
    QueuePopupAnswer(POPUP_PROMPT, 1, "..\\..\\x");
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(panel, IMPPANEL_COMMANDBUTTON_2);
    EXPECT_NE(LastMessage().find("cannot hold"), std::string::npos);
    EXPECT_EQ(Items(IMPPANEL_LISTTRACKS), (std::vector<std::string>{"Spa"}));
    EXPECT_EQ(ListDir("C:\\", "*", LIST_DIRS), (std::vector<std::string>{"ZUV DATA"}));
    EXPECT_EQ(ListDir("C:\\ZUV DATA\\TRACKS", "*", LIST_DIRS), (std::vector<std::string>{"Spa"}));

    // A session folder needs a track: the message says that one is missing.
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(panel, IMPPANEL_COMMANDBUTTON_4);
    EXPECT_EQ(LastMessage(), "Please choose a track first: a session belongs to a track.");

    // A new track has no session yet: nothing to import into.
    QueuePopupAnswer(POPUP_PROMPT, 1, "Monza");
    SimulateClick(panel, IMPPANEL_COMMANDBUTTON_2);
    EXPECT_EQ(ImportChosenTrack(), "Monza");
    Browse("run.dat");
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(panel, IMPPANEL_IMPORTBUTTON);
    EXPECT_EQ(LastMessage(), "Please choose a Track and a Session");

    // A line that does not parse is named; no file is written.
    SimulateUserValue(panel, IMPPANEL_LISTTRACKS, 1.0);   // Spa
    SimulateUserValue(panel, IMPPANEL_LISTSESSIONS, 0.0);   // Race1
    Browse("bad.dat");
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(panel, IMPPANEL_IMPORTBUTTON);
    EXPECT_EQ(ShownPopups().back().title, "Error");
    EXPECT_NE(LastMessage().find("Line 60 "), std::string::npos) << LastMessage();
    EXPECT_TRUE(ListDir("C:\\ZUV DATA\\TRACKS\\Spa\\Race1", "*", LIST_ALL).empty());

    // Columns whose names keep the same 8 bytes are refused at once, both named.
    WriteWholeFile(drive.Sub("alike.dat"), "VITESSE_AVANT;VITESSE_ARRIERE;\n-;-;\n1;2;\n");
    QueuePopupAnswer(POPUP_FILE, 1, drive.Sub("alike.dat"));
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(panel, IMPPANEL_COMMANDBUTTON);
    EXPECT_EQ(LastMessage(), "The columns VITESSE_AVANT and VITESSE_ARRIERE would both be stored as the channel "
                             "VITESSE_ (a channel name keeps 8 characters): rename one of them.");
    int dimmed = 0;
    GetCtrlAttribute(panel, IMPPANEL_IMPORTBUTTON, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);

    // A file that cannot be written is named where it really is.
    Browse("run.dat");
    std::filesystem::remove_all(drive.Sub("ZUV DATA/TRACKS/Spa/Race1"));
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(panel, IMPPANEL_IMPORTBUTTON);
    EXPECT_EQ(LastMessage().rfind("The file " + drive.Sub("ZUV DATA/TRACKS/Spa/Race1/_"), 0), 0u) << LastMessage();
}

TEST_F(ImportDialogTest, OpeningTheDialogChoosesNothingAndLeavesTheOpenSessionsNamed)
{
    // The open sessions are Monza/Q1; the dialog is browsed, then closed.
    MakeDirs("C:\\ZUV DATA\\TRACKS\\Monza\\Q1");
    snprintf(gTrackName, PATH_SIZE, "Monza");
    snprintf(gSessionName, PATH_SIZE, "Q1");
    RemovePopup(1);
    LanceImport(0, 0, nullptr, 0);
    int index = 0;
    GetCtrlIndex(panel, IMPPANEL_LISTTRACKS, &index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(Text(IMPPANEL_TRACK), "");
    EXPECT_EQ(Items(IMPPANEL_LISTSESSIONS), std::vector<std::string>{});

    // Import without a choice is refused, nothing written anywhere.
    Browse("run.dat");
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(panel, IMPPANEL_IMPORTBUTTON);
    EXPECT_EQ(LastMessage(), "Please choose a Track and a Session");
    EXPECT_TRUE(ListDir("C:\\ZUV DATA\\TRACKS\\Monza\\Q1", "*", LIST_ALL).empty());

    SimulateUserValue(panel, IMPPANEL_LISTTRACKS, 1.0);     // Spa
    GetCtrlIndex(panel, IMPPANEL_LISTSESSIONS, &index);
    EXPECT_EQ(index, -1);
    SimulateUserValue(panel, IMPPANEL_LISTSESSIONS, 0.0);   // Race1
    SimulateClick(panel, IMPPANEL_COMMANDBUTTON_3);         // Close
    EXPECT_STREQ(gTrackName, "Monza");
    EXPECT_STREQ(gSessionName, "Q1");
}

TEST_F(ImportDialogTest, OneValueThatWouldFlattenAColumnIsNamedBeforeAnythingIsWritten)
{
    std::string text = "RPM;SPEED;\n-;-;\n";
    for (int i = 0; i < 120; i++)
        text += i == 30 ? "1500;1e12;\n" : CFormat("%d;%d;\n", 1000 + i, i % 50);
    WriteWholeFile(drive.Sub("huge.dat"), text);
    SimulateUserValue(panel, IMPPANEL_LISTTRACKS, 0.0);
    SimulateUserValue(panel, IMPPANEL_LISTSESSIONS, 0.0);
    SimulateUserValue(panel, IMPPANEL_PILOTNAME, "Ann");
    Browse("huge.dat");

    QueuePopupAnswer(POPUP_CONFIRM, 0);   // cancel: nothing is written
    SimulateClick(panel, IMPPANEL_IMPORTBUTTON);
    EXPECT_EQ(ShownPopups().back().kind, POPUP_CONFIRM);
    EXPECT_NE(LastMessage().find("SPEED: the value 1e12 on line 33.\n"), std::string::npos) << LastMessage();
    EXPECT_EQ(LastMessage().find("RPM"), std::string::npos);
    EXPECT_TRUE(ListDir("C:\\ZUV DATA\\TRACKS\\Spa\\Race1", "*", LIST_ALL).empty());

    QueuePopupAnswer(POPUP_CONFIRM, 1);   // import anyway
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(panel, IMPPANEL_IMPORTBUTTON);
    EXPECT_EQ(ShownPopups().back().title, "Info");
    EXPECT_EQ(ListDir("C:\\ZUV DATA\\TRACKS\\Spa\\Race1", "*.ZUV").size(), 1u);
}

// The question before an import names, in one go, every value that would
// flatten its column, each as the file writes it (a comma stays a comma,
// so a search of the file finds it), in the singular for one value.
TEST_F(ImportDialogTest, FarValuesAreAllNamedAsTheFileWritesThem)
{
    struct Case {
        const char *what;
        int language;
        std::vector<std::pair<int, const char *>> far;   // data line index, value as written
        const char *comma;                              // the decimal sign of the other values
        std::string question;                           // its first words
        std::string line;                               // the column's line of it
    } cases[] = {
        {"one value", 0, {{30, "1e12"}}, ".", "This column has a value so far",
         "PRESSION: the value 1e12 on line 33.\n"},
        {"values of two sizes", 0, {{10, "1E30"}, {20, "1e6"}, {40, "1e6"}, {60, "1e+06"}}, ".",
         "This column has a few values so far", "PRESSION: 4 values: 1E30 on line 13; 1e6 3 times, the first on line 23.\n"},
        {"the same value thrice", 0, {{5, "1e6"}, {6, "1e6"}, {7, "1e6"}}, ".", "This column has a few values so far",
         "PRESSION: the value 1e6, 3 times, the first on line 8.\n"},
        {"French, comma decimals", 1, {{100, "9000,5"}}, ",", "Cette colonne contient une valeur si",
         "PRESSION : la valeur 9000,5 à la ligne 103.\n"},
    };
    SimulateUserValue(panel, IMPPANEL_LISTTRACKS, 0.0);
    SimulateUserValue(panel, IMPPANEL_LISTSESSIONS, 0.0);
    for (const Case &c : cases) {
        gLanguage = c.language;
        SelectMessageTable(c.language);
        std::string text = "PRESSION;\n-;\n";
        for (int i = 0; i < 150; i++) {
            std::string value = CFormat("%d%s%d", 30 + i % 41, c.comma, 25 * (i % 4));   // 30.0, 31.25, 32.50 ...
            for (const auto &[at, written] : c.far)
                if (at == i)
                    value = written;
            text += value + ";\n";
        }
        WriteWholeFile(drive.Sub("far.dat"), text);
        Browse("far.dat");
        QueuePopupAnswer(POPUP_CONFIRM, 0);
        SimulateClick(panel, IMPPANEL_IMPORTBUTTON);
        ASSERT_EQ(ShownPopups().back().kind, POPUP_CONFIRM) << c.what;
        EXPECT_EQ(LastMessage().rfind(c.question, 0), 0u) << c.what << ": " << LastMessage();
        EXPECT_NE(LastMessage().find("\n\n" + c.line), std::string::npos) << c.what << ": " << LastMessage();
    }
    gLanguage = 0;
    SelectMessageTable(0);
    EXPECT_TRUE(ListDir("C:\\ZUV DATA\\TRACKS\\Spa\\Race1", "*", LIST_ALL).empty());
}

// Yes to the far-value question writes values that read back otherwise, so
// No is its default; the question names those values with what they would
// read back (far ones too), and not the values that read back exactly.
TEST_F(ImportDialogTest, FarValueQuestionDefaultsToNoAndNamesWhatWouldBeLost)
{
    struct Case {
        int language;
        const char *comma;
        std::string zeros, temp;   // the lines naming what would be lost
    } const cases[] = {
        {0, ".", "Values that would read back otherwise: -123456.7 as -123500 on line 43.\n",
         "Values that would read back otherwise: 90.5 as 90.25 on line 3; 9000.5 as 9000.25 on line 13.\n"},
        {1, ",", "Valeurs qui seraient relues autrement : -123456,7 relue -123500 \xC3\xA0 la ligne 43.\n",
         "Valeurs qui seraient relues autrement : 90,5 relue 90,25 \xC3\xA0 la ligne 3 ; 9000,5 relue 9000,25 "
         "\xC3\xA0 la ligne 13.\n"},
    };
    SimulateUserValue(panel, IMPPANEL_LISTTRACKS, 0.0);
    SimulateUserValue(panel, IMPPANEL_LISTSESSIONS, 0.0);
    for (const Case &c : cases) {
        gLanguage = c.language;
        SelectMessageTable(c.language);
        // A column of zeros whose zeros read back exactly, and one whose
        // every value would read back otherwise.
        std::string text = "ZEROS;TEMP;\n-;\n";
        for (int i = 0; i < 120; i++)
            text += i == 10   ? CFormat("-2e6;9000%s5;\n", c.comma)
                    : i == 40 ? CFormat("-123456%s7;-8000%s75;\n", c.comma, c.comma)
                              : CFormat("0;90%s5;\n", c.comma);
        WriteWholeFile(drive.Sub("far.dat"), text);
        Browse("far.dat");
        QueuePopupAnswer(POPUP_CONFIRM, 0);
        SimulateClick(panel, IMPPANEL_IMPORTBUTTON);
        ASSERT_EQ(ShownPopups().back().kind, POPUP_CONFIRM);
        const std::string question = ShownPopups().back().text;
        EXPECT_TRUE(ShownPopups().back().defaultNo) << "Enter would answer Yes";
        EXPECT_NE(question.find(c.zeros), std::string::npos) << question;
        EXPECT_NE(question.find(c.temp), std::string::npos) << question;
        EXPECT_EQ(question.find("0 as 0"), std::string::npos) << question;
    }
    gLanguage = 0;
    SelectMessageTable(0);
    EXPECT_TRUE(ListDir("C:\\ZUV DATA\\TRACKS\\Spa\\Race1", "*", LIST_ALL).empty());
}

// A column is asked about exactly when a few of its values (up to 1 % or
// 5), kept, would make one of the others read back further than half the
// step the others would have on their own, whether the others vary or are
// all equal. After Yes every value of a column not asked about reads back
// within half its step of what the file writes, and the far values that
// were kept do too; after No nothing is written.
TEST_F(ImportDialogTest, EveryColumnThatAFewValuesWouldSpoilIsAskedAbout)
{
    struct Column {
        const char *name;
        std::vector<const char *> base;                   // line i holds base[i % size]
        std::vector<std::pair<int, const char *>> far;    // data line index, value as written
        const char *asked;                                // the question's line; "" not asked
    } columns[] = {
        {"PRESS", {"2.500"}, {{70, "-250000"}}, "PRESS: the value -250000 on line 73."},   // read back 0.0
        {"HIGH", {"2.5"}, {{70, "250000"}}, ""},     // 2.5 is the offset: kept exactly
        {"TEMP", {"90.5"}, {{150, "9000.5"}, {200, "-8000.75"}}, "TEMP: 2 values: 9000.5 on line 153; -8000.75 on line 203."},
        {"MANY", {"7.25"}, {{5, "1e6"}, {6, "1e6"}, {7, "1e6"}, {8, "-5e5"}, {9, "-5e5"}},
         "MANY: 5 values: 1e6 3 times, the first on line 8; -5e5 2 times, the first on line 11."},
        {"ZERO", {"0"}, {{10, "1e6"}}, ""},          // kept exactly
        {"ZERONEG", {"0"}, {{10, "-123456.7"}}, "ZERONEG: the value -123456.7 on line 13."},   // read back 3.3
        {"TWO", {"10", "20.125"}, {{100, "1e5"}}, "TWO: the value 1e5 on line 103."},
        {"TWOCLEAN", {"10", "20.125"}, {}, ""},
        {"SPEED", {"30.5", "41.25", "52.75", "69.5"}, {{20, "1e6"}, {90, "1e6"}},
         "SPEED: the value 1e6, 2 times, the first on line 23."},
        {"RPM", {"1000", "4321.5", "7250.25"}, {}, ""},
        {"SIX", {"30.5", "41.25", "52.75"}, {{1, "1e6"}, {2, "1e6"}, {3, "1e6"}, {4, "1e6"}, {5, "1e6"}, {6, "1e6"}}, ""},
    };
    const int n = 300;   // at most 5 values may be named
    std::string text, names;
    for (const Column &c : columns)
        names += std::string(c.name) + ";";
    text = names + "\n-;\n";
    for (int i = 0; i < n; i++) {
        for (const Column &c : columns) {
            std::string value = c.base[(size_t)i % c.base.size()];
            for (const auto &[at, written] : c.far)
                if (at == i)
                    value = written;
            text += value + ";";
        }
        text += "\n";
    }
    WriteWholeFile(drive.Sub("far.dat"), text);
    ImportText source;
    ASSERT_EQ(ReadImportText(text, &source), IMPORT_OK);
    SimulateUserValue(panel, IMPPANEL_LISTTRACKS, 0.0);
    SimulateUserValue(panel, IMPPANEL_LISTSESSIONS, 0.0);
    SimulateUserValue(panel, IMPPANEL_PILOTNAME, "Ann");
    Browse("far.dat");

    for (int yes = 0; yes <= 1; yes++) {
        QueuePopupAnswer(POPUP_CONFIRM, yes);
        if (yes)
            QueuePopupAnswer(POPUP_MESSAGE, 1);
        SimulateClick(panel, IMPPANEL_IMPORTBUTTON);
        const UiShownPopup &question = ShownPopups()[ShownPopups().size() - (yes ? 2 : 1)];
        ASSERT_EQ(question.kind, POPUP_CONFIRM);
        for (const Column &c : columns) {
            const bool named = question.text.find("\n" + std::string(c.name) + ": ") != std::string::npos;
            EXPECT_EQ(named, *c.asked != 0) << c.name << ": " << question.text;
            if (*c.asked) {
                EXPECT_NE(question.text.find("\n" + std::string(c.asked) + "\n"), std::string::npos) << question.text;
            }
        }
    }
    std::vector<std::string> files = ListDir("C:\\ZUV DATA\\TRACKS\\Spa\\Race1", "*.ZUV");
    ASSERT_EQ(files.size(), 1u);   // the first answer, No, wrote nothing

    // What the written file reads back, through the loader.
    snprintf(gPilotFilePath[0], PATH_SIZE, "C:\\ZUV DATA\\TRACKS\\Spa\\Race1\\%s", files[0].c_str());
    gNbPilots = 1;
    ASSERT_EQ(OpenPilotFiles(), 0);
    for (size_t k = 0; k < std::size(columns); k++) {
        const Column &c = columns[k];
        const ChannelRecord *channel = FindChannelByName(gPilots[0], c.name);
        ASSERT_NE(channel, nullptr) << c.name;
        ASSERT_EQ(channel->nbSamples, n) << c.name;
        const std::vector<float> &want = source.channels[k].samples;
        std::map<int, bool> far;
        for (const auto &[at, written] : c.far)
            far[at] = true;
        float low = INFINITY, high = -INFINITY;   // the other values' range
        for (int i = 0; i < n; i++)
            if (!*c.asked || !far.count(i))
                low = std::min(low, want[(size_t)i]), high = std::max(high, want[(size_t)i]);
        double worstOther = 0;
        for (int i = 0; i < n; i++) {
            const double off = std::fabs((double)channel->samples[(size_t)i] - want[(size_t)i]);
            if (!*c.asked || far.count(i)) {
                EXPECT_LE(off, channel->gain * 0.5 + std::fabs(want[(size_t)i]) * 1e-6)
                    << c.name << " line " << i + 3 << " written " << want[(size_t)i] << " read "
                    << channel->samples[(size_t)i] << " gain " << channel->gain;
            } else {
                worstOther = std::max(worstOther, off);
            }
        }
        // What the question said of a column asked about holds.
        if (*c.asked) {
            EXPECT_GT(worstOther, 0.5 * ImportGain(high - low)) << c.name;
        }
    }
    FreePilotSession(gPilots[0]);
    gPilots[0] = nullptr;
}

}  // namespace
