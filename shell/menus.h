#pragma once
/*
** The commands of the main menu bar that the shell carries out itself:
** open last files, load display configuration (a new interface template,
** the pages rebuilt), all-session display, the language dialog, the about
** and keyboard-shortcuts panels; and the context menus that start-up installs on the channel
** tables and the Data Window.
**
** Menu item ids of MAINPANEL's bar (numbered in creation order by the
** resource): see uir/ecranprincipal.h, MENUBAR_*. The menus that need
** open sessions are dimmed and undimmed by the open-and-refresh sequence
** (InitialisationDesTables).
**
** Owns the handle of the language dialog. User-interface thread only.
*/
#include "views/contextmenus.h"   /* gChannelConfigHooks, which the table menus call too */

/* The context menus of the channel tables and the Data Window; once, at
** start-up, after the channel-table window is built. */
void InitTableMenus();
/* Title and text of the keyboard-shortcuts panel in gLanguage. */
void SetKeyboardShortcutsText();
/* The text of the keyboard-shortcuts panel in a language (1 French, else English). */
const char *KeyboardShortcutsText(int language);

/* Menu callbacks. */
void OpenLastFiles(int menuBar, int menuItem, void *callbackData, int panel);
void LoadDefaultConfig(int menuBar, int menuItem, void *callbackData, int panel);
void AllSession(int menuBar, int menuItem, void *callbackData, int panel);
void Langue(int menuBar, int menuItem, void *callbackData, int panel);
void keycuts(int menuBar, int menuItem, void *callbackData, int panel);
void aboutlunvo(int menuBar, int menuItem, void *callbackData, int panel);

/* Panel and control callbacks. */
int OKLangue(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int closeabout(int panel, int event, void *callbackData, int eventData1, int eventData2);
int CloseKeycuts(int panel, int event, void *callbackData, int eventData1, int eventData2);
int KeycutsTextClick(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int PrintSessionInfo(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* Registers the callbacks of this module and of the help pages. */
void RegisterMenuCallbacks();
