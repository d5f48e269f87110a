#pragma once
/*
** Track maps from GPS, and the track map file.
**
** A track map is a closed line in a flat plane: one lap's "LONG" and "LAT"
** samples of pilot A, read straight from the session data file, decoded to
** radians, repaired where the receiver had no fix, projected onto a local
** plane (MAP_UNITS_PER_RADIAN units per radian of latitude, about one unit
** per metre), closed, measured, centred on its mean and turned clockwise by
** the editor's rotation.
**
** Map file (the one reader and writer of the format):
**     N\n                       the number of point lines that follow
**     x;y;distance\n  x N       "%.8f;%.8f;%.8f" in map units, point order
** The first point is the start/finish point (distance 0); the last repeats
** it, so the file describes a closed loop; distances grow along the line.
** Files of MAP_MIN_FILE_POINTS - 1 points or fewer are not usable maps.
**
** Owns gCurrentMapPath (set when a track is shown or a map is saved) and
** gExtractedMap, the work record of the last extraction (read by the
** map editor and by WriteMapFile). User-interface thread only.
*/
#include <cstdint>
#include <string>
#include <vector>

#include "session/OpenZuvFile.h"   /* PATH_SIZE */

/* Full path of the current track's map file; empty when the track has none. */
extern char gCurrentMapPath[PATH_SIZE];

constexpr double MAP_UNITS_PER_RADIAN = 6480000.0;

enum {
    MAP_MIN_FILE_POINTS = 31,       /* a usable map file has at least this many points */
    MAP_MAX_FILE_POINTS = 200000,   /* points read from a file at most (a long lap at 10 Hz is ~3000) */
};

/*
** The last extraction. Invariants once count >= 0:
**  (1) x, y and dist hold count + 1 values; slot count is the closing point;
**  (2) dist[0] = 0 and dist never decreases.
** count is -1 after a failed extraction; the arrays then hold nothing usable.
*/
struct ExtractedMap {
    int count = -1;                 /* n, GPS samples of the lap read; -1 after a failure */
    std::vector<float> x;           /* east coordinate of each point, map units */
    std::vector<float> y;           /* north coordinate of each point, map units */
    std::vector<float> dist;        /* distance along the line from point 0, map units */
};
extern ExtractedMap gExtractedMap;
/* Back to the state of a program just started: no map, no extraction. */
void ResetMapExtraction();

/* Fills gExtractedMap from lap `lapIndex` of pilot A's session file `path`
** (rotation in radians, clockwise; closeFlag 1 closes the raw line on its
** first point before the repair). Returns n, or -1 when pilot A has no
** "LONG" channel, the lap index is not one of pilot A's laps, or the file
** has no "LONG" or "LAT" descriptor or cannot be opened. */
int ExtractMapFromGps(const std::string &path, int lapIndex, float angle, int closeFlag);

/* Step one of the extraction: the lap's raw samples, decoded to radians,
** into gExtractedMap (n + 1 slots, slot n zero). n or -1. */
int ReadGpsChannels(const std::string &path, int lapIndex);
/* A 4-byte GPS sample (degrees, minutes, ten-thousandths of a minute,
** sign bit) as radians. */
float DecodeGpsSample(const uint8_t bytes[4]);
/* Repair, projection, scaling, closing, distances and centring of
** gExtractedMap. Returns n. */
int ProjectMapPoints();
/* values[index] when it is not 0, else the first non-zero value after it up
** to slot n, else values[n]. */
float NextValidValue(const float *values, int index, int n);
double PointDistance(float x1, float y1, float x2, float y2);
void CentreOnMean(float *values, int count);
/* Turns the points clockwise by `angle` radians about the origin. */
void RotateMap(float angle, float *x, float *y, int count);
/* The little-endian unsigned value of `count` (1..4) bytes at `start`. */
unsigned BytesToUInt(const uint8_t *bytes, int start, int count);

/* Writes gExtractedMap as a map file (the line "0" alone after a failed
** extraction). The map folder is created when missing; the file is
** replaced whole (temporary file, then rename). 0, or -1 when it cannot be
** written (the old file then stays as it was). */
int WriteMapFile(const std::string &path);
/* Writes points 0, stride, 2 stride, ... (count of them) of the arrays as a
** map file. Same result as WriteMapFile. */
int WriteMapPoints(const std::string &path, const float *x, const float *y, const float *dist,
                   int count, int stride);

/* A map file read back. */
struct MapFileData {
    std::vector<float> x, y, dist;  /* one value per point, N of each */
};
enum MapFileStatus {
    MAP_FILE_OK = 0,
    MAP_FILE_MISSING = -1,          /* empty path, no such file, a folder, or unreadable */
    MAP_FILE_TOO_SHORT = -2,        /* fewer than MAP_MIN_FILE_POINTS points (counted or read) */
    MAP_FILE_ZERO_LENGTH = -3,      /* the line's last distance is not above 0 */
    MAP_FILE_BAD_LINE = -4,         /* distances that decrease, or points too far apart for the
                                       floats that draw and resample the line (the span of
                                       every x and y included) */
};
/* Reads a map file: N (at most MAP_MAX_FILE_POINTS taken), then the point
** lines as long as they parse. *out is replaced on MAP_FILE_OK only. */
int ReadMapFile(const std::string &path, MapFileData *out);
