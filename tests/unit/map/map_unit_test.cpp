// Track map extraction arithmetic, the session file's GPS descriptors, map
// file limits and split-set files, without widgets.
#include <cmath>

#include "platform/files.h"
#include "session/helpers.h"
#include "tests/unit/session/sessionfixture.h"
#include "track/mapextraction.h"
#include "track/splitsets.h"

namespace {

// Tests the track-map code through global state: each test fills gExtractedMap by hand or extracts
// it from a generated session loaded as pilot A, then checks ProjectMapPoints, RotateMap, the map
// writer and reader, and the split-set reader and writer. LoadOne builds a session with
// ZuvGenBuild, places it in slot 0 with Put and opens it with OpenPilotFiles, so ExtractMapFromGps
// can read gPilotFilePath[0]. Slot finds a descriptor in the raw bytes so a test can rewrite its
// identifier and Put the file again. gExtractedMap and gDataSettings are globals, so each test
// sets every field it relies on before calling.
struct MapUnitTest : SessionTest {
    /* One generated session loaded as pilot A; returns its bytes. */
    std::vector<uint8_t> LoadOne(int version = 3)
    {
        ZuvGenOptions o = SmallSession();
        o.version = version;
        o.durationSec = 300.0;
        std::vector<uint8_t> bytes = ZuvGenBuild(o);
        Put(0, bytes);
        // One pilot, so OpenPilotFiles opens slot 0 only.
        gNbPilots = 1;
        EXPECT_EQ(OpenPilotFiles(), 0);
        return bytes;
    }
    /* Slot of the descriptor whose identifier is `ident`. */
    static int Slot(const std::vector<uint8_t> &bytes, const char *ident)
    {
        // Scans every descriptor slot and compares from one byte into each descriptor. Only
        // strlen(ident) bytes are compared, so "LONG" also matches a stored "LONGITUD". The result
        // is -1 when no slot matches.
        for (int s = 0; s < ZUV_MAX_DESCRIPTORS; s++)
            if (memcmp(&bytes[ZUV_DESCRIPTORS + ZUV_DESCRIPTOR_SIZE * s + 1], ident, strlen(ident)) == 0)
                return s;
        return -1;
    }
};

TEST(MapProjection, TheSquareIsScaledMeasuredCentredOnItsFivePointsAndTurnedClockwise)
{
    const float a = 0.001f, lon = 0.1f, lat = 0.5f;
    ExtractedMap &m = gExtractedMap;
    // The vectors hold count + 1 entries: the extra last slot, zero here, is expected back as a
    // copy of point 0, which closes the lap.
    m.count = 4;
    m.x = {lon, lon + a, lon + a, lon, 0.0f};
    m.y = {lat, lat, lat + a, lat + a, 0.0f};
    m.dist.assign(5, 0.0f);
    ASSERT_EQ(ProjectMapPoints(), 4);
    // East-west span: the longitude step times the mean cosine of the two latitudes, because a
    // degree of longitude shortens away from the equator. North-south span: the latitude step
    // times MAP_UNITS_PER_RADIAN.
    const double w = (double)a * MAP_UNITS_PER_RADIAN * std::fabs(std::cos((double)(lat + a)) + std::cos((double)lat)) / 2;
    const double h = (double)a * MAP_UNITS_PER_RADIAN;
    // Corners (0,0) (W,0) (W,H) (0,H) and the closing (0,0): the mean counts point 0 twice
    // (within the float rounding of the angles: a few centimetres).
    const double mx = 2 * w / 5, my = 2 * h / 5;
    // The mean x is (0 + W + W + 0 + 0) / 5 = 2W/5, and the mean y is 2H/5 likewise, so each
    // expected point is its corner minus that mean.
    const double cx[5] = {0, w, w, 0, 0}, cy[5] = {0, 0, h, h, 0};
    // Cumulative path length along the square: 0, W, W+H, 2W+H, then back at the start 2W+2H.
    const double cd[5] = {0, w, w + h, 2 * w + h, 2 * w + 2 * h};
    for (int i = 0; i < 5; i++) {
        EXPECT_NEAR(m.x[(size_t)i], cx[i] - mx, 0.25) << i;
        EXPECT_NEAR(m.y[(size_t)i], cy[i] - my, 0.25) << i;
        EXPECT_NEAR(m.dist[(size_t)i], cd[i], 0.25) << i;
    }
    // A quarter turn clockwise: (10, 0) -> (0, -10).
    float x[2] = {10.0f, 0.0f}, y[2] = {0.0f, 10.0f};
    // A positive angle turns clockwise, so the second point, (0, 10), becomes (10, 0).
    RotateMap((float)(M_PI / 2), x, y, 2);
    EXPECT_NEAR(x[0], 0.0f, 1e-5);
    EXPECT_NEAR(y[0], -10.0f, 1e-5);
    EXPECT_NEAR(x[1], 10.0f, 1e-5);
    EXPECT_NEAR(y[1], 0.0f, 1e-5);
}

TEST(MapProjection, OnePointKeepsItsRadiansAndLengthZero)
{
    ExtractedMap &m = gExtractedMap;
    m.count = 1;
    m.x = {0.2f, 0.2f};
    m.y = {0.7f, 0.7f};
    m.dist = {5.0f, 5.0f};
    // With a single point nothing is projected or centred, so the radians stay as they are.
    ASSERT_EQ(ProjectMapPoints(), 1);
    EXPECT_EQ(m.x[0], 0.2f);
    EXPECT_EQ(m.y[0], 0.7f);
    // dist was preset to 5, so zeros here show that both slots are reset.
    EXPECT_EQ(m.dist[0], 0.0f);
    EXPECT_EQ(m.dist[1], 0.0f);
}

TEST(MapProjection, ForwardFillAndBytes)
{
    const float v[6] = {0, 0, 3, 0, 0, 9};
    // A zero counts as missing and NextValidValue returns the first non-zero value at or after the
    // index. From slot 0 or slot 2 that is 3. From slot 3 the search reaches slot 5, which equals
    // n and is included.
    EXPECT_EQ(NextValidValue(v, 0, 5), 3.0f);
    EXPECT_EQ(NextValidValue(v, 2, 5), 3.0f);
    EXPECT_EQ(NextValidValue(v, 3, 5), 9.0f) << "a run reaching slot n ends with slot n";
    const uint8_t b[5] = {0x00, 0x34, 0x12, 0xFF, 0x80};
    // Little-endian read: bytes 1 and 2 (0x34, 0x12) give 0x1234. Four bytes from slot 1 add 0xFF
    // and 0x80 as the high bytes.
    EXPECT_EQ(BytesToUInt(b, 1, 2), 0x1234u);
    EXPECT_EQ(BytesToUInt(b, 1, 4), 0x80FF1234u);
    EXPECT_EQ(BytesToUInt(b, 3, 1), 0xFFu);
    // 47 degrees 30 minutes north.
    const uint8_t north[4] = {0, 0, 30, 47};
    // The result is in radians: 47 + 30/60 = 47.5 degrees, times pi/180.
    EXPECT_NEAR(DecodeGpsSample(north), 47.5 * M_PI / 180, 1e-6);
}

TEST_F(MapUnitTest, GpsDescriptorsAreFoundByTheirTrimmedIdentifierInEveryVersion)
{
    for (int version = 1; version <= 3; version++) {
        std::vector<uint8_t> bytes = LoadOne(version);
        const int n = ExtractMapFromGps(gPilotFilePath[0], 1, 0.0f, 1);
        // A 300-second generated session should give more than 100 map points and a lap longer
        // than 1000 map units, in all three file versions.
        ASSERT_GT(n, 100) << "version " << version;
        // dist holds cumulative length, so the closing slot n holds the lap length.
        const float length = gExtractedMap.dist[(size_t)n];
        EXPECT_GT(length, 1000.0f) << "version " << version;

        // The identifier padded with NULs instead of blanks is the same channel.
        const int slot = Slot(bytes, "LONG");
        ASSERT_GE(slot, 0);
        uint8_t *id = &bytes[ZUV_DESCRIPTORS + ZUV_DESCRIPTOR_SIZE * slot + 1];
        // The identifier field is eight bytes; trailing NULs must match the same way as trailing
        // blanks.
        memcpy(id, "LONG\0\0\0\0", 8);
        Put(0, bytes);
        EXPECT_EQ(ExtractMapFromGps(gPilotFilePath[0], 1, 0.0f, 1), n);
        EXPECT_FLOAT_EQ(gExtractedMap.dist[(size_t)n], length);
        // A longer identifier that starts with LONG is another channel.
        memcpy(id, "LONGITUD", 8);
        Put(0, bytes);
        // -1 means the GPS channel was not found, so no map is extracted.
        EXPECT_EQ(ExtractMapFromGps(gPilotFilePath[0], 1, 0.0f, 1), -1);
        // Releases pilot A so the next version's LoadOne starts clean.
        FreePilotSession(gPilots[0]);
    }
}

TEST_F(MapUnitTest, WithoutGpsThereIsNoMap)
{
    LoadOne();
    ChannelRecord *lon = FindChannelByName(gPilots[0], "LONG");
    ASSERT_NE(lon, nullptr);
    // Only the loaded session's record is renamed, not the file, so the refusal shows the check
    // comes before any file read.
    strcpy(lon->ident, "LONX");   // pilot A without LONG: refused before the file is read
    EXPECT_EQ(ExtractMapFromGps(gPilotFilePath[0], 1, 0.0f, 1), -1);
    // A count of -1 is the no-map state; from it WriteMapFile writes only the count line, 0.
    EXPECT_EQ(gExtractedMap.count, -1);
    ASSERT_EQ(WriteMapFile("C:\\ZUV DATA\\MAP\\none.map"), 0);
    EXPECT_EQ(ReadWholeFile(HostPath("C:\\ZUV DATA\\MAP\\none.map")), "0\n");
}

TEST_F(MapUnitTest, ALapOfNineSamplesGivesTenLinesThatNoReaderTakes)
{
    ExtractedMap &m = gExtractedMap;
    m.count = 9;
    // Nine samples plus the closing slot make ten points, each with x = i, y = i squared and dist
    // = i.
    m.x.assign(10, 0.0f), m.y.assign(10, 0.0f), m.dist.assign(10, 0.0f);
    for (int i = 0; i < 10; i++)
        m.x[(size_t)i] = (float)i, m.y[(size_t)i] = (float)(i * i), m.dist[(size_t)i] = (float)i;
    ASSERT_EQ(WriteMapFile("C:\\ZUV DATA\\MAP\\nine.map"), 0);
    const std::string text = ReadWholeFile(HostPath("C:\\ZUV DATA\\MAP\\nine.map"));
    // One header line holding 10, then one x;y;dist line per point: eleven newlines in total.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
    EXPECT_EQ(text.substr(0, 3), "10\n");
    // Each field is printed with eight decimals; point 9 gives 9, 81 and 9.
    EXPECT_NE(text.find("\n9.00000000;81.00000000;9.00000000\n"), std::string::npos);
    MapFileData d;
    // The reader refuses a ten-point map as too short, so a file this small is written but never
    // read back.
    EXPECT_EQ(ReadMapFile("C:\\ZUV DATA\\MAP\\nine.map", &d), MAP_FILE_TOO_SHORT);
}

TEST_F(MapUnitTest, SplitFilesKeepTheirOrderAndConvertToFeetWithTheImperialOption)
{
    const std::string path = "C:\\ZUV DATA\\MAP\\Spa.1.split";
    MakeDirs("C:\\ZUV DATA\\MAP\\");
    // A header section with Nom and Nombre, followed by one numbered section per split; distances
    // in the file are metres.
    WriteWholeFile(HostPath(path), "[Header]\nNom=A very long set name\nNombre=3\n"
                                   "[01]\nNom=Eau Rouge\nDistDebut=304.8\n[02]\nNom=Bus Stop\n[03]\nDistDebut=100\n");
    SplitSet set;
    // unit = 1 is the imperial option: distances are converted to feet on reading, so 304.8 /
    // 0.3048 = 1000.
    gDataSettings.unit = 1;
    ASSERT_EQ(ReadSplitFile(path, &set), 0);
    // The set name is cut to its first 15 characters.
    EXPECT_STREQ(set.head.nom, "A very long set");   // 15 characters read
    ASSERT_EQ(set.splits.size(), 3u);
    EXPECT_NEAR(set.splits[0].distDebut, 1000.0f, 1e-3);
    EXPECT_EQ(set.splits[1].distDebut, 0.0f);   // a missing distance reads 0
    EXPECT_STREQ(set.splits[2].nom, "");
    // 100 metres read as 100 / 0.3048, about 328.08 feet.
    EXPECT_NEAR(set.splits[2].distDebut, 100 / 0.3048, 1e-3);
    // Written back in metres and read again the same.
    ASSERT_EQ(WriteSplitFile("C:\\ZUV DATA\\MAP\\Spa.2.split", set), 0);
    SplitSet again;
    ASSERT_EQ(ReadSplitFile("C:\\ZUV DATA\\MAP\\Spa.2.split", &again), 0);
    ASSERT_EQ(again.splits.size(), 3u);
    EXPECT_NEAR(again.splits[0].distDebut, 1000.0f, 1e-3);
    // With unit 0 the stored metres come back unchanged.
    gDataSettings.unit = 0;
    ASSERT_EQ(ReadSplitFile("C:\\ZUV DATA\\MAP\\Spa.2.split", &again), 0);
    EXPECT_NEAR(again.splits[0].distDebut, 304.8f, 1e-3);
    // A missing file gives -1.
    EXPECT_EQ(ReadSplitFile("C:\\ZUV DATA\\MAP\\none.split", &again), -1);

    // The set number is the part between the last two dots. With no such part, or a part that is
    // not a number, the result is 0.
    EXPECT_EQ(SplitSetNumberFromPath("C:\\ZUV DATA\\MAP\\Spa.12.split"), 12);
    EXPECT_EQ(SplitSetNumberFromPath("C:\\ZUV DATA\\MAP\\Spa.split"), 0);
    EXPECT_EQ(SplitSetNumberFromPath("C:\\ZUV DATA\\MAP\\Spa.x.split"), 0);
}

}  // namespace
