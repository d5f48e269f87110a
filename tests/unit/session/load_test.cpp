/*
** Loading generated session files: the whole pilot record, the header and
** lap-table rules, the load errors and the state a failed load leaves.
*/
#include "sessionfixture.h"

#include "platform/files.h"
#include "platform/text.h"
#include "session/createcanaux.h"
#include "session/error.h"
#include "session/fichxml.h"
#include "session/helpers.h"
#include "session/laptools.h"
#include "session/selectiondestests.h"

#include <cmath>

TEST_F(SessionTest, GeneratedSessionLoadsIntoACompletePilot)
{
    std::vector<uint8_t> f = ZuvGenBuild(SmallSession());
    ASSERT_FALSE(f.empty());
    ASSERT_EQ(Load(f), 0);
    const PilotSession *p = gPilots[0];
    EXPECT_TRUE(CheckPilotSession(p));
    EXPECT_EQ(gNbPilots, 1);
    EXPECT_STREQ(p->label, "A");
    EXPECT_EQ(p->colour, 0xFF0000);
    EXPECT_EQ(p->imperial, -1);
    EXPECT_EQ(p->sampleCount[3], 6000);
    EXPECT_EQ(p->sampleCount[7], 120000);
    EXPECT_STREQ(p->date, "2026-06-14");
    EXPECT_STREQ(p->time, "10-30");
    EXPECT_STREQ(p->loggerTag, "VOKRA_T4B8");

    /* Derived list: the built-in block first, then travel speeds, R_ROLL. */
    const char *order[] = {"PERF_ANA", "ACC_LONG", "SPEED", "DISTANCE", "TOP_LAP",
                           "S_SH_FL", "S_SH_FR", "S_SH_RL", "S_SH_RR", "R_ROLL"};
    ASSERT_EQ(p->nbDerived, 10);
    for (int i = 0; i < 10; i++)
        EXPECT_STREQ(p->derivedList[i]->ident, order[i]);
    EXPECT_EQ(GetChannelByKind(p, 1, 0)->type, TYPE_PERF_ANA);
    EXPECT_EQ(GetChannelByKind(p, 4, 0), nullptr);
    EXPECT_EQ(FindChannelByName(p, "speed"), nullptr);
    EXPECT_EQ(FindChannelByName(p, "SPEED")->channelClass, CLASS_ANALOG);
    EXPECT_EQ(FindChannelByName(p, "SUSP_FL")->speedChannel, p->derivedList[5]);
    EXPECT_TRUE(gUtcChannels.present);
    EXPECT_EQ(gNoDistanceChannel, 0);

    /* Sorted lists. */
    for (int i = 1; i < p->nbAnalog; i++)
        EXPECT_LT(strcmp(p->analogList[i - 1]->ident, p->analogList[i]->ident), 0);

    /* Laps: names by kind, times from the next entry, distances rising. */
    ASSERT_GE(p->nbLaps, 3);
    EXPECT_STREQ(p->laps[0].name, "Out lap");
    EXPECT_STREQ(p->laps[1].name, "L01");
    EXPECT_STREQ(p->laps[3].name, "Best lap");
    EXPECT_STREQ(p->laps[4].name, "In lap");
    int64_t sum = 0;
    for (int i = 0; i < p->nbLaps; i++) {
        const LapRecord &lap = p->laps[i];
        EXPECT_EQ(lap.timeMs, lap.count[7] * 5) << i;
        EXPECT_EQ((int)lap.distance.size(), lap.count[7]);
        /* The generator keeps each lap's length in the next entry's aux value. */
        const double length = p->laps[i + 1].aux;
        EXPECT_NEAR(lap.distance.back(), length, 0.01 * length + 2.0) << i;
        EXPECT_FLOAT_EQ(lap.time[200], 1.0f);
        EXPECT_EQ(p->topLapChannel->samples[lap.start[3]], 1.0f);
        sum += lap.count[7];
    }
    EXPECT_EQ(p->laps[p->nbLaps].count[7], 0);
    EXPECT_EQ(p->sessionLap->count[3], 5999);
    EXPECT_EQ(p->sessionLap->timeMs, 600000);
    EXPECT_NEAR((double)sum, p->sampleCount[7], 2);

    /* Diagnostic bits labelled from diag.xml; GPS in degrees near the track. */
    const ChannelRecord *diag = FindChannelByName(p, "DIAG");
    ASSERT_NE(diag, nullptr);
    EXPECT_EQ(diag->nbBits, 8);
    EXPECT_STREQ(diag->bitLabels[0], "ENGINE ON");
    EXPECT_STREQ(diag->bitLabels[7], "TRACTION CTRL");
    EXPECT_GT(diag->bitEvents[0].count, 0);
    ASSERT_NE(p->latChannel, nullptr);
    EXPECT_NEAR(p->latChannel->samples[100], 47.0, 0.1);
    EXPECT_NEAR(p->longChannel->samples[100], 3.2, 0.1);
    EXPECT_STREQ(FindChannelByName(p, "THROTTLE")->unit, "%");
    EXPECT_STREQ(FindChannelByName(p, "WATER_T")->unit, "°C");
}

