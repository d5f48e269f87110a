#pragma once
/*
** Lap reports and playback.
**
** Lap reports: for one channel, its maximum, average and minimum in every
** lap of a session, drawn as three traces against the lap number on one of
** the four graphs of the REPORTS panel; the channel of each of the four
** graphs is kept in the options file (REPORTS canaux, type codes joined by
** ':'). Playback: the SIMPANEL buttons run the page cursor forward by 0.1
** abscissa unit at every 0.1 s tick of its timer.
**
** Neither panel is offered by any menu, key or button: the functions below
** work when a panel is shown, and are reached through them only.
**
** Owns gReportChannels, gReportGraphs (the records of the REPORTS panel's
** graphs and their working data) and gPlaybackPosition. User-interface
** thread only.
**
** Playback state (the SIMPANEL timer):
**     stopped --PlaySim--> running (timer on, PLAY dimmed, PAUSE active)
**     running --PauseSim--> stopped (timer off, PAUSE dimmed, PLAY active)
**     QuitSim hides the panel and leaves the state as it is.
*/
#include <string>

struct ChannelRecord;
struct Graphe;

enum { NB_REPORT_GRAPHS = 4 };

extern ChannelRecord *gReportChannels[NB_REPORT_GRAPHS];   /* channel of each report graph, null when unset */
extern Graphe gReportGraphs[NB_REPORT_GRAPHS];            /* GRAPH_R1..GRAPH_R4 of the REPORTS panel */
extern float gPlaybackPosition;                           /* playback position on the page's abscissa */
void ResetReports();   /* no report channel, playback at 0 (test resets) */

/* Binds gReportGraphs to the graphs of the REPORTS panel (gReportsPanel);
** done once the panel is loaded. */
void InitReportGraphs();

/* out[0] minimum, out[1] average, out[2] maximum of gCurrentChannel over
** lap `lap` of gCurrentPilot. 0, or -1 (NaN in out) when the lap has no
** sample of the channel. */
int LapChannelStats(int lap, float *out);

/* The report of gCurrentChannel of gCurrentPilot on a report graph (one of
** gReportGraphs): three traces of one point per lap, lap numbers written on
** it; the graph's slot (GRAPH_R1..R4) records the channel and the report
** channels are saved. 0, or -1 when the graph is not a report graph or
** there is no channel, pilot or lap (the graph unchanged). */
int BuildLapStatReport(Graphe *graph);

/* The report channels as text ("12:-1:-1:5") and back; a slot whose
** channel is no longer loaded counts as unset (and is cleared). Parsing looks the
** type codes up among pilot A's channels (an unknown code leaves its slot
** empty), then makes pilot A and the channel of slot 3 current. */
std::string FormatReportConfig();
void ParseReportConfig(const std::string &text);
/* Writes the report channels into the options file (created with an empty
** root when missing; kept in gDisplayOptions.reportCanaux too), through
** gOptionsFileHooks (displayoptions.h). 0, or -1 when the file cannot be
** loaded or written, or no writer is set (nothing is changed then). */
int SaveReportConfig();

/* Callbacks: report graphs (cursor moves), SIMPANEL buttons, timer and close. */
int ReportCursor(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int PlaySim(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int PauseSim(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int TimerSimCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int QuitSim(int panel, int event, void *callbackData, int eventData1, int eventData2);

/* Registers the callbacks above under their resource names. */
void RegisterReportCallbacks();
