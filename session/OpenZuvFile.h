#pragma once
/*
** The loaded sessions ("pilots") and the load that builds them from session
** data files: records, module-level state, the header/descriptor/lap-table
** reader, the sample-count rules, the lap-count rules and the channel lists
** of one or two pilots. Decoding is createcanaux, derived channels
** createcanaux/accel, math channels MathEditor.
**
** Layout of the session data file (little-endian, offsets from the start):
**   0x0000 header texts (version 0x004, name 0x010, date 0x030, time 0x03B,
**          recorded entries 0x048, circumference at logging 0x060, comment 0x100)
**   0x0200 binary block (memory status 0x225, totals u32[8] at 0x234,
**          working entries 0x254, logger values 0x256.., circumference 0x2E0,
**          pulses per revolution 0x2F2)
**   0x0300 64 channel descriptors of 128 bytes
**   0x2300 recorded lap table, 0x3300 working lap table (32-byte head, 32-byte entries)
**   0x4300 logger tag, 0x4310 lap kinds, 0x4400 lap names (version 2 and later)
**   then the sample blocks at the offsets the descriptors give.
*/
#include <cstdint>
#include <memory>
#include <vector>

struct BinFile;

/* ---- file layout ---------------------------------------------------- */
enum {
    ZUV_VERSION = 0x004,
    ZUV_NAME = 0x010,
    ZUV_RECORDED_ENTRIES = 0x048,
    ZUV_LOGGED_CIRCUMFERENCE = 0x060,
    ZUV_COMMENT = 0x100,
    ZUV_MEM_STATUS = 0x225,
    ZUV_TOTALS = 0x234,
    ZUV_WORKING_ENTRIES = 0x254,
    ZUV_LOG_INFO1 = 0x256,
    ZUV_LOG_INFO2 = 0x25A,
    ZUV_LOG_INFO3 = 0x25E,
    ZUV_LOG_INFO4 = 0x260,
    ZUV_LOG_INFO5 = 0x262,
    ZUV_CIRCUMFERENCE = 0x2E0,
    ZUV_WHEEL_PULSES = 0x2F2,
    ZUV_DESCRIPTORS = 0x300,
    ZUV_DESCRIPTOR_SIZE = 128,
    ZUV_MAX_DESCRIPTORS = 64,
    ZUV_RECORDED_LAPS = 0x2320,
    ZUV_WORKING_LAPS = 0x3320,
    ZUV_LAP_ENTRY_SIZE = 32,
    ZUV_MAX_LAP_ENTRIES = 99,
    ZUV_LOGGER_TAG = 0x4300,
    ZUV_LAP_KINDS = 0x4310,
    ZUV_LAP_NAMES = 0x4400,
    ZUV_LAP_NAME_SIZE = 64,
    ZUV_HEADER_END = ZUV_LAP_NAMES + ZUV_LAP_NAME_SIZE * ZUV_MAX_LAP_ENTRIES,
};
#define ZUV_DIAG_TAG "VOKRA_T4B8"   /* the logger whose laps carry kinds and names */

/* ---- load results ---------------------------------------------------- */
enum {
    LOAD_OK = 0,
    LOAD_ERR_COUNTERS = -20,   /* incoherent sample totals or blocks beyond the file */
    LOAD_ERR_NO_CHANNEL = -50, /* no analog channel */
    LOAD_ERR_NO_COMMON = -51,  /* two sessions, each with channels, none of them in common */
    LOAD_ERR_TABLE = -60,      /* incoherent channel table (bad size or rate, null entry) */
    LOAD_ERR_OPEN = -70,       /* the file cannot be opened for update */
};

