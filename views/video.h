#pragma once
/*
** The video screen: an on-board video played in step with the analysis
** cursor (while it plays the page cursor follows the video's position; a
** cursor moved on a graph moves the video there), and the dual video of two
** frame-based players (a reference and pilot A) driven by step commands.
**
** Not offered: the XYVIDEO panel has no resource, so gVideoPanel stays 0
** and nothing here reaches the screen; the dual-video commands are bound to
** no control. The players themselves (decoding and showing frames) are
** media controls this platform does not carry; the module keeps what they
** would report and be told (position, play state, frame numbers) in the
** records below, and the logic runs on those.
**
** Owns every variable declared here; user-interface thread only.
**
** Play state (VideoPlayState), from the player's play-state events:
**     -1 stopped --state 3--> 1 playing --state 2--> 0 paused --state 1--> -1
** TIMER1 runs only while playing; Timer1Callback stops the player past the
** end of pilot A's shown lap.
*/
#include <string>

struct PageGraphes;

/* What the media player holds. */
struct VideoPlayer {
    std::string url;        /* the loaded file, empty when none */
    double position = 0.0;  /* current position, seconds */
    int shrinkToFit = 0;    /* 1: the picture is fitted to the control */
};

/* One frame-based player of the dual video. */
struct FrameVideo {
    int open = 0;           /* 1 when a video is loaded */
    double frameRate = 25.0;/* frames per second */
    int frameCount = 0;     /* frames of the video */
    int frameNumber = 1;    /* frame shown, from 1 */
    double time = 0.0;      /* playback time, seconds */
    int playing = 0;        /* 1 while it plays */
};

extern int gVideoPanel;           /* XYVIDEO panel handle: never loaded, 0 */
extern int gVideoTabOpen;         /* 1 while the video tab's player is set up */
extern int VideoPlayState;        /* 1 playing, 0 paused, -1 stopped */
extern VideoPlayer gVideoPlayer;
extern int gVideoSavedLaps[2];    /* shown lap index of pilot A and B when the tab was set up */
extern PageGraphes *gVideoSavedPage;   /* page current when the tab was set up */
extern FrameVideo gRefVideo, gPilotAVideo;   /* the dual video */
extern int gDualTimerOn;          /* TIMER1 of the dual video */
void ResetVideo();               /* no player, nothing kept (test resets) */

/* The video tab becomes active: the player is set up (laps and page saved). */
void InitVideoPlayer();
/* The player's play-state event: 3 playing, 2 paused, 1 stopped. */
void VideoPlayStateChanged(int newState);
/* Loads a file into the player: URL, fitted picture, stopped. 0, or -1 when
** the file does not exist. */
int LoadVideoFile(const std::string &path);
/* The graph callback moved the cursor on the video panel: the video goes there. */
void SeekVideoToCursor(double x);
/* The split manager opens: shown laps and page restored, tab closed. Returns 1. */
int DiscardVideoPanel();

/* Callbacks of the XYVIDEO controls. */
int LoadFile1(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Timer1Callback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* ---- dual video (commit callbacks bound to no control) ---- */
int StartingLine(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int PlusPlus(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int MoinsMoins(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Plus(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Moins(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Play(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int PlayA(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Pause(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int PauseA(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int PauseRef(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ResetRef(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ResetA(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* Seeks a player to its time: frame trunc(time x frame rate), clamped to
** its frames, then shown. */
void SeekRefVideo();
void SeekPilotAVideo();
/* The larger of the two players' times. */
double MaxVideoTime();
/* The 10 Hz sample index of a playback time (x 10.0). */
int PlaybackLapStep(double time);
/* Past the end of the pilot's shown lap (10 Hz count): its next valid lap
** becomes current and every page is rebuilt for it (1), or playback stops
** when no valid lap follows (-1, the players paused); 0 while within the
** lap. */
int NextLapAtPlaybackEnd(int pilotIndex, double time);
