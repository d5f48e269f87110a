/*
** The globe link's documents and calls, through the recording form, and
** the KML path export.
*/
#include "tests/unit/globe/globefixture.h"

#include <cmath>
#include <limits>

#include "platform/files.h"
#include "platform/ui/uitest.h"
#include "session/error.h"

// This is the declaration and kml root line shared by every live document below. Whole documents
// are compared with EXPECT_EQ, so tabs and line ends must match byte for byte.
static const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "\t<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n";

// This is the car icon style, whose href carries the server port. SetUp sets googlePort to 13790,
// which is the port the expected documents use.
static std::string Style(int port)
{
    return "\t<Style id=\"car\">\n"
           "\t <Icon>\n"
           "      <href>http://localhost:" + std::to_string(port) + "/googleearth/sportscar.png</href>\n"
           "    </Icon>\n"
           "\t</Style>\n";
}

TEST_F(GlobeTest, ConnectionLoadsTheLinkDocumentsAndCentresOnTheLap)
{
    MakeKnownLap();
    ConnectGoogleEarth();
    CenterGoogleEarthCamera();
    LogoutGoogleEarth();

    // The LoadKmlData sizes are taken from the recorded documents themselves. This list therefore
    // checks call order and lengths, and the document texts are compared separately. The camera
    // target 45.25/4.25 is the middle of the lap's span: (45.0 + 45.5)/2 and (4.0 + 4.5)/2. The
    // samples outside the lap (0 and 89, −100 and 100) would move it.
    const std::vector<std::string> expectedCalls = {
        "NewApplication -> 1",
        "ActiveApplication 1 -> 1",
        "IsOnline 1 -> 1",
        "LoadKmlData 1 " + std::to_string(GlobeRecordedKml().at(0).size()),
        "LoadKmlData 1 " + std::to_string(GlobeRecordedKml().at(1).size()),
        "SetCameraParams 1 45.250000 4.250000 3000.000000 1 0.000000 0.000000 0.000000 5.000000",
        "Logout 1",
        "DiscardHandle 1",
    };
    EXPECT_EQ(GlobeRecordedCalls(), expectedCalls);
    // After logout the stored handle is back to 0.
    EXPECT_EQ(gGoogleEarthApp, 0);

    // The first document deletes the folder "ZUV" under init.kml. The second makes the globe fetch
    // init.kml from the local server, with a refresh interval of 0 and refresh mode onInterval.
    const std::string control = std::string(kHead) +
                                "\t<NetworkLinkControl>\n"
                                "\t<Update>\n"
                                "\t<targetHref>http://localhost:13790/init.kml</targetHref>\n"
                                "\t<Delete>\n"
                                "\t<Folder targetId=\"ZUV\"></Folder>\n"
                                "\t</Delete>\n"
                                "\t</Update>\n"
                                "\t</NetworkLinkControl>\n"
                                "\t</kml>\n";
    const std::string link = std::string(kHead) +
                             "\t<NetworkLink>\n"
                             "\t<name>Position GPS</name>\n"
                             "\t<Link>\n"
                             "\t<href>http://localhost:13790/init.kml</href>\n"
                             "\t<refreshInterval>0</refreshInterval>\n"
                             "\t<refreshMode>onInterval</refreshMode>\n"
                             "\t</Link>\n"
                             "\t</NetworkLink>\n"
                             "\t</kml>\n";
    EXPECT_EQ(GlobeRecordedKml().at(0), control);
    EXPECT_EQ(GlobeRecordedKml().at(1), link);

    /* The first placemark: the middle of the lap's own samples. */
    const std::string placemark = std::string(kHead) +
                                  "\t<Document>\n"
                                  "\t<Folder id=\"ZUV\">\n" + Style(13790) +
                                  "\t<Placemark id=\"pointGPS\">\n"
                                  "\t<name>GPS</name>\n"
                                  "\t<styleUrl>#car</styleUrl>\n"
                                  "\t<Point>\n"
                                  "\t<coordinates>4.250000,45.250000,0</coordinates>\n"
                                  "\t</Point>\n"
                                  "\t</Placemark>\n"
                                  "\t</Folder>\n"
                                  "\t</Document>\n"
                                  "\t</kml>\n";
    // The placemark lands in gKmlPlacemarkBuffer, the same buffer the server tests find served as
    // the body of init.kml.
    EXPECT_EQ(std::string(gKmlPlacemarkBuffer), placemark);
}

