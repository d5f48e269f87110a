/*
** Loading of session data files into the pilot records (their writer and
** the loaded files' stamps are in zuvwriter.cpp).
**
** Owns gPilotA, gPilotB, gPilots, gNbPilots, gPilotFilePath, gCurrentPilot,
** gCurrentChannel and gUtcChannels (all on the user-interface thread).
** Each loaded record carries its own file's logger tag and version. AdoptPilotFiles() is the only writer of
** the pilot records during a load; the lap tools and the channel
** configuration change some fields afterwards.
**
** A load reads each file into a fresh PilotSession (ReadPilotFiles, which
** changes nothing else) and moves the fresh records into gPilots only when
** every pilot was read, decoded and checked (AdoptPilotFiles):
**
**     nothing open (gNbPilots -1) --OpenPilotFiles ok--> open (1 or 2)
**     open --OpenPilotFiles ok--> open (records replaced)
**     any --OpenPilotFiles failed--> nothing open (asked records emptied)
**     open --ReadPilotFiles failed--> open as it was (the open sequence)
**
** Everything read from the file is checked before use: the sample totals and
** every channel's sample block against the file's real size (64-bit sums),
** sample sizes and rates against the allowed values, lap starts and counts
** against the totals, so a damaged file gives a load code, never a crash.
*/
#include "session/OpenZuvFile.h"

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/text.h"
#include "session/MathEditor.h"
#include "session/createcanaux.h"
#include "session/helpers.h"
#include "session/settings.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

PilotSession gPilotA, gPilotB;
PilotSession *gPilots[4] = {&gPilotA, &gPilotB, nullptr, nullptr};
int gNbPilots = -1;
char gPilotFilePath[2][PATH_SIZE];
PilotSession *gCurrentPilot = nullptr;
ChannelRecord *gCurrentChannel = nullptr;
UtcChannels gUtcChannels;
LoadTimings gLoadTimings;

double LoadClock()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int ChannelClassOfType(int type)
{
    if (type >= 1 && type <= 99)
        return CLASS_ANALOG;
    if (type >= 100 && type <= 126)
        return CLASS_SUSP;
    if (type >= 127 && type <= 135)
        return CLASS_BITFIELD;
    if (type >= 170 && type <= 199)
        return CLASS_GPS;
    return CLASS_NONE;
}

/* ---- texts ----------------------------------------------------------- */

/* Bytes of a fixed field up to its first NUL, CP1252 -> UTF-8, into out;
** a text longer than out is cut before a whole character, never inside one. */
static void CopyFieldUtf8(const uint8_t *field, size_t n, char *out, size_t capacity)
{
    size_t len = 0;
    while (len < n && field[len])
        len++;
    std::string s = Cp1252ToUtf8(std::string_view((const char *)field, len));
    size_t m = std::min(s.size(), capacity - 1);
    while (m < s.size() && m > 0 && ((unsigned char)s[m] & 0xC0) == 0x80)
        m--;
    memcpy(out, s.data(), m);
    out[m] = '\0';
}

/* Identifier or label: 8 CP1252 bytes up to the first NUL, as UTF-8,
** trailing blanks removed. */
static void CopyIdent(const uint8_t *field, char out[CHANNEL_NAME_SIZE])
{
    CopyFieldUtf8(field, 8, out, CHANNEL_NAME_SIZE);
    TrimTrailingBlanks(out);
}

void TrimTrailingBlanks(char *text)
{
    size_t n = strlen(text);
    while (n > 1 && text[n - 1] == ' ')
        text[--n] = '\0';
}

void SplitHeaderText(const char *text, PilotSession *pilot)
{
    const uint8_t *t = (const uint8_t *)text;
    CopyFieldUtf8(t, 32, pilot->name, sizeof pilot->name);
    CopyFieldUtf8(t + 32, 10, pilot->date, sizeof pilot->date);
    CopyFieldUtf8(t + 43, 5, pilot->time, sizeof pilot->time);
    /* The name field is blank- or NUL-padded: the padding is no part of it. */
    for (size_t n = strlen(pilot->name); n > 0 && pilot->name[n - 1] == ' ';)
        pilot->name[--n] = '\0';
}

/* ---- releasing ------------------------------------------------------- */

