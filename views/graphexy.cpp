/*
** XY graphs (see graphexy.h): the drop that names an axis and rebuilds the
** traces, and the slides that take the axis ranges. The traces themselves
** (mode COURBE_XY, x and y samples paired over the window) are built by
** modeles; drawing, scaling and the cursors by gestiongraphes and curseurs.
** Owns no state. User-interface thread only.
*/
#include "views/graphexy.h"

#include <cstdlib>
#include <string>

#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "session/error.h"
#include "session/OpenZuvFile.h"
#include "session/helpers.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/pages.h"
#include "views/readouts.h"

int DropNamesYAxis(const Graphe *graph, int x, int y)
{
    int top = 0, left = 0, height = 0;
    GetCtrlAttribute(graph->panel, graph->ctrl, ATTR_TOP, &top);
    GetCtrlAttribute(graph->panel, graph->ctrl, ATTR_LEFT, &left);
    GetCtrlAttribute(graph->panel, graph->ctrl, ATTR_HEIGHT, &height);
    const int dLeft = std::abs(x - left), dBottom = std::abs(y - (top + height));
    return dLeft < dBottom ? 1 : 0;   /* a tie names the x channel */
}

/* The name and unit labels of one axis (0 y, 1 x) before any trace shows. */
static void ShowAxisName(const Graphe *graph, int axis, const ChannelRecord *c)
{
    const int name = graph->ctrlString[axis], unit = graph->ctrlUnit[axis];
    if (name > 0) {
        SetCtrlVal(graph->panel, name, std::string(axis == 0 ? "Y" : "X") + LabelSeparator() + c->ident);
        SetCtrlAttribute(graph->panel, name, ATTR_TEXT_COLOR, VAL_BLACK);
        SetCtrlAttribute(graph->panel, name, ATTR_VISIBLE, 1);
    }
    if (unit > 0) {
        SetCtrlVal(graph->panel, unit, std::string(c->unit));
        SetCtrlAttribute(graph->panel, unit, ATTR_TEXT_COLOR, VAL_BLACK);
        SetCtrlAttribute(graph->panel, unit, ATTR_VISIBLE, 1);
    }
}

/* Adds the XY trace of one session for the graph's pair of names. */
static void AddSessionTrace(Graphe *graph, PilotSession *pilot)
{
    ChannelRecord *cx = FindChannelByName(pilot, graph->chnameX.c_str());
    ChannelRecord *cy = FindChannelByName(pilot, graph->chnameY.c_str());
    if (!cx || !cy || graph->chnameX.empty() || graph->chnameY.empty())
        return;
    const CurveStyle &s = gCurveStyles[4 + (pilot->fileIndex & 3)];
    AjouteCourbe(graph, cy, pilot->currentLap, s.couleur, s.typepoints, s.typereliage, s.typecourbe, COURBE_XY,
                 cx, 0);
}

void DropChannelOnXY(Graphe *graph, int x, int y, int column, int row, int kind)
{
    if (!graph || graph->type != GRAPHE_XY || graph->ctrl <= 0 || gNbPilots < 1 || row < 1)
        return;
    const ChannelRecord *c = ChannelOfRow(gPilots[0], kind, row - 1);
    if (!c)
        return;
    const int yAxis = DropNamesYAxis(graph, x, y);
    (yAxis ? graph->chnameY : graph->chnameX) = c->ident;
    graph->pilotXY = column == 2 || column == 3 ? column - 2 : -1;
    EffaceGraphe(graph);
    for (int p = 0; p < gNbPilots && p < 2; p++)
        if ((graph->pilotXY < 0 || graph->pilotXY == p) && gPilots[p])
            AddSessionTrace(graph, gPilots[p]);
    TraceCourbesGraphe(graph);
    if (graph->nbcourbes == 0)
        ShowAxisName(graph, yAxis ? 0 : 1, c);
    majLimitesAxesXY(graph);
}

void majLimitesAxesXY(Graphe *graph)
{
    if (!graph || graph->ctrl <= 0)
        return;
    const struct {
        GraphAxis axis;
        int slide;
    } pairs[2] = {{GRAPH_Y_AXIS, graph->ySlide}, {GRAPH_X_AXIS, graph->xSlide}};
    for (const auto &p : pairs) {
        GraphScaling mode;
        double lo = 0.0, hi = 0.0;
        if (p.slide <= 0 || GetAxisScalingMode(graph->panel, graph->ctrl, p.axis, &mode, &lo, &hi) != GRAPH_OK)
            continue;
        SetCtrlAttribute(graph->panel, p.slide, ATTR_MIN_VALUE, lo);
        SetCtrlAttribute(graph->panel, p.slide, ATTR_MAX_VALUE, hi);
    }
}