TEST_F(GlobeTest, EachConnectionReplacesTheHandleAndOnlyTheLastIsLoggedOut)
{
    MakeKnownLap();
    // The second argument 0 makes the recorder never report the application as online.
    GlobeUseRecorder("", 0);   /* never online */
    ConnectGoogleEarth();
    EXPECT_EQ(gGoogleEarthApp, 1);
    // The expected count is NewApplication and ActiveApplication, then 9999 IsOnline polls.
    // Because the globe never comes online, no KML is loaded and the buffer stays empty.
    EXPECT_EQ(GlobeRecordedCalls().size(), 2u + 9999u);   /* New, Active, then every poll */
    EXPECT_TRUE(GlobeRecordedKml().empty());
    EXPECT_STREQ(gKmlPlacemarkBuffer, "");

    ConnectGoogleEarth();
    LogoutGoogleEarth();
    const auto &calls = GlobeRecordedCalls();
    ASSERT_GE(calls.size(), 5u);
    // Index 2 + 9999 is the first call after the first connection's polls. Reconnecting discards
    // handle 1 before a second handle is created.
    EXPECT_EQ(calls[2 + 9999], "DiscardHandle 1");
    EXPECT_EQ(calls[3 + 9999], "NewApplication -> 2");
    // Logout goes only to handle 2 and is second to last, followed by DiscardHandle as in the full
    // connection above.
    EXPECT_EQ(calls[calls.size() - 2], "Logout 2");
}

TEST_F(GlobeTest, NothingIsAskedOfTheGlobeWithoutTheLinkOrWithoutGps)
{
    MakeKnownLap();
    // With googleOn at 0, connecting, moving the cursor, centring and logging out all reach
    // neither the recorder nor the buffer.
    gDataSettings.googleOn = 0;
    ConnectGoogleEarth();
    const float lat[] = {1.0f}, lon[] = {2.0f};
    UpdateGoogleEarthPlacemark(lat, lon, 0, 50.0f);
    CenterGoogleEarthCamera();
    LogoutGoogleEarth();
    EXPECT_TRUE(GlobeRecordedCalls().empty());
    EXPECT_STREQ(gKmlPlacemarkBuffer, "");

    gDataSettings.googleOn = 1;
    // Here latChannel is set and longChannel is null, and connecting still makes no call.
    MakePilotA({45.0f}, {}, 0, 1, 3, false);   /* LAT without LONG */
    ConnectGoogleEarth();
    EXPECT_TRUE(GlobeRecordedCalls().empty());
}

TEST_F(GlobeTest, CursorMovesWriteTheUpdateDocumentNamedAfterTheSpeed)
{
    const float lat[] = {45.0f, 45.5f}, lon[] = {4.0f, 4.5f};
    // Index 1 picks the second entry of each array. The name is the speed cut toward zero, so
    // 123.9 gives 123. The update has no Folder, and its name follows styleUrl.
    UpdateGoogleEarthPlacemark(lat, lon, 1, 123.9f);
    const std::string update = std::string(kHead) +
                               "\t<Document>\n" + Style(13790) +
                               "\t<Placemark id=\"pointGPS\">\n"
                               "\t<styleUrl>#car</styleUrl>\n"
                               "\t<name>123</name>\n"
                               "\t<Point>\n"
                               "\t<coordinates>4.500000,45.500000,0</coordinates>\n"
                               "\t</Point>\n"
                               "\t</Placemark>\n"
                               "\t</Document>\n"
                               "\t</kml>\n";
    EXPECT_EQ(std::string(gKmlPlacemarkBuffer), update);
    // The recorder sees no call: the new document only waits in the buffer.
    EXPECT_TRUE(GlobeRecordedCalls().empty());   /* the globe fetches it itself */

    // These cases pin the conversion of the speed name: −0.5 truncates to 0, NaN gives 0, and
    // ±1e12 and infinity stop at the 32-bit int limits.
    const struct {
        float speed;
        const char *name;
    } cases[] = {
        {-0.5f, "<name>0</name>"},
        {std::numeric_limits<float>::quiet_NaN(), "<name>0</name>"},
        {1e12f, "<name>2147483647</name>"},
        {-1e12f, "<name>-2147483648</name>"},
        {std::numeric_limits<float>::infinity(), "<name>2147483647</name>"},
    };
    for (const auto &c : cases) {
        UpdateGoogleEarthPlacemark(lat, lon, 0, c.speed);
        EXPECT_NE(std::string(gKmlPlacemarkBuffer).find(c.name), std::string::npos) << c.speed;
    }
}

