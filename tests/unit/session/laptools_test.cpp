/*
** Lap tools on generated session files: the laps edited in memory, the
** working lap table written back byte for byte, read again, restored; and
** refused writes that leave the file as it was.
*/
#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "session/laptools.h"
#include "session/selectiondestests.h"
#include "shell/lapcommands.h"
#include "sessionfixture.h"

namespace {

enum { ENTRY0 = 0x3320, ENTRY = 32 };

const int kRates[8] = {1, 2, 5, 10, 20, 50, 100, 200};

size_t Entry(int e) { return ENTRY0 + (size_t)ENTRY * e; }
uint32_t U24(const std::string &f, size_t at) { return GetU24((const uint8_t *)f.data() + at); }
uint32_t U32(const std::string &f, size_t at) { return GetU32((const uint8_t *)f.data() + at); }

class LapToolsTest : public SessionTest {
protected:
    std::string path;   /* host path of pilot A's file */

    /* Pilot A from a generated session whose working entries 1, 2, 3, 4
    ** start at `base`, base + 60 s, + 120 s and + 180 s (laps 1 to 3 last
    ** 60 s each); `patch` may change the bytes further before the load. */
    void LoadCrafted(const std::function<void(std::vector<uint8_t> &)> &patch = {}, double base = 10.0)
    {
        std::vector<uint8_t> f = ZuvGenBuild(SmallSession());
        ASSERT_FALSE(f.empty());
        ASSERT_GE(f[0x254], 6);
        for (int e = 1; e <= 4; e++)
            SetStart(f, e, base + 60.0 * (e - 1));
        if (patch)
            patch(f);
        path = Put(0, f);
        gNbPilots = 1;
        ASSERT_EQ(OpenPilotFiles(), 0);
    }

    /* Entry e of both tables starts at t seconds in every rate group. */
    static void SetStart(std::vector<uint8_t> &f, int e, double t)
    {
        for (size_t table : {(size_t)0x2320, (size_t)0x3320})
            for (int k = 0; k < 8; k++)
                PutU24(&f[table + 32 * e + 8 + 3 * k], (uint32_t)(t * kRates[k]));
        for (size_t table : {(size_t)0x2320, (size_t)0x3320})
            if (e > 0)
                PutU32(&f[table + 32 * e + 1], 60000);
    }

    PilotSession &A() { return *gPilots[0]; }

    void Show(int lap)
    {
        A().currentLapIndex = lap;
        A().currentLap = &A().laps[lap];
    }