void FreePilotSession(PilotSession *pilot)
{
    if (pilot)
        *pilot = PilotSession{};
}

void FreeLapRecord(LapRecord *lap)
{
    if (!lap)
        return;
    std::vector<float>().swap(lap->distance);
    std::vector<float>().swap(lap->time);
}

void FreeChannelSamples(ChannelRecord *channel)
{
    if (channel)
        std::vector<float>().swap(channel->samples);
}

/* ---- sample-count rules ------------------------------------------------ */

int FixBaseRateCount(int32_t counts[NB_RATES])
{
    if (counts[7] != 0 && counts[7] <= 0xFFFF00)
        return 0;
    if (counts[3] >= 1 && counts[3] < 0xCCCC0) {
        counts[7] = (int32_t)((int64_t)counts[3] * 200 / 10);
        return 0;
    }
    counts[7] = 0;
    return LOAD_ERR_COUNTERS;
}

/* The rule shared by the totals and the lap starts: below 10 Hz the value is
** t * f / 10; above, a value outside [e, e + f / 10] becomes e. */
static int32_t NormalisedCount(int32_t value, int64_t t, int k)
{
    const int f = (int)gRateFrequencies[k];
    const int64_t e = t * f / 10;
    if (f < 10)
        return (int32_t)e;
    if (f > 10 && (value < e || value > e + f / 10))
        return (int32_t)e;
    return value;
}

int NormaliseSampleCounts(PilotSession *pilot)
{
    if (pilot->logInfo1 > 0x7FFFFFFFu) pilot->logInfo1 = 0;
    if (pilot->logInfo2 > 0x7FFFFFFFu) pilot->logInfo2 = 0;
    if (pilot->logInfo3 > 50000u) pilot->logInfo3 = 0;
    if (pilot->logInfo4 > 50000u) pilot->logInfo4 = 0;
    if (pilot->logInfo5 > 50000u) pilot->logInfo5 = 0;
    const int64_t t = pilot->sampleCount[3];
    for (int k = 0; k < NB_RATES; k++) {
        if (t * (int64_t)gRateFrequencies[k] / 10 < 10)
            return LOAD_ERR_COUNTERS;
        pilot->sampleCount[k] = NormalisedCount(pilot->sampleCount[k], t, k);
    }
    const int n = (int)pilot->laps.size();
    for (int i = 0; i + 1 < n; i++) {
        LapRecord &lap = pilot->laps[i];
        for (int k = 0; k < NB_RATES; k++)
            lap.start[k] = NormalisedCount(lap.start[k], lap.start[3], k);
    }
    if (n > 0)
        for (int k = 0; k < NB_RATES; k++)
            pilot->laps[n - 1].start[k] = pilot->sampleCount[k] - 1;
    return 0;
}

void DeriveLapCounts(PilotSession *pilot)
{
    std::vector<LapRecord> &laps = pilot->laps;
    const int n = (int)laps.size();
    for (int i = 0; i + 1 < n; i++) {
        LapRecord &lap = laps[i];
        lap.timeMs = laps[i + 1].timeMs;
        for (int k = 0; k < NB_RATES; k++) {
            /* Starts and counts stay within the totals whatever the file holds. */
            const int32_t total = pilot->sampleCount[k];
            lap.start[k] = std::clamp(lap.start[k], 0, total - 1);
            int64_t c = (int64_t)laps[i + 1].start[k] - lap.start[k];
            if (lap.start[k] + c >= total)
                c = total - lap.start[k];
            lap.count[k] = (int32_t)std::max<int64_t>(c, 0);
        }
    }
    if (n > 0) {
        LapRecord &end = laps[n - 1];
        for (int k = 0; k < NB_RATES; k++) {
            end.start[k] = std::clamp(end.start[k], 0, std::max(pilot->sampleCount[k] - 1, 0));
            end.count[k] = 0;
        }
    }
    /* Drop the empty laps; the end entry is always dropped and stays last. */
    std::vector<LapRecord> kept;
    kept.reserve(n);
    for (int i = 0; i + 1 < n; i++)
        if (laps[i].count[7] >= 1)
            kept.push_back(std::move(laps[i]));
    pilot->nbLaps = (int32_t)kept.size();
    if (n > 0)
        kept.push_back(std::move(laps[n - 1]));
    laps = std::move(kept);
}

