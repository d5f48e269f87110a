#pragma once
/*
** Pages: the records of the screen every view draws into - the layout
** (MainInterface), its tabs (PageGraphes) and their graphs (Graphe) - and
** the current layout, the page the cursor acts on and the tab strip.
**
** Owns gInterface, gInterfaceEdit, gCurrentPage, gBuildingPages and
** gMainTabStrip. The interface files they are read from
** and written to are maininterface's; the graph engine (gestiongraphes)
** drives the cursor, zoom, x base, pan and trace fields; the page builder
** (creecontrols) fills the control handles. User-interface thread only.
*/
#include <memory>
#include <string>
#include <vector>

struct Courbe;          /* a trace: views/ */
struct ChannelRecord;   /* a channel of a loaded session: session/ */
struct MapView;         /* a track-map display: views/mapviews */
struct PageGraphes;

/* Graph kinds (Graphe.type). */
enum { GRAPHE_TIME = 0, GRAPHE_XY = 1, GRAPHE_STAT = 3 };

/* Text sizes kept from the file (longer values are cut, at a character
** boundary, to these many bytes). */
enum { INTERFACE_NAME_MAX = 127, INTERFACE_IMAGE_MAX = 351, TAB_NAME_MAX = 19 };

/* A trace as a screen preset stores it (COURBE). Graphe.absents keeps
** those of the preset last read into the graph whose channel (or pilot) the
** open sessions lack, so that the screen saved next still holds them and a
** later session that has the channel shows them again. */
struct PresetTrace {
    std::string chname;                  /* channel identifier */
    int pilot = 0;                       /* 0 pilot A, 1 pilot B */
    int couleur = 0, typepoints = 0, typereliage = 0, typecourbe = 0;   /* its style */
};

/*
** One graph of a page (also the graph of each map view and of the split
** manager). Invariants:
**  (1) nbcourbes is 0..4 and courbes[k] is set exactly for k < nbcourbes
**      once the graph engine has drawn the graph;
**  (2) page points to the PageGraphes whose graphes vector holds this record.
** The traces are held by shared_ptr only because the trace type lives in
** views/: the pointer carries its own deleter, so this header and its users
** need not see it. The graph owns them; nobody else keeps a copy.
*/
struct Graphe {
    std::shared_ptr<Courbe> courbes[4];  /* the traces (views/) */
    ChannelRecord *canal[2] = {};        /* statistics graph: channel of pilot A and B, null when none */
    std::string chnameX;                 /* XY graph: identifier of the X channel */
    std::string chnameY;                 /* XY graph: identifier of the Y channel */
    int pilotXY = -1;                    /* XY graph: the session whose traces it shows (0 A,
                                         ** 1 B, as dropped from its column); -1 every session */
    int ctrlNum[4] = {};                 /* value label of each trace "NUM_1_k" */
    int nbdecim[4] = {};                 /* decimals shown for each trace */
    int ctrlString[4] = {};              /* name label of each trace "STRING_1_k" */
    int ctrlUnit[4] = {};                /* unit label of each trace "UNIT_1_k" */
    int noLabels = 0;                    /* 1: no trace labels (map-view graphs) */
    int ySlide = 0;                      /* Y scale slide "YSLIDE_1"; 0 when none */
    int xSlide = 0;                      /* XY graph: its X slide */
    int ctrl = 0;                        /* the graph control; a canvas for statistics */
    int panel = 0;                       /* panel that holds the graph */
    int ctrlMini = 0;                    /* statistics: field of the range minimum */
    int ctrlMaxi = 0;                    /* statistics: field of the range maximum */
    double fixedMin = 0.0;               /* fixed y range, low end */
    double fixedMax = 0.0;               /* fixed y range, high end */
    int nbcourbes = 0;                   /* number of traces, 0..4 */
    int nearestCursor = 0;               /* 0: main cursor snaps to the nearest trace; -1: XY and maps */
    int autoScale = 0;                   /* 1: the graph keeps its own axis scaling */
    int origscale = 0;                   /* 1 real units, 0 every trace normalised to 0..1 */
    int fixedRange = 0;                  /* 1: y axis fixed to fixedMin..fixedMax; set at each scaling
                                         ** from the display ranges of the channels shown */
    int courbeSelect = 0;                /* trace whose scale the Y slide shows; -1 none */
    int nbBits = 0;                      /* diagnostic graph: number of bits; 0 otherwise */
    PageGraphes *page = nullptr;         /* page that owns the graph */
    int type = GRAPHE_TIME;              /* 0 time/distance, 1 XY, 3 statistics */
    int top = 0, left = 0;               /* geometry of the graph control */
    int width = 0, height = 0;
    std::vector<int> bitPlots;           /* diagnostic graph: plot of each bit */
    std::vector<int> bitLabels;          /* diagnostic graph: label control of each bit */
    std::string canalDiag;               /* diagnostic graph: identifier of its bit-field channel, kept
                                         ** (not drawn, named absent) while the open sessions lack it;
                                         ** empty once the graph is emptied */
    int pilotDiag = 0;                   /* diagnostic graph: index of the session it shows */
    std::string canalStat;               /* statistics graph: identifier of its channel, kept while
                                         ** the open sessions lack it; empty once the graph is emptied */
    std::vector<PresetTrace> absents;    /* time graph: preset traces the open sessions lack; kept
                                         ** until the user changes the graph (a drop, a removal, a
                                         ** clear, a preset); nbcourbes + absents.size() <= 4 */
};

