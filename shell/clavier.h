#pragma once
/*
** Keys of the main window: whatever key press reaches the main panel's
** callback (from its own controls, the tab pages, the graphs) goes here.
*/

/* Acts on one key press (key code with its modifiers, as the event gives
** it): cursor steps, window moves, pilot B's shift, lap stepping, the help
** page. Returns 1 when the key was taken (F1 is left to the menu's shortcut
** as well), 0 otherwise. */
int MainPanelKeyPress(int key);
/* A key typed on `panel`, a part of the main window: MainPanelKeyPress,
** unless the panel's focused control is a field the user types in (then 0).
** The panel callbacks return it, so that a key taken here is not also the
** focused control's (a list would change its choice on an arrow). */
int MainWindowKey(int panel, int key);

/* The two moves the keys make, usable on their own. direction is -1 (back)
** or 1 (forward). Nothing without sessions shown. */
void StepCursor(int direction);
void MoveZoomWindow(int direction);
