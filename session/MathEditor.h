#pragma once
/*
** Math channels: definitions in "C:\ZUV DATA\INIFILES\MATH.INI", one
** section per channel, a postfix token list in "Operations" (tokens split at
** '|' or the byte 0xA4), the number of tokens to use in "Nb" and a filter
** level in "filter". Each is evaluated at 200 Hz over the whole session of
** every loaded pilot and joins the pilot's derived list.
*/
#include "session/OpenZuvFile.h"

#include <string>
#include <vector>


enum { MATH_MAX_TOKENS = 16, MATH_MAX_TOKEN_LEN = 15, MATH_STACK = 32, MATH_NAME_LEN = 8 };
enum {
    MATH_OP_REF = -1, MATH_OP_CONST = -2,
    MATH_SIN = 0, MATH_COS, MATH_TAN, MATH_INV, MATH_SQRT, MATH_SQ, MATH_ADD, MATH_SUB,
    MATH_MUL, MATH_DIV, MATH_ACOS, MATH_ASIN, MATH_ATAN,
};

extern const char *const kMathIniFile;   /* "C:\ZUV DATA\INIFILES\MATH.INI" */

/* A compiled token. */
struct MathOperation {
    float value = 0;     /* the constant, or the reference's source position */
    int32_t opcode = 0;  /* MATH_* */
    int32_t offset = 0;  /* for a reference: sample offset k */
};

/* Adds the math channels of MATH.INI to the given pilots (the load's fresh
** records); gCurrentPilot ends on the last of them. */
void LoadMathChannelsFor(PilotSession *const *pilots, int nbPilots);

/* Splits an "Operations" text into tokens. */
std::vector<std::string> SplitMathTokens(const std::string &operations);
/* Compiles the first count tokens for gCurrentPilot and evaluates them at
** every 200 Hz sample. False (out untouched) when a referenced label is
** missing or the definition is outside the limits (count beyond the tokens,
** too many tokens, a token too long, stack underflow or overflow). */
bool ComputeMathChannel(const std::vector<std::string> &tokens, int count, std::vector<float> *out);
/* Samples brought to rate (linear interpolation); false when the channel is
** faster than rate. */
bool ResampleChannel(const ChannelRecord *channel, float rate, const PilotSession *pilot,
                     std::vector<float> *out);
/* The evaluation stack of one sample. */
struct MathStack {
    float values[MATH_STACK] = {};   /* bottom first */
    int32_t count = 0;               /* values held, 0..MATH_STACK */
};
/* Pushes a value; a full stack is left as it is and the result is false. */
bool MathPush(MathStack *stack, float value);
/* Pops the top value; an empty stack gives 0. */
float MathPop(MathStack *stack);

/* One sample of compiled operations on a fresh stack: the bottom value, 0
** when none is left. Reference r reads sources[r] at sampleIndex + k, or at
** sampleIndex when that falls outside [0, lastIndex]. Safe on any list: a
** pop of an empty stack reads 0, a push on a full one is dropped, and a
** reference without a source or a sample index outside [0, lastIndex]
** reads 0. ComputeMathChannel gives the same values a block at a time. */
float EvalMathSample(const MathOperation *operations, int count, int sampleIndex,
                     const std::vector<const float *> &sources, int lastIndex);
