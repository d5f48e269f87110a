/*
** Seeded mutation fuzzing of the map file and split-set file readers: valid
** files with characters changed, inserted, deleted or the text cut short are
** read one after the other. Every read ends with a documented code; a map
** taken has the documented shape, and the sectors of any set over it stay
** inside the map.
*/
#include "platform/files.h"
#include "tests/fixtures/tempdir.h"
#include "track/mapextraction.h"
#include "track/splitsets.h"
#include "views/mapviews.h"
#include "views/splitdrawing.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

// Builds a 40-point closed loop after the count line "40". Each line holds x;y;distance on a
// circle of radius 500, with point i at angle 2π·(i % 39)/39, so point 39 lands back on point 0.
// The distance grows by the chord 2·500·sin(π/39) ≈ 80.46 per step, reaching about 39 × 80.46 ≈
// 3138 at the last point. The text is therefore strictly increasing in distance and positive at
// the end.
static std::string ValidMap()
{
    std::string s = "40\n";
    double d = 0;
    for (int i = 0; i < 40; i++) {
        const double a = 2 * M_PI * (i % 39) / 39;
        if (i > 0)
            d += 2 * 500 * std::sin(M_PI / 39);
        char line[96];
        // The widest field, such as "-500.00000000" or "3137.9…", is about 13 characters, so three
        // fields fit well inside the 96 bytes.
        snprintf(line, sizeof line, "%.8f;%.8f;%.8f\n", 500 * std::cos(a), 500 * std::sin(a), d);
        s += line;
    }
    return s;
}

// The header count is 3, with three sections whose start distances (500, 1500.5 and 2500) all lie
// below the 3000 passed to ComputeSectors.
static const char kValidSplit[] = "[Header]\nNom=Dry\nNombre=3\n[01]\nNom=S1\nDistDebut=500\n"
                                  "[02]\nNom=S2\nDistDebut=1500.5\n[03]\nNom=S3\nDistDebut=2500\n";

// Applies 1 to 6 random edits: replace a character from kChars, insert one, erase 1 to 8
// characters, insert an oversized number, or write any byte. One time in eight it then cuts the
// text to a random length, possibly 0.
static void Mutate(std::string *s, std::mt19937 &rng)
{
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    static const char kChars[] = "0123456789;.-+eE \n\r\t[]=abcnNaiIf\xff";
    const int edits = 1 + (int)pick(6);
    // The empty check keeps pick() from being called with 0, which would give the distribution the
    // range (0, SIZE_MAX).
    for (int e = 0; e < edits && !s->empty(); e++) {
        const size_t at = pick(s->size());
        switch (pick(5)) {
        // sizeof - 1 leaves out the terminating null, so only the cases that write any byte can
        // put a 0 into the text.
        case 0: (*s)[at] = kChars[pick(sizeof kChars - 1)]; break;
        case 1: s->insert(at, 1, kChars[pick(sizeof kChars - 1)]); break;
        // An erase that runs past the end is clipped to the end of the string.
        case 2: s->erase(at, 1 + pick(8)); break;
        case 3: s->insert(at, pick(2) ? "999999999" : "-1e38"); break;
        default: (*s)[at] = (char)pick(256); break;
        }
    }
    if (pick(8) == 0)
        s->resize(pick(s->size() + 1));
}

TEST(FuzzMapFiles, MutatedMapAndSplitFilesGiveDocumentedResults)
{
    TempDir drive;
    drive.UseAsDriveC();
    MakeDirs("C:\\ZUV DATA\\MAP\\");
    const std::string mapPath = "C:\\ZUV DATA\\MAP\\Fuzz.map", splitPath = "C:\\ZUV DATA\\MAP\\Fuzz.1.split";
    // A fixed seed makes every round, and any failing one, repeat exactly.
    std::mt19937 rng(1234);
    for (int round = 0; round < 1500; round++) {
        // Both texts are rebuilt each round, so edits never pile up from earlier rounds.
        std::string map = ValidMap(), split = kValidSplit;
        Mutate(&map, rng);
        Mutate(&split, rng);
        ASSERT_TRUE(WriteWholeFile(HostPath(mapPath), map));
        ASSERT_TRUE(WriteWholeFile(HostPath(splitPath), split));

        MapView view;   // no graph: loading only
        const int status = LoadMapFile(mapPath.c_str(), &view);
        ASSERT_TRUE(status == MAP_FILE_OK || status == MAP_FILE_TOO_SHORT || status == MAP_FILE_ZERO_LENGTH ||
                    status == MAP_FILE_BAD_LINE)
            << status;
        if (status == MAP_FILE_OK) {
            ASSERT_GE(view.nbFichier, MAP_MIN_FILE_POINTS);
            // For example, 40 file points must give 10 × 40 − 9 = 391 points.
            ASSERT_EQ(view.nbPoints, 10 * view.nbFichier - 9);
            ASSERT_GT(view.dist[0].back(), 0.0f);
            for (int i = 0; i < view.nbPoints; i++) {
                ASSERT_TRUE(std::isfinite(view.x[0][(size_t)i]) && std::isfinite(view.y[0][(size_t)i]));
                ASSERT_TRUE(i == 0 || view.dist[0][(size_t)i] >= view.dist[0][(size_t)i - 1]);
            }
        } else {
            ASSERT_EQ(view.loaded, 0);
            ASSERT_EQ(view.nbPoints, 0);
        }

        SplitSet set;
        ASSERT_EQ(ReadSplitFile(splitPath, &set), 0);
        ASSERT_LE(set.splits.size(), 99u);
        // ComputeSectors also runs after a failed load, when nbPoints is 0. The start check then
        // means no sector may come back for an empty map.
        for (const MapSector &s : ComputeSectors(&view, set, 3000.0f)) {
            ASSERT_GE(s.start, 0);
            ASSERT_LE(s.end, view.nbPoints);
            ASSERT_LT(s.start, view.nbPoints);
        }
    }
}
