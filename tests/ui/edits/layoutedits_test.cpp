/*
** Interface Setup's OK and Save Screen with sessions shown: the traces on
** the screen and the presets survive them.
*/
#include "editsfixture.h"
#include "shell/Initialisation.h"
#include "shell/gestinterface.h"
#include "shell/maininterface.h"
#include "shell/presets.h"
#include "uir/gestinterface.h"

namespace {

using LayoutEditsTest = EditsTest;

/* The channel idents of every trace of a tab, graph by graph. */
std::vector<std::vector<std::string>> TabTraces(int tab)
{
    std::vector<std::vector<std::string>> out;
    for (const Graphe &g : gInterface.onglets[(size_t)tab]->graphes) {
        std::vector<std::string> names;
        for (int k = 0; k < g.nbcourbes; k++)
            names.push_back(g.courbes[k]->canal->ident);
        out.push_back(names);
    }
    return out;
}

TEST_F(LayoutEditsTest, InterfaceSetupOkKeepsTheTracesOfTheTabsThatRemain)
{
    Open(1);
    ASSERT_EQ(gInterface.onglets[3]->name, "Overview");
    ASSERT_EQ(PlaceChannelTrace(&gInterface.onglets[3]->graphes[0], 0, "RPM"), 1);
    const auto engine = TabTraces(0);
    ASSERT_EQ(engine[0], std::vector<std::string>{"SPEED"});

    // OK with no edit: every trace stays, and so does the automatic preset.
    EditCurrentLayout(0, 0, nullptr, 0);
    ASSERT_EQ(SimulateClick(gSetupPanel, SETUP_OK), 0);
    EXPECT_EQ(gScreenState, 1);
    EXPECT_EQ(TabTraces(0), engine);
    EXPECT_EQ(TabTraces(3)[0], std::vector<std::string>{"RPM"});
    EXPECT_NE(ReadWholeFile(HostPath(PresetPath(PRESET_AUTO))).find("RPM"), std::string::npos);

    // Engine deleted, a new tab moved before Overview: Overview keeps its
    // trace at its new place, the new tab has none, Engine's are gone.
    EditCurrentLayout(0, 0, nullptr, 0);
    SimulateUserValue(gSetupPanel, SETUP_LISTBOX, 0.0);
    SimulateClick(gSetupPanel, SETUP_DELETETAB);
    QueuePopupAnswer(POPUP_PROMPT, 1, "Laps");
    SimulateClick(gSetupPanel, SETUP_NEWTAB);
    SimulateClick(gSetupPanel, SETUP_MOVEUP);
    ASSERT_EQ(SimulateClick(gSetupPanel, SETUP_OK), 0);
    ASSERT_EQ(gInterface.nbOnglets, 4);
    ASSERT_EQ(gInterface.onglets[3]->name, "Overview");
    EXPECT_EQ(TabTraces(3)[0], std::vector<std::string>{"RPM"});
    EXPECT_EQ(TabTraces(2), std::vector<std::vector<std::string>>(4));
    for (int t = 0; t < 4; t++)
        for (const auto &graph : TabTraces(t))
            for (const auto &name : graph)
                EXPECT_NE(name, "SPEED") << "tab " << t;
}

}  // namespace
