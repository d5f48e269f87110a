/*
** Split sets drawn (see splitdrawing.h).
*/
#include "views/splitdrawing.h"

#include <algorithm>
#include <string>

#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "session/OpenZuvFile.h"
#include "track/splitsets.h"
#include "uir/SplitReport.h"
#include "views/mapviews.h"
#include "views/panels.h"

// SECTOR_NONE seeds the colour walk, so the first call of NextSectorColour falls to its default
// branch and gives blue.
enum { SECTOR_NONE = -1, SECTOR_BLUE = 0x0000FF, SECTOR_GREEN = 0x008000, SECTOR_RED = 0xFF0000 };
enum { FINISH_ROW_EXTRA = 1 };

/* ---- sectors over a map ------------------------------------------------------- */

static int NextSectorColour(int c)
{
    // After the first sector the colours only alternate green and red: four sectors come out blue,
    // green, red, green.
    switch (c) {
    case SECTOR_BLUE: return SECTOR_GREEN;
    case SECTOR_GREEN: return SECTOR_RED;
    case SECTOR_RED: return SECTOR_GREEN;
    default: return SECTOR_BLUE;
    }
}

/* Pilot A's shown lap length, 0 without a shown lap. */
static float ShownLapLength()
{
    return gNbPilots >= 1 && gPilots[0] ? LapLength(gPilots[0]->currentLap) : 0.0f;
}

/* The first map point whose lap distance passes `distance`; nbPoints when none. */
static int SectorEnd(const MapView *view, float lapLength, float distance)
{
    // Point distances are cumulative along pilot A's map and are scaled by lapLength / total. With
    // total 1200 and lapLength 1000, a point at 600 sits at 500 m. The test is strict, so a split
    // lying exactly on a point ends the sector at the next point.
    const std::vector<float> &d = view->dist[0];
    const float total = d.back();
    for (int i = 0; i < view->nbPoints; i++)
        if (lapLength * d[(size_t)i] / total > distance)
            return i;
    return view->nbPoints;
}

std::vector<MapSector> ComputeSectors(const MapView *view, const SplitSet &set, float lapLength)
{
    std::vector<MapSector> sectors;
    if (!view || view->nbPoints < 1)
        return sectors;
    const int n = view->nbPoints;
    int start = 0, c = SECTOR_NONE, labelColour = SECTOR_BLUE;
    // There is one sector more than there are splits; the last one runs from the last split to the
    // map's final point.
    const size_t nodes = set.splits.size() + 1;
    for (size_t k = 0; k < nodes; k++) {
        MapSector s;
        c = NextSectorColour(c);
        s.start = start;
        // With 101 evenly spaced points, a 1000 m lap and splits at 300 m and 700 m, the sectors
        // cover points 0..30, 31..70 and 71..99.
        s.end = k + 1 == nodes ? n - 1 : SectorEnd(view, lapLength, set.splits[k].distDebut);
        s.colour = c;
        // A split's name takes the colour of the sector before it; sector 0 has no name drawn, so
        // its label colour never shows.
        s.labelColour = labelColour;
        sectors.push_back(s);
        labelColour = c;
        if (s.end > start)   /* a split before the previous one leaves an empty sector */
            start = s.end == n ? n - 1 : s.end;
    }
    return sectors;
}

int DrawSplitsOnMap(MapView *view, const SplitSet *set, int colourTable)
{
    if (!view || !set || !view->loaded || view->nbPoints < 1 || view->ctrl <= 0)
        return -1;
    const int panel = view->panel, ctrl = view->ctrl;
    // Every plot is removed first, so redrawing after an edit does not stack sectors.
    DeleteGraphPlot(panel, ctrl, GRAPH_ALL_PLOTS);
    const std::vector<MapSector> sectors = ComputeSectors(view, *set, ShownLapLength());
    for (size_t k = 0; k < sectors.size(); k++) {
        const MapSector &s = sectors[k];
        const float *x = &view->x[0][(size_t)s.start], *y = &view->y[0][(size_t)s.start];
        if (s.end > s.start)
            PlotXY(panel, ctrl, x, y, s.end - s.start, PLOT_FAT_LINE, POINT_SIMPLE_DOT, LINE_SOLID, s.colour);
        if (k > 0)
            PlotText(panel, ctrl, *x, *y, set->splits[k - 1].nom, "", 0, s.labelColour, VAL_WHITE);
        // Each table row takes the colour of the sector that ends at its split, and the finish row
        // takes the colour of the last sector.
        if (colourTable == 1 && gSplitManPanel > 0)
            SetTableCellAttribute(gSplitManPanel, SPLITMAN_TABLE, {1, (int)k + 1}, ATTR_TEXT_BGCOLOR, s.colour);
    }
    // The start/finish mark is drawn after the sectors so that it lies over them.
    DrawStartFinishLine(view);
    return 0;
}

/* ---- the split manager's table -------------------------------------------------- */

void RefreshSplitTable(const SplitSet *set)
{
    const int panel = gSplitManPanel, table = SPLITMAN_TABLE;
    if (panel <= 0 || !set)
        return;
    DeleteTableRows(panel, table, 1, -1);
    const int shown = std::min((int)set->splits.size(), (int)SPLIT_MAX_EDITED);
    InsertTableRows(panel, table, -1, shown + FINISH_ROW_EXTRA);
    for (int k = 0; k < shown; k++) {
        SetTableCellVal(panel, table, {2, k + 1}, std::string(set->splits[(size_t)k].nom));
        SetTableCellVal(panel, table, {3, k + 1}, (double)set->splits[(size_t)k].distDebut);
    }
    const float length = gNbPilots >= 1 && gPilots[0] ? LapLength(gPilots[0]->currentLap) : 0.0f;
    SetTableCellVal(panel, table, {2, shown + 1}, "Finish Line");
    SetTableCellVal(panel, table, {3, shown + 1}, (double)length);
    // Adding is dimmed once the set is full; deleting is dimmed when no split is listed.
    SetCtrlAttribute(panel, SPLITMAN_NEWSPLIT, ATTR_DIMMED, (int)set->splits.size() >= SPLIT_MAX_EDITED);
    SetCtrlAttribute(panel, SPLITMAN_DELETESPLIT, ATTR_DIMMED, shown == 0);
    // This runs after the rows are inserted, because colourTable 1 colours their first cells.
    DrawSplitsOnMap(&gSplitManMapView, set, 1);
}
