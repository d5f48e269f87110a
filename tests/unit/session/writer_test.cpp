/*
** The one writer of session files: every patch or none, never a change of
** length, never a new file.
*/
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/binfile.h"
#include "session/OpenZuvFile.h"
#include "tests/fixtures/tempdir.h"
#include "tools/zuvgen/zuvgen.h"

namespace {

std::string SmallSession(const TempDir &dir)
{
    ZuvGenOptions opt;
    opt.durationSec = 60;
    opt.fullChannelSet = false;
    std::string path = dir.Sub("s.ZUV");
    EXPECT_TRUE(ZuvGenWrite(opt, path));
    return path;
}

TEST(ZuvWriter, AppliesEveryPatchInPlace)
{
    TempDir dir;
    std::string path = SmallSession(dir);
    std::string before = ReadWholeFile(path);
    ASSERT_EQ(WriteZuvPatches(path.c_str(), {{0x4310, {3}}, {0x4400, {'A', 'b', 0}}}), 0);
    std::string after = ReadWholeFile(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ((uint8_t)after[0x4310], 3);
    EXPECT_EQ(after.substr(0x4400, 3), std::string("Ab\0", 3));
    before[0x4310] = 3;
    before.replace(0x4400, 3, std::string("Ab\0", 3));
    EXPECT_EQ(after, before);
}

TEST(ZuvWriter, RefusedWritesLeaveTheFileAsItWas)
{
    TempDir dir;
    std::string path = SmallSession(dir);
    const std::string before = ReadWholeFile(path);
    const int64_t size = (int64_t)before.size();

    /* One good patch and one past the end: neither is written. */
    EXPECT_EQ(WriteZuvPatches(path.c_str(), {{0x10, {'X'}}, {size - 1, {1, 2}}}), -1);
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_EQ(WriteZuvPatches(path.c_str(), {{-1, {1}}}), -1);
    EXPECT_EQ(ReadWholeFile(path), before);

    /* A read-only file is refused. */
    chmod(path.c_str(), 0444);
    EXPECT_EQ(WriteZuvPatches(path.c_str(), {{0x10, {'X'}}}), -1);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadWholeFile(path), before);

    /* A missing file is not created. */
    std::string missing = dir.Sub("missing.ZUV");
    EXPECT_EQ(WriteZuvPatches(missing.c_str(), {{0, {1}}}), -1);
    struct stat st;
    EXPECT_NE(stat(missing.c_str(), &st), 0);
}

/* Told only once the disk has the patches: a write, flush, sync or close
** that fails (a failing or full disk) is a failed write, and the file keeps
** its old bytes, put back through a descriptor that can still write even
** when the failing close left the file open and locked. When putting them
** back fails too, at any of its steps, the write is told as one that may
** have damaged the file. */
TEST(ZuvWriter, SuccessOnlyOnceTheDiskHasThePatches)
{
    TempDir dir;
    std::string path = SmallSession(dir);
    const std::string before = ReadWholeFile(path);
    const std::vector<ZuvPatch> patch = {{0x4310, {3}}, {0x4400, {'A', 'b'}}};
    /* Steps: the two patches (0, 1), the flush (2), the sync (3), the close
    ** (4); then the put-back's writes, its sync and its close. A second
    ** failure comes `againAfter` steps after the first (-1: none). */
    struct Case { const char *step; int failAfter, failCount; bool keepsOpen; int result; int againAfter = -1; } cases[] = {
        {"the first write", 0, 1, false, ZUV_WRITE_FAILED},
        {"the second write", 1, 1, false, ZUV_WRITE_FAILED},
        {"the flush", 2, 1, false, ZUV_WRITE_FAILED},
        {"the sync to the disk", 3, 1, false, ZUV_WRITE_FAILED},
        {"the close", 4, 1, false, ZUV_WRITE_FAILED},
        {"the close, its descriptor still open", 4, 1, true, ZUV_WRITE_FAILED},
        {"the second write and the put-back's write", 1, 2, false, ZUV_WRITE_DAMAGED},
        {"the sync and the put-back's first write", 3, 2, false, ZUV_WRITE_DAMAGED},
        {"the sync, the put-back's writes and its sync", 3, 4, false, ZUV_WRITE_DAMAGED},
        {"the close and the put-back's first write", 4, 2, false, ZUV_WRITE_DAMAGED},
        {"the close, still open, and the put-back's sync", 4, 4, true, ZUV_WRITE_DAMAGED},
        /* the put-back works, the close after it does not: its bytes may be lost */
        {"the first write, then the put-back's close", 0, 1, false, ZUV_WRITE_DAMAGED, 2},
        {"the flush, then the put-back's close", 2, 1, false, ZUV_WRITE_DAMAGED, 3},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(WriteWholeFile(path, before));
        gBinWriteFailAfter = c.failAfter;
        gBinWriteFailCount = c.failCount;
        gBinCloseFailKeepsOpen = c.keepsOpen;
        gBinWriteFailAgainAfter = c.againAfter;
        EXPECT_EQ(WriteZuvPatches(path.c_str(), patch), c.result) << c.step;
        EXPECT_EQ(gBinWriteFailAfter, -1) << c.step << " reached";
        EXPECT_EQ(gBinWriteFailAgainAfter, -1) << c.step << ": the second failure reached";
        BinSeamOff();
        if (c.result == ZUV_WRITE_FAILED) {
            EXPECT_TRUE(ReadWholeFile(path) == before) << c.step;
        }
    }
    ASSERT_TRUE(WriteWholeFile(path, before));
    gBinWriteFailAfter = 5;
    EXPECT_EQ(WriteZuvPatches(path.c_str(), patch), 0);
    gBinWriteFailAfter = -1;
    EXPECT_EQ((uint8_t)ReadWholeFile(path)[0x4310], 3);
}

}  // namespace