    std::string File() { return ReadWholeFile(path); }
};

TEST_F(LapToolsTest, SplitWritesTwoEntriesAndMovesTheLaterOnes)
{
    LoadCrafted([](std::vector<uint8_t> &f) {
        f[0x4310 + 1] = 3;   /* lap 1 carries a user name */
        memcpy(&f[0x4400 + 64], "Qualif", 6);
    });
    ASSERT_EQ(A().laps[1].count[7], 12000);
    const std::string before = File();
    const int entries = before[0x254];
    Show(1);

    ASSERT_EQ(SplitCurrentLap(&A(), (int)std::lround(12.345 * 200)), LAPEDIT_OK);   /* n = 2469 */
    EXPECT_EQ(A().laps[1].timeMs, 12345);
    EXPECT_EQ(A().laps[2].timeMs, 47655);
    ASSERT_EQ(WriteLapTable(&A()), 0);
    const std::string after = File();
    ASSERT_EQ(after.size(), before.size());

    EXPECT_EQ(after[0x254], entries + 1);
    /* Entry 1 keeps the lap's starts, lap byte 2, aux 0; entry 2 starts
    ** 2469 samples later at 200 Hz, 123 at 10 Hz, 12 at 1 Hz. */
    EXPECT_EQ((uint8_t)after[Entry(1)], 2);
    EXPECT_EQ(U24(after, Entry(1) + 5), 0u);
    EXPECT_EQ(U24(after, Entry(1) + 8 + 3 * 7), 10u * 200);
    EXPECT_EQ((uint8_t)after[Entry(2)], 3);
    EXPECT_EQ(U24(after, Entry(2) + 5), U24(before, Entry(1) + 5));
    EXPECT_EQ(U24(after, Entry(2) + 8 + 3 * 7), 10u * 200 + 2469);
    EXPECT_EQ(U24(after, Entry(2) + 8 + 3 * 3), 10u * 10 + 123);
    EXPECT_EQ(U24(after, Entry(2) + 8 + 3 * 0), 10u + 12);
    EXPECT_EQ(U32(after, Entry(2) + 1), 12345u);
    EXPECT_EQ(U32(after, Entry(3) + 1), 47655u);
    /* Entries before are untouched; entries after moved up one place, whole
    ** but for the duration of the second part. */
    EXPECT_EQ(after.substr(Entry(0), ENTRY), before.substr(Entry(0), ENTRY));
    EXPECT_EQ(after.substr(Entry(3) + 5, ENTRY - 5), before.substr(Entry(2) + 5, ENTRY - 5));
    for (int e = 3; e < entries; e++)
        EXPECT_EQ(after.substr(Entry(e + 1), ENTRY), before.substr(Entry(e), ENTRY)) << "entry " << e + 1;
    /* Kinds and names move with their laps: the first part keeps the name. */
    EXPECT_EQ(after[0x4310 + 1], 3);
    EXPECT_EQ(after.substr(0x4400 + 64, 7), std::string("Qualif\0", 7));
    EXPECT_EQ(after[0x4310 + 2], 1);
    EXPECT_EQ(after.substr(0x4400 + 128, 64), std::string(64, '\0'));
    for (int e = 2; e < entries; e++) {
        EXPECT_EQ(after[0x4310 + e + 1], before[0x4310 + e]);
        EXPECT_EQ(after.substr(0x4400 + 64 * (e + 1), 64), before.substr(0x4400 + 64 * e, 64));
    }
    /* Nothing else changed. */
    std::string masked = after;
    masked[0x254] = before[0x254];
    masked.replace(ENTRY0, 99 * ENTRY, before.substr(ENTRY0, 99 * ENTRY));
    masked.replace(0x4310, 99, before.substr(0x4310, 99));
    masked.replace(0x4400, 99 * 64, before.substr(0x4400, 99 * 64));
    EXPECT_EQ(masked, before);

    /* Read back: one lap more, named from the file. */
    const int laps = A().nbLaps;
    RefreshAfterLapEdit(&A());
    EXPECT_EQ(A().nbLaps, laps);
    EXPECT_STREQ(A().laps[1].name, "Qualif");
    EXPECT_EQ(A().laps[1].count[7], 2469);
    EXPECT_EQ(A().laps[2].count[7], 12000 - 2469);
    EXPECT_TRUE(CheckPilotSession(&A()));
}

TEST_F(LapToolsTest, SplitAndMergeRefuseWhatTheyCannotDo)
{
    LoadCrafted();
    const std::string before = File();
    A().currentLapIndex = -1;
    A().currentLap = A().sessionLap.get();
    EXPECT_EQ(SplitCurrentLap(&A(), 100), LAPEDIT_NO_LAP);
    EXPECT_EQ(MergeCurrentLap(&A()), LAPEDIT_NO_LAP);
    Show(1);
    EXPECT_EQ(SplitCurrentLap(&A(), 0), LAPEDIT_OUTSIDE);
    EXPECT_EQ(SplitCurrentLap(&A(), 12000), LAPEDIT_OUTSIDE);
    Show(A().nbLaps - 1);
    EXPECT_EQ(MergeCurrentLap(&A()), LAPEDIT_NO_LAP);
    EXPECT_EQ(File(), before);
}

TEST_F(LapToolsTest, MergeJoinsTwoLapsAndKeepsTheLaterStarts)
{
    LoadCrafted();
    const std::string before = File();
    const int entries = before[0x254];
    Show(2);
    ASSERT_EQ(MergeCurrentLap(&A()), LAPEDIT_OK);
    EXPECT_EQ(A().laps[2].timeMs, 120000);
    EXPECT_EQ(A().laps[2].count[7], 24000);
    ASSERT_EQ(WriteLapTable(&A()), 0);
    const std::string after = File();
    EXPECT_EQ(after[0x254], entries - 1);
    for (int e = 0; e <= 2; e++)
        EXPECT_EQ(after.substr(Entry(e), ENTRY), before.substr(Entry(e), ENTRY));
    /* Entry 4 disappeared: entry 3 is the old entry 4 with the merged time. */
    EXPECT_EQ(U32(after, Entry(3) + 1), 120000u);
    EXPECT_EQ(after.substr(Entry(3) + 5, ENTRY - 5), before.substr(Entry(4) + 5, ENTRY - 5));
    for (int e = 5; e < entries; e++)
        EXPECT_EQ(after.substr(Entry(e - 1), ENTRY), before.substr(Entry(e), ENTRY)) << "entry " << e;
    RefreshAfterLapEdit(&A());
    EXPECT_EQ(A().laps[2].count[7], 24000);
    EXPECT_EQ(A().laps[3].start[7], (int32_t)U24(before, Entry(4) + 8 + 21));
}

TEST_F(LapToolsTest, ShiftMovesStartsByTheRateAndRefusesLeavingTheSession)
{
    struct Case { double firstStart; float s; int32_t start10, start200; int result; };
    const Case cases[] = {
        {100.0, 0.25f, 997, 19950, LAPEDIT_OK},
        {100.0, -0.25f, 1002, 20050, LAPEDIT_OK},
        {0.2, 0.3f, 2, 40, LAPEDIT_OUTSIDE},   /* 2 - 3 is not above 0 */
    };
    for (const Case &c : cases) {
        LoadCrafted([&](std::vector<uint8_t> &f) { SetStart(f, 0, c.firstStart); }, 200.0);
        const int32_t lastStart = A().laps[A().nbLaps].start[7];
        EXPECT_EQ(ShiftPilotLaps(&A(), c.s), c.result) << c.s;
        EXPECT_EQ(A().laps[0].start[3], c.start10) << c.s;
        EXPECT_EQ(A().laps[0].start[7], c.start200) << c.s;
        EXPECT_EQ(A().laps[A().nbLaps].start[7], lastStart);
        FreePilotSession(gPilots[0]);
    }
}

/* The beacon move goes the other way from the shift of pilot B and writes
** the table without reading it back: what stays in memory is what the
** file now holds. */
TEST_F(LapToolsTest, BeaconMoveWritesTheMovedStartsAndKeepsMemoryAsTheFile)
{
    LoadCrafted([&](std::vector<uint8_t> &f) { SetStart(f, 0, 100.0); }, 200.0);
    const std::string before = File();
    const int n = A().nbLaps;
    const int32_t last200 = A().laps[n - 1].start[7], lastCount = A().laps[n - 1].count[7];
    const int32_t end200 = A().laps[n].start[7];
    ASSERT_EQ(ShiftBeacon(&A(), 0.25f), LAPEDIT_OK);
    /* 10 Hz 1000 + 2.5 -> 1002, 200 Hz 20000 + 50 -> 20050; every lap moves. */
    EXPECT_EQ(A().laps[0].start[3], 1002);
    EXPECT_EQ(A().laps[0].start[7], 20050);
    EXPECT_EQ(A().laps[n - 1].start[7], last200 + 50);
    EXPECT_EQ(A().laps[n - 1].count[7], lastCount - 50);
    EXPECT_EQ(A().laps[n - 1].timeMs, 5 * (lastCount - 50));
    EXPECT_EQ(A().laps[n].start[7], end200);
    EXPECT_TRUE(CheckPilotSession(&A()));

    const std::string after = File();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0x254], before[0x254]);
    EXPECT_EQ(U24(after, Entry(0) + 8 + 3 * 7), 20050u);
    EXPECT_EQ(U24(after, Entry(0) + 8 + 3 * 3), 1002u);
    EXPECT_EQ(after.substr(Entry(n), ENTRY), before.substr(Entry(n), ENTRY).replace(1, 4, after.substr(Entry(n) + 1, 4)));
    EXPECT_EQ(U32(after, Entry(n) + 1), (uint32_t)(5 * (lastCount - 50)));
    /* Read back, the file gives the laps memory already holds. */
    std::vector<LapRecord> mem = A().laps;
    ASSERT_EQ(ReloadLapTable(&A()), 0);
    ASSERT_EQ(A().nbLaps, n);
    for (int i = 0; i <= n; i++) {
        EXPECT_EQ(A().laps[i].timeMs, mem[i].timeMs) << i;
        for (int k = 0; k < NB_RATES; k++) {
            EXPECT_EQ(A().laps[i].start[k], mem[i].start[k]) << i << " " << k;
            EXPECT_EQ(A().laps[i].count[k], mem[i].count[k]) << i << " " << k;
        }
    }
}

