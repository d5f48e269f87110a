/*
** Lap tools (see laptools.h): the edits of a pilot's laps in memory, the
** working lap table written back and read again, and the popups and menu
** commands of the Lap menu.
**
** Owns gDisplayShownFlags (the enabled flags the lap display opened with,
** per pilot). Changes the laps, currentLap, bestLap and the DISTANCE and
** TOP_LAP samples of the loaded pilots; sets gCurrentPilot for the popups.
** User-interface thread only.
*/
#include "session/laptools.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "platform/ui/uitoolbar.h"
#include "session/createcanaux.h"
#include "session/error.h"
#include "session/helpers.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/maininterface.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/gestiontours.h"
#include "views/pangraphes.h"
#include "views/readouts.h"
#include "uir/laptools.h"

enum {
    LAP_DISABLED = 0xD0,                 /* lap byte of a disabled lap */
    RECORDED_TABLE = 0x2300,             /* head of the recorded lap table */
    WORKING_TABLE = 0x3300,              /* head of the working lap table */
    LAP_TABLE_AREA = 0xC80,              /* head and 99 entries */
    GREY_CELL = 0xC0C0C0,
};

/* Enabled flags of every lap of each pilot when the lap display opened. */
static std::vector<int32_t> gDisplayShownFlags[2];

/* ---- helpers ---------------------------------------------------------------- */

static int LoadedPilots()
{
    return std::clamp(gNbPilots, 0, 2);
}

bool SameSessionFile(const PilotSession *a, const PilotSession *b)
{
    return a == b || (a->filePath[0] && b->filePath[0] && HostPath(a->filePath) == HostPath(b->filePath));
}

void ShowSessionWriteError(const PilotSession *pilot, int code)
{
    const char *title = gMessages ? gMessages[0] : gMessageTableEn[0];
    const std::string path = HostPath(pilot->filePath);
    if (code == ZUV_WRITE_READONLY) {
        MessagePopup(title, CFormat(EditMessageText(EDIT_MSG_READ_ONLY), path.c_str()));
    } else if (code == ZUV_WRITE_REPLACED) {
        /* The screen shows the file as it was: only a new open shows what
        ** the file holds now. */
        if (ConfirmPopup(title, CFormat(EditMessageText(EDIT_MSG_FILE_REPLACED), path.c_str())) == 1)
            LoadPilotsAndDisplay();
    } else {
        MessagePopup(title, CFormat(EditMessageText(EDIT_MSG_WRITE_FAILED), path.c_str()));
    }
}

bool SessionFileEditable(const PilotSession *pilot)
{
    if (!pilot)
        return false;
    const int r = CheckSessionFile(pilot);
    if (r == ZUV_WRITE_OK)
        return true;
    ShowSessionWriteError(pilot, r);
    return false;
}

