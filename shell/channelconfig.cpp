/*
** The channel configuration dialog (see channelconfig.h): DATACFG, the
** channel tables' "Channel setup" and "Zero to cursor" entries, and the
** screen refreshed after each change. The descriptor writes and the re-read
** of a channel are session/datasetup.
**
** Owns gDialogShown (the values the dialog opened with, so that OK writes
** only what the user changed). User-interface thread only.
*/
#include "shell/channelconfig.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/text.h"
#include "platform/ui/ui.h"
#include "session/datasetup.h"
#include "session/error.h"
#include "session/exports.h"
#include "session/fichxml.h"
#include "session/laptools.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/lapcommands.h"
#include "shell/maininterface.h"
#include "views/contextmenus.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"
#include "uir/xy1024.h"

/* What the dialog showed when it opened, read back from its controls. */
struct DialogShown {
    std::string label, unit;
    double gain = 0, offset = 0, min = 0, max = 0;
    int filter = 0;
};
static DialogShown gDialogShown;

/* ---- the screen after a change ------------------------------------------------------------- */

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
    for (int p = 0; p < LoadedPilots(); p++)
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
    /* Only a recorded channel with a linear calibration has an offset. */
    if (c->channelClass != CLASS_ANALOG || c->nbCalPoints >= 2) {
        const char *why = c->channelClass != CLASS_ANALOG
                              ? LangText("It is computed by the program, so it has no offset to set.",
                                         "Il est calculé par le programme : il n'a donc pas de décalage à régler.")
                              : LangText("It is calibrated by points, so it has no offset to set.",
                                         "Il est étalonné par points : il n'a donc pas de décalage à régler.");
        MessagePopup(MessageText(16), std::string(MessageText(2)) + "\n" + why);
        return -1;
    }
    const int p = std::clamp(c->fileIndex, 0, 1), k = std::clamp(c->rateIndex, 0, NB_RATES - 1);
    const float value = GetLapSample(c, pilot->currentLap, gCurrentPage->indexCurseur[p][k]);
    /* The values as the channel tables show them. */
    const double zero = c->imperialDone & IMPERIAL_TEMPERATURE ? 32.0 : 0.0;   /* 0 degC shown in degF */
    const std::string shown = ChannelTableValueText(c, p, value), shownZero = ChannelTableValueText(c, p, zero);
    if (shown == shownZero || ZeroedOffset(c, value) == c->offset) {
        MessagePopup(MessageText(26),
                     CFormat(LangText("%s of pilot %s already reads %s at the cursor: there is nothing to change. "
                                      "The session file was not changed.",
                                      "%s du pilote %s vaut déjà %s au curseur : il n'y a rien à changer. Le "
                                      "fichier de session n'a pas été modifié."),
                             c->label, p == 0 ? "A" : "B", shown.c_str()));
        return -1;
    }
    /* A file that cannot be changed is told before anything is asked. */
    if (!SessionFileEditable(pilot))
        return -1;
    /* It rewrites the channel's calibration in the file, with no way back:
    ** asked first, No by default. */
    const std::string question =
        CFormat(LangText("Zero %s of pilot %s at the cursor (%s becomes %s)? The session file will be changed.",
                         "Mettre à zéro %s du pilote %s au curseur (%s devient %s) ? Le fichier de session sera "
                         "modifié."),
                c->label, p == 0 ? "A" : "B", shown.c_str(), shownZero.c_str());
    if (ConfirmPopup(MessageText(26), question, true) != 1)
        return -1;
    const int r = WriteZeroOffset(pilot, c, value);
    if (r != 0)
        ShowSessionWriteError(pilot, r);
    RedrawPilotsOfFile(pilot);
    return r;
}

/* ---- the dialog ----------------------------------------------------------------------------------- */

/* A and B of y = Ax + B: the file keeps them for a recorded channel with a
** linear calibration only (one calibrated by points reads through its
** points, a computed channel has none). */
static bool HasLinearCalibration(const ChannelRecord *c)
{
    return c->channelClass == CLASS_ANALOG && c->nbCalPoints < 2;
}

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
    /* The session file holds floats: shown as the numbers they stand for,
    ** with the fields' decimals (-32.768, not -32.768002). */
    SetCtrlVal(panel, DATACFG_A_VALUE, FloatAsDecimal(c->gain));
    SetCtrlVal(panel, DATACFG_B_VALUE, FloatAsDecimal(c->offset));
    for (int field : {DATACFG_YAXB, DATACFG_A_VALUE, DATACFG_B_VALUE})
        SetCtrlAttribute(panel, field, ATTR_DIMMED, HasLinearCalibration(c) ? 0 : 1);
    SetCtrlVal(panel, DATACFG_FILTER, (int)c->filter);
    SetCtrlVal(panel, DATACFG_NUMBER, (int)c->type);
    SetCtrlVal(panel, DATACFG_PILOTNAME, std::string(LangText("Pilot ", "Pilote ")) + pilot->label);
    SetCtrlVal(panel, DATACFG_FREQ, (double)c->rate);
    SetCtrlVal(panel, DATACFG_SIGNED, (int)c->isSigned);
    const bool range = c->min != 0.0f || c->max != 0.0f;
    SetCtrlVal(panel, DATACFG_MIN, range ? FloatAsDecimal(c->min) : 0.0);
    SetCtrlVal(panel, DATACFG_MAX, range ? FloatAsDecimal(c->max) : 0.0);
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
    if (gain != gDialogShown.gain && HasLinearCalibration(c))
        fields |= CFG_GAIN;
    if (offset != gDialogShown.offset && HasLinearCalibration(c))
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
