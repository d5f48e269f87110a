#pragma once
/*
** What the pieces of the user-interface layer say to each other (the panel
** and control core, the graph control). Not for the system's code.
*/
class QTableWidget;
class QWidget;

/* Widget of a control, or null for an unknown panel or control. */
QWidget *UiControlWidget(int panel, int control);

/* Finds the panel and control that own the widget and runs the control's
** callback with the event, as a user action would. Returns the callback's
** result, 0 when there is none. */
int UiDispatchControlEvent(QWidget *controlWidget, int event, int eventData1, int eventData2);

/* Gives a new table its cells' style and painter (uitablecells.cpp). */
void SetTableCellPainting(QTableWidget *t);
