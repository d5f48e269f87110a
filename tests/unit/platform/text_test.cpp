/*
** CP1252 texts and locale-free numbers.
*/
#include "platform/text.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include <locale>

// Checks the text helpers that convert between CP1252 bytes and UTF-8, and that read and write
// numbers whatever the C or C++ locale. The parsers take a whole text and leave their output
// untouched on failure, while CAtof and CAtoi take only a leading number. The formatters CFormat,
// FormatDecimals and FloatToDecimal are checked for exact output, buffer limits and behaviour
// under a comma-decimal locale.
TEST(Text, Cp1252ConvertsBothWays)
{
    struct Case { unsigned char byte; const char *utf8; };
    // The last row's bytes map to the code point of the same number, in both directions.
    const Case cases[] = {
        {0xB0, "\u00B0"}, {0xA4, "\u00A4"}, {0x80, "\u20AC"}, {0x9C, "\u0153"},
        {0x8A, "\u0160"}, {0x99, "\u2122"}, {0x9F, "\u0178"}, {0xE9, "\u00E9"}, {0xFF, "\u00FF"},
        {0x81, "\u0081"}, {0x8D, "\u008D"}, {0x8F, "\u008F"}, {0x90, "\u0090"}, {0x9D, "\u009D"},
    };
    for (const Case &c : cases) {
        std::string byte(1, (char)c.byte);
        EXPECT_EQ(Cp1252ToUtf8(byte), c.utf8) << (int)c.byte;
        EXPECT_EQ(Utf8ToCp1252(c.utf8), byte) << (int)c.byte;
    }
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back((char)b);
    // All 256 bytes survive the round trip.
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("12\xB0" "C"), "12\u00B0C");
    /* No CP1252 form, C1 controls the code page defines otherwise, bad UTF-8. */
    EXPECT_EQ(Utf8ToCp1252("a\u2713b\u0080\u0099"), "a?b??");
    // A multi-byte sequence cut off at the end becomes a single ?.
    EXPECT_EQ(Utf8ToCp1252("x\xC3"), "x?");
    // Traced: the two bytes before | give two ?, and the three bytes after it give three ?.
    EXPECT_EQ(Utf8ToCp1252("\xC0\xB0|\xED\xA0\x80"), "??|???");
}

TEST(Text, ParsesWholeTextsAndLeavesOutputOnFailure)
{
    struct Case { const char *text; bool ok; double value; };
    const Case cases[] = {
        {"1.5", true, 1.5}, {"  -2.25e3\t\r\n", true, -2250}, {"+7", true, 7}, {".5", true, 0.5},
        {"1,5", false, 0}, {"1.5x", false, 0}, {"", false, 0}, {"  ", false, 0}, {"+-1", false, 0},
        {"nan", false, 0}, {"inf", false, 0}, {"1e999", false, 0}, {"0x10", false, 0},
    };
    for (const Case &c : cases) {
        // d is preset to 42 so each failing case can show it was left alone.
        double d = 42;
        EXPECT_EQ(ParseDouble(c.text, &d), c.ok) << c.text;
        EXPECT_EQ(d, c.ok ? c.value : 42) << c.text;
    }
    long l = 9;
    EXPECT_TRUE(ParseInt(" -12 ", &l));
    EXPECT_EQ(l, -12);
    EXPECT_FALSE(ParseInt("12.0", &l));
    // A value outside long's range fails, and l keeps -12.
    EXPECT_FALSE(ParseInt("99999999999999999999", &l));
    EXPECT_EQ(l, -12);
    float f = 0;
    EXPECT_TRUE(ParseFloat("0.1", &f));
    EXPECT_EQ(f, 0.1f);
    // 1e39 is beyond the float range.
    EXPECT_FALSE(ParseFloat("1e39", &f));

    // CAtoi stops at the first non-digit, and empty text gives 0.
    EXPECT_EQ(CAtoi("42;7"), 42);
    EXPECT_EQ(CAtoi(""), 0);
    EXPECT_EQ(TrimBlanks(" \t a b \r\n"), "a b");
    EXPECT_TRUE(EqualNoCase("Zuv Data", "ZUV DATA"));
    EXPECT_FALSE(EqualNoCase("\xE9", "\xC9"));           /* ASCII letters only */
}

