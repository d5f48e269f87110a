#pragma once
/*
** The channel table editor (CHANTABLE: every descriptor of a session in a
** table, written back at OK and the sessions reopened) and the calibration
** editor (LINEAR: up to 6 points on a graph and in a table, with the range
** of physical values).
**
** The table remembers what each row showed when it was filled; OK writes
** only the cells the user changed (and the calibrations the calibration
** editor committed), so a unit shown in imperial units or a range taken
** from the display file never reaches the file unedited. The calibration
** editor's OK stores its points in the channel's record, sorted by raw
** value; raw values must strictly increase.
**
** Owns the rows' record and the calibration commits of the shown table.
** Acts on gCurrentPilot (the shown session) and gCurrentChannel (the row
** last clicked). User-interface thread only.
*/
struct PilotSession;

/* Menu Session > Channels > Pilot A / Pilot B. */
void ShowChannelsTable1(int menuBar, int menuItem, void *callbackData, int panel);
void ShowChannelsTable2(int menuBar, int menuItem, void *callbackData, int panel);

/* Fills the table from the pilot's records (the pilot becomes gCurrentPilot). */
void RemplitTableCanaux(PilotSession *pilot);
/* Reads the rows back into the records; returns for each channel the
** descriptor fields to write (ChannelConfigField bits). */
void LitTableCanaux(PilotSession *pilot);
/* Opens the calibration editor for gCurrentChannel. */
int OuvreEditeurConversion();

int GestionTableChannels(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int OKChanTable(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int CancelChanTable(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int NbCurseurs(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int MAJTablePoints(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int MAJGraphPoints(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int MinGraph(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int MaxGraph(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int OKChangeAetB(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* Registers the callbacks above under their resource names. */
void RegisterChannelTableCallbacks();
