#pragma once
/*
** The split manager: a split set edited over a distance graph of both
** pilots' speed, with its table of splits and its map (gSplitManMapView).
** The Map menu does not offer it (its items stay dimmed), but its page is
** set up at start-up and its table follows every map change.
**
** Owns gSplitManPage and gSavedCurrentPage. User-interface thread only.
*/
struct PageGraphes;
struct SplitSet;

extern PageGraphes gSplitManPage;        /* the split manager's page: one distance graph */
extern PageGraphes *gSavedCurrentPage;   /* page current before the split manager opened */

/* Once at start-up, after the panels are loaded: the page's graph, labels,
** slides and map view. */
void InitSplitManager();
/* Places the slide and the graph of the page at their fixed positions. */
void LayoutSplitManager(PageGraphes *page);
/* Refills the split table (at most 10 splits, then "Finish Line" with pilot
** A's shown lap length) and redraws the sectors on the manager's map. */
void RefreshSplitTable(const SplitSet *set);
