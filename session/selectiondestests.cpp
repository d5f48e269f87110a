/*
** The data manager's data half (see selectiondestests.h): the per-file
** summaries read from the headers, the naming of the data files, the
** "dl.ini" preselection and the lap rename written into the file. The tree,
** the choice of the files and the popup are in the program's datamanager.
**
** Owns gTrackName, gSessionName and gForcedLapIndex. The open sequence
** (shell/InitialisationDesTables) reads them and clears gForcedLapIndex
** once it has used it. User-interface thread only.
*/
#include "session/selectiondestests.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "session/error.h"

char gTrackName[PATH_SIZE] = {};
char gSessionName[PATH_SIZE] = {};
int gForcedLapIndex = -1;

void ResetSessionChoice()
{
    gTrackName[0] = gSessionName[0] = 0;
    gForcedLapIndex = -1;
}

static const char kDlIniPath[] = "C:\\ZUV DATA\\INIFILES\\dl.ini";

enum {
    FILE_SUFFIX_LENGTH = 21,    /* "_yyyy-mm-dd_hh-mm.ZUV" of the logger's file names */
};

/* ---- summary texts --------------------------------------------------------- */

std::string HoursMinutesText(long seconds)
{
    const long s = seconds > 0 ? seconds : 0;
    return CFormat(LangText("%02ldh %02ldmin", "%02ld h %02ld min"), s / 3600, (s / 60) % 60);
}

static std::string SummaryLapTimeText(uint32_t d)
{
    if (d <= 3600000u)
        return CFormat("%02u:%02u.%03u", d / 60000u, (d % 60000u) / 1000u, d % 1000u);
    return HoursMinutesText((long)(d / 1000u));
}

int ReadSummaryRecord(const std::string &path, DataFileSummary *out)
{
    SessionFileSummary f;
    const int r = ReadSessionFileSummary(path.c_str(), &f);
    if (r < 0)
        return r;
    DataFileSummary s;
    s.total = f.total;
    s.entries = f.entries;
    for (int i = 0; i + 1 < f.entries && i + 1 < (int)f.entryLaps.size(); i++) {
        s.names.push_back(f.entryLaps[(size_t)i].name);
        s.times.push_back(SummaryLapTimeText((uint32_t)f.entryLaps[(size_t)i + 1].timeMs));
    }
    s.comment = TrimBlanks(f.comment);
    *out = std::move(s);
    return 0;
}

/* ---- data files ------------------------------------------------------------ */

bool IsDataFileName(const std::string &name)
{
    return name.size() >= 5 && EqualNoCase(name.substr(name.size() - 4), ".ZUV");
}

std::string DataFileLabel(const std::string &name)
{
    if (name.size() > FILE_SUFFIX_LENGTH)
        return name.substr(0, name.size() - FILE_SUFFIX_LENGTH);
    return name.substr(0, name.size() - 4);
}

void ReadDownloadIni(std::string *track, std::string *session)
{
    IniText ini;
    if (Ini_ReadFromFile(&ini, kDlIniPath)) {
        Ini_GetString(ini, "PATH", "SESSION", session);
        Ini_GetString(ini, "PATH", "TRACK", track);
    }
}

/* ---- lap names -------------------------------------------------------------- */

int LoadedLapIndex(const std::string &path, int entry)
{
    PilotSession p;
    if (entry < 0 || ReadSessionFileHeader(path.c_str(), &p) < 0 || entry >= p.nbLaps - 1)
        return -1;
    /* The kept laps carry their entry number in aux: this record is a
    ** scratch copy that is never written back. */
    for (int i = 0; i < p.nbLaps; i++)
        p.laps[i].aux = (uint32_t)i;
    DeriveLapCounts(&p);
    for (int i = 0; i < p.nbLaps; i++)
        if (p.laps[i].aux == (uint32_t)entry)
            return i;
    return -1;
}

