#pragma once
/*
** Driving the user interface without a person: user actions injected into
** controls and panels (they go through the same widget handlers as a real
** click, key or drag, so the same callbacks run with the same data), and
** scripted answers for every popup that would block.
**
** Once UiScriptPopups is on, a blocking popup (message, confirm, prompt,
** file, directory, context menu, modal drag) takes the next queued answer;
** with none queued, or one of another kind, it calls the failure handler
** with a clear message and returns as if cancelled.
*/
#include <functional>
#include <string>

#include "platform/ui/uitable.h"

typedef void (*UiFailureHandler)(const std::string &message);
void UiScriptPopups(UiFailureHandler onFailure);

enum UiPopupKind { POPUP_MESSAGE = 1, POPUP_CONFIRM, POPUP_PROMPT, POPUP_FILE, POPUP_DIR,
                   POPUP_CTRL_MENU, POPUP_DRAG, POPUP_PRINT };
/* Message: any answer; confirm: answer 1/0; prompt: answer 1 with text, 0
** cancel; file/dir: answer 1 with text (host or system path), 0 cancel;
** context menu: answer = item id (0 closes it); print: answer 1 with the
** path of the PDF file printed into, 0 cancel. */
void QueuePopupAnswer(UiPopupKind kind, int answer, const std::string &text = "");
/* Release position of the next modal drag, relative to `panel`. */
void QueueDragRelease(int panel, int x, int y);
int PendingPopupAnswers();
/* Forgets the queued answers and install actions, the late messages still
** waiting and the record of shown popups (a new test starts on none). */
void ResetPopupScript();
/* What the blocking popups showed, oldest first: "kind|title|text". */
struct UiShownPopup {
    UiPopupKind kind;
    std::string title, text;
    bool error = false;                /* a message popup shown as an error box (error icon) */
    bool defaultNo = false;            /* a confirm popup whose default answer is No */
};
const std::vector<UiShownPopup> &ShownPopups();

/* Runs `action(panel)` (from the event loop, right after the caller's
** InstallPopup has returned) when a panel with that resource constant is
** installed as a popup. Each queued action runs once. */
void OnPopupInstalled(const std::string &panelConstant, std::function<void(int panel)> action);

/* User actions. Positions are relative to the control (x, y); -1 means its centre. */
enum UiMouseButton { UI_LEFT = 1, UI_RIGHT = 2 };
int SimulateClick(int panel, int control, int x = -1, int y = -1, UiMouseButton button = UI_LEFT,
                  bool doubleClick = false);
/* Click on the panel's own background, at panel coordinates. */
int SimulatePanelClick(int panel, int x, int y, UiMouseButton button = UI_LEFT, bool doubleClick = false);
/* A key typed with the focus on the control (0: on the panel itself). */
int SimulateKey(int panel, int control, int keyCode);
/* The close box of the panel's window. */
int SimulateClose(int panel);
/* The user drags the window's border until the panel's content is
** height x width pixels. */
int SimulatePanelResize(int panel, int height, int width);
/* The user enters a value as on the keyboard / with the mouse: numeric and
** slides (number), string and text box (text), ring and list (index),
** toggles (0/1). */
int SimulateUserValue(int panel, int control, double value);
int SimulateUserValue(int panel, int control, const std::string &text);
int SimulateListCheck(int panel, int control, int index, int checked);
int SimulateTableCellEdit(int panel, int control, UiCell cell, const std::string &text);
int SimulateTableButton(int panel, int control, UiCell cell);
int SimulateTreeExpand(int panel, int control, int item, bool expand);
int SimulateTreeLabelEdit(int panel, int control, int item, const std::string &label);
int SimulateTreeClick(int panel, int control, int item, UiMouseButton button = UI_LEFT,
                      bool doubleClick = false);
int SimulateTimerTick(int panel, int control);
int SimulateMenuItem(int menuBar, int item);
int SimulateToolbarButton(int toolbar, int item);
int SimulateTabClick(int panel, int tab, int page);
/* Texts measured so far for their widths (table columns, tab labels, graph
** tick labels): each text in each font once, however often a layout asks. */
long TextsMeasured();
/* Cell texts the tables have laid out for painting so far: a cell painted
** again with the same text, font and room is not laid out again. */
long TableCellTextsLaidOut();
/* *whole = 1 when the text of a table cell shows whole: it fits its column
** in the cell's font, within the cell margins, and the cell lies inside the
** table's visible area (no elision, no scrolling). Column 0 is the row's
** label in the side header; row 0 is the column's label in the top header. */
int TableCellShownWhole(int panel, int control, UiCell cell, int *whole);
/* *whole = 1 when a text or numeric field (or a text message) shows its
** whole text in its font, inside the field's frame and margins (nothing
** scrolled out or cut). */
int CtrlTextShownWhole(int panel, int control, int *whole);
/* Where a control (0: the panel itself) lies in its window's content, and
** *whole = 1 when it is shown and no enclosing panel, tab page or the window
** cuts any of it (a toolbar item moved to the toolbar's overflow is not
** shown). */
int CtrlRectInWindow(int panel, int control, UiRect *rect, int *whole);
/* Point of the panel at the centre of a table cell (for click tests). */
int TableCellPanelPoint(int panel, int control, UiCell cell, int *x, int *y);
