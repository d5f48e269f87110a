#pragma once
/*
** The user-interface layer: panels, controls, values, attributes, callbacks,
** popups, menus and the event loop, over Qt Widgets kept out of sight.
**
** Panels and menu bars are addressed by integer handles (> 0), controls by
** their id inside a panel (the resource's number, or the one NewCtrl
** returns). Every function returns a status: 0 (or a handle / an index) on
** success, a negative UiError when it refuses, and then leaves its outputs
** untouched. UiLastError() tells what went wrong in words.
**
** Panels come from resource files ui/<name>.uir compiled into the program
** (see uiresource.cpp for the format); the constants they define are in the
** generated headers "uir/<name>.h". Callback names in a resource resolve
** through RegisterCallback, filled by the program before it loads panels.
**
** Only user actions raise events; a value or attribute set from code raises
** none. Everything here runs on the user-interface thread.
*/
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/events.h"

enum UiError {
    UIE_NO_ERROR = 0,
    UIE_BAD_PANEL = -1,           /* no panel with that handle */
    UIE_BAD_CONTROL = -2,         /* no control with that id in the panel */
    UIE_BAD_ATTRIBUTE = -3,       /* attribute or value type not valid for the control */
    UIE_BAD_VALUE = -4,           /* value out of what the call accepts */
    UIE_BAD_INDEX = -5,           /* list index, cell, item out of range */
    UIE_RESOURCE_NOT_FOUND = -6,  /* no such .uir file */
    UIE_RESOURCE_FORMAT = -7,     /* malformed .uir or language file */
    UIE_PANEL_NOT_FOUND = -8,     /* no panel with that id in the file */
    UIE_UNKNOWN_CALLBACK = -9,    /* a callback name with no registered function */
    UIE_LANGUAGE_FILE = -10,      /* language file missing or unreadable */
    UIE_BAD_MENU = -11,           /* no menu bar or item with that handle/id */
    UIE_NOT_POPUP = -12,          /* no popup installed / panel cannot be one */
    UIE_FILE = -13,               /* image or output file missing or unwritable */
};
/* Words for the last failure of any call (empty after a success is not
** guaranteed: read it only right after a negative return). */
std::string UiLastError();
const char *UiErrorString(int code);

/* Colours are 0xRRGGBB; VAL_TRANSPARENT lets the background through. */
enum : int {
    VAL_TRANSPARENT = 0x1000000,
    VAL_BLACK = 0x000000, VAL_WHITE = 0xFFFFFF, VAL_RED = 0xFF0000,
    VAL_GREEN = 0x00FF00, VAL_BLUE = 0x0000FF, VAL_YELLOW = 0xFFFF00,
    VAL_MAGENTA = 0xFF00FF, VAL_CYAN = 0x00FFFF, VAL_GRAY = 0x808080,
    VAL_LT_GRAY = 0xCCCCCC, VAL_DK_GRAY = 0x404040,
    VAL_PANEL_GRAY = 0xEDEDED,
};

