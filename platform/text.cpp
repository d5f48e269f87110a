/*
** Locale-free texts and numbers: CP1252 <-> UTF-8 conversion, printf-style
** formatting in the C locale, whole-text and leading-number parses, and the
** small blank and case helpers every reader uses.
**
** Formatting runs vsnprintf under a private C locale installed for the
** calling thread only (uselocale), so the process's global locale (set by Qt
** or by the user's environment) never changes a decimal point in a file.
** Parsing uses std::from_chars, which ignores locales altogether.
*/
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

/* Unicode code points of the CP1252 bytes 0x80-0x9F. The five bytes the
** code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
** control of the same value, so every byte survives a round trip. */
static const char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

static void AppendUtf8(std::string *out, char32_t c)
{
    if (c < 0x80) {
        out->push_back((char)c);
    } else if (c < 0x800) {
        out->push_back((char)(0xC0 | (c >> 6)));
        out->push_back((char)(0x80 | (c & 0x3F)));
    } else {
        out->push_back((char)(0xE0 | (c >> 12)));
        out->push_back((char)(0x80 | ((c >> 6) & 0x3F)));
        out->push_back((char)(0x80 | (c & 0x3F)));
    }
}

std::string Cp1252ToUtf8(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size() + cp1252.size() / 4);
    for (unsigned char b : cp1252) {
        if (b < 0x80)
            out.push_back((char)b);
        else if (b < 0xA0)
            AppendUtf8(&out, kCp1252High[b - 0x80]);
        else
            AppendUtf8(&out, b);
    }
    return out;
}

/* Decodes one UTF-8 sequence at s[*i], advancing *i; malformed sequences
** (bad lead byte, missing continuation, overlong form, surrogate) consume
** one byte and give 0xFFFD. */
static char32_t DecodeUtf8(std::string_view s, size_t *i)
{
    unsigned char b = (unsigned char)s[*i];
    int len;
    char32_t c;
    char32_t minimum;
    if (b < 0x80) {
        ++*i;
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2; c = b & 0x1F; minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3; c = b & 0x0F; minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4; c = b & 0x07; minimum = 0x10000;
    } else {
        ++*i;
        return 0xFFFD;
    }
    if (*i + len > s.size()) {
        ++*i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        unsigned char cb = (unsigned char)s[*i + k];
        if ((cb & 0xC0) != 0x80) {
            ++*i;
            return 0xFFFD;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++*i;
        return 0xFFFD;
    }
    *i += len;
    return c;
}

bool IsUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const size_t at = i;
        /* A malformed sequence decodes as U+FFFD and moves one byte on. */
        if (DecodeUtf8(s, &i) == 0xFFFD && i == at + 1 && (unsigned char)s[at] >= 0x80)
            return false;
    }
    return true;
}

std::string Utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = DecodeUtf8(utf8, &i);
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back((char)c);
            continue;
        }
        char byte = '?';
        for (int k = 0; k < 32; ++k) {
            if (kCp1252High[k] == c) {
                byte = (char)(0x80 + k);
                break;
            }
        }
        out.push_back(byte);
    }
    return out;
}

std::string FirstCharWithoutCp1252(std::string_view utf8)
{
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t at = i;
        const char32_t c = DecodeUtf8(utf8, &i);
        const std::string_view one = utf8.substr(at, i - at);
        if (c != U'?' && Utf8ToCp1252(one) == "?")
            return std::string(one);
    }
    return std::string();
}

/* The C locale used by the formatter; created once, never freed. */
static locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

std::string CFormatV(const char *fmt, va_list ap)
{
    locale_t loc = CLocale();
    locale_t previous = loc ? uselocale(loc) : (locale_t)0;
    char small[256];
    va_list again;
    va_copy(again, ap);
    int len = vsnprintf(small, sizeof small, fmt, ap);
    std::string out;
    if (len >= 0 && (size_t)len < sizeof small) {
        out.assign(small, (size_t)len);
    } else if (len >= 0) {
        out.resize((size_t)len + 1);
        vsnprintf(out.data(), out.size(), fmt, again);
        out.resize((size_t)len);
    }
    va_end(again);
    if (loc)
        uselocale(previous);
    return out;
}

