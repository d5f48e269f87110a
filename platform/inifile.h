#pragma once
/*
** INI settings files (TRACK.INI, MATH.INI, dl.ini, HELP.INI, split sets).
**
** The whole file is read into an IniText, values are got or put, and the
** whole text is written back. Section and key order and every unknown line
** survive a read-modify-write. Section and key names match
** case-insensitively; values are kept byte for byte (no charset change). A
** Get of a missing key returns false and leaves the caller's value as it was.
*/
#include <string>
#include <vector>

struct IniLine {
    std::string key;           /* empty for a comment or blank line */
    std::string value;         /* the value, or the whole raw line when key is empty */
    bool quoted = false;       /* the value was in double quotes in the file (kept on write) */
};

struct IniSection {
    std::string name;          /* as spelled in the file */
    std::vector<IniLine> lines;
};

struct IniText {
    std::vector<std::string> preamble;   /* lines before the first section */
    std::vector<IniSection> sections;
    std::string newline = "\n";        /* line ending written: the file's own ("\r\n" or "\n") */
    bool byteOrderMark = false;         /* the file started with a UTF-8 byte-order mark, written back */
};

bool Ini_ReadFromFile(IniText *ini, const std::string &path);   /* false: missing or unreadable; ini emptied */
bool Ini_ReadFromString(IniText *ini, const std::string &text);
bool Ini_WriteToFile(const IniText &ini, const std::string &path);
std::string Ini_WriteToString(const IniText &ini);

bool Ini_SectionExists(const IniText &ini, const std::string &section);
int Ini_NumberOfSections(const IniText &ini);
std::string Ini_NthSectionName(const IniText &ini, int index);          /* 1-based, "" when out of range */
int Ini_NumberOfItems(const IniText &ini, const std::string &section);
std::string Ini_NthItemName(const IniText &ini, const std::string &section, int index);  /* 1-based */

bool Ini_GetString(const IniText &ini, const std::string &section, const std::string &key, std::string *out);
bool Ini_GetInt(const IniText &ini, const std::string &section, const std::string &key, int *out);
bool Ini_GetDouble(const IniText &ini, const std::string &section, const std::string &key, double *out);

/* Adds the section and the key (last) when missing. */
void Ini_PutString(IniText *ini, const std::string &section, const std::string &key, const std::string &value);
void Ini_PutInt(IniText *ini, const std::string &section, const std::string &key, int value);
void Ini_PutDouble(IniText *ini, const std::string &section, const std::string &key, double value);
bool Ini_RemoveSection(IniText *ini, const std::string &section);
bool Ini_RemoveItem(IniText *ini, const std::string &section, const std::string &key);
