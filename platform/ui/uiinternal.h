#pragma once
/*
** What the pieces of the user-interface layer say to each other (the panel
** and control core, the graph control). Not for the system's code.
*/
#include <QtGlobal>

class QFont;
class QString;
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

/* The advance of a text in a font, in fractions of a pixel, as the font lays
** it out: measured once per font and text and kept (uitextwidth.cpp). The
** caller makes fontKey = font.key() once for many texts: making it costs more
** than the look-up. Rounded with qRound it is QFontMetrics' integer advance. */
qreal UiTextAdvance(const QFont &font, const QString &fontKey, const QString &text);
