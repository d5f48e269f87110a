/*
** The track settings file (see trackini.h). Owns no state.
*/
#include "track/trackini.h"

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/text.h"

const char kTrackIniPath[] = "C:\\ZUV DATA\\INIFILES\\TRACK.INI";
const char kMapFolder[] = "C:\\ZUV DATA\\MAP\\";

std::string TrackSectionName(const std::string &track)
{
    std::string name = track;
    for (char &c : name)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return TrimBlanks(name);
}

bool IsValidMapName(const std::string &name)
{
    if (TrimBlanks(name).empty() || name.find("..") != std::string::npos)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == '/' || c == '\\' || c == ':')
            return false;
    return true;
}

std::string GetTrackMapName(const std::string &track)
{
    IniText ini;
    std::string map;
    const std::string section = TrackSectionName(track);
    if (!section.empty() && Ini_ReadFromFile(&ini, kTrackIniPath))
        Ini_GetString(ini, section, "MAP", &map);
    if (map.size() > TRACK_MAP_NAME_MAX)
        map.resize(TRACK_MAP_NAME_MAX);
    /* A hand-edited file may point anywhere: only the map folder's own
    ** files are taken, as the editor only writes those. */
    return IsValidMapName(map) ? map : "";
}

int GetTrackSplitNumber(const std::string &track)
{
    IniText ini;
    int n = 0;
    const std::string section = TrackSectionName(track);
    if (!section.empty() && Ini_ReadFromFile(&ini, kTrackIniPath))
        Ini_GetInt(ini, section, "SPLIT", &n);
    return n;
}

/* Reads the file (a missing one is empty), lets `put` change the track's
** section, writes it back. */
template <typename Put>
static int EditTrackIni(const std::string &track, Put put)
{
    const std::string section = TrackSectionName(track);
    if (section.empty())
        return -1;
    IniText ini;
    if (FileExists(kTrackIniPath) && !Ini_ReadFromFile(&ini, kTrackIniPath))
        return -1;   /* present but unreadable: never overwrite it with a new file */
    put(&ini, section);
    MakeDirs(SplitPath(kTrackIniPath).dir);
    return Ini_WriteToFile(ini, kTrackIniPath) ? 0 : -1;
}

int SetTrackMapName(const std::string &track, const std::string &mapFileName)
{
    return EditTrackIni(track, [&](IniText *ini, const std::string &section) {
        Ini_PutString(ini, section, "MAP", mapFileName);
    });
}

int SetTrackSplitNumber(const std::string &track, int number)
{
    return EditTrackIni(track, [&](IniText *ini, const std::string &section) {
        Ini_PutInt(ini, section, "SPLIT", number);
    });
}

bool ReadTrackIniBytes(TrackIniBytes *out)
{
    out->existed = FileExists(kTrackIniPath);
    out->bytes.clear();
    return !out->existed || ReadWholeBinary(kTrackIniPath, &out->bytes);
}

int RestoreTrackIniBytes(const TrackIniBytes &saved)
{
    if (!saved.existed)
        return !FileExists(kTrackIniPath) || DeleteFile(kTrackIniPath) ? 0 : -1;
    return ReplaceFileContents(kTrackIniPath, saved.bytes.data(), saved.bytes.size()) ? 0 : -1;
}
