/*
** Message tables, lap-time text, rate table, XML attribute helpers.
*/
#include "platform/xmldoc.h"
#include "session/error.h"
#include "session/fichxml.h"
#include "session/helpers.h"

#include <gtest/gtest.h>

TEST(MessageTables, TwentyNineTextsEachAndTheLoadCodesInBothLanguages)
{
    // Each language table holds 29 non-null texts, with a null pointer at index 29 marking its
    // end.
    for (const char *const *t : {gMessageTableEn, gMessageTableFr}) {
        for (int i = 0; i < 29; i++)
            EXPECT_NE(t[i], nullptr) << i;
        EXPECT_EQ(t[29], nullptr);
    }
    struct Case { int code; const char *en; const char *fr; };
    const Case cases[] = {
        {-70, "Error in file parsing : Unable to open the file",
              "Erreur de lecture du fichier : le fichier ne peut pas être ouvert."},
        {-20, "Error in file parsing : Incoherent counters",
              "Erreur de lecture du fichier : compteurs incohérents."},
        {-50, "Error in file parsing : No Channel found",
              "Erreur de lecture du fichier : aucun canal trouvé."},
        {-60, "Error in file parsing : Incoherent data table",
              "Erreur de lecture du fichier : table des canaux incohérente."},
        {-1, "Error in file parsing : General Error",
             "Erreur de lecture du fichier : erreur générale."},
    };
    for (const Case &c : cases) {
        // Index 0 selects English and 1 selects French; LoadErrorText is expected to answer in
        // whichever table was selected last.
        SelectMessageTable(0);
        EXPECT_STREQ(LoadErrorText(c.code), c.en);
        SelectMessageTable(1);
        EXPECT_STREQ(LoadErrorText(c.code), c.fr);
    }
    // Selecting language 2 leaves gMessages on the table chosen before it, which is French from
    // the last loop pass.
    SelectMessageTable(2);   /* unknown language: unchanged */
    EXPECT_EQ(gMessages, gMessageTableFr);
    EXPECT_STREQ(gMessageTableEn[0], "Error");
    EXPECT_STREQ(gMessageTableEn[16], "Info");
    EXPECT_STREQ(gMessageTableFr[28], "Retirer de la fenêtre de données");
}

TEST(LapTimeText, MinutesWithinTheHourSecondsMilliseconds)
{
    // Worked cases: 83456 ms is 1 min 23 s 456 ms. 3723004 ms is 62 min 3 s 4 ms, shown as 02
    // because only the minutes within the hour are printed.
    const std::pair<int, const char *> cases[] = {
        {83456, "01'23''456"}, {3723004, "02'03''004"}, {0, "00'00''000"}, {59999, "00'59''999"}};
    for (auto [ms, text] : cases) {
        FormatLapTime(ms);
        EXPECT_STREQ(gTimeText, text) << ms;
    }
}

TEST(RateTable, IndexesAndFrequencies)
{
    // Expected mapping: 10.9 Hz gives index 3, 25 Hz gives 0 and 200 Hz gives 7; indexes 8 and -1,
    // outside the table, give 1 Hz.
    EXPECT_EQ(RateIndexFromFrequency(10.9), 3);
    EXPECT_EQ(RateIndexFromFrequency(25), 0);
    EXPECT_EQ(RateIndexFromFrequency(200), 7);
    EXPECT_EQ(FrequencyFromRateIndex(8), 1.0f);
    EXPECT_EQ(FrequencyFromRateIndex(-1), 1.0f);
    EXPECT_EQ(FrequencyFromRateIndex(5), 50.0f);
}

TEST(XmlHelpers, ReadsLeaveTargetsOnMissingAttributesAndParseLeadingNumbers)
{
    XmlDocument doc;
    // Attribute values carry trailing text, so the readers must parse only the leading number.
    ASSERT_TRUE(XmlLoadString(&doc, "<R><A n=\"12abc\" f=\"2.5x\" s=\"0123456789\"/><B/></R>"));
    XmlElement a = XmlFirstChild(XmlRoot(doc), "A");
    int32_t n = 7;
    EXPECT_TRUE(XmlGetAttrInt(a, "n", &n));
    EXPECT_EQ(n, 12);
    // A missing attribute returns false and leaves n at the 12 read before.
    EXPECT_FALSE(XmlGetAttrInt(a, "missing", &n));
    EXPECT_EQ(n, 12);
    float f = 0;
    EXPECT_TRUE(XmlGetAttrFloat(a, "f", &f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    // A 5-byte buffer keeps 4 characters plus the terminator, so "0123456789" becomes "0123".
    char small[5] = "zz";
    EXPECT_TRUE(XmlGetAttrString(a, "s", small));
    EXPECT_STREQ(small, "0123");   /* cut to the buffer */

    EXPECT_EQ(XmlSetAttrInt(a, "n", -4), 0);
    // Setting an attribute that is not there yet adds it, and the call still returns 0.
    EXPECT_EQ(XmlSetAttrString(a, "new", "v"), 0);
    std::string s;
    EXPECT_TRUE(XmlGetAttr(a, "n", &s));
    EXPECT_EQ(s, "-4");
    EXPECT_TRUE(XmlGetAttr(a, "new", &s));

    // The return value is the number of children removed: none under B, then A and B under the
    // root.
    EXPECT_EQ(XmlRemoveChildren(XmlFirstChild(XmlRoot(doc), "B")), 0);
    EXPECT_EQ(XmlRemoveChildren(XmlRoot(doc)), 2);
    EXPECT_EQ(XmlChildCount(XmlRoot(doc)), 0);
}