/* ---- Attributes --------------------------------------------------------
** Typed: an int attribute takes the int overloads, a double one the double
** overloads, a text one the std::string overloads; any other pairing is
** UIE_BAD_ATTRIBUTE. */
enum UiAttribute {
    /* geometry and state, every control and panel (int) */
    ATTR_TOP = 1, ATTR_LEFT, ATTR_WIDTH, ATTR_HEIGHT,
    ATTR_VISIBLE, ATTR_DIMMED,
    /* text and colours (int unless said) */
    ATTR_LABEL_TEXT,          /* string: control label, tree item label, column label */
    ATTR_LABEL_VISIBLE,
    ATTR_TEXT_COLOR, ATTR_TEXT_BGCOLOR, ATTR_LABEL_COLOR, ATTR_FRAME_COLOR,
    ATTR_TEXT_BOLD,
    ATTR_TEXT_FONT,           /* string: family ("Tahoma" falls back to the default sans) */
    ATTR_TEXT_POINT_SIZE,
    ATTR_TOOLTIP_TEXT,        /* string */
    /* numeric controls */
    ATTR_DATA_TYPE,           /* VAL_INTEGER / VAL_DOUBLE / VAL_STRING (read-only) */
    ATTR_PRECISION,           /* decimals */
    ATTR_MIN_VALUE, ATTR_MAX_VALUE, ATTR_INCR_VALUE,   /* double (int accepted) */
    ATTR_CHECK_RANGE,         /* 1 clamps user and code values into the range */
    ATTR_SHOW_INCDEC_ARROWS,  /* numeric: 0 hides the up and down arrows */
    ATTR_CTRL_MODE,           /* numeric / string: VAL_HOT (the user edits it) or VAL_INDICATOR (shown only) */
    /* strings */
    ATTR_MAX_ENTRY_LENGTH,
    /* identity and callbacks */
    ATTR_CONSTANT_NAME,       /* string, read-only */
    ATTR_CTRL_KIND,           /* UiCtrlKind, read-only */
    ATTR_CTRL_INDEX,          /* ring/list: index of the shown item (-1 none) */
    ATTR_NUM_ITEMS,           /* ring/list: item count, read-only */
    ATTR_CALLBACK_NAME,       /* string, read-only */
    /* timer */
    ATTR_INTERVAL,            /* double seconds */
    ATTR_ENABLED,
    /* canvas pen */
    ATTR_PEN_COLOR, ATTR_PEN_FILL_COLOR, ATTR_PEN_WIDTH,
    /* tables */
    ATTR_NUM_VISIBLE_ROWS, ATTR_NUM_VISIBLE_COLUMNS,
    ATTR_TABLE_NUM_ROWS, ATTR_TABLE_NUM_COLUMNS,   /* read-only */
    ATTR_COLUMN_WIDTH, ATTR_ROW_HEIGHT,
    ATTR_CELL_TYPE,           /* UiCellType */
    ATTR_CELL_DIMMED,
    ATTR_COLUMN_LABELS_VISIBLE, ATTR_ROW_LABELS_VISIBLE,
    ATTR_TABLE_EDITABLE,      /* 0: cells are shown only */
    /* trees */
    ATTR_TREE_EDITABLE_LABELS,
    ATTR_TREE_ITEM_VALUE,     /* string */
    ATTR_COLLAPSED_IMAGE, ATTR_EXPANDED_IMAGE,    /* string: PNG path */
    ATTR_TREE_EXPANDED,
    ATTR_TREE_ITEM_EDITABLE,  /* item: 0 keeps its label from the user's edits */
    /* panels */
    ATTR_TITLE,               /* string */
    ATTR_BACKCOLOR,
    ATTR_WINDOW_ZOOM,         /* VAL_NO_ZOOM / VAL_MAXIMIZE / VAL_MINIMIZE */
    ATTR_FLOATING,            /* child panel shown as its own small window */
    ATTR_FLOAT_OVER,          /* top-level panel: a tool window kept above this
                              ** panel's window (0: none), which hands the keys it
                              ** leaves unused to that panel's menu shortcuts */
    ATTR_CLOSE_ITEM_VISIBLE,
    ATTR_PANEL_MENU_BAR,      /* read-only: menu bar handle or 0 */
    ATTR_PANEL_PARENT,        /* read-only: parent panel or 0 */
    /* menu items */
    ATTR_CHECKED,
    ATTR_ITEM_NAME,           /* string */
    ATTR_SHORTCUT_KEY,        /* key code, 0 none */
};

enum UiValueType { VAL_INTEGER = 1, VAL_DOUBLE = 2, VAL_STRING = 3 };
enum UiCtrlMode { VAL_HOT = 0, VAL_INDICATOR = 1 };
enum UiZoom { VAL_NO_ZOOM = 0, VAL_MAXIMIZE = 1, VAL_MINIMIZE = 2 };

