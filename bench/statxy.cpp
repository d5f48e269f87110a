/*
** Statistics and XY graphs of the "XY and stats" tab over one-hour sessions
** of two drivers, shown whole (the session lap), each figure beside a
** baseline over the same samples measured in the same run:
**   BM_BarePass         baseline: one plain pass (a sum) over the window's
**                       samples of the 4 channels of both drivers
**   BM_BarePaint        baseline: the painting a histogram does, bare: into
**                       an image of the canvas's size, a frame, a title,
**                       the bin labels, row lines, and a bar and a text per
**                       bin and driver, for the 4 channels
**   BM_BarePassAndPaint baseline: both of the above in one loop, as the
**                       histogram does them; the histogram is read against
**                       it (goal: at most 2x). The loop can cost more than
**                       its two parts run apart, so read the histogram
**                       against both this and the sum of the two above.
**   BM_Histogram        the 4 channels' histograms drawn (data range,
**                       counting, canvas) for both drivers
**   BM_MinMaxPass       baseline: min and max of the XY graph's two
**                       channels of both drivers over the zoomed window
**   BM_XYZoomRedraw     the XY graph scaled after a zoom: traces of both
**                       drivers rebuilt for the window, plotted, axes read
**                       back into the slides
*/
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "tests/fixtures/firststart.h"
#include "bench/benchcommon.h"
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/files.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "session/OpenZuvFile.h"
#include "session/helpers.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/maininterface.h"
#include "tools/zuvgen/zuvgen.h"
#include "views/gestiongraphes.h"
#include "views/graphexy.h"
#include "views/modeles.h"
#include "views/pangraphes.h"
#include "views/readouts.h"
#include "views/statistic.h"

namespace {

std::string gDrive;
DriveCleanup gDriveCleanup(&gDrive);
PageGraphes *gPage = nullptr;
const char *const kStatChannels[4] = {"SUSP_FL", "RPM", "THROTTLE", "SPEED"};

void Fail(const std::string &message)
{
    fprintf(stderr, "bench_statxy: %s\n", message.c_str());
    abort();
}

void Prepare()
{
    std::string paths[2], error;
    if (!PrepareBenchDrive("bench_statxy", true, &gDrive, paths, &error))
        Fail(error);
    for (int i = 0; i < 2; i++)
        snprintf(gPilotFilePath[i], PATH_SIZE, "%s", paths[i].c_str());
    UiScriptPopups(Fail);
    AnswerFirstStartPopups("STANDARD.DEF");
    gProgramDir = gDrive + "/program/";
    if (StartLunvo() != 0 || gInterface.nbOnglets < 3)
        Fail("the program did not start on the standard interface");
    gNbPilots = 2;
    if (LoadPilotsAndDisplay() != 0)
        Fail("the sessions did not open");
    for (int p = 0; p < 2; p++) {
        gPilots[p]->currentLapIndex = -1;
        gPilots[p]->currentLap = gPilots[p]->sessionLap.get();
    }
    gPage = gInterface.onglets[2].get();
    gCurrentPage = gPage;
    InitAbscissePage(gPage);
    gPage->niveauZoom = 0;
    Graphe &xy = gPage->graphes[0];
    xy.chnameX = "SUSP_FL";
    xy.chnameY = "SUSP_FR";
    ChannelRecord *cx = FindChannelByName(gPilots[0], "SUSP_FL");
    if (!cx)
        Fail("no SUSP_FL channel");
    for (int p = 0; p < 2; p++) {
        const CurveStyle &s = gCurveStyles[4 + p];
        AjouteCourbe(&xy, FindChannelByName(gPilots[p], "SUSP_FR"), gPilots[p]->currentLap, s.couleur,
                     s.typepoints, s.typereliage, s.typecourbe, 2, FindChannelByName(gPilots[p], "SUSP_FL"), 0);
    }
    if (xy.nbcourbes != 2)
        Fail("the XY traces were not built");
}

/* The stat graph shows channel k of both drivers. */
Graphe *StatGraph(int k)
{
    Graphe *g = &gPage->graphes[1];
    for (int p = 0; p < 2; p++)
        g->canal[p] = FindChannelByName(gPilots[p], kStatChannels[k]);
    return g;
}

/* One bare pass over the window's samples of the 4 channels of both drivers. */
double BarePass(long *samples)
{
    double sum = 0;
    *samples = 0;
    for (int k = 0; k < 4; k++) {
        Graphe *g = StatGraph(k);
        for (int p = 0; p < 2; p++) {
            const float *v = nullptr;
            const long n = StatWindowSamples(g, p, g->canal[p], &v);
            for (long i = 0; i < n; i++)
                sum += v[i];
            *samples += n;
        }
    }
    return sum;
}

/* What the 4 histograms paint, painted bare into an image of the canvas's
** size (the canvas's own format and face): a frame and a title, then per
** bin its label, its row line and, per driver, a bar and a text. */
void BarePaint(QImage *image)
{
    const int w = image->width();
    QFont face("DejaVu Sans");
    face.setPointSize(7);
    for (int k = 0; k < 4; k++) {
        QPainter p(image);
        p.fillRect(image->rect(), Qt::white);
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(QRectF(image->rect()).adjusted(1, 1, -1, -1));
        p.setFont(face);
        p.drawText(QRect(0, 1, w, 12), Qt::AlignCenter, QString("%1 (KM/H)").arg(kStatChannels[k]));
        for (int bin = 9; bin >= 0; bin--) {
            const int y = 24 * (9 - bin) + 13;
            p.setPen(Qt::black);
            if (bin < 9)
                p.drawText(QRect(3, y - 10, 47, 20), Qt::AlignRight | Qt::AlignVCenter, QString::number(bin * 12.5, 'f', 2));
            p.setPen(QColor(0xC0, 0xC0, 0xC0));
            p.drawLine(55, y, w - 5, y);
            for (int d = 0; d < 2; d++) {
                const QColor colour = d == 0 ? Qt::red : Qt::blue;
                const QRect bar(55, d == 0 ? y + 2 : y + 13, 10 + 7 * bin, 10);
                p.fillRect(bar, colour);
                p.setPen(colour);
                p.drawRect(QRectF(bar).adjusted(0.5, 0.5, -0.5, -0.5));
                p.drawText(QRect(w - 90, d == 0 ? y : y + 11, 85, 12), Qt::AlignLeft | Qt::AlignVCenter,
                           QString("%1% - %2s").arg(4.7 + bin, 0, 'f', 1).arg(31.4 + bin, 0, 'f', 1));
            }
        }
    }
}

QImage CanvasImage()
{
    const Graphe *g = &gPage->graphes[1];
    int w = 0, h = 0;
    GetCtrlAttribute(g->panel, g->ctrl, ATTR_WIDTH, &w);
    GetCtrlAttribute(g->panel, g->ctrl, ATTR_HEIGHT, &h);
    return QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
}

void BM_BarePaint(benchmark::State &state)
{
    QImage image = CanvasImage();
    for (auto _ : state)
        BarePaint(&image);
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
}

void BM_BarePassAndPaint(benchmark::State &state)
{
    gPage->niveauZoom = 0;
    QImage image = CanvasImage();
    long samples = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BarePass(&samples));
        BarePaint(&image);
    }
    state.counters["samples"] = (double)samples;
}

