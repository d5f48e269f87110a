// Text import: reading the source text, the bytes of the new session file,
// gains and raw values, and the new file opening through the loader.
#include "session/textimport.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>

#include "platform/files.h"
#include "platform/text.h"
#include "session/helpers.h"
#include "sessionfixture.h"

namespace {

/* A source text: the names line, an ignored line, then the data lines. */
std::string Source(const std::string &names, const std::vector<std::string> &lines)
{
    std::string text = names + "\nunits; ignored;\n";
    for (const std::string &l : lines)
        text += l + "\n";
    return text;
}

/* n data lines; line i gives channel A the value i / 10 and B 2 x i. */
std::vector<std::string> Ramp(int n)
{
    std::vector<std::string> lines;
    // For n = 100, A runs 0 to 9.9 and B 0 to 198, the spans the header test takes its gains from.
    // Each line ends with a semicolon after its last value.
    for (int i = 0; i < n; i++)
        lines.push_back(CFormat("%g;%d;", i / 10.0, 2 * i));
    return lines;
}

std::tm When()
{
    // tm_mon counts from zero, so 11 appears as month 12 in the file name and header text checked
    // below. Seconds stay 0 and the name stops at the minute.
    std::tm t = {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 14;
    t.tm_hour = 9;
    t.tm_min = 5;
    return t;
}

// Inherits the temporary drive C: and working folder of SessionTest. Each test therefore writes
// its sources and finds its sessions under that drive only.
class TextImportTest : public SessionTest {
protected:
    ImportRequest Request(const std::string &pilot = "Ann")
    {
        ImportRequest r;
        r.track = "Circuit";
        r.session = "Practice";
        r.pilot = pilot;
        // The degree sign is given in UTF-8 here and is expected back as the single CP1252 byte
        // 0xB0 in the header, and as UTF-8 again after loading.
        r.comment = "Wet, 12 °C";
        r.when = When();
        return r;
    }
    /* Writes the source, imports it; returns the status. */
    int Import(const std::string &source, const ImportRequest &r, std::string *path, int *line)
    {
        // The track and session folder is made before each import. The "Missing" session case
        // relies on an unmade folder to get IMPORT_ERR_WRITE.
        MakeDirs("C:\\ZUV DATA\\TRACKS\\Circuit\\Practice");
        WriteWholeFile(drive.Sub("src.dat"), source);
        ImportFault fault;
        int status = ImportTextFile(drive.Sub("src.dat"), r, path, &fault);
        *line = fault.line;
        return status;
    }
    std::vector<uint8_t> Bytes(const std::string &path)
    {
        std::vector<uint8_t> f;
        EXPECT_TRUE(ReadWholeBinary(path, &f));
        return f;
    }
    // Lists every entry of the session folder. Refusal cases expect it empty, and the
    // repeat-import test expects exactly one file.
    std::vector<std::string> SessionFiles()
    {
        return ListDir("C:\\ZUV DATA\\TRACKS\\Circuit\\Practice", "*", LIST_ALL);
    }
};

TEST(TextImportRead, DecimalCommasBlanksLineEndsAndExtraValues)
{
    // The names line has blanks around a name and a comma inside one, and is followed by an empty
    // line. The empty line is passed over, so "units" is still the skipped line and does not count
    // as data.
    std::string text = "  RPM ; Oil,T;\r\n\r\nunits\r\n";
    for (int i = 0; i < 100; i++)
        text += i == 0 ? "1 000,5 ;1,5;99;\r\n" : i == 1 ? "\t2;3\r\n\n" : "0;0;\r";
    ImportText out;
    ASSERT_EQ(ReadImportText(text, &out), IMPORT_OK);
    ASSERT_EQ(out.channels.size(), 2u);
    EXPECT_STREQ(out.channels[0].ident, "RPM");
    EXPECT_STREQ(out.channels[1].ident, "Oil.T");
    EXPECT_STREQ(out.channels[1].label, "Oil.T");
    // The type is the column's position counted from 1. Every imported channel is stored as 2-byte
    // samples at 10 Hz, rate index 3.
    EXPECT_EQ(out.channels[0].type, 1);
    EXPECT_EQ(out.channels[1].type, 2);
    for (const ChannelRecord &c : out.channels) {
        EXPECT_EQ(c.sampleSize, 2);
        EXPECT_EQ(c.rate, 10.0f);
        EXPECT_EQ(c.rateIndex, 3);
        EXPECT_EQ(c.nbSamples, 100);
    }
    // 100 lines are counted, so neither the empty lines nor the extra value 99 add samples.
    EXPECT_EQ(out.nbLines, 100);
    EXPECT_FLOAT_EQ(out.channels[0].samples[0], 1000.5f);
    EXPECT_FLOAT_EQ(out.channels[1].samples[0], 1.5f);
    EXPECT_FLOAT_EQ(out.channels[0].samples[1], 2.0f);   // last value may end the line
    EXPECT_FLOAT_EQ(out.channels[1].samples[1], 3.0f);
}

TEST(TextImportRead, RefusalsNameTheLineAtFault)
{
    const std::vector<std::string> good = Ramp(100);
    std::string many;
    for (int k = 0; k < 65; k++)
        many += CFormat("C%d;", k);
    struct Case {
        std::string text;
        int status;
        int line;
    } cases[] = {
        {"", IMPORT_ERR_NO_CHANNEL, 0},
        {"\n\nno semicolon here\n", IMPORT_ERR_NO_CHANNEL, 3},
        {Source("A;;B;", good), IMPORT_ERR_EMPTY_NAME, 1},
        {Source(many, good), IMPORT_ERR_CHANNELS, 1},
        {Source("A;B;", Ramp(99)), IMPORT_ERR_FEW_LINES, 0},
        {Source("A;B;", {"1;2;", "1;x;"}), IMPORT_ERR_LINE, 4},
        {Source("A;B;", {"1;2;", "1;"}), IMPORT_ERR_LINE, 4},            // a value missing
        {Source("A;B;", {"1;2;", "1;;"}), IMPORT_ERR_LINE, 4},           // an empty value
        {Source("A;B;", {"1;2;", "", "nan;1;"}), IMPORT_ERR_LINE, 5},    // after an empty line
        {Source("A;B;", {"1;2;", "inf;1;"}), IMPORT_ERR_LINE, 4},
        {Source("A;B;", {"1;2;", "1;2x3;"}), IMPORT_ERR_LINE, 4},
        // Names alike in their first 8 bytes could not be told apart.
        {Source("VITESSE_AVANT;VITESSE_ARRIERE;", good), IMPORT_ERR_SAME_NAME, 1},
        {Source("RPM;RPM;", good), IMPORT_ERR_SAME_NAME, 1},
        // A range that overflows the float range.
        {Source("A;B;", [&] { auto l = good; l[3] = "3.4e38;1;"; l[70] = "-3.4e38;2;"; return l; }()),
         IMPORT_ERR_RANGE, 0},
    };
    // Whatever the refusal, no channel is kept. A caller never sees a partly read text.
    for (const Case &c : cases) {
        ImportText out;
        EXPECT_EQ(ReadImportText(c.text, &out), c.status) << c.text.substr(0, 40);
        EXPECT_EQ(out.fault.line, c.line) << c.text.substr(0, 40);
        EXPECT_TRUE(out.channels.empty());
    }
    ImportText out;
    // With three names, the fault gives the first of the clashing pair in column and the second in
    // other, both as written rather than cut to 8 bytes.
    ASSERT_EQ(ReadImportText(Source("X;VITESSE_AVANT;VITESSE_ARRIERE;", good), &out), IMPORT_ERR_SAME_NAME);
    EXPECT_EQ(out.fault.column, "VITESSE_AVANT");
    EXPECT_EQ(out.fault.other, "VITESSE_ARRIERE");
    std::vector<std::string> names;
    EXPECT_EQ(ReadImportNames("\xEF\xBB\xBF\n A;B;Température;Températures;\n", &names, &out.fault), IMPORT_ERR_SAME_NAME);
    EXPECT_EQ(out.fault.line, 2);
    EXPECT_EQ(out.fault.other, "Températures");
    ImportText wide;
    // Here the overflowing span is in the second column. fault.column names that column, HUGE,
    // though the line stays 0 as in the table above.
    ASSERT_EQ(ReadImportText(Source("A;HUGE;", [&] { auto l = good; l[9] = "1;-3.4e38;"; l[90] = "1;3.4e38;"; return l; }()),
                             &wide), IMPORT_ERR_RANGE);
    EXPECT_EQ(wide.fault.column, "HUGE");
}

TEST(TextImportRead, NamesAreReadInTheirEncodingAndShownAsTheyWillBeStored)
{
    /* The names of line 1 in three encodings; each column keeps 8 CP1252
    ** characters, listed and held (UTF-8) as the session will show them. */
    const std::string utf8Names = "RPM;Pédale;Levée;Garçon;Température;";
    struct Case { const char *what; std::string names; } cases[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8Names},
        {"UTF-8 without a mark", utf8Names},
        {"CP1252", Utf8ToCp1252(utf8Names)},
    };
    // Each stored name is cut to 8 CP1252 characters and held as UTF-8. "Température" becomes
    // "Températ", which is 9 UTF-8 bytes but 8 characters.
    const std::vector<std::string> stored = {"RPM", "Pédale", "Levée", "Garçon", "Températ"};
    for (const Case &c : cases) {
        ImportText out;
        ASSERT_EQ(ReadImportText(Source(c.names, std::vector<std::string>(100, "1;2;3;4;5;")), &out), IMPORT_OK)
            << c.what;
        ASSERT_EQ(out.channels.size(), stored.size()) << c.what;
        for (size_t k = 0; k < stored.size(); k++) {
            EXPECT_EQ(out.channels[k].ident, stored[k]) << c.what;
            EXPECT_EQ(out.channels[k].label, stored[k]) << c.what;
        }
        // columns keeps the full name, for messages, while ident and label hold the cut one.
        EXPECT_EQ(out.columns.back(), "Température") << c.what;   // as written, for messages
        std::vector<std::string> names;
        ImportFault fault;
        // ReadImportNames is checked on the names line alone and must give the same stored names
        // as the full read.
        ASSERT_EQ(ReadImportNames(c.names + "\n", &names, &fault), IMPORT_OK) << c.what;
        EXPECT_EQ(names, stored) << c.what;
    }
}

TEST(TextImportRead, AFewFarValuesThatWouldFlattenTheirColumnAreCounted)
{
    /* 300 data lines from file line 3 (at most 5 values may be set apart);
    ** column k's sample i is base + step * (i % 40), except at the lines given. */
    struct Case {
        const char *what;
        float base, step;
        std::vector<std::pair<int, float>> odd;   // data line index, value
        int count, line;                          // 0: not flagged
    } cases[] = {
        {"two huge values over a speed trace", 30, 1, {{50, 1e6f}, {200, 1e6f}}, 2, 53},
        {"one value each way", 3000.5f, 100, {{120, 1e6f}, {10, -1e6f}}, 2, 13},
        {"one huge value", 0, 10, {{37, 1e12f}}, 1, 40},
        {"three far values", 30, 1, {{7, 1e6f}, {8, 1e6f}, {9, -1e6f}}, 3, 10},
        {"four far values", 30, 1, {{7, 1e6f}, {8, 1e6f}, {9, 1e6f}, {10, 1e6f}}, 4, 10},
        {"six far values: more than 5 and 1 % is data", 30, 1,
         {{7, 1e6f}, {8, 1e6f}, {9, 1e6f}, {10, 1e6f}, {11, 1e6f}, {12, 1e6f}}, 0, 0},
        {"spikes over a constant column lose nothing", 5, 0, {{7, 1e6f}, {8, 1e6f}}, 0, 0},
        {"no outlier", 0, 3, {}, 0, 0},
    };
    std::string names;
    for (size_t k = 0; k < std::size(cases); k++)
        names += CFormat("C%zu;", k);
    std::vector<std::string> lines;
    for (int i = 0; i < 300; i++) {
        std::string l;
        for (const Case &c : cases) {
            // Column k's ordinary values repeat every 40 lines. The far values then replace the
            // ordinary ones at their listed indices.
            float v = c.base + c.step * (float)(i % 40);
            for (const auto &[at, value] : c.odd)
                if (at == i)
                    v = value;
            l += CFormat("%g;", v);
        }
        lines.push_back(l);
    }
    ImportText text;
    ASSERT_EQ(ReadImportText(Source(names, lines), &text), IMPORT_OK);
    std::vector<ImportOutlier> found = FindImportOutliers(text);
    for (size_t k = 0; k < std::size(cases); k++) {
        // Takes the entry for column k, if any. A column is expected to be flagged exactly when
        // its case's count is above zero.
        auto it = std::find_if(found.begin(), found.end(), [&](const ImportOutlier &o) { return o.column == (int)k; });
        const Case &c = cases[k];
        ASSERT_EQ(it != found.end(), c.count > 0) << c.what;
        if (it != found.end()) {
            EXPECT_EQ(it->count, c.count) << c.what;
            EXPECT_EQ(it->line, c.line) << c.what;
        }
    }

    /* A short column: 150 lines of 30 to 70 km/h with two far values (1 %
    ** is one value; five may always be set apart). */
    std::vector<std::string> speeds;
    for (int i = 0; i < 150; i++)
        speeds.push_back(CFormat("%g;", i == 20 || i == 90 ? 1e6f : 30.0f + (float)(i % 41)));
    ImportText shortText;
    ASSERT_EQ(ReadImportText(Source("SPEED;", speeds), &shortText), IMPORT_OK);
    found = FindImportOutliers(shortText);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].count, 2);
    EXPECT_EQ(found[0].line, 23);
}