enum UiCtrlKind {
    CTRL_NUMERIC = 1,         /* int or double field with arrows */
    CTRL_STRING,              /* one-line text entry */
    CTRL_TEXT_MSG,            /* text shown, not editable */
    CTRL_TEXT_BOX,            /* several lines, editable */
    CTRL_COMMAND_BUTTON,
    CTRL_TOGGLE_BUTTON, CTRL_CHECK_BOX, CTRL_RADIO_BUTTON,
    CTRL_RING, CTRL_PICTURE_RING,
    CTRL_LIST_BOX, CTRL_CHECK_LIST,
    CTRL_TABLE, CTRL_TREE,
    CTRL_CANVAS, CTRL_PICTURE,
    CTRL_NUMERIC_VSLIDE, CTRL_NUMERIC_HSLIDE, CTRL_NUMERIC_DIAL,
    CTRL_DECORATION, CTRL_TIMER, CTRL_GRAPH, CTRL_TAB,
};

/* ---- Callbacks ---------------------------------------------------------- */
typedef void (*CtrlMenuCallbackPtr)(int panel, int control, int menuItem, void *callbackData);

/* Registry of the names that resources use. A later registration of a name
** replaces the earlier one. */
void RegisterCallback(const std::string &name, CtrlCallbackPtr fn);
void RegisterCallback(const std::string &name, PanelCallbackPtr fn);
void RegisterCallback(const std::string &name, MenuCallbackPtr fn);

int InstallCtrlCallback(int panel, int control, CtrlCallbackPtr fn, void *callbackData);
int InstallPanelCallback(int panel, PanelCallbackPtr fn, void *callbackData);
int SetCtrlCallbackData(int panel, int control, void *callbackData);
int GetCtrlCallbackData(int panel, int control, void **callbackData);

/* ---- Panels -------------------------------------------------------------
** LoadPanel: panel `panelId` of resource `uirFile` ("options.uir"; a host
** path to a file also works); parent 0 makes a top-level window, else a
** child inside the parent. Returns the new handle (> 0) or a UiError. The
** panel is hidden until DisplayPanel. Loading the same panel twice gives two
** independent panels. */
int LoadPanel(int parent, const std::string &uirFile, int panelId);
/* Same, with the texts of `languageFile` (see uiresource.cpp). On success
** *handle gets the panel and 0 is returned; when the language file is missing
** or unreadable nothing is loaded, *handle stays as it was (the caller tests
** it for 0) and UIE_LANGUAGE_FILE returned. */
int LoadLocalizedPanel(int parent, const std::string &uirFile, int panelId,
                       const std::string &languageFile, int *handle);
/* An empty panel made at run time. */
int NewPanel(int parent, const std::string &title, int top, int left, int height, int width);
int DiscardPanel(int panel);
int DisplayPanel(int panel);
int HidePanel(int panel);
/* A top-level panel's place is its inside's top-left corner on the screen
** (the window manager's frame is outside it): SetPanelPos places it so and
** ATTR_TOP and ATTR_LEFT read it so, framed or not; a place read and set
** back moves nothing. */
int SetPanelPos(int panel, int top, int left);
int SetPanelSize(int panel, int height, int width);
int SetPanelAttribute(int panel, int attribute, int value);
int SetPanelAttribute(int panel, int attribute, const std::string &value);
int GetPanelAttribute(int panel, int attribute, int *value);
int GetPanelAttribute(int panel, int attribute, std::string *value);
/* Moves a top-level panel so that it lies wholly on the screen's available
** area, its frame included (the frame known once framed, else the last one
** seen); a window already whole is not moved. */
int KeepPanelOnScreen(int panel);
/* Runs fn(panel) once the window manager has framed the panel's window (a
** moment after it is first shown), so a place chosen with a guessed frame
** can be chosen again with the real one; nothing where it is framed already
** or where windows have no frame. */
int WhenPanelFramed(int panel, void (*fn)(int panel));
/* Places a top-level panel's window over the screen's available area (the
** screen less the desktop's own bars), its menu bar included: the panel's
** content takes what is left. */
int FitPanelToScreen(int panel);
/* The smallest content size (menu bar aside) to which the user can resize a
** top-level panel; never more than the screen's available area leaves for
** it, frame and menu bar counted. 0, 0: no minimum. */
int SetPanelMinimumSize(int panel, int height, int width);
/* Where a panel's content starts on the screen (a panel inside another too). */
int GetPanelScreenPos(int panel, int *top, int *left);
/* Places a top-level panel with its top-left corner at the mouse, kept on the screen. */
int MovePanelToMouse(int panel);
/* Renders the panel (its contents as shown) to a PDF file, or to the
** default printer when pdfPath is empty. */
int PrintPanel(int panel, const std::string &pdfPath);
/* The print dialog, then `text` printed as pages of plain text (as many as
** it takes) on the printer it chose, a PDF file among them: 1 printed, 0
** cancelled, negative when the printer or the file could not be used.
** Scripted: a POPUP_PRINT answer gives the PDF file; the shown popup's text
** is the text printed. */
int PrintTextDialog(const std::string &title, const std::string &text);
int GetActivePanel();