/* Header texts are CP1252: a date or time whose UTF-8 form outgrows its
** field is cut before a whole character, never inside one. */
TEST_F(SessionTest, HeaderTextsAreCutOnWholeCharacters)
{
    std::vector<uint8_t> f = ZuvGenBuild(SmallSession());
    memset(&f[0x010], 0xE9, 32);               /* name: 32 times "é" */
    memcpy(&f[0x030], "2026-06-1\xE9", 10);
    memcpy(&f[0x03B], "10-3\xE9", 5);
    ASSERT_EQ(Load(f), 0);
    std::string name;
    for (int i = 0; i < 32; i++)
        name += "é";
    EXPECT_EQ(gPilots[0]->name, name);
    EXPECT_STREQ(gPilots[0]->date, "2026-06-1");
    EXPECT_STREQ(gPilots[0]->time, "10-3");
}

TEST_F(SessionTest, CircumferenceNotSetIsWrittenBackAndLaterGivesTheRatio)
{
    ZuvGenOptions o = SmallSession();
    o.circumferenceNotSet = true;
    std::vector<uint8_t> f = ZuvGenBuild(o);
    std::string host = Put(0, f);
    gNbPilots = 1;
    ASSERT_EQ(OpenPilotFiles(), 0);
    EXPECT_EQ(gPilots[0]->speedCorrection, 1.0f);
    std::string bytes = ReadWholeFile(host);
    ASSERT_EQ(bytes.size(), f.size());
    EXPECT_EQ(GetU16((const uint8_t *)bytes.data() + 0x060), 1850);
    const float speed1 = FindChannelByName(gPilots[0], "SPEED")->samples[1000];

    /* New tyres: current circumference 1887 mm against 1850 at logging. */
    PutU16((uint8_t *)bytes.data() + 0x2E0, 1887);
    WriteWholeFile(host, bytes);
    ASSERT_EQ(OpenPilotFiles(), 0);
    EXPECT_FLOAT_EQ(gPilots[0]->speedCorrection, 1887.0f / 1850.0f);
    EXPECT_NEAR(FindChannelByName(gPilots[0], "SPEED")->samples[1000], speed1 * 1887.0f / 1850.0f, 1e-3);
}

/* One file opened as pilot A and as pilot B: the circumference at logging
** is written once, when the load is adopted, and both pilots take the
** file's stamp after that write, so neither is refused as a changed file. */
TEST_F(SessionTest, OneFileAsBothPilotsStaysEditableAfterTheCircumferenceWrite)
{
    ZuvGenOptions o = SmallSession();
    o.circumferenceNotSet = true;
    const std::string host = Put(0, ZuvGenBuild(o));
    snprintf(gPilotFilePath[1], PATH_SIZE, "%s", gPilotFilePath[0]);
    gNbPilots = 2;
    ASSERT_EQ(OpenPilotFiles(), 0);
    EXPECT_EQ(GetU16((const uint8_t *)ReadWholeFile(host).data() + 0x060), 1850);
    for (int p : {0, 1})
        EXPECT_EQ(CheckSessionFile(gPilots[p]), ZUV_WRITE_OK) << "pilot " << p;
}

TEST_F(SessionTest, SampleOffsetsByVersion)
{
    std::vector<float> rpm;
    for (int version = 1; version <= 3; version++) {
        ZuvGenOptions o = SmallSession();
        o.version = version;
        std::vector<uint8_t> f = ZuvGenBuild(o);
        ASSERT_FALSE(f.empty()) << version;
        if (version == 3)   /* a version-3 file ignores +0x13 */
            PutU24(&f[Descriptor(f, "RPM") + 0x13], 0xABCDEF);
        ASSERT_EQ(Load(f), 0) << version;
        const ChannelRecord *c = FindChannelByName(gPilots[0], "RPM");
        if (rpm.empty())
            rpm = c->samples;
        else
            EXPECT_EQ(c->samples, rpm) << version;
        if (version == 1) {   /* no tag below version 2: laps numbered */
            EXPECT_STREQ(gPilots[0]->laps[1].name, "02");
        }
    }
}