/* ---- rate groups and channel classes ----------------------------------- */
enum { NB_RATES = 8, REF_RATE_INDEX = 3, BASE_RATE_INDEX = 7 };
enum ChannelClass {
    CLASS_NONE = -1,
    CLASS_ANALOG = 0,      /* types 1-99 */
    CLASS_DERIVED = 1,     /* built at load: derived and math */
    CLASS_BITFIELD = 2,    /* types 127-135 */
    CLASS_SUSP = 3,        /* types 100-126 */
    CLASS_GPS = 4,         /* types 170-199 (GPS, UTC, wheel pulses) */
};
enum {
    TYPE_PERF_ANA = 300, TYPE_ACC_LONG = 302, TYPE_DISTANCE = 303, TYPE_TOP_LAP = 304,
    TYPE_R_ROLL = 349, TYPE_S_SH_FL = 350, TYPE_MATH = 400,
    TYPE_SUSP_RL = 102, TYPE_SUSP_RR = 103, TYPE_PULSE1 = 180, TYPE_PULSE2 = 181,
};
enum { MAX_DERIVED = 64, MAX_BITS = 16, MAX_CAL_POINTS = 6, NB_BUILTIN_DERIVED = 5 };
enum { MAX_BIT_LABEL = 15, BIT_LABEL_SIZE = 4 * MAX_BIT_LABEL + 1 };   /* characters; UTF-8 bytes */
enum { PATH_SIZE = 350 };

/* Class of a descriptor type code, CLASS_NONE for 0, 136-169 and 200-255. */
int ChannelClassOfType(int type);

/* ---- records --------------------------------------------------------- */

/* raw in [x0, x1] -> slope * raw + intercept */
struct CalibrationSegment {
    float slope = 0, intercept = 0, x0 = 0, x1 = 0;
};

/* Samples where one bit of a bit-field channel is on, increasing. */
struct BitEventList {
    std::vector<int32_t> sampleIndex;   /* sample of each event */
    std::vector<uint8_t> bitNumber;     /* bit of each event */
    int32_t count = 0;                  /* events */
};

/* An identifier or label: 8 CP1252 characters in the file, kept as UTF-8
** (up to 3 bytes each) with its NUL. */
enum { CHANNEL_NAME_SIZE = 25 };

struct ChannelRecord {
    int32_t type = 0;              /* descriptor type code, or a derived/math code */
    char ident[CHANNEL_NAME_SIZE] = {};   /* identifier, UTF-8, trailing blanks removed: key of
                                   ** name look-ups */
    char label[CHANNEL_NAME_SIZE] = {};   /* display label, UTF-8: key of configcanal.xml and
                                   ** math references */
    int8_t sampleSize = 0;         /* bytes per raw sample: 1, 2 or 4 (0 for built channels) */
    float rate = 0;                /* Hz */
    int32_t rateIndex = 0;         /* rate group 0..7 */
    uint8_t counterMode = 0;       /* 4: the samples are a running pulse counter */
    uint32_t dataOffset = 0;       /* file offset of the sample block */
    uint32_t descOffset = 0;       /* file offset of the descriptor */
    int8_t filter = 0;             /* filter level 0..3 */
    int8_t nbCalPoints = 0;        /* calibration points in the descriptor (at most 8, the
                                   ** slot's room); < 2 = linear. calX/calY hold only the
                                   ** first MAX_CAL_POINTS: index them below that too. */
    std::vector<CalibrationSegment> calSegments;   /* usable segments (zero-width ones left out) */
    int8_t calibrationEdited = 0;  /* 1: the calibration editor's points, kept in memory until the
                                   ** channel table's OK writes them (a load clears it) */
    int32_t channelClass = CLASS_NONE;
    int32_t listIndex = 0;         /* position in its class list */
    float gain = 0;                /* physical = gain * raw + offset */
    float offset = 0;
    float min = 0;                 /* display and clamping range; min = max = 0: none */
    float max = 0;
    char unit[25] = {};            /* unit, UTF-8 (8 CP1252 characters from the file) */
    std::vector<float> samples;    /* physical values of the whole session, nbSamples */
    ChannelRecord *speedChannel = nullptr;   /* suspension: its travel-speed channel */
    std::vector<std::vector<uint8_t>> bitStates;   /* bit-field: per bit, a state per sample */
    char bitLabels[MAX_BITS][BIT_LABEL_SIZE] = {};   /* bit-field: per bit, its label (UTF-8,
                                   ** up to MAX_BIT_LABEL characters) */
    std::vector<BitEventList> bitEvents; /* bit-field: per bit, where it is on */
    int32_t nbBits = 0;            /* bit-field: bits, at most 16 */
    int32_t nbSamples = 0;         /* = sampleCount[rateIndex] of its pilot */
    int32_t fileIndex = 0;         /* index of the pilot that owns it */
    float calX[MAX_CAL_POINTS] = {};   /* first six calibration points, raw */
    float calY[MAX_CAL_POINTS] = {};   /* and physical */
    int32_t present = 0;           /* 1 after decoding; 0 when the other pilot lacks it */
    float lowest = 0, highest = 0; /* smallest and largest of samples (0, 0 when none): set by
                                   ** NoteSampleBounds at the load and after each change of the
                                   ** samples, so that no reader scans them for it */
    int8_t isSigned = 0;           /* raw above 0x7FFF is a negative 16-bit value */
    uint8_t imperialDone = 0;      /* IMPERIAL_* conversions applied to the samples at decoding */
};
enum { IMPERIAL_TEMPERATURE = 1, IMPERIAL_SPEED = 2, IMPERIAL_PRESSURE = 4, IMPERIAL_LENGTH = 8 };