/* The loaded pilots opened from `path` (both when one file is shown as A
** and B) take lap entry `entry` as the file now holds it: kind, name bytes
** and the name they give, so that the next write of their lap table keeps
** the rename and every place that shows the lap shows the new name. The
** name shown is the one the file gives, also when no pilot is loaded. */
static std::string RenameLoadedLap(const std::string &path, int entry)
{
    SessionFileSummary f;
    if (ReadSessionFileSummary(path.c_str(), &f) < 0 || entry < 0 || entry >= (int)f.entryLaps.size())
        return std::string();
    const LapRecord &e = f.entryLaps[(size_t)entry];
    int index = -2;
    for (int p = 0; p < gNbPilots && p < 2; p++) {
        PilotSession *pilot = gPilots[p];
        if (HostPath(pilot->filePath) != HostPath(path))
            continue;
        if (index == -2)
            index = LoadedLapIndex(path, entry);
        if (index < 0 || index >= pilot->nbLaps)
            continue;
        LapRecord &lap = pilot->laps[(size_t)index];
        lap.kind = e.kind;
        memcpy(lap.storedName, e.storedName, sizeof lap.storedName);
        memcpy(lap.name, e.name, sizeof lap.name);
    }
    return e.name;
}

/* The loaded pilot opened from `path`, or null. */
static const PilotSession *LoadedPilotOf(const std::string &path)
{
    for (int p = 0; p < LoadedPilots() && p < 2; p++)
        if (gPilots[p]->filePath[0] && HostPath(gPilots[p]->filePath) == HostPath(path))
            return gPilots[p];
    return nullptr;
}

int WriteLapName(const std::string &path, const std::string &name, int lapIndex, std::string *shown)
{
    /* The name table ends with entry ZUV_MAX_LAP_ENTRIES - 1: a name past it
    ** would land on the file's data. */
    if (lapIndex < 0 || lapIndex >= ZUV_MAX_LAP_ENTRIES)
        return ZUV_WRITE_FAILED;
    /* A loaded file is checked before anything is read from it: what is
    ** read below must be the file that was loaded. */
    const PilotSession *loaded = LoadedPilotOf(path);
    if (loaded) {
        const int check = CheckSessionFile(loaded);
        if (check != ZUV_WRITE_OK)
            return check;
    } else if (FileIsReadOnly(HostPath(path))) {
        return ZUV_WRITE_READONLY;
    }
    uint8_t version = 0, kind = 0;
    char tag[17] = {};
    {
        BinFile file;
        if (!BinOpen(&file, HostPath(path), BIN_READ) || BinRead(&file, ZUV_VERSION, &version, 1) != 1 ||
            BinRead(&file, ZUV_LOGGER_TAG, tag, 16) != 16 || BinRead(&file, ZUV_LAP_KINDS + lapIndex, &kind, 1) != 1)
            return ZUV_WRITE_FAILED;
    }
    if (version < 2)
        return LAPNAME_OLD_VERSION;
    if (strcmp(tag, ZUV_DIAG_TAG) != 0)
        return LAPNAME_OTHER_LOGGER;
    /* The file keeps CP1252: a character it has no byte for would be
    ** stored as '?', and the lap would read back under another name. */
    if (!FirstCharWithoutCp1252(name).empty())
        return LAPNAME_CHARACTER;
    kind = kind == 0 ? 2 : kind == 1 ? 3 : kind;
    ZuvPatch kindPatch{ZUV_LAP_KINDS + lapIndex, {kind}};
    ZuvPatch namePatch{ZUV_LAP_NAMES + (int64_t)ZUV_LAP_NAME_SIZE * lapIndex,
                       std::vector<uint8_t>(ZUV_LAP_NAME_SIZE, 0)};
    const std::string stored = Utf8ToCp1252(name);
    memcpy(namePatch.bytes.data(), stored.data(), std::min(stored.size(), namePatch.bytes.size()));
    /* Kind and name change together or not at all. */
    const std::vector<ZuvPatch> patches{kindPatch, namePatch};
    const int r = loaded ? WritePilotPatches(loaded, patches) : WriteZuvPatches(path.c_str(), patches);
    if (r != ZUV_WRITE_OK)
        return r;
    const std::string now = RenameLoadedLap(path, lapIndex);
    if (shown)
        *shown = now;
    return 0;
}
