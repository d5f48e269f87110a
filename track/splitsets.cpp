/*
** Split sets (see splitsets.h): the set files, the track's current set and
** the sectors drawn over a map view.
**
** Owns gSplitSet and gSplitFilePath. User-interface thread only.
*/
#include "track/splitsets.h"

#include <cstring>

#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "platform/ui/graph.h"
#include "platform/ui/uitable.h"
#include "session/OpenZuvFile.h"
#include "session/selectiondestests.h"
#include "session/settings.h"
#include "shell/Initialisation.h"
#include "track/mapextraction.h"
#include "track/trackini.h"
#include "uir/SplitReport.h"
#include "views/mapviews.h"

std::unique_ptr<SplitSet> gSplitSet;
std::string gSplitFilePath;

enum { SECTOR_NONE = -1, SECTOR_BLUE = 0x0000FF, SECTOR_GREEN = 0x008000, SECTOR_RED = 0xFF0000 };
static const char kNewSetName[] = "SplitSet 1";
static const char kHeader[] = "Header";

/* ---- files -------------------------------------------------------------------- */

double SplitUnitFactor()
{
    return gDataSettings.unit == 1 ? 0.3048 : 1.0;
}

void SetSplitName(char out[20], const std::string &name)
{
    size_t n = std::min(name.size(), (size_t)SPLIT_NAME_READ);
    if (n < name.size())
        while (n > 0 && ((unsigned char)name[n] & 0xC0) == 0x80)
            n--;   /* never cut a character in two */
    memcpy(out, name.data(), n);
    out[n] = '\0';
}

static std::string SectionOf(int k)
{
    return CFormat("%02d", k);
}

int ReadSplitFile(const std::string &path, SplitSet *out)
{
    IniText ini;
    if (!Ini_ReadFromFile(&ini, path))
        return -1;
    SplitSet set;
    std::string name;
    Ini_GetString(ini, kHeader, "Nom", &name);
    SetSplitName(set.head.nom, name);
    int count = 0;
    Ini_GetInt(ini, kHeader, "Nombre", &count);
    const double factor = SplitUnitFactor();
    for (int k = 1; k <= count && Ini_SectionExists(ini, SectionOf(k)); k++) {
        SplitNode node;
        std::string splitName;
        double metres = 0.0;
        Ini_GetString(ini, SectionOf(k), "Nom", &splitName);
        Ini_GetDouble(ini, SectionOf(k), "DistDebut", &metres);
        SetSplitName(node.nom, splitName);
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
        Ini_PutDouble(&ini, SectionOf((int)k + 1), "DistDebut", set.splits[k].distDebut * factor);
    }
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
    return kMapFolder + map.substr(0, map.size() - 3);
}

int FindTrackSplitFile()
{
    if (!gCurrentMapPath[0])
        return -1;
    gSplitFilePath.clear();
    const int n = GetTrackSplitNumber(gTrackName);
    const std::string base = n >= 1 ? TrackMapBase() : "";
    if (base.empty())
        return 0;
    const std::string path = base + std::to_string(n) + ".split";
    if (!FileExists(path) || DirExists(path))
        return 0;
    gSplitFilePath = path;
    return 1;
}

int LoadTrackSplitSet()
{
    auto set = std::make_unique<SplitSet>();
    if (FindTrackSplitFile() != 1 || ReadSplitFile(gSplitFilePath, set.get()) != 0) {
        set = std::make_unique<SplitSet>();
        SetSplitName(set->head.nom, kNewSetName);
    }
    gSplitSet = std::move(set);
    return 0;
}

/* ---- drawing ------------------------------------------------------------------ */

static int NextSectorColour(int c)
{
    switch (c) {
    case SECTOR_BLUE: return SECTOR_GREEN;
    case SECTOR_GREEN: return SECTOR_RED;
    case SECTOR_RED: return SECTOR_GREEN;
    default: return SECTOR_BLUE;
    }
}

/* Pilot A's shown lap length, 0 without a shown lap. */
static float ShownLapLength()
{
    return gNbPilots >= 1 && gPilots[0] ? LapLength(gPilots[0]->currentLap) : 0.0f;
}

/* The first map point whose lap distance passes `distance`; nbPoints when none. */
static int SectorEnd(const MapView *view, float lapLength, float distance)
{
    const std::vector<float> &d = view->dist[0];
    const float total = d.back();
    for (int i = 0; i < view->nbPoints; i++)
        if (lapLength * d[(size_t)i] / total > distance)
            return i;
    return view->nbPoints;
}

std::vector<MapSector> ComputeSectors(const MapView *view, const SplitSet &set, float lapLength)
{
    std::vector<MapSector> sectors;
    if (!view || view->nbPoints < 1)
        return sectors;
    const int n = view->nbPoints;
    int start = 0, c = SECTOR_NONE, labelColour = SECTOR_BLUE;
    const size_t nodes = set.splits.size() + 1;
    for (size_t k = 0; k < nodes; k++) {
        MapSector s;
        c = NextSectorColour(c);
        s.start = start;
        s.end = k + 1 == nodes ? n - 1 : SectorEnd(view, lapLength, set.splits[k].distDebut);
        s.colour = c;
        s.labelColour = labelColour;
        sectors.push_back(s);
        labelColour = c;
        if (s.end > start)   /* a split before the previous one leaves an empty sector */
            start = s.end == n ? n - 1 : s.end;
    }
    return sectors;
}

int DrawSplitsOnMap(MapView *view, const SplitSet *set, int colourTable)
{
    if (!view || !set || !view->loaded || view->nbPoints < 1 || view->ctrl <= 0)
        return -1;
    const int panel = view->panel, ctrl = view->ctrl;
    DeleteGraphPlot(panel, ctrl, GRAPH_ALL_PLOTS);
    const std::vector<MapSector> sectors = ComputeSectors(view, *set, ShownLapLength());
    for (size_t k = 0; k < sectors.size(); k++) {
        const MapSector &s = sectors[k];
        const float *x = &view->x[0][(size_t)s.start], *y = &view->y[0][(size_t)s.start];
        if (s.end > s.start)
            PlotXY(panel, ctrl, x, y, s.end - s.start, PLOT_FAT_LINE, POINT_SIMPLE_DOT, LINE_SOLID, s.colour);
        if (k > 0)
            PlotText(panel, ctrl, *x, *y, set->splits[k - 1].nom, "", 0, s.labelColour, VAL_WHITE);
        if (colourTable == 1 && gSplitManPanel > 0)
            SetTableCellAttribute(gSplitManPanel, SPLITMAN_TABLE, {1, (int)k + 1}, ATTR_TEXT_BGCOLOR, s.colour);
    }
    DrawStartFinishLine(view);
    return 0;
}

/* ---- new set files -------------------------------------------------------------- */

std::string NewSplitFilePath()
{
    const std::string map = gCurrentMapPath;
    if (map.size() < 4 || !EqualNoCase(map.substr(map.size() - 4), ".map"))
        return "";
    const std::string base = map.substr(0, map.size() - 4);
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
    const size_t dot = stem.rfind('.');
    if (dot == std::string::npos)
        return 0;
    long n = 0;
    return ParseInt(stem.substr(dot + 1), &n) && n > 0 && n < 1000000 ? (int)n : 0;
}