// DISTANCE carries its unit like every channel: metres, or feet with
// imperial units (its samples are in feet then).
TEST_F(SessionTest, DistanceCarriesItsUnit)
{
    for (int imperial : {0, 1}) {
        gDataSettings.unit = imperial;
        ASSERT_EQ(Load(ZuvGenBuild(SmallSession())), 0);
        const ChannelRecord *d = FindChannelByName(gPilots[0], "DISTANCE");
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->unit, imperial ? "FT" : "M");
    }
    gDataSettings.unit = 0;
}

// A lap the user named keeps its number: the laps after it keep theirs, and
// the load, the reload after an edit and the data manager's summary give
// every lap the same name.
TEST_F(SessionTest, LapNamesByKindWithAndWithoutTheTag)
{
    ZuvGenOptions o = SmallSession();
    o.durationSec = 840.0;   /* seven laps, the in-lap last */
    std::vector<uint8_t> f = ZuvGenBuild(o);
    const uint8_t kinds[] = {0, 2, 0, 1, 3, 1, 3};   /* the last one named, but empty */
    for (int i = 0; i < 7; i++)
        f[0x4310 + i] = kinds[i];
    std::string full(64, 'N');   /* a 64-character name fills its field */
    memcpy(&f[0x4400 + 64 * 1], full.data(), 64);
    memcpy(&f[0x4400 + 64 * 4], "Mine\0", 5);
    memset(&f[0x4400 + 64 * 6], 0, 64);
    Put(0, f);
    gNbPilots = 1;
    ASSERT_EQ(OpenPilotFiles(), 0);
    ASSERT_GE(gPilots[0]->nbLaps, 7);
    const char *names[] = {"S01", full.c_str(), "S03", "L01", "Mine", "L03", "L04"};
    DataFileSummary summary;
    ASSERT_EQ(ReadSummaryRecord(gPilotFilePath[0], &summary), 0);
    ASSERT_GE(summary.names.size(), 7u);
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < 7; i++) {
            EXPECT_STREQ(gPilots[0]->laps[i].name, names[i]) << pass << " " << i;
            EXPECT_EQ(summary.names[(size_t)i], names[i]) << i;
        }
        ASSERT_EQ(ReloadLapTable(gPilots[0]), 0);
    }

    memcpy(&f[0x4300], "OTHER_TAG\0", 10);
    ASSERT_EQ(Load(f), 0);
    ASSERT_EQ(ReadSummaryRecord(gPilotFilePath[0], &summary), 0);
    for (int i : {0, 4}) {
        EXPECT_EQ(gPilots[0]->laps[i].name, CFormat("%02d", i + 1));
        EXPECT_EQ(summary.names[(size_t)i], CFormat("%02d", i + 1));
    }
}

TEST_F(SessionTest, EmptyLapsAreDroppedAndTheEntryCountIsCapped)
{
    std::vector<uint8_t> f = ZuvGenBuild(SmallSession());
    ASSERT_EQ(Load(f), 0);
    const std::string third = gPilots[0]->laps[3].name;
    const int entries = f[0x254];
    /* Entries 2 and 3 start where entry 1 starts: two empty laps. */
    memcpy(&f[0x3320 + 32 * 2 + 8], &f[0x3320 + 32 * 1 + 8], 24);
    memcpy(&f[0x3320 + 32 * 3 + 8], &f[0x3320 + 32 * 1 + 8], 24);
    ASSERT_EQ(Load(f), 0);
    const PilotSession *p = gPilots[0];
    EXPECT_EQ(p->nbLaps, entries - 1 - 2);
    EXPECT_EQ(p->laps[1].name, third);   /* the lap after them keeps its name */
    EXPECT_TRUE(CheckPilotSession(p));

    f[0x254] = 120;   /* read as 99 entries, never past the table */
    ASSERT_EQ(Load(f), 0);
    EXPECT_TRUE(CheckPilotSession(gPilots[0]));

    f[0x254] = 1;     /* one entry: no lap, the end entry as laps[0] */
    ASSERT_EQ(Load(f), 0);
    EXPECT_EQ(gPilots[0]->nbLaps, 0);
    EXPECT_EQ(gPilots[0]->laps.size(), 1u);

    f[0x254] = 0;     /* no entry: an end entry is made */
    ASSERT_EQ(Load(f), 0);
    EXPECT_EQ(gPilots[0]->laps.size(), 1u);
}