/* ---- Controls ---------------------------------------------------------- */
/* A control made at run time; constantName is kept and readable back. */
int NewCtrl(int panel, UiCtrlKind kind, const std::string &label, int top, int left,
            const std::string &constantName = "");
int DiscardCtrl(int panel, int control);
int SetActiveCtrl(int panel, int control);
int GetActiveCtrl(int panel, int *control);
/* Id of the control whose constant is `constantName` (the part after
** "PANEL_"), or UIE_BAD_CONTROL. */
int GetCtrlByConstant(int panel, const std::string &constantName);

int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const std::string &value);
inline int SetCtrlVal(int panel, int control, const char *value) { return SetCtrlVal(panel, control, std::string(value)); }
int GetCtrlVal(int panel, int control, int *value);
int GetCtrlVal(int panel, int control, double *value);
int GetCtrlVal(int panel, int control, std::string *value);

int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, double value);
int SetCtrlAttribute(int panel, int control, int attribute, const std::string &value);
inline int SetCtrlAttribute(int panel, int control, int attribute, const char *value) { return SetCtrlAttribute(panel, control, attribute, std::string(value)); }
int GetCtrlAttribute(int panel, int control, int attribute, int *value);
/* Places a control in one move: as ATTR_TOP, ATTR_LEFT, ATTR_HEIGHT and
** ATTR_WIDTH set in turn (a height or width <= 0 keeps the control's own). */
int SetCtrlGeometry(int panel, int control, int top, int left, int height, int width);
int GetCtrlAttribute(int panel, int control, int attribute, double *value);
int GetCtrlAttribute(int panel, int control, int attribute, std::string *value);

struct UiRect { int top = 0, left = 0, height = 0, width = 0; };
/* True when the two rectangles share at least one pixel. */
inline bool RectsOverlap(const UiRect &a, const UiRect &b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}
int GetCtrlBoundingRect(int panel, int control, UiRect *rect);
/* A panel's rectangle on the screen with the window manager's frame around
** it: its own once it has been framed, else the last frame seen on the
** screen (none where windows have no frame). A panel inside another: its
** own rectangle on the screen. */
int GetPanelFrameRect(int panel, UiRect *rect);

/* ---- Rings, list boxes, check lists (and the toolbar's rings) ----------
** index -1 appends. Item values are int, double or string as inserted. */
int InsertListItem(int panel, int control, int index, const std::string &label, int value);
int InsertListItem(int panel, int control, int index, const std::string &label, double value);
int InsertListItem(int panel, int control, int index, const std::string &label, const std::string &value);
int DeleteListItem(int panel, int control, int index, int count);   /* count -1: to the end */
int ClearListCtrl(int panel, int control);
int GetNumListItems(int panel, int control, int *count);
int GetCtrlIndex(int panel, int control, int *index);               /* -1 when none is current */
int SetCtrlIndex(int panel, int control, int index);                /* -1: none current (list boxes) */
int GetLabelFromIndex(int panel, int control, int index, std::string *label);
int GetValueFromIndex(int panel, int control, int index, int *value);
int GetValueFromIndex(int panel, int control, int index, double *value);
int GetValueFromIndex(int panel, int control, int index, std::string *value);
/* Index of the first item with that value, or UIE_BAD_VALUE. */
int GetIndexFromValue(int panel, int control, int *index, int value);
int GetIndexFromValue(int panel, int control, int *index, double value);
int GetIndexFromValue(int panel, int control, int *index, const std::string &value);
int IsListItemChecked(int panel, int control, int index, int *checked);
int CheckListItem(int panel, int control, int index, int checked);
/* Picture ring item from a PNG file. */
int InsertPictureListItem(int panel, int control, int index, const std::string &imageFile, int value);

