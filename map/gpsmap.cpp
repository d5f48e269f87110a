/*
** The GPS map mode (see gpsmap.h): XY traces of LAT against LONG in the
** map views, the markers along them and the placemark of the globe link.
*/
#include "map/gpsmap.h"

#include "map/googleearth.h"
#include "map/mapviews.h"
#include "platform/ui/graph.h"
#include "session/OpenZuvFile.h"
#include "shell/Initialisation.h"
#include "shell/maininterface.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"

// True only when the pilot exists and has both a LAT and a LONG channel; both functions below
// return early without this.
static bool HasGps(const PilotSession *pilot)
{
    return pilot && pilot->latChannel && pilot->longChannel;
}

int DrawGpsTraceMap(MapView *view)
{
    if (!view)
        return -1;
    // Cleared before anything else, so a view where no pilot's trace gets added ends up with
    // loaded 0, and so does one that has no graph.
    view->loaded = 0;
    Graphe *graph = view->graphe.get();
    if (!graph)
        return -1;
    EffaceGraphe(graph);
    graph->type = GRAPHE_XY;
    // Only the first two pilots are traced, each with its own style: pilot 0 uses gCurveStyles[4]
    // and pilot 1 uses gCurveStyles[5]. A pilot without GPS or without a current lap is skipped.
    for (int p = 0; p < gNbPilots && p < 2; p++) {
        PilotSession *pilot = gPilots[p];
        if (!HasGps(pilot) || !pilot->currentLap)
            continue;
        const CurveStyle &s = gCurveStyles[4 + p];
        AjouteCourbe(graph, pilot->latChannel, pilot->currentLap, s.couleur, s.typepoints, s.typereliage,
                     s.typecourbe, COURBE_XY, pilot->longChannel, 0);
        view->loaded = 1;
    }
    // Axes are autoscaled only when the view has a graph control (ctrl > 0), so the traces fit
    // whatever area the lap covers.
    if (view->ctrl > 0) {
        SetAxisScalingMode(view->panel, view->ctrl, GRAPH_X_AXIS, GRAPH_AUTOSCALE, 0.0, 0.0);
        SetAxisScalingMode(view->panel, view->ctrl, GRAPH_Y_AXIS, GRAPH_AUTOSCALE, 0.0, 0.0);
    }
    TraceCourbesGraphe(graph);
    CenterGoogleEarthCamera();
    return 0;
}

void UpdateGpsMapMarker(PilotSession *pilot, MapView *view, const PageGraphes *page)
{
    // The marker moves only while gMapShown is 1.
    if (!HasGps(pilot) || !view || !view->graphe || !page || gMapShown != 1)
        return;
    const Graphe *graph = view->graphe.get();
    const int p = pilot->fileIndex;
    // The trace index is the pilot's file index, which must be 0 or 1. The graph must hold at
    // least one curve per loaded pilot.
    if (p < 0 || p > 1 || graph->nbcourbes < gNbPilots || p >= graph->nbcourbes || !graph->courbes[p])
        return;
    const Courbe &trace = *graph->courbes[p];
    // Each channel has its own cursor index, looked up by its rate index masked to 0..7 (rate
    // index 9 reads column 1). So LAT and LONG may point at different samples.
    const int latIndex = page->indexCurseur[p][pilot->latChannel->rateIndex & 7];
    const int lonIndex = page->indexCurseur[p][pilot->longChannel->rateIndex & 7];
    if (latIndex < 0 || latIndex >= trace.n)
        return;
    // Cursors are numbered from 1: pilot 0 moves cursor 1, pilot 1 moves cursor 2.
    SetGraphCursor(view->panel, view->ctrl, p + 1, trace.x[(size_t)latIndex], trace.y[(size_t)latIndex]);
    /* The placemark reads the trace at the LONG channel's index: kept
    ** within the trace too. */
    if (lonIndex < 0 || lonIndex >= trace.n || pilot->derivedList.size() < 3)
        return;
    // Needs at least three derived channels. The third one is read at its own rate's cursor index.
    const ChannelRecord *speed = pilot->derivedList[2];
    const float v = GetLapSample(speed, pilot->currentLap, page->indexCurseur[p][speed->rateIndex & 7]);
    UpdateGoogleEarthPlacemark(trace.y.data(), trace.x.data(), lonIndex, v);
}
