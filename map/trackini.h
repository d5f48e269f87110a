#pragma once
/*
** The track settings file "C:\ZUV DATA\INIFILES\TRACK.INI": one section per
** track (named by the track name) with the key "MAP", the track map's file
** name with its ".map" extension relative to the map folder, and the key
** "SPLIT", the number N of the track's split-set file. A missing file,
** section or key reads as empty; writing keeps every other section and key
** and replaces the file whole (temporary file, then rename).
**
** The only reader and writer of the file. Owns no state.
*/
#include <string>

extern const char kTrackIniPath[];   /* "C:\ZUV DATA\INIFILES\TRACK.INI" */
extern const char kMapFolder[];      /* "C:\ZUV DATA\MAP\" */

enum { TRACK_MAP_NAME_MAX = 100 };   /* characters of "MAP" taken at most */

/* The track's "MAP" value (cut to TRACK_MAP_NAME_MAX), "" when none. */
std::string GetTrackMapName(const std::string &track);
/* The track's "SPLIT" value, 0 when missing or not a number. */
int GetTrackSplitNumber(const std::string &track);
/* Sets one key of the track's section. 0, or -1 when the track name is
** empty or the file cannot be written (it then stays as it was). */
int SetTrackMapName(const std::string &track, const std::string &mapFileName);
int SetTrackSplitNumber(const std::string &track, int number);
