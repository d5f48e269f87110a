#pragma once
/*
** Statistics graphs: a canvas beside two numeric fields that shows how the
** values of one channel spread over the part of the shown laps that the
** page's window covers, in 10 equal bins drawn as rows (highest at the
** top), a red bar and text for pilot A, a blue one for pilot B. The range
** comes from the data at every scaling of the page, or from the two fields
** when the user types in them.
**
** Also owns the statistics channel list gStatChannels, whose count and text
** the options file keeps, and the drop that adds a channel to it.
** User-interface thread only.
*/
#include <string>
#include <vector>

struct ChannelRecord;
struct Graphe;

constexpr int STAT_BINS = 10;        /* bins of a histogram */
constexpr int STAT_TEXT_MAX = 511;   /* bytes of the stored list text */

/* One entry of the statistics channel list: pilot A's channel and pilot
** B's channel of the same type code (null when B lacks it). */
struct StatChannelPair {
    ChannelRecord *a = nullptr;
    ChannelRecord *b = nullptr;
};

/*
** The statistics channel list. Invariant after InitStatChannels:
**  (1) count == pairs.size() == codes.size(), and pairs[i].a is pilot A's
**      channel of type codes[i].
** Before the first open count and text are only what the options file held.
*/
struct StatChannelList {
    std::vector<StatChannelPair> pairs;   /* channels of each entry */
    std::vector<int> codes;               /* type code of each entry */
    int count = 0;                        /* entries; the options file's STATS "nbcan" */
    std::string text;                     /* codes joined by ":" (at most 511 bytes); STATS "canaux" */
};
extern StatChannelList gStatChannels;
void ResetStatChannels();   /* an empty list, as before the options were read (test resets) */

/* The bins of one pilot over a range: counts and percentages of its
** samples in each of the 10 bins, and the midpoint of each bin. */
struct StatBins {
    int counts[STAT_BINS] = {};
    double percent[STAT_BINS] = {};
    double centres[STAT_BINS] = {};
    long total = 0;                       /* samples counted (inside the range) */
};

/* Counts v[0..n-1] into 10 equal bins of [min, max] (max > min): every
** value of [min, max] in exactly one bin, max in the top bin, values
** outside (and NaN) not counted. */
void ComputeStatBins(const float *v, long n, double min, double max, StatBins *out);

/* Lowest and highest of v[0..n-1] (n > 0; unchanged otherwise); NaN
** samples after the first are passed over. */
void StatMinMax(const float *v, long n, float *min, float *max);

/* Texts of the canvas: the title ("RPM (rpm)", or the label alone when
** the channel has no unit) and one pilot's text of bin k, its share of the
** window and the seconds it spent in the bin ("25.0% - 2.5s"). */
std::string StatTitle(const ChannelRecord *c);
std::string StatRowText(const StatBins &bins, int k, float rate);

/* The samples of channel c of session p (0 A, 1 B) inside the window of
** the graph's page: *first points at the first one and the result is how
** many follow it; 0 when the window holds none. The window never reaches
** past the end of the session's shown lap at the channel's rate. */
long StatWindowSamples(const Graphe *graph, int p, const ChannelRecord *c, const float **first);

/* Draws the graph's histogram. autoRange 1: the range is the data's and is
** written into the two fields; 0: the range is read from the fields (a
** minimum typed above the maximum swaps them). */
void DrawStatHistogram(Graphe *graph, int autoRange);

/* The statistics graph of gCurrentPage whose minimum or maximum field is
** that control; null when none. */
Graphe *FindStatGraph(int control);

/* Callbacks of the minimum and maximum fields: a typed value redraws with
** the typed range. */
int NewMini(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int NewMaxi(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* Rebuilds pairs and codes for the loaded sessions from count and text:
** codes pilot A has no channel of are dropped. */
void InitStatChannels();
/* Writes text from codes ("12:40:7"); left as it was when count is 0. */
void BuildStatChannelString();

/* Adds the channel of a row (1-based) of the kind's channel table to the
** statistics channel list and saves the options file (through
** gOptionsFileHooks, displayoptions.h). 1 added, 0 when
** pilot A has no channel on that row. */
int DeposeCanalStatistiques(int kind, int row);

/* Registers NewMini and NewMaxi under their resource names. */
/* The statistics table (its panel is loaded but not offered): row names
** from the statistics channel list, then each pilot's minimum, maximum and
** mean over the shown lap (columns 2-4 pilot A, 5-7 pilot B). */
void FillStatTableRows();
void FillStatTable(int mode);
void RefreshStatTable();

void RegisterStatCallbacks();
