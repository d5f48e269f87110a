/*
** Lap tools' commands (see lapcommands.h): the popups and menu commands of
** the Lap menu, the messages of the session edits, and the screen after a
** lap edit. The laps themselves are edited, written and read back by
** session/laptools.
**
** Owns gDisplayShownFlags (the enabled flags the lap display opened with,
** per pilot); sets gCurrentPilot for the popups. User-interface thread only.
*/
#include "shell/lapcommands.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "platform/ui/uitoolbar.h"
#include "session/error.h"
#include "session/helpers.h"
#include "session/laptools.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/maininterface.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/gestiontours.h"
#include "views/pangraphes.h"
#include "views/readouts.h"
#include "uir/laptools.h"

enum { GREY_CELL = 0xC0C0C0 };

/* Enabled flags of every lap of each pilot when the lap display opened. */
static std::vector<int32_t> gDisplayShownFlags[2];

/* ---- helpers ---------------------------------------------------------------- */

void ShowSessionWriteError(const PilotSession *pilot, int code)
{
    const char *title = gMessages ? gMessages[0] : gMessageTableEn[0];
    const std::string path = HostPath(pilot->filePath);
    if (code == ZUV_WRITE_READONLY || code == ZUV_WRITE_LOCKED) {
        MessagePopup(title, CFormat(EditMessageText(code == ZUV_WRITE_LOCKED ? EDIT_MSG_LOCKED : EDIT_MSG_READ_ONLY),
                                    path.c_str()));
    } else if (code == ZUV_WRITE_REPLACED) {
        /* The screen shows the file as it was: only a new open shows what
        ** the file holds now. */
        if (ConfirmPopup(title, CFormat(EditMessageText(EDIT_MSG_FILE_REPLACED), path.c_str())) == 1)
            LoadPilotsAndDisplay();
    } else if (code == ZUV_WRITE_DAMAGED) {
        MessagePopup(title, CFormat(EditMessageText(EDIT_MSG_WRITE_DAMAGED), path.c_str()));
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

/* Apply of a lap-tools dialog: whether the file can take the edit. A
** refusal keeps the dialog with what was typed, except for a file replaced
** since the open, whose laps the dialog no longer shows. */
static bool EditableAtApply(PilotSession *pilot)
{
    const int r = CheckSessionFile(pilot);
    if (r == ZUV_WRITE_OK)
        return true;
    if (r == ZUV_WRITE_REPLACED)
        RemovePopup(0);
    ShowSessionWriteError(pilot, r);
    return false;
}

static void ShowEditMessage(EditMessage which)
{
    MessagePopup(gMessages ? gMessages[16] : gMessageTableEn[16], EditMessageText(which));
}

/* ---- the screen after an edit ---------------------------------------------------- */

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
    MajCourbesPilotes();
    if (gCurrentPage) {
        InitAbscissePage(gCurrentPage);
        ApplyZoomWindow(gCurrentPage);
        ReplaceMainCursor(gCurrentPage);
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
    ReloadLapsOfFile(pilot);
    RefreshLapScreen();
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

/* The split at `seconds` from the start of a lap of count200 samples at
** 200 Hz: *n its sample, and true when Apply takes it (strictly inside the
** lap). Checked as a real number before it becomes a sample index, so that
** no time, however far, wraps into the lap. The preview and Apply both ask
** here. */
static bool SplitPointInLap(double seconds, int count200, int *n)
{
    const double samples = std::round(seconds * 200.0);
    const bool inside = samples > 0.0 && samples < (double)count200;   /* false for NaN too */
    *n = inside ? (int)samples : samples > 0.0 ? count200 : 0;
    return inside;
}

/* The part times of a split at `seconds` from the start of a lap of
** count200 samples lasting totalMs, or, where Apply refuses the point, that
** it lies outside the lap. True inside, with *n the split's sample. */
static bool ShowSplitParts(double seconds, int count200, int32_t totalMs, int *n)
{
    if (!SplitPointInLap(seconds, count200, n)) {
        const char *outside = LangText("Outside the lap", "Hors du tour");
        SetTableCellVal(gSplitPanel, SPLIT_TABLE, UiCell{1, 2}, outside);
        SetTableCellVal(gSplitPanel, SPLIT_TABLE, UiCell{1, 3}, outside);
        return false;
    }
    SetSplitRow(2, 5 * *n);
    SetSplitRow(3, totalMs - 5 * *n);
    return true;
}

/* The page's cursor when the split popup opened: the preview moves the
** cursor to the split point, and the screen after the popup has it back
** where the user left it. */
static float sCursorBeforeSplit = 0.0f;

static void PutBackCursorAfterSplit()
{
    if (gCurrentPage)
        gCurrentPage->curseur = sCursorBeforeSplit;
}

/* The part times for a split at `seconds`, and the cursor there. */
static void ShowSplitPoint(const LapRecord *lap, double seconds, int count200)
{
    int n = 0;
    if (!ShowSplitParts(seconds, count200, lap->timeMs, &n) || !gCurrentPage || !gCurrentPilot)
        return;
    const float x = gCurrentPage->tempsDistance == 1 ? LapDistanceAt(lap, n) : (float)n / 200.0f;
    DeplaceCurseurs(gCurrentPage, x + gCurrentPilot->panOffset, 5, 0.0f);
}

/* Empties the three time cells of a lap-tools table and names its rows
** (English, then French). */
static void ResetTimeTable(int panel, int control, const char *const rows[6])
{
    for (int row = 1; row <= 3; row++) {
        SetTableRowAttribute(panel, control, row, ATTR_LABEL_TEXT, LangText(rows[row - 1], rows[row + 2]));
        SetTableCellVal(panel, control, UiCell{1, row}, "");
    }
}

void FillSplitLapPopup()
{
    static const char *const kRows[6] = {"Lap", "First Lap", "Second Lap",
                                         "Tour", "Première partie", "Seconde partie"};
    ResetTimeTable(gSplitPanel, SPLIT_TABLE, kRows);
    /* The lap's distances are feet with imperial units. */
    SetCtrlAttribute(gSplitPanel, SPLIT_NUMERICDIST, ATTR_LABEL_TEXT,
                     gDataSettings.unit == 1 ? "Distance (ft)" : "Distance (m)");
    if (gCurrentPage)
        sCursorBeforeSplit = gCurrentPage->curseur;
    int count200 = 0;
    const LapRecord *lap = ToolLap(&count200);
    if (!lap)
        return;
    int idx = 0;
    if (gCurrentPage)
        idx = AbscisseVersIndex(gCurrentPage->curseur - gCurrentPilot->panOffset, gCurrentPage->tempsDistance,
                                200, count200, lap->distance.data());
    idx = std::clamp(idx, 0, std::max(count200 - 1, 0));
    SetCtrlVal(gSplitPanel, SPLIT_NUMERICDIST, (double)LapDistanceAt(lap, idx));
    SetCtrlVal(gSplitPanel, SPLIT_NUMERICTIME, idx / 200.0);
    SetSplitRow(1, 5 * count200);
    int n = 0;
    ShowSplitParts(idx / 200.0, count200, 5 * count200, &n);
}

int ApplTime(int panel, int control, int event, void *, int, int)
{
    int count200 = 0;
    const LapRecord *lap = ToolLap(&count200);
    if (event != EVENT_COMMIT || !lap)
        return 0;
    double t = 0;
    GetCtrlVal(panel, control, &t);
    /* Apply splits where the time says, so the preview does too. */
    int n = 0;
    SplitPointInLap(t, count200, &n);
    SetCtrlVal(panel, SPLIT_NUMERICDIST, (double)LapDistanceAt(lap, std::clamp(n, 0, std::max(count200 - 1, 0))));
    ShowSplitPoint(lap, t, count200);
    return 0;
}

int ApplDist(int panel, int control, int event, void *, int, int)
{
    int count200 = 0;
    const LapRecord *lap = ToolLap(&count200);
    if (event != EVENT_COMMIT || !lap)
        return 0;
    double d = 0;
    GetCtrlVal(panel, control, &d);
    /* A distance past the lap's last point is outside it: the time field,
    ** which Apply reads, then holds the lap's end, which Apply refuses. */
    const float last = LapDistanceAt(lap, std::max(count200 - 1, 0));
    int idx = count200;
    if (d <= last) {
        idx = AbscisseVersIndex((float)d, 1, 200, (int)lap->distance.size(), lap->distance.data());
        idx = std::clamp(idx, 0, std::max(count200 - 1, 0));
        SetCtrlVal(panel, SPLIT_NUMERICDIST, (double)LapDistanceAt(lap, idx));
    }
    SetCtrlVal(panel, SPLIT_NUMERICTIME, idx / 200.0);
    ShowSplitPoint(lap, idx / 200.0, count200);
    return 0;
}

int ApplySplit(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    double t = 0;
    GetCtrlVal(panel, SPLIT_NUMERICTIME, &t);
    int n = 0, count200 = 0;
    if (!ToolLap(&count200))
        return 0;
    /* A refusal keeps the dialog and the point typed, for the user to
    ** correct it or to apply again once the file can be written. */
    if (!SplitPointInLap(t, count200, &n)) {
        ShowEditMessage(EDIT_MSG_SPLIT_POINT);
        return 0;
    }
    PilotSession *pilot = gCurrentPilot;
    if (!pilot || !EditableAtApply(pilot)) {
        int open = 0;
        GetPanelAttribute(gSplitPanel, ATTR_VISIBLE, &open);
        if (!open) {   /* closed with a replaced file */
            PutBackCursorAfterSplit();
            ReplaceMainCursor(gCurrentPage);
        }
        return 0;
    }
    RemovePopup(0);
    PutBackCursorAfterSplit();
    const int r = SplitCurrentLap(pilot, n);
    if (r == LAPEDIT_OUTSIDE)
        ShowEditMessage(EDIT_MSG_SPLIT_POINT);
    else if (r == LAPEDIT_FULL)
        ShowEditMessage(EDIT_MSG_TABLE_FULL);
    else if (r == LAPEDIT_OK)
        CommitLapEdit(pilot);
    if (r != LAPEDIT_OK)
        ReplaceMainCursor(gCurrentPage);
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
    /* A refusal keeps the dialog. */
    PilotSession *pilot = gCurrentPilot;
    if (!pilot || !EditableAtApply(pilot))
        return 0;
    RemovePopup(0);
    if (MergeCurrentLap(pilot) == LAPEDIT_OK)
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

/* One file shown as both pilots: pilot B's toggles join pilot A's laps,
** which are the same entries of the same table, so that one write carries
** both (a write of A alone would be read back into B before B's toggles
** were written). False when the two tables differ. */
static bool JoinSharedToggles()
{
    PilotSession *a = gPilots[0], *b = gPilots[1];
    if (a->nbLaps != b->nbLaps || (int)gDisplayShownFlags[1].size() != b->nbLaps)
        return false;
    for (int i = 0; i < b->nbLaps; i++)
        if (b->laps[i].enabled != gDisplayShownFlags[1][i]) {
            a->laps[i].enabled = b->laps[i].enabled;
            a->laps[i].lapByte = b->laps[i].lapByte;
        }
    return true;
}

int OKLapDisplay(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    RemovePopup(0);
    ReselectBestLapsAndRefillRings();
    /* Every pilot whose flags changed is written, not only the one shown
    ** last. A pilot that shares its file with the other, or whose write was
    ** refused, is read back so that memory and file agree. */
    const bool shared = LoadedPilots() == 2 && SameSessionFile(gPilots[0], gPilots[1]);
    const bool joined = shared && FlagsChanged(1) && JoinSharedToggles();
    for (int p = 0; p < LoadedPilots(); p++) {
        if (p == 1 && joined)
            break;   /* written with pilot A */
        if (!FlagsChanged(p) && !(p == 0 && joined))
            continue;
        PilotSession *pilot = gPilots[p];
        const int r = WriteLapTable(pilot);
        if (r == ZUV_WRITE_READONLY || r == ZUV_WRITE_REPLACED || r == ZUV_WRITE_LOCKED) {
            /* Nothing written: the flags go back to what the file holds. */
            for (int q = 0; q < LoadedPilots(); q++)
                if (q == p || (joined && q == 1))
                    for (int i = 0; i < gPilots[q]->nbLaps && i < (int)gDisplayShownFlags[q].size(); i++)
                        gPilots[q]->laps[i].enabled = gDisplayShownFlags[q][i];
            ReselectBestLapsAndRefillRings();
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
    if (r == -1 || r == ZUV_WRITE_DAMAGED)
        ShowSessionWriteError(pilot, r == -1 ? ZUV_WRITE_FAILED : r);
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

/* The lap-tools pilot p with a lap shown and a file that can take the
** edit; a message otherwise, before the dialog asks for anything. */
static bool ChooseToolPilot(int p)
{
    if (!PilotLoaded(p))
        return false;
    gCurrentPilot = gPilots[p];
    if (gCurrentPilot->currentLapIndex < 0 || gCurrentPilot->currentLapIndex >= gCurrentPilot->nbLaps) {
        ShowEditMessage(EDIT_MSG_NO_LAP);
        return false;
    }
    return SessionFileEditable(gCurrentPilot);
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
    if (WorkingLapsAreRecorded(gPilots[p])) {
        MessagePopup(LangText("Restore Laps", "Restaurer les tours"), CFormat(EditMessageText(EDIT_MSG_NOTHING_TO_RESTORE),
                                             HostPath(gPilots[p]->filePath).c_str()));
        return;
    }
    const int r = RestoreLapTable(gPilots[p]);
    if (r == RESTORE_NO_LAPS) {
        MessagePopup(MessageText(0), CFormat(EditMessageText(EDIT_MSG_NO_RECORDED_LAPS),
                                             HostPath(gPilots[p]->filePath).c_str()));
        return;   /* nothing written: the laps stay as they are */
    }
    /* The laps read back, also after a refused write, are shown. */
    if (r != RESTORE_UNREADABLE)
        RefreshLapScreen();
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
    if (gCurrentPage->tempsDistance != 0 || gCurrentPage->pan == 0.0f) {
        ShowEditMessage(gCurrentPage->tempsDistance != 0 ? EDIT_MSG_SHIFT_TIME_ONLY : EDIT_MSG_NO_SHIFT);
        return;
    }
    if (!SessionFileEditable(gPilots[1]))
        return;
    if (ShiftPilotLaps(gPilots[1], gCurrentPage->pan) != LAPEDIT_OK) {
        /* a shift later in time moves the laps' starts earlier in the file */
        ShowEditMessage(gCurrentPage->pan > 0 ? EDIT_MSG_SHIFT_FIRST : EDIT_MSG_SHIFT_LAST);
        return;
    }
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
static int CancelToolPopup(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    RemovePopup(0);
    if (panel == gSplitPanel && gSplitPanel > 0) {
        PutBackCursorAfterSplit();   /* the preview's cursor goes */
        ReplaceMainCursor(gCurrentPage);
    }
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