/* ---- "Export GE" ----------------------------------------------------------- */

static std::string PathFile(const std::string &coordinates)
{
    // The export document uses a different namespace from the live documents. It writes one
    // "longitude,latitude,0" line per sample inside a single extruded LineString.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<kml xmlns=\"http://earth.google.com/kml/2.1\">\n"
           "<Document>\n"
           "<name>Paths</name>"
           "<Style id=\"yellowLineGreenPoly\">\n<LineStyle>\n<color>7f00ffff</color>\n<width>4</width>\n"
           "</LineStyle>\n<PolyStyle>\n<color>7f00ff00</color>\n</PolyStyle>\n</Style>"
           "<Placemark>\n<name>Absolute Extruded</name>\n<description>Transparent green wall with yellow "
           "outlines</description>\n<styleUrl>#yellowLineGreenPoly</styleUrl>\n<LineString>\n<extrude>1</extrude>\n"
           "<tessellate>1</tessellate>\n<altitudeMode>absolute</altitudeMode>\n<coordinates>\n" +
           coordinates + "</coordinates>\n</LineString>\n</Placemark>\n</Document>\n</kml>\n";
}

TEST_F(GlobeTest, ExportWritesTheShownLapsOwnSamples)
{
    /* 10 Hz GPS; the lap is samples 1..3, and the session's other samples
    ** must not appear. */
    MakeKnownLap();
    // The callback turns any message from the popup script into a test failure.
    UiScriptPopups([](const std::string &m) { ADD_FAILURE() << m; });
    // The answered name has no extension, and the written file is lap.kml.
    QueuePopupAnswer(POPUP_FILE, 1, drive.Sub("lap"));   /* ".kml" is added */
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ExportMap2GoogleEarth(0, 0, nullptr, 0);
    EXPECT_EQ(ReadWholeFile(drive.Sub("lap.kml")),
              PathFile("4.500000,45.000000,0\n4.000000,45.500000,0\n4.250000,45.250000,0\n"));
    ASSERT_EQ(ShownPopups().size(), 2u);   /* the file popup, then where the file went */
    EXPECT_EQ(ShownPopups()[0].kind, POPUP_FILE);
    EXPECT_EQ(ShownPopups()[1].title, "Info");
    EXPECT_EQ(ShownPopups()[1].text, "The file " + drive.Sub("lap.kml") + " was written.");
    // Table 1 gives the French message for the same export, which rewrites the same file. Table 0
    // is put back so later tests see English.
    SelectMessageTable(1);
    QueuePopupAnswer(POPUP_FILE, 1, drive.Sub("lap"));
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ExportMap2GoogleEarth(0, 0, nullptr, 0);
    SelectMessageTable(0);
    EXPECT_EQ(ShownPopups().back().text, "Le fichier " + drive.Sub("lap.kml") + " a été écrit.");
}

TEST_F(GlobeTest, ExportWithoutGpsTellsTheUserAndWritesNothing)
{
    UiScriptPopups([](const std::string &m) { ADD_FAILURE() << m; });
    MakePilotA({45.0f, 45.1f}, {}, 0, 2, 3, false);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ExportMap2GoogleEarth(0, 0, nullptr, 0);
    ASSERT_EQ(ShownPopups().size(), 1u);
    EXPECT_EQ(ShownPopups()[0].text, "No GPS data available");
    // No answers are left, so the queued message answer was used and no file popup was asked for.
    EXPECT_EQ(PendingPopupAnswers(), 0);

    /* With GPS, a cancelled file popup writes nothing either. */
    MakeKnownLap();
    // Answer 0 cancels the file popup.
    QueuePopupAnswer(POPUP_FILE, 0);
    ExportMap2GoogleEarth(0, 0, nullptr, 0);
    EXPECT_TRUE(ListDir(drive.path, "*.kml").empty());
}

TEST_F(GlobeTest, ExportIntoAFolderThatCannotBeWrittenIsReported)
{
    MakeKnownLap();
    // A path in a folder that does not exist gives −2, and a writable path gives 0.
    EXPECT_EQ(WriteKmlPath(gPilots[0], drive.Sub("missing/lap.kml").c_str()), -2);
    EXPECT_EQ(WriteKmlPath(gPilots[0], drive.Sub("lap.kml").c_str()), 0);
}
