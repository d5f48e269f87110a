/*
** INI settings files: a read-modify-write keeps everything it did not
** change, byte for byte, and look-ups ignore case.
*/
#include "platform/inifile.h"
#include "tests/fixtures/tempdir.h"

#include <gtest/gtest.h>

// Tests IniText, an in-memory INI text with case-insensitive section and key look-ups. kTrackIni
// is a CRLF sample with comments, a line that is not a key, a section name with inner brackets, a
// quoted value with high bytes, and a malformed number. The tests read it with Ini_ReadFromString,
// change it with the Put and Remove calls, and compare Ini_WriteToString's output byte for byte.
// Every key line is written back as key, " = ", value; comments, blank lines, line endings and
// other lines come back unchanged.
static const char kTrackIni[] =
    "; tracks\r\n"
    "\r\n"
    "[Spa]\r\n"
    "MAP = Spa.map\r\n"
    "SPLIT=2\r\n"
    "; the old layout\r\n"
    "not a key line\r\n"
    "\r\n"
    "[Magny Cours [GP]]\r\n"
    "Operations = \"RPM\xA4" "1000\xA4/\"\r\n"
    "Nb=  3  \r\n"
    "bad = 12abc\r\n";

TEST(IniFile, ReadModifyWriteKeepsOrderUnknownLinesAndBytes)
{
    IniText ini;
    ASSERT_TRUE(Ini_ReadFromString(&ini, kTrackIni));
    // The key keeps its stored spelling, MAP; only the value changes.
    Ini_PutString(&ini, "SPA", "map", "Spa2.map");        /* existing key, other case */
    // The new key goes right after SPLIT, before the comment and non-key lines that follow it.
    Ini_PutInt(&ini, "spa", "Laps", 12);                  /* new key: after the last key */
    // A new section is appended at the end of the text.
    Ini_PutDouble(&ini, "Monza", "DistDebut", 1234.5);    /* new section: last */
    EXPECT_EQ(Ini_WriteToString(ini),
              "; tracks\r\n"
              "\r\n"
              "[Spa]\r\n"
              "MAP = Spa2.map\r\n"
              "SPLIT = 2\r\n"
              "Laps = 12\r\n"
              "; the old layout\r\n"
              "not a key line\r\n"
              "\r\n"
              "[Magny Cours [GP]]\r\n"
              "Operations = \"RPM\xA4" "1000\xA4/\"\r\n"
              "Nb = 3\r\n"
              "bad = 12abc\r\n"
              "[Monza]\r\n"
              "DistDebut = 1234.5\r\n");

    std::string s;
    // The section name runs from the first [ to the last ], inner brackets included.
    EXPECT_TRUE(Ini_GetString(ini, "MAGNY COURS [GP]", "operations", &s));
    EXPECT_EQ(s, "RPM\xA4" "1000\xA4/");                    /* quotes off, bytes kept */
    double d = 0;
    EXPECT_TRUE(Ini_GetDouble(ini, "monza", "distdebut", &d));
    EXPECT_EQ(d, 1234.5);
}

TEST(IniFile, LookUpsInFileOrderAndMissingKeysLeaveTheValue)
{
    IniText ini;
    ASSERT_TRUE(Ini_ReadFromString(&ini, kTrackIni));
    ASSERT_EQ(Ini_NumberOfSections(ini), 2);
    // Sections are numbered from 1 in file order; past the end gives an empty name.
    EXPECT_EQ(Ini_NthSectionName(ini, 1), "Spa");
    EXPECT_EQ(Ini_NthSectionName(ini, 2), "Magny Cours [GP]");
    EXPECT_EQ(Ini_NthSectionName(ini, 3), "");
    // Only MAP and SPLIT count as items; comment, blank and non-key lines do not.
    EXPECT_EQ(Ini_NumberOfItems(ini, "spa"), 2);
    EXPECT_EQ(Ini_NthItemName(ini, "spa", 2), "SPLIT");
    EXPECT_EQ(Ini_NthItemName(ini, "spa", 3), "");

    int n = -5;
    // Blanks around the value are trimmed before parsing.
    EXPECT_TRUE(Ini_GetInt(ini, "magny cours [gp]", "NB", &n));
    EXPECT_EQ(n, 3);
    n = -5;
    // The whole value must parse, so "12abc" fails and n keeps -5.
    EXPECT_FALSE(Ini_GetInt(ini, "magny cours [gp]", "bad", &n));   /* malformed */
    EXPECT_FALSE(Ini_GetInt(ini, "Spa", "filter", &n));              /* missing key */
    EXPECT_FALSE(Ini_GetInt(ini, "Nowhere", "Nb", &n));              /* missing section */
    EXPECT_EQ(n, -5);
    std::string s = "keep";
    // A line without = is not a key.
    EXPECT_FALSE(Ini_GetString(ini, "Spa", "not a key line", &s));
    EXPECT_EQ(s, "keep");

    EXPECT_TRUE(Ini_RemoveItem(&ini, "SPA", "split"));
    // The key is already removed, so the second removal fails.
    EXPECT_FALSE(Ini_RemoveItem(&ini, "SPA", "split"));
    EXPECT_TRUE(Ini_RemoveSection(&ini, "spa"));
    EXPECT_FALSE(Ini_SectionExists(ini, "Spa"));
    EXPECT_EQ(Ini_NumberOfSections(ini), 1);
}

