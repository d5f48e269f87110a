/*
** The local web server over real TCP on 127.0.0.1 (a free port each time).
*/
#include "tests/unit/globe/globefixture.h"

#include <clocale>
#include <ctime>
#include <cstdlib>
#include <regex>

#include "platform/tcpserver.h"
#include "platform/text.h"
#include "platform/ui/uitest.h"
#include "session/error.h"

// This is a complete HTTP/1.1 request for init.kml; the expected replies still start with
// HTTP/1.0.
static const char kRequest[] = "GET /init.kml HTTP/1.1\r\nHost: localhost\r\nAccept: */*\r\n\r\n";

/* Header lines (without CR LF) and body of a response. */
struct Response {
    std::vector<std::string> lines;
    std::string body;
};

// Splits a reply at the first blank line into header lines and a body. For example, "HTTP/1.0 200
// OK\r\nA: b\r\n\r\nXY" gives {"HTTP/1.0 200 OK", "A: b"} and "XY". The last header's CR LF is the
// start of the blank line, so pos passes end and the loop stops. A reply with no blank line,
// including an empty one, gives no lines and no body, so the six-line checks fail on it.
static Response Split(const std::string &bytes)
{
    Response r;
    size_t end = bytes.find("\r\n\r\n");
    if (end == std::string::npos)
        return r;
    size_t pos = 0;
    while (pos < end) {
        size_t eol = bytes.find("\r\n", pos);
        r.lines.push_back(bytes.substr(pos, eol - pos));
        pos = eol + 2;
    }
    r.body = bytes.substr(end + 4);
    return r;
}

