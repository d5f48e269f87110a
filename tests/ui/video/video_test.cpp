// The video screen's logic (its players are not part of this platform):
// the cursor following the video, the stop past the lap's end, the dual
// video's step commands and the lap change at the end of playback.
#include <string>

#include "tests/ui/views/viewsfixture.h"
#include "views/video.h"

namespace {

struct VideoTest : ViewsTest {
    void SetUp() override
    {
        ViewsTest::SetUp();
        Load(1, 600.0);
        gVideoPlayer = VideoPlayer{};
        VideoPlayState = -1;
        gRefVideo = gPilotAVideo = FrameVideo{};
        gDualTimerOn = 0;
    }
    static void Press(int (*command)(int, int, int, void *, int, int))
    {
        command(0, 0, EVENT_COMMIT, nullptr, 0, 0);
    }
};

TEST_F(VideoTest, CursorFollowsThePlayingVideo)
{
    ASSERT_EQ(LoadVideoFile("C:\\ZUV DATA\\VIDEO\\none.mp4"), -1);
    WriteWholeFile(drive.Sub("onboard.mp4"), "x");
    ASSERT_EQ(LoadVideoFile(drive.Sub("onboard.mp4")), 0);
    EXPECT_EQ(gVideoPlayer.shrinkToFit, 1);
    EXPECT_EQ(VideoPlayState, -1);

    struct Case { int event, state; } states[] = {{3, 1}, {2, 0}, {1, -1}, {3, 1}};
    for (const Case &c : states) {
        VideoPlayStateChanged(c.event);
        EXPECT_EQ(VideoPlayState, c.state) << c.event;
    }
    gVideoPlayer.position = 12.5;
    Timer1Callback(0, 0, EVENT_TIMER_TICK, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(page->curseur, 12.5f);
    double shown = 0;
    GetCtrlVal(gMainPanel, page->ctrlAbscisse, &shown);
    EXPECT_DOUBLE_EQ(shown, 12.5);
    EXPECT_EQ(VideoPlayState, 1);

    /* Past the shown lap's 10 Hz samples the player stops. */
    gVideoPlayer.position = gPilots[0]->currentLap->count[3] / 10.0 + 0.2;
    Timer1Callback(0, 0, EVENT_TIMER_TICK, nullptr, 0, 0);
    EXPECT_EQ(VideoPlayState, -1);

    SeekVideoToCursor(33.3);
    EXPECT_DOUBLE_EQ(gVideoPlayer.position, 33.3);
}

TEST_F(VideoTest, DualVideoSteps)
{
    gRefVideo.open = gPilotAVideo.open = 1;
    gRefVideo.frameCount = 250;   /* 10 s at 25 frames per second */
    gPilotAVideo.frameCount = 1000;
    gPilotAVideo.frameRate = 50.0;
    Press(PlusPlus);
    EXPECT_DOUBLE_EQ(gRefVideo.time, 10.0);
    EXPECT_EQ(gRefVideo.frameNumber, 250);    /* clamped to the last frame */
    EXPECT_EQ(gPilotAVideo.frameNumber, 501);
    Press(Moins);
    EXPECT_NEAR(gPilotAVideo.time, 9.9, 1e-9);
    EXPECT_EQ(gPilotAVideo.frameNumber, 495 + 1);

    Press(Play);
    Press(Plus);   /* no step while playing */
    EXPECT_NEAR(gPilotAVideo.time, 9.9, 1e-9);
    EXPECT_EQ(gDualTimerOn, 1);
    gPilotAVideo.frameNumber = 601;   /* the players ran on */
    Press(Pause);
    EXPECT_EQ(gDualTimerOn, 0);
    EXPECT_DOUBLE_EQ(gPilotAVideo.time, 12.0);
    EXPECT_DOUBLE_EQ(MaxVideoTime(), 12.0);

    Press(ResetA);
    EXPECT_DOUBLE_EQ(gPilotAVideo.time, 0.0);
    EXPECT_EQ(gPilotAVideo.frameNumber, 1);
    Press(PlayA);
    EXPECT_EQ(gPilotAVideo.playing, 1);
    EXPECT_EQ(gRefVideo.playing, 0);
    Press(StartingLine);
    EXPECT_EQ(gPilotAVideo.playing, 0);
    EXPECT_DOUBLE_EQ(MaxVideoTime(), 0.0);
    EXPECT_EQ(gRefVideo.frameNumber, 1);
}

TEST_F(VideoTest, PlaybackEndSkipsLapsThatAreNotValidAndStopsAfterTheLastValidOne)
{
    PilotSession *a = gPilots[0];
    InitVideoPlayer();
    const int first = a->currentLapIndex;
    ASSERT_LT(first + 2, a->nbLaps - 1);
    a->laps[(size_t)first + 1].enabled = 0;
    const double end = a->currentLap->count[3] / 10.0;
    EXPECT_EQ(NextLapAtPlaybackEnd(0, end + 0.2), 1);
    EXPECT_EQ(a->currentLapIndex, first + 2);
    for (auto &p : gInterface.onglets)
        EXPECT_TRUE(p->xBase[0].empty() || (int)p->xBase[0].size() == a->currentLap->count[7]) << p->name;
    // Only laps that are not valid follow: the playback stops there.
    for (int i = first + 3; i < a->nbLaps; i++)
        a->laps[(size_t)i].enabled = 0;
    gPilotAVideo.playing = 1;
    EXPECT_EQ(NextLapAtPlaybackEnd(0, 1e6), -1);
    EXPECT_EQ(a->currentLapIndex, first + 2);
    EXPECT_EQ(gPilotAVideo.playing, 0);
}

TEST_F(VideoTest, PlaybackEndMovesToTheNextLap)
{
    PilotSession *a = gPilots[0];
    InitVideoPlayer();
    const int first = a->currentLapIndex;
    const double end = a->currentLap->count[3] / 10.0;
    EXPECT_EQ(PlaybackLapStep(12.34), 123);
    EXPECT_EQ(NextLapAtPlaybackEnd(0, end - 1.0), 0);
    EXPECT_EQ(NextLapAtPlaybackEnd(0, end + 0.2), 1);
    EXPECT_EQ(a->currentLapIndex, first + 1);
    EXPECT_EQ(a->currentLap, &a->laps[(size_t)first + 1]);
    EXPECT_EQ((int)page->xBase[0].size(), a->currentLap->count[7]);

    ShowLap(0, a->nbLaps - 1);
    gPilotAVideo.playing = 1;
    EXPECT_EQ(NextLapAtPlaybackEnd(0, 1e6), -1);
    EXPECT_EQ(gPilotAVideo.playing, 0);

    /* Closing the video tab gives back the laps shown when it opened. */
    EXPECT_EQ(DiscardVideoPanel(), 1);
    EXPECT_EQ(a->currentLapIndex, first);
    EXPECT_EQ(gVideoTabOpen, 0);
    EXPECT_EQ(gCurrentPage, page);
}

}  // namespace
