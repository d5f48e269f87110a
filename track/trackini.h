#pragma once
/*
** The track settings file "C:\ZUV DATA\INIFILES\TRACK.INI": one section per
** track (named by the track name) with the key "MAP", the track map's file
** name with its ".map" extension relative to the map folder, and the key
** "SPLIT", the number N of the track's split-set file. A missing file,
** section or key reads as empty; writing keeps every other section and key
** and replaces the file whole (temporary file, then rename).
**
** A section header holds one line and its name is read without its
** surrounding blanks, so a track folder whose name has surrounding blanks,
** tabs, CR or LF is written and read under its section name: the name with
** each tab, CR and LF made a blank and the surrounding blanks dropped.
**
** The only reader and writer of the file. Owns no state.
*/
#include <cstdint>
#include <string>
#include <vector>

extern const char kTrackIniPath[];   /* "C:\ZUV DATA\INIFILES\TRACK.INI" */
extern const char kMapFolder[];      /* "C:\ZUV DATA\MAP\" */

enum { TRACK_MAP_NAME_MAX = 100 };   /* characters of "MAP" taken at most */

/* The section of a track: see above. */
std::string TrackSectionName(const std::string &track);

/* A map name is a plain file name of the map folder: not empty, no folder
** separator, no "..", no drive, no control character. */
bool IsValidMapName(const std::string &name);

/* The track's "MAP" value (cut to TRACK_MAP_NAME_MAX), "" when none or when
** it would name a file outside the map folder. */
std::string GetTrackMapName(const std::string &track);
/* The track's "SPLIT" value, 0 when missing or not a number. */
int GetTrackSplitNumber(const std::string &track);
/* Sets one key of the track's section. 0, or -1 when the track's section
** name is empty or the file cannot be written (it then stays as it was). */
int SetTrackMapName(const std::string &track, const std::string &mapFileName);
int SetTrackSplitNumber(const std::string &track, int number);

/* The file's bytes as they are, to be put back whole after a change that
** must be undone (a split set whose file then fails). */
struct TrackIniBytes {
    bool existed = false;
    std::vector<uint8_t> bytes;
};
/* False when the file is there but cannot be read. */
bool ReadTrackIniBytes(TrackIniBytes *out);
/* Puts the bytes back (removes a file that was not there); 0 or -1. */
int RestoreTrackIniBytes(const TrackIniBytes &saved);