/* atof semantics without what a corrupted settings value could smuggle in:
** NaN, infinity or a hexadecimal number. */
TEST(Text, CAtofTakesOnlyALeadingFiniteDecimalNumber)
{
    struct Case { const char *text; double value; };
    const Case cases[] = {
        {" 12.5abc", 12.5}, {"\t-3e2;x", -300}, {"+.5", 0.5}, {"7.", 7}, {"1e", 1}, {"2e+x", 2},
        {"abc", 0}, {"", 0}, {".", 0}, {"-", 0}, {"nan", 0}, {"-inf", 0}, {"infinity", 0},
        {"0x1p4", 0}, {"1e999", 0}, {"-1e999", 0}, {"1,5", 1},
    };
    for (const Case &c : cases) {
        double v = CAtof(c.text);
        EXPECT_TRUE(std::isfinite(v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

/* Numbers must read and write the same whatever the user's locale. */
static void ExpectLocaleFreeNumbers()
{
    EXPECT_EQ(CFormat("%.3f;%d", 1234.5, 7), "1234.500;7");
    EXPECT_EQ(CFormat("%.8f", -0.25), "-0.25000000");
    double d = 0;
    EXPECT_TRUE(ParseDouble("3.75", &d));
    EXPECT_EQ(d, 3.75);
    EXPECT_EQ(CAtof("2.5"), 2.5);
    // Zero-padded to a width of 300: 297 zeros and then 1.5.
    std::string longText = CFormat("%0300.1f", 1.5);     /* past the formatter's small buffer */
    EXPECT_EQ(longText.size(), 300u);
    EXPECT_EQ(longText.substr(297), "1.5");
}

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(Text, NumbersIgnoreAFrenchLocale)
{
    std::locale saved;
    // The C locale state is saved apart from the C++ global locale, because both are changed
    // below.
    std::string savedC = setlocale(LC_ALL, nullptr);
    bool french = false;
    // Tries the usual French locale names; the French pass is skipped when none is installed.
    for (const char *name : {"fr_FR.UTF-8", "fr_FR.utf8", "fr_FR"}) {
        if (setlocale(LC_ALL, name)) {
            french = true;
            break;
        }
    }
    if (french) {
        char probe[16];
        snprintf(probe, sizeof probe, "%.1f", 1.5);
        EXPECT_STREQ(probe, "1,5");                       /* the locale really is in force */
        ExpectLocaleFreeNumbers();
        setlocale(LC_ALL, savedC.c_str());
    }
    // Second pass: a C++ global locale whose only change is a comma decimal point. The locale
    // takes ownership of the facet.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    ExpectLocaleFreeNumbers();
    std::locale::global(saved);
}

TEST(Text, DecimalsWithoutANegativeZeroAndFloatsAsTheirDecimals)
{
    struct Case { double value; int decimals; const char *text; } const cases[] = {
        {-0.004, 2, "0.00"}, {-0.4, 0, "0"}, {-0.0, 1, "0.0"}, {-0.05, 1, "-0.1"},
        {-1.25, 2, "-1.25"}, {0.004, 2, "0.00"}, {12.345, 0, "12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDecimals(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
    // The result is the double written with the float's shortest decimal, not the float's binary
    // value widened: -32.768f gives exactly -32.768.
    EXPECT_EQ(FloatAsDecimal(-32.768f), -32.768);
    EXPECT_EQ(FloatAsDecimal(0.1f), 0.1);
    // Near the float maximum the result still converts back to the same float.
    EXPECT_EQ((float)FloatAsDecimal(3.4e38f), 3.4e38f);
    EXPECT_EQ(FloatAsDecimal(1e-30f), 1e-30);
}

/* Every float fits FLOAT_DECIMAL_SIZE; a smaller buffer gets an empty
** text, never a part of one or a byte past its end. */
TEST(Text, FloatDecimalTextsStayInTheirBuffer)
{
    struct Case { float value; const char *text; } const cases[] = {
        {0.15f, "0.15"}, {-0.0f, "0"}, {-1e-25f, "-0.0000000000000000000000001"},
        {3.4e38f, "340000000000000000000000000000000000000"},
        {-FLT_MAX, "-340282350000000000000000000000000000000"},
        {-FLT_TRUE_MIN, "-0.000000000000000000000000000000000000000000001"},
    };
    for (const Case &c : cases) {
        char buf[FLOAT_DECIMAL_SIZE + 1];
        memset(buf, 'x', sizeof buf);
        // The longest texts fit FLOAT_DECIMAL_SIZE with room for the NUL, and the extra byte stays
        // 'x'.
        const size_t n = FloatToDecimal(c.value, buf, FLOAT_DECIMAL_SIZE);
        EXPECT_EQ(std::string(buf, n), c.text);
        EXPECT_EQ(buf[FLOAT_DECIMAL_SIZE], 'x');
        memset(buf, 'x', sizeof buf);
        // A buffer of exactly the text length has no room for the NUL, so the result is 0 with an
        // empty text, and byte n is untouched.
        EXPECT_EQ(FloatToDecimal(c.value, buf, n), 0u) << c.text;   /* no room for the NUL */
        EXPECT_STREQ(buf, "");
        EXPECT_EQ(buf[n], 'x');
    }
    char buf[8];
    // NaN and infinity give 0 and an empty text.
    EXPECT_EQ(FloatToDecimal(NAN, buf, sizeof buf), 0u);
    EXPECT_EQ(FloatToDecimal(INFINITY, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
}