TEST(TextImportRead, OneValueThatWouldFlattenItsColumnIsFoundWithItsLine)
{
    /* 120 data lines from file line 3; channel k's values vary by kind. */
    struct Case {
        const char *what;
        float base, step, odd;   // sample i = base + step * (i % 10); line 40 holds odd
        bool flagged;
    } cases[] = {
        {"one huge value over a varying column", 0, 10, 1e12f, true},
        {"one huge negative value", 100, 1, -1e9f, true},
        {"a spike over a constant column loses nothing", 5, 0, 1e6f, false},
        {"a glitch that keeps hundreds of steps", 0, 1200, 65000, false},
        {"no outlier", 0, 3, 30, false},
    };
    std::string names;
    for (size_t k = 0; k < std::size(cases); k++)
        names += CFormat("C%zu;", k);
    std::vector<std::string> lines;
    for (int i = 0; i < 120; i++) {
        std::string l;
        for (const Case &c : cases)
            l += CFormat("%g;", i == 37 ? c.odd : c.base + c.step * (i % 10));
        lines.push_back(l);
    }
    ImportText text;
    ASSERT_EQ(ReadImportText(Source(names, lines), &text), IMPORT_OK);
    std::vector<ImportOutlier> found = FindImportOutliers(text);
    size_t next = 0;
    for (size_t k = 0; k < std::size(cases); k++) {
        // Walks found in column order and expects at most one entry per column. An entry out of
        // order would be seen as a wrong flag.
        const bool flagged = next < found.size() && found[next].column == (int)k;
        EXPECT_EQ(flagged, cases[k].flagged) << cases[k].what;
        if (flagged) {
            EXPECT_EQ(found[next].line, 40) << cases[k].what;
            EXPECT_EQ(found[next].value, cases[k].odd) << cases[k].what;
            next++;
        }
    }
}

