/*
** Seeded mutation fuzzing of the session loader: generated files with bytes
** changed in the header, descriptors, lap tables and samples, or cut short,
** are loaded one after the other. Every load ends with a documented code and
** a successful one leaves records that pass the checker.
*/
#include "platform/binfile.h"
#include "session/MathEditor.h"
#include "session/OpenZuvFile.h"
#include "tests/fixtures/tempdir.h"
#include "tools/zuvgen/zuvgen.h"

#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

static void Mutate(std::vector<uint8_t> *f, std::mt19937 &rng)
{
    auto pick = [&](size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi - 1)(rng); };
    const int edits = 1 + (int)pick(0, 8);
    for (int e = 0; e < edits; e++) {
        size_t at;
        switch (pick(0, 6)) {
        case 0: at = pick(0x200, 0x300); break;            /* totals, lap count, wheel data */
        case 1: at = pick(0x300, 0x300 + 128 * 30); break; /* descriptors */
        case 2: at = pick(0x3300, 0x3300 + 32 * 20); break;/* working lap table */
        case 3: at = pick(0x4300, 0x4800); break;          /* tag, kinds, names */
        case 4: at = pick(0, f->size()); break;            /* anywhere */
        default: {                                         /* a special value on a field */
            static const uint32_t kSpecial[] = {0, 1, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0x7FFFFFFF, 0x2020, 9, 100};
            at = pick(0x200, 0x4400);
            uint32_t v = kSpecial[pick(0, 10)];
            for (int b = 0; b < 4 && at + b < f->size(); b++)
                (*f)[at + b] = (uint8_t)(v >> (8 * b));
            continue;
        }
        }
        if (at < f->size())
            (*f)[at] = (uint8_t)pick(0, 256);
    }
    if (pick(0, 10) == 0)
        f->resize(pick(0, f->size()));
}

TEST(FuzzSessionLoad, MutatedFilesGiveDocumentedCodesAndCheckedRecords)
{
    TempDir drive;
    drive.UseAsDriveC();
    ASSERT_EQ(chdir(drive.path.c_str()), 0);
    WriteWholeFile(drive.Sub("diag.xml"), ReadWholeFile(LUNVO_SOURCE_DIR "/ui/diag.xml"));
    WriteWholeFile(drive.Sub("ZUV DATA/INIFILES/MATH.INI"),
                   "[RPMK]\nOperations=<RPM>|1000|/\nNb=3\nfilter=1\n[D]\nOperations=<SPEED[-20]>|<SPEED>|-\nNb=3\n");

    std::vector<std::vector<uint8_t>> seeds;
    for (int version = 1; version <= 3; version++) {
        ZuvGenOptions o;
        o.version = version;
        o.durationSec = 30.0;
        o.circumferenceNotSet = version == 2;
        o.invalid = {{"RPM", 3}};
        seeds.push_back(ZuvGenBuild(o));
        ASSERT_FALSE(seeds.back().empty());
    }
    std::mt19937 rng(20260614);
    const std::string path = "C:\\ZUV DATA\\TRACKS\\T\\S\\F.ZUV";
    int loaded = 0;
    for (int iter = 0; iter < 3000; iter++) {
        std::vector<uint8_t> a = seeds[iter % seeds.size()];
        std::vector<uint8_t> b = seeds[(iter + 1) % seeds.size()];
        Mutate(&a, rng);
        if (iter % 4 == 0)
            Mutate(&b, rng);
        WriteWholeFile(drive.Sub("ZUV DATA/TRACKS/T/S/F.ZUV"), std::string(a.begin(), a.end()));
        WriteWholeFile(drive.Sub("ZUV DATA/TRACKS/T/S/G.ZUV"), std::string(b.begin(), b.end()));
        snprintf(gPilotFilePath[0], PATH_SIZE, "%s", path.c_str());
        snprintf(gPilotFilePath[1], PATH_SIZE, "C:\\ZUV DATA\\TRACKS\\T\\S\\G.ZUV");
        /* The data manager's summary goes through the same header checks:
        ** a file it accepts has a header the load accepts too. */
        SessionFileSummary summary;
        const int s = ReadSessionFileSummary(path.c_str(), &summary);
        ASSERT_TRUE(s == 0 || s == -20 || s == -60) << "iteration " << iter << ": " << s;
        if (s == 0) {
            ASSERT_GE(summary.total, 0);
            ASSERT_LE(summary.entries, 99);
            ASSERT_GE((int)summary.entryLaps.size(), summary.entries);
        }
        gNbPilots = 1 + iter % 2;
        const int n = gNbPilots;
        const int r = OpenPilotFiles();
        if (s < 0) {
            ASSERT_EQ(r, s) << "iteration " << iter;   /* pilot A's header failed first */
        }
        ASSERT_TRUE(r == 0 || r == -20 || r == -50 || r == -60 || r == -70) << "iteration " << iter << ": " << r;
        if (r == 0) {
            loaded++;
            for (int i = 0; i < n; i++)
                ASSERT_TRUE(CheckPilotSession(gPilots[i])) << "iteration " << iter;
        } else {
            ASSERT_EQ(gNbPilots, -1);
        }
    }
    printf("%d of 3000 mutated loads succeeded\n", loaded);
    EXPECT_GT(loaded, 300);   /* the mutations leave many files loadable */
    FreePilotSession(gPilots[0]);
    FreePilotSession(gPilots[1]);
}
