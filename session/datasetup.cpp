/*
** Channel configuration (see datasetup.h): descriptor writes, the re-read
** of an analog channel, zero at the cursor and the DATACFG dialog.
**
** Owns gDialogShown (the values the dialog opened with, so that OK writes
** only what the user changed). Changes the descriptor fields, samples and
** signed flag of the loaded channels it re-reads. User-interface thread
** only.
*/
#include "session/datasetup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "session/createcanaux.h"
#include "session/error.h"
#include "session/fichxml.h"
#include "session/helpers.h"
#include "session/laptools.h"
#include "shell/lapcommands.h"
#include "shell/InitialisationDesTables.h"
#include "shell/maininterface.h"
#include "shell/menus.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"
#include "shell/Initialisation.h"
#include "uir/xy1024.h"

/* What the dialog showed when it opened, read back from its controls. */
struct DialogShown {
    std::string label, unit;
    double gain = 0, offset = 0, min = 0, max = 0;
    int filter = 0;
};
static DialogShown gDialogShown;

/* ---- helpers ------------------------------------------------------------------- */

/* A text as the 8 CP1252 bytes of a descriptor field, NUL-padded. */
static std::vector<uint8_t> FieldBytes(const char *utf8)
{
    std::string cp = Utf8ToCp1252(utf8);
    std::vector<uint8_t> bytes(8, 0);
    memcpy(bytes.data(), cp.data(), std::min<size_t>(cp.size(), 8));
    return bytes;
}

static std::vector<uint8_t> FloatBytes(float v)
{
    std::vector<uint8_t> bytes(4);
    PutF32(bytes.data(), v);
    return bytes;
}

/* Patches of one descriptor at base for the fields asked. */
static void AddFieldPatches(std::vector<ZuvPatch> *patches, int64_t base, const ChannelConfig &c, unsigned fields)
{
    if (fields & CFG_LABEL)
        patches->push_back({base + 0x09, FieldBytes(c.label)});
    if (fields & CFG_UNIT)
        patches->push_back({base + 0x18, FieldBytes(c.unit)});
    if (fields & CFG_GAIN)
        patches->push_back({base + 0x20, FloatBytes(c.gain)});
    if (fields & CFG_OFFSET)
        patches->push_back({base + 0x24, FloatBytes(c.offset)});
    if (fields & CFG_MIN)
        patches->push_back({base + 0x2B, FloatBytes(c.min)});
    if (fields & CFG_MAX)
        patches->push_back({base + 0x2F, FloatBytes(c.max)});
    if (fields & CFG_FILTER)
        patches->push_back({base + 0x16, {(uint8_t)c.filter}});
}

static ChannelConfig ConfigOf(const ChannelRecord *c)
{
    ChannelConfig cfg;
    snprintf(cfg.label, sizeof cfg.label, "%s", c->label);
    snprintf(cfg.unit, sizeof cfg.unit, "%s", c->unit);
    cfg.gain = c->gain;
    cfg.offset = c->offset;
    cfg.min = c->min;
    cfg.max = c->max;
    cfg.filter = c->filter;
    return cfg;
}

/* Re-reads the channel of that descriptor in every loaded pilot of the file. */
static void RereadEverywhere(const PilotSession *pilot, uint32_t descOffset)
{
    for (int p = 0; p < std::clamp(gNbPilots, 0, 2); p++) {
        if (!SameSessionFile(pilot, gPilots[p]))
            continue;
        for (ChannelRecord &c : gPilots[p]->channels)
            if (c.descOffset == descOffset && c.channelClass == CLASS_ANALOG)
                RereadChannelSamples(gPilots[p], &c);
    }
}

/* ---- writes ------------------------------------------------------------------------- */

int WriteChannelConfig(PilotSession *pilot, ChannelRecord *channel, const ChannelConfig &config, unsigned fields)
{
    if (!pilot || !channel || channel->descOffset < ZUV_DESCRIPTORS)
        return -1;
    std::vector<ZuvPatch> patches;
    AddFieldPatches(&patches, channel->descOffset, config, fields);
    const int r = patches.empty() ? 0 : WritePilotPatches(pilot, patches);
    RereadEverywhere(pilot, channel->descOffset);
    return r;
}

/* Calibration patches of a record when its count or first points differ
** from the descriptor's bytes d. */
static void AddCalibrationPatches(std::vector<ZuvPatch> *patches, int64_t base, const uint8_t *d,
                                  const ChannelRecord &c)
{
    const int count = std::clamp<int>(c.nbCalPoints, 0, 8);
    const int stored = std::min<int>(count, MAX_CAL_POINTS);
    bool same = (int8_t)d[0x17] == c.nbCalPoints;
    for (int k = 0; same && k < stored; k++)
        same = GetF32(d + 0x40 + 8 * k) == c.calX[k] && GetF32(d + 0x44 + 8 * k) == c.calY[k];
    if (same)
        return;
    patches->push_back({base + 0x17, {(uint8_t)c.nbCalPoints}});
    for (int k = 0; k < stored; k++) {
        std::vector<uint8_t> xy(8);
        PutF32(xy.data(), c.calX[k]);
        PutF32(xy.data() + 4, c.calY[k]);
        patches->push_back({base + 0x40 + 8 * k, xy});
    }
}

