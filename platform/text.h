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
/* True when every byte sequence of s is well-formed UTF-8 (plain ASCII is). */
bool IsUtf8(std::string_view s);

/* printf in the C locale ("%.8f;%.8f", "%0.2d'%0.2d''%0.3d", ...). */
std::string CFormat(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string CFormatV(const char *fmt, va_list ap);
/* A number with `decimals` decimals ("%.*f", C locale); a value that rounds
** to zero reads without a sign ("0.00", never "-0.00"). */
std::string FormatDecimals(double value, int decimals);
/* The float as the decimal number it stands for: the double nearest to its
** shortest decimal form, so -32.768f gives -32.768, not -32.768001556. */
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
