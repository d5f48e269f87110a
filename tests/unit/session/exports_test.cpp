/*
** Lap exports: CSV lines and file names, the spreadsheet workbook read back
** from its zip container, the KVRN word table and its Intel HEX records,
** and files that are never left half-written.
*/
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstring>
#include <map>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/spreadsheet.h"
#include "platform/text.h"
#include "session/OpenZuvFile.h"
#include "session/exports.h"
#include "session/helpers.h"
#include "tests/fixtures/importsession.h"
#include "tests/fixtures/tempdir.h"
#include "tests/unit/session/sessionfixture.h"
#include "tests/fixtures/zipread.h"

namespace {

/* A lap of `count200` samples at 200 Hz, every group starting at `start`,
** distance 0.5 unit per 200 Hz sample. */
LapRecord MakeLap(int count200, int start = 0, uint8_t lapByte = 3, const char *time = "01'13''400")
{
    LapRecord lap;
    lap.lapByte = lapByte;
    lap.timeMs = count200 * 5;
    for (int k = 0; k < NB_RATES; k++) {
        lap.start[k] = start;
        lap.count[k] = count200;
    }
    snprintf(lap.timeText, sizeof lap.timeText, "%s", time);
    for (int i = 0; i < count200; i++)
        lap.distance.push_back(0.5f * (float)i);
    return lap;
}

/* A channel at `rate` Hz (group g) whose sample i is base + i. */
ChannelRecord MakeChannel(const char *label, float rate, int g, int n, float base = 0.0f)
{
    ChannelRecord c;
    snprintf(c.label, sizeof c.label, "%s", label);
    c.rate = rate;
    c.rateIndex = g;
    c.nbSamples = n;
    for (int i = 0; i < n; i++)
        c.samples.push_back(base + (float)i);
    return c;
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

TEST(CsvExport, RowCountsFollowTheLapDuration)
{
    /* 14,680 samples at 200 Hz = 73.4 s: rows at i / f while below 73.4 s. */
    LapRecord lap = MakeLap(14680);
    struct Case { float frequency; size_t rows; const char *last; } cases[] = {
        {1.0f, 74, "73.000;"},
        {10.0f, 734, "73.300;"},
        {200.0f, 14680, "73.395;"},
    };
    for (const Case &c : cases) {
        CsvColumns columns;
        columns.frequency = c.frequency;
        columns.withTime = 1;
        CsvSink sink;
        WriteCsvHeader(&lap, columns, &sink);
        EXPECT_EQ(WriteCsvRows(&lap, columns, &sink), (int)c.rows) << c.frequency;
        std::vector<std::string> lines = Lines(sink.text);
        ASSERT_EQ(lines.size(), c.rows + 2) << c.frequency;
        EXPECT_EQ(lines[2], "0.000;");
        EXPECT_EQ(lines.back(), c.last) << c.frequency;
    }
}

/* Fields of a CSV row ("a;b;c;" -> a, b, c). */
std::vector<std::string> Fields(const std::string &line)
{
    std::vector<std::string> out;
    for (size_t at = 0, semi; (semi = line.find(';', at)) != std::string::npos; at = semi + 1)
        out.push_back(line.substr(at, semi - at));
    return out;
}

TEST(CsvExport, EveryRowOfAnHourTakesTheSamplesItsTimeNames)
{
    /* One hour at 200 Hz, channels at 1, 20 and 200 Hz whose sample k is k,
    ** the lap starting 7 s into the session. */
    const int hour = 200 * 3600;
    LapRecord lap = MakeLap(hour, 0);
    ChannelRecord c1 = MakeChannel("C1", 1.0f, 0, 3600 + 20), c20 = MakeChannel("C20", 20.0f, 4, 20 * 3620),
                  c200 = MakeChannel("C200", 200.0f, 7, 200 * 3620);
    const int64_t start[NB_RATES] = {7, 14, 35, 70, 140, 350, 700, 1400};
    for (int g = 0; g < NB_RATES; g++)
        lap.start[g] = (int32_t)start[g];
    for (float f : {20.0f, 200.0f}) {
        CsvColumns columns;
        columns.frequency = f;
        columns.withTime = columns.withDistance = 1;
        columns.channels = {&c1, &c20, &c200};
        CsvSink sink;
        ASSERT_EQ(WriteCsvRows(&lap, columns, &sink), (int)(3600 * f));
        std::vector<std::string> lines = Lines(sink.text);
        const int64_t fi = (int64_t)f;
        int wrong = 0;
        for (int64_t i = 0; i < (int64_t)lines.size() && wrong < 5; i++) {
            const std::vector<std::string> v = Fields(lines[(size_t)i]);
            const std::vector<std::string> expected = {
                CFormat("%.3f", (double)i / f), CFormat("%.7g", 0.5 * (double)(i * 200 / fi)),
                CFormat("%d", (int)(start[0] + i / fi)), CFormat("%d", (int)(start[4] + i * 20 / fi)),
                CFormat("%d", (int)(start[7] + i * 200 / fi))};
            if (v != expected) {
                ADD_FAILURE() << "at " << f << " rows/s, row " << i << ": " << lines[(size_t)i];
                wrong++;
            }
        }
    }
}

/* The CSV cell of a channel whose one sample is `value`. */
std::string CsvCell(const ChannelRecord &channel, float value)
{
    ChannelRecord c = channel;
    c.rate = 1.0f;
    c.rateIndex = 0;
    c.nbSamples = 1;
    c.samples = {value};
    LapRecord lap = MakeLap(200);   /* one second: one row at 1 row a second */
    CsvColumns columns;
    columns.frequency = 1.0f;
    columns.channels = {&c};
    CsvSink sink;
    EXPECT_EQ(WriteCsvRows(&lap, columns, &sink), 1);
    return sink.text.substr(0, sink.text.find(';'));
}

/* A recorded channel's values are written on its decimal grid when they are
** the float of one grid point, otherwise as the shortest decimal that
** reads back as their own float. */
TEST(CsvExport, ValuesOnTheirGridOrAsTheirOwnFloat)
{
    auto decoded = [](float gain, float offset, int64_t raw) {
        return (float)((double)gain * (double)raw + (double)offset);
    };
    struct Case { const char *what; float gain, offset, value; const char *text; } cases[] = {
        {"0.001 x 19999 - 20", 0.001f, -20.0f, decoded(0.001f, -20.0f, 19999), "-0.001"},
        {"0.001 x 20000 - 20", 0.001f, -20.0f, decoded(0.001f, -20.0f, 20000), "0"},
        {"0.001 x 65535 - 20", 0.001f, -20.0f, decoded(0.001f, -20.0f, 65535), "45.535"},
        {"0.01 x 15", 0.01f, 0.0f, decoded(0.01f, 0.0f, 15), "0.15"},
        {"0.01 x -7 + 0.5", 0.01f, 0.5f, decoded(0.01f, 0.5f, -7), "0.43"},
        {"0.25 x 3", 0.25f, 0.0f, decoded(0.25f, 0.0f, 3), "0.75"},
        {"0.1 x 1234", 0.1f, 0.0f, decoded(0.1f, 0.0f, 1234), "123.4"},
        {"1 x 40000", 1.0f, 0.0f, 40000.0f, "40000"},
        {"20 x 3 + 100", 20.0f, 100.0f, 160.0f, "160"},
        {"1e-28 x -1000", 1e-28f, 0.0f, decoded(1e-28f, 0.0f, -1000), "-0.0000000000000000000000001"},
        {"off the grid", 0.01f, 0.0f, 0.123f, "0.123"},
        /* gains nobody wrote as decimals: no grid, each value its own float */
        {"gain 1/3", 1.0f / 3, 0.0f, decoded(1.0f / 3, 0.0f, 31), "10.333334"},
        {"gain 5/1024", 5.0f / 1024, 0.0f, decoded(5.0f / 1024, 0.0f, 37), "0.18066406"},
        {"gain 100/65536", 100.0f / 65536, 0.0f, decoded(100.0f / 65536, 0.0f, 7), "0.010681152"},
        {"gain 5/1023", 5.0f / 1023, 0.5f, decoded(5.0f / 1023, 0.5f, 37), "0.6808407"},
        /* short gains and offsets of very different sizes: a grid point of
        ** more than 9 significant digits is written as its own float */
        {"1e-30 x 43 + 1e-45", 1e-30f, 1e-45f, decoded(1e-30f, 1e-45f, 43), "0.000000000000000000000000000043"},
        {"1.29e9 x 1 - 2.25e-7", 1.29e9f, -2.25e-7f, decoded(1.29e9f, -2.25e-7f, 1), "1290000000"},
        {"1.29e9 x 0 - 2.25e-7", 1.29e9f, -2.25e-7f, decoded(1.29e9f, -2.25e-7f, 0), "-0.000000225"},
        {"a filtered value", 0.001f, -20.0f, 0.0004567f, "0.0004567"},
        {"a latitude, no grid", 0.0f, 0.0f, 48.85661315917969f, "48.856613"},
        {"a latitude, a grid finer than the floats", 1e-7f, 0.0f, 48.85661315917969f, "48.856613"},
        {"the float below 0.1, no grid", 0.0f, 0.0f, std::nextafter(0.1f, 0.0f), "0.099999994"},
        {"-0", 0.0f, 0.0f, -0.0f, "0"},
        {"1e-30", 0.0f, 0.0f, 1e-30f, "0.000000000000000000000000000001"},
        {"-1.5e-31", 0.0f, 0.0f, -1.5e-31f, "-0.00000000000000000000000000000015"},
        {"the largest float", 0.0f, 0.0f, FLT_MAX, "340282350000000000000000000000000000000"},
        {"the smallest float", 0.0f, 0.0f, std::nextafter(0.0f, 1.0f),
         "0.000000000000000000000000000000000000000000001"},
    };
    for (const Case &c : cases) {
        ChannelRecord ch;
        ch.gain = c.gain;
        ch.offset = c.offset;
        const std::string text = CsvCell(ch, c.value);
        EXPECT_EQ(text, c.text) << c.what;
        if (c.gain == 0.0f) {   /* off any grid: the text reads back as the value itself */
            EXPECT_EQ(strtof(text.c_str(), nullptr), c.value == 0.0f ? 0.0f : c.value) << c.what;
        }
    }
    ChannelRecord table;          /* a calibration table's values are no grid's */
    table.nbCalPoints = 3;
    table.gain = 0.01f;
    EXPECT_EQ(CsvCell(table, decoded(0.01f, 0.0f, 15)), "0.14999999");
    ChannelRecord filtered;       /* nor are a filtered channel's */
    filtered.filter = 1;
    filtered.gain = 0.01f;
    EXPECT_EQ(CsvCell(filtered, decoded(0.01f, 0.0f, 15)), "0.14999999");
}

TEST(CsvExport, TitlesAndValuesOfEveryColumn)
{
    LapRecord lap = MakeLap(400, 100, 0xD0, "00'02''000");   /* a lap disabled in the file */
    ChannelRecord rpm = MakeChannel("RPM", 10.0f, 3, 125, 1000.0f);   /* 20 samples of lap + 5 */
    ChannelRecord thr = MakeChannel("THROTTLE", 200.0f, 7, 600);
    CsvColumns columns;
    columns.frequency = 2.0f;
    columns.withTime = 1;
    columns.withDistance = 1;
    columns.channels = {&rpm, &thr};
    CsvSink sink;
    WriteCsvHeader(&lap, columns, &sink);
    ASSERT_EQ(WriteCsvRows(&lap, columns, &sink), 4);
    std::vector<std::string> lines = Lines(sink.text);
    EXPECT_EQ(lines[0], "Lap 208 - Lap Time 00'02''000");
    EXPECT_EQ(lines[1], "Time;Dist;RPM;THROTTLE;");
    /* t = 1.5 s: distance[300] = 150, RPM sample 100 + 15 (held below 124), THROTTLE 100 + 300 */
    EXPECT_EQ(lines[5], "1.500;150;1115;400;");
    EXPECT_EQ(sink.text.back(), '\n');

    /* Past the channel's end the last sample is held. */
    lap.start[3] = 120;
    CsvSink held;
    WriteCsvRows(&lap, columns, &held);
    EXPECT_EQ(Lines(held.text)[3], "1.500;150;1124;400;");
}

TEST(CsvExport, MissingValuesAreEmptyCells)
{
    /* A lap without distances, a channel without samples, one holding NaN. */
    LapRecord lap = MakeLap(400);
    lap.distance.clear();
    ChannelRecord none = MakeChannel("NONE", 10.0f, 3, 0);
    ChannelRecord odd = MakeChannel("ODD", 10.0f, 3, 40);
    odd.samples[10] = NAN;
    odd.samples[20] = INFINITY;
    CsvColumns columns;
    columns.frequency = 1.0f;
    columns.withTime = 1;
    columns.withDistance = 1;
    columns.channels = {&none, &odd};
    CsvSink sink;
    WriteCsvHeader(&lap, columns, &sink);
    ASSERT_EQ(WriteCsvRows(&lap, columns, &sink), 2);
    EXPECT_EQ(Lines(sink.text)[2], "0.000;;;0;");
    EXPECT_EQ(Lines(sink.text)[3], "1.000;;;;");
    EXPECT_EQ(sink.text.find("nan"), std::string::npos);
}

TEST(CsvExport, NoColumnChosenGivesEmptyLines)
{
    LapRecord lap = MakeLap(400);
    CsvColumns columns;
    columns.frequency = 1.0f;
    CsvSink sink;
    WriteCsvHeader(&lap, columns, &sink);
    WriteCsvRows(&lap, columns, &sink);
    EXPECT_EQ(sink.text, "Lap 3 - Lap Time 01'13''400\n\n\n\n");
}

TEST(CsvExport, FileNamesStayInTheFolderAndNeverRepeat)
{
    std::vector<std::string> used;
    const char *session = "C:\\ZUV DATA\\TRACKS\\T\\S\\driver1_2014-05-17_14-30.ZUV";
    struct Case { const char *lap, *name; } cases[] = {
        {"L03", "driver1_2014-05-17_14-30_L03.csv"},
        {"L03", "driver1_2014-05-17_14-30_L03_2.csv"},
        {"l03", "driver1_2014-05-17_14-30_l03_3.csv"},      /* the file system ignores case */
        {"Best lap", "driver1_2014-05-17_14-30_Best lap.csv"},
        {"../../etc/x", "driver1_2014-05-17_14-30_______etc_x.csv"},
        {"a\\b:c*?\"<>|", "driver1_2014-05-17_14-30_a_b_c______.csv"},
        {"v1.2", "driver1_2014-05-17_14-30_v1.2.csv"},     /* a single dot is harmless */
        {"", "driver1_2014-05-17_14-30.csv"},
        {"", "driver1_2014-05-17_14-30_2.csv"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CsvFileName(session, c.lap, &used), c.name) << c.lap;
}

struct ExportFilesTest : ::testing::Test {
    TempDir drive;
    PilotSession pilot;
    ChannelRecord *rpm = nullptr;
    void SetUp() override
    {
        drive.UseAsDriveC();
        snprintf(pilot.filePath, sizeof pilot.filePath, "C:\\ZUV DATA\\TRACKS\\T\\S\\driver1_2014-05-17_14-30.ZUV");
        pilot.channels.push_back(MakeChannel("RPM", 10.0f, 3, 2000, 1000.0f));
        pilot.nbChannels = 1;
        rpm = &pilot.channels[0];
        pilot.laps = {MakeLap(2000), MakeLap(2000, 1000), MakeLap(0)};
        snprintf(pilot.laps[0].name, sizeof pilot.laps[0].name, "L01");
        snprintf(pilot.laps[1].name, sizeof pilot.laps[1].name, "L02");
        pilot.nbLaps = 2;
    }
    CsvColumns Columns() const
    {
        CsvColumns c;
        c.frequency = 10.0f;
        c.withTime = 1;
        c.channels = {rpm};
        return c;
    }
    static std::vector<std::string> Leftovers(const std::string &dir)
    {
        std::vector<std::string> out;
        for (const std::string &n : ListDir(dir, "*"))
            if (n.find(".tmp-") != std::string::npos)
                out.push_back(n);
        return out;
    }
};

TEST_F(ExportFilesTest, WritesOneFilePerLap)
{
    ASSERT_TRUE(MakeDirs(drive.Sub("out")));
    std::vector<std::string> written;
    std::string error;
    ASSERT_EQ(ExportLapsCsv(&pilot, {1, 0}, Columns(), drive.Sub("out"), &written, &error), 0) << error;
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], drive.Sub("out/driver1_2014-05-17_14-30_L02.csv"));
    std::vector<std::string> lines = Lines(ReadWholeFile(written[0]));
    ASSERT_EQ(lines.size(), 102u);   /* two titles, 10 s at 10 rows per second */
    EXPECT_EQ(lines[0], "\xEF\xBB\xBFLap 3 - Lap Time 01'13''400");   /* UTF-8, marked */
    EXPECT_EQ(lines[2], "0.000;2000;");
    EXPECT_TRUE(Leftovers(drive.Sub("out")).empty());

    /* Distance: empty cells from a session that measures none, the lap's
    ** distances from one with a wheel-pulse counter. */
    pilot.channels.push_back(MakeChannel("PULSE", 10.0f, 3, 2000));
    CsvColumns columns = Columns();
    columns.withDistance = 1;
    columns.channels = {&pilot.channels[0]};
    for (int measured : {0, 1}) {
        pilot.channels[1].type = measured ? TYPE_PULSE1 : 1;
        written.clear();
        ASSERT_EQ(ExportLapsCsv(&pilot, {0}, columns, drive.Sub("out"), &written, &error), 0) << error;
        EXPECT_EQ(Lines(ReadWholeFile(written[0]))[3], measured ? "0.100;10;1001;" : "0.100;;1001;");
    }
}

TEST_F(ExportFilesTest, AMissingFolderIsReported)
{
    std::vector<std::string> written;
    std::string error;
    EXPECT_EQ(ExportLapsCsv(&pilot, {0}, Columns(), drive.Sub("nowhere"), &written, &error), -1);
    EXPECT_TRUE(written.empty());
    EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
}

TEST_F(ExportFilesTest, AWriteThatFailsPartWayLeavesTheOldFile)
{
    ASSERT_TRUE(MakeDirs(drive.Sub("out")));
    const std::string target = drive.Sub("out/driver1_2014-05-17_14-30_L01.csv");
    ASSERT_TRUE(WriteWholeFile(target, "older export\n"));
    /* A long lap and a file-size limit well below its text: the write fails half-way. */
    pilot.laps[0] = MakeLap(200 * 3600);
    snprintf(pilot.laps[0].name, sizeof pilot.laps[0].name, "L01");
    pilot.channels[0] = MakeChannel("RPM", 200.0f, 7, 200 * 3600);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit old, limit = {1 << 20, 1 << 20};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    limit.rlim_max = old.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    CsvColumns columns = Columns();
    columns.frequency = 100.0f;
    std::vector<std::string> written;
    std::string error;
    EXPECT_EQ(ExportLapsCsv(&pilot, {0}, columns, drive.Sub("out"), &written, &error), -1);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadWholeFile(target), "older export\n");
    EXPECT_TRUE(Leftovers(drive.Sub("out")).empty());
}