std::string FormatDecimals(double value, int decimals)
{
    std::string s = CFormat("%.*f", decimals, value);
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

std::string CFormat(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string out = CFormatV(fmt, ap);
    va_end(ap);
    return out;
}

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string CutUtf8(std::string_view utf8, size_t maxChars)
{
    size_t chars = 0;
    for (size_t i = 0; i < utf8.size(); i++)
        if (((unsigned char)utf8[i] & 0xC0) != 0x80 && chars++ == maxChars)
            return std::string(utf8.substr(0, i));
    return std::string(utf8);
}

std::string TrimBlanks(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

/* The text between the blanks, with one leading '+' dropped when a digit or
** a '.' follows (from_chars takes '-' but not '+'). */
static std::string_view NumberBody(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    s = s.substr(b, e - b);
    if (s.size() >= 2 && s[0] == '+' && s[1] != '-' && s[1] != '+')
        s.remove_prefix(1);
    return s;
}

/* Whole-text parse of a finite floating-point number. */
template <typename T>
static bool ParseReal(std::string_view s, T *out)
{
    s = NumberBody(s);
    if (s.empty())
        return false;
    T v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

bool FloatShortestDecimal(float value, Decimal *out)
{
    if (!std::isfinite(value))
        return false;
    char buf[FLOAT_DECIMAL_SIZE];   /* "-d.dddddddde-45" at most */
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    if (r.ec != std::errc())
        return false;
    const std::string_view t(buf, (size_t)(r.ptr - buf));
    const size_t e = t.find('e');
    if (e == std::string_view::npos || e + 1 >= t.size())
        return false;
    const bool negative = t[0] == '-';
    int64_t m = 0;
    int decimals = 0;
    bool afterPoint = false;
    for (size_t i = negative ? 1 : 0; i < e; i++) {
        if (t[i] == '.') {
            afterPoint = true;
            continue;
        }
        m = 10 * m + (t[i] - '0');
        decimals += afterPoint ? 1 : 0;
    }
    int power = 0;
    const char *p = t.data() + e + 1 + (t[e + 1] == '+' ? 1 : 0);
    if (std::from_chars(p, t.data() + t.size(), power).ec != std::errc())
        return false;
    out->mantissa = negative ? -m : m;
    out->exponent = m == 0 ? 0 : power - decimals;
    return true;
}

size_t PlainDecimalText(bool negative, std::string_view digits, int exponent, char *buf, size_t size)
{
    if (size > 0)
        buf[0] = '\0';
    const int nd = (int)digits.size();
    const int whole = nd + exponent;   /* digits before the point; <= 0: "0." and zeros first */
    if (nd == 0 || whole > 400 || whole < -400)
        return 0;
    const size_t length = (negative ? 1u : 0u) + (size_t)(whole > 0 ? std::max(whole, nd) : 2 - whole + nd) +
                          (whole > 0 && whole < nd ? 1u : 0u);
    if (length + 1 > size)
        return 0;
    char *out = buf;
    if (negative)
        *out++ = '-';
    if (whole <= 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -whole, '0');
        out = std::copy(digits.begin(), digits.end(), out);
    } else if (whole >= nd) {
        out = std::copy(digits.begin(), digits.end(), out);
        out = std::fill_n(out, whole - nd, '0');
    } else {
        out = std::copy(digits.begin(), digits.begin() + whole, out);
        *out++ = '.';
        out = std::copy(digits.begin() + whole, digits.end(), out);
    }
    *out = '\0';
    return (size_t)(out - buf);
}

size_t FloatToDecimal(float value, char *buf, size_t size)
{
    if (size == 0)
        return 0;
    buf[0] = '\0';
    if (!std::isfinite(value))
        return 0;
    if (value == 0.0f) {   /* no "-0" */
        if (size < 2)
            return 0;
        buf[0] = '0';
        buf[1] = '\0';
        return 1;
    }
    /* Below 2^24, where a float's integer part is exact, to_chars' shortest
    ** text is already plain unless an exponent makes it shorter. */
    if (std::fabs(value) < 16777216.0f) {
        const std::to_chars_result r = std::to_chars(buf, buf + size - 1, value);
        if (r.ec == std::errc() && std::find(buf, r.ptr, 'e') == r.ptr) {
            *r.ptr = '\0';
            return (size_t)(r.ptr - buf);
        }
    }
    /* Otherwise its shortest digits in scientific form, the point moved. */
    char sci[32];
    const std::to_chars_result r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    const char *e = std::find(sci, r.ptr, 'e');
    int power = 0;
    if (r.ec != std::errc() || e == r.ptr || std::from_chars(e + 1 + (e[1] == '+'), r.ptr, power).ec != std::errc()) {
        buf[0] = '\0';
        return 0;
    }
    const bool negative = sci[0] == '-';
    char digits[16];
    int nd = 0;
    for (const char *p = sci + (negative ? 1 : 0); p < e && nd < (int)sizeof digits; p++)
        if (*p != '.')
            digits[nd++] = *p;
    return PlainDecimalText(negative, std::string_view(digits, (size_t)nd), power - (nd - 1), buf, size);
}

double FloatAsDecimal(float value)
{
    char buf[FLOAT_DECIMAL_SIZE];
    const size_t n = FloatToDecimal(value, buf, sizeof buf);
    double out = (double)value;
    if (n > 0)
        std::from_chars(buf, buf + n, out);
    return out;
}

bool ParseDouble(std::string_view s, double *out)
{
    return ParseReal(s, out);
}

bool ParseFloat(std::string_view s, float *out)
{
    return ParseReal(s, out);
}

bool ParseInt(std::string_view s, long *out)
{
    s = NumberBody(s);
    if (s.empty())
        return false;
    long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    *out = v;
    return true;
}

/* Length of the decimal number at the start of s (sign, digits, one '.',
** an exponent only when digits follow it), 0 when s does not start with
** one. Hexadecimal, "inf" and "nan" are not numbers here: a settings value
** "nan" must not turn into a NaN the program then draws or divides by. */
static size_t LeadingDecimal(std::string_view s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9')
                ++j;
            i = j;
        }
    }
    return i;
}

double CAtof(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && (IsBlank(s[b]) || s[b] == '\v' || s[b] == '\f'))
        ++b;
    s.remove_prefix(b);
    size_t len = LeadingDecimal(s);
    if (len == 0)
        return 0.0;
    std::string_view num = s.substr(0, len);
    if (num[0] == '+')
        num.remove_prefix(1);
    double v = 0.0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0.0;                                /* out of range: no usable number */
    return v;
}

long CAtoi(std::string_view s)
{
    std::string copy(s);
    locale_t loc = CLocale();
    if (!loc)
        return 0;
    return strtol_l(copy.c_str(), nullptr, 10, loc);
}

static unsigned char AsciiLower(char c)
{
    unsigned char x = (unsigned char)c;
    return (x >= 'A' && x <= 'Z') ? (unsigned char)(x - 'A' + 'a') : x;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = AsciiLower(a[i]), y = AsciiLower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}
