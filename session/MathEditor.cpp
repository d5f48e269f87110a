/*
** Math channels. No module state: LoadMathChannelsFor() sets gCurrentPilot
** to each pilot it computes for and leaves it on the last one.
**
** A definition is compiled once per pilot. Postfix stack depths do not
** depend on the data, so the compiler checks underflow, overflow (32 values)
** and that one value is left, and a bad definition yields no channel. The
** evaluation then runs operation by operation over blocks of samples (a
** stack of sample blocks instead of a stack of values), so each operator is
** a tight loop over the block; a referenced channel is brought to 200 Hz
** block by block as it is read (the values ResampleChannel gives, without
** the whole resampled array). EvalMathSample() is the one-sample form on a
** MathStack (MathPush, MathPop), safe on any operation list; both forms
** share the operators MathUnary and MathBinary.
*/
#include "session/MathEditor.h"

#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "session/Filtrage.h"
#include "session/helpers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

const char *const kMathIniFile = "C:\\ZUV DATA\\INIFILES\\MATH.INI";

enum { MATH_BLOCK = 256 };

std::vector<std::string> SplitMathTokens(const std::string &operations)
{
    std::vector<std::string> tokens(1);
    for (size_t i = 0; i < operations.size(); i++) {
        const unsigned char ch = (unsigned char)operations[i];
        if (ch == '|' || ch == 0xA4) {
            tokens.emplace_back();
        } else if (ch == 0xC2 && i + 1 < operations.size() && (unsigned char)operations[i + 1] == 0xA4) {
            tokens.emplace_back();   /* the same separator in a file saved as UTF-8 */
            i++;
        } else {
            tokens.back() += (char)ch;
        }
    }
    return tokens;
}

/* Stack effect of an opcode: values popped, then one pushed. */
static int Arity(int opcode)
{
    if (opcode == MATH_OP_REF || opcode == MATH_OP_CONST)
        return 0;
    if (opcode == MATH_ADD || opcode == MATH_SUB || opcode == MATH_MUL || opcode == MATH_DIV)
        return 2;
    return 1;
}

/* The operators on single values, shared by the block and the one-sample
** evaluators; with a constant opcode they inline to the bare operation. */
static inline float MathUnary(int opcode, float a)
{
    switch (opcode) {
    case MATH_SIN: return (float)std::sin((double)a);
    case MATH_COS: return (float)std::cos((double)a);
    case MATH_TAN: return (float)std::tan((double)a);
    case MATH_INV: return a == 0.0f ? std::numeric_limits<float>::infinity() : 1.0f / a;
    case MATH_SQRT: return (float)std::sqrt((double)a);
    case MATH_SQ: return a * a;
    case MATH_ACOS: return (float)std::acos((double)a);
    case MATH_ASIN: return (float)std::asin((double)a);
    case MATH_ATAN: return (float)std::atan((double)a);
    default: return a;
    }
}

/* b op a, b being the value pushed first. */
static inline float MathBinary(int opcode, float b, float a)
{
    switch (opcode) {
    case MATH_ADD: return b + a;
    case MATH_SUB: return b - a;
    case MATH_MUL: return b * a;
    default: return a == 0.0f ? std::numeric_limits<float>::infinity() : b / a;   /* MATH_DIV */
    }
}

static int OpcodeOfToken(const std::string &t)
{
    static const char *const kOps[] = {"SIN", "COS", "TAN", "INV", "SQRT", "SQ", "+",
                                       "-", "x", "/", "ACOS", "ASIN", "ATAN"};
    for (int i = 0; i < (int)(sizeof kOps / sizeof kOps[0]); i++)
        if (t == kOps[i])
            return i;
    return t.size() > 0 && t[0] == '<' ? MATH_OP_REF : MATH_OP_CONST;
}

/* A name of MATH.INI as the program holds names: the file is CP1252, or
** UTF-8 when an editor saved it so. */
static std::string MathText(const std::string &text)
{
    return IsUtf8(text) ? text : Cp1252ToUtf8(text);
}

/* The pilot's recorded channel with that label, or null. */
static const ChannelRecord *FindRecordedByLabel(const PilotSession *pilot, const std::string &label)
{
    if (label.empty())
        return nullptr;
    const std::string name = MathText(label);
    for (const ChannelRecord &c : pilot->channels)
        if (name == c.label)
            return &c;
    return nullptr;
}

/* A referenced channel as ResampleChannel would bring it to 200 Hz, read a
** block at a time without building the whole array: values 0 to filled - 1
** are interpolated (f per source sample), the rest hold last. */
struct MathSource {
    const float *s = nullptr;
    int64_t size = 0;     /* source samples */
    int f = 1;            /* outputs per source sample */
    int64_t filled = 0;   /* interpolated outputs */
    float last = 0;       /* the value after them */
};

