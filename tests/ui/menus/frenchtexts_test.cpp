/*
** French texts that the program puts together from parts (the printed
** Session Information, questions that list values, labels of traces,
** laps and statistics rows), read as the French program shows them: a
** space before ":", ";", "?", "!" and "%", and the program's own words.
*/
#include "menusfixture.h"

#include "platform/text.h"
#include "session/helpers.h"
#include "session/textimport.h"
#include "shell/channelconfig.h"
#include "shell/importdialog.h"
#include "shell/sessioninfo.h"
#include "uir/mapeditor.h"
#include "views/contextmenus.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/panels.h"

namespace {

/* Where a French text sets a sign of two parts against the word before it
** ("Circuit:", "ligne 103;"), or says "carte" for the track map. A time
** (12:05) and a quoted sign ("\";\"") are no faults. */
std::vector<std::string> FrenchFaults(const std::string &text)
{
    std::vector<std::string> faults;
    for (size_t i = 0; i < text.size(); i++) {
        if (std::string(":;?!%").find(text[i]) == std::string::npos)
            continue;
        const char before = i > 0 ? text[i - 1] : ' ';
        const char after = i + 1 < text.size() ? text[i + 1] : ' ';
        if (before == ' ' || before == '\n' || before == '"' || (text[i] == ':' && std::isdigit((unsigned char)before) &&
                                                                std::isdigit((unsigned char)after)))
            continue;
        faults.push_back(text.substr(i >= 12 ? i - 12 : 0, 16));
    }
    if (text.find("carte") != std::string::npos)
        faults.push_back("carte");
    return faults;
}

TEST_F(MenusTest, FrenchTextsPutTogetherByTheProgramAreSpacedAsFrenchWrites)
{
    UseLanguage(1);
    ASSERT_EQ(gLanguage, 1);
    OpenSessions(2);
    std::vector<std::pair<std::string, std::string>> texts;   // where, text

    // The printed Session Information.
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_SESSION_SESSION_PILOTA), 0);
    const std::string info = SessionInfoText(gInfoPanel);
    EXPECT_NE(info.find("\nSession :   "), std::string::npos) << info;   // labels as the panel has them
    texts.push_back({"Session Information", info});
    RemovePopup(0);

    // The import's question, listing far values.
    std::string source = "PRESSION;\n-;\n";
    for (int i = 0; i < 150; i++)
        source += (i == 100 ? std::string("-8000,75") : i == 20 ? std::string("9000,5") : CFormat("%d,%d", 30 + i % 41, 25 * (i % 4))) + ";\n";
    ImportText imported;
    ASSERT_EQ(ReadImportText(source, &imported), IMPORT_OK);
    const std::string question = ImportOutlierText(imported, FindImportOutliers(imported), source);
    EXPECT_NE(question.find("à la ligne 23 ; -8000,75"), std::string::npos) << question;
    texts.push_back({"import question", question});

    // Zero to cursor's question, and its refusal on a channel calibrated by points.
    gCurrentPilot = gPilots[0];
    gCurrentChannel = FindChannelByName(gPilots[0], "WATER_T");
    QueuePopupAnswer(POPUP_CONFIRM, 0);
    ZeroChannelAtCursor();
    texts.push_back({"Zero to cursor", ShownPopups().back().text});

    // Labels of the traces, the lap rings and a min / max row.
    Graphe &graph = gCurrentPage->graphes[0];
    ASSERT_GT(graph.nbcourbes, 0);
    std::string label;
    GetCtrlVal(graph.panel, graph.ctrlString[0], &label);
    EXPECT_EQ(label, std::string("A : ") + graph.courbes[0]->canal->label);
    texts.push_back({"trace label", label});
    gContextGraph = &graph;
    gContextTrace = 0;
    gCurrentChannel = graph.courbes[0]->canal;
    AfficheMinMax(2);
    GetTableRowAttribute(gMinMaxPanel, GetCtrlByConstant(gMinMaxPanel, "TABLE"), 1, ATTR_LABEL_TEXT, &label);
    texts.push_back({"min / max row", label});
    RemovePopup(0);

    // Save Map without a name.
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_MAP_CREATEMAP), 0);
    QueuePopupAnswer(POPUP_PROMPT, 1, "");
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(gMapEditorPanel, MAP_EDITOR_COMMANDBUTTON_2);
    EXPECT_EQ(ShownPopups().back().text, "Veuillez donner un nom au tracé ; rien n'a été enregistré.");
    texts.push_back({"Save Map", ShownPopups().back().text});
    RemovePopup(1);

    for (const auto &[where, text] : texts)
        EXPECT_EQ(FrenchFaults(text), std::vector<std::string>{}) << where << ": " << text;
}

}  // namespace