TEST_F(SessionTest, InvalidMarkersRepeatThePreviousValueAfterTheFirstSample)
{
    ZuvGenOptions o = SmallSession();
    o.invalid = {{"RPM", 0}, {"RPM", 500}, {"RPM", 501}};
    ASSERT_EQ(Load(ZuvGenBuild(o)), 0);
    const ChannelRecord *rpm = FindChannelByName(gPilots[0], "RPM");
    EXPECT_EQ(rpm->samples[0], 9000.0f);   /* 65535 at sample 0, calibrated and clamped */
    EXPECT_EQ(rpm->samples[500], rpm->samples[499]);
    EXPECT_EQ(rpm->samples[501], rpm->samples[499]);
    EXPECT_NE(rpm->samples[502], rpm->samples[499]);
}

TEST_F(SessionTest, SignedFlagFromTheChannelDisplayFile)
{
    std::vector<uint8_t> f = ZuvGenBuild(SmallSession());
    ASSERT_EQ(Load(f), 0);
    /* The display file was created with its minimal text. */
    EXPECT_EQ(ReadWholeFile(drive.Sub("ZUV DATA/INIFILES/configcanal.xml")), "<CONFIG>\n</CONFIG>");
    float unsignedMin = 1e9f;
    for (float v : FindChannelByName(gPilots[0], "STEER")->samples)
        unsignedMin = std::min(unsignedMin, v);
    EXPECT_GE(unsignedMin, 0.0f);

    WriteWholeFile(drive.Sub("ZUV DATA/INIFILES/configcanal.xml"),
                   "<CONFIG><STEER SIGNED=\"1\"/><RPM FILTRE=\"2\" MIN=\"0.000\" MAX=\"5000.000\"/></CONFIG>");
    ASSERT_EQ(Load(f), 0);
    const ChannelRecord *steer = FindChannelByName(gPilots[0], "STEER");
    EXPECT_EQ(steer->isSigned, 1);
    float signedMin = 1e9f;
    for (float v : steer->samples)
        signedMin = std::min(signedMin, v);
    EXPECT_LT(signedMin, -10.0f);
    /* RPM's descriptor range (0..9000) wins over the file; its filter level 0 takes FILTRE. */
    const ChannelRecord *rpm = FindChannelByName(gPilots[0], "RPM");
    EXPECT_EQ(rpm->filter, 2);
    EXPECT_EQ(rpm->max, 9000.0f);
}

TEST_F(SessionTest, ImperialUnits)
{
    std::vector<uint8_t> f = ZuvGenBuild(SmallSession());
    ASSERT_EQ(Load(f), 0);
    std::vector<float> metricSpeed = FindChannelByName(gPilots[0], "SPEEDFL")->samples;
    std::vector<float> metricAcc = gPilots[0]->derivedBlock[1].samples;
    float water = FindChannelByName(gPilots[0], "WATER_T")->samples[50];
    float brake = FindChannelByName(gPilots[0], "BRAKE_F")->samples[3000];
    float susp = FindChannelByName(gPilots[0], "SUSP_FL")->samples[3000];
    float dist = gPilots[0]->laps[1].distance.back();

    gDataSettings.unit = 1;
    ASSERT_EQ(Load(f), 0);
    const PilotSession *p = gPilots[0];
    const ChannelRecord *fl = FindChannelByName(p, "SPEEDFL");
    EXPECT_STREQ(fl->unit, "MPH");
    EXPECT_NEAR(fl->samples[3000], metricSpeed[3000] / 1.609f, 1e-3);
    EXPECT_STREQ(FindChannelByName(p, "WATER_T")->unit, "°F");
    EXPECT_NEAR(FindChannelByName(p, "WATER_T")->samples[50], water * 1.8f + 32.0f, 1e-3);
    EXPECT_STREQ(FindChannelByName(p, "BRAKE_F")->unit, "PSI");
    EXPECT_NEAR(FindChannelByName(p, "BRAKE_F")->samples[3000], brake * 14.5f, 1e-2);
    EXPECT_STREQ(FindChannelByName(p, "SUSP_FL")->unit, "IN");
    EXPECT_NEAR(FindChannelByName(p, "SUSP_FL")->samples[3000], susp / 25.4f, 1e-4);
    EXPECT_STREQ(FindChannelByName(p, "S_SH_FL")->unit, "IN/S");
    EXPECT_NEAR(p->laps[1].distance.back(), dist / 0.3048f, 0.05);
    /* ACC_LONG comes from the speed in km/h whatever the unit. */
    for (size_t i = 0; i < metricAcc.size(); i += 97)
        EXPECT_NEAR(p->derivedBlock[1].samples[i], metricAcc[i], 1e-3) << i;
    EXPECT_EQ(p->imperial, -1);
}