int WriteChannelDescriptors(PilotSession *pilot, const std::vector<unsigned> &fields)
{
    if (!pilot)
        return -1;
    std::vector<uint8_t> table;
    {
        BinFile file;
        if (!BinOpen(&file, HostPath(pilot->filePath), BIN_READ) ||
            BinReadVec(&file, 0, ZUV_DESCRIPTORS + ZUV_DESCRIPTOR_SIZE * ZUV_MAX_DESCRIPTORS, &table) !=
                (size_t)(ZUV_DESCRIPTORS + ZUV_DESCRIPTOR_SIZE * ZUV_MAX_DESCRIPTORS))
            return -1;
    }
    std::vector<ZuvPatch> patches;
    for (size_t i = 0; i < pilot->channels.size() && i < fields.size(); i++) {
        const ChannelRecord &c = pilot->channels[i];
        if (c.descOffset < ZUV_DESCRIPTORS || c.descOffset + ZUV_DESCRIPTOR_SIZE > table.size())
            continue;
        AddFieldPatches(&patches, c.descOffset, ConfigOf(&c), fields[i]);
        if (fields[i] & CFG_CALIBRATION)
            AddCalibrationPatches(&patches, c.descOffset, &table[c.descOffset], c);
    }
    return patches.empty() ? 0 : WritePilotPatches(pilot, patches);
}

/* ---- re-reading a channel ----------------------------------------------------------------- */

int RereadChannelSamples(PilotSession *pilot, ChannelRecord *channel)
{
    if (!pilot || !channel || channel->channelClass != CLASS_ANALOG)
        return -1;
    BinFile file;
    uint8_t version = 0;
    std::vector<uint8_t> d, raw;
    if (!BinOpen(&file, HostPath(pilot->filePath), BIN_READ) || BinRead(&file, ZUV_VERSION, &version, 1) != 1 ||
        BinReadVec(&file, channel->descOffset, ZUV_DESCRIPTOR_SIZE, &d) != ZUV_DESCRIPTOR_SIZE)
        return -1;
    ChannelRecord fresh;
    const int slot = (int)(channel->descOffset - ZUV_DESCRIPTORS) / ZUV_DESCRIPTOR_SIZE;
    if (DecodeDescriptor(d.data(), slot, pilot->fileIndex, version, &fresh) != 0 ||
        fresh.sampleSize != channel->sampleSize || fresh.rateIndex != channel->rateIndex)
        return -1;
    const size_t bytes = (size_t)channel->nbSamples * (size_t)channel->sampleSize;
    if (BinReadVec(&file, channel->dataOffset, bytes, &raw) != bytes)
        return -1;
    memcpy(channel->label, fresh.label, sizeof channel->label);
    memcpy(channel->unit, fresh.unit, sizeof channel->unit);
    channel->filter = fresh.filter;
    channel->gain = fresh.gain;
    channel->offset = fresh.offset;
    channel->min = fresh.min;
    channel->max = fresh.max;
    channel->nbCalPoints = fresh.nbCalPoints;
    memcpy(channel->calX, fresh.calX, sizeof channel->calX);
    memcpy(channel->calY, fresh.calY, sizeof channel->calY);
    channel->calSegments = std::move(fresh.calSegments);
    DecodeAnalogChannel(channel, raw.data());
    /* The speed channels carry the wheel-circumference correction, as at load. */
    if (strncmp(channel->ident, "SPEED", 5) == 0 && pilot->speedCorrection != 1.0f)
        for (float &v : channel->samples)
            v *= pilot->speedCorrection;
    return 0;
}

void RedrawAfterChannelSetup(PilotSession *pilot)
{
    if (!pilot || !gCurrentPage)
        return;
    MajCourbesPilote(gCurrentPage, pilot->currentLap, pilot->fileIndex);
    DeplaceCurseurs(gCurrentPage, gCurrentPage->curseur, 5, 0.0f);
    UpdateCursorReadouts(gCurrentPage->curseur, gCurrentPage);
}

/* Every loaded pilot of the file redrawn. */
static void RedrawPilotsOfFile(const PilotSession *pilot)
{
    for (int p = 0; p < std::clamp(gNbPilots, 0, 2); p++)
        if (SameSessionFile(pilot, gPilots[p]))
            RedrawAfterChannelSetup(gPilots[p]);
}