/* Output idx (>= 0) of the resampled channel. */
static float ResampledAt(const MathSource &src, int64_t idx)
{
    if (idx >= src.filled)
        return src.last;
    const int64_t j = idx / src.f;
    const float step = (src.s[j + 1] - src.s[j]) / (float)src.f;
    return src.s[j] + (float)(idx % src.f) * step;
}

/* d[i] = ResampledAt(src, a + i) for i in [0, len), a >= 0: one step per
** source sample, as ResampleChannel computes it. */
static void ResampleRange(const MathSource &src, int64_t a, int len, float *d)
{
    int i = 0;
    int64_t j = a / src.f;
    int m = (int)(a % src.f);
    const int inRange = (int)std::clamp<int64_t>(src.filled - a, 0, len);
    while (i < inRange) {
        const float sj = src.s[j], step = (src.s[j + 1] - sj) / (float)src.f;
        const int end = (int)std::min<int64_t>(inRange, (int64_t)i + (src.f - m));
        for (; i < end; i++, m++)
            d[i] = sj + (float)m * step;
        m = 0;
        j++;
    }
    for (; i < len; i++)
        d[i] = src.last;
}

/* The source of a channel at 200 Hz; false when the channel is faster (the
** rule of ResampleChannel). */
static bool MathSourceOf(const ChannelRecord *channel, const PilotSession *pilot, MathSource *src)
{
    const float rate = 200.0f;
    if (channel->rate > rate || !(channel->rate > 0.0f))
        return false;
    const int64_t n = std::max(pilot->sampleCount[RateIndexFromFrequency(rate)], 0);
    src->s = channel->samples.data();
    src->size = (int64_t)channel->samples.size();
    src->f = (int)(rate / channel->rate);
    src->filled = src->size > 1 ? std::min(n, (src->size - 1) * src->f) : 0;
    src->last = src->filled > 0 ? ResampledAt(*src, src->filled - 1)
                                : (src->size == 0 ? 0.0f : src->s[0]);
    return true;
}

/* Compiles tokens into operations and their sources; false when the
** definition is outside the limits or references a missing label. */
static bool CompileMath(const std::vector<std::string> &tokens, int count, const PilotSession *pilot,
                        std::vector<MathOperation> *ops, std::vector<MathSource> *sources)
{
    if (count < 1 || count > (int)tokens.size() || tokens.size() > MATH_MAX_TOKENS)
        return false;
    int depth = 0;
    for (int i = 0; i < count; i++) {
        const std::string &t = tokens[i];
        if (t.size() > MATH_MAX_TOKEN_LEN)
            return false;
        MathOperation op;
        op.opcode = OpcodeOfToken(t);
        if (op.opcode == MATH_OP_CONST) {
            op.value = (float)CAtof(t);
        } else if (op.opcode == MATH_OP_REF) {
            std::string ref = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string();
            std::string label = ref;
            const size_t bracket = ref.find('[');
            if (bracket != std::string::npos) {
                label = ref.substr(0, bracket);
                const size_t end = ref.size() - 1;   /* the reference's last character */
                long k = end > bracket ? CAtoi(ref.substr(bracket + 1, end - bracket - 1)) : 0;
                op.offset = (int32_t)std::clamp<long>(k, INT_MIN / 2, INT_MAX / 2);
            }
            const ChannelRecord *c = FindRecordedByLabel(pilot, label);
            MathSource src;
            if (!c || !MathSourceOf(c, pilot, &src))
                return false;
            op.value = (float)sources->size();
            sources->push_back(src);
        }
        depth -= Arity(op.opcode);
        if (depth < 0)
            return false;   /* pops an empty stack */
        if (++depth > MATH_STACK)
            return false;
        ops->push_back(op);
    }
    return depth >= 1;
}

/* b[i] = f(b[i], a[i]); two distinct stack rows. */
template <typename F>
static inline void Binary(float *__restrict b, const float *__restrict a, int len, F f)
{
    if (len == MATH_BLOCK) {   /* fixed trip count: vectorised */
        for (int i = 0; i < MATH_BLOCK; i++)
            b[i] = f(b[i], a[i]);
        return;
    }
    for (int i = 0; i < len; i++)
        b[i] = f(b[i], a[i]);
}

template <int Op>
static inline void BinaryOp(float *__restrict b, const float *__restrict a, int len)
{
    Binary(b, a, len, [](float x, float y) { return MathBinary(Op, x, y); });
}

template <int Op>
static inline void UnaryOp(float *a, int len)
{
    for (int i = 0; i < len; i++)
        a[i] = MathUnary(Op, a[i]);
}