TEST_F(SessionTest, SpeedFromSeveralSpeedChannelsOfOneRateGroup)
{
    std::vector<uint8_t> f = ZuvGenBuild(SmallSession());
    memcpy(&f[Descriptor(f, "SPEED") + 1], "XSPEED  ", 8);   /* no channel named SPEED */
    ASSERT_EQ(Load(f), 0);
    const PilotSession *p = gPilots[0];
    const ChannelRecord *speed = &p->derivedBlock[2];
    const ChannelRecord *fl = FindChannelByName(p, "SPEEDFL"), *fr = FindChannelByName(p, "SPEEDFR");
    EXPECT_EQ(speed->rateIndex, fl->rateIndex);
    EXPECT_EQ(speed->nbSamples, p->sampleCount[4]);
    EXPECT_STREQ(speed->unit, "KM/H");
    for (int i = 0; i < speed->nbSamples; i += 37)
        EXPECT_EQ(speed->samples[i], std::max({0.0f, fl->samples[i], fr->samples[i]})) << i;
    EXPECT_EQ(p->derivedBlock[1].nbSamples, speed->nbSamples);
}

TEST_F(SessionTest, RearRollNeedsBothRearChannelsInOneRateGroup)
{
    std::vector<uint8_t> f = ZuvGenBuild(SmallSession());
    ASSERT_EQ(Load(f), 0);
    const ChannelRecord *roll = FindChannelByName(gPilots[0], "R_ROLL");
    ASSERT_NE(roll, nullptr);
    EXPECT_FLOAT_EQ(roll->samples[5000], FindChannelByName(gPilots[0], "SUSP_RR")->samples[5000] -
                                             FindChannelByName(gPilots[0], "SUSP_RL")->samples[5000]);

    std::vector<uint8_t> front = f;   /* front suspension only */
    front[Descriptor(front, "SUSP_RL")] = 100;
    front[Descriptor(front, "SUSP_RR")] = 101;
    ASSERT_EQ(Load(front), 0);
    EXPECT_EQ(FindChannelByName(gPilots[0], "R_ROLL"), nullptr);

    std::vector<uint8_t> rates = f;   /* rear-right at 100 Hz */
    rates[Descriptor(rates, "SUSP_RR") + 0x12] = 100;
    ASSERT_EQ(Load(rates), 0);
    EXPECT_EQ(FindChannelByName(gPilots[0], "R_ROLL"), nullptr);
}

TEST_F(SessionTest, WheelPulseCountersOfOtherLengthsAndMissingCounters)
{
    std::vector<uint8_t> f = ZuvGenBuild(SmallSession());
    std::vector<uint8_t> slow = f;   /* first counter at 1 Hz: a short array */
    slow[Descriptor(slow, "WHEEL_FL") + 0x12] = 1;
    ASSERT_EQ(Load(slow), 0);
    EXPECT_EQ((int)gPilots[0]->wheelPulseIncrements.size(), gPilots[0]->sampleCount[3]);

    std::vector<uint8_t> none = f;   /* no counter: distances 0 */
    none[Descriptor(none, "WHEEL_FL")] = 175;
    none[Descriptor(none, "WHEEL_FR")] = 176;
    ASSERT_EQ(Load(f, none), 0);
    EXPECT_EQ(gNoDistanceChannel, 1);   /* pilot B lacks them, even though A has them */
    EXPECT_EQ(gPilots[1]->laps[1].distance.back(), 0.0f);
    EXPECT_GT(gPilots[0]->laps[1].distance.back(), 0.0f);
}

TEST_F(SessionTest, TwoPilotsKeepOnlyTheirCommonChannels)
{
    ZuvGenOptions small = SmallSession(1);
    small.fullChannelSet = false;
    ASSERT_EQ(Load(ZuvGenBuild(SmallSession()), ZuvGenBuild(small)), 0);
    const PilotSession *a = gPilots[0], *b = gPilots[1];
    EXPECT_STREQ(b->label, "B");
    EXPECT_EQ(b->colour, 0x0000FF);
    ASSERT_EQ(a->nbAnalog, 3);   /* RPM, SPEED, THROTTLE */
    EXPECT_STREQ(a->analogList[0]->ident, "RPM");
    EXPECT_STREQ(a->analogList[1]->ident, "SPEED");
    EXPECT_STREQ(a->analogList[2]->ident, "THROTTLE");
    EXPECT_EQ(a->nbSusp, 0);
    EXPECT_EQ(a->nbBitField, 0);
    EXPECT_GT(a->nbGps, b->nbGps);   /* GPS lists are not filtered */
    EXPECT_EQ(a->nbChannels, (int)a->channels.size());
    EXPECT_EQ(FindChannelByName(a, "BRAKE_F"), nullptr);
    EXPECT_TRUE(CheckPilotSession(a));
    EXPECT_TRUE(CheckPilotSession(b));
}