/* ---- zero at the cursor ----------------------------------------------------------------------- */

int ZeroChannelAtCursor()
{
    PilotSession *pilot = gCurrentPilot;
    ChannelRecord *c = gCurrentChannel;
    if (!pilot || !c || !gCurrentPage || !pilot->currentLap)
        return -1;
    if (c->channelClass != CLASS_ANALOG || c->nbCalPoints >= 2) {
        MessagePopup(MessageText(16), MessageText(2));   /* "Not available on this channel" */
        return -1;
    }
    const int p = std::clamp(c->fileIndex, 0, 1), k = std::clamp(c->rateIndex, 0, NB_RATES - 1);
    const float value = GetLapSample(c, pilot->currentLap, gCurrentPage->indexCurseur[p][k]);
    const double metric = MetricValue(c, value);
    ChannelConfig cfg = ConfigOf(c);
    const float raw = (float)((metric - c->offset) / c->gain);
    cfg.offset = c->gain == 0.0f ? 0.0f : (float)(-1.0 * raw * c->gain);
    if (!SessionFileEditable(pilot))
        return -1;
    const int r = WriteChannelConfig(pilot, c, cfg, CFG_OFFSET);
    if (r != 0)
        ShowSessionWriteError(pilot, r);
    RedrawPilotsOfFile(pilot);
    return r;
}

/* ---- the dialog ----------------------------------------------------------------------------------- */

static void DimRange(int dimmed)
{
    SetCtrlAttribute(gDataCfgPanel, DATACFG_MIN, ATTR_DIMMED, dimmed);
    SetCtrlAttribute(gDataCfgPanel, DATACFG_MAX, ATTR_DIMMED, dimmed);
}

int OpenChannelConfig()
{
    const ChannelRecord *c = gCurrentChannel;
    const PilotSession *pilot = gCurrentPilot;
    const int panel = gDataCfgPanel;
    if (!c || !pilot || panel <= 0)
        return -1;
    InstallPopup(panel);
    SetCtrlVal(panel, DATACFG_DATA_NAME, c->label);
    SetCtrlVal(panel, DATACFG_DATA_UNIT, c->unit);
    SetCtrlVal(panel, DATACFG_A_VALUE, (double)c->gain);
    SetCtrlVal(panel, DATACFG_B_VALUE, (double)c->offset);
    SetCtrlVal(panel, DATACFG_FILTER, (int)c->filter);
    SetCtrlVal(panel, DATACFG_NUMBER, (int)c->type);
    SetCtrlVal(panel, DATACFG_PILOTNAME, std::string(LangText("Pilot ", "Pilote ")) + pilot->label);
    SetCtrlVal(panel, DATACFG_FREQ, (double)c->rate);
    SetCtrlVal(panel, DATACFG_SIGNED, (int)c->isSigned);
    const bool range = c->min != 0.0f || c->max != 0.0f;
    SetCtrlVal(panel, DATACFG_MIN, range ? (double)c->min : 0.0);
    SetCtrlVal(panel, DATACFG_MAX, range ? (double)c->max : 0.0);
    SetCtrlVal(panel, DATACFG_MINMAX, range ? 1 : 0);
    DimRange(range ? 0 : 1);
    int32_t decimals = 1;
    if (LoadChannelDecimals(c->label, &decimals) == 0)
        SetCtrlVal(panel, DATACFG_NBDECIM, (int)decimals);
    /* What the controls show, as they show it: OK compares against these. */
    GetCtrlVal(panel, DATACFG_DATA_NAME, &gDialogShown.label);
    GetCtrlVal(panel, DATACFG_DATA_UNIT, &gDialogShown.unit);
    GetCtrlVal(panel, DATACFG_A_VALUE, &gDialogShown.gain);
    GetCtrlVal(panel, DATACFG_B_VALUE, &gDialogShown.offset);
    GetCtrlVal(panel, DATACFG_MIN, &gDialogShown.min);
    GetCtrlVal(panel, DATACFG_MAX, &gDialogShown.max);
    GetCtrlVal(panel, DATACFG_FILTER, &gDialogShown.filter);
    return 0;
}

int closedatacfg(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        RemovePopup(0);
    return 0;
}

int ShowMinMax(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    int on = 0;
    GetCtrlVal(panel, control, &on);
    if (!on) {
        SetCtrlVal(panel, DATACFG_MIN, 0.0);
        SetCtrlVal(panel, DATACFG_MAX, 0.0);
    }
    DimRange(on ? 0 : 1);
    return 0;
}

