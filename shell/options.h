#pragma once
/*
** Options: the display, unit, map, window and behaviour settings of the
** program and the options file "C:\ZUV DATA\INIFILES\LUNVO.XML" that keeps
** them (with a few values owned elsewhere: the language, the working
** interface path, the statistics channels and the last opened files).
**
** Owns AppOptions gOptions. Every subsystem reads it; this module and the
** option popups change it (user-interface thread only). The options the data
** level reads (unit, globe link) are kept in gDataSettings (settings.h), the
** ones the views read in gDisplayOptions (displayoptions.h); this module
** reads and writes them with the others.
*/
#include <cstdint>
#include <string>

#include "session/settings.h"      /* the unit, the globe link and the pilot colours */
#include "views/displayoptions.h"   /* the options the views read while they draw */

struct PageGraphes;
struct MapView;

/* Transparent colour: one above white. */
enum { OPTION_TRANSPARENT = 0x1000000 };

/* Text sizes of the options file's values (bytes, without terminator): a
** longer value in the file is refused and the earlier value kept. */
enum { OPTION_PATH_MAX = 349, OPTION_REPORTS_MAX = 127, OPTION_STATS_MAX = 511 };
/* Side of the floating map window at its first show, which shows its title
** and a track with its split names; the smallest side it is ever given (where
** the screen leaves no room at the first, and at a restart). */
enum { MAP_WINDOW_MIN_SIDE = 300, MAP_WINDOW_SMALLEST_SIDE = 100 };
/* The map window's position in the options file's default text: a window
** never placed, which its first show puts where it hides no graph label. */
enum { MAP_WINDOW_DEFAULT_TOP = 88, MAP_WINDOW_DEFAULT_LEFT = 789 };

/* The options, all 0 / empty until SetDefaultOptions and the readers run.
** Colours are 0xRRGGBB; OPTION_TRANSPARENT means transparent. */
struct AppOptions {
    int graphBackground = 0;      /* plot background of time/distance and XY graphs */
    int gridColour = 0;           /* grid colour of those graphs */
    int grid = 0;                 /* 1: x and y grids shown */
    int trace = 0;                /* 0 lines, 1 points */
    int simZoom = 0;              /* kept in the file only */
    int simTop = 0, simLeft = 0;  /* position of the playback window */
    int mapZoom = 0;              /* kept in the file only */
    int mapTop = 0, mapLeft = 0;  /* position of the floating map window */
    int mapHeight = 0, mapWidth = 0;  /* size of the floating map window (see ReadWindowOptions) */
    int mapScreenWidth = 0, mapScreenHeight = 0;  /* screen size its place was taken on; 0 unknown */
    int mapTraceColour = 0;       /* track trace colour of the map views */
    int mapBackground = 0;        /* plot background of the map views */
    int mapDocked = 0;            /* kept in the file only */
    int alwaysDefaultScreen = 0;  /* 1: each display starts from the interface file's screen */
    int openFileMode = 0;         /* data manager: 0 one session, 1 two to compare */
    int timeTop = 0, timeLeft = 0;  /* position of the clock window */
    std::string netPath;          /* network data folder; kept, read by nothing */
};

extern AppOptions gOptions;       /* read everywhere; changed by the option popups */
void ResetOptions();              /* the options as before the file was read (test resets) */

/* The options file. */
extern const char kOptionsFilePath[];

/* The defaults of the options; alwaysDefaultScreen follows the name of
** gInterface at the time of the call. */
void SetDefaultOptions();

/* Writes the 22-line default text over the options file (creating the
** INIFILES folder when missing). 0 on success, -1 when it cannot be written. */
int WriteDefaultOptionsFile();

/* Reads the whole options file into gOptions and the other kept values
** (gNbPilots is set to -1 first: no session open yet), places the map,
** playback and clock windows and applies the label background. Missing
** elements and attributes keep their defaults; an unreadable file keeps
** them all. 0 when the file was read, -1 when it could not be loaded. */
int ReadOptionsFile();

/* The language stored in the options file (writing the default text first
** when the file is missing): 1 with *language set (0 English, 1 French;
** any other stored value reads as English), 0 when the file has no LANGUE,
** -1 when the file cannot be loaded (*language untouched in both). */
int ReadStoredLanguage(int *language);

/* Writes every kept value back into the options file; elements it does not
** know (and SCREEN, REPORTS) are kept. The file is always well-formed XML,
** whatever the texts hold; a file that cannot be loaded is renamed
** "LUNVO.XML.bad" and replaced. 0 on success, -1 when it cannot be written. */
int WriteOptionsFile();

/* The map window's place as it is now, with the screen size it is on, into
** the options (written at the end). */
void TakeMapWindowPlace();

/* Writes the report channels (FormatReportConfig, reports.h) into the
** options file's REPORTS element, the file created with an empty root when
** missing, and keeps them in gDisplayOptions.reportCanaux. 0, or -1 when
** the file cannot be loaded or written (nothing is changed then). The
** report graphs reach it through gOptionsFileHooks. */
int WriteReportChannels();

/* Graph options on the screen: colours, grid and trace aspect (lines or
** points, the traces redrawn) of every graph of a page; colours and grid
** of one time/distance or XY graph (statistics graphs are left alone).
** ApplyDisplayOptions does every page of gInterface, the beacon-position
** map cursor, the map colours and the trace templates, then, when
** unitChanged is 1 and sessions are open, reopens them
** (LoadPilotsAndDisplay). ApplyGraphOptionsToScreen returns 0. */
int ApplyGraphOptionsToScreen(PageGraphes *page);
void ApplyGraphColours(const struct Graphe *graph);
void ApplyDisplayOptions(int unitChanged);

/* Keeps the track colour in gMapTraceColour and gives the view's graph its
** plot background through gMapColourHook (displayoptions.h). */
void SetMapTraceColour(MapView *view, int background, int trace);

/* Label background of the trace labels of one page, of every page. */
void ApplyLabelBackground(const PageGraphes *page);
void ApplyLabelBackgroundAll();

/* A text made safe for an XML attribute: valid UTF-8 (bytes that are not
** are read as CP1252) without the control characters XML cannot hold. */
std::string XmlSafeText(const std::string &text);

/* The option popups (USERINT, GRAPHPROPS, MAPPROP, NETOPT): menu callbacks
** that fill and install them, and their buttons (commit only). */
void options(int menuBar, int menuItem, void *callbackData, int panel);
void OptionsGraphe(int menuBar, int menuItem, void *callbackData, int panel);
void OptionsMap(int menuBar, int menuItem, void *callbackData, int panel);
void ShowNetOptions(int menuBar, int menuItem, void *callbackData, int panel);
int OKUserint(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int quituserint(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int OKGraphProp(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int quitgraphprop(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int OKMapProp(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int quitmapprop(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int OKNetOptions(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int BrowseNetwork(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
