#pragma once
/*
** Fixture of the session-edit tests: the program started headless on the
** STANDARD interface, one or two generated sessions opened through the
** open-and-refresh sequence, the menu bar and the panels of the lap tools
** and the channel editors at hand.
*/
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "session/OpenZuvFile.h"
#include "session/helpers.h"
#include "shell/InitialisationDesTables.h"
#include "tests/ui/views/viewsfixture.h"
#include "tools/zuvgen/zuvgen.h"
#include "uir/ecranprincipal.h"

struct EditsTest : ViewsTest {
    std::string hostPath[2];   /* the sessions' files */

    /* Opens nbPilots generated sessions (the same file twice with sameFile). */
    void Open(int nbPilots, bool sameFile = false, double seconds = 600.0)
    {
        for (int p = 0; p < nbPilots; p++) {
            ZuvGenOptions o;
            o.driver = p == 0 ? "DRIVER A" : "DRIVER B";
            o.driverIndex = p;
            o.durationSec = seconds;
            o.seed = 3 + p;
            std::string path = "C:\\ZUV DATA\\TRACKS\\TEST\\S1\\" + ZuvGenFileName(o);
            if (!(sameFile && p > 0)) {
                std::string error;
                ASSERT_TRUE(ZuvGenWrite(o, HostPath(path), &error)) << error;
            } else {
                path = gPilotFilePath[0];
            }
            snprintf(gPilotFilePath[p], PATH_SIZE, "%s", path.c_str());
            hostPath[p] = HostPath(path);
        }
        gNbPilots = nbPilots;
        ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    }

    static int MenuBar() { return GetPanelMenuBar(gMainPanel); }
    static int Menu(int item) { return SimulateMenuItem(MenuBar(), item); }

    std::string File(int p = 0) const { return ReadWholeFile(hostPath[p]); }
};