/* ---- Canvas and picture ----------------------------------------------- */
enum UiDrawMode { VAL_DRAW_FRAME = 0, VAL_DRAW_INTERIOR = 1, VAL_DRAW_FRAME_AND_INTERIOR = 2 };
enum UiAlign { VAL_LEFT_ALIGN = 0, VAL_CENTER_ALIGN = 1, VAL_RIGHT_ALIGN = 2 };
int CanvasClear(int panel, int control);
int CanvasDrawLine(int panel, int control, int x1, int y1, int x2, int y2);
int CanvasDrawRect(int panel, int control, const UiRect &rect, UiDrawMode mode);
struct UiFont { std::string family; int pointSize = 10; bool bold = false, italic = false; };
int CanvasDrawText(int panel, int control, const std::string &text, const UiFont &font,
                   const UiRect &box, UiAlign align);
int CanvasGetPixel(int panel, int control, int x, int y, int *colour);
/* Drawings between these two share one painter (faster for many small
** drawings); the canvas keeps its size until the end of the batch. */
int CanvasStartBatchDraw(int panel, int control);
int CanvasEndBatchDraw(int panel, int control);
/* Shows a PNG/JPEG; a missing or unreadable file hides the picture and returns UIE_FILE. */
int DisplayImageFile(int panel, int control, const std::string &path);

/* ---- Menus ---------------------------------------------------------------
** Item ids of a bar are numbered in creation order: the bar counts 1, then
** each menu, item, separator and submenu as it is created (a submenu right
** after the item that opens it). */
int LoadMenuBar(int panel, const std::string &uirFile, int menuBarId);
int NewMenuBar(int panel);                                   /* handle */
int DiscardMenuBar(int menuBar);
int GetPanelMenuBar(int panel);                              /* handle or 0 */
int NewMenu(int menuBar, const std::string &text);           /* id */
int NewMenuItem(int menuBar, int menu, const std::string &text, int shortcutKey,
                MenuCallbackPtr fn, void *callbackData);     /* id */
int NewMenuSeparator(int menuBar, int menu);
int NewSubMenu(int menuBar, int item);                       /* id of the submenu */
int InstallMenuCallback(int menuBar, int item, MenuCallbackPtr fn, void *callbackData);
int SetMenuBarAttribute(int menuBar, int item, int attribute, int value);   /* DIMMED, CHECKED, SHORTCUT_KEY */
int SetMenuBarAttribute(int menuBar, int item, int attribute, const std::string &value);  /* ITEM_NAME */
int GetMenuBarAttribute(int menuBar, int item, int attribute, int *value);
int GetMenuBarAttribute(int menuBar, int item, int attribute, std::string *value);

/* Context menus of controls (table, tree, graph), opened by a right click
** after the control's callback has had the EVENT_RIGHT_CLICK, unless the
** callback swallowed it (returned nonzero: a click on nothing to act on).
** Tables and trees list built-in items (VAL_* below) until hidden; the
** program's items are appended and numbered from 1. The menu opens only
** once the control has at least one visible item of the program's. */
enum UiBuiltInMenuItem {
    VAL_SORT_MENU_ITEM = -1, VAL_FIND_MENU_ITEM = -2, VAL_GOTO_MENU_ITEM = -3,   /* tables */
    VAL_EXPAND_ALL_MENU_ITEM = -4, VAL_COLLAPSE_ALL_MENU_ITEM = -5,               /* trees */
    VAL_EXPAND_MENU_ITEM = -6, VAL_COLLAPSE_MENU_ITEM = -7,
    VAL_SORT_TREE_MENU_ITEM = -8, VAL_SEARCH_TREE_MENU_ITEM = -9,
};
int NewCtrlMenuItem(int panel, int control, const std::string &text,
                    CtrlMenuCallbackPtr fn, void *callbackData);   /* id > 0 */
