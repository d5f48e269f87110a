#pragma once
/*
** Text import: a semicolon-separated text file of 10 Hz samples (a "*.dat"
** file) read into channel records and written as a new session data file
** (format version 1) under the data root, one lap over the whole session.
**
** Source text: line 1 names the channels, each name ended by ";" (text
** after the last ";" is ignored); line 2 is ignored; every further line
** holds one sample per channel, each value ended by ";" (the last one may
** end the line instead; values past the channel count are ignored). Blanks
** and tabs are ignored anywhere, a comma is a decimal point, empty lines
** are skipped; line ends are LF, CR LF or CR.
**
** New file: "C:\ZUV DATA\TRACKS\<track>\<session>\<pilot>_<yyyy-mm-dd_hh-mm>.ZUV",
** regions 0x0000-0x42FF as a version-1 logger file (totals of the eight
** rate groups from the line count, two identical lap tables of one lap),
** then one block of 16-bit raw samples per channel; each channel's gain
** follows the range of its values and its offset is its minimum. The file
** is built whole in memory and written through a temporary file renamed
** into place, only after every check has passed.
**
** Owns no state beyond the constant paths below.
*/
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "session/OpenZuvFile.h"

/* The copy of the chosen source that the dialog lists and imports from. */
extern const char kImportTempPath[];

enum {
    IMPORT_MAX_CHANNELS = 64,        /* descriptors of a session file */
    IMPORT_NAME_SIZE = 8,            /* bytes of a channel name */
    IMPORT_MIN_LINES = 100,          /* fewer give a 1 Hz total below 10: the loader refuses */
    IMPORT_SAMPLES_START = 0x4300,   /* first sample block */
    IMPORT_MAX_FILE = 0x1000000,     /* a version-1 file addresses its blocks with 24 bits */
    IMPORT_RAW_MAX = 65534,          /* largest raw value: 65535 is the loader's invalid marker */
    IMPORT_OUTLIER_FEWEST = 5,       /* values a column may have set apart, whatever its length */
    IMPORT_LOST_NAMED = 3,           /* values named of those a column's far values would change */
};

/* Import results; the dialog turns them into messages. */
enum ImportStatus {
    IMPORT_OK = 0,
    IMPORT_ERR_READ = -1,         /* the text file cannot be read */
    IMPORT_ERR_NO_CHANNEL = -2,   /* no channel name in the first line */
    IMPORT_ERR_CHANNELS = -3,     /* more than 64 channels */
    IMPORT_ERR_EMPTY_NAME = -4,   /* a channel without a usable name (empty, control bytes) */
    IMPORT_ERR_LINE = -5,         /* a data line that does not parse (fault.line) */
    IMPORT_ERR_FEW_LINES = -6,    /* fewer than 100 data lines */
    IMPORT_ERR_TOO_LARGE = -7,    /* the samples would pass what the file can address */
    IMPORT_ERR_NAME = -8,         /* a track, session or pilot name that is not a plain name */
    IMPORT_ERR_WRITE = -9,        /* the new file cannot be written */
    IMPORT_ERR_SAME_NAME = -10,   /* two columns whose names keep the same 8 bytes */
    IMPORT_ERR_RANGE = -11,       /* a column whose values span more than a float holds */
};

/* Where a refusal points: a line of the file and the columns at fault. */
struct ImportFault {
    int line = 0;          /* line of the file (from 1); 0 none */
    std::string column;    /* name of the column at fault (UTF-8, as written in the file) */
    std::string other;     /* the second column of a clash of names */
};

/* What a source text holds. */
struct ImportText {
    std::vector<ChannelRecord> channels;   /* one per column: type = column from 1, 10 Hz, 2 bytes */
    std::vector<std::string> columns;      /* the names as written in the file (UTF-8) */
    std::vector<int> lines;                /* line of the file (from 1) of each data line */
    int nbLines = 0;                       /* data lines read (N) */
    ImportFault fault;                     /* where a refusal points */
};

/* Reads a source text. IMPORT_OK with *out filled; otherwise an error code
** (IMPORT_ERR_NO_CHANNEL, _CHANNELS, _EMPTY_NAME, _SAME_NAME, _LINE,
** _FEW_LINES, _RANGE) with out->fault set, the channels left empty. A
** channel keeps the first 8 bytes of its name: two names alike in those
** are refused (_SAME_NAME, naming both), as is a column whose range or
** decoded values would not be finite floats (_RANGE). */
int ReadImportText(std::string_view text, ImportText *out);

