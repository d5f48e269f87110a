/*
** graphdemo: the graph control on a generated lap of two drivers. The top
** graph shows speed and throttle of both (four traces, time axis, grid,
** the main cursor with a marker per trace and an interval cursor), the
** bottom one engine speed, as a page of the program would.
** Usage: graphdemo [--dark]
*/
#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/ui/graphwidget.h"

struct Lap {
    std::vector<float> t, speed, throttle, rpm;
};

/* A car around a track of straights and corners at 200 Hz: speed rises
** towards top speed under throttle, falls at a fixed rate under braking,
** holds the corner speed through the corner. `pace` scales corner speeds. */
static Lap MakeLap(double pace, double lag, unsigned seed)
{
    struct Corner { double straight, apexKmh, cornerSec; };
    const Corner track[] = {{9, 95, 3.0}, {5, 150, 2.5}, {12, 72, 3.5}, {4, 185, 2.0},
                            {7, 110, 2.8}, {14, 64, 3.2}, {6, 135, 2.4}};
    Lap lap;
    double v = 120, t = 0, dt = 0.005, noise = seed;
    auto push = [&](double thr) {
        noise = std::fmod(noise * 1103515245.0 + 12345.0, 2147483648.0);
        double n = (noise / 2147483648.0 - 0.5);
        lap.t.push_back((float)t);
        lap.speed.push_back((float)(v + 0.6 * n));
        lap.throttle.push_back((float)std::clamp(thr + 1.5 * n, 0.0, 100.0));
        /* six gears, each spanning 42 km/h from 7,000 to 12,500 rpm */
        double band = std::min(5.0, std::floor(std::max(0.0, v - 50) / 42));
        double f = std::clamp((v - 50 - 42 * band) / 42, 0.0, 1.3);
        lap.rpm.push_back((float)(7000 + 5500 * f + 40 * n));
        t += dt;
    };
    for (const Corner &c : track) {
        double apex = c.apexKmh * pace;
        for (double s = 0; s < c.straight + lag; s += dt) {      /* full throttle */
            v += (260 - v) * 0.055 * dt * 3.6;
            push(100);
        }
        while (v > apex) {                                       /* braking */
            v -= 42 * dt * 3.6 * (0.55 + v / 400);
            push(0);
        }
        for (double s = 0; s < c.cornerSec; s += dt) {           /* corner, throttle picked up */
            double f = s / c.cornerSec;
            v = apex + 8 * f * f;
            push(25 + 55 * f * f);
        }
    }
    return lap;
}

static GraphWidget *NewGraph(QWidget *parent, bool dark)
{
    GraphWidget *g = new GraphWidget(parent);
    if (dark) {
        g->SetAttr(GRAPH_ATTR_BGCOLOUR, 0x202124);
        g->SetAttr(GRAPH_ATTR_PLOT_BGCOLOUR, 0x000000);
        g->SetAttr(GRAPH_ATTR_GRID_COLOUR, 0x3A3A3A);
    }
    g->SetAxisName(GRAPH_X_AXIS, "Time [s]");
    return g;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bool dark = argc > 1 && std::strcmp(argv[1], "--dark") == 0;
    Lap a = MakeLap(1.0, 0.0, 7), b = MakeLap(0.96, 0.15, 11);

    QWidget window;
    window.setWindowTitle("Lunvo graph");
    auto *layout = new QVBoxLayout(&window);
    GraphWidget *top = NewGraph(&window, dark), *bottom = NewGraph(&window, dark);
    layout->addWidget(top, 3);
    layout->addWidget(bottom, 2);

    const int red = 0xFF0000, blue = 0x0000FF, green = 0x008000, magenta = 0xFF00FF;
    top->SetAxisName(GRAPH_Y_AXIS, "Speed [km/h]   Throttle [%]");
    top->AddPlot(a.t.data(), a.speed.data(), (int)a.t.size(), PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, red);
    top->AddPlot(b.t.data(), b.speed.data(), (int)b.t.size(), PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, blue);
    top->AddPlot(a.t.data(), a.throttle.data(), (int)a.t.size(), PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, green);
    top->AddPlot(b.t.data(), b.throttle.data(), (int)b.t.size(), PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, magenta);
    double end = std::max(a.t.back(), b.t.back());
    top->SetScaling(GRAPH_X_AXIS, GRAPH_MANUAL, 0, end);
    top->SetScaling(GRAPH_Y_AXIS, GRAPH_MANUAL, -10, 270);

    bottom->SetAxisName(GRAPH_Y_AXIS, "RPM");
    bottom->AddPlot(a.t.data(), a.rpm.data(), (int)a.t.size(), PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, red);
    bottom->AddPlot(b.t.data(), b.rpm.data(), (int)b.t.size(), PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, blue);
    bottom->SetScaling(GRAPH_X_AXIS, GRAPH_MANUAL, 0, end);

    /* Cursors as a page sets them: 1-4 mark the traces, 5 is the main
    ** cursor, 6 the end of an interval. */
    double cursorT = 41.3;
    size_t i = (size_t)(cursorT / 0.005);
    const int colours[] = {red, blue, green, magenta};
    const std::vector<float> *ys[] = {&a.speed, &b.speed, &a.throttle, &b.throttle};
    for (GraphWidget *g : {top, bottom}) {
        g->SetAttr(GRAPH_ATTR_NUM_CURSORS, 6);
        for (int k = 1; k <= 4; k++) {
            g->SetCursorAttr(k, CURSOR_ATTR_ENABLED, 0);
            g->SetCursorAttr(k, CURSOR_ATTR_STYLE, CURSOR_POINT);
            g->SetCursorAttr(k, CURSOR_ATTR_COLOUR, GRAPH_TRANSPARENT);
        }
        g->SetCursorAttr(5, CURSOR_ATTR_COLOUR, dark ? 0xC0C0C0 : 0x505050);
        g->SetCursorAttr(5, CURSOR_ATTR_POINT_STYLE, POINT_NONE);
        g->SetCursor(5, cursorT, 0);
        g->SetCursorAttr(6, CURSOR_ATTR_COLOUR, red);
        g->SetCursorAttr(6, CURSOR_ATTR_LINE_STYLE, LINE_DASH);
        g->SetCursorAttr(6, CURSOR_ATTR_POINT_STYLE, POINT_NONE);
        g->SetCursorAttr(6, CURSOR_ATTR_ENABLED, 0);
        g->SetCursor(6, 52.8, 0);
        g->SetActiveCursor(5);
    }
    for (int k = 0; k < 4; k++) {
        top->SetCursorAttr(k + 1, CURSOR_ATTR_COLOUR, colours[k]);
        top->SetCursor(k + 1, cursorT, (*ys[k])[i]);
    }
    for (int k = 0; k < 2; k++) {
        bottom->SetCursorAttr(k + 1, CURSOR_ATTR_COLOUR, colours[k]);
        bottom->SetCursor(k + 1, cursorT, (k == 0 ? a.rpm : b.rpm)[i]);
    }
    window.resize(1500, 900);
    window.show();
    return app.exec();
}
