// Options file: default text, reading, writing that keeps what it does not own.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/xmldoc.h"
#include "session/OpenZuvFile.h"
#include "shell/Initialisation.h"
#include "shell/maininterface.h"
#include "platform/text.h"
#include "shell/options.h"
#include "tests/fixtures/tempdir.h"
#include "views/statistic.h"

namespace {

// Every test starts from a fresh temporary directory and from default-constructed option globals,
// so no test sees values that an earlier test read or wrote.
struct OptionsTest : ::testing::Test {
    TempDir dir;
    void SetUp() override
    {
        // This runs before anything touches a C: path, so the options file and the folders made by
        // WriteOptions land in this test's temporary directory.
        dir.UseAsDriveC();
        // The globals outlive a single test. Resetting them here lets every expectation on a
        // default value hold whatever order the tests run in.
        gOptions = AppOptions();
        gDataSettings = DataSettings();
        gDisplayOptions = DisplayOptions();
        gLanguage = 0;
        // The interface name is cleared because ReadOptionsFile bases its alwaysDefaultScreen
        // default on it, as the clock-window test shows.
        gInterfacePath.clear();
        gInterface.name.clear();
    }
    // Gives the host-side form of kOptionsFilePath, which the whole-file helpers take.
    std::string OptionsHostPath() const { return HostPath(kOptionsFilePath); }
    // The INIFILES folder is made first because a fresh temporary directory has none. An ASSERT
    // inside a void helper ends only this helper, not the calling test.
    void WriteOptions(const std::string &text)
    {
        MakeDirs("C:\\ZUV DATA\\INIFILES");
        ASSERT_TRUE(WriteWholeFile(OptionsHostPath(), text));
    }
};

// This is the text the first ReadStoredLanguage writes when no file exists. It is compared byte
// for byte, so any change in element order, line breaks or values in that writer must be copied
// here. The colour numbers are the decimal forms of the values checked below: 2105376 is 0x202020,
// 3394815 is 0x33CCFF and 16777216 is 0x1000000.
const char kExpectedDefault[] =
    "<CONFIGURATION>\n<GRAPHS>\n<GRID value=\"1\"/>\n<TRACE value=\"0\"/>\n"
    "<COLORS background=\"0\" grid=\"2105376\" cursor=\"3394815\"/>\n</GRAPHS>\n"
    "<LABELS background=\"16777216\"/>\n<UNIT value=\"0\"/>\n<FILES>\n<NETPATH value=\"\"/>\n"
    "<LAST pathA=\"\" pathB=\"\"/>\n</FILES>\n<SCREEN value=\"0\"/>\n<MAP>\n<MODE value=\"0\"/>\n"
    "<COLORS background=\"16777216\" trace=\"0\"/>\n"
    "<POSITION zoom=\"0\" top=\"88\" left=\"789\" height=\"135\" width=\"149\"/>\n</MAP>\n<SIM>\n"
    "<POSITION zoom=\"0\" top=\"50\" left=\"50\"/>\n</SIM>\n</CONFIGURATION>\n";

TEST_F(OptionsTest, FirstStartWritesDefaultTextByteForByteAndReadsItsValues)
{
    int language = 7;
    EXPECT_EQ(ReadStoredLanguage(&language), 0);   // no LANGUE: the popup will ask
    // No reader produces 7, so finding 7 still here shows the function did not write through the
    // pointer.
    EXPECT_EQ(language, 7);
    // That same call created the file, because the fresh directory held no options file.
    EXPECT_EQ(ReadWholeFile(OptionsHostPath()), kExpectedDefault);

    EXPECT_EQ(ReadOptionsFile(), 0);
    EXPECT_EQ(gNbPilots, -1);
    EXPECT_EQ(gOptions.graphBackground, 0);
    EXPECT_EQ(gOptions.gridColour, 0x202020);
    EXPECT_EQ(gDisplayOptions.cursorColour, 0x33CCFF);
    EXPECT_EQ(gDisplayOptions.labelBackground, 0x1000000);
    EXPECT_EQ(gOptions.grid, 1);
    EXPECT_EQ(gOptions.mapLeft, 789);
    EXPECT_EQ(gOptions.mapTop, 88);
    EXPECT_EQ(gOptions.mapWidth, MAP_WINDOW_MIN_SIDE);   // the default's 149 x 135 is raised to a usable size
    EXPECT_EQ(gOptions.mapHeight, MAP_WINDOW_MIN_SIDE);
    EXPECT_EQ(gOptions.mapDocked, 1);
    // The default text has no GOOGLE element, so 13790 comes from DataSettings, the same default
    // that refused ports fall back to in the range test.
    EXPECT_EQ(gDataSettings.googlePort, 13790);
    EXPECT_EQ(gOptions.simLeft, 50);
    EXPECT_EQ(gOptions.timeTop, 0);   // no TIME element: the clock window stays put
}

// The map window comes back at the size it had where it was placed (by the
// user or by its own first show); only a window never placed is given the
// size its first show needs, and none is smaller than the program ever makes it.
TEST_F(OptionsTest, TheMapWindowKeepsItsStoredSizeOncePlaced)
{
    // Only the first row repeats the default text's position and size and is treated as never
    // placed. The second row is smaller than MAP_WINDOW_MIN_SIDE yet kept because it was placed.
    // The last row, 60 x 40, is raised on both sides to MAP_WINDOW_SMALLEST_SIDE.
    const struct { int top, left, height, width, expectHeight, expectWidth; } cases[] = {
        {88, 789, 135, 149, MAP_WINDOW_MIN_SIDE, MAP_WINDOW_MIN_SIDE},   // the default text: never placed
        {841, 1711, 181, 207, 181, 207},                                // placed narrow, kept
        {300, 200, 520, 640, 520, 640},
        {300, 200, 40, 60, MAP_WINDOW_SMALLEST_SIDE, MAP_WINDOW_SMALLEST_SIDE},
    };
    for (const auto &c : cases) {
        // Each pass overwrites the whole file with a MAP element alone, so no earlier row's values
        // can leak into this one.
        WriteOptions(CFormat("<CONFIGURATION><MAP><POSITION zoom=\"0\" top=\"%d\" left=\"%d\" height=\"%d\" "
                             "width=\"%d\"/></MAP></CONFIGURATION>", c.top, c.left, c.height, c.width));
        ASSERT_EQ(ReadOptionsFile(), 0);
        EXPECT_EQ(gOptions.mapHeight, c.expectHeight) << c.width << " x " << c.height;
        EXPECT_EQ(gOptions.mapWidth, c.expectWidth) << c.width << " x " << c.height;
    }
}

TEST_F(OptionsTest, StoredLanguageOtherThanZeroOrOneIsEnglish)
{
    // "2", "-1" and "fr" all fall back to 0, while "1x" reads as 1: only the leading number
    // counts, and only 0 and 1 are kept.
    const struct { const char *value; int expected; } cases[] = {
        {"0", 0}, {"1", 1}, {"2", 0}, {"-1", 0}, {"fr", 0}, {"1x", 1},
    };
    for (const auto &c : cases) {
        WriteOptions(std::string("<CONFIGURATION><LANGUE value=\"") + c.value + "\"/></CONFIGURATION>");
        int language = 9;
        // The result is 1 whenever a LANGUE element is present, even when its value is refused.
        EXPECT_EQ(ReadStoredLanguage(&language), 1) << c.value;
        EXPECT_EQ(language, c.expected) << c.value;
        // Starting from -5 makes the check fail if ReadOptionsFile left gLanguage unset, so both
        // readers must map the value the same way.
        gLanguage = -5;
        ReadOptionsFile();
        EXPECT_EQ(gLanguage, c.expected) << c.value;
    }
}

// A switch outside 0/1 (or a port outside 1..65535) keeps its default: every
// reader then agrees on it.
TEST_F(OptionsTest, SwitchesAndPortOutsideTheirRangeKeepTheirDefaults)
{
    const struct { const char *grid, *trace, *unit, *mode, *on, *port; int expectTrace, expectPort; } cases[] = {
        {"1", "1", "1", "1", "1", "8080", 1, 8080},
        {"2", "2", "2", "7", "-1", "0", 0, 13790},
        {"x", "17", "-1", "2", "9", "70000", 0, 13790},
    };
    for (const auto &c : cases) {
        WriteOptions(std::string("<CONFIGURATION><GRAPHS><GRID value=\"") + c.grid + "\"/><TRACE value=\"" + c.trace +
                     "\"/></GRAPHS><UNIT value=\"" + c.unit + "\"/><MAP><MODE value=\"" + c.mode +
                     "\"/><GOOGLE on=\"" + c.on + "\" port=\"" + c.port + "\"/></MAP></CONFIGURATION>");
        // Refused values keep whatever the globals held. Without this reset the 1s accepted from
        // the first row would survive, and later rows would fail their expected 0s.
        gOptions = AppOptions();
        gDataSettings = DataSettings();
        gDisplayOptions = DisplayOptions();
        ReadOptionsFile();
        const int flag = c.expectTrace;   // the first row is all "on", the others all refused
        EXPECT_EQ(gOptions.grid, flag) << c.grid;
        EXPECT_EQ(gOptions.trace, c.expectTrace) << c.trace;
        EXPECT_EQ(gDataSettings.unit, flag) << c.unit;
        EXPECT_EQ(gDisplayOptions.mapMode, flag) << c.mode;
        EXPECT_EQ(gDataSettings.googleOn, flag) << c.on;
        EXPECT_EQ(gDataSettings.googlePort, c.expectPort) << c.port;
    }
}

TEST_F(OptionsTest, UnloadableFileGivesNoLanguageAndKeepsDefaults)
{
    // The XML is cut off inside GRAPHS, so loading fails.
    WriteOptions("<CONFIGURATION><GRAPHS>");
    int language = 4;
    // Both readers report -1 here, unlike the 0 they give for a missing file.
    EXPECT_EQ(ReadStoredLanguage(&language), -1);
    EXPECT_EQ(language, 4);
    EXPECT_EQ(ReadOptionsFile(), -1);
    // 0xFFFFFF and 0xC0C0C0 are AppOptions' own defaults, and they differ from the default text's
    // 0 and 0x202020. So these checks show that nothing was read and no default text was applied.
    EXPECT_EQ(gOptions.graphBackground, 0xFFFFFF);
    EXPECT_EQ(gOptions.gridColour, 0xC0C0C0);
}

TEST_F(OptionsTest, ClockWindowAtZeroMovesToTwentyAndFalvaneDefaultsToItsScreen)
{
    // A stored top of 0 is read back as 20, while left is taken as it stands.
    WriteOptions("<CONFIGURATION><TIME decalage=\"2\" top=\"0\" left=\"300\"/></CONFIGURATION>");
    // The name is set before reading. With no USEDEFAUT element, the flag's default then comes out
    // as 1.
    gInterface.name = "Falvane T4B8";
    ReadOptionsFile();
    EXPECT_EQ(gDisplayOptions.timeDecalage, 2);
    EXPECT_EQ(gOptions.timeTop, 20);
    EXPECT_EQ(gOptions.timeLeft, 300);
    EXPECT_EQ(gOptions.alwaysDefaultScreen, 1);

    // gInterface.name is still set from above, so an explicit USEDEFAUT of 0 wins over the default
    // the name would give.
    WriteOptions("<CONFIGURATION><USEDEFAUT val=\"0\"/></CONFIGURATION>");
    ReadOptionsFile();
    EXPECT_EQ(gOptions.alwaysDefaultScreen, 0);
}

TEST_F(OptionsTest, WriteKeepsForeignElementsScreenAndReportsAndRoundTrips)
{
    // SCREEN, REPORTS, the unknown PLUGIN subtree and UNIT's extra attribute are all content the
    // writer does not own, and all must survive the write.
    WriteOptions("<CONFIGURATION><SCREEN value=\"7\"/><REPORTS canaux=\"1:2\"/>"
                 "<PLUGIN a=\"b\"><X/></PLUGIN><UNIT value=\"0\" extra=\"keep\"/></CONFIGURATION>");
    ReadOptionsFile();
    EXPECT_EQ(gDisplayOptions.reportCanaux, "1:2");
    gDataSettings.unit = 1;
    gDisplayOptions.mapMode = 1;
    gDataSettings.googleOn = 1;
    gLanguage = 1;
    gInterfacePath = "C:\\ZUV DATA\\INIFILES\\A.DEF.USE";
    snprintf(gPilotFilePath[0], sizeof gPilotFilePath[0], "%s", "C:\\ZUV DATA\\TRACKS\\T\\S\\a.ZUV");
    // An empty second path shows the write copes with an unset pilot file.
    gPilotFilePath[1][0] = 0;
    // The existing file is updated in place rather than regenerated, which the checks on the
    // foreign content below rely on.
    ASSERT_EQ(WriteOptionsFile(), 0);

    XmlDocument doc;
    ASSERT_TRUE(XmlLoadFile(&doc, kOptionsFilePath));
    XmlElement root = XmlRoot(doc);
    std::string v;
    EXPECT_TRUE(XmlGetAttr(XmlFirstChild(root, "SCREEN"), "value", &v) && v == "7");
    EXPECT_TRUE(XmlGetAttr(XmlFirstChild(root, "REPORTS"), "canaux", &v) && v == "1:2");
    EXPECT_TRUE(XmlFirstChild(XmlFirstChild(root, "PLUGIN"), "X"));
    EXPECT_TRUE(XmlGetAttr(XmlFirstChild(root, "UNIT"), "extra", &v) && v == "keep");
    EXPECT_TRUE(XmlGetAttr(XmlFirstChild(root, "INTERFACE"), "path", &v) && v == gInterfacePath);
    EXPECT_TRUE(XmlGetAttr(XmlFirstChild(XmlFirstChild(root, "FILES"), "LAST"), "pathA", &v) &&
                v == gPilotFilePath[0]);
    EXPECT_EQ(StoredInterfacePath(), gInterfacePath);

    // Resetting before the read-back shows the restored values come from the written file and are
    // not left over in memory.
    gOptions = AppOptions();
    gDataSettings = DataSettings();
    gDisplayOptions = DisplayOptions();
    gLanguage = 0;
    ReadOptionsFile();
    EXPECT_EQ(gDataSettings.unit, 1);
    EXPECT_EQ(gDisplayOptions.mapMode, 1);
    EXPECT_EQ(gDataSettings.googleOn, 1);
    EXPECT_EQ(gLanguage, 1);
}

TEST_F(OptionsTest, WrittenFileIsWellFormedWhateverTheTextsHold)
{
    // Markup characters, control characters and a CP1252 byte (0xE9, é).
    gOptions.netPath = std::string("\\\\srv\\a&b <c> \"d\" 'e'\x01\x1b\t f\xE9");
    gInterfacePath = std::string("C:\\x\x02y.USE");
    // "]]>" would close a CDATA section, so this text must be escaped or split to come back
    // intact.
    gStatChannels.text = "12:40]]>";
    ASSERT_EQ(WriteOptionsFile(), 0);   // creates the file from its root text

    XmlDocument doc;
    ASSERT_TRUE(XmlLoadFile(&doc, kOptionsFilePath));
    gOptions = AppOptions();
    gDataSettings = DataSettings();
    gDisplayOptions = DisplayOptions();
    ReadOptionsFile();
    // The control bytes \x01 and \x1b are dropped, the tab is kept, and the CP1252 byte 0xE9 comes
    // back as its UTF-8 form C3 A9.
    EXPECT_EQ(gOptions.netPath, "\\\\srv\\a&b <c> \"d\" 'e'\t f\xC3\xA9");
    EXPECT_EQ(gStatChannels.text, "12:40]]>");
    // The \x02 inside the interface path is dropped in the same way.
    EXPECT_EQ(StoredInterfacePath(), "C:\\xy.USE");
}

TEST_F(OptionsTest, DamagedFileIsSetAsideAndRewritten)
{
    // The file breaks off inside an attribute value, so it cannot be loaded.
    WriteOptions("<CONFIGURATION><UNIT value=");
    gDataSettings.unit = 1;
    ASSERT_EQ(WriteOptionsFile(), 0);
    // The damaged file is kept beside the new one under a .bad suffix, and the new one is written
    // from the current globals.
    EXPECT_TRUE(FileExists(std::string(kOptionsFilePath) + ".bad"));
    gOptions = AppOptions();
    gDataSettings = DataSettings();
    gDisplayOptions = DisplayOptions();
    // The rewritten file loads and carries the unit set before the write.
    EXPECT_EQ(ReadOptionsFile(), 0);
    EXPECT_EQ(gDataSettings.unit, 1);
}

TEST_F(OptionsTest, OverlongTextInFileKeepsEarlierValue)
{
    // 400 characters is more than the reader accepts for NETPATH. The value is refused whole
    // rather than cut short, so "keep" survives.
    WriteOptions("<CONFIGURATION><FILES><NETPATH value=\"" + std::string(400, 'x') +
                 "\"/></FILES></CONFIGURATION>");
    gOptions.netPath = "keep";
    ReadOptionsFile();
    EXPECT_EQ(gOptions.netPath, "keep");
}

}  // namespace
