/*
** Lap tools' data (see laptools.h): the edits of a pilot's laps in memory,
** the working lap table written back through the checked writer, read
** again, and restored from the recorded table. Returns codes; the popups,
** messages and the screen after an edit are shell/lapcommands.
**
** Owns no record of its own. Changes the laps, currentLap, bestLap and the
** DISTANCE and TOP_LAP samples of the loaded pilots.
** User-interface thread only.
*/
#include "session/laptools.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/binfile.h"
#include "platform/files.h"
#include "session/createcanaux.h"
#include "session/helpers.h"

enum {
    LAP_DISABLED = 0xD0,                 /* lap byte of a disabled lap */
    RECORDED_TABLE = 0x2300,             /* head of the recorded lap table */
    WORKING_TABLE = 0x3300,              /* head of the working lap table */
    LAP_TABLE_AREA = 0xC80,              /* head and 99 entries */
};

/* ---- helpers ---------------------------------------------------------------- */

bool SameSessionFile(const PilotSession *a, const PilotSession *b)
{
    return a == b || (a->filePath[0] && b->filePath[0] && HostPath(a->filePath) == HostPath(b->filePath));
}

/* Version and logger tag of the file: whether its entries carry kinds and
** names. False when it cannot be read. */
static bool FileStoresLapNames(const char *path)
{
    BinFile file;
    uint8_t version = 0;
    char tag[17] = {};
    if (!BinOpen(&file, HostPath(path), BIN_READ) || BinRead(&file, ZUV_VERSION, &version, 1) != 1)
        return false;
    BinRead(&file, ZUV_LOGGER_TAG, tag, 16);
    return FileHasLapNames(version, tag);
}

/* The lap starts at 200 Hz sample start200 (truncated); the start of every
** other rate group is the sample that holds it, trunc(start200 * f / 200).
** Moving each group's start by f * dt on its own would leave the 200 Hz
** start outside the 10 Hz sample that the table reader checks it against,
** whenever the starts were not multiples of each other: the reader would
** then put the 200 Hz start back by up to 19 samples. */
static void SetLapStarts(LapRecord *lap, double start200)
{
    lap->start[7] = (int32_t)std::trunc(start200);
    for (int k = 0; k < 7; k++)
        lap->start[k] = (int32_t)std::trunc((double)lap->start[7] * gRateFrequencies[k] / 200.0);
}

static void FormatLapText(LapRecord *lap)
{
    FormatLapTime(lap->timeMs);
    snprintf(lap->timeText, sizeof lap->timeText, "%.15s", gTimeText);
}

/* ---- reading the table back ------------------------------------------------------ */

int ReloadLapTable(PilotSession *pilot)
{
    BinFile file;
    std::vector<LapRecord> laps;
    /* A file that is no longer the one loaded has other laps for other
    ** samples: the laps in memory stay. */
    if (!pilot || CheckSessionFile(pilot) == ZUV_WRITE_REPLACED ||
        !BinOpen(&file, HostPath(pilot->filePath), BIN_READ) || ReadWorkingLapTable(&file, &laps) != 0)
        return -1;
    pilot->currentLap = nullptr;
    pilot->bestLap = nullptr;
    pilot->laps = std::move(laps);
    NormaliseSampleCounts(pilot);
    DeriveLapCounts(pilot);
    return 0;
}

/* Distances of every lap into the lap and the DISTANCE channel; TOP_LAP's
** lap marks again. */
void RebuildLapChannels(PilotSession *pilot)
{
    ChannelRecord *dist = pilot->derivedBlock.size() > 3 ? &pilot->derivedBlock[3] : nullptr;
    for (int i = 0; i <= pilot->nbLaps; i++) {
        LapRecord &lap = pilot->laps[i];
        if (BuildLapDistance(pilot, &lap) != 0) {
            lap.enabled = 0;
            continue;
        }
        if (!dist)
            continue;
        const size_t at = (size_t)lap.start[7];
        const size_t n = std::min(lap.distance.size(), dist->samples.size() - std::min(at, dist->samples.size()));
        std::copy_n(lap.distance.begin(), n, dist->samples.begin() + (ptrdiff_t)at);
    }
    if (pilot->topLapChannel) {
        std::fill(pilot->topLapChannel->samples.begin(), pilot->topLapChannel->samples.end(), 0.0f);
        MarkLapStarts(pilot);
    }
}

