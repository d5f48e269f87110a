#pragma once
/*
** Fixture of the graph engine tests: the program started headless on the
** STANDARD interface (real pages, graphs, slides and labels), one or two
** generated sessions loaded with OpenPilotFiles and shown on their first
** full lap, every page's x base built.
**
** PlaceChannelTrace stands for the drop of a channel from the channel
** tables (which comes with them): it adds a trace of a pilot's channel to
** a graph, draws it and scales it to the page's window. Other test folders
** may include this header for it.
*/
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/firststart.h"
#include "platform/files.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uicore.h"
#include "platform/ui/uitest.h"
#include "session/OpenZuvFile.h"
#include "session/helpers.h"
#include "shell/Initialisation.h"
#include "shell/maininterface.h"
#include "tests/fixtures/freshprogram.h"
#include "tests/fixtures/tempdir.h"
#include "tools/zuvgen/zuvgen.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/pangraphes.h"

inline void ViewsFailTest(const std::string &message) { ADD_FAILURE() << message; }

/* Adds pilot p's channel `ident` to the graph as a drop from the
** all-sessions column would (style of the pilot, no forced normalising),
** or from the pilot's own column when oneSession is 1; then draws and
** scales the graph to its page's window. AjouteCourbe's result, or -2
** when the pilot has no such channel. */
inline int PlaceChannelTrace(Graphe *graph, int p, const char *ident, int oneSession = 0)
{
    ChannelRecord *c = p < gNbPilots ? FindChannelByName(gPilots[p], ident) : nullptr;
    if (!c)
        return -2;
    PageGraphes *page = graph->page;
    const CurveStyle &s = gCurveStyles[oneSession ? graph->nbcourbes : p];
    int r = AjouteCourbe(graph, c, gPilots[p]->currentLap, s.couleur, s.typepoints, s.typereliage, s.typecourbe,
                         page->tempsDistance, nullptr, oneSession);
    TraceCourbesGraphe(graph);
    const int l = page->niveauZoom == 1 ? 1 : 0;
    MajEchellesGraphe(graph, page->zoomMin[l], page->zoomMax[l]);
    return r;
}

/* Runs what is scheduled on the user-interface thread (cursor updates). */
inline void RunPending()
{
    for (int i = 0; i < 3; i++)
        ProcessSystemEvents();
}

/* A mouse drag on a control, in control pixels, as a person makes it:
** press, a few moves with the button held, release. */
inline void SimulateDrag(int panel, int control, Qt::MouseButton button, QPointF from, QPointF to, int steps = 4)
{
    UiControl *c = FindControl(panel, control);
    ASSERT_NE(c, nullptr);
    QPointer<QWidget> w = c->body.data();
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton b, Qt::MouseButtons held) {
        if (!w)
            return;
        QMouseEvent e(type, at, w->mapToGlobal(at), b, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, button, button);
    for (int i = 1; i <= steps; i++)
        send(QEvent::MouseMove, from + (to - from) * ((double)i / steps), Qt::NoButton, button);
    send(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

/* Control pixel of abscissa x of a graph, half-way up its y axis. */
inline QPointF GraphPoint(const Graphe *g, double x)
{
    GraphScaling mode;
    double lo = 0, hi = 0, px = 0, py = 0;
    GetAxisScalingMode(g->panel, g->ctrl, GRAPH_Y_AXIS, &mode, &lo, &hi);
    GraphDataToPlotPixel(g->panel, g->ctrl, x, (lo + hi) / 2, &px, &py);
    return QPointF(px, py);
}

struct ViewsTest : ::testing::Test {
    TempDir drive;
    TempDir program;
    PageGraphes *page = nullptr;   /* the first tab: 4 stacked time graphs */

    void SetUp() override
    {
        UseFreshProgram(drive, program, ViewsFailTest);
        std::string def = ReadWholeFile(std::string(LUNVO_SOURCE_DIR) + "/ui/STANDARD.DEF");
        ASSERT_FALSE(def.empty());
        ASSERT_TRUE(WriteWholeFile(program.Sub("STANDARD.DEF"), def));
        AnswerFirstStartPopups("STANDARD.DEF");
        ASSERT_EQ(StartLunvo(), 0);
        page = gInterface.onglets[0].get();
        gBuildingPages = 0;
    }

    void TearDown() override
    {
        RunPending();
        ShutdownLunvo();
    }

    /* Writes and loads nbPilots generated sessions (the small channel set,
    ** without wheel-pulse counters, when fullChannelSet is false), shows lap
    ** `lap` of each (-1: the whole session) and builds every x base. */
    std::string loggerTags[2] = {"VOKRA_T4B8", "VOKRA_T4B8"};   /* each generated file's logger */
    void Load(int nbPilots, double seconds = 300.0, int lap = 1, bool fullChannelSet = true)
    {
        WriteSessions(nbPilots, seconds, fullChannelSet);
        ASSERT_EQ(OpenPilotFiles(), 0);
        for (int p = 0; p < nbPilots; p++)
            ShowLap(p, lap);
        for (auto &pg : gInterface.onglets)
            ASSERT_EQ(InitAbscissePage(pg.get()), 1);
    }

    /* Writes the sessions Load loads and makes them the files to open
    ** (gPilotFilePath, gNbPilots), opening nothing: LoadPilotsAndDisplay
    ** then opens them as the program does, the shown sessions still whole
    ** while it notes the screen. */
    void WriteSessions(int nbPilots, double seconds = 300.0, bool fullChannelSet = true)
    {
        for (int p = 0; p < nbPilots; p++) {
            ZuvGenOptions o;
            o.loggerTag = loggerTags[p];
            o.fullChannelSet = fullChannelSet;
            o.driver = p == 0 ? "DRIVER A" : "DRIVER B";
            o.driverIndex = p;
            o.durationSec = seconds;
            o.seed = 7 + p;
            std::string path = "C:\\ZUV DATA\\TRACKS\\TEST\\S1\\" + ZuvGenFileName(o);
            std::string error;
            ASSERT_TRUE(ZuvGenWrite(o, HostPath(path), &error)) << error;
            snprintf(gPilotFilePath[p], PATH_SIZE, "%s", path.c_str());
        }
        gNbPilots = nbPilots;
    }

    static void ShowLap(int p, int lap)
    {
        PilotSession *pilot = gPilots[p];
        ASSERT_LT(lap, pilot->nbLaps);
        pilot->currentLapIndex = lap;
        pilot->currentLap = lap < 0 ? pilot->sessionLap.get() : &pilot->laps[(size_t)lap];
    }

    Graphe &G(int i) { return page->graphes[(size_t)i]; }

    static double CursorX(const Graphe &g, int cursor)
    {
        double x = 0, y = 0;
        GetGraphCursor(g.panel, g.ctrl, cursor, &x, &y);
        return x;
    }
    static double CursorY(const Graphe &g, int cursor)
    {
        double x = 0, y = 0;
        GetGraphCursor(g.panel, g.ctrl, cursor, &x, &y);
        return y;
    }
    static int CursorColour(const Graphe &g, int cursor)
    {
        int c = 0;
        GetCursorAttribute(g.panel, g.ctrl, cursor, CURSOR_ATTR_COLOUR, &c);
        return c;
    }
    static std::string Text(int panel, int ctrl)
    {
        std::string s;
        GetCtrlVal(panel, ctrl, &s);
        return s;
    }
};
