/*
** Split sets (see splitsets.h): the set files and the track's current set.
**
** Owns gSplitSet and gSplitFilePath. User-interface thread only.
*/
#include "track/splitsets.h"

#include <cstring>

#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "session/selectiondestests.h"
#include "session/settings.h"
#include "track/mapextraction.h"
#include "track/trackini.h"

// gSplitSet is replaced whole by LoadTrackSplitSet; gSplitFilePath is set only by
// FindTrackSplitFile, which both reading the track's set and LoadTrackSplitSet go through.
std::unique_ptr<SplitSet> gSplitSet;
std::string gSplitFilePath;

void ResetSplitSets()
{
    gSplitSet.reset();
    gSplitFilePath.clear();
}

static const char kNewSetName[] = "SplitSet 1";
static const char kHeader[] = "Header";

/* ---- files -------------------------------------------------------------------- */

double SplitUnitFactor()
{
    // Only the unit value 1 counts as imperial; every other value keeps metres. 0.3048 is metres
    // per foot.
    return gDataSettings.unit == 1 ? 0.3048 : 1.0;
}

void SetSplitName(char out[20], const std::string &name)
{
    size_t n = std::min(name.size(), (size_t)SPLIT_NAME_READ);
    // Trimming happens only when the name was cut. For a 17-byte name whose bytes 14 and 15 form
    // one two-byte UTF-8 character, n starts at 15; byte 15 is a continuation byte, so n drops to
    // 14, and the character is left out whole.
    if (n < name.size())
        while (n > 0 && ((unsigned char)name[n] & 0xC0) == 0x80)
            n--;   /* never cut a character in two */
    memcpy(out, name.data(), n);
    out[n] = '\0';
}

static std::string SectionOf(int k)
{
    // Gives "01" to "99", then "100" and up unpadded; reader and writer both use it, so their
    // section names always agree.
    return CFormat("%02d", k);
}

int ReadSplitFile(const std::string &path, SplitSet *out)
{
    IniText ini;
    if (!Ini_ReadFromFile(&ini, path))
        return -1;
    // Built apart from *out, so a failed read leaves the caller's set as it was.
    SplitSet set;
    std::string name;
    Ini_GetString(ini, kHeader, "Nom", &name);
    SetSplitName(set.head.nom, name);
    int count = 0;
    Ini_GetInt(ini, kHeader, "Nombre", &count);
    const double factor = SplitUnitFactor();
    // Stops at the first missing section, so a "Nombre" above the sections present is capped; a
    // zero or negative count reads no splits.
    for (int k = 1; k <= count && Ini_SectionExists(ini, SectionOf(k)); k++) {
        SplitNode node;
        std::string splitName;
        double metres = 0.0;
        Ini_GetString(ini, SectionOf(k), "Nom", &splitName);
        Ini_GetDouble(ini, SectionOf(k), "DistDebut", &metres);
        SetSplitName(node.nom, splitName);
        // The file holds metres: 100 m reads as 100 with metres, or 100 / 0.3048 ≈ 328.08 feet
        // with the imperial option.
        node.distDebut = (float)(metres / factor);
        set.splits.push_back(node);
    }
    *out = std::move(set);
    return 0;
}

int WriteSplitFile(const std::string &path, const SplitSet &set)
{
    IniText ini;
    Ini_PutString(&ini, kHeader, "Nom", set.head.nom);
    const double factor = SplitUnitFactor();
    for (size_t k = 0; k < set.splits.size(); k++) {
        Ini_PutString(&ini, SectionOf((int)k + 1), "Nom", set.splits[k].nom);
        // The reverse of the read: 328.08 feet × 0.3048 writes about 100 m, so a set read and
        // written again keeps its distances.
        Ini_PutDouble(&ini, SectionOf((int)k + 1), "DistDebut", set.splits[k].distDebut * factor);
    }
    // Taken from the vector, so the count written always matches the sections written.
    Ini_PutInt(&ini, kHeader, "Nombre", (int)set.splits.size());
    MakeDirs(SplitPath(path).dir);
    return Ini_WriteToFile(ini, path) ? 0 : -1;
}

/* "<map folder><map name less its 3-letter extension>", "" when the track's
** map is not a ".map" file. */
static std::string TrackMapBase()
{
    const std::string map = GetTrackMapName(gTrackName);
    if (map.size() < 4 || !EqualNoCase(map.substr(map.size() - 4), ".map"))
        return "";
    // Only the 3-letter extension is cut, so the dot stays: "Spa.map" gives "<map folder>Spa.",
    // and FindTrackSplitFile appends "1.split".
    return kMapFolder + map.substr(0, map.size() - 3);
}

int FindTrackSplitFile()
{
    // Returns before clearing, so without a current map gSplitFilePath keeps its earlier value.
    if (!gCurrentMapPath[0])
        return -1;
    gSplitFilePath.clear();
    const int n = GetTrackSplitNumber(gTrackName);
    // A "SPLIT" of 0, negative or missing skips the TRACK.INI map look-up and returns 0 with no
    // file.
    const std::string base = n >= 1 ? TrackMapBase() : "";
    if (base.empty())
        return 0;
    const std::string path = base + std::to_string(n) + ".split";
    // A folder bearing the file's name is not taken as the set file.
    if (!FileExists(path) || DirExists(path))
        return 0;
    gSplitFilePath = path;
    return 1;
}

int LoadTrackSplitSet()
{
    auto set = std::make_unique<SplitSet>();
    // Covers no map (-1), no file (0) and an unreadable file alike; when the read fails,
    // gSplitFilePath still holds the path that was found.
    if (FindTrackSplitFile() != 1 || ReadSplitFile(gSplitFilePath, set.get()) != 0) {
        set = std::make_unique<SplitSet>();
        SetSplitName(set->head.nom, kNewSetName);
    }
    gSplitSet = std::move(set);
    return 0;
}

/* ---- new set files -------------------------------------------------------------- */

std::string NewSplitFilePath()
{
    const std::string map = gCurrentMapPath;
    if (map.size() < 4 || !EqualNoCase(map.substr(map.size() - 4), ".map"))
        return "";
    // Here the whole ".map" is cut and the format adds the dot back: "...\Spa.map" probes
    // "...\Spa.1.split", then "...\Spa.2.split", and so on.
    const std::string base = map.substr(0, map.size() - 4);
    // No upper bound: it probes until it finds a number with neither a file nor a folder.
    for (int n = 1;; n++) {
        const std::string path = CFormat("%s.%d.split", base.c_str(), n);
        if (!FileExists(path) && !DirExists(path))
            return path;
    }
}

int SplitSetNumberFromPath(const std::string &path)
{
    const std::string suffix = ".split";
    if (path.size() < suffix.size() || !EqualNoCase(path.substr(path.size() - suffix.size()), suffix))
        return 0;
    const std::string stem = path.substr(0, path.size() - suffix.size());
    // "Spa.12.split" gives the stem "Spa.12" and the digits "12"; "Spa.split" has no dot in its
    // stem and gives 0.
    const size_t dot = stem.rfind('.');
    if (dot == std::string::npos)
        return 0;
    long n = 0;
    // Only values from 1 to 999999 are kept, so the result always fits an int and is never 0 for a
    // real number.
    return ParseInt(stem.substr(dot + 1), &n) && n > 0 && n < 1000000 ? (int)n : 0;
}