void ReloadLapsOfFile(PilotSession *pilot)
{
    if (!pilot)
        return;
    for (int p = 0; p < LoadedPilots(); p++)
        if (SameSessionFile(pilot, gPilots[p])) {
            ReloadLapTable(gPilots[p]);
            RebuildLapChannels(gPilots[p]);
        }
}

/* ---- writing ----------------------------------------------------------------------- */

int WriteLapTable(const PilotSession *pilot)
{
    if (!pilot || pilot->nbLaps < 0 || pilot->nbLaps + 1 > ZUV_MAX_LAP_ENTRIES ||
        (int)pilot->laps.size() < pilot->nbLaps + 1)
        return -1;
    const int entries = pilot->nbLaps + 1;
    std::vector<ZuvPatch> patches;
    patches.push_back({ZUV_WORKING_ENTRIES, {(uint8_t)entries}});
    ZuvPatch table{ZUV_WORKING_LAPS, std::vector<uint8_t>((size_t)entries * ZUV_LAP_ENTRY_SIZE, 0)};
    for (int e = 0; e < entries; e++) {
        const LapRecord &lap = pilot->laps[e];
        uint8_t *p = &table.bytes[(size_t)e * ZUV_LAP_ENTRY_SIZE];
        /* The end entry ends the session: its lap byte stays as it is. */
        p[0] = lap.enabled || e == entries - 1 ? lap.lapByte : (uint8_t)LAP_DISABLED;
        PutU32(p + 1, e == 0 ? 0u : (uint32_t)pilot->laps[e - 1].timeMs);
        PutU24(p + 5, lap.aux);
        for (int k = 0; k < NB_RATES; k++)
            PutU24(p + 8 + 3 * k, (uint32_t)lap.start[k]);
    }
    patches.push_back(std::move(table));
    if (FileStoresLapNames(pilot->filePath)) {
        ZuvPatch kinds{ZUV_LAP_KINDS, std::vector<uint8_t>((size_t)entries)};
        ZuvPatch names{ZUV_LAP_NAMES, std::vector<uint8_t>((size_t)entries * ZUV_LAP_NAME_SIZE)};
        for (int e = 0; e < entries; e++) {
            kinds.bytes[(size_t)e] = pilot->laps[e].kind;
            memcpy(&names.bytes[(size_t)e * ZUV_LAP_NAME_SIZE], pilot->laps[e].storedName, ZUV_LAP_NAME_SIZE);
        }
        patches.push_back(std::move(kinds));
        patches.push_back(std::move(names));
    }
    return WritePilotPatches(pilot, patches);
}