void ClampLapCountsToBaseRate(LapRecord *lap)
{
    for (int k = 6; k >= 1; k--) {
        const float r = 200.0f / gRateFrequencies[k];
        if ((float)lap->count[7] < (float)lap->count[k] * r)
            lap->count[k] = (int32_t)((float)lap->count[7] / r);
    }
}

/* ---- header reader ------------------------------------------------------ */

/* Speed correction from the circumference at logging (0x060); a "not set"
** value (two blanks) is to get the current circumference written in its
** place, once the load is adopted (WriteCircumferenceAtLogging). */
static void ReadWheelData(PilotSession *pilot, const uint8_t *h)
{
    pilot->wheelCircumference = GetU16(h + ZUV_CIRCUMFERENCE);
    const uint16_t logged = GetU16(h + ZUV_LOGGED_CIRCUMFERENCE);
    pilot->speedCorrection = 1.0f;
    pilot->circumferenceToWrite = logged == 0x2020;
    if (logged == 0x2020) {
        /* the correction stays 1.0 */
    } else if (pilot->wheelCircumference != 0 && logged != 0) {
        pilot->speedCorrection = (float)pilot->wheelCircumference / (float)logged;
        if (pilot->speedCorrection > 65535.0f)
            pilot->speedCorrection = 1.0f;
    }
    const uint8_t pulses = h[ZUV_WHEEL_PULSES];
    pilot->wheelPulses = (pulses == 0 || pulses > 50) ? 4 : pulses;
}

/* Working lap entries, their kinds and names; named: the file's laps carry
** kinds and names (version 2 or later and the tag ZUV_DIAG_TAG). */
static void ReadLapEntries(std::vector<LapRecord> *out, const uint8_t *h, int entries, bool named)
{
    out->assign((size_t)entries, LapRecord{});
    for (int i = 0; i < entries; i++) {
        const uint8_t *e = h + ZUV_WORKING_LAPS + ZUV_LAP_ENTRY_SIZE * i;
        LapRecord &lap = (*out)[i];
        lap.lapByte = e[0];
        lap.enabled = e[0] == 0xD0 ? 0 : 1;
        lap.timeMs = (int32_t)GetU24(e + 1);
        lap.aux = GetU24(e + 5);
        for (int k = 0; k < NB_RATES; k++)
            lap.start[k] = (int32_t)GetU24(e + 8 + 3 * k);
        FixBaseRateCount(lap.start);
        if (named) {
            lap.kind = h[ZUV_LAP_KINDS + i];
            memcpy(lap.storedName, h + ZUV_LAP_NAMES + ZUV_LAP_NAME_SIZE * i, ZUV_LAP_NAME_SIZE);
        }
    }
    NameLapEntries(out, named);
    if (entries == 0)   /* a table without entries gets an end entry of its own */
        out->assign(1, LapRecord{});
}

void NameLapEntries(std::vector<LapRecord> *entries, bool named)
{
    int sectors = 1, laps = 1;
    for (size_t i = 0; i < entries->size(); i++) {
        LapRecord &lap = (*entries)[i];
        std::string name = CFormat("%02d", (int)i + 1);
        if (named) {
            char stored[sizeof lap.name] = {};
            CopyFieldUtf8(lap.storedName, ZUV_LAP_NAME_SIZE, stored, sizeof stored);
            if (lap.kind == 0 || lap.kind == 2)
                name = CFormat("S%02d", sectors++);
            else if (lap.kind == 1 || lap.kind == 3)
                name = CFormat("L%02d", laps++);
            if (lap.kind >= 2 && stored[0])
                name = stored;   /* the user's name; its count goes on */
        }
        snprintf(lap.name, sizeof lap.name, "%s", name.c_str());
    }
}

bool FileHasLapNames(uint8_t version, const char *tag)
{
    return version >= 2 && strncmp(tag, ZUV_DIAG_TAG, 16) == 0;
}

