/*
** In-place access to session files: update mode never creates or enlarges
** a file and refuses read-only or locked ones; reads stop at the end;
** little-endian fields work at any offset.
*/
#include "platform/binfile.h"
#include "platform/files.h"
#include "tests/fixtures/tempdir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Exercises BinFile, which reads and patches session files in place, along with the little-endian
// field helpers and whole-file writers. Each test points drive C: at a fresh TempDir, so the
// Windows-style paths land there. BinOpen fills a BinFile with fp and size; BinRead, BinReadVec
// and BinWrite take absolute offsets; BinClose releases the handle so another update open can
// succeed.
TEST(BinFile, UpdateRefusesMissingReadOnlyLockedAndFolders)
{
    TempDir drive;
    drive.UseAsDriveC();
    ASSERT_TRUE(WriteWholeFile(drive.Sub("ro.zuv"), "abcdef"));
    // Mode 0444 removes write permission, so an update open must fail.
    ASSERT_EQ(chmod(drive.Sub("ro.zuv").c_str(), 0444), 0);
    ASSERT_TRUE(WriteWholeFile(drive.Sub("rw.zuv"), "abcdef"));

    BinFile f;
    EXPECT_FALSE(BinOpen(&f, "C:\\missing.zuv", BIN_UPDATE));
    EXPECT_FALSE(FileExists(drive.Sub("missing.zuv")));
    EXPECT_FALSE(BinOpen(&f, "C:\\RO.ZUV", BIN_UPDATE));   /* even for root */
    // A folder is refused in both modes, and fp stays null after the failed opens.
    EXPECT_FALSE(BinOpen(&f, "C:\\", BIN_UPDATE));
    EXPECT_FALSE(BinOpen(&f, "C:\\", BIN_READ));
    EXPECT_EQ(f.fp, nullptr);
    EXPECT_TRUE(BinOpen(&f, "C:\\ro.zuv", BIN_READ));
    EXPECT_FALSE(BinWrite(&f, 0, "x", 1));                  /* read mode never writes */

    BinFile writer, other;
    ASSERT_TRUE(BinOpen(&writer, "C:\\rw.zuv", BIN_UPDATE));
    EXPECT_EQ(writer.size, 6);
    // A second update open of the same file fails while writer holds it, and succeeds once writer
    // is closed.
    EXPECT_FALSE(BinOpen(&other, "C:\\rw.zuv", BIN_UPDATE));  /* held by writer */
    BinClose(&writer);
    EXPECT_TRUE(BinOpen(&other, "C:\\rw.zuv", BIN_UPDATE));
}

TEST(BinFile, ReadsStopAtTheEndAndWritesKeepTheLength)
{
    TempDir drive;
    drive.UseAsDriveC();
    ASSERT_TRUE(WriteWholeFile(drive.Sub("s.zuv"), "0123456789"));
    BinFile f;
    ASSERT_TRUE(BinOpen(&f, "C:\\s.zuv", BIN_UPDATE));

    char buf[16] = {};
    // Asking for 16 bytes at offset 6 of a 10-byte file returns the 4 bytes that remain.
    EXPECT_EQ(BinRead(&f, 6, buf, sizeof buf), 4u);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(BinRead(&f, 10, buf, 4), 0u);
    EXPECT_EQ(BinRead(&f, 1000, buf, 4), 0u);
    EXPECT_EQ(BinRead(&f, -1, buf, 4), 0u);
    std::vector<uint8_t> v;
    // A count of 2^40 is cut to the bytes left after offset 8, which is 2.
    EXPECT_EQ(BinReadVec(&f, 8, (size_t)1 << 40, &v), 2u);  /* a corrupted count */
    EXPECT_EQ(v.size(), 2u);

    EXPECT_TRUE(BinWrite(&f, 2, "AB", 2));
    EXPECT_TRUE(BinWrite(&f, 8, "YZ", 2));                   /* up to the last byte */
    // 9 + 2 = 11 passes the length of 10, so the whole write is refused rather than shortened.
    EXPECT_FALSE(BinWrite(&f, 9, "PQ", 2));                  /* would pass the end: nothing written */
    EXPECT_FALSE(BinWrite(&f, 11, "P", 1));
    EXPECT_FALSE(BinWrite(&f, -1, "P", 1));
    EXPECT_EQ(BinRead(&f, 0, buf, 10), 10u);                 /* reads after writes */
    // Traced: "AB" over bytes 2–3 and "YZ" over bytes 8–9 of "0123456789".
    EXPECT_EQ(std::string(buf, 10), "01AB4567YZ");
    BinClose(&f);
    EXPECT_EQ(ReadWholeFile(drive.Sub("s.zuv")), "01AB4567YZ");
}