/* The kinds and names that go with the restored entries. The file keeps
** kinds and names for the working entries only, and the edits move them
** with their laps; so each recorded entry takes the kind and name of the
** working entry that stands for it: the one whose 10 Hz start is nearest
** to it and nearer to it than to any other recorded entry (a split's new
** entry and the entries a shift moved find their own lap that way). A
** recorded entry that no working entry stands for (merged away) is an
** unnamed lap of the kind of the lap it lies in. */
static void RestoredKindsAndNames(const uint8_t *recorded, int nRecorded, const uint8_t *working, int nWorking,
                                  const uint8_t *kinds, const uint8_t *names, ZuvPatch *kindPatch,
                                  ZuvPatch *namePatch)
{
    auto start10 = [](const uint8_t *table, int e) {
        return (int64_t)GetU24(table + 0x20 + (size_t)e * ZUV_LAP_ENTRY_SIZE + 8 + 3 * 3);
    };
    std::vector<int> owner((size_t)nWorking, -1);   /* recorded entry nearest to each working entry */
    for (int w = 0; w < nWorking; w++) {
        int64_t best = INT64_MAX;
        for (int r = 0; r < nRecorded; r++) {
            const int64_t d = std::llabs(start10(working, w) - start10(recorded, r));
            if (d < best) {
                best = d;
                owner[(size_t)w] = r;
            }
        }
    }
    kindPatch->bytes.assign((size_t)nRecorded, 0);
    namePatch->bytes.assign((size_t)nRecorded * ZUV_LAP_NAME_SIZE, 0);
    for (int r = 0; r < nRecorded; r++) {
        int chosen = -1, inside = 0;
        int64_t best = INT64_MAX;
        for (int w = 0; w < nWorking; w++) {
            const int64_t d = std::llabs(start10(working, w) - start10(recorded, r));
            if (owner[(size_t)w] == r && d < best) {
                best = d;
                chosen = w;
            }
            if (start10(working, w) <= start10(recorded, r))
                inside = w;
        }
        if (chosen >= 0) {
            kindPatch->bytes[(size_t)r] = kinds[chosen];
            memcpy(&namePatch->bytes[(size_t)r * ZUV_LAP_NAME_SIZE], names + (size_t)chosen * ZUV_LAP_NAME_SIZE,
                   ZUV_LAP_NAME_SIZE);
        } else {
            const uint8_t k = nWorking > 0 ? kinds[inside] : 1;
            kindPatch->bytes[(size_t)r] = k == 2 || k == 3 ? (uint8_t)(k - 2) : k;
        }
    }
}

bool WorkingLapsAreRecorded(const PilotSession *pilot)
{
    BinFile file;
    std::vector<uint8_t> recorded, working;
    uint8_t count = 0, workingCount = 0;
    if (!pilot || !BinOpen(&file, HostPath(pilot->filePath), BIN_READ) ||
        BinReadVec(&file, RECORDED_TABLE, LAP_TABLE_AREA, &recorded) != LAP_TABLE_AREA ||
        BinRead(&file, ZUV_RECORDED_ENTRIES, &count, 1) != 1 ||
        BinReadVec(&file, WORKING_TABLE, LAP_TABLE_AREA, &working) != LAP_TABLE_AREA ||
        BinRead(&file, ZUV_WORKING_ENTRIES, &workingCount, 1) != 1)
        return false;
    /* The head and the entries in use; what lies past the count is not read. */
    const size_t used = std::min<size_t>(LAP_TABLE_AREA, 0x20 + (size_t)count * ZUV_LAP_ENTRY_SIZE);
    return count == workingCount && std::equal(recorded.begin(), recorded.begin() + (ptrdiff_t)used, working.begin());
}

/* The caller tells a restore's own results apart from the writer's. */
static constexpr bool IsWriterCode(int code)
{
    return code == ZUV_WRITE_FAILED || code == ZUV_WRITE_REPLACED || code == ZUV_WRITE_READONLY ||
           code == ZUV_WRITE_DAMAGED || code == ZUV_WRITE_LOCKED;
}
static_assert(!IsWriterCode(RESTORE_UNREADABLE) && !IsWriterCode(RESTORE_NO_LAPS),
              "a restore's own codes must differ from every ZUV_WRITE_* code");

