/*
** Every page of both templates whole at the window's smallest size, at a
** 1280 x 1024 screen's and at a 1920 x 1080 screen's, in English and in
** French: with every graph filled as a user fills it (traces of both
** sessions, the diagnostic bit names, XY axes, histograms), no part of a
** graph lies over another graph's, under the channel tables or outside its
** page, and every histogram shows all its bins.
*/
#include "tests/ui/menus/menusfixture.h"

#include "platform/ui/ui.h"
#include "views/gestiongraphes.h"
#include "views/panels.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"

namespace {

/* The row of the channel named `ident` in the table of `kind`; 0 when none. */
int RowOf(int kind, const char *ident)
{
    for (int i = 0; ChannelRecord *c = ChannelOfRow(gPilots[0], kind, i); i++)
        if (strcmp(c->ident, ident) == 0)
            return i + 1;
    return 0;
}

/* Drops the channel on the graph at (dx, dy) inside its placed rectangle
** (fractions of its width and height), from the table's column `column`
** (1 the names: both sessions; 2 and 3 a session's own). */
void Drop(PageGraphes *page, size_t i, int kind, const char *ident, double dx, double dy, int column = 1)
{
    const int panel = kind == TABLE_KIND_DIAG ? gDiagPanel : gDataPanel;
    const int x = page->lefts[i] + (int)(page->widths[i] * dx), y = page->tops[i] + (int)(page->heights[i] * dy);
    ASSERT_GT(RowOf(kind, ident), 0) << ident;
    EXPECT_EQ(DeposeCanalGraphe(page, column, RowOf(kind, ident), panel, 0, x, y), 1) << page->name << " graph " << i;
}

/* Every graph filled: the last graph of a stacked page shows the diagnostic
** bits, other time graphs four traces (channels of pilot A), XY graphs both axes, histograms a
** channel of both sessions. */
void FillEveryGraph()
{
    for (auto &page : gInterface.onglets) {
        MemoPositionsGraphes(page.get());
        for (size_t i = 0; i < page->graphes.size(); i++) {
            Graphe &g = page->graphes[i];
            const bool diag = page->layout < 3 && page->graphes.size() > 1 && i + 1 == page->graphes.size();
            if (g.type == GRAPHE_TIME && diag) {
                Drop(page.get(), i, TABLE_KIND_DIAG, "DIAG", 0.5, 0.5);
            } else if (g.type == GRAPHE_TIME) {
                for (const char *ident : {"SPEED", "RPM", "THROTTLE", "GEAR", "BRAKE_F"})
                    if (g.nbcourbes < 4)
                        Drop(page.get(), i, TABLE_KIND_DATA, ident, 0.5, 0.5, 2);
                EXPECT_EQ(g.nbcourbes, 4) << page->name << " graph " << i;
            } else if (g.type == GRAPHE_XY) {
                Drop(page.get(), i, TABLE_KIND_DATA, "BRAKE_F", 0.02, 0.5);
                Drop(page.get(), i, TABLE_KIND_DATA, "SPEED", 0.4, 0.98);
                EXPECT_EQ(g.nbcourbes, 2) << page->name << " graph " << i;
            } else if (g.type == GRAPHE_STAT) {
                Drop(page.get(), i, TABLE_KIND_DATA, "SPEED", 0.5, 0.5);
                EXPECT_NE(g.canal[1], nullptr) << page->name << " graph " << i;
            }
        }
    }
}

struct Part {
    std::string name;
    UiRect r;
};

/* The shown parts of a graph: its plot, slides, labels, statistics fields
** and diagnostic bit names, in its page's pixels. */
std::vector<Part> PartsOf(const Graphe &g)
{
    std::vector<Part> parts;
    auto add = [&](const std::string &name, int ctrl) {
        int visible = 0;
        UiRect r;
        if (ctrl > 0 && GetCtrlAttribute(g.panel, ctrl, ATTR_VISIBLE, &visible) == 0 && visible &&
            GetCtrlBoundingRect(g.panel, ctrl, &r) == 0)
            parts.push_back({name, r});
    };
    add("plot", g.ctrl);
    add("Y slide", g.ySlide);
    add("X slide", g.xSlide);
    for (int k = 0; k < 4; k++) {
        add("name " + std::to_string(k), g.ctrlString[k]);
        add("value " + std::to_string(k), g.ctrlNum[k]);
        add("unit " + std::to_string(k), g.ctrlUnit[k]);
    }
    add("maximum field", g.ctrlMaxi);
    add("minimum field", g.ctrlMini);
    for (size_t k = 0; k < g.bitLabels.size(); k++)
        add("bit name " + std::to_string(k), g.bitLabels[k]);
    return parts;
}

/* The row lines a histogram shows, counted down a column left of its bars:
** its ten bins lie between eleven of them. */
int HistogramRowLines(const Graphe &g)
{
    int height = 0, lines = 0, previous = 0;
    GetCtrlAttribute(g.panel, g.ctrl, ATTR_HEIGHT, &height);
    for (int y = 0; y < height; y++) {
        int colour = 0;
        CanvasGetPixel(g.panel, g.ctrl, 56, y, &colour);
        lines += colour == 0xC0C0C0 && previous != 0xC0C0C0;
        previous = colour;
    }
    return lines;
}

void ExpectPagesWhole(const std::string &where)
{
    for (const auto &page : gInterface.onglets) {
        UiRect pageRect, tables;
        int pageTop = 0, pageLeft = 0;
        GetPanelAttribute(page->panel, ATTR_WIDTH, &pageRect.width);
        GetPanelAttribute(page->panel, ATTR_HEIGHT, &pageRect.height);
        GetPanelScreenPos(page->panel, &pageTop, &pageLeft);
        ASSERT_EQ(GetPanelFrameRect(gChannelsPanel, &tables), 0);
        tables.top -= pageTop, tables.left -= pageLeft;
        const std::string on = where + ", " + page->name;
        for (size_t i = 0; i < page->graphes.size(); i++) {
            const Graphe &g = page->graphes[i];
            const std::string of = on + " graph " + std::to_string(i) + " ";
            for (const Part &p : PartsOf(g)) {
                EXPECT_TRUE(p.r.left >= 0 && p.r.top >= 0 && p.r.left + p.r.width <= pageRect.width &&
                            p.r.top + p.r.height <= pageRect.height)
                    << of << p.name << " outside its page";
                EXPECT_FALSE(RectsOverlap(p.r, tables)) << of << p.name << " under the channel tables";
                for (size_t j = i + 1; j < page->graphes.size(); j++)
                    for (const Part &q : PartsOf(page->graphes[j]))
                        EXPECT_FALSE(RectsOverlap(p.r, q.r)) << of << p.name << " over graph " << j << " " << q.name;
            }
            if (g.type == GRAPHE_STAT) {
                EXPECT_EQ(HistogramRowLines(g), 11) << of << "bins";
            }
        }
    }
}

TEST_F(MenusTest, EveryPageOfBothTemplatesIsWholeAtEverySizeInBothLanguages)
{
    for (int language : {0, 1}) {
        UseLanguage(language);
        ResetPopupScript();   /* the first start's answers, left by a start that asked nothing */
        for (const char *file : {"STANDARD.DEF", "COMPACT.DEF"}) {
            OnPopupInstalled("INTER", [file](int panel) {
                int index = -1;
                GetIndexFromValue(panel, INTER_LISTBOX, &index, std::string(file));
                SimulateUserValue(panel, INTER_LISTBOX, (double)index);
                SimulateClick(panel, INTER_OK);
            });
            ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_FILE_LOADCONFIG), 0);
            ASSERT_EQ(gInterfacePath, WorkingInterfacePath(file));
            if (gScreenState != 1)
                OpenSessions(2);
            ASSERT_EQ(gNbPilots, 2);
            SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
            ASSERT_EQ(SimulatePanelResize(gMainPanel, 980, 1280), 0);
            for (int k = 0; k < 3; k++)
                ProcessSystemEvents();
            FillEveryGraph();
            for (const auto &[height, width] : {std::pair{660, 960}, {980, 1280}, {1040, 1920}}) {
                ASSERT_EQ(SimulatePanelResize(gMainPanel, height, width), 0);
                for (int k = 0; k < 3; k++)
                    ProcessSystemEvents();
                ExpectPagesWhole(std::string(file) + (language ? " French " : " English ") + std::to_string(width) +
                                 " x " + std::to_string(height));
            }
        }
    }
}

}  // namespace