/* One block [i0, i0 + len) of the result into out. */
static void EvalMathBlock(const MathOperation *ops, int count, const MathSource *sources,
                          int64_t i0, int len, int64_t lastIndex, float *out)
{
    static thread_local float stack[MATH_STACK][MATH_BLOCK];
    int depth = 0, nextSource = 0;
    for (int o = 0; o < count; o++) {
        const MathOperation &op = ops[o];
        float *a = depth > 0 ? stack[depth - 1] : nullptr;
        float *b = depth > 1 ? stack[depth - 2] : nullptr;
        switch (op.opcode) {
        case MATH_OP_CONST:
            std::fill(stack[depth], stack[depth] + len, op.value);
            depth++;
            break;
        case MATH_OP_REF: {
            const MathSource &src = sources[nextSource++];
            float *d = stack[depth++];
            const int64_t first = i0 + op.offset, lastNeeded = i0 + len - 1 + op.offset;
            if (first >= 0 && lastNeeded <= lastIndex) {
                ResampleRange(src, first, len, d);   /* the whole block in range */
                break;
            }
            for (int i = 0; i < len; i++) {
                int64_t idx = i0 + i + op.offset;
                if (idx < 0 || idx > lastIndex)
                    idx = i0 + i;
                d[i] = ResampledAt(src, idx);
            }
            break;
        }
        case MATH_ADD: BinaryOp<MATH_ADD>(b, a, len); depth--; break;
        case MATH_SUB: BinaryOp<MATH_SUB>(b, a, len); depth--; break;
        case MATH_MUL: BinaryOp<MATH_MUL>(b, a, len); depth--; break;
        case MATH_DIV: BinaryOp<MATH_DIV>(b, a, len); depth--; break;
        case MATH_INV: UnaryOp<MATH_INV>(a, len); break;
        case MATH_SQ: UnaryOp<MATH_SQ>(a, len); break;
        case MATH_SQRT: UnaryOp<MATH_SQRT>(a, len); break;
        case MATH_SIN: UnaryOp<MATH_SIN>(a, len); break;
        case MATH_COS: UnaryOp<MATH_COS>(a, len); break;
        case MATH_TAN: UnaryOp<MATH_TAN>(a, len); break;
        case MATH_ACOS: UnaryOp<MATH_ACOS>(a, len); break;
        case MATH_ASIN: UnaryOp<MATH_ASIN>(a, len); break;
        case MATH_ATAN: UnaryOp<MATH_ATAN>(a, len); break;
        default: break;
        }
    }
    std::copy(stack[0], stack[0] + len, out);   /* the bottom of the stack */
}

bool MathPush(MathStack *stack, float value)
{
    if (stack->count < 0 || stack->count >= MATH_STACK)
        return false;
    stack->values[stack->count++] = value;
    return true;
}

float MathPop(MathStack *stack)
{
    if (stack->count <= 0 || stack->count > MATH_STACK)
        return 0.0f;
    return stack->values[--stack->count];
}

float EvalMathSample(const MathOperation *operations, int count, int sampleIndex,
                     const std::vector<const float *> &sources, int lastIndex)
{
    MathStack stack;
    size_t nextSource = 0;
    for (int o = 0; o < count; o++) {
        const MathOperation &op = operations[o];
        if (op.opcode == MATH_OP_CONST) {
            MathPush(&stack, op.value);
        } else if (op.opcode == MATH_OP_REF) {
            const float *s = nextSource < sources.size() ? sources[nextSource] : nullptr;
            nextSource++;
            int64_t idx = (int64_t)sampleIndex + op.offset;
            if (idx < 0 || idx > lastIndex)
                idx = sampleIndex;
            MathPush(&stack, s && idx >= 0 && idx <= lastIndex ? s[idx] : 0.0f);
        } else if (Arity(op.opcode) == 2) {
            const float a = MathPop(&stack), b = MathPop(&stack);
            MathPush(&stack, MathBinary(op.opcode, b, a));
        } else {
            MathPush(&stack, MathUnary(op.opcode, MathPop(&stack)));
        }
    }
    return stack.count > 0 ? stack.values[0] : 0.0f;
}