int RestoreLapTable(PilotSession *pilot)
{
    if (!pilot)
        return -1;
    BinFile file;
    ZuvPatch table{WORKING_TABLE, {}};
    std::vector<uint8_t> working, kinds, names;
    uint8_t count = 0, workingCount = 0;
    if (!BinOpen(&file, HostPath(pilot->filePath), BIN_READ) ||
        BinReadVec(&file, RECORDED_TABLE, LAP_TABLE_AREA, &table.bytes) != LAP_TABLE_AREA ||
        BinRead(&file, ZUV_RECORDED_ENTRIES, &count, 1) != 1 ||
        BinReadVec(&file, WORKING_TABLE, LAP_TABLE_AREA, &working) != LAP_TABLE_AREA ||
        BinRead(&file, ZUV_WORKING_ENTRIES, &workingCount, 1) != 1)
        return RESTORE_UNREADABLE;
    /* A recorded table without a lap would leave the session without any. */
    if (count < 2)
        return RESTORE_NO_LAPS;
    std::vector<ZuvPatch> patches{table, {ZUV_WORKING_ENTRIES, {count}}};
    if (FileStoresLapNames(pilot->filePath) &&
        BinReadVec(&file, ZUV_LAP_KINDS, ZUV_MAX_LAP_ENTRIES, &kinds) == ZUV_MAX_LAP_ENTRIES &&
        BinReadVec(&file, ZUV_LAP_NAMES, (size_t)ZUV_MAX_LAP_ENTRIES * ZUV_LAP_NAME_SIZE, &names) ==
            (size_t)ZUV_MAX_LAP_ENTRIES * ZUV_LAP_NAME_SIZE) {
        ZuvPatch kindPatch{ZUV_LAP_KINDS, {}}, namePatch{ZUV_LAP_NAMES, {}};
        RestoredKindsAndNames(table.bytes.data(), std::min<int>(count, ZUV_MAX_LAP_ENTRIES), working.data(),
                              std::min<int>(workingCount, ZUV_MAX_LAP_ENTRIES), kinds.data(), names.data(),
                              &kindPatch, &namePatch);
        patches.push_back(std::move(kindPatch));
        patches.push_back(std::move(namePatch));
    }
    BinClose(&file);
    const int r = WritePilotPatches(pilot, patches);
    ReloadLapsOfFile(pilot);
    return r;
}

/* ---- edits in memory ------------------------------------------------------------------ */

int SplitCurrentLap(PilotSession *pilot, int n)
{
    const int i = pilot ? pilot->currentLapIndex : -1;
    if (i < 0 || i >= pilot->nbLaps)
        return LAPEDIT_NO_LAP;
    const int c = pilot->laps[i].count[7];
    if (n <= 0 || n >= c)
        return LAPEDIT_OUTSIDE;
    if (pilot->nbLaps + 2 > ZUV_MAX_LAP_ENTRIES)
        return LAPEDIT_FULL;
    pilot->currentLap = pilot->bestLap = nullptr;   /* the records move */
    pilot->laps.insert(pilot->laps.begin() + i, LapRecord{});
    pilot->nbLaps++;
    LapRecord &f = pilot->laps[i], &s = pilot->laps[i + 1];
    f.enabled = s.enabled = 1;
    f.timeMs = 5 * n;
    s.timeMs = 5 * (c - n);
    f.lapByte = (uint8_t)(i + 1);
    s.lapByte = (uint8_t)(i + 2);
    memcpy(f.start, s.start, sizeof f.start);
    SetLapStarts(&s, (double)s.start[7] + n);
    for (int k = 0; k < NB_RATES; k++) {
        f.count[k] = s.start[k] - f.start[k];
        s.count[k] = pilot->laps[i + 2].start[k] - s.start[k];
    }
    FormatLapText(&f);
    FormatLapText(&s);
    /* The first part starts where the lap started: it keeps the lap's kind
    ** and name; the second is an unnamed lap of the same kind. */
    f.kind = s.kind;
    memcpy(f.storedName, s.storedName, sizeof f.storedName);
    if (s.kind == 2 || s.kind == 3)
        s.kind = (uint8_t)(s.kind - 2);
    memset(s.storedName, 0, sizeof s.storedName);
    return LAPEDIT_OK;
}

int MergeCurrentLap(PilotSession *pilot)
{
    const int i = pilot ? pilot->currentLapIndex : -1;
    if (i < 0 || i + 1 >= pilot->nbLaps)
        return LAPEDIT_NO_LAP;
    pilot->currentLap = pilot->bestLap = nullptr;
    LapRecord &l = pilot->laps[i];
    const LapRecord &next = pilot->laps[i + 1];
    l.enabled = 1;
    l.timeMs += next.timeMs;
    for (int k = 0; k < NB_RATES; k++)
        l.count[k] += next.count[k];
    FormatLapText(&l);
    pilot->laps.erase(pilot->laps.begin() + i + 1);
    pilot->nbLaps--;
    return LAPEDIT_OK;
}