int ReadWorkingLapTable(BinFile *file, std::vector<LapRecord> *laps)
{
    std::vector<uint8_t> h;
    if (!file || BinReadVec(file, 0, ZUV_HEADER_END, &h) < ZUV_VERSION + 1)
        return -1;
    h.resize(ZUV_HEADER_END, 0);   /* a short file reads as zeros */
    char tag[17] = {};
    memcpy(tag, &h[ZUV_LOGGER_TAG], 16);
    const int entries = std::min<int>(h[ZUV_WORKING_ENTRIES], ZUV_MAX_LAP_ENTRIES);
    ReadLapEntries(laps, h.data(), entries, FileHasLapNames(h[ZUV_VERSION], tag));
    return 0;
}

int DecodeDescriptor(const uint8_t *d, int slot, int index, uint8_t version, ChannelRecord *c)
{
    c->type = d[0];
    c->channelClass = ChannelClassOfType(c->type);
    c->fileIndex = index;
    c->descOffset = ZUV_DESCRIPTORS + ZUV_DESCRIPTOR_SIZE * slot;
    CopyIdent(d + 0x01, c->ident);
    CopyIdent(d + 0x09, c->label);
    CopyFieldUtf8(d + 0x18, 8, c->unit, sizeof c->unit);
    c->sampleSize = (int8_t)d[0x11];
    if (c->sampleSize != 1 && c->sampleSize != 2 && c->sampleSize != 4)
        return LOAD_ERR_TABLE;
    c->rateIndex = RateIndexFromFrequency(d[0x12]);
    if ((int)gRateFrequencies[c->rateIndex] != d[0x12])
        return LOAD_ERR_TABLE;
    c->rate = gRateFrequencies[c->rateIndex];
    c->dataOffset = version >= 3 ? GetU32(d + 0x3C) : GetU24(d + 0x13);
    c->filter = (int8_t)d[0x16];
    c->counterMode = d[0x36];
    c->gain = GetF32(d + 0x20);
    c->offset = GetF32(d + 0x24);
    c->min = GetF32(d + 0x2B);
    c->max = GetF32(d + 0x2F);
    /* Calibration table: up to 8 points in the slot, the first 6 kept in
    ** the record; zero-width or non-finite segments are left out. */
    int8_t nb = (int8_t)d[0x17];
    c->nbCalPoints = nb > 8 ? 8 : nb;
    const int n = c->nbCalPoints;
    for (int j = 0; j < n && j < MAX_CAL_POINTS; j++) {
        c->calX[j] = GetF32(d + 0x40 + 8 * j);
        c->calY[j] = GetF32(d + 0x44 + 8 * j);
    }
    for (int j = 0; j + 1 < n; j++) {
        const float x0 = GetF32(d + 0x40 + 8 * j), y0 = GetF32(d + 0x44 + 8 * j);
        const float x1 = GetF32(d + 0x48 + 8 * j), y1 = GetF32(d + 0x4C + 8 * j);
        if (!(x1 != x0))
            continue;
        CalibrationSegment s;
        s.x0 = x0;
        s.x1 = x1;
        s.slope = (y1 - y0) / (x1 - x0);
        s.intercept = y0 - s.slope * x0;
        if (std::isfinite(s.slope) && std::isfinite(s.intercept))
            c->calSegments.push_back(s);
    }
    return 0;
}

/* Every channel's sample block must lie inside the file. */
static int CheckSampleBlocks(const PilotSession *pilot, int64_t fileSize)
{
    for (const ChannelRecord &c : pilot->channels) {
        const int64_t end = (int64_t)c.dataOffset +
                            (int64_t)pilot->sampleCount[c.rateIndex] * c.sampleSize;
        if (end > fileSize)
            return LOAD_ERR_COUNTERS;
    }
    return 0;
}

