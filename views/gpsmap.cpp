/*
** The GPS map mode (see gpsmap.h): XY traces of LAT against LONG in the
** map views, the markers along them and the placemark of the globe link.
*/
#include "views/gpsmap.h"

#include <algorithm>
#include <cmath>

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

/* The pilot's GPS trace in the view's graph; a pilot without GPS has none,
** so the traces are not counted by pilot. */
static const Courbe *TraceOfPilot(const Graphe *graph, const PilotSession *pilot)
{
    for (int k = 0; k < graph->nbcourbes && k < 4; k++)
        if (graph->courbes[k] && graph->courbes[k]->canal == pilot->latChannel)
            return graph->courbes[k].get();
    return nullptr;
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
        /* Pilot B's path in single dots over pilot A's crosses: where the
        ** two drivers take the same line both stay visible. */
        if (p == 1)
            t->typepoints = POINT_SIMPLE_DOT;
        graph->courbes[graph->nbcourbes++] = std::move(t);
        view->loaded = 1;
    }
    if (view->ctrl > 0) {
        /* One scale on both axes, centred with a margin, like the track map. */
        float xlo = 0, xhi = 0, ylo = 0, yhi = 0;
        bool any = false;
        for (int k = 0; k < graph->nbcourbes; k++) {
            const Courbe &c = *graph->courbes[k];
            for (int i = 0; i < c.n; i++) {
                const float x = c.x[(size_t)i], y = c.y[(size_t)i];
                if (!std::isfinite(x) || !std::isfinite(y))
                    continue;
                if (!any)
                    xlo = xhi = x, ylo = yhi = y, any = true;
                xlo = std::min(xlo, x), xhi = std::max(xhi, x);
                ylo = std::min(ylo, y), yhi = std::max(yhi, y);
            }
        }
        /* x is longitude, y latitude, in degrees: a degree of longitude
        ** is cos(latitude) of a degree of latitude long. */
        const double latitude = (ylo + yhi) / 2.0 * (3.141592653589793 / 180.0);
        const double xPerY = std::fabs(latitude) < 1.5 ? 1.0 / std::cos(latitude) : 1.0;
        if (any)
            SetMapAxes(view->panel, view->ctrl, xlo, xhi, ylo, yhi, xPerY);
        else
            for (GraphAxis axis : {GRAPH_X_AXIS, GRAPH_Y_AXIS})
                SetAxisScalingMode(view->panel, view->ctrl, axis, GRAPH_AUTOSCALE, 0.0, 0.0);
    }
    TraceCourbesGraphe(graph);
    /* Marker p + 1 is pilot p's (UpdateGpsMapMarker moves it): a filled
    ** disc in the pilot's colour, painted above every path; none for a
    ** pilot without a path. */
    if (view->ctrl > 0)
        for (int p = 0; p < 2; p++) {
            const Courbe *trace = p < gNbPilots && HasGps(gPilots[p]) ? TraceOfPilot(graph, gPilots[p]) : nullptr;
            SetCursorAttribute(view->panel, view->ctrl, p + 1, CURSOR_ATTR_STYLE, CURSOR_POINT);
            SetCursorAttribute(view->panel, view->ctrl, p + 1, CURSOR_ATTR_POINT_STYLE, POINT_SOLID_CIRCLE);
            SetCursorAttribute(view->panel, view->ctrl, p + 1, CURSOR_ATTR_COLOUR,
                               trace ? trace->couleur : GRAPH_TRANSPARENT);
        }
    CenterGoogleEarthCamera();
    return 0;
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
