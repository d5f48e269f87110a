// The globe link in the program's start-up and shutdown, headless.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/globe.h"
#include "platform/tcpserver.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "shell/Initialisation.h"
#include "shell/maininterface.h"
#include "shell/options.h"
#include "views/panels.h"
#include "tests/fixtures/freshprogram.h"
#include "tests/fixtures/tempdir.h"
#include "track/googleearth.h"
#include "track/kmlserver.h"

namespace {

void FailTest(const std::string &message) { ADD_FAILURE() << message; }

/* A port nobody listens on now (a free one the system gave, then closed). */
int FreePort()
{
    // The handler accepts nothing and returns 0; the server exists only so the system hands out a
    // port number, which is then released.
    const int port = RegisterTCPServer(0, [](unsigned, int, int, void *) { return 0; }, nullptr);
    UnregisterTCPServer(port);
    return port;
}

// Each test runs a fresh program on temporary drive and program folders, with globe calls recorded
// instead of made.
struct LinkStartupTest : ::testing::Test {
    TempDir drive;
    TempDir program;
    void SetUp() override
    {
        UseFreshProgram(drive, program, FailTest);
        GlobeUseRecorder("");
        // The copied definition is the interface file that the INTERFACE path in WriteOptions
        // names.
        const std::string def = ReadWholeFile(std::string(LUNVO_SOURCE_DIR) + "/ui/STANDARD.DEF");
        ASSERT_TRUE(WriteWholeFile(drive.Sub("ZUV DATA/INIFILES/STANDARD.DEF.USE"), def));
    }
    // Writes LUNVO.XML with map mode 1 and the given link switch and port. Tests call it before
    // StartLunvo, so start-up reads these values.
    void WriteOptions(int on, int port)
    {
        const std::string text = "<CONFIGURATION>\n<LANGUE value=\"0\"/>\n"
                                 "<INTERFACE path=\"C:\\ZUV DATA\\INIFILES\\STANDARD.DEF.USE\"/>\n"
                                 "<MAP>\n<MODE value=\"1\"/>\n<GOOGLE on=\"" + std::to_string(on) +
                                 "\" port=\"" + std::to_string(port) + "\"/>\n</MAP>\n</CONFIGURATION>\n";
        ASSERT_TRUE(WriteWholeFile(drive.Sub("ZUV DATA/INIFILES/LUNVO.XML"), text));
    }
};

void RunUntilClosed()
{
    // The close is scheduled before the loop starts, so RunUserInterface returns on its own and
    // ShutdownLunvo then runs the program's shutdown path.
    ScheduleUiFunction(nullptr, 1, [] { SimulateClose(gMainPanel); });
    RunUserInterface();
    ShutdownLunvo();
}

TEST_F(LinkStartupTest, TheLinkOptionStartsTheServerAndShutdownLogsTheGlobeOut)
{
    // The port is taken before the options are written, so the server started by StartLunvo can be
    // checked against that same number.
    const int port = FreePort();
    WriteOptions(1, port);
    ASSERT_EQ(StartLunvo(), 0);
    EXPECT_EQ(KmlServerPort(), port);
    /* A globe linked during the run (as the Show Map command does). */
    GlobeNewApplication(&gGoogleEarthApp);
    RunUntilClosed();
    // The globe linked during the run is logged out and its handle discarded at shutdown, and the
    // handle variable goes back to 0.
    const std::vector<std::string> expected = {"NewApplication -> 1", "Logout 1", "DiscardHandle 1"};
    EXPECT_EQ(GlobeRecordedCalls(), expected);
    EXPECT_EQ(gGoogleEarthApp, 0);
    StopKmlServer();
}

TEST_F(LinkStartupTest, WithoutTheLinkOptionNothingListensAndNothingIsLoggedOut)
{
    WriteOptions(0, FreePort());
    ASSERT_EQ(StartLunvo(), 0);
    // A port of 0 here means no KML server was started.
    EXPECT_EQ(KmlServerPort(), 0);
    RunUntilClosed();
    EXPECT_TRUE(GlobeRecordedCalls().empty());
}

TEST_F(LinkStartupTest, TurningTheLinkOnInOptionsStartsTheServerAtOk)
{
    WriteOptions(0, FreePort());
    ASSERT_EQ(StartLunvo(), 0);
    ASSERT_EQ(KmlServerPort(), 0);
    const int port = FreePort();
    // This opens the map properties panel. The link box and port are set as a user would set them,
    // and OK applies them.
    OptionsMap(0, 0, nullptr, 0);
    SimulateUserValue(gMapPropPanel, GetCtrlByConstant(gMapPropPanel, "GELINK"), 1);
    SimulateUserValue(gMapPropPanel, GetCtrlByConstant(gMapPropPanel, "GEPORT"), port);
    ASSERT_EQ(SimulateClick(gMapPropPanel, GetCtrlByConstant(gMapPropPanel, "OK")), 0);
    EXPECT_EQ(KmlServerPort(), port);
    RunUntilClosed();
    StopKmlServer();
}

} // namespace