struct LapRecord {
    uint8_t lapByte = 0;           /* the entry's lap byte (0xD0 = disabled in the file) */
    int32_t timeMs = 0;            /* lap time in ms */
    uint32_t aux = 0;              /* 24-bit auxiliary value, written back unchanged */
    int32_t start[NB_RATES] = {};  /* first sample of the lap per rate group */
    int32_t count[NB_RATES] = {};  /* samples of the lap per rate group */
    char timeText[16] = {};        /* FormatLapTime text (set by the open sequence) */
    std::vector<float> distance;   /* from the lap start at each 200 Hz sample (m, or ft) */
    std::vector<float> time;       /* from the lap start at each 200 Hz sample (s) */
    char name[193] = {};           /* lap name, UTF-8, up to 64 characters */
    int32_t enabled = 0;           /* 1 enabled, 0 disabled */
    uint8_t kind = 0;              /* kind of its entry (0x4310), files with lap names only */
    uint8_t storedName[64] = {};   /* its entry's name bytes (0x4400), files with lap names only */
};

/* What identifies a session file as the one that was loaded: its size,
** modification time and id, and its whole header (descriptors, lap tables,
** logger tag, lap kinds and names: every byte an edit reads or writes).
** Taken from the file at the load only; after each of the program's own
** writes that passed CheckSessionFile, the header is the one checked with
** the patches applied, and only the size, time and id are read again. */
struct ZuvFileStamp {
    int64_t size = -1;             /* -1: no stamp taken */
    int64_t mtimeNs = 0;           /* modification time, ns */
    uint64_t id = 0;               /* device and inode */
    std::vector<uint8_t> header;   /* bytes 0 .. ZUV_HEADER_END, zero past the file's end */
};

