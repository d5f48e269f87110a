#pragma once
/*
** Help pages: the help file "C:\ZUV DATA\INIFILES\HELP.INI" names, per help
** context, a page of the program's help folder; the page opens in the
** desktop's browser. F1 of the main window and of the floating windows and
** Help > Contextual come here.
**
** Owns gHelpContext. User-interface thread only.
*/
#include <string>

/* The help context of F1 and Help > Contextual: 1 for the whole run. */
extern int gHelpContext;
void ResetHelp();   /* the first help page (test resets) */

/* The address of the help page of a context: the "adresse" of section
** "%03d" of HELP.INI, as a file of the program's help folder; the folder's
** "indexhelp.htm" when the file, the section or the key is missing, or when
** the value leaves the help folder (an absolute path, "..", an address). */
std::string HelpPageAddress(int context);

/* Open the help page of a context in the browser. */
void OpenHelpPage(int context);
void ShowHelpPage(int context);

/* Help > Contextual and Help > Contents (menu callbacks). */
void ShowHelp(int menuBar, int menuItem, void *callbackData, int panel);
void contents(int menuBar, int menuItem, void *callbackData, int panel);
