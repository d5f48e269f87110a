#pragma once
/*
** The records behind panel and control handles, shared by the .cpp files of
** the user-interface layer (panels, controls, values, events, resources,
** popups, menus, tables, trees,
** toolbars, tests). Not for the system's code: it includes Qt.
**
** Invariants:
**  (1) every UiPanel in gPanels has a live window and content widget; a
**      discarded panel leaves gPanels at once and its record is kept in the
**      graveyard until no dispatch is running (DispatchGuard), so a callback
**      that discards its own panel never runs on freed memory;
**  (2) every control's body widget (and each of its descendants at creation)
**      carries the properties "uiPanel" and "uiCtrl" and the layer's event
**      filter, so any widget event can be traced to its control;
**  (3) while gSuppress > 0 (a value or attribute being set from code) no
**      widget signal raises an event.
*/
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "platform/ui/uitoolbar.h"
#include "platform/ui/uitest.h"

class QLabel;
class QMenuBar;
class QTimer;
class QTabBar;
class QMenu;
class QAction;

struct UiListEntry {
    std::string label;
    int type = VAL_INTEGER;            /* of the value */
    int i = 0;
    double d = 0;
    std::string s;
};

struct UiCtrlMenuItem {
    int id;                            /* > 0 program item, < 0 built-in */
    std::string text;
    bool hidden = false;
    CtrlMenuCallbackPtr fn = nullptr;
    void *data = nullptr;
};

class QTreeWidgetItem;

/* Command buttons that the keyboard presses for the user: Enter the
** window's default button, Escape its Cancel or Close button. */
enum UiDialogRole { DIALOG_ROLE_NONE, DIALOG_ROLE_DEFAULT, DIALOG_ROLE_CANCEL };

struct UiControl {
    int id = 0;                        /* id inside the panel */
    int panel = 0;                     /* owning panel handle */
    UiCtrlKind kind = CTRL_NUMERIC;
    std::string constant;              /* name without the panel prefix */
    std::string callbackName;
    CtrlCallbackPtr fn = nullptr;      /* callback, may be null */
    void *data = nullptr;              /* callback data */
    QPointer<QWidget> body;            /* the control's widget (invariant 2) */
    QPointer<QLabel> label;            /* separate label above the body, or null */
    std::string labelText;
    bool autoSize = false;             /* text message, check box or radio made without a width: follows its text */
    /* appearance */
    int textColor = VAL_BLACK, bgColor = -1;   /* -1: the style's */
    bool bold = false;
    std::string font;
    int pointSize = 0;                 /* 0: default */
    bool labelVisible = true;
    /* command buttons: what Enter (default) or Escape (cancel) presses in
    ** the button's window, from the resource text (DialogRoleOfLabel) */
    UiDialogRole dialogRole = DIALOG_ROLE_NONE;
    int dialogRank = 0;                /* among default buttons, lower wins ("OK" before "Apply") */
    /* numeric kinds */
    int dataType = VAL_DOUBLE;
    int precision = 2;
    double minV = -1e300, maxV = 1e300, incr = 1;
    bool checkRange = true;
    double value = 0;                  /* slides and dials keep their double value here */
    int maxLength = 0;
    /* rings and lists */
    std::vector<UiListEntry> items;
    /* canvas */
    int penColor = VAL_BLACK, penFill = VAL_WHITE, penWidth = 1;
    /* timer */
    QPointer<QTimer> timer;
    double interval = 1.0;
    /* tables */
    bool tableEditable = true;
    /* trees */
    std::map<int, QTreeWidgetItem *> treeItems;   /* handle -> item */
    int nextTreeHandle = 1;
    bool treeEditable = false;
    /* context menu */
    std::vector<UiCtrlMenuItem> menuItems;
    int nextMenuItem = 1;
    /* tab strip: pages in order */
    std::vector<int> tabPages;
};

class UiPanelWindow;

struct UiPanel {
    int handle = 0;
    int parent = 0;                    /* parent panel, 0 top-level */
    int resourceId = 0;
    std::string resourceFile, constant;
    QPointer<UiPanelWindow> window;    /* invariant 1 */
    QPointer<QWidget> content;         /* controls live here */
    QPointer<QMenuBar> menuBarWidget;
    int menuBar = 0;                   /* handle or 0 */
    PanelCallbackPtr fn = nullptr;
    void *data = nullptr;
    std::string callbackName;
    int bgColor = VAL_PANEL_GRAY;
    bool floating = false;
    int floatOver = 0;                 /* top-level: panel whose window it stays above, 0 none */
    bool isPopup = false;
    int width = 400, height = 300;     /* content size */
    int minWidth = 0, minHeight = 0;   /* smallest content size the user may give it, 0 none */
    int askedWidth = 0;                /* content width last asked by the program or the user, 0 none */
    bool placeKept = false;            /* top-level hidden by HidePanel: shown back at insidePos */
    QPoint insidePos;                  /* the top left of its inside (frame excluded) when hidden */
    bool fitsScreen = false;           /* fitted by FitPanelToScreen: fitted again when unmaximised off it */
    bool zoomFromCode = false;         /* while SetPanelAttribute changes its maximised state */
    std::map<int, std::unique_ptr<UiControl>> controls;
    int nextCtrlId = 1;
};

