#pragma once
/*
** Helpers of the session-loading tests: a temporary drive C: and working
** folder (with the shipped diag.xml), generated session files written under
** the data root, and one-call loads of one or two pilots.
*/
#include "platform/binfile.h"
#include "session/OpenZuvFile.h"
#include "shell/options.h"
#include "tests/fixtures/tempdir.h"
#include "tools/zuvgen/zuvgen.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

class SessionTest : public ::testing::Test {
protected:
    TempDir drive;
    std::string oldCwd;

    void SetUp() override
    {
        drive.UseAsDriveC();
        char buf[4096];
        oldCwd = getcwd(buf, sizeof buf) ? buf : ".";
        ASSERT_EQ(chdir(drive.path.c_str()), 0);
        WriteWholeFile(drive.Sub("diag.xml"), ReadWholeFile(LUNVO_SOURCE_DIR "/ui/diag.xml"));
        WriteWholeFile(drive.Sub("ZUV DATA/INIFILES/.keep"), "");
    }
    void TearDown() override
    {
        FreePilotSession(gPilots[0]);
        FreePilotSession(gPilots[1]);
        (void)!chdir(oldCwd.c_str());
    }

    static ZuvGenOptions SmallSession(int driver = 0)
    {
        ZuvGenOptions o;
        o.driverIndex = driver;
        o.driver = driver ? "DRIVER B" : "DRIVER A";
        o.durationSec = 600.0;
        return o;
    }

    /* Writes bytes as the session file of pilot i; returns its system path. */
    std::string Put(int i, const std::vector<uint8_t> &bytes)
    {
        std::string rel = "ZUV DATA/TRACKS/TRACK/SESSION/P" + std::to_string(i) + ".ZUV";
        WriteWholeFile(drive.Sub(rel), std::string(bytes.begin(), bytes.end()));
        std::string sys = "C:\\ZUV DATA\\TRACKS\\TRACK\\SESSION\\P" + std::to_string(i) + ".ZUV";
        snprintf(gPilotFilePath[i], PATH_SIZE, "%s", sys.c_str());
        return drive.Sub(rel);
    }

    int Load(const std::vector<uint8_t> &a)
    {
        Put(0, a);
        gNbPilots = 1;
        return OpenPilotFiles();
    }
    int Load(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
    {
        Put(0, a);
        Put(1, b);
        gNbPilots = 2;
        return OpenPilotFiles();
    }

    /* Offset of the descriptor whose identifier starts with ident. */
    static size_t Descriptor(const std::vector<uint8_t> &f, const char *ident)
    {
        for (size_t d = 0x300; d < 0x2300; d += 128)
            if (memcmp(&f[d + 1], ident, strlen(ident)) == 0 &&
                (f[d + 1 + strlen(ident)] == ' ' || strlen(ident) == 8))
                return d;
        ADD_FAILURE() << "no descriptor " << ident;
        return 0x300;
    }
};