/*
** One tab page. Invariants:
**  (1) nbGraphes == graphes.size(), and graphes is never resized while the
**      page is in use (graphs are pointed to by callbacks and by Graphe.page);
**  (2) xBase[p] holds one x value per 200 Hz tick of pilot p's shown lap
**      (its count is xBase[p].size());
**  (3) tops/lefts/heights/widths hold one entry per graph once placed.
*/
struct PageGraphes {
    std::vector<Graphe> graphes;         /* the graphs, in file order */
    int tempsDistance = 0;               /* abscissa: 0 time, 1 distance (same in every tab) */
    int indexCurseur[2][8] = {};         /* sample index at the cursor per pilot and rate group */
    std::vector<float> xBase[2];         /* x of every 200 Hz tick of each pilot's shown lap */
    float curseur = 0.0f;                /* x of the main cursor */
    int niveauZoom = 0;                  /* 0 full window, 1 zoomed */
    int slideX = 0;                      /* the page's X slide */
    int ctrlAbscisse = 0;                /* control showing the cursor x (2) */
    int panelAbscisse = 0;               /* panel of ctrlAbscisse; 0: MAINPANEL */
    int panel = 0;                       /* the page panel; 0 before the build */
    int nbGraphes = 0;                   /* number of graphs */
    int ctrlTempsDistance = 0;           /* control of MAINPANEL switching time/distance (3) */
    int ctrlUnit = 0;                    /* control of MAINPANEL showing the abscissa unit (11) */
    float pan = 0.0f;                    /* accumulated x shift of pilot B's traces */
    int mode = 0;                        /* 0 plain; >0 the file gives the geometry; 3 video tab */
    float zoomMax[16] = {};              /* window maximum per zoom level (0 and 1 used) */
    float zoomMin[16] = {};              /* window minimum per zoom level */
    std::vector<int> tops, lefts, heights, widths;  /* placed geometry of each graph */
    MapView *mapView = nullptr;          /* map view whose markers follow the cursor */
    std::string name;                    /* tab label, at most 19 bytes */
    int layout = 0;                      /* layout 0..5 */

    PageGraphes() = default;
    PageGraphes(const PageGraphes &) = delete;             /* graphs point back here */
    PageGraphes &operator=(const PageGraphes &) = delete;
};

/*
** One screen layout. Invariant (1): nbOnglets == onglets.size() and every
** entry is non-null.
*/
struct MainInterface {
    int nbOnglets = 0;                                 /* number of tabs; 0 = no interface */
    std::vector<std::unique_ptr<PageGraphes>> onglets; /* the tabs, in file order */
    std::string name;                                  /* interface name, at most 127 bytes */
    std::string imgfond;                               /* background picture file name, at most 351 bytes */
};

extern MainInterface gInterface;        /* the current layout */
extern MainInterface gInterfaceEdit;    /* the copy the Interface Setup dialog edits */
extern PageGraphes *gCurrentPage;       /* page the cursor, zoom and keys act on; null when no tab */
extern int gBuildingPages;              /* 1 while pages are being built: tab changes ignored */
extern int gMainTabStrip;               /* tab strip control on MAINPANEL; 0 before the first build */

/* Builds every graph of gInterface again from what it shows, as an open
** builds the screen from its preset (the shell's, set at start-up; null
** before). A lap change rebuilds the graphs through it, so the screen
** after a command is the screen an open of the same files shows. */
extern void (*gBuildScreenHook)();

/* Every invariant of the interface records; for assert(). */
bool CheckInterface(const MainInterface *iface);
