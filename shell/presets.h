#pragma once
/*
** Screen presets: which channels are drawn in which graph of which tab,
** with their pilot and trace style, kept in XML files beside the working
** interface file ("<interface path>.p<N>"), so that the same screen can be
** put back on other sessions. Preset 0 ("Auto") is saved whenever the shown
** screen is about to be replaced and at shutdown, and put back after every
** open; presets 1 to 15 are saved through the Save Screen popup and chosen
** in the preset ring of the main panel.
**
** File: root PRESET (nom = the name), one ONGLET per tab in tab order, one
** GRAPHE per graph in page order:
**   time/distance graph  nbcourbes, origscale, select (the trace whose
**                        scale the slide shows); COURBE chname, pilot,
**                        couleur, typepoints, typereliage, typecourbe
**   XY graph             nbcourbes, origscale; COURBE chnameX, chnameY, one per
**                        channel pair, and pilot (0 A, 1 B) when the pair
**                        is one session's (without: each loaded pilot
**                        gets its trace)
**   statistics graph     canal (its channel, kept or drawn) when set
**   diagnostic graph     also canal, diag = 1 and pilot (0 A, 1 B; A when
**                        absent)
** A graph keeps what the open sessions lack (absent traces, a diagnostic
** channel, an XY pair, a statistics channel) and the file stores it, so
** that a later session that has the channel shows it again.
**
** Owns no record; reads and rebuilds the traces of gInterface's graphs.
** User-interface thread only.
*/
#include <string>
#include <vector>

#include "platform/xmldoc.h"

struct Graphe;
struct PageGraphes;

enum { PRESET_AUTO = 0, PRESET_LAST_LISTED = 15 };

/* The contents of a GRAPHE element, what the graph shows and keeps: the
** one writer of them, for presets and interface files alike (LoadPreset
** reads both). */
void WriteGraphContent(XmlElement g, const Graphe &graph);

/* "<gInterfacePath>.p<number>" */
std::string PresetPath(int number);

/* Writes the shown screen into the preset file `path` under `name` (a
** temporary file renamed over the old one). 0, or -1 when it cannot be
** written (the old file is then untouched). */
int SavePreset(const std::string &path, const std::string &name);
/* The same for a chosen list of shown tabs, in the list's order: a null
** entry writes a tab without traces. Used when the tabs are about to be
** rearranged, so that each tab's traces follow it. */
int SavePresetOfTabs(const std::string &path, const std::string &name, const std::vector<const PageGraphes *> &tabs);
/* Puts the traces of a preset file (or of an interface file) onto the
** pages of gInterface for the loaded pilots. A file that cannot be read
** changes nothing. */
void LoadPreset(const std::string &path);
/* While sessions are shown: the screen saved as preset 0, "Auto". */
void AutoSavePreset();
/* After an open: the automatic preset, or the interface file itself when
** the default-screen option is on or no automatic preset exists yet;
** gScreenState 1 when one was loaded. */
void LoadStartPreset();
/* The preset ring of the main panel: presets 0 to 15 that exist. */
void FillPresetRing();

/* Sets the hooks of the open-and-refresh sequence and gBuildScreenHook
** (every graph built again as an open builds it); once, at start-up. */
void InitPresets();
/* Registers the callbacks of the ring and of the Save Screen popup. */
void RegisterPresetCallbacks();

/* Interface > Save current screen. */
void SaveScreenPreset(int menuBar, int menuItem, void *callbackData, int panel);
int ChangePreset(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int SaveScreenIn(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int CancelSaveScreen(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int CheckTheBox(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int CheckExisting(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int CheckNew(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