/* A French locale for this process when the machine can build one. */
static bool UseFrenchLocale(const TempDir &dir)
{
    // Builds the fr_FR locale into the temporary folder and points LOCPATH there. It returns false
    // when localedef or setlocale fails, and the test then runs in the C locale.
    const std::string cmd = "localedef -i fr_FR -f UTF-8 '" + dir.Sub("fr_FR.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
        return false;
    setenv("LOCPATH", dir.path.c_str(), 1);
    return std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
}

TEST_F(GlobeTest, ServerAnswersWithTheHeaderAndThePlacemark)
{
    const bool french = UseFrenchLocale(drive);
    // A zeroed tm has month 0, so a French %b must differ from "Jan". This confirms the locale is
    // really active while the server writes its Date header.
    if (french) {   /* the locale really speaks French: "janv." */
        std::tm january{};
        char month[32];
        std::strftime(month, sizeof month, "%b", &january);
        EXPECT_STRNE(month, "Jan");
    }
    StartServer();
    const std::string document(600, 'k');
    snprintf(gKmlPlacemarkBuffer, sizeof gKmlPlacemarkBuffer, "%s", document.c_str());

    Reply reply = Ask(KmlServerPort(), kRequest);
    // The C locale is restored before the checks, so the regex and later tests do not run in
    // French.
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(reply.closed);
    EXPECT_FALSE(reply.reset);
    Response r = Split(reply.bytes);
    ASSERT_EQ(r.lines.size(), 6u) << reply.bytes;
    EXPECT_EQ(r.lines[0], "HTTP/1.0 200 OK");
    // The Date line must keep English day and month names in GMT even under a French locale. The
    // seconds field accepts 00 to 69.
    const std::regex date("Date: (Sun|Mon|Tue|Wed|Thu|Fri|Sat), [0-3][0-9] "
                          "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) 20[0-9][0-9] "
                          "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] GMT");
    EXPECT_TRUE(std::regex_match(r.lines[1], date)) << r.lines[1] << (french ? " (French locale)" : "");
    EXPECT_EQ(r.lines[2], "Server: Lunvo/2.0");
    EXPECT_EQ(r.lines[3], "Content-Type: application/vnd.google-earth.kml+xml");
    EXPECT_EQ(r.lines[4], "Content-Length: 600");
    // substr(6) drops "Date: ", so Expires must carry exactly the same time as Date.
    EXPECT_EQ(r.lines[5], "Expires: " + r.lines[1].substr(6));
    EXPECT_EQ(r.body, document);
    // After the close the server holds no client.
    EXPECT_EQ(gKmlClient, 0u);
}

TEST_F(GlobeTest, ServerServesTheDocumentOfTheLastCursorMove)
{
    StartServer();
    Reply before = Ask(KmlServerPort(), kRequest);
    Response r = Split(before.bytes);
    ASSERT_EQ(r.lines.size(), 6u);
    /* Before any placemark: a whole KML document with none, never an empty body. */
    EXPECT_EQ(r.body, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\t<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
                      "\t<Document>\n\t</Document>\n\t</kml>\n");
    EXPECT_EQ(r.lines[4], CFormat("Content-Length: %d", (int)r.body.size()));

    const float lat[] = {45.0f}, lon[] = {4.0f};
    UpdateGoogleEarthPlacemark(lat, lon, 0, 88.0f);
    /* Whatever follows the first 13 characters. */
    Reply after = Ask(KmlServerPort(), "GET /init.kmlxyz\n");
    EXPECT_EQ(Split(after.bytes).body, std::string(gKmlPlacemarkBuffer));
}

TEST_F(GlobeTest, ServerClosesOtherRequestsWithoutAByte)
{
    StartServer();
    // The server rejects a lowercase method, another path, POST, the 12-character "GET /init.km"
    // and an empty line. Each is closed with no byte sent.
    const char *const requests[] = {"get /init.kml HTTP/1.0\r\n\r\n", "GET /other.kml HTTP/1.0\r\n\r\n",
                                    "POST /init.kml HTTP/1.0\r\n\r\n", "GET /init.km\r\n", "\r\n"};
    for (const char *request : requests) {
        Reply reply = Ask(KmlServerPort(), request);
        EXPECT_TRUE(reply.closed) << request;
        EXPECT_EQ(reply.bytes, "") << request;
    }
    /* The server is free again afterwards. */
    EXPECT_FALSE(Ask(KmlServerPort(), kRequest).bytes.empty());
}

TEST_F(GlobeTest, ServerClosesASecondClientWhileTheFirstIsServed)
{
    StartServer();
    int first = ConnectLoopback(KmlServerPort());
    // The pump lets the server accept the first client. The second client is then closed at once
    // while the first, which has not sent anything yet, is still served afterwards.
    PumpEvents(50);
    Reply second = Ask(KmlServerPort(), kRequest);
    EXPECT_TRUE(second.closed);
    EXPECT_EQ(second.bytes, "");
    SendAll(first, kRequest);
    Reply reply = ReadUntilClosed(first);
    EXPECT_EQ(Split(reply.bytes).lines.size(), 6u);
}

TEST_F(GlobeTest, ServerAnswersALongRequestWithoutAReset)
{
    StartServer();
    // The request carries a 1000-byte header. Closing a socket with received bytes still unread
    // makes TCP send a reset (ECONNRESET on the client), so the test requires a normal end of
    // stream.
    std::string request = "GET /init.kml HTTP/1.0\r\nX-Padding: " + std::string(1000, 'p') + "\r\n\r\n";
    Reply reply = Ask(KmlServerPort(), request);
    EXPECT_TRUE(reply.closed);
    EXPECT_FALSE(reply.reset);
    EXPECT_EQ(Split(reply.bytes).lines.size(), 6u);
}

TEST_F(GlobeTest, ServerAnswersOnceTheFirst13CharactersAreInAndAHalfClosedClientToo)
{
    StartServer();
    const std::string document(600, 'k');
    snprintf(gKmlPlacemarkBuffer, sizeof gKmlPlacemarkBuffer, "%s", document.c_str());
    // No line end: the client waits for the answer with its side open.
    int bare = ConnectLoopback(KmlServerPort());
    // There is no line end and the client's side stays open. The answer must come once 13
    // characters are in, well before kKmlClientLimitMs.
    SendAll(bare, "GET /init.kml");
    Reply r = ReadUntilClosed(bare);
    EXPECT_EQ(Split(r.bytes).body, document);
    EXPECT_LT(r.waitedMs, kKmlClientLimitMs) << "answered, not dropped at the time limit";
    // The whole request, then the client's side closed for writing.
    for (const std::string &request : {std::string(kRequest), std::string("GET /init.kml")}) {
        int fd = ConnectLoopback(KmlServerPort());
        SendAll(fd, request);
        // SHUT_WR sends the end of the client's stream while its read side stays open. The server
        // must still answer, whether or not the request had its header lines.
        shutdown(fd, SHUT_WR);
        Reply half = ReadUntilClosed(fd);
        EXPECT_TRUE(half.closed) << request;
        EXPECT_EQ(Split(half.bytes).lines.size(), 6u) << request;
        EXPECT_EQ(Split(half.bytes).body, document) << request;
    }
    // Shorter than 13 characters, then closed: nothing to answer.
    int shortRequest = ConnectLoopback(KmlServerPort());
    // Twelve characters and then the end of stream: nothing to answer, and the client slot is
    // freed.
    SendAll(shortRequest, "GET /init.km");
    shutdown(shortRequest, SHUT_WR);
    EXPECT_EQ(ReadUntilClosed(shortRequest).bytes, "");
    EXPECT_EQ(gKmlClient, 0u);
}

TEST_F(GlobeTest, ServerWaitsForARequestInPiecesButDropsAnIdleClient)
{
    StartServer();
    int fd = ConnectLoopback(KmlServerPort());
    SendAll(fd, "GET /in");
    PumpEvents(200);
    // The request is completed after a 200 ms pause and is answered as if it had arrived at once.
    SendAll(fd, "it.kml HTTP/1.0\r\n\r\n");
    Reply split = ReadUntilClosed(fd);
    EXPECT_EQ(Split(split.bytes).lines.size(), 6u);

    int idle = ConnectLoopback(KmlServerPort());
    // An idle client is dropped after kKmlClientLimitMs with no bytes sent. Reading for four times
    // the limit leaves room for scheduling delays.
    Reply dropped = ReadUntilClosed(idle, 4 * kKmlClientLimitMs);
    EXPECT_TRUE(dropped.closed);
    EXPECT_EQ(dropped.bytes, "");
    EXPECT_EQ(gKmlClient, 0u);
    // No TCP conversation is left open after the drop.
    EXPECT_EQ(TCPConversationCount(), 0);
    /* The link works again for the next client. */
    EXPECT_EQ(Split(Ask(KmlServerPort(), kRequest).bytes).lines.size(), 6u);
}

TEST_F(GlobeTest, PortInUseIsToldAndTheRunGoesOnWithoutTheServer)
{
    // Registering on port 0 takes a free port, which the server is then told to use.
    const int taken = RegisterTCPServer(0, [](unsigned, int, int, void *) { return 0; }, nullptr);
    ASSERT_GT(taken, 0);
    gDataSettings.googlePort = taken;
    UiScriptPopups([](const std::string &m) { ADD_FAILURE() << m; });
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    // The clash leaves KmlServerPort at 0 and shows one popup. The popup names the port and points
    // to Options > Map.
    StartKmlServer();
    EXPECT_EQ(KmlServerPort(), 0);
    ASSERT_EQ(ShownPopups().size(), 1u);
    EXPECT_NE(ShownPopups()[0].text.find(std::to_string(taken)), std::string::npos);
    /* It sends the user to where the port is set, in the user's language. */
    EXPECT_NE(ShownPopups()[0].text.find("Options > Map"), std::string::npos) << ShownPopups()[0].text;
    // With the French table the same failure gives the title "Erreur" and the French menu path.
    // gMessages is reset to nullptr afterwards.
    gMessages = gMessageTableFr;
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    StartKmlServer();
    gMessages = nullptr;
    ASSERT_EQ(ShownPopups().size(), 2u);
    EXPECT_EQ(ShownPopups()[1].title, "Erreur");
    EXPECT_NE(ShownPopups()[1].text.find("Options > Tracé"), std::string::npos) << ShownPopups()[1].text;
    EXPECT_NE(ShownPopups()[1].text.find("déjà utilisé"), std::string::npos);
    UnregisterTCPServer(taken);

    /* With the link off nothing is registered at all. */
    gDataSettings.googleOn = 0;
    gDataSettings.googlePort = 0;
    StartKmlServer();
    EXPECT_EQ(KmlServerPort(), 0);
}

TEST_F(GlobeTest, ServerServesTheCarPictureFromTheIconFolder)
{
    StartServer();
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // The picture is looked up in icones/ under the working directory, so the test moves into the
    // temporary drive and returns to the old directory afterwards.
    ASSERT_EQ(chdir(drive.path.c_str()), 0);
    const std::string png("\x89PNG\r\n\x1a\n-car-", 13);
    /* No picture yet: closed without a byte, like any unknown request. */
    Reply none = Ask(KmlServerPort(), "GET /googleearth/sportscar.png HTTP/1.1\r\n\r\n");
    WriteWholeFile(drive.Sub("icones/sportscar.png"), png);
    Reply reply = Ask(KmlServerPort(), "GET /googleearth/sportscar.png HTTP/1.1\r\n\r\n");
    (void)!chdir(old);
    EXPECT_EQ(none.bytes, "");
    Response r = Split(reply.bytes);
    ASSERT_EQ(r.lines.size(), 6u);
    EXPECT_EQ(r.lines[3], "Content-Type: image/png");
    // The length is that of the 13-byte content written to icones/sportscar.png.
    EXPECT_EQ(r.lines[4], "Content-Length: 13");
    EXPECT_EQ(r.body, png);
}

TEST_F(GlobeTest, LinkOptionsApplyAtOnce)
{
    /* Two free ports, found by registering on port 0. */
    int ports[2];
    // Each StartServer registers on port 0 and records the port it got. Stopping frees the port
    // for later use.
    for (int &port : ports) {
        StartServer();
        port = KmlServerPort();
        StopKmlServer();
    }
    gDataSettings.googleOn = 0;
    ApplyKmlServerOption();
    EXPECT_EQ(KmlServerPort(), 0);
    // The steps are: link on at the first port, moved to the second, turned off, and on again.
    // After each step only the configured port must accept connections.
    struct Step { int on, port; } steps[] = {{1, ports[0]}, {1, ports[1]}, {0, ports[1]}, {1, ports[1]}};
    for (const Step &s : steps) {
        gDataSettings.googleOn = s.on;
        gDataSettings.googlePort = s.port;
        ApplyKmlServerOption();
        EXPECT_EQ(KmlServerPort(), s.on ? s.port : 0) << s.on << " " << s.port;
        for (int port : ports) {
            const int fd = ConnectLoopback(port);
            // ConnectLoopback gives −1 when the connection is refused, so a port that was let go
            // must refuse.
            EXPECT_EQ(fd >= 0, s.on && port == s.port) << port;
            if (fd >= 0) {
                SendAll(fd, kRequest);
                // rfind(…, 0) checks that the reply starts with the status line.
                EXPECT_EQ(ReadUntilClosed(fd).bytes.rfind("HTTP/1.0 200 OK", 0), 0u) << port;
            }
        }
    }
}

TEST_F(GlobeTest, ThePlacemarkIsAtTheLapCentreWithoutAConnection)
{
    MakeKnownLap();
    gDataSettings.googleOn = 0;
    // With the link off, the buffer stays empty.
    PlacePlacemarkAtLapCentre();
    EXPECT_STREQ(gKmlPlacemarkBuffer, "");
    gDataSettings.googleOn = 1;
    // With the link on, the placemark goes to the lap centre 4.25/45.25 and the recorder sees no
    // call at all.
    PlacePlacemarkAtLapCentre();
    EXPECT_NE(std::string(gKmlPlacemarkBuffer).find("<coordinates>4.250000,45.250000,0</coordinates>"),
              std::string::npos) << gKmlPlacemarkBuffer;
    EXPECT_TRUE(GlobeRecordedCalls().empty());   /* no globe program asked for */
}