TEST(TextImportGain, FollowsTheRangeAndKeepsRawValuesIn16Bits)
{
    struct Case { float range, gain; } cases[] = {
        {0.0f, 0.001f}, {50.0f, 0.001f}, {64.99f, 0.001f}, {65.0f, 0.01f}, {649.0f, 0.01f},
        {650.0f, 0.1f}, {6499.0f, 0.1f}, {6500.0f, 1.0f}, {65534.0f, 1.0f}, {70000.0f, 10.0f},
        {1.0e6f, 100.0f},
        // 65535 is the loader's invalid marker: the raw range stops at 65534.
        {65534.6f, 10.0f}, {65535.0f, 10.0f}, {655340.0f, 10.0f}, {655350.0f, 100.0f},
        {3.4e38f, 1e34f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(ImportGain(c.range), c.gain) << c.range;
    // An infinite range yields a gain that is not finite.
    EXPECT_FALSE(std::isfinite(ImportGain(INFINITY)));
}

TEST_F(TextImportTest, NewFileHeaderLapTablesAndDescriptors)
{
    std::string path;
    int line = -1;
    ASSERT_EQ(Import(Source("SPEED;RPM;", Ramp(100)), Request(), &path, &line), IMPORT_OK);
    // The file is named pilot_date_time.ZUV inside the track and session folders given in the
    // request.
    EXPECT_EQ(path, "C:\\ZUV DATA\\TRACKS\\Circuit\\Practice\\Ann_2026-12-14_09-05.ZUV");
    std::vector<uint8_t> f = Bytes(path);
    ASSERT_GE(f.size(), 0x4300u);
    EXPECT_EQ(std::string((const char *)&f[0], 3), "ZUV");
    EXPECT_EQ(f[3], 1);
    EXPECT_EQ(f[4], 1);
    EXPECT_EQ(f[5], 2);
    EXPECT_EQ(f[6], ' ');
    EXPECT_EQ(std::string((const char *)&f[0x010], 4), "Ann ");
    EXPECT_EQ(std::string((const char *)&f[0x030], 16), "2026-12-14_09-05");
    EXPECT_EQ(f[0x048], 2);
    EXPECT_EQ(std::string((const char *)&f[0x100], 11), "Wet, 12 \xB0" "C ");   // CP1252, then blanks
    EXPECT_EQ(f[0x200], 0x0D);
    // The sample counts at each of the 8 rate indices for 10 seconds of data: 100 lines at 10 Hz,
    // rate index 3, is 2000 samples at 200 Hz, rate index 7.
    const uint32_t totals[8] = {10, 20, 50, 100, 200, 500, 1000, 2000};
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(GetU32(&f[0x234 + 4 * k]), totals[k]) << k;
    EXPECT_EQ(f[0x254], 2);
    EXPECT_EQ(f[0x255], 0);
    // The lap time field is 9995 ms, 1999 steps of 5 ms between the 2000 samples at 200 Hz.
    EXPECT_EQ(GetU32(&f[0x26C]), 9995u);   // 1999 intervals of 5 ms at 200 Hz
    // Both lap tables are expected to be identical: 32 zero bytes, a start entry marked 1 and all
    // zeros, then an end entry marked 2. The end entry carries the time, a 24-bit start of 0 and
    // the 8 counts in 24 bits each.
    for (size_t table : {0x2300u, 0x3300u}) {
        for (size_t b = table; b < table + 0x20; b++)
            ASSERT_EQ(f[b], 0) << std::hex << b;
        const uint8_t *e0 = &f[table + 0x20], *e1 = e0 + 32;
        EXPECT_EQ(e0[0], 1);
        for (int b = 1; b < 32; b++)
            EXPECT_EQ(e0[b], 0);
        EXPECT_EQ(e1[0], 2);
        EXPECT_EQ(GetU32(e1 + 1), 9995u);
        EXPECT_EQ(GetU24(e1 + 5), 0u);
        for (int k = 0; k < 8; k++)
            EXPECT_EQ(GetU24(e1 + 8 + 3 * k), totals[k]);
        EXPECT_EQ(e1[32], 0);   // nothing after the end entry
    }
    /* Blocks: 100 raw values then 64 x (200 / 64 + 1) - 100 = 156 zeros. */
    const uint32_t offsets[2] = {0x4300, 0x4300 + 200 + 156};
    const char *names[2] = {"SPEED", "RPM"};
    for (int j = 0; j < 2; j++) {
        // Descriptors are 128 bytes from 0x300. The layout is a type, an 8-byte identifier and
        // label, a sample size, a rate in Hz and a 32-bit block offset.
        const uint8_t *d = &f[0x300 + 128 * j];
        EXPECT_EQ(d[0], j + 1);
        char ident[9] = {}, label[9] = {};
        memcpy(ident, d + 1, 8);
        memcpy(label, d + 9, 8);
        EXPECT_STREQ(ident, names[j]);
        EXPECT_STREQ(label, names[j]);
        EXPECT_EQ(d[0x11], 2);
        EXPECT_EQ(d[0x12], 10);
        EXPECT_EQ(GetU32(d + 0x13), offsets[j]);
        EXPECT_EQ(d[0x17], 0);
    }
    EXPECT_EQ(f[0x300 + 128 * 2 + 1], 0);   // the table ends after the two channels
    // The file is the 0x4300-byte head plus one 356-byte block per channel, with nothing after.
    EXPECT_EQ(f.size(), 0x4300u + 2 * 356);
    /* SPEED spans 0 to 9.9: gain 0.001, offset 0, 3.7 stored as 3700.
    ** RPM spans 0 to 198: gain 0.01, 74 stored as 7400. */
    EXPECT_FLOAT_EQ(GetF32(&f[0x300 + 0x20]), 0.001f);
    EXPECT_FLOAT_EQ(GetF32(&f[0x300 + 0x24]), 0.0f);
    EXPECT_EQ(GetU16(&f[0x4300 + 2 * 37]), 3700);
    EXPECT_EQ(GetU16(&f[0x4300]), 0);   // the minimum is raw 0
    EXPECT_FLOAT_EQ(GetF32(&f[0x380 + 0x20]), 0.01f);
    EXPECT_EQ(GetU16(&f[offsets[1] + 2 * 37]), 7400);
    EXPECT_EQ(GetU16(&f[0x4300 + 200]), 0);   // padding
}

TEST_F(TextImportTest, WorkedValuesAndOffsetsByRange)
{
    /* Channel A spans 0 to 50 (37.5 -> 37500); B spans -10 to 55 (65:
    ** gain 0.01, offset -10, the minimum stored as 0); C spans 6500. */
    std::vector<std::string> lines;
    for (int i = 0; i < 100; i++)
        lines.push_back(i == 0 ? "37.5;-10;0;" : i == 1 ? "50;55;6500;" : "0;0;0;");
    std::string path;
    int line = 0;
    ASSERT_EQ(Import(Source("A;B;C;", lines), Request(), &path, &line), IMPORT_OK);
    std::vector<uint8_t> f = Bytes(path);
    // Every block here holds 100 samples, so it takes the same 356 bytes as in the header test.
    const uint32_t block = 356;
    EXPECT_FLOAT_EQ(GetF32(&f[0x300 + 0x20]), 0.001f);
    EXPECT_EQ(GetU16(&f[0x4300]), 37500);
    EXPECT_EQ(GetU16(&f[0x4302]), 50000);
    EXPECT_FLOAT_EQ(GetF32(&f[0x380 + 0x20]), 0.01f);
    EXPECT_FLOAT_EQ(GetF32(&f[0x380 + 0x24]), -10.0f);
    EXPECT_EQ(GetU16(&f[0x4300 + block]), 0);
    // B's offset is its minimum, -10. Its third sample, 0, is thus stored as (0 + 10) / 0.01 =
    // 1000.
    EXPECT_EQ(GetU16(&f[0x4300 + block + 2]), 6500);
    EXPECT_EQ(GetU16(&f[0x4300 + block + 4]), 1000);   // 0 - (-10) = 10 / 0.01
    // C's range of 6500 is the first to take gain 1, so 6500 is stored as itself.
    EXPECT_FLOAT_EQ(GetF32(&f[0x400 + 0x20]), 1.0f);
    EXPECT_EQ(GetU16(&f[0x4300 + 2 * block + 2]), 6500);
}

TEST_F(TextImportTest, ImportedFileOpensThroughTheLoaderWithOneLap)
{
    std::vector<std::string> lines = Ramp(600);
    std::string path;
    int line = 0;
    ImportRequest r = Request();
    // reverse asks for the data lines in reverse order; the samples checked below show it.
    r.reverse = 1;
    ASSERT_EQ(Import(Source("SPEED;RPM;", lines), r, &path, &line), IMPORT_OK);
    snprintf(gPilotFilePath[0], PATH_SIZE, "%s", path.c_str());
    gNbPilots = 1;
    ASSERT_EQ(OpenPilotFiles(), 0);
    const PilotSession &p = *gPilots[0];
    EXPECT_STREQ(p.name, "Ann");   // stored blank-padded, as a logger pads it
    EXPECT_STREQ(p.date, "2026-12-14");
    EXPECT_STREQ(p.time, "09-05");
    EXPECT_EQ(TrimBlanks(p.comment), "Wet, 12 °C");
    // 600 lines at 10 Hz are 60 seconds, which is 12000 samples at 200 Hz, rate index 7.
    EXPECT_EQ(p.sampleCount[3], 600);
    EXPECT_EQ(p.sampleCount[7], 12000);
    ASSERT_EQ(p.nbLaps, 1);
    EXPECT_EQ(p.laps[0].start[3], 0);
    /* One lap time: the stored one (the lap list) is the one its samples
    ** give (the split popup's 5 ms per 200 Hz sample). */
    EXPECT_EQ(p.laps[0].timeMs, 59995);
    // 59995 ms is 11999 steps of 5 ms, so the lap's 200 Hz count is 11999.
    EXPECT_EQ(p.laps[0].timeMs, 5 * p.laps[0].count[7]);
    ASSERT_EQ(p.nbAnalog, 2);
    const ChannelRecord *speed = nullptr, *rpm = nullptr;
    for (const ChannelRecord *c : p.analogList)
        (std::strcmp(c->ident, "SPEED") == 0 ? speed : rpm) = c;
    ASSERT_TRUE(speed && rpm);
    ASSERT_EQ(speed->nbSamples, 600);
    /* Reversed: the last data line is the first sample. */
    EXPECT_NEAR(speed->samples[0], 59.9, 0.01);
    EXPECT_NEAR(speed->samples[599], 0.0, 0.01);
    EXPECT_NEAR(rpm->samples[0], 1198.0, 0.1);
    EXPECT_NEAR(rpm->samples[100], 998.0, 0.1);
}

TEST_F(TextImportTest, EveryColumnReadsBackThroughTheLoaderUpToItsTop)
{
    /* Each column climbs from its bottom to its top, which it reaches in
    ** the middle and on the last line; every gain step is here. */
    const struct { const char *name; double bottom, top; } columns[] = {
        {"G1", 0, 50}, {"G2", -10, 54.99}, {"G3", 0, 649.99}, {"G4", 100, 6599.9},
        {"G5", 0, 65534}, {"G6", 0, 65534.6}, {"G7", 0, 65535}, {"G8", -5, 65535},
        {"G9", 0, 655350}, {"G10", 0, 1e7}, {"G11", 0, 3e38},
    };
    std::string names;
    for (const auto &c : columns)
        names += std::string(c.name) + ";";
    std::vector<std::string> lines;
    const int n = 150;
    for (int i = 0; i < n; i++) {
        std::string l;
        for (const auto &c : columns) {
            const double t = i == 75 || i == n - 1 ? 1.0 : (double)(i % 75) / 75.0;
            // %.9g keeps enough digits for the written value to match what ReadImportText holds as
            // expected.
            l += CFormat("%.9g;", c.bottom + (c.top - c.bottom) * t);
        }
        lines.push_back(l);
    }
    const std::string source = Source(names, lines);
    ImportText expected;
    ASSERT_EQ(ReadImportText(source, &expected), IMPORT_OK);
    std::string path;
    int line = 0;
    ASSERT_EQ(Import(source, Request(), &path, &line), IMPORT_OK);
    snprintf(gPilotFilePath[0], PATH_SIZE, "%s", path.c_str());
    gNbPilots = 1;
    ASSERT_EQ(OpenPilotFiles(), 0);
    for (size_t k = 0; k < std::size(columns); k++) {
        const ChannelRecord *c = FindChannelByName(gPilots[0], columns[k].name);
        ASSERT_NE(c, nullptr) << columns[k].name;
        ASSERT_EQ(c->nbSamples, n);
        const std::vector<float> &want = expected.channels[k].samples;
        for (int i = 0; i < n; i++)
            ASSERT_LE(std::fabs((double)c->samples[i] - want[i]), c->gain * 0.5 + std::fabs(want[i]) * 1e-6)
                << columns[k].name << " sample " << i << " gain " << c->gain;
        // The last sample must be the largest. A top such as 65535 or 65534.6 that did not fit its
        // gain's raw range would show as a smaller value here.
        EXPECT_EQ(*std::max_element(c->samples.begin(), c->samples.end()), c->samples[n - 1]) << columns[k].name;
    }
}

TEST_F(TextImportTest, RefusedImportsWriteNothing)
{
    struct Case {
        std::string track, session, pilot, source;
        int status, line;
    } cases[] = {
        {"..", "Practice", "Ann", Source("A;B;", Ramp(100)), IMPORT_ERR_NAME, 0},
        {"Circuit", "../x", "Ann", Source("A;B;", Ramp(100)), IMPORT_ERR_NAME, 0},
        {"Circuit", "Practice", "a/b", Source("A;B;", Ramp(100)), IMPORT_ERR_NAME, 0},
        {"Circuit", "Practice", "a\\..\\b", Source("A;B;", Ramp(100)), IMPORT_ERR_NAME, 0},
        {"Circuit", "Practice", "Ann", Source("A;B;", Ramp(99)), IMPORT_ERR_FEW_LINES, 0},
        {"Circuit", "Practice", "Ann", Source("A;B;", [] { auto l = Ramp(150); l[120] = "1;2,3,4;"; return l; }()),
         IMPORT_ERR_LINE, 123},
        {"Circuit", "Missing", "Ann", Source("A;B;", Ramp(100)), IMPORT_ERR_WRITE, 0},
        {"Circuit", "Practice", "Ann", Source("LONGNAME1;LONGNAME2;", Ramp(100)), IMPORT_ERR_SAME_NAME, 1},
        {"Circuit", "Practice", "Ann", Source("A;B;", [] { auto l = Ramp(100); l[5] = "3.4e38;1;"; l[6] = "-3.4e38;1;"; return l; }()),
         IMPORT_ERR_RANGE, 0},
    };
    for (const Case &c : cases) {
        ImportRequest r = Request(c.pilot);
        r.track = c.track;
        r.session = c.session;
        std::string path = "unchanged";
        int line = -1;
        EXPECT_EQ(Import(c.source, r, &path, &line), c.status) << c.track << "/" << c.session << "/" << c.pilot;
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(path, "unchanged");
        // A refusal leaves the path as the caller gave it and creates no file in the session
        // folder, nor directly in the TRACKS folder.
        EXPECT_TRUE(SessionFiles().empty());
        EXPECT_EQ(ListDir("C:\\ZUV DATA\\TRACKS", "*", LIST_FILES).size(), 0u);
    }
}

TEST_F(TextImportTest, SamplesPastWhatAVersion1FileAddressesAreRefused)
{
    /* 20 x N must fit the 24-bit lap starts: 838,849 lines of one channel
    ** pass; 90,000 lines of 64 channels pass 16 MiB of sample blocks. */
    std::string one = "A;\n-\n";
    // Reserving the whole source at once keeps the build of this large text from reallocating line
    // by line.
    one.reserve(one.size() + 838849 * 3);
    for (int i = 0; i < 838849; i++)
        one += "1;\n";
    std::string wide;
    for (int k = 0; k < 64; k++)
        wide += CFormat("C%d;", k);
    wide += "\n-\n";
    std::string row;
    for (int k = 0; k < 64; k++)
        row += "0;";
    row += "\n";
    wide.reserve(wide.size() + 90000 * row.size());
    for (int i = 0; i < 90000; i++)
        wide += row;
    // Both sources read without fault but are expected to be refused as too large, again writing
    // no session file.
    for (const std::string *text : {&one, &wide}) {
        std::string path;
        int line = 0;
        EXPECT_EQ(Import(*text, Request(), &path, &line), IMPORT_ERR_TOO_LARGE);
        EXPECT_TRUE(SessionFiles().empty());
    }
}

TEST_F(TextImportTest, ASecondImportInTheSameMinuteReplacesTheFirst)
{
    std::string first, second;
    int line = 0;
    ASSERT_EQ(Import(Source("A;", std::vector<std::string>(100, "1;")), Request(), &first, &line), IMPORT_OK);
    ASSERT_EQ(Import(Source("A;B;", Ramp(200)), Request(), &second, &line), IMPORT_OK);
    // The same pilot and the same minute give the same file name, so the second import overwrites
    // the first.
    EXPECT_EQ(first, second);
    EXPECT_EQ(SessionFiles().size(), 1u);
    std::vector<uint8_t> f = Bytes(second);
    // 0x240 is the rate index 3 count, the 10 Hz samples, which must be the second import's 200
    // lines rather than the first's 100.
    EXPECT_EQ(GetU32(&f[0x240]), 200u);
}

TEST_F(TextImportTest, ConvertedCopyDropsBlanksAndMakesCommasPoints)
{
    WriteWholeFile(drive.Sub("in.dat"), "A B;C;\r\n1 000,5;2,25;\r\n");
    // The copy goes to kImportTempPath. It keeps CRLF line ends but drops blanks and turns decimal
    // commas into points.
    ASSERT_EQ(ConvertImportText(drive.Sub("in.dat")), 0);
    EXPECT_EQ(ReadWholeFile(HostPath(kImportTempPath)), "AB;C;\r\n1000.5;2.25;\r\n");
    // A source that cannot be read gives -1.
    EXPECT_EQ(ConvertImportText(drive.Sub("missing.dat")), -1);
}

}  // namespace