/* Each load code, and the state a failed load leaves. */
TEST_F(SessionTest, LoadErrorsEmptyThePilotsAndLeaveNothingOpen)
{
    const std::vector<uint8_t> good = ZuvGenBuild(SmallSession());
    struct Case { const char *what; std::vector<uint8_t> file; int code; };
    std::vector<Case> cases;
    std::vector<uint8_t> f = good;
    PutU32(&f[0x240], 99);   /* 10 Hz total 99: 9 samples at 1 Hz */
    cases.push_back({"10 Hz total 99", f, -20});
    cases.push_back({"truncated samples", std::vector<uint8_t>(good.begin(), good.end() - 1000), -20});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 0x300), -20});
    f = good;
    PutU32(&f[0x240], 0x0FFFFFFF);
    cases.push_back({"huge total", f, -20});
    f = good;
    PutU32(&f[Descriptor(f, "RPM") + 0x3C], 0xFFFFFFF0);
    cases.push_back({"offset past the end", f, -20});
    f = good;
    f[Descriptor(f, "RPM") + 0x11] = 8;
    cases.push_back({"sample size 8", f, -60});
    f = good;
    f[Descriptor(f, "RPM") + 0x12] = 25;
    cases.push_back({"rate 25 Hz", f, -60});
    f = good;
    for (size_t d = 0x300; d < 0x2300; d += 128)
        if (f[d] >= 1 && f[d] <= 99)
            f[d] = 200;   /* no analog channel left */
    cases.push_back({"no analog channel", f, -50});

    for (const Case &c : cases) {
        ASSERT_EQ(Load(good), 0) << c.what;
        EXPECT_EQ(Load(c.file), c.code) << c.what;
        EXPECT_EQ(gNbPilots, -1) << c.what;
        EXPECT_TRUE(gPilots[0]->channels.empty()) << c.what;
        EXPECT_EQ(gCurrentChannel, nullptr);
    }

    gNbPilots = 1;
    snprintf(gPilotFilePath[0], PATH_SIZE, "C:\\ZUV DATA\\missing.ZUV");
    EXPECT_EQ(OpenPilotFiles(), -70);
    gNbPilots = 0;
    EXPECT_EQ(LoadErrorMessageIndex(OpenPilotFiles()), 8);

    /* Two pilots with no analog identifier in common. */
    std::vector<uint8_t> other = good;
    for (size_t d = 0x300; d < 0x2300; d += 128)
        if (other[d] >= 1 && other[d] <= 99)
            other[d + 1] = 'Z';
    EXPECT_EQ(Load(good, other), LOAD_ERR_NO_COMMON);
    EXPECT_TRUE(gPilots[1]->channels.empty());
}

TEST_F(SessionTest, CalibrationTableWithPointsAndAZeroWidthSegment)
{
    std::vector<uint8_t> f = ZuvGenBuild(SmallSession());
    size_t d = Descriptor(f, "RPM");
    const float pts[][2] = {{0, 0}, {1000, 10}, {2000, 40}, {3000, 40}, {3000, 45}, {4000, 50},
                            {5000, 60}, {6000, 70}};
    f[d + 0x17] = 9;   /* more points than the slot holds: the 8 there are used */
    for (int j = 0; j < 8; j++) {
        PutF32(&f[d + 0x40 + 8 * j], pts[j][0]);
        PutF32(&f[d + 0x44 + 8 * j], pts[j][1]);
    }
    PutF32(&f[d + 0x2F], 0.0f);   /* no range: no clamping */
    ASSERT_EQ(Load(f), 0);
    const ChannelRecord *rpm = FindChannelByName(gPilots[0], "RPM");
    EXPECT_EQ(rpm->calX[5], 4000.0f);
    const std::pair<int, double> cases[] = {{500, 5}, {1000, 10}, {1500, 25}, {2000, 40}, {3000, 40},
                                            {3500, 47.5}, {6000, 70}, {7000, 7000}};
    for (auto [raw, value] : cases)
        EXPECT_NEAR(CalibrateRaw(rpm, raw), value, 1e-4) << raw;
    for (float v : rpm->samples)
        ASSERT_TRUE(std::isfinite(v));
}

