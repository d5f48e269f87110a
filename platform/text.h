#pragma once
/*
** Texts and numbers that do not depend on the user's locale.
**
** Stored texts (session files, language tables, units such as "°C" = 0xB0,
** the 0xA4 separator of MATH.INI) are CP1252; the program works in UTF-8.
** Numbers in files and protocols are formatted and parsed in the C locale
** whatever the global locale is.
*/
#include <cstdarg>
#include <string>
#include <string_view>

std::string Cp1252ToUtf8(std::string_view cp1252);
/* Characters with no CP1252 form become '?'. */
std::string Utf8ToCp1252(std::string_view utf8);
/* The first character of a UTF-8 text that has no CP1252 form (as UTF-8),
** or an empty text when every character has one. */
std::string FirstCharWithoutCp1252(std::string_view utf8);
/* True when every byte sequence of s is well-formed UTF-8 (plain ASCII is). */
bool IsUtf8(std::string_view s);

/* printf in the C locale ("%.8f;%.8f", "%0.2d'%0.2d''%0.3d", ...). */
std::string CFormat(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string CFormatV(const char *fmt, va_list ap);
/* A number with `decimals` decimals ("%.*f", C locale); a value that rounds
** to zero reads without a sign ("0.00", never "-0.00"). */
std::string FormatDecimals(double value, int decimals);
/* A decimal number mantissa x 10^exponent. */
struct Decimal {
    int64_t mantissa = 0;
    int exponent = 0;
};
/* The shortest decimal that reads back as the float (0.25f -> 25 x 10^-2,
** -20.0f -> -2 x 10^1, 0.1f -> 1 x 10^-1); false for a value that is not
** finite. */
bool FloatShortestDecimal(float value, Decimal *out);

/* The number digits x 10^exponent (digits: its significant decimal digits,
** the first not 0 unless it is the only one) in plain notation: "15", -2
** gives "0.15", "12", 2 gives "1200"; a sign when negative. Writes at most
** `size` bytes, its NUL included; 0 and an empty buf (when size > 0) when
** it does not fit. */
size_t PlainDecimalText(bool negative, std::string_view digits, int exponent, char *buf, size_t size);

/* Room for any text FloatToDecimal writes, its NUL included: a sign and
** the 39 digits of 3.4e38, or "0." and the 45 decimals of the smallest
** float. */
enum { FLOAT_DECIMAL_SIZE = 64 };
/* The float as the shortest decimal that reads back as that same float, in
** plain notation (no exponent, no trailing zero after the point): 0.15f gives
** "0.15", 48.856613f "48.856613", 1e-30f "0.000000000000000000000000000001",
** 3.4e38f "340000000000000000000000000000000000000"; both zeros give "0". Writes
** at most `size` bytes, its NUL included, into buf and returns the text's
** length; a text that does not fit, or a value that is not finite, gives
** 0 and an empty buf (when size > 0). */
size_t FloatToDecimal(float value, char *buf, size_t size);
/* The float as the decimal number it stands for: the double nearest to its
** shortest decimal form (FloatToDecimal), so -32.768f gives -32.768, not
** -32.768001556. A value that is not finite is returned as it is. */
double FloatAsDecimal(float value);

/* Whole-text parses: leading and trailing blanks allowed, nothing else.
** On failure the output is left unchanged and false returned. */
bool ParseDouble(std::string_view s, double *out);
bool ParseFloat(std::string_view s, float *out);
bool ParseInt(std::string_view s, long *out);
/* atof/atoi in the C locale: the leading decimal number of s, 0 when none.
** CAtof never returns NaN or infinity: "nan", "inf", hexadecimal and
** out-of-range texts give 0. */
double CAtof(std::string_view s);
long CAtoi(std::string_view s);

/* The first maxChars characters of a UTF-8 text (the unit of the entry
** fields' length limits), never a part of one. */
std::string CutUtf8(std::string_view utf8, size_t maxChars);

/* Blanks (space, tab, CR, LF) removed at both ends. */
std::string TrimBlanks(std::string_view s);
/* Case-insensitive comparison of ASCII letters. */
bool EqualNoCase(std::string_view a, std::string_view b);
/* <0, 0 or >0 like strcmp, ASCII letters compared without case. */
int CompareNoCase(std::string_view a, std::string_view b);