/* ---- shared state (user-interface thread only) ---- */
extern std::map<int, std::unique_ptr<UiPanel>> gPanels;   /* owner: uicore.cpp */
extern int gSuppress;                                     /* invariant 3 */
extern int gDispatchDepth;                                /* running dispatches (DispatchGuard) */
extern std::vector<std::unique_ptr<UiPanel>> gGraveyard;  /* records discarded during a dispatch */
extern int gFocusPanel, gFocusCtrl;                       /* control that last got the focus */

int UiNewHandle();
UiPanel *FindPanel(int panel);
UiControl *FindControl(int panel, int control);
/* Height of the panel's menu bar while it is shown, else 0. */
int ShownMenuBarHeight(const UiPanel *p);
/* Looks up a control and records a readable error when there is none. */
UiControl *Ctrl(int panel, int control, int *status);
int UiFail(int code, const std::string &message);         /* records the words, returns code */
void UiOk();
/* Finds the control a widget belongs to (walking up its parents). */
UiControl *ControlOfWidget(QObject *w);
UiPanel *PanelOfWidget(QObject *w);
/* Width a window needs to show its title whole, the window manager's icon
** and buttons included. */
int UiTitleWidth(const QString &title);
/* Installs the layer's event filter and control properties on a widget tree. */
void TagControlWidget(UiControl *c, QWidget *w);
/* The layer's one event filter (uievents.cpp). */
QObject *UiEventFilter();

/* Dispatch: runs callbacks; the guard defers frees of discarded panels. */
struct DispatchGuard { DispatchGuard(); ~DispatchGuard(); };
int CallControl(UiControl *c, int event, int d1, int d2);
int CallPanel(UiPanel *p, int event, int d1, int d2);
void PanelPoint(UiControl *c, QWidget *from, QPoint pos, int *x, int *y);

/* Creation of controls (uicontrol.cpp) from a kind. */
UiControl *CreateControl(UiPanel *p, int id, UiCtrlKind kind, const std::string &constant,
                         const std::string &label, int top, int left, int width, int height);
int KindFromName(const std::string &name);
QColor UiColor(int rgb);
void ApplyAppearance(UiControl *c);
void PlaceLabel(UiControl *c);
/* Moves a slide or dial's widget to the control's value. */
void SyncSlider(UiControl *c);

/* Panel creation (uicore.cpp). */
UiPanel *CreatePanel(int parent, const std::string &title, int top, int left, int height, int width);
void DestroyPanel(int handle);

/* Menus (uimenu.cpp): shortcut dispatch for a window and cleanup. */
bool UiMenuShortcut(UiPanel *topPanel, int keyCode);
void UiMenuPanelGone(int panel);
void ShowCtrlMenu(UiControl *c, QPoint globalPos);
struct UirMenuBar;
struct LwlEntry;
/* Builds a menu bar on a panel from its record; callbacks must already be registered. */
int LoadMenuBarFromRecord(int panel, const UirMenuBar &mb, const std::vector<LwlEntry> *lang);
/* First menu-callback name of the bar with no registered function, or empty. */
std::string MissingMenuCallback(const UirMenuBar &mb);
MenuCallbackPtr LookupMenuCallback(const std::string &name);

/* Popups (uipopup.cpp). */
bool UiScripting();
void UiScriptFailure(const std::string &message);
bool TakeScriptedAnswer(UiPopupKind kind, const std::string &title, const std::string &text,
                        int *answer, std::string *answerText);
void UiPopupPanelGone(int panel);
void RunPopupInstallActions(UiPanel *p);

/* Tab strips (uitoolbar.cpp). */
void TabPageGone(int panel);
/* True for a page of a tab strip that is not the active one. */
bool TabPageHeldBack(int panel);

/* True while the toolkit's own texts are French (uiloop.cpp). */
bool UiToolkitFrench();

/* Fusion style, palette and font, once (uiloop.cpp). */
void UiEnsureStyle();

/* Dialog keys (uidialogkeys.cpp): the role a command button's resource
** text gives it; Escape or Enter that no callback took, typed on a control
** (0: the panel): true when it will press a button or the close box, which
** happens from the event loop, after the focused widget had the key. */
UiDialogRole DialogRoleOfLabel(const std::string &resourceLabel, int *rank);
bool UiDialogKey(int panel, int control, int keyCode);

/* Keys (uievents.cpp). */
int KeyCodeFromQt(int qtKey, Qt::KeyboardModifiers mods, const QString &text);
void QtKeyFromCode(int code, int *qtKey, Qt::KeyboardModifiers *mods, QString *text);

/* A QWidget that knows its panel: close box, resizes, background clicks. */
class UiPanelWindow : public QWidget {
public:
    explicit UiPanelWindow(int handle, QWidget *parent) : QWidget(parent), handle(handle) {}
    int handle;
protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
};
void LayoutPanelWindow(UiPanel *p);