/*
** One loaded session. Invariants after a successful load (CheckPilotSession):
**  (1) every list entry is non-null and its listIndex is its position; each
**      list's size equals its count field;
**  (2) laps has nbLaps + 1 entries; laps[nbLaps] is the end sentinel;
**  (3) laps[0..nbLaps-1] have count[7] >= 1;
**  (4) for every lap (sentinel and session lap included) and group k:
**      0 <= start[k], 0 <= count[k], start[k] + count[k] <= sampleCount[k];
**  (5) every channel holds nbSamples = sampleCount[rateIndex] samples;
**  (6) sampleCount[k] >= 10 for every k.
** Pointers into the session (lists, currentLap, bestLap, latChannel...)
** point into heap storage owned by the vectors here, so moving a whole
** PilotSession keeps them valid.
*/
struct PilotSession {
    char name[97] = {};            /* session or driver name, UTF-8 (32 characters) */
    char date[11] = {};            /* "yyyy-mm-dd" */
    char time[6] = {};             /* "hh-mm" */
    char filePath[PATH_SIZE] = {}; /* the session data file */
    int32_t nbAnalog = 0;
    int32_t nbBitField = 0;
    int32_t nbGps = 0;
    int32_t nbDerived = 0;
    int32_t nbSusp = 0;
    int32_t nbChannels = 0;        /* records in channels */
    int32_t nbLaps = 0;            /* laps, the end sentinel not counted */
    LapRecord *bestLap = nullptr;  /* chosen by the open sequence */
    int32_t sampleCount[NB_RATES] = {};   /* total samples per rate group */
    int32_t currentLapIndex = -1;  /* index of currentLap in laps; -1 = whole session */
    char comment[766] = {};        /* comment, UTF-8 (255 characters) */
    uint32_t wheelCircumference = 0;   /* mm */
    uint8_t wheelPulses = 0;       /* pulses per revolution */
    uint8_t memStatus = 0;
    uint32_t logInfo1 = 0, logInfo2 = 0;                 /* kept, not used */
    uint32_t logInfo3 = 0, logInfo4 = 0, logInfo5 = 0;   /* kept, not used */
    LapRecord *currentLap = nullptr;   /* shown lap: a lap of laps or sessionLap */
    std::vector<ChannelRecord> channels;      /* one per used descriptor, file order */
    std::vector<ChannelRecord> derivedBlock;  /* PERF_ANA, ACC_LONG, SPEED, DISTANCE, TOP_LAP */
    std::vector<std::unique_ptr<ChannelRecord>> extraDerived;   /* travel speeds, R_ROLL, math */
    std::vector<ChannelRecord *> analogList;
    std::vector<ChannelRecord *> derivedList; /* at most MAX_DERIVED */
    std::vector<ChannelRecord *> suspList;
    std::vector<ChannelRecord *> bitFieldList;
    std::vector<ChannelRecord *> gpsList;
    ChannelRecord *latChannel = nullptr;      /* "LAT" or null */
    ChannelRecord *longChannel = nullptr;     /* "LONG" or null */
    std::vector<LapRecord> laps;              /* nbLaps laps, then the end sentinel */
    std::vector<float> wheelPulseIncrements;  /* pulses per 10 Hz sample, sampleCount[3] */
    std::unique_ptr<LapRecord> sessionLap;    /* pseudo lap over the whole session */
    ChannelRecord *topLapChannel = nullptr;   /* derivedBlock[4] */
    int32_t refRateIndex = REF_RATE_INDEX;
    char label[4] = {};            /* "A", "B", "C", "D" */
    int32_t fileIndex = 0;         /* position in gPilots */
    int32_t imperial = -1;         /* -1 after every load */
    float speedCorrection = 1.0f;  /* current circumference / circumference at logging */
    int32_t colour = 0;            /* 24-bit RGB */
    float panOffset = 0;           /* shift of this pilot's traces */
    int32_t readOnly = 0;          /* 1: the file could only be opened for reading */
    ZuvFileStamp stamp;            /* the file as loaded or last written by us */
    char loggerTag[17] = {};       /* the file's logger tag ("" below version 2) */
    uint8_t fileVersion = 0;       /* the file's format version */
    int32_t circumferenceToWrite = 0;   /* 1: the circumference at logging is not set in the
                                        ** file; it is written when the load is adopted */
};

struct UtcChannels {
    ChannelRecord *hour = nullptr;   /* "H_UTC" of pilot A */
    ChannelRecord *minute = nullptr; /* "MIN_UTC" */
    ChannelRecord *second = nullptr; /* "SEC_UTC" */
    int32_t present = 0;             /* 1 when all three exist */
};

/* ---- module-level state (user-interface thread only) ---------------- */
extern PilotSession gPilotA, gPilotB;      /* the two records, for the whole run */
extern PilotSession *gPilots[4];           /* gPilotA, gPilotB, null, null */
extern int gNbPilots;                      /* 1 or 2 once open; -1 when nothing is open */
extern char gPilotFilePath[2][PATH_SIZE];  /* set by the data manager / open last files */
extern PilotSession *gCurrentPilot;        /* chosen by the last click; math channels */
extern ChannelRecord *gCurrentChannel;

/* The pilots loaded: gNbPilots as a count, 0 when nothing is open. */
int LoadedPilots();
extern UtcChannels gUtcChannels;

/* Seconds spent by the last OpenPilotFiles() in each stage, for the load
** benchmark; nothing depends on them. */
struct LoadTimings {
    double read = 0;      /* header and sample blocks from the file */
    double decode = 0;    /* raw samples to physical values, bit states, GPS */
    double filter = 0;    /* FIR filtering (recorded and math channels) */
    double derived = 0;   /* travel speeds, R_ROLL, SPEED, ACC_LONG, distances, TOP_LAP */
    double math = 0;      /* math channels, their filtering excluded */
    double total = 0;     /* the whole read: the stages above, the checks and each channel's bounds */
};
extern LoadTimings gLoadTimings;
double LoadClock();       /* monotonic seconds */

