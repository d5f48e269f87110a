// Start-up and shutdown of the program, headless: popups answered by script.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "platform/ui/uitoolbar.h"
#include "shell/Initialisation.h"
#include "shell/maininterface.h"
#include "shell/options.h"
#include "shell/pagelayout.h"
#include "tests/fixtures/freshprogram.h"
#include "tests/fixtures/tempdir.h"

namespace {

// Passed to UseFreshProgram as its error callback, so a problem while preparing the program is
// recorded as a non-fatal gtest failure and the test goes on.
void FailTest(const std::string &message) { ADD_FAILURE() << message; }

// Each test gets two new temporary directories, drive and program, which SetUp hands to
// UseFreshProgram before the test body runs.
struct StartupTest : ::testing::Test {
    TempDir drive;
    TempDir program;
    void SetUp() override
    {
        UseFreshProgram(drive, program, FailTest);
    }
    // Copies a file from the source tree's ui folder into the program directory. The ASSERT macros
    // here only return from this helper, so a caller carries on after a failed copy.
    void AddTemplate(const char *name)
    {
        std::string text = ReadWholeFile(std::string(LUNVO_SOURCE_DIR) + "/ui/" + name);
        // An empty read means the source file is missing or empty, and copying that would install
        // a useless template.
        ASSERT_FALSE(text.empty());
        ASSERT_TRUE(WriteWholeFile(program.Sub(name), text));
    }
    // Reads the saved options through HostPath, which the tests also use to reach the program's
    // data-drive paths.
    std::string OptionsText() { return ReadWholeFile(HostPath(kOptionsFilePath)); }
};

// Scripts the "LANG" popup for when it is installed: control 2 gets the language index and control
// 3 is clicked. The index is captured by value because the handler runs later, inside StartLunvo.
void ChooseLanguage(int language)
{
    OnPopupInstalled("LANG", [language](int panel) {
        SimulateUserValue(panel, 2, (double)language);
        SimulateClick(panel, 3);
    });
}

// Scripts the "INTER" template popup. An empty name leaves index at -1, so no entry is selected
// and control 3 is clicked with the list as it stands.
void ChooseTemplate(const std::string &fileName)
{
    OnPopupInstalled("INTER", [fileName](int panel) {
        int index = -1;
        if (!fileName.empty()) {
            // Finds the entry of list control 6 whose value is the file name. A nonzero return
            // fails the expectation and names the file.
            EXPECT_EQ(GetIndexFromValue(panel, 6, &index, fileName), 0) << fileName;
        }
        if (index >= 0)
            SimulateUserValue(panel, 6, (double)index);
        SimulateClick(panel, 3);
    });
}

/* Closes the main window from the event loop, as the user would. */
void RunUntilClosed()
{
    // The close is queued before the loop starts, so RunUserInterface has a close to handle.
    // ShutdownLunvo then runs the program's exit path, which is when the options file gets
    // written.
    ScheduleUiFunction(nullptr, 1, [] { SimulateClose(gMainPanel); });
    RunUserInterface();
    ShutdownLunvo();
}

// The two scripted popups are answered in order during StartLunvo. Two templates are installed so
// the choice between them is real.
TEST_F(StartupTest, FirstStartOnEmptyDataRoot)
{
    AddTemplate("STANDARD.DEF");
    AddTemplate("COMPACT.DEF");
    ChooseLanguage(0);
    ChooseTemplate("STANDARD.DEF");
    ASSERT_EQ(StartLunvo(), 0);

    // Language popup, then template popup; working file copied from the template.
    EXPECT_EQ(gLanguage, 0);
    // The working interface is the chosen template's name plus ".USE" in the data drive's INIFILES
    // folder, with the template's exact contents.
    EXPECT_EQ(gInterfacePath, "C:\\ZUV DATA\\INIFILES\\STANDARD.DEF.USE");
    EXPECT_EQ(ReadWholeFile(HostPath(gInterfacePath)), ReadWholeFile(program.Sub("STANDARD.DEF")));
    // The options file holds the default text until the program quits.
    EXPECT_EQ(OptionsText().find("<LANGUE"), std::string::npos);
    // rfind with position 0 can only match at the start, so a result of 0 means the file begins
    // with the default configuration text.
    EXPECT_EQ(OptionsText().rfind("<CONFIGURATION>\n<GRAPHS>\n<GRID value=\"1\"/>", 0), 0u);

    std::string title;
    GetPanelAttribute(gMainPanel, ATTR_TITLE, &title);
    EXPECT_EQ(title, "Lunvo v3.1.6");
    ASSERT_EQ(gInterface.nbOnglets, 4);
    EXPECT_EQ(gCurrentPage, gInterface.onglets[0].get());
    EXPECT_GT(gLapToolbar, 0);
    EXPECT_GT(gChannelTablesTab, 0);
    int pages = 0;
    TabNumPages(gMainPanel, gMainTabStrip, &pages);
    EXPECT_EQ(pages, 4);

    // The graphs of the first tab sit where the layout formulas put them.
    PageLayout layout;
    ComputePageLayout(gInterface.onglets[0].get(), gScreenWidth, gScreenHeight, &layout);
    // Every page is laid out and checked. Graphs the layout leaves unplaced are skipped, and
    // page->tops must hold the same top as the control.
    for (const auto &page : gInterface.onglets) {
        ComputePageLayout(page.get(), gScreenWidth, gScreenHeight, &layout);
        for (int i = 0; i < page->nbGraphes; i++) {
            const Graphe &g = page->graphes[i];
            ASSERT_GT(g.ctrl, 0);
            if (!layout.graphs[i].placed)
                continue;
            UiRect r;
            ASSERT_EQ(GetCtrlBoundingRect(g.panel, g.ctrl, &r), 0);
            EXPECT_EQ(r.top, layout.graphs[i].top) << page->name << " graph " << i;
            EXPECT_EQ(r.left, layout.graphs[i].left) << page->name << " graph " << i;
            EXPECT_EQ(page->tops[i], r.top);
        }
    }

    // Only after shutdown does the options file hold the language, the interface path and the
    // screen state.
    RunUntilClosed();
    std::string text = OptionsText();
    EXPECT_NE(text.find("<LANGUE value=\"0\""), std::string::npos);
    EXPECT_NE(text.find("STANDARD.DEF.USE"), std::string::npos);
    EXPECT_NE(text.find("<SCREEN value=\"0\""), std::string::npos);
    // No preset is written when no session was shown.
    for (const std::string &f : ListDir("C:\\ZUV DATA\\INIFILES\\", "*.p*"))
        ADD_FAILURE() << "preset written: " << f;
    // Every queued popup answer must have been used.
    EXPECT_EQ(PendingPopupAnswers(), 0);
}

// No template is installed, so the list is empty. Answering 0 to the "look for another" confirm
// ends start-up with -1.
TEST_F(StartupTest, NoInterfaceFoundAnsweredNoEndsWithoutWriting)
{
    ChooseLanguage(1);
    ChooseTemplate("");   // the list is empty: OK copies nothing
    QueuePopupAnswer(POPUP_CONFIRM, 0);
    EXPECT_EQ(StartLunvo(), -1);
    ASSERT_FALSE(ShownPopups().empty());
    // The error popup is in French because language 1 is applied before the interface search.
    EXPECT_EQ(ShownPopups().back().title, "Erreur");   // in the language just chosen
    EXPECT_EQ(ShownPopups().back().text, "Aucune interface trouvée. Voulez-vous en chercher une autre ?");
    // Nothing is saved on this path: the options keep their default text and no working copy is
    // made.
    EXPECT_EQ(OptionsText().find("<LANGUE"), std::string::npos);   // default text only
    EXPECT_TRUE(ListDir("C:\\ZUV DATA\\INIFILES\\", "*.USE").empty());
}

// Chosen French, the texts of the panels loaded at start-up are French too:
// the template popup and the channel tables' pages and columns.
TEST_F(StartupTest, FrenchStartShowsTheTemplatePopupAndChannelTablesInFrench)
{
    AddTemplate("STANDARD.DEF");
    for (const char *name : {"fr_presetmanager.lwl", "fr_xy1024.lwl"})
        ASSERT_TRUE(WriteWholeFile(program.Sub(name), ReadWholeFile(std::string(LUNVO_SOURCE_DIR) + "/ui/" + name)));
    ChooseLanguage(1);
    std::string choice, cancel, listed;
    // Captures the locals by reference to read the popup's labels before confirming. The locals
    // live until the end of the test, and the handler runs inside StartLunvo.
    OnPopupInstalled("INTER", [&](int panel) {
        GetCtrlAttribute(panel, 6, ATTR_LABEL_TEXT, &choice);
        GetCtrlAttribute(panel, 2, ATTR_LABEL_TEXT, &cancel);
        int index = -1;
        GetIndexFromValue(panel, 6, &index, std::string("STANDARD.DEF"));
        GetLabelFromIndex(panel, 6, index, &listed);
        SimulateUserValue(panel, 6, (double)index);
        SimulateClick(panel, 3);
    });
    ASSERT_EQ(StartLunvo(), 0);
    EXPECT_EQ(choice, "Choix de l'interface");
    EXPECT_EQ(cancel, "Annuler");
    // The list entry's value is the file name, while its label is the template's description in
    // the chosen language.
    EXPECT_EQ(listed, "Standard - 4 onglets") << "the templates are named in the chosen language";
    std::vector<std::string> tabs;
    for (const auto &page : gInterface.onglets)
        tabs.push_back(page->name);
    EXPECT_EQ(tabs, (std::vector<std::string>{"Moteur", "Analyse", "XY et stats", "Vue d'ensemble"}))
        << "and so are the tabs they create";
    std::string title, column;
    GetPanelAttribute(gDataPanel, ATTR_TITLE, &title);
    GetTableColumnAttribute(gDataPanel, 2, 1, ATTR_LABEL_TEXT, &column);
    EXPECT_EQ(title, "Données");
    EXPECT_EQ(column, "Canal");
    std::string tip;
    GetCtrlAttribute(ToolbarGetPanel(gLapToolbar), ToolbarGetCtrl(gLapToolbar, 1), ATTR_TOOLTIP_TEXT, &tip);
    EXPECT_EQ(tip, "Gestionnaire de données");
    // The tooltip is translated, but lookups by description still use the English text.
    EXPECT_GT(ToolbarGetIndexByDescription(gLapToolbar, "Data Manager"), 0) << "the description stays the item's key";
    ShutdownLunvo();
}

// The first INTER popup finds no template. Its handler installs COMPACT.DEF and clicks OK with
// nothing chosen, which brings up the not-found confirm. Answer 1 shows the list again, and the
// second handler picks COMPACT.DEF.
TEST_F(StartupTest, NoInterfaceFoundAnsweredYesShowsTheTemplatesAgain)
{
    ChooseLanguage(0);
    // Registered before ChooseTemplate, so this handler answers the first INTER popup. this is
    // captured so it can call AddTemplate.
    OnPopupInstalled("INTER", [this](int panel) {
        AddTemplate("COMPACT.DEF");   // appears before the second popup
        SimulateClick(panel, 3);
    });
    ChooseTemplate("COMPACT.DEF");
    QueuePopupAnswer(POPUP_CONFIRM, 1);
    ASSERT_EQ(StartLunvo(), 0);
    // COMPACT.DEF defines two tabs.
    EXPECT_EQ(gInterface.nbOnglets, 2);
    EXPECT_EQ(gInterfacePath, "C:\\ZUV DATA\\INIFILES\\COMPACT.DEF.USE");
    RunUntilClosed();
}

TEST_F(StartupTest, FrenchStartUsesLanguageFilesWhereTheyExist)
{
    AddTemplate("COMPACT.DEF");
    std::string lwl = ReadWholeFile(std::string(LUNVO_SOURCE_DIR) + "/ui/fr_ecranprincipal.lwl");
    ASSERT_TRUE(WriteWholeFile(program.Sub("fr_ecranprincipal.lwl"), lwl));
    // Builds what a previous run leaves behind, a working copy plus options naming language 1 and
    // that copy, so StartLunvo asks nothing.
    MakeDirs("C:\\ZUV DATA\\INIFILES");
    CopyFile(program.Sub("COMPACT.DEF"), "C:\\ZUV DATA\\INIFILES\\COMPACT.DEF.USE");
    WriteWholeFile(HostPath(kOptionsFilePath),
                   "<CONFIGURATION><LANGUE value=\"1\"/>"
                   "<INTERFACE path=\"C:\\ZUV DATA\\INIFILES\\COMPACT.DEF.USE\"/></CONFIGURATION>");
    ASSERT_EQ(StartLunvo(), 0);   // no popup: language and interface are stored
    EXPECT_EQ(gLanguage, 1);
    std::string text;
    GetMenuBarAttribute(GetPanelMenuBar(gMainPanel), 2, ATTR_ITEM_NAME, &text);
    EXPECT_EQ(text, "Fichier");
    GetPanelAttribute(gChannelsPanel, ATTR_TITLE, &text);
    // Only fr_ecranprincipal.lwl is present, so the main menu is French and the channel tables
    // panel keeps its English title.
    EXPECT_EQ(text, "Channel Tables");   // no fr_xy1024.lwl: English
    RunUntilClosed();
}

TEST_F(StartupTest, TabShownBeforeTheFirstOpenIsTheCurrentPage)
{
    AddTemplate("STANDARD.DEF");
    ChooseLanguage(0);
    ChooseTemplate("STANDARD.DEF");
    ASSERT_EQ(StartLunvo(), 0);
    // gBuildingPages stays 1 until a first session is opened.
    ASSERT_EQ(gBuildingPages, 1) << "no session opened yet";
    PageGraphes *third = gInterface.onglets[2].get();
    // A tab click before any session is open must still make that page both shown and current.
    ASSERT_EQ(SimulateTabClick(gMainPanel, gMainTabStrip, third->panel), 0);
    int shown = 0;
    TabGetActivePanel(gMainPanel, gMainTabStrip, &shown);
    EXPECT_EQ(shown, third->panel);
    EXPECT_EQ(gCurrentPage, third);
    RunUntilClosed();
}

TEST_F(StartupTest, TabChangeCarriesZoomAndCursor)
{
    AddTemplate("STANDARD.DEF");
    ChooseLanguage(0);
    ChooseTemplate("STANDARD.DEF");
    ASSERT_EQ(StartLunvo(), 0);
    PageGraphes *first = gInterface.onglets[0].get();
    PageGraphes *second = gInterface.onglets[1].get();
    // Forces the globals into their after-open state so that a tab change carries the view across.
    gBuildingPages = 0;    // as the first open leaves it
    gScreenState = 1;      // sessions shown
    first->niveauZoom = 1;
    first->zoomMin[1] = 10.0f;
    first->zoomMax[1] = 20.0f;
    first->zoomMin[0] = -1.0f;
    second->zoomMin[0] = 3.0f;
    first->curseur = 15.5f;
    // The zoom level, the level-1 window and the cursor move to the new page. Its level-0 window,
    // the full range, is kept.
    ASSERT_EQ(SimulateTabClick(gMainPanel, gMainTabStrip, second->panel), 0);
    ASSERT_EQ(gCurrentPage, second);
    EXPECT_EQ(second->niveauZoom, 1);
    EXPECT_EQ(second->zoomMin[1], 10.0f);
    EXPECT_EQ(second->zoomMax[1], 20.0f);
    EXPECT_EQ(second->zoomMin[0], 3.0f);   // the full window stays the page's own
    EXPECT_EQ(second->curseur, 15.5f);
    // The carried window is applied to the new page's slide.
    double min = 0.0, max = 0.0;
    GetCtrlAttribute(second->panel, second->slideX, ATTR_MIN_VALUE, &min);
    GetCtrlAttribute(second->panel, second->slideX, ATTR_MAX_VALUE, &max);
    EXPECT_EQ(min, 10.0);
    EXPECT_EQ(max, 20.0);
    gScreenState = 0;
    RunUntilClosed();
}

}  // namespace