TEST_F(LapToolsTest, BeaconMoveOutOfTheSessionOrAFailedWriteChangesNothing)
{
    struct Case { const char *what; double firstStart; float s; int result; bool readOnly; int failAfter; };
    const Case cases[] = {
        {"first start 0.2 s moved 0.3 s earlier", 0.2, -0.3f, LAPEDIT_OUTSIDE, false, -1},
        {"last start moved past the end", 100.0, 10000.0f, LAPEDIT_OUTSIDE, false, -1},
        {"read-only file", 100.0, 0.25f, -1, true, -1},
        {"write fails half-way", 100.0, 0.25f, -1, false, 1},
    };
    for (const Case &c : cases) {
        LoadCrafted([&](std::vector<uint8_t> &f) { SetStart(f, 0, c.firstStart); }, 200.0);
        const std::string before = File();
        const std::vector<LapRecord> laps = A().laps;
        if (c.readOnly)
            chmod(path.c_str(), 0444);
        gBinWriteFailAfter = c.failAfter;
        EXPECT_EQ(ShiftBeacon(&A(), c.s), c.result) << c.what;
        gBinWriteFailAfter = -1;
        chmod(path.c_str(), 0644);
        EXPECT_EQ(File(), before) << c.what;
        for (size_t i = 0; i < laps.size(); i++) {
            EXPECT_EQ(memcmp(A().laps[i].start, laps[i].start, sizeof laps[i].start), 0) << c.what << " " << i;
            EXPECT_EQ(memcmp(A().laps[i].count, laps[i].count, sizeof laps[i].count), 0) << c.what << " " << i;
            EXPECT_EQ(A().laps[i].timeMs, laps[i].timeMs) << c.what << " " << i;
        }
        FreePilotSession(gPilots[0]);
    }
}