TEST_F(SessionTest, ChannelDisplayFileReaders)
{
    WriteWholeFile(drive.Sub("ZUV DATA/INIFILES/configcanal.xml"),
                   "<CONFIG><A nbdecim=\"7\"/><B nbdecim=\"-1\"/><C nbdecim=\"0\" MIN=\"-1.5\" FILTRE=\"3\"/>"
                   "<D nbdecim=\"3\"/></CONFIG>");
    const std::pair<const char *, int> decimals[] = {{"A", 1}, {"B", 1}, {"C", 0}, {"D", 3}, {"E", 1}, {"", 1}};
    for (auto [label, n] : decimals)
        EXPECT_EQ(LitNbDecim(label), n) << label;
    float min = 5, max = 6;
    LitMinMaxCanal("C", &min, &max);   /* MAX missing: kept */
    EXPECT_EQ(min, -1.5f);
    EXPECT_EQ(max, 6.0f);
    LitMinMaxCanal("E", &min, &max);   /* no element: no range */
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(max, 0.0f);
    int8_t filter = 9, isSigned = 9;
    LitFiltreCanal("C", &filter);
    LitSignedCanal("C", &isSigned);
    EXPECT_EQ(filter, 3);
    EXPECT_EQ(isSigned, 0);
}

TEST_F(SessionTest, LoadingOnePilotAfterTwoLeavesPilotBAsItWas)
{
    ZuvGenOptions small = SmallSession(1);
    small.fullChannelSet = false;
    const std::vector<uint8_t> full = ZuvGenBuild(SmallSession());
    ASSERT_EQ(Load(full, ZuvGenBuild(small)), 0);
    const ChannelRecord *bSpeed = FindChannelByName(gPilots[1], "SPEED");
    ASSERT_EQ(Load(full), 0);
    EXPECT_EQ(gNbPilots, 1);
    EXPECT_EQ(FindChannelByName(gPilots[1], "SPEED"), bSpeed);
    EXPECT_GT(gPilots[0]->nbAnalog, 3);   /* pilot A alone keeps all its channels */
}

/* Pilot A's clock is found before the two pilots' lists are aligned: clock
** channels logged as analog channels by pilot A only still give the clock. */
TEST_F(SessionTest, ClockChannelsOfPilotAOnlyGiveTheClockWithTwoPilots)
{
    std::vector<uint8_t> a = ZuvGenBuild(SmallSession());
    for (const char *name : {"H_UTC", "MIN_UTC", "SEC_UTC"})
        a[Descriptor(a, name)] = 60;   /* an analog type code */
    ZuvGenOptions small = SmallSession(1);
    small.fullChannelSet = false;
    ASSERT_EQ(Load(a, ZuvGenBuild(small)), 0);
    ASSERT_EQ(FindChannelByName(gPilots[1], "H_UTC"), nullptr);
    ASSERT_EQ(gUtcChannels.present, 1);
    EXPECT_STREQ(gUtcChannels.hour->ident, "H_UTC");
    EXPECT_EQ(gUtcChannels.hour->channelClass, CLASS_ANALOG);
    EXPECT_EQ(gUtcChannels.second->fileIndex, 0);
    EXPECT_EQ((int)gUtcChannels.second->samples.size(), gPilots[0]->sampleCount[gUtcChannels.second->rateIndex]);

    /* Missing from pilot A: no clock, whatever pilot B logs. */
    ASSERT_EQ(Load(ZuvGenBuild(small), ZuvGenBuild(SmallSession(1))), 0);
    EXPECT_EQ(gUtcChannels.present, 0);
}

/* diag.xml labels keep their first 15 characters, whatever their bytes. */
TEST_F(SessionTest, BitLabelsKeepFifteenCharacters)
{
    WriteWholeFile(drive.Sub("diag.xml"),
                   "<D><VOKRA_T4B8><DIAG>"
                   "<B label=\"TRACTION CONTROL ON\"/>"
                   "<B label=\"\xC3\x89TAT DU MOTEUR \xC3\xA9t\xC3\xA9\"/>"     /* 18 characters */
                   "<B label=\"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
                   "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
                   "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\"/>"        /* 16 euro signs */
                   "<B label=\"OIL\"/>"
                   "</DIAG></VOKRA_T4B8></D>");
    ChannelRecord c;
    snprintf(c.ident, sizeof c.ident, "DIAG");
    c.sampleSize = 1;
    c.nbSamples = 4;
    ReadDiagLabels(&c, "VOKRA_T4B8");
    ASSERT_EQ(c.nbBits, 4);
    EXPECT_STREQ(c.bitLabels[0], "TRACTION CONTRO");
    EXPECT_STREQ(c.bitLabels[1], "\xC3\x89TAT DU MOTEUR ");
    std::string euros;
    for (int i = 0; i < 15; i++)
        euros += "\xE2\x82\xAC";
    EXPECT_EQ(std::string(c.bitLabels[2]), euros);
    EXPECT_STREQ(c.bitLabels[3], "OIL");
}

