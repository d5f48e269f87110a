/*
** The split manager (see splitmanager.h).
**
** Owns gSplitManPage and gSavedCurrentPage. User-interface thread only.
*/
#include "map/splitmanager.h"

#include <algorithm>

#include "map/mapviews.h"
#include "map/splitsets.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "session/OpenZuvFile.h"
#include "shell/Initialisation.h"
#include "shell/creecontrols.h"
#include "shell/maininterface.h"
#include "uir/SplitReport.h"

PageGraphes gSplitManPage;
PageGraphes *gSavedCurrentPage = nullptr;

enum { FINISH_ROW_EXTRA = 1 };

// Page fields are filled even without a panel, so code reading gSplitManPage later always finds
// exactly one graph. Controls are created only when the panel is valid.
void InitSplitManager()
{
    PageGraphes *page = &gSplitManPage;
    const int panel = gSplitManPanel;
    page->graphes.clear();
    page->graphes.emplace_back();
    page->nbGraphes = 1;
    page->panel = panel;
    page->mapView = &gSplitManMapView;
    page->tempsDistance = 1;
    page->ctrlTempsDistance = -1;
    page->ctrlAbscisse = SPLITMAN_ABSCISSE;
    page->name = "Split Manager";
    // Taken after the single emplace_back, so this reference stays valid for the rest of the
    // function.
    Graphe &g = page->graphes[0];
    g.page = page;
    g.panel = panel;
    g.type = GRAPHE_TIME;
    g.courbeSelect = -1;
    if (panel <= 0)
        return;
    g.ctrl = SPLITMAN_GRAPH;
    g.ySlide = NewVerticalSlide(panel, 0, 0, 0, 0, "YSLIDE_1", 0);
    // Four rows of label controls, named with the row number. For example, row 2 gets
    // "STRING_1_2", "NUM_1_2" and "UNIT_1_2".
    for (int k = 0; k < 4; k++) {
        const std::string n = std::to_string(k);
        g.ctrlString[k] = NewTextCtrl(panel, 0, 0, 15, 83, "STRING_1_" + n, 0, 1, 0);
        g.ctrlNum[k] = NewTextCtrl(panel, 0, 0, 15, 50, "NUM_1_" + n, 0, 0, 0);
        g.ctrlUnit[k] = NewTextCtrl(panel, 0, 0, 15, 33, "UNIT_1_" + n, 0, 0, 0);
    }
    page->slideX = NewHorizontalSlide(panel, 0, 0, 1, 100, "NUMERICSLIDE_X", 1);
    LayoutSplitManager(page);
}

void LayoutSplitManager(PageGraphes *page)
{
    if (page->panel <= 0 || page->graphes.empty())
        return;
    Graphe &g = page->graphes[0];
    SetGraphGeometry(&g, 60, 72, 560, 800, 1);
    // The slide is placed only if it was created (slideX > 0).
    if (page->slideX > 0) {
        SetCtrlAttribute(page->panel, page->slideX, ATTR_TOP, 650);
        SetCtrlAttribute(page->panel, page->slideX, ATTR_LEFT, 60);
        SetCtrlAttribute(page->panel, page->slideX, ATTR_WIDTH, 800);
    }
}

void RefreshSplitTable(const SplitSet *set)
{
    const int panel = gSplitManPanel, table = SPLITMAN_TABLE;
    if (panel <= 0 || !set)
        return;
    // Every existing row is removed before inserting, so old splits never linger below the new
    // ones.
    DeleteTableRows(panel, table, 1, -1);
    // Extra splits are not shown. If SPLIT_MAX_EDITED is 10, a set of 12 splits fills rows 1 to
    // 10, and "Finish Line" goes on row 11.
    const int shown = std::min((int)set->splits.size(), (int)SPLIT_MAX_EDITED);
    InsertTableRows(panel, table, -1, shown + FINISH_ROW_EXTRA);
    for (int k = 0; k < shown; k++) {
        // Column 2 holds the split's name and column 3 its start distance.
        SetTableCellVal(panel, table, {2, k + 1}, std::string(set->splits[(size_t)k].nom));
        SetTableCellVal(panel, table, {3, k + 1}, (double)set->splits[(size_t)k].distDebut);
    }
    // The length is 0 when there is no pilot A.
    const float length = gNbPilots >= 1 && gPilots[0] ? LapLength(gPilots[0]->currentLap) : 0.0f;
    SetTableCellVal(panel, table, {2, shown + 1}, "Finish Line");
    SetTableCellVal(panel, table, {3, shown + 1}, (double)length);
    DrawSplitsOnMap(&gSplitManMapView, set, 1);
}