/* The channel names of a source text's first line as the new session will
** hold them: cut to 8 CP1252 characters, given as UTF-8.
** IMPORT_OK, or IMPORT_ERR_NO_CHANNEL, _CHANNELS, _EMPTY_NAME or
** _SAME_NAME with *fault set. */
int ReadImportNames(std::string_view text, std::vector<std::string> *names, ImportFault *fault);

/* Copies the source into kImportTempPath with every blank dropped and
** every comma made a point. 0, or -1 when either file fails. */
int ConvertImportText(const std::string &sourcePath);

/* Gain of a channel from the range of its values: 0.001 below 65, 0.01
** below 650, 0.1 below 6500, else 1.0, times ten as often as needed for
** range / gain to stay at or below IMPORT_RAW_MAX (65535 is the invalid
** marker). Infinite when the range is not finite. */
float ImportGain(float range);

/* A column that a few values would spoil: at most 1 % of its samples or
** IMPORT_OUTLIER_FEWEST, whichever is more (under half of it), its
** largest or smallest, which, kept, make some other sample of the column
** read back further from itself than half the gain step the others would
** be written with on their own (whether the others vary or are all
** equal). The fewest such values are reported, and with them those that
** would spoil what is left once they are set apart (1e30 once over 1e6
** three times over a speed trace: all four), within the same limit. A
** column not reported reads back within half its step of every value. */
struct ImportOutlier {
    int column = 0;        /* index in ImportText.channels */
    int count = 0;         /* values that spoil it */
    int line = 0;          /* line of the file holding the first of them */
    float value = 0;       /* that first value */
    std::vector<int> rows;   /* data line index of each of them, in file order */
    /* What keeping them would lose: the column's values (far ones too) that,
    ** written with them, read back further from themselves than half the
    ** step the rest would have. The first IMPORT_LOST_NAMED distinct ones
    ** in file order (data line index of the first of each, and what it
    ** reads back), and the count of the other lines holding such values. */
    std::vector<int> lostRows;
    std::vector<float> lostBack;
    int lostOtherLines = 0;
};
std::vector<ImportOutlier> FindImportOutliers(const ImportText &text);

/* Field `column` (from 0) of line `line` (from 1, as ImportText.lines
** counts) of a source text, as the file writes it, blanks trimmed; "" when
** the text has no such field. */
std::string ImportSourceField(std::string_view source, int line, int column);

/* True for a name usable as one folder or file name component: not empty,
** no "\" or "/", not "." or "..", no control character. */
bool IsPlainFileName(const std::string &name);

/* "C:\ZUV DATA\TRACKS\" + track + "\" + session + "\" + pilot + "_" + the
** time as "%Y-%m-%d_%H-%M" + ".ZUV". */
std::string ImportFilePath(const std::string &track, const std::string &session,
                           const std::string &pilot, const std::tm &when);

/* Regions 0x0000-0x42FF of a new file for nbLines data lines (replaces
** *file). pilot and comment are UTF-8, stored as CP1252 and cut to 32 and
** 255 bytes. */
void CreateImportDataFile(int nbLines, const std::string &pilot, const std::string &comment,
                          const std::tm &when, std::vector<uint8_t> *file);

/* Writes channel j's descriptor (at 0x300 + 128 x j) with its gain and
** offset, and appends its sample block to *file. */
void WriteImportChannel(int j, const ChannelRecord &channel, std::vector<uint8_t> *file);

/* One whole import. */
struct ImportRequest {
    std::string track;       /* track folder under "C:\ZUV DATA\TRACKS\" */
    std::string session;     /* session folder of the track */
    std::string pilot;       /* pilot name: in the file and in its name */
    std::string comment;
    int reverse = 0;         /* 1: every channel's samples in reverse order */
    std::tm when = {};       /* creation time (local) */
};
/* Checks the request's names and reads textPath (ReadImportText), and
** checks that the file can address the samples. IMPORT_OK with *text
** filled; an error code otherwise with *fault set. Writes nothing. */
int ReadImportFile(const std::string &textPath, const ImportRequest &request, ImportText *text,
                   ImportFault *fault);
/* Writes the new file of what ReadImportFile read (reversing the samples
** when asked). IMPORT_OK with *path set, or IMPORT_ERR_WRITE with nothing
** written. An existing file of the same name is replaced. */
int WriteImportFile(ImportText *text, const ImportRequest &request, std::string *path);
/* Both in one: reads textPath and writes the new file. IMPORT_OK with
** *path set; an error code otherwise (*fault set), nothing written. */
int ImportTextFile(const std::string &textPath, const ImportRequest &request, std::string *path,
                   ImportFault *fault);
