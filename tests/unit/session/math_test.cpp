/*
** Math channels from MATH.INI over generated sessions.
*/
#include "sessionfixture.h"

#include "session/MathEditor.h"
#include "session/helpers.h"

#include <cmath>

class MathTest : public SessionTest {
protected:
    void WriteMathIni(const std::string &text)
    {
        WriteWholeFile(drive.Sub("ZUV DATA/INIFILES/MATH.INI"), text);
    }
};

TEST_F(MathTest, DefinitionsEvaluatedAt200Hz)
{
    WriteMathIni("[RPMK]\nOperations=<RPM>|1000|/\nNb=3\nfilter=0\n"
                 "[DSPEED]\nOperations=<SPEED[-20]>|<SPEED>|-\nNb=3\nfilter=7\n"
                 "[INFT]\nOperations=5\xA4" "0\xA4/\nNb=3\n"
                 "[SQ16]\nOperations=2|SQ|SQ\nNb=3\nfilter=0\n"
                 "[HALF]\nOperations=<THROTTLE>|0.5|x|IGNORED\nNb=3\nfilter=2\n");
    ZuvGenOptions o = SmallSession();
    o.fullChannelSet = false;
    ASSERT_EQ(Load(ZuvGenBuild(o)), 0);
    const PilotSession *p = gPilots[0];
    ASSERT_EQ(p->nbDerived, 5 + 5);

    const ChannelRecord *rpmk = FindChannelByName(p, "RPMK");
    ASSERT_NE(rpmk, nullptr);
    EXPECT_EQ(rpmk->type, 400);
    EXPECT_EQ(rpmk->rateIndex, 7);
    EXPECT_EQ(rpmk->nbSamples, p->sampleCount[7]);
    /* RPM is 100 Hz: two 200 Hz values per sample, the second halfway. */
    const ChannelRecord *rpm = FindChannelByName(p, "RPM");
    EXPECT_FLOAT_EQ(rpmk->samples[200], rpm->samples[100] / 1000.0f);
    EXPECT_NEAR(rpmk->samples[201], (rpm->samples[100] + rpm->samples[101]) / 2000.0f, 1e-5);

    /* Offsets before the start fall back to the current sample. */
    const ChannelRecord *d = FindChannelByName(p, "DSPEED");
    EXPECT_EQ(d->type, 401);
    EXPECT_EQ(d->filter, 0);   /* filter 7 means none */
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(d->samples[i], 0.0f);
    const ChannelRecord *speed = FindChannelByName(p, "SPEED");   /* 10 Hz: 20 values per sample */
    EXPECT_NEAR(d->samples[400], speed->samples[19] - speed->samples[20], 1e-4);

    EXPECT_TRUE(std::isinf(FindChannelByName(p, "INFT")->samples[7]));
    EXPECT_GT(FindChannelByName(p, "INFT")->samples[7], 0.0f);
    EXPECT_EQ(FindChannelByName(p, "SQ16")->samples[1000], 16.0f);
    EXPECT_EQ(FindChannelByName(p, "HALF")->filter, 2);
    EXPECT_EQ(FindChannelByName(p, "HALF")->type, 404);
}

TEST_F(MathTest, DefinitionsOutsideTheLimitsGiveNoChannel)
{
    WriteMathIni("[UNDER]\nOperations=1|+\nNb=2\n"                      /* pops an empty stack */
                 "[NBHIGH]\nOperations=1|2|+\nNb=4\n"                   /* Nb beyond the tokens */
                 "[NBZERO]\nOperations=1\nNb=0\n"
                 "[TOOMANY]\nOperations=1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1\nNb=1\n"
                 "[LONGTOK]\nOperations=1.00000000000000000|2|+\nNb=3\n"
                 "[LEFTOVER]\nOperations=1|2\nNb=2\n"                  /* two values left: bottom one */
                 "[NOLABEL]\nOperations=<NOSUCH>\nNb=1\n"
                 "[NONB]\nOperations=1\n"
                 "[NAMETOOLONG]\nOperations=1\nNb=1\n"
                 "[OK]\nOperations=<RPM>|2|/\nNb=3\n");
    ZuvGenOptions o = SmallSession();
    o.fullChannelSet = false;
    ASSERT_EQ(Load(ZuvGenBuild(o)), 0);
    const PilotSession *p = gPilots[0];
    ASSERT_EQ(p->nbDerived, 5 + 2);
    EXPECT_STREQ(p->derivedList[5]->ident, "LEFTOVER");
    EXPECT_EQ(p->derivedList[5]->samples[3], 1.0f);
    EXPECT_STREQ(p->derivedList[6]->ident, "OK");
    EXPECT_EQ(p->derivedList[6]->type, 409);
}

TEST_F(MathTest, ReferencesUseLabelsAndEachPilotGetsItsOwnChannels)
{
    WriteMathIni("[BRK]\nOperations=<BRAKE_F>|2|x\nNb=3\n");
    std::vector<uint8_t> full = ZuvGenBuild(SmallSession());
    ZuvGenOptions o = SmallSession(1);
    o.fullChannelSet = false;
    ASSERT_EQ(Load(ZuvGenBuild(o), full), 0);   /* BRAKE_F only in pilot B */
    EXPECT_EQ(FindChannelByName(gPilots[0], "BRK"), nullptr);
    EXPECT_NE(FindChannelByName(gPilots[1], "BRK"), nullptr);
    EXPECT_EQ(gCurrentPilot, gPilots[1]);

    memcpy(&full[Descriptor(full, "BRAKE_F") + 0x09], "FRONTBRK", 8);   /* label differs from the identifier */
    ASSERT_EQ(Load(full), 0);
    EXPECT_EQ(FindChannelByName(gPilots[0], "BRK"), nullptr);
}

TEST_F(MathTest, MoreSectionsThanTheDerivedListHolds)
{
    std::string ini;
    for (int i = 0; i < 70; i++)
        ini += "[M" + std::to_string(i) + "]\nOperations=1|" + std::to_string(i) + "|+\nNb=3\n";
    WriteMathIni(ini);
    ASSERT_EQ(Load(ZuvGenBuild(SmallSession())), 0);
    EXPECT_EQ(gPilots[0]->nbDerived, MAX_DERIVED);
    EXPECT_TRUE(CheckPilotSession(gPilots[0]));
}