/* ---- the session-file writer ------------------------------------------ */

/* One in-place change of a session file. */
struct ZuvPatch {
    int64_t offset = 0;            /* from the start of the file */
    std::vector<uint8_t> bytes;    /* written there as they are */
};

/* Every write into a session file goes through here: the patches are all
** applied in place, or none is. Refused with -1 and nothing written when the
** file cannot be opened for update or a patch runs past its end (the file's
** length never changes); when a write fails half-way, the bytes already
** replaced are put back. 0 on success, told only once the patches reached
** the disk (flushed, synced, and the file closed without error; a failing
** close puts the old bytes back). ZUV_WRITE_DAMAGED (below) when a failed
** write's put-back failed too, at any of its steps. */
int WriteZuvPatches(const char *path, const std::vector<ZuvPatch> &patches);

/* Results of the checks before an edit of a loaded session's file. */
/* ZUV_WRITE_DAMAGED: a write failed and putting the old bytes back failed
** too; the file may hold part of the edit. */
/* ZUV_WRITE_LOCKED: another program holds the file locked for now. */
enum { ZUV_WRITE_OK = 0, ZUV_WRITE_FAILED = -1, ZUV_WRITE_REPLACED = -2, ZUV_WRITE_READONLY = -3,
       ZUV_WRITE_DAMAGED = -4, ZUV_WRITE_LOCKED = -9 };   /* apart from the lap edits' own codes */

/* Whether the pilot's file may take an edit: ZUV_WRITE_READONLY when it is
** read-only (or was opened for reading only), ZUV_WRITE_REPLACED when it is
** missing or no longer the file that was loaded (another file copied over
** it, a download, a second program), ZUV_WRITE_LOCKED when another program
** holds it locked, ZUV_WRITE_FAILED when it is missing or cannot be read,
** else ZUV_WRITE_OK. */
int CheckSessionFile(const PilotSession *pilot);
/* The edits of a loaded session write through here: CheckSessionFile, then
** WriteZuvPatches; then every loaded pilot of that file that had the same
** stamp takes the checked stamp with the patches applied (or, after a
** failed write that put the bytes back, with the header unchanged) and the
** file's new time. ZUV_WRITE_* (nothing written unless ZUV_WRITE_OK). */
int WritePilotPatches(const PilotSession *pilot, const std::vector<ZuvPatch> &patches);
/* The file's stamp as the checks above compare it (size, time, id and its
** header's bytes); false, *out untouched, when it is gone or unreadable. */
bool ReadSessionFileStamp(const char *path, ZuvFileStamp *out);

/* ---- the load ------------------------------------------------------- */

/* Loads gNbPilots pilots from gPilotFilePath into gPilots. 0 on success.
** On failure returns a LOAD_ERR_* code (or another negative code), empties
** every pilot it was asked to load and sets gNbPilots to -1 (nothing open);
** the records are replaced only when every pilot loaded. */
int OpenPilotFiles();

/* The same load in two steps, so that a failure leaves the loaded pilots
** as they are: ReadPilotFiles reads the gNbPilots files of gPilotFilePath
** into `load` and changes nothing else (0, or a LOAD_ERR_* code; two
** sessions without a channel in common give LOAD_ERR_NO_COMMON);
** AdoptPilotFiles makes what it read the loaded pilots. */
struct PilotLoad {
    PilotSession pilots[2];
    UtcChannels utc;
    int noDistanceChannel = 0;
    int failedPilot = -1;   /* after a failure: the pilot whose file failed, -1 when both
                            ** did together (no channel in common) */
};
int ReadPilotFiles(PilotLoad *load);
void AdoptPilotFiles(PilotLoad *load);
/* Empties the pilots asked for and sets gNbPilots to -1: nothing open. */
void ClosePilotFiles();
/* Back to the state of a program just started: both records empty, no
** file path, nothing open. */
void ResetOpenZuvFile();

