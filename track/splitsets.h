#pragma once
/*
** Split sets: a track cut into sectors at given distances from the lap
** start. Each track has at most one current set, recorded by number in
** TRACK.INI ("SPLIT") and kept as an INI file beside the track's map:
** "<map name less .map>.<N>.split" in the map folder (Spa.map: Spa.1.split,
** Spa.2.split, ...):
**     [Header] Nom = set name (15 characters read), Nombre = split count
**     [01], [02], ...  Nom = split name, DistDebut = start distance in metres
** With the imperial unit option the metres are turned into feet when read
** (and back when written), so split distances share the unit of lap
** distances.
**
** Owns gSplitSet and gSplitFilePath; this module is the only reader and
** writer of split-set files. User-interface thread only.
*/
#include <memory>
#include <string>
#include <vector>

enum { SPLIT_NAME_READ = 15, SPLIT_MAX_EDITED = 10 };

/* One split: its name and its start distance from the lap start (metres,
** or feet with the imperial option). The set's own name is its head node,
** distance 0. */
struct SplitNode {
    char nom[20] = {};              /* name, at most 19 bytes */
    float distDebut = 0.0f;         /* start distance from the lap start; 0 in the head */
};

/* A split set. Sets edited in the split manager hold at most
** SPLIT_MAX_EDITED splits sorted by distance; a set read from a file keeps
** the file's order. */
struct SplitSet {
    SplitNode head;                 /* the set's name */
    std::vector<SplitNode> splits;  /* the splits, in order */
};

extern std::unique_ptr<SplitSet> gSplitSet;   /* the current set; null until the first load */
extern std::string gSplitFilePath;            /* file of the current set; "" when none */
/* Back to the state of a program just started: no set, no file. */
void ResetSplitSets();

/* -1 without a current map; 1 when the track's set file exists (its path in
** gSplitFilePath); else 0 with gSplitFilePath "". */
int FindTrackSplitFile();
/* Makes the current track's set current: read from its file, or a new
** empty set "SplitSet 1". Returns 0. */
int LoadTrackSplitSet();
/* Reads a set file into *out (replaced). The count is capped to the
** sections present; missing names read as "" and distances as 0. 0, or -1
** (out untouched) when the file cannot be read. */
int ReadSplitFile(const std::string &path, SplitSet *out);
/* Writes a set file whole (temporary file, then rename; the map folder is
** made when missing). 0, or -1 when it cannot be written: the file that
** was there then stays as it was. */
int WriteSplitFile(const std::string &path, const SplitSet &set);
/* Metres per unit of lap distances: 0.3048 with the imperial option, else 1. */
double SplitUnitFactor();
/* Copies a name into a node field, at most SPLIT_NAME_READ bytes, cut at a
** character boundary. */
void SetSplitName(char out[20], const std::string &name);

/* The first "<map less .map>.<N>.split" (N = 1, 2, ...) that does not exist;
** "" without a current map. */
std::string NewSplitFilePath();
/* N of a set file path (the digits between the last "." and ".split"),
** 0 when there are none. */
int SplitSetNumberFromPath(const std::string &path);