/* ---- workbook ------------------------------------------------------------ */

/* Cells of a sheet's XML: reference -> value or inline text. */
std::map<std::string, std::string> SheetCells(const std::string &xml)
{
    std::map<std::string, std::string> cells;
    static const std::regex cell(R"re(<c r="([A-Z]+[0-9]+)"[^>]*>(?:<v>([^<]*)</v>|<is><t>([^<]*)</t></is>)</c>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cell); it != std::sregex_iterator(); ++it)
        cells[(*it)[1]] = (*it)[2].matched ? (*it)[2].str() : (*it)[3].str();
    return cells;
}

/* The pilot's workbook exported at its place, its cells read back. */
bool WorkbookCells(const PilotSession &pilot, int *rows, std::map<std::string, std::string> *cells)
{
    std::string error, sheet;
    const std::string path = WorkbookPathFor(&pilot);
    EXPECT_EQ(ExportLapsWorkbook(&pilot, path, rows, &error), 0) << error;
    if (!zipread::Read(ReadWholeFile(HostPath(path)), "xl/worksheets/sheet1.xml", &sheet))
        return false;
    *cells = SheetCells(sheet);
    return true;
}

TEST(WorkbookExport, ColumnNames)
{
    struct Case { int index; const char *name; } cases[] = {
        {0, "A"}, {2, "C"}, {25, "Z"}, {26, "AA"}, {31, "AF"}, {51, "AZ"}, {52, "BA"}, {255, "IV"}};
    for (const Case &c : cases)
        EXPECT_EQ(SpreadsheetColumnName(c.index), c.name);
}

TEST_F(ExportFilesTest, WorkbookCellsReadBack)
{
    /* 30 channels: titles from A to AF. */
    pilot.channels.clear();
    for (int c = 0; c < 30; c++)
        pilot.channels.push_back(MakeChannel(("CH" + std::to_string(c)).c_str(), 20.0f, 4, 400, 100.0f * c));
    pilot.nbChannels = 30;
    pilot.channels[1].samples[40] = 0.13f;
    pilot.channels[2].gain = 0.01f;                   /* raw 15 decodes as 0.14999999f */
    pilot.channels[2].samples[41] = (float)((double)0.01f * 15.0);
    pilot.channels[3].samples[41] = std::nextafter(0.1f, 0.0f);   /* 0.099999994f, on no grid */
    pilot.channels[4].samples[41] = 48.85661315917969f;           /* a latitude keeps its digits */
    pilot.channels[5].samples[41] = -0.02284777f;
    pilot.channels[6].samples[41] = -0.0f;
    pilot.channels[7].samples[41] = 1.0e-7f;
    pilot.channels[29].type = TYPE_PULSE1;            /* the session measures distance */
    pilot.laps = {MakeLap(40), MakeLap(30, 40), MakeLap(0)};   /* 0.2 s and 0.15 s */
    pilot.nbLaps = 2;
    const std::string path = WorkbookPathFor(&pilot);
    EXPECT_EQ(path, "C:\\ZUV DATA\\EXPORT\\driver1_2014-05-17_14-30.xlsx");
    int rows = 0;
    std::string error;
    ASSERT_EQ(ExportLapsWorkbook(&pilot, path, &rows, &error), 0) << error;
    EXPECT_EQ(rows, 4 + 3);

    std::string zip = ReadWholeFile(HostPath(path)), sheet, book;
    ASSERT_TRUE(zipread::Read(zip, "xl/worksheets/sheet1.xml", &sheet));
    ASSERT_TRUE(zipread::Read(zip, "xl/workbook.xml", &book));
    EXPECT_NE(book.find("name=\"Lunvo Export\""), std::string::npos);
    auto cells = SheetCells(sheet);
    EXPECT_EQ(cells["A1"], "TIME");
    EXPECT_EQ(cells["B1"], "DIST");
    EXPECT_EQ(cells["C1"], "CH0");
    EXPECT_EQ(cells["AF1"], "CH29");
    EXPECT_EQ(cells.count("AG1"), 0u);
    EXPECT_EQ(cells.count("A9"), 0u);   /* 1 title row + 7 data rows */
    /* Row 5 is the last of lap 1: t = 0.15, distance[30] = 15. */
    EXPECT_DOUBLE_EQ(std::stod(cells["A5"]), 0.15);
    EXPECT_DOUBLE_EQ(std::stod(cells["B5"]), 15.0);
    /* Row 6 starts lap 2 at t = 0 with its own start index 40; a float
    ** sample is written as the decimal it stands for. */
    EXPECT_EQ(cells["A6"], "0");
    EXPECT_EQ(cells["D6"], "0.13");
    EXPECT_EQ(cells["E7"], "0.15");
    EXPECT_EQ(std::stof(cells["F7"]), std::nextafter(0.1f, 0.0f));   /* its own float, not 0.1 */
    EXPECT_EQ(cells["G7"], "48.856613");
    EXPECT_EQ(std::stof(cells["H7"]), -0.02284777f);
    EXPECT_EQ(cells["I7"], "0");
    EXPECT_EQ(std::stof(cells["J7"]), 1.0e-7f);
    EXPECT_DOUBLE_EQ(std::stod(cells["D8"]), 100.0 + 40.0 + 2.0);   /* t = 0.1 */
    EXPECT_TRUE(Leftovers(drive.Sub("ZUV DATA/EXPORT")).empty());
}

/* A logger's lap time need not fall on the 5 ms grid (73,412 ms for 14,680
** samples at 200 Hz): both exports count a lap's rows from its samples, so
** the workbook and the CSV files at 20 rows a second hold the same rows, and
** each row reads the samples its time names (an odd 14,681 samples span
** 73.405 s: the last row, at 73.4 s, reads the 100 Hz sample recorded at
** 73.4 s, although the lap's derived count of 7,340 ends just before it). */
TEST_F(ExportFilesTest, WorkbookAndCsvHoldTheSameRowsWhateverTheLapTime)
{
    const int counts[2] = {14681, 14680};
    const int total = counts[0] + counts[1] + 400;
    pilot.channels.clear();
    pilot.channels.push_back(MakeChannel("C200", 200.0f, 7, total));
    pilot.channels.push_back(MakeChannel("C100", 100.0f, 6, total / 2));
    pilot.channels.push_back(MakeChannel("C10", 10.0f, 3, total / 20));
    pilot.nbChannels = 3;
    pilot.laps.assign(3, LapRecord{});
    for (int l = 0; l < 2; l++) {
        LapRecord &lap = pilot.laps[(size_t)l];
        lap.timeMs = 73412;
        snprintf(lap.name, sizeof lap.name, "L%02d", l + 1);
        for (int k = 0; k < NB_RATES; k++) {
            const int per = 200 / (int)gRateFrequencies[k];
            lap.count[k] = counts[l] / per;
            lap.start[k] = l == 0 ? 0 : pilot.laps[0].count[k];
        }
    }
    pilot.nbLaps = 2;
    int rows = 0;
    std::string error;
    std::map<std::string, std::string> cells;
    ASSERT_TRUE(WorkbookCells(pilot, &rows, &cells));

    ASSERT_TRUE(MakeDirs(drive.Sub("out")));
    CsvColumns columns;
    columns.frequency = 20.0f;
    columns.withTime = 1;
    for (const ChannelRecord &c : pilot.channels)
        columns.channels.push_back(&c);
    std::vector<std::string> written;
    ASSERT_EQ(ExportLapsCsv(&pilot, {0, 1}, columns, drive.Sub("out"), &written, &error), 0) << error;
    ASSERT_EQ(written.size(), 2u);
    std::vector<std::vector<std::string>> csv;
    for (const std::string &file : written) {
        std::vector<std::string> lines = Lines(ReadWholeFile(file));
        for (size_t i = 2; i < lines.size(); i++)
            csv.push_back(Fields(lines[i]));
    }
    EXPECT_EQ(csv.size(), (size_t)(1469 + 1468));
    ASSERT_EQ((size_t)rows, csv.size());
    int differ = 0;
    for (size_t r = 0; r < csv.size() && differ < 5; r++) {
        const std::string row = std::to_string(r + 2);
        for (int col = 0; col < 4; col++) {   /* TIME, then the channels after DIST */
            const std::string cell = cells[SpreadsheetColumnName(col == 0 ? 0 : col + 1) + row];
            if (cell.empty() || std::stod(cell) != std::stod(csv[r][(size_t)col])) {
                ADD_FAILURE() << "row " << r + 2 << " column " << col << ": " << cell << " / " << csv[r][(size_t)col];
                differ++;
            }
        }
    }
    EXPECT_EQ(cells.count("A" + std::to_string(rows + 2)), 0u);
    /* The first lap's last row: t = 73.4 s, the samples recorded then. */
    EXPECT_EQ(csv[1468], (std::vector<std::string>{"73.400", "14680", "7340", "734"}));
}

/* Row i of a lap reads, at r Hz, sample floor(i r / f) after the lap's
** start at r Hz: the one recorded at the row's time, even where the lap's
** count at r Hz (derived from its 200 Hz count, rounded down) leaves that
** sample out; held only at the channel's last sample. Lap 1 spans 14,679
** samples at 200 Hz (73.395 s: 73 whole seconds at 1 Hz and 733 samples at
** 10 Hz by its counts, yet its time names sample 73 and sample 733); lap 2
** ends the session, so its last row reads the last sample of every rate
** its row rate reaches. CSV and workbook alike. */
TEST_F(ExportFilesTest, EveryRowReadsTheSampleItsTimeNamesUpToTheSessionsLast)
{
    struct Rate { const char *label; float hz; int g; int total; int start2; } const rates[] = {
        {"C1", 1.0f, 0, 150, 73}, {"C10", 10.0f, 3, 1500, 733}, {"C20", 20.0f, 4, 3000, 1467},
        {"C200", 200.0f, 7, 30000, 14679}};
    pilot.channels.clear();
    for (const Rate &r : rates)
        pilot.channels.push_back(MakeChannel(r.label, r.hz, r.g, r.total));
    pilot.nbChannels = 4;
    const int count200[2] = {14679, 15321};
    pilot.laps.assign(3, LapRecord{});
    for (int l = 0; l < 2; l++) {
        LapRecord &lap = pilot.laps[(size_t)l];
        snprintf(lap.name, sizeof lap.name, "L%d", l + 1);
        lap.count[BASE_RATE_INDEX] = count200[l];
        for (const Rate &r : rates) {
            lap.start[r.g] = l == 0 ? 0 : r.start2;
            lap.count[r.g] = (int32_t)((double)count200[l] * r.hz / 200.0);   /* as the loader derives them */
        }
        ClampLapCountsToBaseRate(&lap);
    }
    pilot.nbLaps = 2;

    struct Case { int lap; float f; std::vector<std::string> last; } const cases[] = {
        {0, 1.0f, {"73.000", "73", "730", "1460", "14600"}},
        {0, 10.0f, {"73.300", "73", "733", "1466", "14660"}},
        {0, 20.0f, {"73.350", "73", "733", "1467", "14670"}},
        {0, 200.0f, {"73.390", "73", "733", "1467", "14678"}},
        {1, 1.0f, {"76.000", "149", "1493", "2987", "29879"}},
        {1, 10.0f, {"76.600", "149", "1499", "2999", "29999"}},
        {1, 20.0f, {"76.600", "149", "1499", "2999", "29999"}},
        {1, 200.0f, {"76.600", "149", "1499", "2999", "29999"}},
    };
    std::map<int, std::vector<std::vector<std::string>>> csvAt20;   /* lap -> rows */
    for (const Case &c : cases) {
        CsvColumns columns;
        columns.frequency = c.f;
        columns.withTime = 1;
        for (const ChannelRecord &ch : pilot.channels)
            columns.channels.push_back(&ch);
        CsvSink sink;
        const LapRecord *lap = &pilot.laps[(size_t)c.lap];
        const int rows = WriteCsvRows(lap, columns, &sink);
        const std::vector<std::string> lines = Lines(sink.text);
        ASSERT_EQ(lines.size(), (size_t)rows);
        ASSERT_GT(rows, 0);
        EXPECT_EQ(Fields(lines.back()), c.last) << "lap " << c.lap + 1 << " at " << c.f << " rows/s";
        const int64_t fi = (int64_t)c.f;
        int wrong = 0;
        for (int64_t i = 0; i < rows && wrong < 3; i++) {
            const std::vector<std::string> v = Fields(lines[(size_t)i]);
            for (size_t k = 0; k < 4; k++) {
                const int64_t at = std::min<int64_t>(lap->start[rates[k].g] + i * (int64_t)rates[k].hz / fi,
                                                     rates[k].total - 1);
                if (v[k + 1] != std::to_string(at) && wrong++ < 3)
                    ADD_FAILURE() << "lap " << c.lap + 1 << " at " << c.f << " rows/s, row " << i << ": "
                                  << lines[(size_t)i];
            }
        }
        if (c.f == 20.0f)
            for (const std::string &line : lines)
                csvAt20[c.lap].push_back(Fields(line));
    }

    int rows = 0;
    std::string error;
    std::map<std::string, std::string> cells;
    ASSERT_TRUE(WorkbookCells(pilot, &rows, &cells));
    ASSERT_EQ((size_t)rows, csvAt20[0].size() + csvAt20[1].size());
    int row = 2, differ = 0;
    for (int l = 0; l < 2; l++)
        for (const std::vector<std::string> &csv : csvAt20[l]) {
            for (int col = 0; col < 5; col++) {   /* TIME, then the channels after DIST */
                const std::string cell = cells[SpreadsheetColumnName(col == 0 ? 0 : col + 1) + std::to_string(row)];
                if ((cell.empty() || std::stod(cell) != std::stod(csv[(size_t)col])) && differ++ < 5)
                    ADD_FAILURE() << "row " << row << " column " << col << ": " << cell << " / " << csv[(size_t)col];
            }
            row++;
        }
}

/* An imported text's last line is the last row of its lap at every row rate
** that reaches its time (at 1 row a second the last row is at 11 s). */
struct ImportedExportTest : SessionTest {};

TEST_F(ImportedExportTest, TheFilesLastLineIsExported)
{
    std::string source = "A;B;\nu;v;\n";
    for (int i = 0; i < 119; i++)
        source += CFormat("%d;%d;\n", i, 2 * i);
    source += "12.5;3.25;\n";
    const std::string path = ImportSession(drive, "Circuit", "Essais", "Ann", source);
    ASSERT_FALSE(path.empty());
    snprintf(gPilotFilePath[0], PATH_SIZE, "%s", path.c_str());
    gNbPilots = 1;
    ASSERT_EQ(OpenPilotFiles(), 0);
    const PilotSession *a = gPilots[0];
    ASSERT_EQ(a->nbLaps, 1);
    ASSERT_GE(a->nbChannels, 2);
    struct Case { float f; const char *last; } const cases[] = {
        {1.0f, "11.000;110;220;"}, {10.0f, "11.900;12.5;3.25;"}, {20.0f, "11.950;12.5;3.25;"},
        {200.0f, "11.990;12.5;3.25;"}};
    for (const Case &c : cases) {
        CsvColumns columns;
        columns.frequency = c.f;
        columns.withTime = 1;
        columns.channels = {&a->channels[0], &a->channels[1]};
        CsvSink sink;
        ASSERT_GT(WriteCsvRows(&a->laps[0], columns, &sink), 0);
        EXPECT_EQ(Lines(sink.text).back(), c.last) << c.f;
    }
    int rows = 0;
    std::map<std::string, std::string> cells;
    ASSERT_TRUE(WorkbookCells(*a, &rows, &cells));
    const std::string last = std::to_string(rows + 1);
    EXPECT_EQ(cells["C" + last], "12.5");
    EXPECT_EQ(cells["D" + last], "3.25");
}

TEST_F(ExportFilesTest, WorkbookOverAReadOnlyFileIsRefused)
{
    const std::string path = WorkbookPathFor(&pilot);
    ASSERT_TRUE(MakeDirs("C:\\ZUV DATA\\EXPORT"));
    ASSERT_TRUE(WriteWholeFile(HostPath(path), "kept"));
    chmod(HostPath(path).c_str(), 0444);
    int rows = 0;
    std::string error;
    EXPECT_EQ(ExportLapsWorkbook(&pilot, path, &rows, &error), -1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadWholeFile(HostPath(path)), "kept");
    EXPECT_TRUE(Leftovers(drive.Sub("ZUV DATA/EXPORT")).empty());
}

/* ---- KVRN ----------------------------------------------------------------- */

TEST(KvrnExport, WordTableOfTheDistances)
{
    struct Case { std::vector<uint32_t> d; std::vector<uint16_t> words; } cases[] = {
        {{0, 0, 1, 3, 3, 4}, {4, 2, 3, 3, 5}},
        {{0}, {0}},                      /* a lap of length 0: the length word alone */
        {{0, 5, 2, 6}, {6, 1, 1, 1, 1, 1, 3}},   /* a step back: first point at or beyond m */
    };
    for (const Case &c : cases) {
        std::vector<uint16_t> words;
        EXPECT_EQ(BuildDistanceIndexTable(&words, c.d.data(), (int)c.d.size()), (int)c.d.back());
        EXPECT_EQ(words, c.words);
    }
}

TEST(KvrnExport, TablesThatDoNotFitAreRefused)
{
    std::vector<uint16_t> words = {7};
    std::vector<uint32_t> tooMany(8193, 1), tooLong = {0, 8192}, fits = {0, 8191};
    EXPECT_EQ(BuildDistanceIndexTable(&words, nullptr, 0), -1);
    EXPECT_EQ(BuildDistanceIndexTable(&words, tooMany.data(), 8193), -1);
    EXPECT_EQ(BuildDistanceIndexTable(&words, tooLong.data(), 2), -1);
    EXPECT_EQ(words, std::vector<uint16_t>{7});
    EXPECT_EQ(BuildDistanceIndexTable(&words, fits.data(), 2), 8191);
    EXPECT_EQ(words.size(), 8192u);
}

TEST(KvrnExport, DistancesOfTheTenHertzPoints)
{
    LapRecord lap = MakeLap(125);   /* six 10 Hz points; 0.5 unit per 200 Hz sample */
    lap.distance[20] = -3.0f;       /* a negative distance counts as 0 */
    EXPECT_EQ(KvrnDistances(&lap), (std::vector<uint32_t>{0, 0, 20, 30, 40, 50}));
    LapRecord shortLap = MakeLap(19);   /* no 10 Hz point */
    EXPECT_TRUE(KvrnDistances(&shortLap).empty());
}

TEST(KvrnExport, IntelHexRecordsByteForByte)
{
    const uint16_t five[] = {4, 2, 3, 3, 5};
    EXPECT_EQ(FormatIntelHex(five, 5),
              ":020000020000FC\n:0A00000004000200030003000500E5\n:00000001FF\n");
    const uint16_t one[] = {0x012C};
    EXPECT_EQ(FormatIntelHex(one, 1), ":020000020000FC\n:02000000" "2C01" "D1\n:00000001FF\n");
    /* 17 words: a full record of 16, then one word at the next address. */
    std::vector<uint16_t> words(17);
    for (int i = 0; i < 17; i++)
        words[i] = (uint16_t)(0x1100 * (i % 16) + i);
    std::vector<std::string> lines = Lines(FormatIntelHex(words.data(), 17));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], ":2000000000000111022203330444055506660777088809990AAA0BBB0CCC0DDD0EEE0FFF70");
    EXPECT_EQ(lines[2], ":020020001000CE");
}

TEST(KvrnExport, FileNameAndWrite)
{
    TempDir drive;
    drive.UseAsDriveC();
    struct tm t = {};
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 14, t.tm_hour = 9, t.tm_min = 5;
    const std::string path = KvrnFileName(t);
    EXPECT_EQ(path, "c:\\LAP-2026-12-14_09-05.ZUV");
    const uint16_t five[] = {4, 2, 3, 3, 5};
    std::string error;
    ASSERT_EQ(WriteIntelHex(path, 5, five, &error), 0) << error;
    EXPECT_EQ(ReadWholeFile(drive.Sub("LAP-2026-12-14_09-05.ZUV")), FormatIntelHex(five, 5));
    EXPECT_EQ(WriteIntelHex("c:\\missing\\LAP.ZUV", 5, five, &error), -1);
    EXPECT_NE(error.find("missing"), std::string::npos);
}

}  // namespace
