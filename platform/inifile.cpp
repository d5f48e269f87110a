/*
** INI settings files: the whole text is parsed into an IniText (preamble,
** then sections of lines in file order), edited, and written back whole.
**
** A line is a section header ("[name]", the name being what lies between
** the first '[' and the last ']', trimmed), a key line ("key = value": the
** key is the text before the first '=', the value the text after it, both
** trimmed of blanks), or anything else (comments starting with ';' or '#',
** blank lines, lines without '=' or with an empty key), kept raw. A value
** in one pair of double quotes is stored without them and written back with
** them. Values are bytes: no charset conversion. The line ending of the
** file read ("\r\n" or "\n") is the one written; new texts use "\n". A
** UTF-8 byte-order mark at the start is no part of the first line; a file
** read with one is written with one.
*/
#include "platform/inifile.h"

#include "platform/binfile.h"
#include "platform/text.h"

#include <charconv>
#include <climits>
#include <cstdint>

static const char kByteOrderMark[] = "\xEF\xBB\xBF";

static void ParseLine(IniText *ini, const std::string &raw)
{
    std::string t = TrimBlanks(raw);
    if (t.size() >= 2 && t[0] == '[') {
        size_t close = t.rfind(']');
        if (close != std::string::npos && close > 0) {
            IniSection s;
            s.name = TrimBlanks(std::string_view(t).substr(1, close - 1));
            ini->sections.push_back(std::move(s));
            return;
        }
    }
    IniLine line;
    size_t eq = t.find('=');
    bool comment = !t.empty() && (t[0] == ';' || t[0] == '#');
    if (!comment && eq != std::string::npos && !TrimBlanks(std::string_view(t).substr(0, eq)).empty()) {
        line.key = TrimBlanks(std::string_view(t).substr(0, eq));
        line.value = TrimBlanks(std::string_view(t).substr(eq + 1));
        if (line.value.size() >= 2 && line.value.front() == '"' && line.value.back() == '"') {
            line.value = line.value.substr(1, line.value.size() - 2);
            line.quoted = true;
        }
    } else {
        line.value = raw;
    }
    if (ini->sections.empty()) {
        ini->preamble.push_back(raw);
        return;
    }
    ini->sections.back().lines.push_back(std::move(line));
}

bool Ini_ReadFromString(IniText *ini, const std::string &text)
{
    IniText parsed;
    size_t crlf = text.find("\r\n");
    size_t lf = text.find('\n');
    if (crlf != std::string::npos && crlf + 1 == lf)
        parsed.newline.insert(parsed.newline.begin(), '\r');   /* "\r\n" */
    parsed.byteOrderMark = text.compare(0, 3, kByteOrderMark) == 0;
    size_t start = parsed.byteOrderMark ? 3 : 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        ParseLine(&parsed, text.substr(start, stop - start));
        start = end + 1;
    }
    *ini = std::move(parsed);
    return true;
}

bool Ini_ReadFromFile(IniText *ini, const std::string &path)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeBinary(path, &bytes)) {
        *ini = IniText();
        return false;
    }
    return Ini_ReadFromString(ini, std::string(bytes.begin(), bytes.end()));
}

/* A value needs its quotes when it had them, or when reading it back
** unquoted would change it (blanks at an end, or quotes at both ends). */
static bool NeedsQuotes(const IniLine &line)
{
    const std::string &v = line.value;
    if (line.quoted)
        return true;
    if (v.empty())
        return false;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return blank(v.front()) || blank(v.back()) || (v.size() >= 2 && v.front() == '"' && v.back() == '"');
}

std::string Ini_WriteToString(const IniText &ini)
{
    const std::string &nl = ini.newline.empty() ? std::string("\n") : ini.newline;
    std::string out = ini.byteOrderMark ? kByteOrderMark : "";
    for (const std::string &raw : ini.preamble)
        out += raw + nl;
    for (const IniSection &s : ini.sections) {
        out += "[" + s.name + "]" + nl;
        for (const IniLine &line : s.lines) {
            if (line.key.empty())
                out += line.value;
            else if (NeedsQuotes(line))
                out += line.key + " = \"" + line.value + "\"";
            else
                out += line.key + " = " + line.value;
            out += nl;
        }
    }
    return out;
}

bool Ini_WriteToFile(const IniText &ini, const std::string &path)
{
    std::string text = Ini_WriteToString(ini);
    return ReplaceFileContents(path, text.data(), text.size());
}

static const IniSection *FindSection(const IniText &ini, const std::string &section)
{
    for (const IniSection &s : ini.sections)
        if (EqualNoCase(s.name, section))
            return &s;
    return nullptr;
}