TEST_F(LapToolsTest, LapDisplayFlagsAreWrittenAsLapBytes)
{
    LoadCrafted();
    ASSERT_EQ(ToggleLapEnabled(&A(), 2), 0);
    ASSERT_EQ(WriteLapTable(&A()), 0);
    EXPECT_EQ((uint8_t)File()[Entry(2)], 0xD0);
    ASSERT_EQ(ToggleLapEnabled(&A(), 2), 0);
    ASSERT_EQ(WriteLapTable(&A()), 0);
    EXPECT_EQ((uint8_t)File()[Entry(2)], 2);
    EXPECT_EQ(ToggleLapEnabled(&A(), A().nbLaps), -1);
}

TEST_F(LapToolsTest, RestoreBringsBackTheRecordedTable)
{
    LoadCrafted();
    const std::string recorded = File().substr(0x2300, 0xC80);
    Show(1);
    ASSERT_EQ(SplitCurrentLap(&A(), 400), LAPEDIT_OK);
    ASSERT_EQ(WriteLapTable(&A()), 0);
    RefreshAfterLapEdit(&A());
    Show(3);
    ASSERT_EQ(SplitCurrentLap(&A(), 400), LAPEDIT_OK);
    ASSERT_EQ(WriteLapTable(&A()), 0);
    ASSERT_GT(File()[0x254], File()[0x048]);

    ASSERT_EQ(RestoreLapTable(&A()), 0);
    const std::string f = File();
    EXPECT_EQ(f.substr(0x3300, 0xC80), recorded);
    EXPECT_EQ(f[0x254], f[0x048]);
    EXPECT_EQ(A().nbLaps + 1, f[0x048]);
    EXPECT_TRUE(CheckPilotSession(&A()));
}

TEST_F(LapToolsTest, RefusedWritesLeaveTheFileByteIdentical)
{
    LoadCrafted();
    const std::string before = File();
    Show(1);
    ASSERT_EQ(SplitCurrentLap(&A(), 400), LAPEDIT_OK);

    chmod(path.c_str(), 0444);
    EXPECT_EQ(WriteLapTable(&A()), ZUV_WRITE_READONLY);
    EXPECT_EQ(RestoreLapTable(&A()), ZUV_WRITE_READONLY);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(File(), before);

    /* The second write (the entries) fails half-way: the count byte
    ** already written is put back. */
    gBinWriteFailAfter = 1;
    EXPECT_EQ(WriteLapTable(&A()), -1);
    gBinWriteFailAfter = -1;
    EXPECT_EQ(File(), before);

    /* Read back, the laps are the file's again. */
    RefreshAfterLapEdit(&A());
    EXPECT_EQ(A().nbLaps + 1, before[0x254]);

    /* A file cut short before its lap tables: nothing to restore from. */
    ASSERT_EQ(truncate(path.c_str(), 0x2400), 0);
    EXPECT_EQ(RestoreLapTable(&A()), RESTORE_UNREADABLE);
    EXPECT_EQ(File().size(), 0x2400u);
}