int HideBuiltInCtrlMenuItem(int panel, int control, int builtInItem);  /* one VAL_*, or 0 for all */
/* Labels of the menu a right click would open now, in order. */
int GetCtrlMenuItems(int panel, int control, std::vector<std::string> *labels);

/* ---- Popups -------------------------------------------------------------
** InstallPopup shows a top-level panel application-modal and returns at
** once; popups stack. RemovePopup(0) removes the topmost, RemovePopup(1)
** all of them. The blocking popups return when the user answers. */
int InstallPopup(int panel);
int RemovePopup(int all);
/* 1. Shown as an error box (error icon) when titled "Error" or the title
** SetErrorPopupTitle gave (the error title of the program's language), as
** an information box otherwise. */
int MessagePopup(const std::string &title, const std::string &message);
/* A message that comes late, from work that ended by itself (a desktop
** opener that failed long after its command): shown as MessagePopup does,
** at once while the user is doing nothing, otherwise once the command, the
** open menu or list, or the mouse press in progress has ended, so that it
** never takes the click or key the user is giving. Several are shown in
** the order they came. */
void LateMessagePopup(const std::string &title, const std::string &message);
void SetErrorPopupTitle(const std::string &title);
bool IsErrorPopupTitle(const std::string &title);
/* 1 yes, 0 no; defaultNo: No is the answer Enter gives (a change that cannot be undone). */
int ConfirmPopup(const std::string &title, const std::string &message, bool defaultNo = false);
/* 1 and *text replaced by the answer (at most maxLength characters); 0 on
** cancel with *text unchanged. *text is also the default shown. */
int PromptPopup(const std::string &title, const std::string &message, int maxLength, std::string *text);
/* 1 with *path set to an existing file, 0 on cancel. startDir goes through
** the drive mapping ("C:\ZUV DATA\..."); mask like "*.zuv". */
int FileSelectPopup(const std::string &startDir, const std::string &mask, const std::string &title,
                    bool allowDirChange, std::string *path);
/* Save form: 1 with *path set to a file (new or existing) in an existing
** folder, `extension` ("kml", without the dot) added when the name has
** another one; 0 on cancel. Scripted like the file popup. */
int FileSavePopup(const std::string &startDir, const std::string &mask, const std::string &extension,
                  const std::string &title, std::string *path);
/* 1 with *path set to the chosen (existing) folder, 0 on cancel. */
int DirSelectPopup(const std::string &startDir, const std::string &title, bool allowCancel,
                   bool allowCreate, std::string *path);

/* ---- Event loop ------------------------------------------------------- */
int RunUserInterface();                  /* returns the code given to QuitUserInterface */
void QuitUserInterface(int code);
void ProcessSystemEvents();              /* every pending event */
/* The toolkit's own texts (file and folder dialogs, standard buttons) in a
** language: "fr" loads the toolkit's French translations, anything else
** leaves English. 1 when they were loaded, 0 when they are not installed. */
int UiSetToolkitLanguage(const std::string &language);
void ProcessDrawEvents();                /* pending drawing only */
/* Blocks on events until *state differs from `waitingValue` (the wait loops
** of the language and template popups). */
void WaitWhileValue(const volatile int *state, int waitingValue);

/* A function run later on the user-interface thread, without waiting. A
** request with the same (target, key) as one still pending replaces it. */
void ScheduleUiFunction(const void *target, int key, std::function<void()> fn);