TEST(BinFile, LittleEndianFieldsAtUnalignedOffsets)
{
    uint8_t buf[16] = {};
    const float values[] = {1.5f, -273.15f, 3.4e38f, 1e-40f};
    // Offsets 1 to 3 are unaligned. The values include a float near the largest and 1e-40, which
    // is subnormal.
    for (int off = 1; off < 4; ++off) {
        for (float v : values) {
            PutF32(buf + off, v);
            EXPECT_EQ(GetF32(buf + off), v);
        }
    }
    // Little-endian, so the highest byte (0x3F) lands at buf + 6 and the lowest at buf + 3.
    PutF32(buf + 3, 1.0f);                                   /* 0x3F800000 */
    EXPECT_EQ(buf[3], 0x00);
    EXPECT_EQ(buf[6], 0x3F);
    EXPECT_EQ(buf[5], 0x80);
    // Overwrites bytes 5 to 7, lowest byte first.
    PutU24(buf + 5, 0x123456);
    EXPECT_EQ(buf[5], 0x56);
    EXPECT_EQ(GetU24(buf + 5), 0x123456u);
    PutU32(buf + 7, 0xDEADBEEF);
    EXPECT_EQ(GetU32(buf + 7), 0xDEADBEEFu);
    // The first two bytes of the 32-bit field give its low half.
    EXPECT_EQ(GetU16(buf + 7), 0xBEEF);

    TempDir drive;
    drive.UseAsDriveC();
    ASSERT_TRUE(WriteNewFile("C:\\f.bin", buf, sizeof buf));
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadWholeBinary("C:\\f.bin", &back));
    ASSERT_EQ(back.size(), sizeof buf);
    EXPECT_EQ(GetU32(back.data() + 7), 0xDEADBEEFu);
    EXPECT_FALSE(ReadWholeBinary("C:\\none.bin", &back));
    // A failed read leaves the earlier contents of back in place.
    EXPECT_EQ(back.size(), sizeof buf);                      /* untouched on failure */
}

TEST(BinFile, ReplaceContentsRefusesReadOnlyFiles)
{
    TempDir drive;
    drive.UseAsDriveC();
    // The file is created when absent.
    ASSERT_TRUE(ReplaceFileContents("C:\\a.ini", "new", 3));
    EXPECT_EQ(ReadWholeFile(drive.Sub("a.ini")), "new");
    // A differently cased name reaches the same file.
    ASSERT_TRUE(ReplaceFileContents("C:\\A.INI", "newer", 5));
    EXPECT_EQ(ReadWholeFile(drive.Sub("a.ini")), "newer");
    ASSERT_EQ(chmod(drive.Sub("a.ini").c_str(), 0444), 0);
    EXPECT_FALSE(ReplaceFileContents("C:\\a.ini", "x", 1));
    EXPECT_EQ(ReadWholeFile(drive.Sub("a.ini")), "newer");
    // A missing folder makes the call fail; the folder is not created.
    EXPECT_FALSE(ReplaceFileContents("C:\\no folder\\a.ini", "x", 1));
}
