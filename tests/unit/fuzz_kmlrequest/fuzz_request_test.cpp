/*
** Seeded mutation loop over the web server's requests, on real loopback
** TCP: random bytes, mutated valid requests, pieces with pauses, clients
** that close before the end. Every connection must end closed (answered or
** not) and the server must be free for the next one.
*/
#include "tests/unit/globe/globefixture.h"

#include <random>

#include "platform/tcpserver.h"

TEST_F(GlobeTest, FuzzedRequestsNeverWedgeTheServer)
{
    StartServer();
    snprintf(gKmlPlacemarkBuffer, sizeof gKmlPlacemarkBuffer, "%s", "<kml/>");
    std::mt19937 rng(1234);
    const std::string valid = "GET /init.kml HTTP/1.0\r\nHost: localhost\r\n\r\n";
    for (int round = 0; round < 300; round++) {
        std::string request;
        const int kind = (int)(rng() % 3);
        if (kind == 0) {
            request.resize(rng() % 600);
            for (char &c : request)
                c = (char)(rng() & 0xFF);
        } else {
            request = valid;
            for (int m = (int)(rng() % 4); m > 0; m--)
                request[rng() % request.size()] = (char)(rng() & 0xFF);
            if (kind == 2)
                request += std::string(rng() % 2000, 'x');
        }
        /* A request with no line end under 255 bytes waits out the client's
        ** time limit: a few rounds only, or the loop would take minutes. */
        if (round % 100 != 99)
            request += "\n";
        int fd = ConnectLoopback(KmlServerPort());
        ASSERT_GE(fd, 0) << round;
        const size_t cut = request.empty() ? 0 : rng() % request.size();
        SendAll(fd, request.substr(0, cut));
        if (rng() % 8 == 0) {   /* the client gives up half way */
            close(fd);
            PumpEvents(2);
            continue;
        }
        PumpEvents((int)(rng() % 5));
        SendAll(fd, request.substr(cut));
        Reply reply = ReadUntilClosed(fd, 4 * kKmlClientLimitMs);
        ASSERT_TRUE(reply.closed) << round;
        if (!reply.bytes.empty()) {
            EXPECT_EQ(reply.bytes.compare(0, 17, "HTTP/1.0 200 OK\r\n"), 0) << round;
        }
    }
    PumpEvents(50);
    EXPECT_EQ(gKmlClient, 0u);
    EXPECT_EQ(TCPConversationCount(), 0);
    /* Still serving. */
    EXPECT_FALSE(Ask(KmlServerPort(), valid).bytes.empty());
}