int ShiftPilotLaps(PilotSession *pilot, float s)
{
    if (!pilot || pilot->nbLaps < 1)
        return LAPEDIT_NO_LAP;
    /* The shift in whole 200 Hz samples, rounded: the shift keys add steps
    ** of 0.1 s in float, so -0.3 s arrives as -0.29999998 s, which a
    ** truncation would make 59 samples where the user sees 60. */
    const double samples200 = std::round(200.0 * (double)s);
    const LapRecord &first = pilot->laps[0];
    const LapRecord &last = pilot->laps[pilot->nbLaps - 1];
    if (!(first.start[3] - samples200 / 20.0 > 0.0) || !(last.start[3] - samples200 / 20.0 < pilot->sampleCount[3]))
        return LAPEDIT_OUTSIDE;
    for (int i = 0; i < pilot->nbLaps; i++)
        SetLapStarts(&pilot->laps[i], pilot->laps[i].start[7] - samples200);
    /* The end entry keeps its start: the last lap lengthens or shortens,
    ** and the duration stored for it follows. */
    LapRecord &lastLap = pilot->laps[pilot->nbLaps - 1];
    const int32_t count200 = pilot->laps[pilot->nbLaps].start[7] - lastLap.start[7];
    if (count200 > 0)
        lastLap.timeMs = 5 * count200;
    return LAPEDIT_OK;
}

/* Each lap's counts from the starts of the record after it, within the
** totals (the load's rule, on laps already in memory). */
static void SetLapCounts(PilotSession *pilot)
{
    for (int i = 0; i < pilot->nbLaps; i++)
        for (int k = 0; k < NB_RATES; k++) {
            const int64_t c = (int64_t)pilot->laps[i + 1].start[k] - pilot->laps[i].start[k];
            pilot->laps[i].count[k] =
                (int32_t)std::clamp<int64_t>(c, 0, pilot->sampleCount[k] - pilot->laps[i].start[k]);
        }
}

int ShiftBeacon(PilotSession *pilot, float s)
{
    if (!pilot || pilot->nbLaps < 1)
        return LAPEDIT_NO_LAP;
    struct Saved {
        int32_t start[NB_RATES], count[NB_RATES], timeMs;
    };
    std::vector<Saved> saved;
    for (const LapRecord &lap : pilot->laps) {
        Saved v;
        memcpy(v.start, lap.start, sizeof v.start);
        memcpy(v.count, lap.count, sizeof v.count);
        v.timeMs = lap.timeMs;
        saved.push_back(v);
    }
    auto restore = [&] {
        for (size_t i = 0; i < saved.size(); i++) {
            memcpy(pilot->laps[i].start, saved[i].start, sizeof saved[i].start);
            memcpy(pilot->laps[i].count, saved[i].count, sizeof saved[i].count);
            pilot->laps[i].timeMs = saved[i].timeMs;
        }
    };
    int r = ShiftPilotLaps(pilot, -s);
    if (r != LAPEDIT_OK)
        return r;
    const int n = pilot->nbLaps;
    if (pilot->laps[n].start[7] - pilot->laps[n - 1].start[7] < 1) {
        restore();   /* the last lap would start at the session's end */
        return LAPEDIT_OUTSIDE;
    }
    SetLapCounts(pilot);
    pilot->laps[n].timeMs = pilot->laps[n - 1].timeMs;   /* as a read gives the end entry */
    const int written = WriteLapTable(pilot);
    if (written != 0) {
        restore();
        return written == ZUV_WRITE_DAMAGED ? ZUV_WRITE_DAMAGED : -1;
    }
    return LAPEDIT_OK;
}

int ToggleLapEnabled(PilotSession *pilot, int index)
{
    if (!pilot || index < 0 || index >= pilot->nbLaps)
        return -1;
    LapRecord &lap = pilot->laps[index];
    if (lap.enabled) {
        lap.enabled = 0;
    } else {
        lap.enabled = 1;
        lap.lapByte = (uint8_t)index;
    }
    return 0;
}