bool ResampleChannel(const ChannelRecord *channel, float rate, const PilotSession *pilot,
                     std::vector<float> *out)
{
    if (channel->rate > rate || !(channel->rate > 0.0f))
        return false;
    const size_t n = (size_t)std::max(pilot->sampleCount[RateIndexFromFrequency(rate)], 0);
    const int f = (int)(rate / channel->rate);
    const std::vector<float> &s = channel->samples;
    std::vector<float> r(n);
    size_t w = 0;
    for (size_t j = 0; j + 1 < s.size() && w < n; j++) {
        const float step = (s[j + 1] - s[j]) / (float)f;
        if (w + (size_t)f <= n) {
            float *__restrict d = r.data() + w;
            for (int m = 0; m < f; m++)
                d[m] = s[j] + (float)m * step;
            w += (size_t)f;
            continue;
        }
        for (int m = 0; m < f && w < n; m++)
            r[w++] = s[j] + (float)m * step;
    }
    const float last = w > 0 ? r[w - 1] : (s.empty() ? 0.0f : s[0]);
    std::fill(r.begin() + (long)w, r.end(), last);
    *out = std::move(r);
    return true;
}

bool ComputeMathChannel(const std::vector<std::string> &tokens, int count, std::vector<float> *out)
{
    const PilotSession *pilot = gCurrentPilot;
    if (!pilot)
        return false;
    std::vector<MathOperation> ops;
    std::vector<MathSource> sources;
    if (!CompileMath(tokens, count, pilot, &ops, &sources))
        return false;
    const int64_t n = std::max(pilot->sampleCount[BASE_RATE_INDEX], 0);
    std::vector<float> result;
    result.reserve((size_t)n);   /* appended block by block: written once */
    float block[MATH_BLOCK];
    for (int64_t i0 = 0; i0 < n; i0 += MATH_BLOCK) {
        const int len = (int)std::min<int64_t>(MATH_BLOCK, n - i0);
        EvalMathBlock(ops.data(), (int)ops.size(), sources.data(), i0, len, n - 1, block);
        result.insert(result.end(), block, block + len);
    }
    *out = std::move(result);
    return true;
}

/* One section of MATH.INI. */
struct MathDefinition {
    std::string name;
    std::vector<std::string> tokens;
    int nb = 0;
    int filter = 0;
    bool usable = false;   /* name and keys within the limits */
};

static MathDefinition ReadDefinition(const IniText &ini, int n)
{
    MathDefinition d;
    d.name = Ini_NthSectionName(ini, n);
    std::string operations;
    const bool haveOps = Ini_GetString(ini, d.name, "Operations", &operations);
    const bool haveNb = Ini_GetInt(ini, d.name, "Nb", &d.nb);
    if (!Ini_GetInt(ini, d.name, "filter", &d.filter) || d.filter < 0 || d.filter > 3)
        d.filter = 0;
    /* The name's length counts its characters (a CP1252 or UTF-8 file) */
    const std::string name = MathText(d.name);
    d.usable = haveOps && haveNb && !name.empty() && CutUtf8(name, MATH_NAME_LEN).size() == name.size() &&
               operations.size() < 350;
    if (d.usable)
        d.tokens = SplitMathTokens(operations);
    return d;
}

static void AddMathChannel(PilotSession *pilot, const MathDefinition &d, int position,
                           std::vector<float> &&samples)
{
    if (pilot->nbDerived >= MAX_DERIVED)
        return;   /* the derived list is full */
    pilot->extraDerived.push_back(std::make_unique<ChannelRecord>());
    ChannelRecord *c = pilot->extraDerived.back().get();
    snprintf(c->ident, sizeof c->ident, "%s", MathText(d.name).c_str());
    snprintf(c->label, sizeof c->label, "%s", c->ident);
    c->type = TYPE_MATH + position;
    c->channelClass = CLASS_DERIVED;
    c->rate = 200.0f;
    c->rateIndex = BASE_RATE_INDEX;
    c->nbSamples = (int32_t)samples.size();
    c->samples = std::move(samples);
    c->filter = (int8_t)d.filter;
    c->fileIndex = pilot->fileIndex;
    c->present = 1;
    c->listIndex = pilot->nbDerived;
    pilot->derivedList.push_back(c);
    pilot->nbDerived++;
    if (c->filter > 0)
        FilterChannel(c, c->filter);
}

void LoadMathChannelsFor(PilotSession *const *pilots, int nbPilots)
{
    if (GetFileSize(kMathIniFile) < 0)
        return;
    IniText ini;
    if (!Ini_ReadFromFile(&ini, HostPath(kMathIniFile)))
        return;
    const int sections = Ini_NumberOfSections(ini);
    for (int n = 1; n <= sections; n++) {
        const MathDefinition d = ReadDefinition(ini, n);
        for (int p = 0; p < nbPilots; p++) {
            gCurrentPilot = pilots[p];
            std::vector<float> samples;
            if (d.usable && pilots[p]->nbDerived < MAX_DERIVED &&
                ComputeMathChannel(d.tokens, d.nb, &samples))
                AddMathChannel(pilots[p], d, n - 1, std::move(samples));
        }
    }
    if (nbPilots > 0)
        gCurrentPilot = pilots[nbPilots - 1];
}
