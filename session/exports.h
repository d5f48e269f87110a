#pragma once
/*
** Lap exports: the laps of a loaded session written into files for other
** tools. Three formats, each written here only:
**  - CSV, one file per chosen lap of pilot A or B: a title line, a line of
**    column titles, then one line per time step at a chosen rate;
**  - a spreadsheet workbook (.xlsx, sheet "Lunvo Export") with every lap and
**    every channel of pilot A, one row every 0.05 s, opened with the
**    desktop's application;
**  - the KVRN file: the distance-to-sample table of pilot A's shown lap as
**    Intel HEX text.
** The exports only read the loaded records; every file is written under a
** temporary name and renamed when complete (platform outfile/spreadsheet),
** and every failure is reported to the user, never followed by a success.
**
** Owns no record of its own; the dialog and commands are in
** shell/exportdialog. User-interface thread only.
*/
#include <cstdint>
#include <string>
#include <vector>

struct ChannelRecord;
struct LapRecord;
struct OutFile;
struct PilotSession;

/* ---- value texts ------------------------------------------------------- */

/* The decimal grid of a recorded channel with a linear calibration whose
** gain and offset, read as their shortest decimals, have at most 6
** significant digits each (gain 0.01 -> 2 decimals, 0.001 -> 3, 0.25 -> 2):
** the values LinearValue(gain, offset, raw), held as integers of
** 10^exponent. `on` is false for a channel without one (calibration table,
** derived and math channels, a filtered channel, a zero gain, a gain or an
** offset of more digits, such as 1/3 or 5/1024). */
struct ValueGrid {
    bool on = false;
    double gain = 0.0, offset = 0.0;     /* the decoding's gain and offset */
    int64_t gainUnits = 0, offsetUnits = 0;
    int exponent = 0;
};
ValueGrid ChannelValueGrid(const ChannelRecord *channel);

/* Room for any text ValueToText writes, its NUL included. */
enum { VALUE_TEXT_SIZE = 128 };
/* The text of an exported value, C locale, plain notation: a value that is
** the float of exactly one point of the grid is written as that point
** (0.15, -0.001, 0: not 0.14999999 or -0.00099905) when that text has at
** most 9 significant digits; any other value as the
** shortest decimal that reads back as its own float (48.856613). Writes at
** most `size` bytes, its NUL included; returns the length, 0 (an empty
** text) for a value that is not finite. */
size_t ValueToText(const ValueGrid &grid, float value, char *buf, size_t size);

/* ---- CSV --------------------------------------------------------------- */

/* What the CSV dialog chose: columns and row rate. */
struct CsvColumns {
    std::vector<const ChannelRecord *> channels;   /* in channel-table order */
    float frequency = 10.0f;                       /* rows per second */
    int withTime = 0;                              /* 1: the "Time" column */
    int withDistance = 0;                          /* 1: the "Dist" column */
    int noDistance = 0;                            /* 1: the session measures no distance:
                                                   ** the "Dist" cells stay empty */
};

/* Where CSV text goes: kept in `text`, and when `file` is set, flushed into
** it whenever the text grows past a block and at the end (CsvFlush). */
struct CsvSink {
    std::string text;
    OutFile *file = nullptr;
};
/* Writes what the sink holds into its file; false on a write failure. */
bool CsvFlush(CsvSink *sink);

/* The two title lines of a lap's file (labels in UTF-8). */
void WriteCsvHeader(const LapRecord *lap, const CsvColumns &columns, CsvSink *sink);
/* Rows of a lap at `rowRate` rows a second, in both exports: row i while
** i / rowRate is below the lap's duration count[7] / 200 s, counted from
** the lap's 200 Hz samples (never from its logged time, which need not
** fall on the 5 ms grid). */
int64_t LapRowCount(const LapRecord *lap, double rowRate);
/* The rows of a lap: row i at the time i / frequency (computed, never
** summed), while that time is below the lap's duration count[7] / 200 s;
** a channel at r Hz gives its sample floor(i x r / frequency) counted from
** the lap's start at r Hz (in integers), the one recorded at the row's time,
** held only at the channel's last sample. Each value
** is written by ValueToText with its channel's grid. Returns the number of
** rows, or -1 when the sink's file failed (a bad frequency writes no row). */
int WriteCsvRows(const LapRecord *lap, const CsvColumns &columns, CsvSink *sink);

