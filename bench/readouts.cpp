/*
** bench_readouts: a cursor move with every readout on a page of 8 time
** graphs (two drivers, one hour, whole-session traces, 4 per graph): the
** four channel tables with every channel of both drivers, the Data Window
** with 10 rows, the diagnostic window with the bit-field channel, and the
** clock. Each figure beside a baseline of the same run:
**   BM_TableCellsBaseline   the same number of table cells written straight
**                           from a ready array (one range call per table)
**   BM_Readouts             UpdateCursorReadouts alone (indices up to date)
**   BM_CursorMoveNoReadouts baseline: the move and paint without readouts
**   BM_CursorMoveReadouts   the whole move: indices, every graph's cursors,
**                           every readout, then the paint
**   BM_CursorMoveReadoutsNoPaint  the same without the paint
**   BM_BareStripRepaint     the floor a cursor move is held against: eight
**                           plain widgets of the graphs' size repainting two
**                           13 px strips each from a cached image in the
**                           backing store's own format, and as many plain
**                           labels as a move gives new text (value fields
**                           and table cells), all painted in one flush
** The program runs headless (offscreen) with popups answered by script.
*/
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "bench/benchcommon.h"
#include "tests/fixtures/channeltables.h"
#include "tests/fixtures/firststart.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uiinternal.h"
#include "platform/ui/uitoolbar.h"
#include <QWidget>
#include "platform/ui/uitable.h"
#include "platform/ui/uitest.h"
#include "session/OpenZuvFile.h"
#include "session/helpers.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/creecontrols.h"
#include "shell/maininterface.h"
#include "tools/zuvgen/zuvgen.h"
#include "views/curseurs.h"
#include "views/diags.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"

