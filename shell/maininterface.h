#pragma once
/*
** Interface layouts: the records of the screen (tabs, graphs) and the
** interface files they are read from and written to.
**
** The records (MainInterface, PageGraphes, Graphe) and the interface
** instances are pages.h's; this module reads them from and writes them to
** the interface files, frees them, and offers the templates. It owns
** gInterfacePath, the working file. User-interface thread only.
**
** Files: templates "*.DEF" in the program folder; the user's working copy is
** "C:\ZUV DATA\INIFILES\<template file name>.USE". Root MAIN (name, imgfond),
** children ONGLET (name, mode, layout), their children GRAPHE (type; top,
** left, width, height when the tab's mode is above 0), and COURBE traces that
** only the screen-preset loader reads.
*/
#include <string>
#include <vector>

#include "views/pages.h"

extern std::string gInterfacePath;      /* path of the working interface file */

/* Reads an interface file into *out (which is replaced). 0 on success; -1
** when the file is not an interface file (cannot be loaded, root not MAIN,
** MAIN without child), *out then untouched. Pure: no panels. */
int ReadInterfaceRecords(const std::string &path, MainInterface *out);

/* Replaces gInterface by the interface of the file (freeing the old one,
** its pages and its picture panel). 0 on success, -1 when the file is not
** an interface file: gInterface is then empty and gCurrentPage null. */
int ReadInterfaceFile(const std::string &path);

/* Writes a whole interface file through a temporary file renamed over it.
** 0 on success; -1 when it cannot be written, the file then as it was. */
int WriteInterfaceFile(const MainInterface &iface, const std::string &path);

/* Frees the tabs (and their page panels) of an interface; nbOnglets becomes
** 0. A gCurrentPage pointing into it becomes null. Returns 0. */
int FreeInterface(MainInterface *iface);

/* Removes every trace of every graph of every tab. */
void ClearInterfaceCurves(MainInterface *iface);

/* One interface template of the program folder. */
struct InterfaceTemplate {
    std::string label;      /* the template's MAIN "name" (empty when missing) */
    std::string fileName;   /* file name without folder, e.g. "STANDARD.DEF" */
};
/* The "*.DEF" files of a folder (the program folder in the program), in
** name order; files that are not XML are left out. */
std::vector<InterfaceTemplate> FindInterfaceTemplates(const std::string &folder);

/* Working copy path of a template: "C:\ZUV DATA\INIFILES\<fileName>.USE". */
std::string WorkingInterfacePath(const std::string &templateFileName);

/* Copies template <folder><fileName> over its working copy and sets
** gInterfacePath to it. 0 on success; -1 (gInterfacePath untouched) when
** the name is empty or has a folder part, or the copy fails. */
int UseInterfaceTemplate(const std::string &folder, const std::string &fileName);

/* The INTERFACE "path" stored in the options file, "" when none. */
std::string StoredInterfacePath();

/* Finds the working interface file at start-up: the path stored in the
** options file, or, when that file is missing or forceChoice is 1, the
** template chosen in the popup INTER (waiting for its answer). Leaves the
** path in gInterfacePath; gScreenState ends 0 when a template was chosen,
** -2 when the choice was cancelled or the popup could not be shown. */
void ChooseInterface(int forceChoice);
/* Fills the list of the popup INTER with the templates of the program folder. */
void ListInterfaceTemplates(int panel);
/* OK and Cancel of the popup INTER (commit). */
int OKChoiceInterface(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int CancelChoiceInterface(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