void BM_BarePass(benchmark::State &state)
{
    gPage->niveauZoom = 0;
    long samples = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(BarePass(&samples));
    state.counters["samples"] = (double)samples;
}

void BM_Histogram(benchmark::State &state)
{
    gPage->niveauZoom = 0;
    for (auto _ : state)
        for (int k = 0; k < 4; k++)
            DrawStatHistogram(StatGraph(k), 1);
}

/* Zoom windows: the first and the second half of the hour, in turn. */
void SetZoom(int half)
{
    const float m = gPage->zoomMax[0];
    gPage->niveauZoom = 1;
    gPage->zoomMin[1] = half ? m / 2 : 0.0f;
    gPage->zoomMax[1] = half ? m : m / 2;
}

void BM_MinMaxPass(benchmark::State &state)
{
    int half = 0;
    for (auto _ : state) {
        SetZoom(half ^= 1);
        for (int p = 0; p < 2; p++)
            for (const char *name : {"SUSP_FL", "SUSP_FR"}) {
                const ChannelRecord *c = FindChannelByName(gPilots[p], name);
                const LapRecord *lap = gPilots[p]->currentLap;
                const long a = (long)(gPage->zoomMin[1] * c->rate), b = (long)(gPage->zoomMax[1] * c->rate);
                const float *v = c->samples.data() + lap->start[c->rateIndex];
                float mn = v[a], mx = v[a];
                for (long i = a; i < b; i++) {
                    if (v[i] < mn) mn = v[i];
                    if (v[i] > mx) mx = v[i];
                }
                benchmark::DoNotOptimize(mn);
                benchmark::DoNotOptimize(mx);
            }
    }
}

void BM_XYZoomRedraw(benchmark::State &state)
{
    Graphe *xy = &gPage->graphes[0];
    int half = 0;
    for (auto _ : state) {
        SetZoom(half ^= 1);
        MajEchellesGraphe(xy, gPage->zoomMin[1], gPage->zoomMax[1]);
    }
    state.counters["points"] = xy->nbcourbes > 0 ? (double)xy->courbes[0]->n : 0.0;
}

BENCHMARK(BM_BarePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePassAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Histogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinMaxPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XYZoomRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownLunvo();
    return 0;
}
