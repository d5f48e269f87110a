// The import dialog driven as a user would: choosing the source, the track
// and the session (new ones included), importing, and the refusals.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "session/importation.h"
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
        gLanguage = 0;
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

    // The lists' current items are the chosen track and session.
    EXPECT_EQ(Text(IMPPANEL_TRACK), "Spa");
    EXPECT_EQ(Items(IMPPANEL_LISTSESSIONS), (std::vector<std::string>{"Race1"}));
    EXPECT_STREQ(gSessionName, "Race1");

    // New track and session: made, listed and chosen.
    QueuePopupAnswer(POPUP_PROMPT, 1, "Monza");
    SimulateClick(panel, IMPPANEL_COMMANDBUTTON_2);
    EXPECT_TRUE(DirExists("C:\\ZUV DATA\\TRACKS\\Monza"));
    EXPECT_EQ(Items(IMPPANEL_LISTTRACKS), (std::vector<std::string>{"Monza", "Spa"}));
    EXPECT_STREQ(gTrackName, "Monza");
    EXPECT_EQ(gSessionName[0], 0);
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

    // A new track has no session yet: nothing to import into.
    QueuePopupAnswer(POPUP_PROMPT, 1, "Monza");
    SimulateClick(panel, IMPPANEL_COMMANDBUTTON_2);
    EXPECT_STREQ(gTrackName, "Monza");
    Browse("run.dat");
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(panel, IMPPANEL_IMPORTBUTTON);
    EXPECT_EQ(LastMessage(), "Please choose a Track and a Session");

    // A line that does not parse is named; no file is written.
    SimulateUserValue(panel, IMPPANEL_LISTTRACKS, 1.0);   // Spa, Race1
    Browse("bad.dat");
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(panel, IMPPANEL_IMPORTBUTTON);
    EXPECT_EQ(ShownPopups().back().title, "Error");
    EXPECT_NE(LastMessage().find("Line 60 "), std::string::npos) << LastMessage();
    EXPECT_TRUE(ListDir("C:\\ZUV DATA\\TRACKS\\Spa\\Race1", "*", LIST_ALL).empty());

}

}  // namespace