namespace {

const char kBenchName[] = "bench_readouts";
#include "bench/eightgraphs.h"

/* The bit labels of the generated logger, as the program's diag.xml has them. */
const char kDiagXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DIAGNOSTIC><VOKRA_T4B8><DIAG>"
    "<BIT0 label=\"ENGINE ON\"/><BIT1 label=\"PIT LIMITER\"/><BIT2 label=\"BRAKE LIGHT\"/>"
    "<BIT3 label=\"SHIFT LIGHT\"/><BIT4 label=\"GEAR CHANGE\"/><BIT5 label=\"LOW FUEL\"/>"
    "<BIT6 label=\"WATER TEMP\"/><BIT7 label=\"TRACTION CTRL\"/></DIAG></VOKRA_T4B8></DIAGNOSTIC>\n";

/* The open's table fill, 10 Data Window rows, the diagnostic window. */
void OpenReadouts()
{
    FillChannelTables();
    for (int r = 0; r < 10; r++) {
        gClickedTableKind = r < 7 ? 0 : 3;
        gClickedChannelIndex = r < 7 ? r : r - 7;
        AjouteLigneDataWindow();
    }
    MajTablesDataWindow();
    DisplayPanel(gDataWindowPanel);
    gClickedTableKind = 2;
    gClickedChannelIndex = 0;
    AfficheDiagnostic();
    if (gTimeWPanel > 0)
        DisplayPanel(gTimeWPanel);
    if (gDiagTables.count != 1 || ListeDataWindow.nbRows != 10 || !gUtcChannels.present)
        Fail("readouts not set up");
}

/* Cells the readouts write per move: every value column of the four
** tables and the Data Window's. */
struct Block { int panel, columns, rows; };
std::vector<Block> Blocks()
{
    const PilotSession *a = gPilots[0];
    return {{gDataPanel, 2, a->nbAnalog}, {gMathPanel, 2, a->nbDerived}, {gDiagPanel, 2, a->nbBitField},
            {gSuspPanel, 3, a->nbSusp}, {gDataWindowPanel, 2, 10}};
}

void BM_TableCellsBaseline(benchmark::State &state)
{
    const std::vector<Block> blocks = Blocks();
    std::vector<double> values(1000);
    int step = 0, cells = 0;
    for (const Block &b : blocks)
        cells += b.columns * b.rows;
    for (auto _ : state) {
        for (double &v : values)
            v = (double)(step % 977) * 0.37;
        step++;
        for (const Block &b : blocks)
            SetTableCellRangeVals(b.panel, GetCtrlByConstant(b.panel, "TABLE"), {2, 1}, b.columns, b.rows,
                                  values.data());
    }
    state.counters["cells"] = cells;
}

void BM_Readouts(benchmark::State &state)
{
    int step = 0;
    for (auto _ : state) {
        const float x = PositionOf(step++);
        MajIndexCurseurs(x, gPage);
        UpdateCursorReadouts(x, gPage);
    }
}

void CursorMove(benchmark::State &state, bool readouts, bool paint)
{
    int step = 0;
    for (auto _ : state) {
        const float x = PositionOf(step++);
        DeplaceCurseurs(gPage, x, 5, 0.0f);
        ProcessDrawEvents();   /* the scheduled graph updates */
        if (readouts)
            UpdateCursorReadouts(x, gPage);
        if (paint)
            Paint();
    }
    state.counters["graphs"] = kGraphs;
    state.counters["traces"] = (double)(kGraphs * gPage->graphes[0].nbcourbes);
}

void BM_CursorMoveNoReadouts(benchmark::State &state) { CursorMove(state, false, true); }
void BM_CursorMoveReadouts(benchmark::State &state) { CursorMove(state, true, true); }
void BM_CursorMoveReadoutsNoPaint(benchmark::State &state) { CursorMove(state, true, false); }

/* ---- the bare floor ---- */

/* A plain opaque widget that paints what is asked of it from an image made
** once in the backing store's own format (so the paint is a straight copy). */
class StripWidget : public QWidget {
public:
    explicit StripWidget(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    QImage cache;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        if (cache.isNull()) {
            const auto *store = dynamic_cast<QImage *>(backingStore()->paintDevice());
            cache = QImage(size(), store ? store->format() : QImage::Format_RGB32);
            cache.fill(Qt::white);
            QPainter c(&cache);
            for (int x = 0; x < width(); x += 37)
                c.drawLine(x, 0, width() - x, height());
        }
        p.drawImage(e->rect().topLeft(), cache, e->rect());
    }
};

/* Texts a cursor move changes on the page: the value fields (trace values,
** the cursor's abscissa, the clock) and the readout tables' value cells. */
std::vector<std::string> ShownTexts()
{
    std::vector<std::string> texts;
    std::string s;
    for (const Graphe &g : gPage->graphes)
        for (int k = 0; k < 4; k++)
            if (g.ctrlNum[k] > 0 && GetCtrlVal(g.panel, g.ctrlNum[k], &s) >= 0)
                texts.push_back(s);
    double v = 0;
    if (gPage->slideX > 0 && GetCtrlVal(gPage->panel, gPage->slideX, &v) >= 0)
        texts.push_back(std::to_string(v));
    const int abscissePanel = gPage->panelAbscisse > 0 ? gPage->panelAbscisse : gMainPanel;
    if (gPage->ctrlAbscisse > 0 && GetCtrlVal(abscissePanel, gPage->ctrlAbscisse, &v) >= 0)
        texts.push_back(std::to_string(v));
    if (gTimeWPanel > 0 && ClockTextCtrl() > 0 && GetCtrlVal(gTimeWPanel, ClockTextCtrl(), &s) >= 0)
        texts.push_back(s);
    for (const Block &b : Blocks())
        for (int c = 0; c < b.columns; c++)
            for (int r = 0; r < b.rows; r++) {
                GetTableCellVal(b.panel, GetCtrlByConstant(b.panel, "TABLE"), {2 + c, 1 + r}, &s);
                texts.push_back(s);
            }
    return texts;
}

/* How many of those texts a move changes, on average over the moves the
** benchmarks make. */
int ChangedTextsPerMove()
{
    const int moves = 32;
    long changed = 0;
    std::vector<std::string> before = ShownTexts();
    for (int step = 0; step < moves; step++) {
        const float x = PositionOf(step);
        DeplaceCurseurs(gPage, x, 5, 0.0f);
        ProcessDrawEvents();
        UpdateCursorReadouts(x, gPage);
        std::vector<std::string> after = ShownTexts();
        for (size_t i = 0; i < after.size() && i < before.size(); i++)
            changed += after[i] != before[i];
        before = std::move(after);
    }
    Paint();
    return (int)((changed + moves / 2) / moves);
}

void BM_BareStripRepaint(benchmark::State &state)
{
    static const int labels = ChangedTextsPerMove();
    QWidget window;
    window.setGeometry(0, 0, 1920, 1080);
    std::vector<StripWidget *> strips;
    for (int i = 0; i < kGraphs; i++) {
        strips.push_back(new StripWidget(&window));
        strips.back()->setGeometry(50, 5 + i * 115, 1500, 105);
    }
    std::vector<QLabel *> fields;
    for (int i = 0; i < labels; i++) {
        fields.push_back(new QLabel(QStringLiteral("0.000"), &window));
        fields.back()->setGeometry(1560 + (i % 4) * 88, 5 + (i / 4) * 20, 84, 18);
    }
    window.show();
    Paint();
    const int reach = 6;
    int step = 0, old = 0;
    for (auto _ : state) {
        const int at = reach + (step * 7919) % (1500 - 2 * reach);
        for (StripWidget *w : strips) {
            w->update(old - reach, 0, 2 * reach + 1, 105);
            w->update(at - reach, 0, 2 * reach + 1, 105);
        }
        for (QLabel *l : fields)
            l->setText(QString::number(step * 0.37, 'f', 3));
        old = at;
        step++;
        Paint();
    }
    state.counters["labels"] = labels;
}

BENCHMARK(BM_TableCellsBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Readouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorMoveNoReadouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorMoveReadouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStripRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorMoveReadoutsNoPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    StartProgram();
    std::filesystem::current_path(gDrive);
    WriteText(gDrive + "/diag.xml", kDiagXml);
    LoadSessions();
    PlaceTraces();
    OpenReadouts();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownLunvo();
    std::filesystem::remove_all(gDrive);
    return 0;
}
