/*
** Session information and the floating windows (see sessioninfo.h).
** Owns no state; gMapShown and gSimShown live in Initialisation.
*/
#include "shell/sessioninfo.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "platform/files.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/clavier.h"
#include "shell/help.h"
#include "shell/lapcommands.h"
#include "session/selectiondestests.h"
#include "uir/ecranprincipal.h"
#include "uir/options.h"
#include "views/gestiontours.h"
#include "views/mapviews.h"
#include "views/tablescanaux.h"

/* ---- filling the popup -------------------------------------------------- */

std::string SessionLengthText(int samples200)
{
    // Negative counts are treated as zero, and the division drops any part of a second. For
    // example, 786600 samples give s = 3933, so hours = 1, minutes = (3933 - 3600) / 60 = 5 and
    // seconds = 3933 - 3600 - 300 = 33, which prints as "01h05min33s".
    const int s = std::max(samples200, 0) / 200;
    const int hours = s / 3600, minutes = (s - 3600 * hours) / 60, seconds = s - 3600 * hours - 60 * minutes;
    return CFormat(LangText("%02dh%02dmin%02ds", "%02d h %02d min %02d s"), hours, minutes, seconds);
}

void FillSessionInfo(int panel, const PilotSession *pilot)
{
    // Without a panel or a session, nothing is filled and the popup keeps its previous contents.
    if (panel <= 0 || !pilot)
        return;
    SetCtrlVal(panel, INFO_PILOT, std::string(LangText("Pilot ", "Pilote ")) + pilot->label);
    SetCtrlVal(panel, INFO_SESSION, std::string(gSessionName));
    SetCtrlVal(panel, INFO_TRACK, std::string(gTrackName));
    SetCtrlVal(panel, INFO_TIME, std::string(pilot->time));
    SetCtrlVal(panel, INFO_DATE, std::string(pilot->date));
    SetCtrlVal(panel, INFO_NAME, std::string(pilot->name));
    SetCtrlVal(panel, INFO_DESCRIPTION, std::string());
    SetCtrlVal(panel, INFO_DESCRIPTION, std::string(pilot->comment));
    // A session with no best lap shows an empty field, so bestLap is never dereferenced when null.
    SetCtrlVal(panel, INFO_BESTLAP, std::string(pilot->bestLap ? pilot->bestLap->timeText : ""));
    SetCtrlVal(panel, INFO_NBLAPS, pilot->nbLaps);
    SetCtrlVal(panel, INFO_PERIMETER, (int)pilot->wheelCircumference);
    // The length comes from the sample count at index 7, which SessionLengthText reads as 200 Hz
    // samples.
    SetCtrlVal(panel, INFO_SESSIONTIME, SessionLengthText(pilot->sampleCount[7]));
    SetCtrlVal(panel, INFO_NBDENTS, (int)pilot->wheelPulses);
    SetCtrlVal(panel, INFO_NUMPILOT, pilot->fileIndex);
    SetCtrlVal(panel, INFO_NBSUSPS, pilot->nbSusp);
    SetCtrlVal(panel, INFO_MEMSTATUS, (int)pilot->memStatus);
    SetCtrlVal(panel, INFO_NBDIAGS, pilot->nbBitField);
    SetCtrlVal(panel, INFO_NBCHANNELS, pilot->nbAnalog);
    SetCtrlVal(panel, INFO_IMPERIAL,
               std::string(pilot->imperial == 1 ? LangText("Imperial", "Impérial") : LangText("Metric", "Métrique")));
    // The previous session's rows are deleted before nbLaps new rows are inserted, so the table
    // never keeps laps from an earlier fill.
    int rows = 0;
    GetNumTableRows(panel, INFO_TABLE_LAP, &rows);
    if (rows > 0)
        DeleteTableRows(panel, INFO_TABLE_LAP, 1, rows);
    if (pilot->nbLaps > 0)
        InsertTableRows(panel, INFO_TABLE_LAP, -1, pilot->nbLaps);
    // The loop is bounded by both nbLaps and laps.size(). If the vector holds fewer laps than
    // nbLaps, the extra rows stay blank instead of being read past the end. Lap i goes in column 1
    // of row i + 1, because table cells are 1-based.
    for (int i = 0; i < pilot->nbLaps && i < (int)pilot->laps.size(); i++)
        SetTableCellVal(panel, INFO_TABLE_LAP, UiCell{1, i + 1}, std::string(pilot->laps[(size_t)i].timeText));
}

