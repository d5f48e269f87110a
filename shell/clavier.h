#pragma once
/*
** Keys of the main window: whatever key press reaches the main panel's
** callback (from its own controls, the tab pages, the graphs) goes here.
*/

/* Acts on one key press (key code with its modifiers, as the event gives
** it): cursor steps, window moves, pilot B's shift, lap stepping. Returns
** 1 when the key was one of these, 0 otherwise; never swallows a key. */
int MainPanelKeyPress(int key);

/* The two moves the keys make, usable on their own. direction is -1 (back)
** or 1 (forward). Nothing without sessions shown. */
void StepCursor(int direction);
void MoveZoomWindow(int direction);
