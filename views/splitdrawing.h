#pragma once
/*
** Split sets drawn: a set's sectors over a map view, in changing colours
** with the split names and the start/finish mark, and the split manager's
** table of splits (SPLITMAN) filled from a set. The sets themselves, their
** files and the track's current set are splitsets.h's.
**
** Owns nothing. User-interface thread only.
*/
#include <vector>

struct MapView;
struct SplitSet;

/* One sector of a set over a map view: resampled points start .. end - 1. */
struct MapSector {
    int start = 0;                  /* first point of the sector */
    int end = 0;                    /* one past its last point; end <= start: nothing drawn */
    int colour = 0;                 /* blue, green, red, green, red, ... */
    int labelColour = 0;            /* colour of the split's name: the sector before */
};
/* The sectors of a set (the head's first) with the map distances scaled to
** a lap of length lapLength: a sector ends at the first point whose lap
** distance passes the next split's start. Empty without a map. */
std::vector<MapSector> ComputeSectors(const MapView *view, const SplitSet &set, float lapLength);

/* Draws the set's sectors over the view's map in changing colours, with the
** split names, then the start/finish mark; colourTable 1 also colours the
** split manager's table. -1 when the view holds no map or there is no set. */
int DrawSplitsOnMap(MapView *view, const SplitSet *set, int colourTable);

/* Refills the split table (at most 10 splits, then "Finish Line" with pilot
** A's shown lap length) and redraws the sectors on the manager's map. */
void RefreshSplitTable(const SplitSet *set);