/* ReadDataFileHeader; *entries = the working table's entry count as the
** file gives it (at most 99; 0 when the table is empty). */
static int ReadHeaderAndEntries(PilotSession *pilot, BinFile *file, int index, int *entries)
{
    std::vector<uint8_t> h;
    BinReadVec(file, 0, ZUV_HEADER_END, &h);
    h.resize(ZUV_HEADER_END, 0);   /* a short file reads as zeros */

    pilot->fileVersion = h[ZUV_VERSION];
    pilot->memStatus = h[ZUV_MEM_STATUS];
    ReadWheelData(pilot, h.data());
    SplitHeaderText((const char *)h.data() + ZUV_NAME, pilot);
    pilot->imperial = -1;
    CopyFieldUtf8(h.data() + ZUV_COMMENT, 255, pilot->comment, sizeof pilot->comment);
    pilot->logInfo1 = GetU32(&h[ZUV_LOG_INFO1]);
    pilot->logInfo2 = GetU32(&h[ZUV_LOG_INFO2]);
    pilot->logInfo3 = GetU16(&h[ZUV_LOG_INFO3]);
    pilot->logInfo4 = GetU16(&h[ZUV_LOG_INFO4]);
    pilot->logInfo5 = GetU16(&h[ZUV_LOG_INFO5]);
    memset(pilot->loggerTag, 0, sizeof pilot->loggerTag);
    if (pilot->fileVersion >= 2)
        memcpy(pilot->loggerTag, &h[ZUV_LOGGER_TAG], 16);

    /* Totals: the 10 Hz total bounds every allocation of the load, so it
    ** must be one the file could hold (at least a byte per 10 Hz sample). */
    const uint32_t t = GetU32(&h[ZUV_TOTALS + 4 * 3]);
    if ((int64_t)t > file->size || t > INT32_MAX / 20)
        return LOAD_ERR_COUNTERS;
    for (int k = 0; k < NB_RATES; k++)
        pilot->sampleCount[k] = (int32_t)std::min<uint32_t>(GetU32(&h[ZUV_TOTALS + 4 * k]), INT32_MAX);

    *entries = std::min<int>(h[ZUV_WORKING_ENTRIES], ZUV_MAX_LAP_ENTRIES);
    ReadLapEntries(&pilot->laps, h.data(), *entries, FileHasLapNames(pilot->fileVersion, pilot->loggerTag));
    pilot->nbLaps = (int32_t)pilot->laps.size();

    pilot->channels.reserve(ZUV_MAX_DESCRIPTORS);
    for (int i = 0; i < ZUV_MAX_DESCRIPTORS; i++) {
        const uint8_t *d = &h[ZUV_DESCRIPTORS + ZUV_DESCRIPTOR_SIZE * i];
        if (d[1] == 0x00 || d[1] == 0xFF)
            break;
        if (ChannelClassOfType(d[0]) == CLASS_NONE)
            continue;   /* a descriptor of no class is not loaded */
        ChannelRecord c;
        int r = DecodeDescriptor(d, i, index, pilot->fileVersion, &c);
        if (r < 0)
            return r;
        switch (c.channelClass) {
        case CLASS_ANALOG: pilot->nbAnalog++; break;
        case CLASS_SUSP: pilot->nbSusp++; break;
        case CLASS_BITFIELD: pilot->nbBitField++; break;
        default: pilot->nbGps++; break;
        }
        pilot->channels.push_back(std::move(c));
    }
    pilot->nbChannels = (int32_t)pilot->channels.size();
    pilot->refRateIndex = REF_RATE_INDEX;

    FixBaseRateCount(pilot->sampleCount);
    int r = NormaliseSampleCounts(pilot);
    if (r < 0)
        return r;
    r = CheckSampleBlocks(pilot, file->size);
    if (r < 0)
        return r;

    pilot->sessionLap = std::make_unique<LapRecord>();
    LapRecord &s = *pilot->sessionLap;
    s.timeMs = 100 * pilot->sampleCount[3];
    s.enabled = 1;
    for (int k = 0; k < NB_RATES; k++)
        s.count[k] = pilot->sampleCount[k] - 1;
    pilot->fileIndex = index;
    snprintf(pilot->label, sizeof pilot->label, "%c", 'A' + (index & 3));
    return 0;
}

int ReadDataFileHeader(PilotSession *pilot, BinFile *file, int index)
{
    int entries = 0;
    return ReadHeaderAndEntries(pilot, file, index, &entries);
}

/* The header of a file that is not being loaded, read for reading only;
** the loaded records are not touched. */
static int ReadHeaderOfOtherFile(const char *path, PilotSession *pilot, int *entries, bool *named)
{
    BinFile file;
    if (!path || !path[0] || !BinOpen(&file, HostPath(path), BIN_READ))
        return LOAD_ERR_OPEN;
    const int r = ReadHeaderAndEntries(pilot, &file, 0, entries);
    *named = FileHasLapNames(pilot->fileVersion, pilot->loggerTag);
    return r;
}

