#pragma once
/*
** The main window's own callbacks: its close box, File > Quit and the
** toolbar's Show Map / Show Data Window buttons, with the registration of
** every shell callback under the names the panel resources give them.
*/

/* Panel callback "close" of MAINPANEL: the close box ends the event loop. */
int MainPanelClose(int panel, int event, void *callbackData, int eventData1, int eventData2);
/* Menu callback "quit": File > Quit ends the event loop. */
void quit(int menuBar, int menuItem, void *callbackData, int panel);
/* Toolbar buttons: show or hide the floating map window and the Data Window. */
int ShowMap(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ShowData(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* Cancel button of many popups: removes the topmost popup, changes nothing. */
int CancelPopup(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* Panel callback of a popup whose close box cancels it (as CancelPopup). */
int ClosePopupBox(int panel, int event, void *callbackData, int eventData1, int eventData2);