static IniSection *FindSection(IniText *ini, const std::string &section)
{
    return const_cast<IniSection *>(FindSection(*(const IniText *)ini, section));
}

static const IniLine *FindItem(const IniText &ini, const std::string &section, const std::string &key)
{
    const IniSection *s = FindSection(ini, section);
    if (!s || key.empty())
        return nullptr;
    for (const IniLine &line : s->lines)
        if (!line.key.empty() && EqualNoCase(line.key, key))
            return &line;
    return nullptr;
}

bool Ini_SectionExists(const IniText &ini, const std::string &section)
{
    return FindSection(ini, section) != nullptr;
}

int Ini_NumberOfSections(const IniText &ini)
{
    return (int)ini.sections.size();
}

std::string Ini_NthSectionName(const IniText &ini, int index)
{
    if (index < 1 || index > (int)ini.sections.size())
        return "";
    return ini.sections[(size_t)index - 1].name;
}

int Ini_NumberOfItems(const IniText &ini, const std::string &section)
{
    const IniSection *s = FindSection(ini, section);
    int n = 0;
    if (s)
        for (const IniLine &line : s->lines)
            n += !line.key.empty();
    return n;
}

std::string Ini_NthItemName(const IniText &ini, const std::string &section, int index)
{
    const IniSection *s = FindSection(ini, section);
    if (!s || index < 1)
        return "";
    for (const IniLine &line : s->lines)
        if (!line.key.empty() && --index == 0)
            return line.key;
    return "";
}

bool Ini_GetString(const IniText &ini, const std::string &section, const std::string &key, std::string *out)
{
    const IniLine *line = FindItem(ini, section, key);
    if (!line)
        return false;
    *out = line->value;
    return true;
}

bool Ini_GetInt(const IniText &ini, const std::string &section, const std::string &key, int *out)
{
    const IniLine *line = FindItem(ini, section, key);
    long v;
    if (!line || !ParseInt(line->value, &v) || v < INT_MIN || v > INT_MAX)
        return false;
    *out = (int)v;
    return true;
}

bool Ini_GetDouble(const IniText &ini, const std::string &section, const std::string &key, double *out)
{
    const IniLine *line = FindItem(ini, section, key);
    if (!line)
        return false;
    return ParseDouble(line->value, out);
}

/* Line breaks inside a name or value would split the line on the next
** read (and could forge sections): they become blanks. */
static std::string OneLine(const std::string &s)
{
    std::string out = s;
    for (char &c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

void Ini_PutString(IniText *ini, const std::string &section, const std::string &key, const std::string &value)
{
    std::string k = TrimBlanks(OneLine(key));
    if (k.empty())
        return;
    IniSection *s = FindSection(ini, section);
    if (!s) {
        IniSection fresh;
        fresh.name = TrimBlanks(OneLine(section));
        ini->sections.push_back(std::move(fresh));
        s = &ini->sections.back();
    }
    for (IniLine &line : s->lines) {
        if (!line.key.empty() && EqualNoCase(line.key, k)) {
            line.value = OneLine(value);
            return;
        }
    }
    /* New keys go after the last key line, ahead of trailing blank lines
    ** or comments that separate this section from the next. */
    size_t at = s->lines.size();
    while (at > 0 && s->lines[at - 1].key.empty())
        --at;
    if (at == 0)
        at = s->lines.size();
    IniLine line;
    line.key = k;
    line.value = OneLine(value);
    s->lines.insert(s->lines.begin() + (long)at, std::move(line));
}

void Ini_PutInt(IniText *ini, const std::string &section, const std::string &key, int value)
{
    Ini_PutString(ini, section, key, CFormat("%d", value));
}

void Ini_PutDouble(IniText *ini, const std::string &section, const std::string &key, double value)
{
    /* Shortest text that reads back to the same double, in the C locale. */
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    Ini_PutString(ini, section, key, std::string(buf, r.ptr));
}

bool Ini_RemoveSection(IniText *ini, const std::string &section)
{
    for (auto it = ini->sections.begin(); it != ini->sections.end(); ++it) {
        if (EqualNoCase(it->name, section)) {
            ini->sections.erase(it);
            return true;
        }
    }
    return false;
}

bool Ini_RemoveItem(IniText *ini, const std::string &section, const std::string &key)
{
    IniSection *s = FindSection(ini, section);
    if (!s)
        return false;
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        if (!it->key.empty() && EqualNoCase(it->key, key)) {
            s->lines.erase(it);
            return true;
        }
    }
    return false;
}
