/*
** The shared reset that runs before every test gives each module-level
** value a test can change the value it has when the process starts. Each
** row changes one of them; after the reset every one reads its start value
** again. A reset call missing from tests/fixtures/modulestate.cpp, or a
** value missing from its module's reset, fails its row here.
*/
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "platform/ui/uicore.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "session/selectiondestests.h"
#include "session/settings.h"
#include "shell/help.h"
#include "shell/options.h"
#include "shell/splitmanager.h"
#include "tests/fixtures/modulestate.h"
#include "views/contextmenus.h"
#include "views/curseurs.h"
#include "views/displayoptions.h"
#include "views/pages.h"
#include "views/pangraphes.h"
#include "views/panels.h"
#include "views/readouts.h"
#include "views/reports.h"
#include "views/splitreport.h"
#include "views/statistic.h"
#include "views/suspxy.h"
#include "views/tablescanaux.h"
#include "views/video.h"

namespace {

// One row per kept value. change moves the real global away from its start, and atStart checks the
// start value; name labels the failures.
struct KeptValue {
    const char *name;
    std::function<void()> change;      /* what a test may leave behind */
    std::function<bool()> atStart;     /* the value of a new process */
};

// These objects exist only so rows can store their addresses in pointer globals. They live for the
// whole process, so those pointers never dangle before the reset clears them.
Graphe gSomeGraph;
PageGraphes gSomePage;
ChannelRecord gSomeChannel;

const std::vector<KeptValue> &KeptValues()
{
    // Built once, on the first call. Several start values are not zero, such as -1 pilots, cursor
    // number 5, interval direction 1 and help context 1, so the reset must restore those exact
    // values, not just clear memory.
    static const std::vector<KeptValue> rows = {
        {"toolkit language", [] { UiSetToolkitLanguage("fr"); }, [] { return !UiToolkitFrench(); }},
        {"message table", [] { SelectMessageTable(1); }, [] { return gMessages == nullptr; }},
        {"language", [] { gLanguage = 1; }, [] { return gLanguage == 0; }},
        {"unit", [] { gDataSettings.unit = 1; }, [] { return gDataSettings.unit == 0; }},
        {"globe link", [] { gDataSettings.googleOn = 1; gDataSettings.googlePort = 8080; },
         [] { return gDataSettings.googleOn == 0 && gDataSettings.googlePort == 0; }},
        {"pilot colours", [] { gPilotColours[1] = 0x123456; },
         [] { return gPilotColours[0] == 0xFF0000 && gPilotColours[1] == 0x0000FF; }},
        {"pilots", [] { gNbPilots = 2; }, [] { return gNbPilots == -1; }},
        {"track and session", [] { strcpy(gTrackName, "MAGNY"); strcpy(gSessionName, "S1"); gForcedLapIndex = 3; },
         [] { return !gTrackName[0] && !gSessionName[0] && gForcedLapIndex == -1; }},
        {"screen state", [] { gScreenState = 1; gMapShown = 1; gBuildScreenHook = +[] {}; },
         [] { return gScreenState == 0 && gMapShown == 0 && gBuildScreenHook == nullptr; }},
        {"display options", [] { gDisplayOptions.startLap = 1; gMapTraceColour = 0xFF; },
         [] { return gDisplayOptions.startLap == 0 && gMapTraceColour == 0; }},
        {"abscissa", [] { gTimeDistance = 1; gZoomBar.width = 300; },
         [] { return gTimeDistance == 0 && gZoomBar.width == 0; }},
        {"cursor and interval", [] {
             // One row changes several globals at once. atStart needs all of them back, so a reset
             // that restores only some of them fails the row.
             gPendingCursorNumber = 6; gIntervalSelecting = 1; gIntervalEnd = 4.0f; gIntervalDirection = -1;
             gCurrentGraph = gContextGraph = gDraggedDiagGraph = &gSomeGraph; },
         [] { return gPendingCursorNumber == 5 && gIntervalSelecting == 0 && gIntervalEnd == 0.0f &&
                     gIntervalDirection == 1 && !gCurrentGraph && !gContextGraph && !gDraggedDiagGraph; }},
        {"trace menus", [] { gContextTrace = 2; gLabelColour = 0xFF; },
         [] { return gContextTrace == -1 && gLabelColour == 0; }},
        {"clicked table cell", [] { gClickedTableKind = 2; gClickedChannelIndex = 4; gClickedRow = 5; gPilotColumnChosen = 1; },
         [] { return gClickedTableKind == 0 && gClickedChannelIndex == 0 && gClickedRow == 0 && gPilotColumnChosen == 0; }},
        {"reports", [] { gReportChannels[0] = &gSomeChannel; gPlaybackPosition = 12.0f; },
         [] { return !gReportChannels[0] && gPlaybackPosition == 0.0f; }},
        {"split report", [] { gSplitReportDelta = 1; gSplitReport[1].ideal = 61.2; },
         [] { return gSplitReportDelta == 0 && gSplitReport[1].ideal == 0.0; }},
        {"suspension interval", [] { gSuspInterval[1] = 3.0f; }, [] { return gSuspInterval[1] == 0.0f; }},
        {"statistics channels", [] { gStatChannels.count = 2; gStatChannels.text = "1:2"; },
         [] { return gStatChannels.count == 0 && gStatChannels.text.empty(); }},
        {"video", [] { gVideoTabOpen = 1; gVideoSavedLaps[0] = 2; gVideoSavedPage = &gSomePage; gDualTimerOn = 1; },
         [] { return gVideoTabOpen == 0 && gVideoSavedLaps[0] == -1 && !gVideoSavedPage && gDualTimerOn == 0; }},
        {"options", [] { gOptions.trace = 1; gOptions.mapWidth = 400; },
         [] { return gOptions.trace == 0 && gOptions.mapWidth == 0; }},
        {"help page", [] { gHelpContext = 4; }, [] { return gHelpContext == 1; }},
        {"split manager", [] { gSavedCurrentPage = &gSomePage; }, [] { return gSavedCurrentPage == nullptr; }},
    };
    return rows;
}

}  // namespace

// Three passes run. The values must first read their start values, since the shared reset ran
// before this test. Each change must then really move its value, or its row would prove nothing.
// Finally, after ResetModuleState, every value must be back at its start.
TEST(ModuleStateTest, TheSharedResetGivesEveryKeptValueItsStartValue)
{
    for (const KeptValue &v : KeptValues())
        EXPECT_TRUE(v.atStart()) << v.name << " at the start of a test";
    for (const KeptValue &v : KeptValues()) {
        v.change();
        EXPECT_FALSE(v.atStart()) << v.name << ": the row changes nothing";
    }
    // Every row's change is still in place here, since all changes ran before this one reset.
    ResetModuleState();
    for (const KeptValue &v : KeptValues())
        EXPECT_TRUE(v.atStart()) << v.name << " after the reset";
}
