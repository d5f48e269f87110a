/*
** Shared session helpers. Owns gRateFrequencies (constant) and gTimeText,
** which FormatLapTime overwrites at every call.
*/
#include "session/helpers.h"

#include <cstdio>
#include <cstring>

// Frequencies in Hz in ascending order; the position of a value here is its rate index, 0 to
// NB_RATES - 1.
const float gRateFrequencies[NB_RATES] = {1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 50.0f, 100.0f, 200.0f};
char gTimeText[20];

// Any index outside the table gives 1 Hz, the same result as index 0.
float FrequencyFromRateIndex(int index)
{
    if (index < 0 || index >= NB_RATES)
        return 1.0f;
    return gRateFrequencies[index];
}

int RateIndexFromFrequency(double frequency)
{
    // The negated test also fails for NaN, so NaN returns 0; the bounds keep the int cast below in
    // range.
    if (!(frequency > -1.0 && frequency < 1e9))   /* NaN or absurd values */
        return 0;
    // The frequency is truncated before matching: 20.9 becomes 20 and gives index 4, and 3.0
    // matches nothing and gives 0.
    int f = (int)frequency;
    for (int k = 0; k < NB_RATES; k++)
        if ((int)gRateFrequencies[k] == f)
            return k;
    return 0;
}

void FormatLapTime(int32_t milliseconds)
{
    // The hours are split off but never printed, so only minutes within the hour show: 3723456 ms
    // gives h 1, m 2, s 3, ms 456, and the text "02'03''456".
    uint32_t t = (uint32_t)milliseconds;
    uint32_t h = t / 3600000u;
    uint16_t m = (uint16_t)((t - h * 3600000u) / 60000u);
    uint16_t s = (uint16_t)((t - h * 3600000u - m * 60000u) / 1000u);
    uint16_t ms = (uint16_t)(t - h * 3600000u - m * 60000u - s * 1000u);
    snprintf(gTimeText, sizeof gTimeText, "%02u'%02u''%03u", (unsigned)m, (unsigned)s, (unsigned)ms);
}

// Kinds other than 0 to 3 give null; the GPS list has no kind here.
static const std::vector<ChannelRecord *> *ListOfKind(const PilotSession *pilot, int kind)
{
    switch (kind) {
    case 0: return &pilot->analogList;
    case 1: return &pilot->derivedList;
    case 2: return &pilot->bitFieldList;
    case 3: return &pilot->suspList;
    default: return nullptr;
    }
}

ChannelRecord *GetChannelByKind(const PilotSession *pilot, int kind, int index)
{
    if (!pilot || index < 0)
        return nullptr;
    const std::vector<ChannelRecord *> *list = ListOfKind(pilot, kind);
    if (!list || (size_t)index >= list->size())
        return nullptr;
    return (*list)[index];
}

ChannelRecord *FindChannelByName(const PilotSession *pilot, const char *identifier)
{
    if (!pilot || !identifier)
        return nullptr;
    // Lists are searched in this order and the first exact match wins, so an identifier found in
    // two lists returns the analog one first; null entries are skipped.
    const std::vector<ChannelRecord *> *lists[] = {&pilot->analogList, &pilot->bitFieldList,
                                                   &pilot->derivedList, &pilot->suspList,
                                                   &pilot->gpsList};
    for (const std::vector<ChannelRecord *> *list : lists)
        for (ChannelRecord *c : *list)
            if (c && strcmp(c->ident, identifier) == 0)
                return c;
    return nullptr;
}

ChannelRecord *FindChannelByType(const PilotSession *pilot, int type)
{
    if (!pilot)
        return nullptr;
    // The order differs from FindChannelByName: the suspension list is searched before the derived
    // list.
    const std::vector<ChannelRecord *> *lists[] = {&pilot->analogList, &pilot->bitFieldList,
                                                   &pilot->suspList, &pilot->derivedList,
                                                   &pilot->gpsList};
    for (const std::vector<ChannelRecord *> *list : lists)
        for (ChannelRecord *c : *list)
            if (c && c->type == type)
                return c;
    return nullptr;
}
