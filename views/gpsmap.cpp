/*
** The GPS map mode (see gpsmap.h): XY traces of LAT against LONG in the
** map views, the markers along them and the placemark of the globe link.
*/
#include "views/gpsmap.h"

#include "platform/ui/graph.h"
#include "session/OpenZuvFile.h"
#include "track/googleearth.h"
#include "views/gestiongraphes.h"
#include "views/mapviews.h"
#include "views/modeles.h"
#include "views/pages.h"
#include "views/panels.h"

static bool HasGps(const PilotSession *pilot)
{
    return pilot && pilot->latChannel && pilot->longChannel;
}

int DrawGpsTraceMap(MapView *view)
{
    if (!view)
        return -1;
    view->loaded = 0;
    Graphe *graph = view->graphe.get();
    if (!graph)
        return -1;
    EffaceGraphe(graph);
    graph->type = GRAPHE_XY;
    for (int p = 0; p < gNbPilots && p < 2; p++) {
        PilotSession *pilot = gPilots[p];
        if (!HasGps(pilot) || !pilot->currentLap)
            continue;
        /* The whole lap, whatever the page's zoom: the markers index the
        ** trace from the lap start. */
        std::shared_ptr<Courbe> t =
            CreeCourbeXYLap(pilot->currentLap, pilot->longChannel, pilot->latChannel, gCurveStyles[4 + p]);
        if (!t)
            continue;
        graph->courbes[graph->nbcourbes++] = std::move(t);
        view->loaded = 1;
    }
    if (view->ctrl > 0) {
        SetAxisScalingMode(view->panel, view->ctrl, GRAPH_X_AXIS, GRAPH_AUTOSCALE, 0.0, 0.0);
        SetAxisScalingMode(view->panel, view->ctrl, GRAPH_Y_AXIS, GRAPH_AUTOSCALE, 0.0, 0.0);
    }
    TraceCourbesGraphe(graph);
    CenterGoogleEarthCamera();
    return 0;
}

/* The pilot's GPS trace in the view's graph; a pilot without GPS has none,
** so the traces are not counted by pilot. */
static const Courbe *TraceOfPilot(const Graphe *graph, const PilotSession *pilot)
{
    for (int k = 0; k < graph->nbcourbes && k < 4; k++)
        if (graph->courbes[k] && graph->courbes[k]->canal == pilot->latChannel)
            return graph->courbes[k].get();
    return nullptr;
}

void UpdateGpsMapMarker(PilotSession *pilot, MapView *view, const PageGraphes *page)
{
    if (!HasGps(pilot) || !view || !view->graphe || !page || gMapShown != 1)
        return;
    const Courbe *found = TraceOfPilot(view->graphe.get(), pilot);
    const int p = pilot->fileIndex;
    if (!found || p < 0 || p > 1)
        return;
    const Courbe &trace = *found;
    const int latIndex = page->indexCurseur[p][pilot->latChannel->rateIndex & 7];
    const int lonIndex = page->indexCurseur[p][pilot->longChannel->rateIndex & 7];
    if (latIndex < 0 || latIndex >= trace.n)
        return;
    SetGraphCursor(view->panel, view->ctrl, p + 1, trace.x[(size_t)latIndex], trace.y[(size_t)latIndex]);
    /* The placemark reads the trace at the LONG channel's index: kept
    ** within the trace too. */
    if (lonIndex < 0 || lonIndex >= trace.n || pilot->derivedList.size() < 3)
        return;
    const ChannelRecord *speed = pilot->derivedList[2];
    const float v = GetLapSample(speed, pilot->currentLap, page->indexCurseur[p][speed->rateIndex & 7]);
    UpdateGoogleEarthPlacemark(trace.y.data(), trace.x.data(), lonIndex, v);
}