int ReadSessionFileHeader(const char *path, PilotSession *pilot)
{
    int entries = 0;
    bool named = false;
    return ReadHeaderOfOtherFile(path, pilot, &entries, &named);
}

int ReadSessionFileSummary(const char *path, SessionFileSummary *out)
{
    PilotSession p;
    int entries = 0;
    bool named = false;
    const int r = ReadHeaderOfOtherFile(path, &p, &entries, &named);
    if (r < 0)
        return r;
    out->total = p.sampleCount[REF_RATE_INDEX];
    out->entries = entries;
    out->named = named;
    out->entryLaps = std::move(p.laps);
    memcpy(out->comment, p.comment, sizeof out->comment);
    return 0;
}

/* ---- lists ------------------------------------------------------------ */

static void RenumberList(std::vector<ChannelRecord *> &list)
{
    for (size_t i = 0; i < list.size(); i++)
        if (list[i])
            list[i]->listIndex = (int32_t)i;
}

static void SortList(std::vector<ChannelRecord *> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const ChannelRecord *a, const ChannelRecord *b) {
        return strcmp(a->ident, b->ident) < 0;
    });
    RenumberList(list);
}

void SortChannelsByName(PilotSession *pilot)
{
    SortList(pilot->analogList);
    SortList(pilot->bitFieldList);
    SortList(pilot->suspList);
}

void RemoveAbsentChannels(std::vector<ChannelRecord *> *list, int32_t *count)
{
    std::erase_if(*list, [](const ChannelRecord *c) { return c && !c->present; });
    *count = (int32_t)list->size();
    RenumberList(*list);
}

void RemoveAbsentChannelsAllLists(PilotSession *pilot)
{
    RemoveAbsentChannels(&pilot->analogList, &pilot->nbAnalog);
    RemoveAbsentChannels(&pilot->bitFieldList, &pilot->nbBitField);
    RemoveAbsentChannels(&pilot->suspList, &pilot->nbSusp);
}

static void MarkAbsent(PilotSession *from, const PilotSession *other)
{
    for (ChannelRecord &c : from->channels)
        if (!FindChannelByName(other, c.ident))
            c.present = 0;
}

int AlignPilotChannels(PilotSession *pilotA, PilotSession *pilotB)
{
    MarkAbsent(pilotA, pilotB);
    MarkAbsent(pilotB, pilotA);
    RemoveAbsentChannelsAllLists(pilotA);
    RemoveAbsentChannelsAllLists(pilotB);
    SortChannelsByName(pilotA);
    SortChannelsByName(pilotB);
    return 1;
}

int CheckChannelLists(PilotSession *pilot)
{
    if (pilot->nbAnalog == 0)
        return LOAD_ERR_NO_CHANNEL;
    std::vector<ChannelRecord *> *lists[] = {&pilot->analogList, &pilot->bitFieldList,
                                             &pilot->suspList, &pilot->derivedList,
                                             &pilot->gpsList};
    for (std::vector<ChannelRecord *> *list : lists) {
        for (ChannelRecord *c : *list)
            if (!c)
                return LOAD_ERR_TABLE;
        RenumberList(*list);
    }
    return 1;
}

/* ---- checker ------------------------------------------------------------ */

static bool CheckLap(const PilotSession *p, const LapRecord &lap)
{
    for (int k = 0; k < NB_RATES; k++)
        if (lap.start[k] < 0 || lap.count[k] < 0 ||
            (int64_t)lap.start[k] + lap.count[k] > p->sampleCount[k])
            return false;
    return true;
}