TEST(IniFile, ValuesSurviveTheirOwnRoundTrip)
{
    IniText ini;
    Ini_PutString(&ini, "01", "Nom", "  padded ");
    Ini_PutString(&ini, "01", "Quoted", "\"q\"");
    // The value carries newlines and a forged section header; the check below that only one
    // section reads back shows it stays one value.
    Ini_PutString(&ini, "01", "Evil", "x\n[Forged]\nk=v");
    Ini_PutString(&ini, "01", "Empty", "");
    std::string text = Ini_WriteToString(ini);
    // A text built from nothing uses LF only.
    EXPECT_EQ(text.find("\r"), std::string::npos);          /* new texts use LF */

    IniText back;
    ASSERT_TRUE(Ini_ReadFromString(&back, text));
    EXPECT_EQ(Ini_NumberOfSections(back), 1);
    for (const char *key : {"Nom", "Quoted", "Evil", "Empty"}) {
        // b starts as "unset" so a failed read would show in the comparison.
        std::string a, b = "unset";
        Ini_GetString(ini, "01", key, &a);
        EXPECT_TRUE(Ini_GetString(back, "01", key, &b)) << key;
        EXPECT_EQ(a, b) << key;
    }
}

TEST(IniFile, FilesMissingAndWritten)
{
    TempDir drive;
    drive.UseAsDriveC();
    IniText ini;
    Ini_PutString(&ini, "x", "k", "v");
    EXPECT_FALSE(Ini_ReadFromFile(&ini, "C:\\ZUV DATA\\INIFILES\\TRACK.INI"));
    // A failed read empties the IniText, dropping the section put before it.
    EXPECT_EQ(Ini_NumberOfSections(ini), 0);                 /* emptied */

    // The folder on disk is spelled IniFiles, but the path below says INIFILES; case-insensitive
    // mapping finds it.
    ASSERT_TRUE(WriteWholeFile(drive.Sub("ZUV DATA/IniFiles/track.ini"), "[A]\nk=1\n# c\n"));
    ASSERT_TRUE(Ini_ReadFromFile(&ini, "C:\\ZUV DATA\\INIFILES\\TRACK.INI"));
    Ini_PutInt(&ini, "a", "k", 2);
    ASSERT_TRUE(Ini_WriteToFile(ini, "C:\\ZUV DATA\\INIFILES\\TRACK.INI"));
    // Only the key line is reformatted; LF endings and the # comment stay.
    EXPECT_EQ(ReadWholeFile(drive.Sub("ZUV DATA/IniFiles/track.ini")), "[A]\nk = 2\n# c\n");
}

/* Mutated texts never crash the reader, and what it writes reads back to
** the same text (a second read-modify-write changes nothing). */
TEST(IniFile, MutatedTextsReachAFixedPointAfterOneWrite)
{
    // The seed adds an empty section name, an empty key, an unclosed bracket, a padded quoted
    // value and a lone quote.
    const std::string seed = std::string(kTrackIni) + "[]\n=x\n[open\n  k  =  \" v \"  \n\"\n";
    const char alphabet[] = "[]=;#\"\r\n \tAb\xA4\x80";
    unsigned state = 12345;
    // A linear congruential generator with a fixed seed, keeping its upper bits, so every run
    // makes the same 2000 texts.
    auto next = [&state] { state = state * 1103515245u + 12345u; return state >> 8; };
    for (int round = 0; round < 2000; ++round) {
        std::string text = seed;
        // One to six edits: insert one alphabet byte, erase 1 to 8 bytes, or cut the text at a
        // random point.
        for (int edits = 1 + (int)(next() % 6); edits > 0; --edits) {
            size_t at = next() % (text.size() + 1);
            switch (next() % 3) {
            // sizeof alphabet − 1 leaves out the terminating NUL.
            case 0: text.insert(at, 1, alphabet[next() % (sizeof alphabet - 1)]); break;
            case 1: if (at < text.size()) text.erase(at, 1 + next() % 8); break;
            default: text.resize(at); break;
            }
        }
        IniText a, b;
        ASSERT_TRUE(Ini_ReadFromString(&a, text));
        std::string once = Ini_WriteToString(a);
        ASSERT_TRUE(Ini_ReadFromString(&b, once));
        // The text from the first write must be a fixed point: reading and writing it again gives
        // the same bytes.
        ASSERT_EQ(Ini_WriteToString(b), once) << text;
    }
}
