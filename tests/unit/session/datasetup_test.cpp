/*
** Channel settings written into generated session files: the descriptor
** bytes of one channel and of the channel table, the re-read that decodes
** as the loader does, the calibration points kept beyond the sixth, the
** channel-display file for any label, refused writes.
*/
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/xmldoc.h"
#include "session/datasetup.h"
#include "session/fichxml.h"
#include "session/helpers.h"
#include "sessionfixture.h"

namespace {

class ChannelSetupTest : public SessionTest {
protected:
    std::string path;
    std::vector<uint8_t> original;

    void LoadOne(const std::function<void(ZuvGenOptions &)> &opt = {})
    {
        ZuvGenOptions o = SmallSession();
        o.fullChannelSet = true;
        o.invalid = {{"RPM", 50}, {"WATER_T", 3}};
        if (opt)
            opt(o);
        original = ZuvGenBuild(o);
        ASSERT_FALSE(original.empty());
        path = Put(0, original);
        gNbPilots = 1;
        ASSERT_EQ(OpenPilotFiles(), 0);
    }
    PilotSession &A() { return *gPilots[0]; }
    ChannelRecord *Channel(const char *ident)
    {
        for (ChannelRecord &c : A().channels)
            if (strcmp(c.ident, ident) == 0)
                return &c;
        ADD_FAILURE() << ident;
        return &A().channels[0];
    }
    std::string File() { return ReadWholeFile(path); }
    /* The channel's samples in a fresh load of the file. */
    std::vector<float> FreshSamples(const char *ident)
    {
        PilotSession fresh;
        EXPECT_EQ(LoadPilotFile(gPilotFilePath[0], 0, &fresh), 0);
        for (ChannelRecord &c : fresh.channels)
            if (strcmp(c.ident, ident) == 0)
                return c.samples;
        return {};
    }
};

TEST_F(ChannelSetupTest, OneChannelWritesItsFieldsAndDecodesAsTheLoader)
{
    struct Case { const char *ident; int unit; };
    const Case cases[] = {{"RPM", 0}, {"WATER_T", 1}};   /* invalid markers; imperial units */
    for (const Case &k : cases) {
        gDataSettings.unit = k.unit;
        LoadOne();
        ChannelRecord *c = Channel(k.ident);
        const size_t d = c->descOffset;
        ChannelConfig cfg;
        snprintf(cfg.label, sizeof cfg.label, "ENG%d", k.unit);
        snprintf(cfg.unit, sizeof cfg.unit, "tr/min");
        cfg.gain = 0.5f;
        cfg.offset = -1.0f;
        cfg.min = 0.0f;
        cfg.max = 5000.0f;
        cfg.filter = 2;
        ASSERT_EQ(WriteChannelConfig(&A(), c, cfg, CFG_LABEL | CFG_UNIT | CFG_GAIN | CFG_OFFSET | CFG_MIN |
                                                    CFG_MAX | CFG_FILTER), 0);
        const std::string f = File();
        const uint8_t *b = (const uint8_t *)f.data();
        EXPECT_EQ(f.substr(d + 0x09, 8), std::string("ENG") + char('0' + k.unit) + std::string(4, '\0'));
        EXPECT_EQ(f.substr(d + 0x18, 8), std::string("tr/min\0\0", 8));
        EXPECT_EQ(GetF32(b + d + 0x20), 0.5f);
        EXPECT_EQ(GetF32(b + d + 0x24), -1.0f);
        EXPECT_EQ(GetF32(b + d + 0x2B), 0.0f);
        EXPECT_EQ(GetF32(b + d + 0x2F), 5000.0f);
        EXPECT_EQ(b[d + 0x16], 2);
        /* Nothing else of the file changed. */
        std::string masked = f;
        for (size_t at : {d + 0x09, d + 0x18})
            masked.replace(at, 8, std::string((const char *)&original[at], 8));
        for (size_t at : {d + 0x20, d + 0x24, d + 0x2B, d + 0x2F})
            masked.replace(at, 4, std::string((const char *)&original[at], 4));
        masked[d + 0x16] = (char)original[d + 0x16];
        EXPECT_EQ(masked, std::string(original.begin(), original.end()));
        /* The record took the file's values and the loader's decoding. */
        EXPECT_STREQ(c->label, cfg.label);
        EXPECT_EQ(c->gain, 0.5f);
        EXPECT_EQ(c->samples, FreshSamples(k.ident)) << k.ident;
        FreePilotSession(gPilots[0]);
    }
}

TEST_F(ChannelSetupTest, OnlyTheFieldsAskedAreWritten)
{
    gDataSettings.unit = 1;   /* WATER_T shows in degrees F: its unit must not reach the file */
    LoadOne();
    ChannelRecord *c = Channel("WATER_T");
    ASSERT_STREQ(c->unit, "\xC2\xB0" "F");
    ChannelConfig cfg;
    cfg.offset = 3.0f;
    ASSERT_EQ(WriteChannelConfig(&A(), c, cfg, CFG_OFFSET), 0);
    std::string expected(original.begin(), original.end());
    std::vector<uint8_t> off(4);
    PutF32(off.data(), 3.0f);
    expected.replace(c->descOffset + 0x24, 4, std::string(off.begin(), off.end()));
    EXPECT_EQ(File(), expected);
    EXPECT_STREQ(c->unit, "\xC2\xB0" "F");
    EXPECT_EQ(c->offset, 3.0f);
}

TEST_F(ChannelSetupTest, ChannelTableKeepsPointsBeyondTheSixthAndUnchangedCounts)
{
    LoadOne();
    ChannelRecord *oil = Channel("OIL_T");
    const size_t d = oil->descOffset;
    /* Eight points in the file, six in the record. */
    std::vector<uint8_t> bytes = original;
    bytes[d + 0x17] = 8;
    for (int j = 5; j < 8; j++) {
        PutF32(&bytes[d + 0x40 + 8 * j], 4100.0f + j);
        PutF32(&bytes[d + 0x44 + 8 * j], 170.0f + j);
    }
    FreePilotSession(gPilots[0]);
    Put(0, bytes);
    ASSERT_EQ(OpenPilotFiles(), 0);
    oil = Channel("OIL_T");
    ASSERT_EQ(oil->nbCalPoints, 8);
    std::vector<unsigned> fields(A().channels.size(), CFG_CALIBRATION);

    /* Unchanged: nothing written. */
    const std::string before = File();
    ASSERT_EQ(WriteChannelDescriptors(&A(), fields), 0);
    EXPECT_EQ(File(), before);

    /* Six points now: count and points 1-6 written, 7 and 8 as they were. */
    oil->nbCalPoints = 6;
    oil->calY[1] = 45.0f;
    ASSERT_EQ(WriteChannelDescriptors(&A(), fields), 0);
    const std::string f = File();
    const uint8_t *b = (const uint8_t *)f.data();
    EXPECT_EQ(b[d + 0x17], 6);
    EXPECT_EQ(GetF32(b + d + 0x44 + 8), 45.0f);
    EXPECT_EQ(f.substr(d + 0x40 + 48, 16), before.substr(d + 0x40 + 48, 16));
}

TEST_F(ChannelSetupTest, RefusedWritesLeaveTheFileByteIdentical)
{
    LoadOne();
    ChannelRecord *c = Channel("RPM");
    ChannelConfig cfg;
    cfg.gain = 9.0f;
    cfg.offset = 9.0f;
    const std::string before = File();
    chmod(path.c_str(), 0444);
    EXPECT_EQ(WriteChannelConfig(&A(), c, cfg, CFG_GAIN | CFG_OFFSET), ZUV_WRITE_READONLY);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(File(), before);
    gBinWriteFailAfter = 1;
    EXPECT_EQ(WriteChannelConfig(&A(), c, cfg, CFG_GAIN | CFG_OFFSET), -1);
    gBinWriteFailAfter = -1;
    EXPECT_EQ(File(), before);
    EXPECT_NE(c->gain, 9.0f);   /* the record follows the file */
}

TEST_F(ChannelSetupTest, DisplayFileTakesAnyLabelAndParsesAgain)
{
    const char *const labels[] = {"RPM", "OIL T", "1ST", "A<B&\"C", "xmlGEAR", "T\xC2\xB0"};
    int decimals = 0;
    for (const char *label : labels) {
        ChannelDisplaySettings s;
        s.nbDecim = decimals++ % 5;
        s.min = -1.5f;
        s.max = 2.25f;
        ASSERT_EQ(SaveChannelDisplayConfig(label, s), 0) << label;
    }
    XmlDocument doc;
    ASSERT_TRUE(XmlLoadFile(&doc, HostPath(kChannelDisplayFile)));
    decimals = 0;
    for (const char *label : labels) {
        EXPECT_EQ(LitNbDecim(label), decimals++ % 5) << label;
        float min = 0, max = 0;
        LitMinMaxCanal(label, &min, &max);
        EXPECT_EQ(min, -1.5f) << label;
        EXPECT_EQ(max, 2.25f) << label;
    }
    EXPECT_NE(ReadWholeFile(HostPath(kChannelDisplayFile)).find("<RPM nbdecim=\"0\" FILTRE=\"0\" MIN=\"-1.500\""),
              std::string::npos);
}

TEST_F(ChannelSetupTest, DecimalsFollowEveryVersionOfTheDisplayFile)
{
    /* The decimals are asked at every drawing: each answer must be the
    ** file's as it is now, whoever wrote it and however soon after. */
    ChannelDisplaySettings s;
    s.nbDecim = 2;
    ASSERT_EQ(SaveChannelDisplayConfig("RPM", s), 0);
    EXPECT_EQ(LitNbDecim("RPM"), 2);
    s.nbDecim = 3;   /* the same length of text, at once */
    ASSERT_EQ(SaveChannelDisplayConfig("RPM", s), 0);
    EXPECT_EQ(LitNbDecim("RPM"), 3);
    const std::string path = HostPath(kChannelDisplayFile);
    ASSERT_TRUE(WriteWholeFile(path, "<CONFIG><RPM nbdecim=\"4\"/><GEAR nbdecim=\"0\"/></CONFIG>"));   /* another program */
    EXPECT_EQ(LitNbDecim("RPM"), 4);
    EXPECT_EQ(LitNbDecim("GEAR"), 0);
    ASSERT_TRUE(DeleteFile(path));
    EXPECT_EQ(LitNbDecim("RPM"), 1);   /* a new, empty file: the default */
}

}  // namespace
