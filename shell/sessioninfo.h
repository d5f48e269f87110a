#pragma once
/*
** Session information and the floating windows.
**
** The Session Information popup (INFO) shows a loaded session's header
** and counts and writes the edited name, date, time, wheel circumference
** and comment back into the header of the session data file, through the
** checked writer of session files; the sessions are then reopened.
**
** The floating windows (channel tables, Data Window, map window, playback
** window) share one panel callback: arrow keys step the page's cursor,
** Page Up / Page Down step laps, F1 opens the help page, the close box
** hides the window. A window shown from the toolbar is kept on the screen.
**
** Owns no state beyond gMapShown (shell/Initialisation). User-interface
** thread only.
*/
#include <string>
#include <vector>

struct PilotSession;
struct ZuvPatch;

/* Menu Session > Session > Pilot A / Pilot B. */
void SessionInfo(int menuBar, int menuItem, void *callbackData, int panel);
/* Fills the popup from a session. */
/* What the session information popup shows, as text to print: each field
** with its label, then every lap of the lap table (not only those the
** table shows), no buttons. */
std::string SessionInfoText(int panel);
void FillSessionInfo(int panel, const PilotSession *pilot);
/* "01h05min03s" for a session of that many 200 Hz samples. */
std::string SessionLengthText(int samples200);
/* Copies the editable fields of the popup into the session it shows. */
PilotSession *ReadSessionInfo(int panel);
/* The header patches of a session: name (0x010, 32 bytes), date (0x030,
** 10), "_" (0x03A), time (0x03B, 5), comment (0x100, 255), circumference
** (0x2E0, 2) and pulses (0x2F2, 1); texts zero-padded to their fields. */
std::vector<ZuvPatch> SessionInfoPatches(const PilotSession *pilot);
/* Writes them; 0 on success, -1 (file untouched) when it cannot be written. */
int WriteSessionInfoHeader(const PilotSession *pilot);
/* OK of the popup: write, close, reopen; a failed write is reported and
** the popup stays open. */
int OkInfo(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* The floating windows' panel callback. */
int FloatMinimize(int panel, int event, void *callbackData, int eventData1, int eventData2);
/* A panel callback that ignores every event. */
int GestionZoomPanel(int panel, int event, void *callbackData, int eventData1, int eventData2);

/* Registers the callbacks above under their resource names. */
void RegisterSessionInfoCallbacks();
