/*
** Pages (see pages.h): the screen's records and their invariants.
*/
#include "views/pages.h"

MainInterface gInterface;
MainInterface gInterfaceEdit;
PageGraphes *gCurrentPage = nullptr;
void (*gBuildScreenHook)() = nullptr;
int gBuildingPages = 0;
int gMainTabStrip = 0;

// Checks the layout's tab count, then each page's graph count, and each graph's back pointer and
// trace count; the first broken rule returns false.
bool CheckInterface(const MainInterface *iface)
{
    if (iface->nbOnglets != (int)iface->onglets.size())
        return false;
    for (const auto &page : iface->onglets) {
        if (!page || page->nbGraphes != (int)page->graphes.size())
            return false;
        // A graph copied from another page keeps that page's pointer and fails here.
        for (const Graphe &g : page->graphes)
            if (g.page != page.get() || g.nbcourbes < 0 || g.nbcourbes > 4)
                return false;
    }
    return true;
}