/* File name (no folder) of a lap's CSV file: the session file's name
** without its extension, "_", the lap name, then ".csv" (no "_" for a lap
** without a name). Characters that
** cannot stand in a file name (separators, control characters, ':*?"<>|')
** become '_', and so does every dot of a run of two or more, so the name
** always stays inside the chosen folder. `used` holds the names given so far
** in this export (compared without case); a name already there gets "_2",
** "_3"... before ".csv". The name given is added to `used`. */
std::string CsvFileName(const char *sessionPath, const char *lapName, std::vector<std::string> *used);

/* Writes the CSV files of the given laps (indexes into pilot->laps) into
** the folder. 0 when all were written, with their host paths appended to
** *written; -1 at the first file that cannot be created or written (the
** files before it stay, that one is not left half-written) with the reason
** in *error. Each file is UTF-8 with a byte-order mark, so spreadsheet
** programs read its accented labels as they are. */
int ExportLapsCsv(const PilotSession *pilot, const std::vector<int> &laps, const CsvColumns &columns,
                  const std::string &folder, std::vector<std::string> *written, std::string *error);

/* True when the pilot's session measures distance (it has a wheel-pulse
** counter); without one every lap distance is 0 and is exported as empty. */
bool PilotHasDistance(const PilotSession *pilot);

/* ---- spreadsheet ------------------------------------------------------- */

/* Column name of a 0-based column index: A..Z, AA..AZ, BA... */
std::string SpreadsheetColumnName(int index);
/* Writes the workbook of every lap and every channel-table channel of the
** pilot at `path`: LapRowCount(lap, 20) rows a lap, the values of
** ValueToText as numbers. 0 on success; -1 with the reason in *error (no file is
** left under the path). *rows gets the number of data rows. */
int ExportLapsWorkbook(const PilotSession *pilot, const std::string &path, int *rows, std::string *error);
/* The workbook's path for a pilot: "C:\ZUV DATA\EXPORT\" followed by the
** session file's name with the extension ".xlsx". */
std::string WorkbookPathFor(const PilotSession *pilot);

/* ---- KVRN (Intel HEX) -------------------------------------------------- */

/* Words the KVRN tables hold: at most this many 10 Hz points and words. */
enum { KVRN_MAX_WORDS = 8192 };

/* The whole-unit distance D[i] of each 10 Hz point i of the lap
** (distance[20 i] truncated; a negative or invalid distance counts as 0). */
std::vector<uint32_t> KvrnDistances(const LapRecord *lap);
/* Fills words from the n distances: word 0 = D[n-1], then for m from 1 to
** D[n-1] the smallest i with D[i] >= m. Returns D[n-1] (words holds
** D[n-1] + 1 entries); -1 (words untouched) when n < 1 or the table would
** not fit KVRN_MAX_WORDS words. */
int BuildDistanceIndexTable(std::vector<uint16_t> *words, const uint32_t *distances, int n);
/* The Intel HEX text of the words: the segment record, data records of 16
** words (low byte first), the end record; one record per line. */
std::string FormatIntelHex(const uint16_t *words, int wordCount);
/* Writes that text at path (system path). 0, or -1 with *error set. */
int WriteIntelHex(const std::string &path, int wordCount, const uint16_t *words, std::string *error);
/* "c:\LAP-<yyyy-mm-dd_hh-mm>.ZUV" for a local time. */
std::string KvrnFileName(const struct tm &local);
