#pragma once
/*
** Floating windows' places: the map window, the Data Window and the
** diagnostic window float over the pages. At its first show of a run a
** window without a place of its own goes where it covers nothing being
** read; later it shows where the user left it.
*/

/* Puts the floating window `panel` at the lowest, then rightmost, place below
** the toolbars where it covers no graph of the shown page (nor its slides,
** names and values), the filled rows of the channel table shown nor the
** other floating windows shown. False
** when the screen leaves no such place at the window's size (it stays put). */
bool PlaceWhereNothingIsRead(int panel);

/* Shows a floating window, kept whole on the screen with its frame; at its
** first show of the run it is first placed by PlaceWhereNothingIsRead. */
void ShowFloatingWindow(int panel);