/* Characters of a UTF-8 text (labels are padded by them). */
static size_t Utf8Length(const std::string &s)
{
    // Every byte that is not a UTF-8 continuation byte (10xxxxxx) is counted, so each character
    // counts once. For example, "Numéro" counts 6 although it is 7 bytes.
    size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string SessionInfoText(int panel)
{
    // These are the fields in the order the text lists them. Numeric fields are read as int and
    // get their unit appended, so a circumference of 1820 becomes "1820 mm".
    struct Field { int control; bool numeric; const char *unit; } const fields[] = {
        {INFO_TRACK, false, ""},       {INFO_SESSION, false, ""},     {INFO_DATE, false, ""},
        {INFO_TIME, false, ""},        {INFO_NAME, false, ""},        {INFO_DESCRIPTION, false, ""},
        {INFO_SESSIONTIME, false, ""}, {INFO_NBLAPS, true, ""},       {INFO_BESTLAP, false, ""},
        {INFO_PERIMETER, true, " mm"}, {INFO_NBDENTS, true, ""},      {INFO_NBCHANNELS, true, ""},
        {INFO_NBSUSPS, true, ""},      {INFO_NBDIAGS, true, ""},      {INFO_MEMSTATUS, true, ""},
        {INFO_IMPERIAL, false, ""},
    };
    std::string text, pilot;
    GetCtrlVal(panel, INFO_PILOT, &pilot);
    text = pilot + "\n\n";
    std::vector<std::pair<std::string, std::string>> lines;
    size_t width = 0;
    for (const Field &f : fields) {
        std::string label, value;
        GetCtrlAttribute(panel, f.control, ATTR_LABEL_TEXT, &label);
        if (f.numeric) {
            int v = 0;
            GetCtrlVal(panel, f.control, &v);
            value = std::to_string(v) + f.unit;
        } else {
            GetCtrlVal(panel, f.control, &value);
        }
        // width ends as the longest label in characters, and every value column is aligned on it.
        width = std::max(width, Utf8Length(label));
        lines.emplace_back(label, value);
    }
    /* "Track: " and "Circuit : ", each value in one column. */
    const std::string colon = LabelSeparator();
    // For example, with a widest label of 12 characters and a separator of ": ", column is 15. A
    // 5-character label then gets 15 - 2 - 5 = 8 padding spaces, so every value starts after 15
    // characters.
    const size_t column = width + colon.size() + 1;
    for (const auto &[label, value] : lines) {
        /* A comment of several lines keeps them, under its value column. */
        std::string shown = value;
        // column spaces are inserted after each newline so that continuation lines sit under the
        // value. The search resumes past the inserted spaces (at + column + 1), which keeps them
        // from being searched again.
        for (size_t at = 0; (at = shown.find('\n', at)) != std::string::npos; at += column + 1)
            shown.insert(at + 1, column, ' ');
        // The padding count cannot underflow, because column is at least colon.size() plus the
        // longest label plus one.
        text += label + colon + std::string(column - colon.size() - Utf8Length(label), ' ') + shown + "\n";
    }
    std::string laps;
    GetCtrlAttribute(panel, INFO_TABLE_LAP, ATTR_LABEL_TEXT, &laps);
    text += "\n" + laps + "\n";
    int rows = 0;
    GetNumTableRows(panel, INFO_TABLE_LAP, &rows);
    // Every row of the table is read, not only the visible ones. Each row is numbered from 1 and
    // right-aligned in four characters.
    for (int r = 1; r <= rows; r++) {
        std::string time;
        GetTableCellVal(panel, INFO_TABLE_LAP, UiCell{1, r}, &time);
        text += CFormat("%4d   %s\n", r, time.c_str());
    }
    return text;
}

void SessionInfo(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)callbackData, (void)panel;
    // Any menu item other than Pilot B selects pilot A, at index 0.
    const int p = menuItem == MENUBAR_SESSION_SESSION_PILOTB ? 1 : 0;
    if (gInfoPanel <= 0 || p >= gNbPilots || !gPilots[p])
        return;   /* pilot B with one session open: nothing */
    FillSessionInfo(gInfoPanel, gPilots[p]);
    InstallPopup(gInfoPanel);
}