/* ---- Screen, mouse, keys --------------------------------------------- */
int GetScreenSize(int *height, int *width);
/* The screen's free area: the screen less the desktop's own bars, where
** windows are kept (KeepPanelOnScreen) and placed. */
int GetScreenFreeArea(UiRect *area);
enum UiCursor {
    VAL_DEFAULT_CURSOR = 0, VAL_HOUR_GLASS_CURSOR = 1, VAL_CROSS_HAIR_CURSOR = 2,
    VAL_POINTING_FINGER_CURSOR = 3, VAL_SIZE_CURSOR = 4, VAL_DRAG_CURSOR = 15,
};
/* Sets the mouse shape over the whole program; VAL_DEFAULT_CURSOR gives the
** widgets their own shapes back. Calls do not nest: the last one wins. */
void SetMouseCursor(int cursor);
int GetMouseCursor();

/* Key codes of EVENT_KEYPRESS: a virtual key or a character, or-ed with
** modifiers. */
enum UiKey {
    VAL_SHIFT_MODIFIER = 0x10000, VAL_MENUKEY_MODIFIER = 0x20000, VAL_ALT_MODIFIER = 0x40000,
    VAL_VKEY_MASK = 0xFF00, VAL_ASCII_KEY_MASK = 0x00FF,
    /* the graph's key handler documents Left 0x0800, Right 0x0900, F6 0x1400
    ** and F7 0x1500, and the small popups close on 0x0300 (Enter) */
    VAL_BACKSPACE_VKEY = 0x0100, VAL_TAB_VKEY = 0x0200, VAL_ENTER_VKEY = 0x0300,
    VAL_ESC_VKEY = 0x0400, VAL_INSERT_VKEY = 0x0500, VAL_UP_ARROW_VKEY = 0x0600,
    VAL_DOWN_ARROW_VKEY = 0x0700, VAL_LEFT_ARROW_VKEY = 0x0800, VAL_RIGHT_ARROW_VKEY = 0x0900,
    VAL_PAGE_UP_VKEY = 0x0A00, VAL_PAGE_DOWN_VKEY = 0x0B00, VAL_HOME_VKEY = 0x0C00,
    VAL_END_VKEY = 0x0D00, VAL_DELETE_VKEY = 0x0E00,
    VAL_F1_VKEY = 0x0F00,   /* F1..F12 = VAL_F1_VKEY + 0x100 * (n - 1) */
    VAL_F6_VKEY = 0x1400, VAL_F7_VKEY = 0x1500, VAL_F12_VKEY = 0x1A00,
};
inline int GetKeyPressEventVirtualKey(int eventData1) { return eventData1 & VAL_VKEY_MASK; }
inline int GetKeyPressEventCharacter(int eventData1) { return eventData1 & VAL_ASCII_KEY_MASK; }
inline int GetKeyPressEventModifiers(int eventData1) {
    return eventData1 & (VAL_SHIFT_MODIFIER | VAL_MENUKEY_MODIFIER | VAL_ALT_MODIFIER);
}
/* Inside a control's EVENT_KEYPRESS: the key the panel's callback and the
** control then get (0 swallows it). */
void SetKeyPressEventKey(int keyCode);

/* ---- Modal drags -------------------------------------------------------
** Started from a left-click callback: shows the drag cursor, takes every
** mouse and key input until the left button is released, calls onMove for
** each mouse move, and returns 1 with the release position relative to
** `relativeToPanel` (0 when the drag was cancelled with Esc). */
struct UiDragResult { int x = 0, y = 0; int panelUnder = 0; };
typedef void (*DragMoveCallback)(int x, int y, void *data);
int RunModalDrag(int relativeToPanel, UiDragResult *result,
                 DragMoveCallback onMove = nullptr, void *data = nullptr);

/* ---- Clipboard ---------------------------------------------------------
** Two forms. The desktop form puts text on the system clipboard. The
** recording form, for tests, touches no clipboard and keeps the last text
** put. */
int ClipboardPutText(const std::string &text);   /* 0 */
/* Recording form on (1, forgetting what was kept) or off (0). */
void ClipboardRecord(int on);
/* The text of the last ClipboardPutText since the recording form was on. */
const std::string &ClipboardRecordedText();