static void ShowEditMessage(EditMessage which)
{
    MessagePopup(gMessages ? gMessages[16] : gMessageTableEn[16], EditMessageText(which));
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
static void RebuildLapChannels(PilotSession *pilot)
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

/* Everything on the screen that depends on laps, for every loaded pilot. */
static void RefreshLapScreen()
{
    if (gMainPanel > 0) {
        if (gLapToolbar > 0)
            ToolbarDiscard(gLapToolbar);
        gLapToolbar = CreateMainToolbar(gMainPanel);
    }
    SelectBestLaps();
    FormatAllLapTimes();
    BuildLapToolbar();
    BuildPilotToolbar();
    if (gNbPilots == 2)
        ComputeLapDelta(gPilots[0]->currentLap, gPilots[1]->currentLap, gPilots[1]);
    for (int p = 0; p < LoadedPilots(); p++)
        MajCourbesPilote(gCurrentPage, gPilots[p]->currentLap, gPilots[p]->fileIndex);
    if (gCurrentPage) {
        InitAbscissePage(gCurrentPage);
        ApplyZoomWindow(gCurrentPage);
        const float x = std::clamp(gCurrentPage->curseur, 0.0f, std::max(gCurrentPage->zoomMax[0], 0.0f));
        DeplaceCurseurs(gCurrentPage, x, 5, 0.0f);
        UpdateCursorReadouts(x, gCurrentPage);
    }
    if (gMainPanel > 0)
        EnableMenusAfterOpen();
}

void RefreshAfterLapEdit(PilotSession *pilot)
{
    if (!pilot)
        return;
    ReloadLapTable(pilot);
    RebuildLapChannels(pilot);
    RefreshLapScreen();
}

void RefreshAfterLapWrite(PilotSession *pilot)
{
    if (!pilot)
        return;
    for (int p = 0; p < LoadedPilots(); p++)
        if (SameSessionFile(pilot, gPilots[p])) {
            ReloadLapTable(gPilots[p]);
            RebuildLapChannels(gPilots[p]);
        }
    RefreshLapScreen();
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
        return -1;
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
    RefreshAfterLapWrite(pilot);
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
    if (WriteLapTable(pilot) != 0) {
        restore();
        return -1;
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

/* Writes the pilot's edited laps and reads them back (the file's laps as
** they stand when the write was refused, with the error shown). */
static int CommitLapEdit(PilotSession *pilot)
{
    const int r = WriteLapTable(pilot);
    if (r != 0)
        ShowSessionWriteError(pilot, r);
    RefreshAfterLapWrite(pilot);
    return r;
}

/* ---- split popup ------------------------------------------------------------------------- */

static LapRecord *ToolLap(int *count200)
{
    PilotSession *p = gCurrentPilot;
    if (!p || p->currentLapIndex < 0 || p->currentLapIndex >= p->nbLaps)
        return nullptr;
    LapRecord *lap = &p->laps[p->currentLapIndex];
    *count200 = lap->count[7];
    return lap;
}

static float LapDistanceAt(const LapRecord *lap, int idx)
{
    return idx >= 0 && idx < (int)lap->distance.size() ? lap->distance[idx] : 0.0f;
}

static void SetSplitRow(int row, int32_t ms)
{
    FormatLapTime(ms);
    SetTableCellVal(gSplitPanel, SPLIT_TABLE, UiCell{1, row}, gTimeText);
}

/* The part times for a split at 200 Hz sample idx, and the cursor there. */
static void ShowSplitPoint(const LapRecord *lap, int idx)
{
    SetSplitRow(2, 5 * idx);
    SetSplitRow(3, lap->timeMs - 5 * idx);
    if (!gCurrentPage || !gCurrentPilot)
        return;
    const float x = gCurrentPage->tempsDistance == 1 ? LapDistanceAt(lap, idx) : (float)idx / 200.0f;
    DeplaceCurseurs(gCurrentPage, x + gCurrentPilot->panOffset, 5, 0.0f);
}

/* Empties the three time cells of a lap-tools table and names its rows
** (English, then French). */
static void ResetTimeTable(int panel, int control, const char *const rows[6])
{
    for (int row = 1; row <= 3; row++) {
        SetTableRowAttribute(panel, control, row, ATTR_LABEL_TEXT, rows[row - 1 + (gLanguage == 1 ? 3 : 0)]);
        SetTableCellVal(panel, control, UiCell{1, row}, "");
    }
}

void FillSplitLapPopup()
{
    static const char *const kRows[6] = {"Lap", "First Lap", "Second Lap",
                                         "Tour", "Première partie", "Seconde partie"};
    ResetTimeTable(gSplitPanel, SPLIT_TABLE, kRows);
    int c = 0;
    const LapRecord *lap = ToolLap(&c);
    if (!lap)
        return;
    int idx = 0;
    if (gCurrentPage)
        idx = AbscisseVersIndex(gCurrentPage->curseur - gCurrentPilot->panOffset, gCurrentPage->tempsDistance,
                                200, c, lap->distance.data());
    idx = std::clamp(idx, 0, std::max(c - 1, 0));
    SetCtrlVal(gSplitPanel, SPLIT_NUMERICDIST, (double)LapDistanceAt(lap, idx));
    SetCtrlVal(gSplitPanel, SPLIT_NUMERICTIME, idx / 200.0);
    SetSplitRow(1, 5 * c);
    SetSplitRow(2, 5 * idx);
    SetSplitRow(3, 5 * c - 5 * idx);
}

int ApplTime(int panel, int control, int event, void *, int, int)
{
    int c = 0;
    const LapRecord *lap = ToolLap(&c);
    if (event != EVENT_COMMIT || !lap)
        return 0;
    double t = 0;
    GetCtrlVal(panel, control, &t);
    const int idx = std::clamp((int)std::lround(t * 200.0), 0, std::max(c - 1, 0));
    SetCtrlVal(panel, SPLIT_NUMERICDIST, (double)LapDistanceAt(lap, idx));
    ShowSplitPoint(lap, idx);
    return 0;
}

int ApplDist(int panel, int control, int event, void *, int, int)
{
    int c = 0;
    const LapRecord *lap = ToolLap(&c);
    if (event != EVENT_COMMIT || !lap)
        return 0;
    double d = 0;
    GetCtrlVal(panel, control, &d);
    int idx = AbscisseVersIndex((float)d, 1, 200, (int)lap->distance.size(), lap->distance.data());
    idx = std::clamp(idx, 0, std::max(c - 1, 0));
    SetCtrlVal(panel, SPLIT_NUMERICDIST, (double)LapDistanceAt(lap, idx));
    SetCtrlVal(panel, SPLIT_NUMERICTIME, idx / 200.0);
    ShowSplitPoint(lap, idx);
    return 0;
}

int ApplySplit(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    double t = 0;
    GetCtrlVal(panel, SPLIT_NUMERICTIME, &t);
    RemovePopup(0);
    PilotSession *pilot = gCurrentPilot;
    if (!SessionFileEditable(pilot))
        return 0;
    const int r = SplitCurrentLap(pilot, (int)std::lround(t * 200.0));
    if (r == LAPEDIT_OUTSIDE)
        ShowEditMessage(EDIT_MSG_SPLIT_POINT);
    else if (r == LAPEDIT_FULL)
        ShowEditMessage(EDIT_MSG_TABLE_FULL);
    else if (r == LAPEDIT_OK)
        CommitLapEdit(pilot);
    return 0;
}

/* ---- merge popup ---------------------------------------------------------------------------- */

int FillMergeLapPopup()
{
    static const char *const kRows[6] = {"First Lap", "Second Lap", "New Lap",
                                         "Premier tour", "Second tour", "Nouveau tour"};
    ResetTimeTable(gMergePanel, MERGE_TABLE, kRows);
    PilotSession *p = gCurrentPilot;
    const int i = p ? p->currentLapIndex : -1;
    if (i < 0 || i + 1 >= p->nbLaps)
        return -1;
    const int32_t first = 5 * p->laps[i].count[7], second = 5 * p->laps[i + 1].count[7];
    const int32_t times[3] = {first, second, first + second};
    for (int row = 1; row <= 3; row++) {
        FormatLapTime(times[row - 1]);
        SetTableCellVal(gMergePanel, MERGE_TABLE, UiCell{1, row}, gTimeText);
    }
    return 0;
}

int ApplyMerge(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    RemovePopup(0);
    PilotSession *pilot = gCurrentPilot;
    if (SessionFileEditable(pilot) && MergeCurrentLap(pilot) == LAPEDIT_OK)
        CommitLapEdit(pilot);
    return 0;
}

/* ---- lap display --------------------------------------------------------------------------- */

void FillPilotRing(int panel, int ring, int first)
{
    ClearListCtrl(panel, ring);
    for (int i = first; i < LoadedPilots(); i++)
        InsertListItem(panel, ring, i - first, std::string(LangText("Pilot ", "Pilote ")) + gPilots[i]->label, i);
    gCurrentPilot = gPilots[0];
}

void FillLapDisplayTable()
{
    const PilotSession *p = gCurrentPilot;
    const int panel = gLapDisplayPanel;
    int rows = 0;
    GetNumTableRows(panel, LAPDISPLAY_TABLE, &rows);
    if (rows > 0)
        DeleteTableRows(panel, LAPDISPLAY_TABLE, 1, -1);
    if (!p || p->nbLaps < 1)
        return;
    const int colour = p == gPilots[0] ? 0xFF0000 : 0x0000FF;
    InsertTableRows(panel, LAPDISPLAY_TABLE, -1, p->nbLaps);
    for (int i = 0; i < p->nbLaps; i++) {
        const UiCell cell{1, i + 1};
        SetTableCellVal(panel, LAPDISPLAY_TABLE, cell, p->laps[i].timeText);
        SetTableCellAttribute(panel, LAPDISPLAY_TABLE, cell, ATTR_TEXT_COLOR, colour);
        SetTableCellAttribute(panel, LAPDISPLAY_TABLE, cell, ATTR_TEXT_BGCOLOR,
                              p->laps[i].enabled ? (int)VAL_WHITE : (int)GREY_CELL);
    }
}

void DisplayLap(int, int, void *, int)
{
    if (LoadedPilots() < 1)
        return;
    for (int p = 0; p < 2; p++) {
        gDisplayShownFlags[p].clear();
        if (p < LoadedPilots())
            for (int i = 0; i < gPilots[p]->nbLaps; i++)
                gDisplayShownFlags[p].push_back(gPilots[p]->laps[i].enabled);
    }
    FillPilotRing(gLapDisplayPanel, LAPDISPLAY_PILOT_RING, 0);
    FillLapDisplayTable();
    InstallPopup(gLapDisplayPanel);
}

int LapDisplayClick(int panel, int control, int event, void *, int eventData1, int eventData2)
{
    if (event != EVENT_LEFT_DOUBLE_CLICK)
        return 0;
    UiCell cell;
    if (GetTableCellFromPoint(panel, control, eventData2, eventData1, &cell) < 0)
        return 0;
    if (ToggleLapEnabled(gCurrentPilot, cell.row - 1) == 0)
        FillLapDisplayTable();
    return 0;
}

int ChangePilotLapDisplay(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    int index = 0;
    GetCtrlVal(panel, control, &index);
    if (index >= 0 && index < LoadedPilots())
        gCurrentPilot = gPilots[index];
    FillLapDisplayTable();
    return 0;
}

static bool FlagsChanged(int p)
{
    const PilotSession *pilot = gPilots[p];
    if ((int)gDisplayShownFlags[p].size() != pilot->nbLaps)
        return true;
    for (int i = 0; i < pilot->nbLaps; i++)
        if (pilot->laps[i].enabled != gDisplayShownFlags[p][i])
            return true;
    return false;
}

int OKLapDisplay(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    RemovePopup(0);
    RefreshLapRings();
    /* Every pilot whose flags changed is written, not only the one shown
    ** last. A pilot that shares its file with the other, or whose write was
    ** refused, is read back so that memory and file agree. */
    for (int p = 0; p < LoadedPilots(); p++) {
        if (!FlagsChanged(p))
            continue;
        PilotSession *pilot = gPilots[p];
        const bool shared = LoadedPilots() == 2 && SameSessionFile(gPilots[0], gPilots[1]);
        const int r = WriteLapTable(pilot);
        if (r == ZUV_WRITE_READONLY || r == ZUV_WRITE_REPLACED) {
            /* Nothing written: the flags go back to what the file holds. */
            for (int i = 0; i < pilot->nbLaps && i < (int)gDisplayShownFlags[p].size(); i++)
                pilot->laps[i].enabled = gDisplayShownFlags[p][i];
            RefreshLapRings();
        }
        if (r != 0)
            ShowSessionWriteError(pilot, r);
        if (r == ZUV_WRITE_REPLACED)
            break;   /* the sessions may have been opened again */
        if (r != 0 || shared)
            RefreshAfterLapWrite(pilot);
    }
    for (std::vector<int32_t> &flags : gDisplayShownFlags)
        flags.clear();
    return 0;
}

/* Close box or Escape: the popup goes without writing, and the toggles
** made in it are undone, so that memory keeps agreeing with the file. */
int CloseLapDisplay(int, int event, void *, int eventData1, int)
{
    if (event != EVENT_CLOSE &&
        !(event == EVENT_KEYPRESS && GetKeyPressEventVirtualKey(eventData1) == VAL_ESC_VKEY))
        return 0;
    for (int p = 0; p < LoadedPilots(); p++) {
        PilotSession *pilot = gPilots[p];
        for (int i = 0; i < pilot->nbLaps && i < (int)gDisplayShownFlags[p].size(); i++)
            pilot->laps[i].enabled = gDisplayShownFlags[p][i];
    }
    for (std::vector<int32_t> &flags : gDisplayShownFlags)
        flags.clear();
    RemovePopup(0);
    return 0;
}

/* ---- beacon popup ------------------------------------------------------------------------------ */

int ApplyBeacon(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    RemovePopup(0);
    PilotSession *pilot = gCurrentPilot;
    /* Seconds only: in distance mode the page's shift is metres. */
    if (!pilot || !gCurrentPage || gCurrentPage->tempsDistance != 0 || gCurrentPage->pan == 0.0f)
        return 0;
    if (!SessionFileEditable(pilot))
        return 0;
    const int r = ShiftBeacon(pilot, gCurrentPage->pan);
    if (r == -1)
        ShowSessionWriteError(pilot);
    if (r != LAPEDIT_OK)
        return 0;   /* a move out of the session is refused silently */
    RebuildLapChannels(pilot);
    for (int p = 0; p < LoadedPilots(); p++)
        if (gPilots[p] != pilot && SameSessionFile(pilot, gPilots[p])) {
            ReloadLapTable(gPilots[p]);   /* the other pilot of the same file */
            RebuildLapChannels(gPilots[p]);
        }
    RefreshLapScreen();
    return 0;
}

int MoveLeft(int, int, int, void *, int, int)
{
    return 0;
}

int MoveRight(int, int, int, void *, int, int)
{
    return 0;
}

/* ---- menu commands ----------------------------------------------------------------------------- */

static bool PilotLoaded(int p)
{
    return p < LoadedPilots();
}

/* The lap-tools pilot p with a lap shown; a message otherwise. */
static bool ChooseToolPilot(int p)
{
    if (!PilotLoaded(p))
        return false;
    gCurrentPilot = gPilots[p];
    if (gCurrentPilot->currentLapIndex >= 0 && gCurrentPilot->currentLapIndex < gCurrentPilot->nbLaps)
        return true;
    ShowEditMessage(EDIT_MSG_NO_LAP);
    return false;
}

static void SplitLapOf(int p)
{
    if (!ChooseToolPilot(p))
        return;
    FillSplitLapPopup();
    InstallPopup(gSplitPanel);
}

static void MergeLapOf(int p)
{
    if (!ChooseToolPilot(p))
        return;
    if (FillMergeLapPopup() != 0) {
        ShowEditMessage(EDIT_MSG_NO_NEXT_LAP);
        return;
    }
    InstallPopup(gMergePanel);
}

static void RestoreLapsOf(int p)
{
    if (!PilotLoaded(p) || !SessionFileEditable(gPilots[p]))
        return;
    const int r = RestoreLapTable(gPilots[p]);
    if (r != 0)
        ShowSessionWriteError(gPilots[p], r);
}

void SplitLapPilotA(int, int, void *, int) { SplitLapOf(0); }
void SplitLapPilotB(int, int, void *, int) { SplitLapOf(1); }
void MergeLapPilotA(int, int, void *, int) { MergeLapOf(0); }
void MergeLapPilotB(int, int, void *, int) { MergeLapOf(1); }
void RestoreLapsPilotA(int, int, void *, int) { RestoreLapsOf(0); }
void RestoreLapsPilotB(int, int, void *, int) { RestoreLapsOf(1); }

void ShiftLapPilotB(int, int, void *, int)
{
    if (!PilotLoaded(1) || !gCurrentPage)
        return;
    gCurrentPilot = gPilots[1];
    /* The page's shift is seconds in time mode only; in distance mode it
    ** would be metres, which the lap starts cannot take. */
    if (gCurrentPage->tempsDistance != 0 || gCurrentPage->pan == 0.0f || !SessionFileEditable(gPilots[1]))
        return;
    if (ShiftPilotLaps(gPilots[1], gCurrentPage->pan) != LAPEDIT_OK)
        return;   /* a shift out of the session is refused silently */
    /* Once written, the laps start where the shifted traces showed them:
    ** the traces' own shift would now move them a second time. */
    const int r = WriteLapTable(gPilots[1]);
    if (r != 0)
        ShowSessionWriteError(gPilots[1], r);
    else
        ForgetPilotShift(1);
    RefreshAfterLapWrite(gPilots[1]);
}

/* Cancel of the lap tools' and the calibration editor's popups: the
** popup goes, nothing changes. Registered under the resource name the
** popups share. */
static int CancelToolPopup(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        RemovePopup(0);
    return 0;
}

void RegisterLapToolCallbacks()
{
    RegisterCallback("CancelPopup", CancelToolPopup);
    RegisterCallback("SplitLapPilotA", SplitLapPilotA);
    RegisterCallback("SplitLapPilotB", SplitLapPilotB);
    RegisterCallback("MergeLapPilotA", MergeLapPilotA);
    RegisterCallback("MergeLapPilotB", MergeLapPilotB);
    RegisterCallback("ShiftLapPilotB", ShiftLapPilotB);
    RegisterCallback("DisplayLap", DisplayLap);
    RegisterCallback("RestoreLapsPilotA", RestoreLapsPilotA);
    RegisterCallback("RestoreLapsPilotB", RestoreLapsPilotB);
    RegisterCallback("ApplTime", ApplTime);
    RegisterCallback("ApplDist", ApplDist);
    RegisterCallback("ApplySplit", ApplySplit);
    RegisterCallback("ApplyMerge", ApplyMerge);
    RegisterCallback("LapDisplayClick", LapDisplayClick);
    RegisterCallback("ChangePilotLapDisplay", ChangePilotLapDisplay);
    RegisterCallback("OKLapDisplay", OKLapDisplay);
    RegisterCallback("CloseLapDisplay", CloseLapDisplay);
    RegisterCallback("ApplyBeacon", ApplyBeacon);
    RegisterCallback("MoveLeft", MoveLeft);
    RegisterCallback("MoveRight", MoveRight);
}