/* A failed open changes nothing of what is shown: the loaded sessions keep
** their logger tag and version, and it writes into no file, not even the
** first of a pair whose second fails (a circumference at logging that is
** not set is written only by an adopted load). */
TEST_F(SessionTest, AFailedOpenKeepsTheTagAndVersionAndWritesNoFile)
{
    ASSERT_EQ(Load(ZuvGenBuild(SmallSession())), 0);
    ZuvGenOptions a = SmallSession();
    a.circumferenceNotSet = true;
    ZuvGenOptions b = SmallSession(1);
    b.version = 2;
    b.loggerTag = "OTHER_LOG";
    const std::vector<uint8_t> fileA = ZuvGenBuild(a), goodB = ZuvGenBuild(b);
    std::vector<uint8_t> badB = goodB;
    PutU32(&badB[0x240], 0x0FFFFFFF);   /* incoherent counters */
    const std::string hostA = Put(0, fileA);
    Put(1, badB);
    gNbPilots = 2;
    PilotLoad load;
    EXPECT_EQ(ReadPilotFiles(&load), LOAD_ERR_COUNTERS);
    EXPECT_EQ(load.failedPilot, 1);
    EXPECT_STREQ(gPilots[0]->loggerTag, "VOKRA_T4B8");
    EXPECT_EQ(gPilots[0]->fileVersion, 3);
    EXPECT_TRUE(ReadWholeFile(hostA) == std::string(fileA.begin(), fileA.end())) << "the first file was written";

    /* Adopted, the pair writes A's circumference; each record keeps its file's tag and version. */
    Put(1, goodB);
    PilotLoad good;
    ASSERT_EQ(ReadPilotFiles(&good), 0);
    EXPECT_TRUE(ReadWholeFile(hostA) == std::string(fileA.begin(), fileA.end()));
    AdoptPilotFiles(&good);
    EXPECT_STREQ(gPilots[1]->loggerTag, "OTHER_LOG");
    EXPECT_EQ(gPilots[1]->fileVersion, 2);
    EXPECT_STREQ(gPilots[0]->loggerTag, "VOKRA_T4B8");
    EXPECT_EQ(gPilots[0]->fileVersion, 3);
    const std::string written = ReadWholeFile(hostA);
    EXPECT_EQ(GetU16((const uint8_t *)written.data() + 0x060), a.circumferenceMm);
    EXPECT_EQ(CheckSessionFile(gPilots[0]), ZUV_WRITE_OK) << "the stamp follows the load's own write";
}

/* The data manager reads other files' headers through the load's checks,
** and the loaded sessions keep their logger tag (the diagnostic window
** finds its bit labels by it). */
TEST_F(SessionTest, SummaryOfAnotherFileKeepsTheLoadedTag)
{
    ASSERT_EQ(Load(ZuvGenBuild(SmallSession())), 0);
    ASSERT_STREQ(gPilots[0]->loggerTag, "VOKRA_T4B8");
    ZuvGenOptions old = SmallSession(1);
    old.version = 1;
    const std::vector<uint8_t> f = ZuvGenBuild(old);
    Put(1, f);
    SessionFileSummary s;
    ASSERT_EQ(ReadSessionFileSummary(gPilotFilePath[1], &s), 0);
    EXPECT_FALSE(s.named);
    EXPECT_EQ(s.total, (int32_t)GetU32(&f[0x240]));
    EXPECT_EQ(s.entries, f[0x254]);
    EXPECT_STREQ(gPilots[0]->loggerTag, "VOKRA_T4B8");
    EXPECT_EQ(gPilots[0]->fileVersion, 3);

    ASSERT_EQ(ReadSessionFileSummary(gPilotFilePath[0], &s), 0);
    EXPECT_TRUE(s.named);
    EXPECT_EQ(ReadSessionFileSummary("C:\\ZUV DATA\\missing.ZUV", &s), LOAD_ERR_OPEN);
}