int applydatacfg(int panel, int, int event, void *, int, int)
{
    ChannelRecord *c = gCurrentChannel;
    PilotSession *pilot = gCurrentPilot;
    if (event != EVENT_COMMIT || !c || !pilot)
        return 0;
    /* An analog channel's settings go into the session file: a file that
    ** cannot take them is refused before anything changes. */
    if (c->channelClass == CLASS_ANALOG && !SessionFileEditable(pilot))
        return 0;
    double min = 0, max = 0, gain = 0, offset = 0;
    std::string label, unit;
    int filter = 0, isSigned = 0, decimals = 1, range = 0;
    GetCtrlVal(panel, DATACFG_MIN, &min);
    GetCtrlVal(panel, DATACFG_MAX, &max);
    GetCtrlVal(panel, DATACFG_DATA_NAME, &label);
    GetCtrlVal(panel, DATACFG_DATA_UNIT, &unit);
    GetCtrlVal(panel, DATACFG_FILTER, &filter);
    GetCtrlVal(panel, DATACFG_A_VALUE, &gain);
    GetCtrlVal(panel, DATACFG_B_VALUE, &offset);
    GetCtrlVal(panel, DATACFG_SIGNED, &isSigned);
    GetCtrlVal(panel, DATACFG_NBDECIM, &decimals);
    GetCtrlVal(panel, DATACFG_MINMAX, &range);
    /* Refused with the dialog left open: a channel read through a range
    ** whose minimum is above its maximum would read the minimum everywhere,
    ** and a channel without a name cannot be found again. */
    const char *refusal = nullptr;
    if (range && min > max)
        refusal = EditMessageText(EDIT_MSG_MIN_ABOVE_MAX);
    else if (TrimBlanks(label).empty())
        refusal = EditMessageText(EDIT_MSG_EMPTY_NAME);
    if (refusal) {
        MessagePopup(MessageText(0), refusal);
        return 0;
    }
    c->isSigned = (int8_t)(isSigned ? 1 : 0);
    RemovePopup(0);

    ChannelDisplaySettings settings;
    settings.nbDecim = std::clamp(decimals, 0, 4);
    settings.filter = std::clamp(filter, 0, 3);
    settings.min = range ? (float)min : 0.0f;
    settings.max = range ? (float)max : 0.0f;
    settings.isSigned = c->isSigned;
    const std::string key = label.empty() ? std::string(c->label) : label;
    SaveChannelDisplayConfig(key.c_str(), settings);

    if (c->channelClass != CLASS_ANALOG) {
        LoadPilotsAndDisplay();
        return 0;
    }
    ChannelConfig cfg = ConfigOf(c);
    snprintf(cfg.label, sizeof cfg.label, "%s", label.c_str());
    snprintf(cfg.unit, sizeof cfg.unit, "%s", unit.c_str());
    cfg.gain = (float)gain;
    cfg.offset = (float)offset;
    cfg.min = settings.min;
    cfg.max = settings.max;
    cfg.filter = (int8_t)settings.filter;
    unsigned fields = 0;
    if (label != gDialogShown.label && !label.empty())
        fields |= CFG_LABEL;
    if (unit != gDialogShown.unit)
        fields |= CFG_UNIT;
    if (gain != gDialogShown.gain)
        fields |= CFG_GAIN;
    if (offset != gDialogShown.offset)
        fields |= CFG_OFFSET;
    if (settings.min != (float)gDialogShown.min)
        fields |= CFG_MIN;
    if (settings.max != (float)gDialogShown.max)
        fields |= CFG_MAX;
    if (filter != gDialogShown.filter)
        fields |= CFG_FILTER;
    if (const int r = WriteChannelConfig(pilot, c, cfg, fields); r != 0)
        ShowSessionWriteError(pilot, r);
    RedrawPilotsOfFile(pilot);
    RefreshChannelTableNames();   /* a new name shows in the channel tables at once */
    return 0;
}

/* ---- channel-table menu entries ---------------------------------------------------------------------- */

void TableMenuChannelSetup(int, int, int, void *)
{
    if (gPilotColumnChosen == 0) {
        MessagePopup(MessageText(0), MessageText(3));
        return;
    }
    if (gCurrentChannel)
        OpenChannelConfig();
}

void TableMenuZeroToCursor(int, int, int, void *)
{
    ZeroChannelAtCursor();
}

static void OpenChannelConfigCommand() { OpenChannelConfig(); }
static void ZeroChannelAtCursorCommand() { ZeroChannelAtCursor(); }

void RegisterChannelConfigCallbacks()
{
    gChannelConfigHooks.openChannelConfig = OpenChannelConfigCommand;
    gChannelConfigHooks.zeroChannelAtCursor = ZeroChannelAtCursorCommand;
    RegisterCallback("applydatacfg", applydatacfg);
    RegisterCallback("closedatacfg", closedatacfg);
    RegisterCallback("ShowMinMax", ShowMinMax);
}