bool CheckPilotSession(const PilotSession *p)
{
    const std::pair<const std::vector<ChannelRecord *> *, int32_t> lists[] = {
        {&p->analogList, p->nbAnalog}, {&p->bitFieldList, p->nbBitField},
        {&p->suspList, p->nbSusp}, {&p->derivedList, p->nbDerived}, {&p->gpsList, p->nbGps}};
    for (const auto &[list, count] : lists) {
        if ((int32_t)list->size() != count)
            return false;
        for (size_t i = 0; i < list->size(); i++) {
            const ChannelRecord *c = (*list)[i];
            if (!c || c->listIndex != (int32_t)i)
                return false;
            if (c->rateIndex < 0 || c->rateIndex >= NB_RATES ||
                c->nbSamples != p->sampleCount[c->rateIndex] ||
                (int64_t)c->samples.size() != c->nbSamples)
                return false;
        }
    }
    if (p->nbDerived > MAX_DERIVED || (int32_t)p->laps.size() != p->nbLaps + 1)
        return false;
    for (int k = 0; k < NB_RATES; k++)
        if (p->sampleCount[k] < 10)
            return false;
    for (int i = 0; i <= p->nbLaps; i++) {
        if (!CheckLap(p, p->laps[i]))
            return false;
        if (i < p->nbLaps && p->laps[i].count[7] < 1)
            return false;
    }
    return p->sessionLap && CheckLap(p, *p->sessionLap);
}

/* ---- the load ------------------------------------------------------------ */

int LoadPilotFile(const char *path, int index, PilotSession *out)
{
    /* A file that cannot be opened for update (read-only, in an archive,
    ** another user's) is opened for reading: it can be looked at, and the
    ** edits refuse it. */
    BinFile file;
    int readOnly = 0;
    if (!path || !path[0])
        return LOAD_ERR_OPEN;
    if (!BinOpen(&file, HostPath(path), BIN_UPDATE)) {
        if (!BinOpen(&file, HostPath(path), BIN_READ))
            return LOAD_ERR_OPEN;
        readOnly = 1;
    }
    PilotSession p;
    const double t0 = LoadClock();
    int r = ReadDataFileHeader(&p, &file, index);
    gLoadTimings.read += LoadClock() - t0;
    if (r < 0)
        return r;
    snprintf(p.filePath, sizeof p.filePath, "%s", path);
    p.colour = gPilotColours[index & 3];
    r = DecodeChannels(&p, &file, index);
    if (r < 0)
        return r;
    BinClose(&file);
    p.readOnly = readOnly;
    ReadSessionFileStamp(path, &p.stamp);
    *out = std::move(p);
    return 0;
}

/* The clock channels of a decoded pilot, looked up before the two pilots'
** lists are aligned: pilot A's clock does not depend on what pilot B logs. */
static UtcChannels FindUtcChannels(PilotSession *pilot)
{
    UtcChannels utc;
    utc.hour = FindChannelByName(pilot, "H_UTC");
    utc.minute = FindChannelByName(pilot, "MIN_UTC");
    utc.second = FindChannelByName(pilot, "SEC_UTC");
    utc.present = utc.hour && utc.minute && utc.second;
    return utc;
}

int LoadedPilots()
{
    return std::clamp(gNbPilots, 0, 2);
}

void ClosePilotFiles()
{
    for (int i = 0; i < 2 && i < gNbPilots; i++)
        FreePilotSession(gPilots[i]);
    gNbPilots = -1;
    gCurrentPilot = nullptr;
    gCurrentChannel = nullptr;
    gUtcChannels = UtcChannels{};
}

void ResetOpenZuvFile()
{
    FreePilotSession(&gPilotA);
    FreePilotSession(&gPilotB);
    gPilots[0] = &gPilotA;
    gPilots[1] = &gPilotB;
    gPilots[2] = gPilots[3] = nullptr;
    gNbPilots = -1;
    memset(gPilotFilePath, 0, sizeof gPilotFilePath);
    gCurrentPilot = nullptr;
    gCurrentChannel = nullptr;
    gUtcChannels = UtcChannels{};
    gLoadTimings = LoadTimings{};
}

static int FailLoad(int code)
{
    ClosePilotFiles();
    return code;
}

