#pragma once
/*
** Pilot A with LAT and LONG channels of known values, built by hand, a
** temporary drive C:, the globe link in its recording form and the web
** server on a free port; a loopback client that lets the event loop run
** while it waits.
*/
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/globe.h"
#include "platform/ui/ui.h"
#include "session/OpenZuvFile.h"
#include "shell/options.h"
#include "tests/fixtures/tempdir.h"
#include "track/googleearth.h"
#include "track/kmlserver.h"

class GlobeTest : public ::testing::Test {
protected:
    TempDir drive;

    void SetUp() override
    {
        drive.UseAsDriveC();
        gOptions = AppOptions{};
        gDataSettings = DataSettings{};
        gDisplayOptions = DisplayOptions{};
        gDataSettings.googleOn = 1;
        gDataSettings.googlePort = 13790;
        GlobeUseRecorder("");
        gKmlPlacemarkBuffer[0] = 0;
        gGoogleEarthApp = 0;
    }
    void TearDown() override
    {
        StopKmlServer();
        FreePilotSession(gPilots[0]);
        gNbPilots = -1;
    }

    static ChannelRecord GpsChannel(const char *name, int rateIndex, std::vector<float> samples)
    {
        ChannelRecord c;
        snprintf(c.ident, sizeof c.ident, "%s", name);
        snprintf(c.label, sizeof c.label, "%s", name);
        c.rateIndex = rateIndex;
        c.channelClass = CLASS_GPS;
        c.nbSamples = (int)samples.size();
        c.samples = std::move(samples);
        return c;
    }

    /* Pilot A: GPS at rate group `rateIndex`, its shown lap the samples
    ** [start, start + count) of the arrays. gpsChannels 0 leaves LONG out. */
    static void MakePilotA(std::vector<float> lat, std::vector<float> lon, int start, int count, int rateIndex = 3,
                           bool withLong = true)
    {
        PilotSession *a = gPilots[0];
        FreePilotSession(a);
        a->channels.push_back(GpsChannel("LAT", rateIndex, std::move(lat)));
        if (withLong)
            a->channels.push_back(GpsChannel("LONG", rateIndex, std::move(lon)));
        a->latChannel = &a->channels[0];
        a->longChannel = withLong ? &a->channels[1] : nullptr;
        a->laps.resize(2);
        a->nbLaps = 1;
        a->laps[0].start[rateIndex] = start;
        a->laps[0].count[rateIndex] = count;
        a->laps[0].enabled = 1;
        a->currentLap = &a->laps[0];
        a->currentLapIndex = 0;
        gNbPilots = 1;
    }

    /* A lap spanning latitudes 45.0 .. 45.5 and longitudes 4.0 .. 4.5, with
    ** samples far away before and after it. */
    static void MakeKnownLap()
    {
        MakePilotA({0.0f, 45.0f, 45.5f, 45.25f, 89.0f}, {-100.0f, 4.5f, 4.0f, 4.25f, 100.0f}, 1, 3);
    }

    /* The web server on a free port, the link's documents naming it. */
    void StartServer()
    {
        gDataSettings.googlePort = 0;
        StartKmlServer();
        ASSERT_GT(KmlServerPort(), 0);
        gDataSettings.googlePort = KmlServerPort();
    }
};

/* ---- a loopback client ---------------------------------------------------- */

inline int ConnectLoopback(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (sockaddr *)&addr, sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline void SendAll(int fd, const std::string &bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += (size_t)n;
    }
}

/* Lets the event loop run for ms milliseconds. */
inline void PumpEvents(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        ProcessSystemEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct Reply {
    std::string bytes;     /* everything received */
    bool closed = false;   /* the server closed (end of stream) */
    bool reset = false;    /* ... with a connection reset */
    int waitedMs = 0;      /* until the close */
};

/* Reads until the server closes or timeoutMs pass, running the event loop
** meanwhile (the server lives on this thread). Closes fd. */
inline Reply ReadUntilClosed(int fd, int timeoutMs = 5000)
{
    Reply r;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        ProcessSystemEvents();
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1) > 0) {
            char buf[4096];
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n > 0) {
                r.bytes.append(buf, (size_t)n);
                continue;
            }
            r.closed = true;
            r.reset = n < 0 && errno == ECONNRESET;
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs))
            break;
    }
    r.waitedMs = (int)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    close(fd);
    return r;
}

/* One request on a new connection. */
inline Reply Ask(int port, const std::string &request)
{
    int fd = ConnectLoopback(port);
    EXPECT_GE(fd, 0);
    SendAll(fd, request);
    return ReadUntilClosed(fd);
}