/* ---- writing back --------------------------------------------------------- */

/* A text field's value, cut after maxChars characters (never inside one). */
static std::string Field(int panel, int ctrl, size_t maxChars)
{
    std::string s;
    GetCtrlVal(panel, ctrl, &s);
    return CutUtf8(s, maxChars);
}

PilotSession *ReadSessionInfo(int panel)
{
    int p = 0;
    GetCtrlVal(panel, INFO_NUMPILOT, &p);
    // The session is found again through the popup's INFO_NUMPILOT field. Only 0 or 1 with a
    // loaded pilot is accepted; otherwise nullptr is returned and no record changes.
    if (p < 0 || p > 1 || p >= gNbPilots || !gPilots[p])
        return nullptr;
    PilotSession *pilot = gPilots[p];
    // Each text is first cut to its header field's character count. snprintf then bounds it to the
    // record's buffer and always terminates it.
    snprintf(pilot->name, sizeof pilot->name, "%s", Field(panel, INFO_NAME, 32).c_str());
    snprintf(pilot->date, sizeof pilot->date, "%s", Field(panel, INFO_DATE, 10).c_str());
    snprintf(pilot->time, sizeof pilot->time, "%s", Field(panel, INFO_TIME, 5).c_str());
    snprintf(pilot->comment, sizeof pilot->comment, "%s", Field(panel, INFO_DESCRIPTION, 255).c_str());
    int perimeter = 0;
    GetCtrlVal(panel, INFO_PERIMETER, &perimeter);
    // The value is clamped because the header stores the circumference in two bytes. For example,
    // -5 becomes 0 and 70000 becomes 65535.
    pilot->wheelCircumference = (uint32_t)std::clamp(perimeter, 0, 65535);
    return pilot;
}

/* A text as the file holds it: CP1252, cut to the field, zeros after it. */
static ZuvPatch TextPatch(int64_t offset, const char *utf8, size_t size)
{
    ZuvPatch p;
    p.offset = offset;
    const std::string bytes = Utf8ToCp1252(utf8);
    // The buffer is exactly the field size and zero-filled before the copy. A shorter text leaves
    // trailing zeros ("Pilot" in 32 bytes leaves 27), and a longer one is cut with no terminator.
    p.bytes.assign(size, 0);
    memcpy(p.bytes.data(), bytes.data(), std::min(bytes.size(), size));
    return p;
}

std::vector<ZuvPatch> SessionInfoPatches(const PilotSession *pilot)
{
    // Only the low 16 bits are kept, stored low byte first. For example, 1820 (0x071C) becomes the
    // bytes 0x1C, 0x07.
    const uint32_t c = pilot->wheelCircumference & 0xFFFF;
    return {
        TextPatch(0x010, pilot->name, 32),
        TextPatch(0x030, pilot->date, 10),
        {0x03A, {'_'}},
        TextPatch(0x03B, pilot->time, 5),
        TextPatch(0x100, pilot->comment, 255),
        {0x2E0, {(uint8_t)(c & 0xFF), (uint8_t)(c >> 8)}},
        {0x2F2, {pilot->wheelPulses}},
    };
}

int WriteSessionInfoHeader(const PilotSession *pilot)
{
    // A session without a file path cannot be written, and the result is -1.
    if (!pilot || !pilot->filePath[0])
        return -1;
    return WritePilotPatches(pilot, SessionInfoPatches(pilot));
}

