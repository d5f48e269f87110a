/*
** The video screen and the dual video (see video.h). The media players are
** not part of this platform: their state lives in gVideoPlayer, gRefVideo
** and gPilotAVideo, which the logic below reads and sets.
*/
#include "views/video.h"

#include "platform/files.h"
#include "platform/ui/ui.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/gestiontours.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/readouts.h"

#include <algorithm>
#include <cmath>

// Keeps the video screen's state and the two dual-video players in globals that the callbacks read
// and set. LoadVideoFile fills gVideoPlayer, and VideoPlayStateChanged maps player events onto
// VideoPlayState and enables TIMER1 only while playing. Each tick of Timer1Callback then moves the
// current page's cursor and readouts to the video position, and stops play once that position
// passes pilot A's lap. InitVideoPlayer saves both pilots' lap indexes and the current page, and
// DiscardVideoPanel puts them back, so the two are called as a pair. The dual-video commands
// change the FrameVideo times and then seek, turning each time into a 1-based frame number.
int gVideoPanel = 0;
int gVideoTabOpen = 0;
int VideoPlayState = -1;
VideoPlayer gVideoPlayer;
int gVideoSavedLaps[2] = {-1, -1};
PageGraphes *gVideoSavedPage = nullptr;
FrameVideo gRefVideo, gPilotAVideo;
int gDualTimerOn = 0;

void ResetVideo()
{
    gVideoPanel = 0;
    gVideoTabOpen = 0;
    VideoPlayState = -1;
    // Value-initialising restores each record's declared defaults, so FrameVideo{} gets back its
    // 25 fps frame rate rather than zero.
    gVideoPlayer = VideoPlayer{};
    gVideoSavedLaps[0] = gVideoSavedLaps[1] = -1;
    gVideoSavedPage = nullptr;
    gRefVideo = gPilotAVideo = FrameVideo{};
    gDualTimerOn = 0;
}

// SetTimer1 and LoadFile1 address the panel's controls through these numbers, so they must match
// the panel's resource.
enum { XYVIDEO_TIMER1 = 2, XYVIDEO_FILE1 = 3 };   /* the panel's control numbers */

static void SetTimer1(int on)
{
    // While gVideoPanel is 0 no control is touched, and the play state lives only in
    // VideoPlayState.
    if (gVideoPanel > 0)
        SetCtrlAttribute(gVideoPanel, XYVIDEO_TIMER1, ATTR_ENABLED, on);
}

void InitVideoPlayer()
{
    gVideoTabOpen = 1;
    // A pilot slot beyond gNbPilots is saved as -1, which DiscardVideoPanel skips.
    for (int p = 0; p < 2; p++)
        gVideoSavedLaps[p] = p < gNbPilots ? gPilots[p]->currentLapIndex : -1;
    gVideoSavedPage = gCurrentPage;
}

void VideoPlayStateChanged(int newState)
{
    // Any other event value keeps VideoPlayState as it was but still re-applies the timer from it.
    if (newState == 3)
        VideoPlayState = 1;
    else if (newState == 2)
        VideoPlayState = 0;
    else if (newState == 1)
        VideoPlayState = -1;
    SetTimer1(VideoPlayState == 1);
}

int LoadVideoFile(const std::string &path)
{
    if (!FileExists(path))
        return -1;
    gVideoPlayer.url = path;
    gVideoPlayer.position = 0.0;
    gVideoPlayer.shrinkToFit = 1;
    VideoPlayState = -1;
    SetTimer1(0);
    return 0;
}

int LoadFile1(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    std::string path;
    // Only a popup result of 1 goes on; any other result leaves the player untouched.
    if (FileSelectPopup("C:\\ZUV DATA\\VIDEO\\", "*.*", LangText("Select a video", "Choisissez une vidéo"), true, &path) != 1)
        return 0;
    // The path is written to the file control only when the file existed and a panel is loaded.
    if (LoadVideoFile(path) == 0 && panel > 0)
        SetCtrlVal(panel, XYVIDEO_FILE1, path);
    return 0;
}

int Timer1Callback(int, int, int event, void *, int, int)
{
    // Ticks while paused or stopped do nothing, so a timer left enabled does not move the cursor.
    if (event != EVENT_TIMER_TICK || VideoPlayState != 1)
        return 0;
    const double p = gVideoPlayer.position;
    PageGraphes *page = gCurrentPage;
    if (page) {
        if (gMainPanel > 0 && page->ctrlAbscisse > 0)
            SetCtrlVal(gMainPanel, page->ctrlAbscisse, p);
        DeplaceCurseurs(page, (float)p, 5, 0.0f);
        UpdateCursorReadouts((float)p, page);   /* the map markers follow with the readouts */
    }
    const LapRecord *lap = gNbPilots >= 1 ? gPilots[0]->currentLap : nullptr;
    // The lap count is in 10 Hz samples: at position 12.34 s, trunc(123.4) is 123, which passes a
    // 120-sample lap and stops play. With no pilot or no current lap, play stops on the first
    // tick.
    if (!lap || (int)std::trunc(p * 10.0) > lap->count[REF_RATE_INDEX])
        VideoPlayStateChanged(1);   /* stopped past the lap's end */
    return 0;
}

