/*
** The track settings file (see trackini.h). Owns no state.
*/
#include "map/trackini.h"

#include "platform/files.h"
#include "platform/inifile.h"

const char kTrackIniPath[] = "C:\\ZUV DATA\\INIFILES\\TRACK.INI";
const char kMapFolder[] = "C:\\ZUV DATA\\MAP\\";

std::string GetTrackMapName(const std::string &track)
{
    IniText ini;
    std::string map;
    if (!track.empty() && Ini_ReadFromFile(&ini, kTrackIniPath))
        Ini_GetString(ini, track, "MAP", &map);
    if (map.size() > TRACK_MAP_NAME_MAX)
        map.resize(TRACK_MAP_NAME_MAX);
    return map;
}

int GetTrackSplitNumber(const std::string &track)
{
    IniText ini;
    int n = 0;
    if (!track.empty() && Ini_ReadFromFile(&ini, kTrackIniPath))
        Ini_GetInt(ini, track, "SPLIT", &n);
    return n;
}

/* Reads the file (a missing one is empty), lets `put` change it, writes it back. */
template <typename Put>
static int EditTrackIni(const std::string &track, Put put)
{
    if (track.empty())
        return -1;
    IniText ini;
    if (FileExists(kTrackIniPath) && !Ini_ReadFromFile(&ini, kTrackIniPath))
        return -1;   /* present but unreadable: never overwrite it with a new file */
    put(&ini);
    MakeDirs(SplitPath(kTrackIniPath).dir);
    return Ini_WriteToFile(ini, kTrackIniPath) ? 0 : -1;
}

int SetTrackMapName(const std::string &track, const std::string &mapFileName)
{
    return EditTrackIni(track, [&](IniText *ini) { Ini_PutString(ini, track, "MAP", mapFileName); });
}

int SetTrackSplitNumber(const std::string &track, int number)
{
    return EditTrackIni(track, [&](IniText *ini) { Ini_PutInt(ini, track, "SPLIT", number); });
}