int OkInfo(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    int p = 0;
    GetCtrlVal(panel, INFO_NUMPILOT, &p);
    if (p < 0 || p > 1 || p >= gNbPilots || !gPilots[p])
        return 0;
    /* A read-only, replaced or locked file is refused before anything
    ** changes; the popup stays open with the user's entries. */
    const int check = CheckSessionFile(gPilots[p]);
    // Only these three results stop here. Any other result from CheckSessionFile goes on to the
    // write attempt.
    if (check == ZUV_WRITE_READONLY || check == ZUV_WRITE_REPLACED || check == ZUV_WRITE_LOCKED) {
        ShowSessionWriteError(gPilots[p], check);
        return 0;
    }
    /* the edited fields as the record held them */
    struct Kept {
        char name[sizeof PilotSession::name], date[sizeof PilotSession::date], time[sizeof PilotSession::time];
        char comment[sizeof PilotSession::comment];
        uint32_t circumference;
    } before;
    const PilotSession *old = gPilots[p];
    memcpy(before.name, old->name, sizeof before.name);
    memcpy(before.date, old->date, sizeof before.date);
    memcpy(before.time, old->time, sizeof before.time);
    memcpy(before.comment, old->comment, sizeof before.comment);
    before.circumference = old->wheelCircumference;
    PilotSession *pilot = ReadSessionInfo(panel);
    // If ReadSessionInfo refuses the pilot, this is handled as a failed write.
    const int r = pilot ? WriteSessionInfoHeader(pilot) : ZUV_WRITE_FAILED;
    if (r != ZUV_WRITE_OK) {
        /* Nothing was written: the record keeps what the file holds and the
        ** popup stays open with the user's entries. */
        if (pilot) {
            memcpy(pilot->name, before.name, sizeof pilot->name);
            memcpy(pilot->date, before.date, sizeof pilot->date);
            memcpy(pilot->time, before.time, sizeof pilot->time);
            memcpy(pilot->comment, before.comment, sizeof pilot->comment);
            pilot->wheelCircumference = before.circumference;
        }
        // A plain failure names the file; the other codes go to the shared session write error
        // display.
        if (r == ZUV_WRITE_FAILED)
            MessagePopup(MessageText(0), CFormat(EditMessageText(EDIT_MSG_INFO_NOT_WRITTEN),
                                                 HostPath(gPilots[p]->filePath).c_str()));
        else
            ShowSessionWriteError(gPilots[p], r);
        return 0;
    }
    // The popup is removed before the sessions are reloaded, so the reload shows the header that
    // was just written.
    RemovePopup(0);
    LoadPilotsAndDisplay();
    return 0;
}

int FloatMinimize(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData2;
    switch (event) {
    case EVENT_KEYPRESS:
        // Each handled key returns 1 to consume the event; any other key returns 0 and is passed
        // on.
        switch (GetKeyPressEventVirtualKey(eventData1)) {
        case VAL_PAGE_DOWN_VKEY: StepFocusedLap(-1); return 1;
        case VAL_PAGE_UP_VKEY: StepFocusedLap(1); return 1;
        case VAL_F1_VKEY: ShowHelpPage(gHelpContext); return 1;
        case VAL_LEFT_ARROW_VKEY: StepCursor(-1); return 1;
        case VAL_RIGHT_ARROW_VKEY: StepCursor(1); return 1;
        default: return 0;
        }
    case EVENT_GOT_FOCUS:
        DisplayPanel(panel);
        return 0;
    case EVENT_PANEL_SIZE:
        if (panel == gFloatMapPanel)
            FitMainMapGraph();
        else if (panel == gDataWindowPanel)
            DataWindowResizedByUser();
        return 0;
    // The close box toggles visibility: a hidden panel that gets a close event is shown again.
    // gMapShown or gSimShown then records the new state, 1 when the window is now shown.
    case EVENT_CLOSE: {
        int visible = 0;
        GetPanelAttribute(panel, ATTR_VISIBLE, &visible);
        if (visible)
            HidePanel(panel);
        else
            DisplayPanel(panel);
        if (panel == gFloatMapPanel)
            gMapShown = visible ? 0 : 1;
        else if (panel == gSimulationPanel)
            gSimShown = visible ? 0 : 1;
        return 0;
    }
    default:
        return 0;
    }
}

int GestionZoomPanel(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)event, (void)callbackData, (void)eventData1, (void)eventData2;
    return 0;
}

void RegisterSessionInfoCallbacks()
{
    // The names must match those that the resource files give these callbacks.
    RegisterCallback("SessionInfo", SessionInfo);
    RegisterCallback("OkInfo", OkInfo);
    RegisterCallback("FloatMinimize", FloatMinimize);
    RegisterCallback("GestionZoomPanel", GestionZoomPanel);
}
