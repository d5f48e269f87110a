/*
** Seeded mutation fuzzing of the text import's reader: source texts with
** separators, line ends, digits and stray bytes changed, inserted or cut
** are read one after the other. Every read ends with a documented code;
** an accepted text gives one finite sample per line and channel, and the
** file imported from it opens through the loader.
*/
#include "platform/files.h"
#include "platform/text.h"
#include "session/OpenZuvFile.h"
#include "session/textimport.h"
#include "tests/fixtures/tempdir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

// Builds a valid source text: a names line "CH0;CH1;…", then "units;", then one line per sample
// holding every channel's value to three decimals, each followed by ';'. With commas set, decimal
// points become commas, so 12.345 is written as "12,345".
static std::string Seed(int channels, int lines, bool commas)
{
    std::string text;
    for (int k = 0; k < channels; k++)
        text += CFormat("CH%d;", k);
    text += "\nunits;\n";
    for (int i = 0; i < lines; i++) {
        for (int k = 0; k < channels; k++) {
            // Scaling by k+1 gives each channel its own amplitude, so with 8 channels the values
            // reach about ±800.
            std::string v = CFormat("%.3f", std::sin(i * 0.1 + k) * 100.0 * (k + 1));
            if (commas)
                for (char &c : v)
                    if (c == '.')
                        c = ',';
            text += v + ";";
        }
        text += i % 7 == 0 ? "\r\n" : "\n";
    }
    return text;
}

static void Mutate(std::string *t, std::mt19937 &rng)
{
    static const char kBytes[] = {';', ',', '.', '\n', '\r', ' ', '\t', '-', '+', 'e', 'E', '0', '9',
                                  'x', 'n', 'i', '\0', '\xFF', '\xB0'};
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    // Applies between 1 and 6 edits; the loop stops early if erasures leave the text empty.
    const int edits = 1 + (int)pick(6);
    for (int e = 0; e < edits && !t->empty(); e++) {
        // pick(n) draws uniformly from 0 to n-1, so n must not be zero; the loop guard keeps the
        // size above zero here.
        size_t at = pick(t->size());
        char b = kBytes[pick(sizeof kBytes)];
        switch (pick(4)) {
        case 0: (*t)[at] = b; break;
        case 1: t->insert(t->begin() + (long)at, b); break;
        // std::string::erase clamps the count to the bytes left, so a cut near the end just
        // shortens the tail.
        case 2: t->erase(at, 1 + pick(8)); break;
        default: (*t)[pick(std::min<size_t>(t->size(), 40))] = b; break;   /* the names line */
        }
    }
    // About one text in twelve is also truncated to a random length, which can be empty.
    if (pick(12) == 0)
        t->resize(pick(t->size() + 1));
}

TEST(FuzzTextImport, MutatedTextsGiveDocumentedCodesAndFilesThatOpen)
{
    TempDir drive;
    drive.UseAsDriveC();
    ASSERT_EQ(chdir(drive.path.c_str()), 0);
    WriteWholeFile(drive.Sub("diag.xml"), ReadWholeFile(LUNVO_SOURCE_DIR "/ui/diag.xml"));
    MakeDirs("C:\\ZUV DATA\\INIFILES");
    MakeDirs("C:\\ZUV DATA\\TRACKS\\T\\S");
    const std::string seeds[] = {Seed(3, 130, false), Seed(1, 101, true), Seed(8, 160, false)};
    std::mt19937 rng(20261214);
    int accepted = 0;
    for (int iter = 0; iter < 1500; iter++) {
        // Each iteration starts from a fresh copy of a seed, so mutations never pile up across
        // iterations.
        std::string text = seeds[iter % 3];
        Mutate(&text, rng);
        ImportText out;
        const int status = ReadImportText(text, &out);
        ASSERT_TRUE(status == IMPORT_OK || status == IMPORT_ERR_NO_CHANNEL || status == IMPORT_ERR_CHANNELS ||
                    status == IMPORT_ERR_EMPTY_NAME || status == IMPORT_ERR_LINE || status == IMPORT_ERR_FEW_LINES ||
                    status == IMPORT_ERR_SAME_NAME || status == IMPORT_ERR_RANGE)
            << "iteration " << iter << ": " << status;
        if (status != IMPORT_OK) {
            ASSERT_TRUE(out.channels.empty());
            continue;
        }
        accepted++;
        ASSERT_GE(out.nbLines, IMPORT_MIN_LINES);
        ASSERT_LE(out.channels.size(), (size_t)IMPORT_MAX_CHANNELS);
        for (const ChannelRecord &c : out.channels) {
            ASSERT_EQ(c.nbSamples, out.nbLines);
            ASSERT_EQ(c.samples.size(), (size_t)out.nbLines);
            for (float v : c.samples)
                ASSERT_TRUE(std::isfinite(v));
        }
        // Only every fifth accepted text goes through the full file import and the loader, which
        // write and read files on disk.
        if (iter % 5 != 0)
            continue;
        WriteWholeFile(drive.Sub("src.dat"), text);
        ImportRequest r;
        r.track = "T";
        r.session = "S";
        r.pilot = "P";
        std::string path;
        ImportFault fault;
        ASSERT_EQ(ImportTextFile(drive.Sub("src.dat"), r, &path, &fault), IMPORT_OK) << "iteration " << iter;
        // The loader takes its input from the global path table, so the imported file's path is
        // copied there and exactly one pilot is declared.
        snprintf(gPilotFilePath[0], PATH_SIZE, "%s", path.c_str());
        gNbPilots = 1;
        ASSERT_EQ(OpenPilotFiles(), 0) << "iteration " << iter;
        ASSERT_EQ(gPilots[0]->sampleCount[3], out.nbLines);
        FreePilotSession(gPilots[0]);
    }
    // Requiring over 100 accepted texts ensures the checks on accepted output actually ran.
    EXPECT_GT(accepted, 100);
}