TEST_F(LapToolsTest, ReloadNamesLapsByTheirOwnFile)
{
    /* Pilot B's file, read last, has no lap names: pilot A's reload still
    ** names its laps from its own file's tag. */
    ZuvGenOptions b = SmallSession(1);
    b.version = 1;
    ASSERT_EQ(Load(ZuvGenBuild(SmallSession()), ZuvGenBuild(b)), 0);
    std::vector<std::string> names;
    for (int i = 0; i < A().nbLaps; i++)
        names.push_back(A().laps[i].name);
    ASSERT_EQ(names[0], "Out lap");
    ASSERT_EQ(ReloadLapTable(&A()), 0);
    for (int i = 0; i < A().nbLaps; i++)
        EXPECT_EQ(A().laps[i].name, names[i]);
}

TEST_F(LapToolsTest, SameFileAsBothPilotsIsReadBackForBoth)
{
    const std::vector<uint8_t> f = ZuvGenBuild(SmallSession());
    Put(0, f);
    snprintf(gPilotFilePath[1], PATH_SIZE, "%s", gPilotFilePath[0]);
    gNbPilots = 2;
    ASSERT_EQ(OpenPilotFiles(), 0);
    const int laps = gPilots[1]->nbLaps;
    Show(1);
    ASSERT_EQ(SplitCurrentLap(&A(), 400), LAPEDIT_OK);
    ASSERT_EQ(WriteLapTable(&A()), 0);
    RefreshAfterLapWrite(&A());
    EXPECT_EQ(gPilots[1]->nbLaps, laps + 1);
    EXPECT_EQ(gPilots[0]->nbLaps, laps + 1);
    EXPECT_TRUE(CheckPilotSession(gPilots[1]));
}

/* A lap renamed from the data manager keeps its name through every later
** lap edit of its file and a new open. Restore puts the recorded starts
** back; a name is the user's, not the logger's, so the renamed lap keeps
** it there too. */
TEST_F(LapToolsTest, RenamedLapKeepsItsNameThroughEveryEdit)
{
    const char *const name = "Qualif \xc3\xa9t\xc3\xa9";
    struct Case {
        const char *what;
        int pilots;      /* sessions opened */
        bool sameFile;   /* both from one file */
        int edited;      /* the pilot renamed and edited */
        std::function<void(PilotSession *)> edit;
    };
    auto write = [](PilotSession *p) {
        ASSERT_EQ(WriteLapTable(p), 0);
        RefreshAfterLapWrite(p);
    };
    const Case cases[] = {
        {"merge", 1, false, 0, [&](PilotSession *p) { Show(3); ASSERT_EQ(MergeCurrentLap(p), LAPEDIT_OK); write(p); }},
        {"split", 1, false, 0, [&](PilotSession *p) { Show(3); ASSERT_EQ(SplitCurrentLap(p, 400), LAPEDIT_OK); write(p); }},
        {"lap display, one file", 1, false, 0, [&](PilotSession *p) { ToggleLapEnabled(p, 3); write(p); }},
        {"lap display, one file as A and B", 2, true, 1, [&](PilotSession *p) { ToggleLapEnabled(p, 3); write(p); }},
        {"lap display, two files", 2, false, 1, [&](PilotSession *p) { ToggleLapEnabled(p, 3); write(p); }},
        {"shift of B", 2, false, 1, [&](PilotSession *p) { ASSERT_EQ(ShiftPilotLaps(p, -0.5f), LAPEDIT_OK); write(p); }},
        {"restore", 1, false, 0, [&](PilotSession *p) { ASSERT_EQ(RestoreLapTable(p), 0); }},
    };
    for (const Case &c : cases) {
        Put(0, ZuvGenBuild(SmallSession()));
        if (c.sameFile)
            snprintf(gPilotFilePath[1], PATH_SIZE, "%s", gPilotFilePath[0]);
        else
            Put(1, ZuvGenBuild(SmallSession(1)));
        gNbPilots = c.pilots;
        ASSERT_EQ(OpenPilotFiles(), 0) << c.what;
        PilotSession *p = gPilots[c.edited];
        const std::string file = p->filePath;
        ASSERT_EQ(WriteLapName(file, name, 1), 0) << c.what;
        c.edit(p);
        ASSERT_EQ(OpenPilotFiles(), 0) << c.what;
        for (int q = 0; q < gNbPilots; q++)
            if (gPilots[q]->filePath == file) {
                EXPECT_STREQ(gPilots[q]->laps[1].name, name) << c.what << ", pilot " << q;
            }
    }
}

}  // namespace