/* Loads one file into a fresh record (header, decoding, derived channels,
** no math channels, no list sorting). Used by OpenPilotFiles. */
int LoadPilotFile(const char *path, int index, PilotSession *out);

/* lowest / highest of the channel from its samples; of every channel of the
** pilot (all lists, derived and math channels included). */
void NoteSampleBounds(ChannelRecord *channel);
void NotePilotSampleBounds(PilotSession *pilot);

void FreePilotSession(PilotSession *pilot);
void FreeLapRecord(LapRecord *lap);
void FreeChannelSamples(ChannelRecord *channel);

/* Header, descriptors and working lap table of an open file; 0 or a
** negative code. Checks every sample block against the file's size. */
int ReadDataFileHeader(PilotSession *pilot, BinFile *file, int index);

/* What the data manager lists of a session file, read through the header
** checks of the load (ReadDataFileHeader). */
struct SessionFileSummary {
    int32_t total = 0;                 /* 10 Hz sample total */
    int32_t entries = 0;               /* working lap entries, the end entry included (0..99) */
    bool named = false;                /* its entries carry lap kinds and names */
    std::vector<LapRecord> entryLaps;  /* the entries as stored: lapByte, timeMs (the duration of
                                       ** the lap that ends at the entry), starts, kind, storedName;
                                       ** one zeroed entry when the file has none */
    char comment[766] = {};            /* UTF-8 */
};
/* 0 with *out filled, or the load code that opening the file would give
** for its header (LOAD_ERR_OPEN when it cannot be opened for reading);
** *out is untouched then. The loaded sessions are not touched. */
int ReadSessionFileSummary(const char *path, SessionFileSummary *out);
/* ReadDataFileHeader of a file opened for reading only, the loaded
** sessions untouched; the same codes. */
int ReadSessionFileHeader(const char *path, PilotSession *pilot);

/* The working lap table of an open session file (entry count at 0x254,
** at most 99 entries, the end entry last, never none), named by that
** file's own version and tag; not yet normalised (NormaliseSampleCounts and
** DeriveLapCounts follow). 0, or -1 when the file cannot be read. */
int ReadWorkingLapTable(BinFile *file, std::vector<LapRecord> *laps);
/* 1 when a file of that version and logger tag stores lap kinds and names. */
bool FileHasLapNames(uint8_t version, const char *tag);
/* Names the lap entries of a file's working table (LapRecord.name), the
** one rule for every place that shows a lap: without lap names (named
** false) "01", "02"... by entry; with them, kind 0 "S01", "S02"... and kind
** 1 "L01", "L02"... each counted on its own, a lap the user named (kind 2 for
** a sector, 3 for a lap) shows its stored name and still takes its number,
** so the laps after it keep theirs (an empty stored name shows that
** number); any other kind shows its stored name, or its entry number. */
void NameLapEntries(std::vector<LapRecord> *entries, bool named);

/* One 128-byte descriptor (slot 0..63 of a file of that version) into a
** channel record: type, class, identifier, label, unit, size, rate, sample
** offset, filter, counter mode, gain, offset, range, calibration points.
** 0, or LOAD_ERR_TABLE for a sample size or rate the format does not have. */
int DecodeDescriptor(const uint8_t *descriptor, int slot, int index, uint8_t version, ChannelRecord *channel);

/* Sample-count rules. */
int FixBaseRateCount(int32_t counts[NB_RATES]);
int NormaliseSampleCounts(PilotSession *pilot);
void DeriveLapCounts(PilotSession *pilot);
void ClampLapCountsToBaseRate(LapRecord *lap);

/* Lists. */
int AlignPilotChannels(PilotSession *pilotA, PilotSession *pilotB);
void SortChannelsByName(PilotSession *pilot);
void RemoveAbsentChannels(std::vector<ChannelRecord *> *list, int32_t *count);
void RemoveAbsentChannelsAllLists(PilotSession *pilot);
int CheckChannelLists(PilotSession *pilot);

/* Texts: 48 header bytes into name, date and time; the name without its
** padding blanks. */
void SplitHeaderText(const char *text, PilotSession *pilot);
void TrimTrailingBlanks(char *text);

/* Invariants (1)-(6); true when they hold. Used in assert() after loads. */
bool CheckPilotSession(const PilotSession *pilot);