void SeekVideoToCursor(double x)
{
    gVideoPlayer.position = std::max(0.0, x);   /* play then pause shows that frame */
}

int DiscardVideoPanel()
{
    for (int p = 0; p < 2 && p < gNbPilots; p++) {
        PilotSession *pilot = gPilots[p];
        const int k = gVideoSavedLaps[p];
        // A saved index of -1, or one no longer within the pilot's laps, is skipped and leaves
        // that pilot's current lap as it is.
        if (k >= 0 && k < pilot->nbLaps) {
            pilot->currentLapIndex = k;
            pilot->currentLap = &pilot->laps[(size_t)k];
        }
    }
    if (gVideoPanel > 0)
        DiscardPanel(gVideoPanel);
    gVideoPanel = 0;
    if (gVideoSavedPage)
        gCurrentPage = gVideoSavedPage;
    gVideoTabOpen = 0;
    return 1;
}

/* ---- dual video --------------------------------------------------------------- */

static void SeekFrameVideo(FrameVideo *v)
{
    if (!v->open)
        return;
    // A video with no frames gives last 0, so it always shows frame 1.
    const int last = std::max(v->frameCount - 1, 0);
    // With time 2.5 s at 25 fps, trunc(62.5) gives frame 62, stored as frameNumber 63; a negative
    // time counts as 0.
    const int frame = std::clamp((int)std::trunc(std::max(v->time, 0.0) * v->frameRate), 0, last);
    v->frameNumber = frame + 1;   /* captured and shown */
}

void SeekRefVideo()
{
    SeekFrameVideo(&gRefVideo);
}

void SeekPilotAVideo()
{
    SeekFrameVideo(&gPilotAVideo);
}

static void SeekBoth()
{
    SeekRefVideo();
    SeekPilotAVideo();
}

static bool Playing()
{
    return gRefVideo.playing || gPilotAVideo.playing;
}

static void Rewind(FrameVideo *v)
{
    v->time = 0.0;
    if (v->open)
        v->frameNumber = 1;
}

static void StopBoth()
{
    gRefVideo.playing = gPilotAVideo.playing = 0;
    gDualTimerOn = 0;
}

/* Both times moved by `step` seconds while nothing plays. */
static int StepBoth(int event, double step)
{
    // Steps are refused while either player plays.
    if (event != EVENT_COMMIT || Playing())
        return 0;
    gRefVideo.time += step;
    gPilotAVideo.time += step;
    SeekBoth();
    return 0;
}

int StartingLine(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    StopBoth();
    Rewind(&gRefVideo);
    Rewind(&gPilotAVideo);
    SeekBoth();
    return 0;
}

int PlusPlus(int, int, int event, void *, int, int) { return StepBoth(event, 10.0); }
int MoinsMoins(int, int, int event, void *, int, int) { return StepBoth(event, -10.0); }
int Plus(int, int, int event, void *, int, int) { return StepBoth(event, 0.1); }
int Moins(int, int, int event, void *, int, int) { return StepBoth(event, -0.1); }

int Play(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT) {
        gDualTimerOn = 1;
        gRefVideo.playing = gPilotAVideo.playing = 1;
    }
    return 0;
}

int PlayA(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT) {
        gDualTimerOn = 1;
        gPilotAVideo.playing = 1;
    }
    return 0;
}

int Pause(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    StopBoth();
    for (FrameVideo *v : {&gRefVideo, &gPilotAVideo})
        if (v->open && v->frameRate > 0)
            v->time = (v->frameNumber - 1.0) / v->frameRate;
    return 0;
}

int PauseA(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        gPilotAVideo.playing = 0;
    return 0;
}

int PauseRef(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        gRefVideo.playing = 0;
    return 0;
}

int ResetRef(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT) {
        Rewind(&gRefVideo);
        SeekRefVideo();
    }
    return 0;
}

int ResetA(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT) {
        Rewind(&gPilotAVideo);
        SeekPilotAVideo();
    }
    return 0;
}

double MaxVideoTime()
{
    return std::max(gRefVideo.time, gPilotAVideo.time);
}

int PlaybackLapStep(double time)
{
    // The cast truncates toward zero, so 12.39 s gives 123.
    return (int)(time * 10.0);
}

int NextLapAtPlaybackEnd(int pilotIndex, double time)
{
    // Only pilot A (0) and pilot B (1) are handled, and only when that session is open.
    if (pilotIndex < 0 || pilotIndex > 1 || pilotIndex >= gNbPilots)
        return 0;
    PilotSession *pilot = gPilots[pilotIndex];
    const LapRecord *lap = pilot->currentLap;
    // A step equal to the lap's count still lies within the lap.
    if (!lap || PlaybackLapStep(time) <= lap->count[REF_RATE_INDEX])
        return 0;
    /* The next valid lap, as the lap rings step; none after it (or the whole
    ** session shown): the playback stops. */
    int status = 0;
    // A pilot with no current lap index is treated as having no next lap.
    const int next = pilot->currentLapIndex < 0 ? -1 : NextValidLap(pilot, pilot->currentLapIndex, 1, &status);
    // No next lap, a nonzero status or a failed selection all stop both players and the dual
    // timer.
    if (next < 0 || status != 0 || SelectPilotLap(pilot, next) != 1) {
        StopBoth();
        return -1;
    }
    return 1;
}
