/*
** Math channels from MATH.INI over generated sessions.
*/
#include "sessionfixture.h"

#include "session/MathEditor.h"
#include "session/helpers.h"

#include <cmath>
#include <limits>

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

    /* An accented label (CP1252 in the session file) is found from MATH.INI
    ** written in CP1252 and in UTF-8; the session shows the label as it is.
    ** A name of 8 characters is taken in both, however many bytes its
    ** accents take; one of 9 is not. */
    memcpy(&full[Descriptor(full, "BRAKE_F") + 0x09], "Fr\xE9in\0\0\0\0", 8);
    for (const std::string &ini : {std::string("[FR\xC9INAGE]\nOperations=<Fr\xE9in>|2|x\nNb=3\n"
                                               "[FR\xC9INAGES]\nOperations=<Fr\xE9in>|2|x\nNb=3\n"),
                                   std::string("[FR\xC3\x89INAGE]\nOperations=<Fr\xC3\xA9in>|2|x\nNb=3\n"
                                               "[FR\xC3\x89INAGES]\nOperations=<Fr\xC3\xA9in>|2|x\nNb=3\n")}) {
        WriteMathIni(ini);
        ASSERT_EQ(Load(full), 0);
        ChannelRecord *brake = FindChannelByName(gPilots[0], "BRAKE_F");
        ASSERT_NE(brake, nullptr);
        EXPECT_STREQ(brake->label, "Fr\xC3\xA9in");
        EXPECT_NE(FindChannelByName(gPilots[0], "FR\xC3\x89INAGE"), nullptr) << ini;
        EXPECT_EQ(FindChannelByName(gPilots[0], "FR\xC3\x89INAGES"), nullptr) << ini;
    }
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

/* The one-sample evaluator on hand-made operation lists, malformed ones
** included: a pop of an empty stack, a push beyond 32 values or a reference
** without a source reads 0 instead of touching memory outside the stack. */
TEST(MathEval, OneSampleOnItsOwnStackWhateverTheOperations)
{
    const float src[5] = {10, 11, 12, 13, 14};
    const std::vector<const float *> sources = {src};
    auto k = [](float v) { return MathOperation{v, MATH_OP_CONST, 0}; };
    auto op = [](int code) { return MathOperation{0, code, 0}; };
    auto ref = [](int offset) { return MathOperation{0, MATH_OP_REF, offset}; };
    std::vector<MathOperation> deep(40, k(3));
    deep[0] = k(1);
    struct Case { const char *what; std::vector<MathOperation> ops; int i; float expected; };
    const Case cases[] = {
        {"2|SQ|SQ", {k(2), op(MATH_SQ), op(MATH_SQ)}, 0, 16},
        {"8|2|-", {k(8), k(2), op(MATH_SUB)}, 0, 6},
        {"offset before the start", {ref(-2)}, 1, 11},
        {"offset inside", {ref(2)}, 1, 13},
        {"offset past the end", {ref(9)}, 4, 14},
        {"two values left: the bottom one", {k(1), k(2)}, 0, 1},
        {"+ on an empty stack", {op(MATH_ADD)}, 0, 0},
        {"SIN on an empty stack", {op(MATH_SIN)}, 0, 0},
        {"a second reference without a source", {ref(0), ref(0), op(MATH_ADD)}, 2, 12},
        {"40 pushes", deep, 0, 1},
        {"sample index outside the sources", {ref(0)}, 7, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EvalMathSample(c.ops.data(), (int)c.ops.size(), c.i, sources, 4), c.expected) << c.what;
    const MathOperation div[] = {k(5), k(0), op(MATH_DIV)};
    EXPECT_EQ(EvalMathSample(div, 3, 0, sources, 4), std::numeric_limits<float>::infinity());

    MathStack s;
    for (int i = 0; i < MATH_STACK; i++)
        ASSERT_TRUE(MathPush(&s, (float)i));
    EXPECT_FALSE(MathPush(&s, 99));
    EXPECT_EQ(s.count, MATH_STACK);
    EXPECT_EQ(MathPop(&s), 31.0f);
    s.count = 0;
    EXPECT_EQ(MathPop(&s), 0.0f);
    EXPECT_EQ(s.count, 0);
}