int ReadPilotFiles(PilotLoad *load)
{
    const int n = gNbPilots;
    if (n < 1 || n > 2)
        return -1;
    const int noDistance = gNoDistanceChannel;   /* the decoding sets it: kept on a failure */
    gNoDistanceChannel = 0;
    gLoadTimings = LoadTimings{};
    const double start = LoadClock();
    PilotSession *fresh = load->pilots;
    PilotSession *loaded[2] = {&fresh[0], &fresh[1]};
    int r = 0;
    load->failedPilot = -1;
    for (int i = 0; i < n && r == 0; i++) {
        r = LoadPilotFile(gPilotFilePath[i], i, &fresh[i]);
        if (r != 0)
            load->failedPilot = i;
        else if (i == 0)
            load->utc = FindUtcChannels(&fresh[0]);
    }
    if (r == 0) {
        const double t0 = LoadClock(), filter0 = gLoadTimings.filter;
        LoadMathChannelsFor(loaded, n);
        gLoadTimings.math += LoadClock() - t0 - (gLoadTimings.filter - filter0);
        const bool bothHaveChannels = n == 2 && fresh[0].nbAnalog > 0 && fresh[1].nbAnalog > 0;
        if (n == 2)
            AlignPilotChannels(&fresh[0], &fresh[1]);
        else
            SortChannelsByName(&fresh[0]);
        for (int i = 0; i < n && r == 0; i++) {
            r = CheckChannelLists(&fresh[i]);
            r = r == LOAD_ERR_NO_CHANNEL && bothHaveChannels ? LOAD_ERR_NO_COMMON : std::min(r, 0);
            if (r != 0)
                load->failedPilot = r == LOAD_ERR_NO_COMMON ? -1 : i;
        }
    }
    for (int i = 0; i < n && r == 0; i++)
        NotePilotSampleBounds(&fresh[i]);
    load->noDistanceChannel = gNoDistanceChannel;
    gNoDistanceChannel = noDistance;
    gLoadTimings.total = LoadClock() - start;
    return r;
}

void NoteSampleBounds(ChannelRecord *channel)
{
    channel->lowest = channel->highest = 0.0f;
    if (channel->samples.empty())
        return;
    float lo = channel->samples[0], hi = lo;
    for (float v : channel->samples) {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    channel->lowest = lo;
    channel->highest = hi;
}

void NotePilotSampleBounds(PilotSession *pilot)
{
    for (ChannelRecord &c : pilot->channels)
        NoteSampleBounds(&c);
    for (ChannelRecord &c : pilot->derivedBlock)
        NoteSampleBounds(&c);
    for (auto &c : pilot->extraDerived)
        if (c)
            NoteSampleBounds(c.get());
}

/* The current circumference written as the circumference at logging of a
** file that had none: a refused write leaves the blanks (the correction
** stays 1.0 and the next load tries again). The stamp follows the write. */
static void WriteCircumferenceAtLogging(PilotSession *pilot)
{
    if (!pilot->circumferenceToWrite)
        return;
    pilot->circumferenceToWrite = 0;
    ZuvPatch patch{ZUV_LOGGED_CIRCUMFERENCE, {0, 0}};
    PutU16(patch.bytes.data(), (uint16_t)pilot->wheelCircumference);
    if (!pilot->readOnly && WriteZuvPatches(pilot->filePath, {patch}) == 0)
        ReadSessionFileStamp(pilot->filePath, &pilot->stamp);
}

void AdoptPilotFiles(PilotLoad *load)
{
    const int n = std::clamp(gNbPilots, 1, 2);
    for (int i = 0; i < n; i++) {
        *gPilots[i] = std::move(load->pilots[i]);
        assert(CheckPilotSession(gPilots[i]));
    }
    /* Only an adopted load writes into its files. */
    for (int i = 0; i < n; i++) {
        if (i > 0 && HostPath(gPilots[i]->filePath) == HostPath(gPilots[0]->filePath)) {
            gPilots[i]->circumferenceToWrite = 0;   /* one file twice: written once */
            gPilots[i]->stamp = gPilots[0]->stamp;
        } else {
            WriteCircumferenceAtLogging(gPilots[i]);
        }
    }
    gNoDistanceChannel = load->noDistanceChannel;
    gCurrentPilot = gPilots[n - 1];
    gCurrentChannel = nullptr;   /* it pointed into the records just replaced */
    gUtcChannels = load->utc;    /* its channels moved with pilot A's channel storage */
}

int OpenPilotFiles()
{
    PilotLoad load;
    int r = ReadPilotFiles(&load);
    if (r != 0)
        return FailLoad(r);
    AdoptPilotFiles(&load);
    return 0;
}
