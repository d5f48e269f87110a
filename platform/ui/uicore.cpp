/*
** The handle tables and panels of the user-interface layer: panel and
** control lookup, the error words of the last failed call, colours, and
** panel windows (creation, display, position, size, attributes, the
** screen). Owns gPanels, gSuppress, the graveyard of discarded panels and
** the record of the control that last got the focus (invariants in
** uicore.h). Controls are made in uicontrol.cpp, their values and
** attributes live in uivalue.cpp, user actions become callbacks in
** uievents.cpp.
*/
#include "platform/ui/uicore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "platform/ui/uiinternal.h"

std::map<int, std::unique_ptr<UiPanel>> gPanels;
int gSuppress = 0;
int gDispatchDepth = 0;
std::vector<std::unique_ptr<UiPanel>> gGraveyard;
int gFocusPanel = 0, gFocusCtrl = 0;
static int gNextHandle = 1;
static std::string gLastError;

int UiNewHandle() { return gNextHandle++; }

int UiFail(int code, const std::string &message)
{
    gLastError = message;
    return code;
}

void UiOk() {}

std::string UiLastError() { return gLastError; }

const char *UiErrorString(int code)
{
    switch (code) {
    case UIE_NO_ERROR: return "No error";
    case UIE_BAD_PANEL: return "The panel handle is not valid";
    case UIE_BAD_CONTROL: return "The control id is not valid";
    case UIE_BAD_ATTRIBUTE: return "The attribute is not valid for this control or value type";
    case UIE_BAD_VALUE: return "The value is not valid";
    case UIE_BAD_INDEX: return "The index is out of range";
    case UIE_RESOURCE_NOT_FOUND: return "The panel resource file was not found";
    case UIE_RESOURCE_FORMAT: return "The panel resource or language file is malformed";
    case UIE_PANEL_NOT_FOUND: return "The panel is not in the resource file";
    case UIE_UNKNOWN_CALLBACK: return "A callback named in the resource is not registered";
    case UIE_LANGUAGE_FILE: return "The language file is missing or unreadable";
    case UIE_BAD_MENU: return "The menu bar or menu item is not valid";
    case UIE_NOT_POPUP: return "No such popup";
    case UIE_FILE: return "The file is missing or cannot be written";
    }
    return "Unknown error";
}

UiPanel *FindPanel(int panel)
{
    auto it = gPanels.find(panel);
    return it == gPanels.end() ? nullptr : it->second.get();
}

UiControl *FindControl(int panel, int control)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return nullptr;
    auto it = p->controls.find(control);
    return it == p->controls.end() ? nullptr : it->second.get();
}

/* Looks up a control and records a readable error when there is none. */
UiControl *Ctrl(int panel, int control, int *status)
{
    UiPanel *p = FindPanel(panel);
    if (!p) {
        *status = UiFail(UIE_BAD_PANEL, "no panel with handle " + std::to_string(panel));
        return nullptr;
    }
    auto it = p->controls.find(control);
    if (it == p->controls.end()) {
        *status = UiFail(UIE_BAD_CONTROL, "panel " + p->constant + " (" + std::to_string(panel) +
                                              ") has no control " + std::to_string(control));
        return nullptr;
    }
    *status = 0;
    return it->second.get();
}

UiControl *ControlOfWidget(QObject *w)
{
    for (QObject *o = w; o; o = o->parent()) {
        QVariant pv = o->property("uiPanel"), cv = o->property("uiCtrl");
        if (pv.isValid() && cv.isValid()) return FindControl(pv.toInt(), cv.toInt());
        if (pv.isValid()) return nullptr;   /* reached a panel */
    }
    return nullptr;
}

UiPanel *PanelOfWidget(QObject *w)
{
    for (QObject *o = w; o; o = o->parent()) {
        QVariant pv = o->property("uiPanel");
        if (pv.isValid()) return FindPanel(pv.toInt());
    }
    return nullptr;
}

QColor UiColor(int rgb)
{
    if (rgb == VAL_TRANSPARENT) return QColor(0, 0, 0, 0);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

/* ---- panels ---------------------------------------------------------------- */

void UiPanelWindow::closeEvent(QCloseEvent *e)
{
    e->ignore();   /* the panel's callback decides; a window never closes by itself */
    CallPanel(FindPanel(handle), EVENT_CLOSE, 0, 0);
}

static QMargins FrameOf(QWidget *w);
static QRect OuterRect(UiPanel *p);

/* A window fitted to the screen (and maximised at once) is fitted again
** when it is unmaximised back to a place that overruns the screen's free
** area: the window manager gives back the size it had before it was framed,
** the title bar above the screen. Checked each time, since the window
** manager may unmaximise and maximise it again by itself while it frames it. */
void UiPanelWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(e);
    UiPanel *p = FindPanel(handle);
    if (p && p->fitsScreen && !p->zoomFromCode && (change->oldState() & Qt::WindowMaximized) && !(windowState() & Qt::WindowMaximized) &&
        !(windowState() & Qt::WindowMinimized)) {
        const int panel = handle;
        QTimer::singleShot(60, [panel] {   /* after the window manager has given back the old size */
            UiPanel *q = FindPanel(panel);
            if (!q || !q->window || (q->window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
                return;
            const QRect scr = QGuiApplication::primaryScreen()->availableGeometry();
            if (!scr.contains(OuterRect(q)))
                FitPanelToScreen(panel);
        });
    }
}

/* A size the panel's record does not hold yet comes from the user (or the
** window manager): the panel's callback hears of it with EVENT_PANEL_SIZE.
** Sizes set from code are recorded first, so they raise nothing. */
void UiPanelWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (UiPanel *p = FindPanel(handle)) {
        int mb = ShownMenuBarHeight(p);
        if (p->menuBarWidget) p->menuBarWidget->setGeometry(0, 0, width(), mb);
        if (p->content) p->content->setGeometry(0, mb, width(), height() - mb);
        const bool changed = p->width != width() || p->height != height() - mb;
        p->width = width();
        p->height = height() - mb;
        if (changed && gSuppress == 0) p->askedWidth = p->width;   /* the user's size */
        if (changed && gSuppress == 0) CallPanel(p, EVENT_PANEL_SIZE, 0, 0);
    }
}

int ShownMenuBarHeight(const UiPanel *p)
{
    return p->menuBarWidget && !p->menuBarWidget->isHidden() ? p->menuBarWidget->sizeHint().height() : 0;
}

/* The panel's minimum, cut to what the screen's available area leaves for
** its window once framed: a minimum larger than the screen would push the
** window past its edges. A window the user can resize is never narrower
** than its title, whoever resizes it: the user cannot shrink it below that,
** so the width it is left at is the width it is given back. */
static void ApplyMinimumSize(UiPanel *p)
{
    if (!p->window || !p->window->isWindow() || (p->isPopup && !p->parent))
        return;
    const QRect scr = QGuiApplication::primaryScreen()->availableGeometry();
    const QMargins frame = FrameOf(p->window);
    const int mb = ShownMenuBarHeight(p);
    const int minW = std::max(p->minWidth, UiTitleWidth(p->window->windowTitle()));
    const int w = std::max(1, std::min(minW, scr.width() - frame.left() - frame.right()));
    const int h = std::min(p->minHeight + mb, scr.height() - frame.top() - frame.bottom());
    const int windowMinHeight = p->minHeight > 0 ? std::max(h, 1) : 0;   /* menu bar counted; 0: none */
    if (p->width < w || p->height + mb < windowMinHeight) {   /* recorded first: a size from code raises no event */
        p->width = std::max(p->width, w);
        p->height = std::max(p->height, windowMinHeight - mb);
        p->window->resize(p->width, p->height + mb);
    }
    p->window->setMinimumSize(w, windowMinHeight);
}

void LayoutPanelWindow(UiPanel *p)
{
    int mb = p->menuBarWidget ? p->menuBarWidget->sizeHint().height() : 0;
    if (p->isPopup && !p->parent) {   /* a dialog: no resize border for the window manager to draw */
        p->window->setFixedSize(p->width, p->height + mb);
    } else if (p->window->minimumSize() == p->window->maximumSize()) {   /* no longer a popup */
        p->window->setMinimumSize(0, 0);
        p->window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        ApplyMinimumSize(p);
    }
    p->window->resize(p->width, p->height + mb);
    if (p->menuBarWidget) p->menuBarWidget->setGeometry(0, 0, p->width, mb);
    p->content->setGeometry(0, mb, p->width, p->height);
}

static void ApplyPanelBackground(UiPanel *p)
{
    QPalette pal = p->content->palette();
    pal.setColor(QPalette::Window, UiColor(p->bgColor));
    p->content->setPalette(pal);
    p->content->setAutoFillBackground(p->bgColor != VAL_TRANSPARENT);
}

UiPanel *CreatePanel(int parent, const std::string &title, int top, int left, int height, int width)
{
    UiPanel *pp = parent ? FindPanel(parent) : nullptr;
    if (parent && !pp) return nullptr;
    UiEnsureStyle();
    auto rec = std::make_unique<UiPanel>();
    UiPanel *p = rec.get();
    p->handle = UiNewHandle();
    p->parent = parent;
    p->width = std::max(1, width);
    p->height = std::max(1, height);
    p->window = new UiPanelWindow(p->handle, pp ? pp->content.data() : nullptr);
    p->window->setProperty("uiPanel", p->handle);
    p->window->installEventFilter(UiEventFilter());
    p->window->setWindowTitle(QString::fromStdString(title));
    p->content = new QWidget(p->window);
    p->content->setProperty("uiPanel", p->handle);
    p->content->installEventFilter(UiEventFilter());
    p->window->setFocusPolicy(Qt::ClickFocus);
    ApplyPanelBackground(p);
    if (!pp) {
        QRect scr = QGuiApplication::primaryScreen()->availableGeometry();
        if (top < 0) top = std::max(0, (scr.height() - p->height) / 2);
        if (left < 0) left = std::max(0, (scr.width() - p->width) / 2);
    }
    p->window->move(left < 0 ? 0 : left, top < 0 ? 0 : top);
    LayoutPanelWindow(p);
    p->window->hide();
    gPanels[p->handle] = std::move(rec);
    return p;
}

int NewPanel(int parent, const std::string &title, int top, int left, int height, int width)
{
    UiPanel *p = CreatePanel(parent, title, top, left, height, width);
    if (!p) return UiFail(UIE_BAD_PANEL, "NewPanel: no parent panel " + std::to_string(parent));
    return p->handle;
}

void DestroyPanel(int handle)
{
    auto it = gPanels.find(handle);
    if (it == gPanels.end()) return;
    std::vector<int> children;
    for (auto &kv : gPanels)
        if (kv.second->parent == handle) children.push_back(kv.first);
    for (int ch : children) DestroyPanel(ch);
    for (auto &kv : gPanels)   /* windows kept above this one become plain windows again */
        if (kv.second->floatOver == handle) {
            kv.second->floatOver = 0;
            if (kv.second->window) kv.second->window->setParent(nullptr, Qt::Window);
        }
    it = gPanels.find(handle);
    std::unique_ptr<UiPanel> rec = std::move(it->second);
    gPanels.erase(it);
    UiPopupPanelGone(handle);
    UiMenuPanelGone(handle);
    TabPageGone(handle);
    if (gFocusPanel == handle) gFocusPanel = gFocusCtrl = 0;
    if (rec->window) {
        rec->window->hide();
        rec->window->setParent(nullptr);
        rec->window->deleteLater();
    }
    if (gDispatchDepth > 0) gGraveyard.push_back(std::move(rec));
}

int DiscardPanel(int panel)
{
    if (!FindPanel(panel)) return UiFail(UIE_BAD_PANEL, "DiscardPanel: no panel " + std::to_string(panel));
    DestroyPanel(panel);
    return 0;
}

int UiTitleWidth(const QString &title)
{
    /* The window manager draws the title in a bold face of about our size,
    ** between the window's icon and its three buttons: measured under two
    ** common window managers, 140 pixels hold those and the margins. */
    QFont f = QApplication::font();
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(title) + 140;
}

/* A top-level window is at least as wide as its title needs: a small popup
** with a long title (in French above all) is widened, never cut; a window
** the user resizes gets that width as its minimum. */
static void FitTitle(UiPanel *p)
{
    if (!p->window->isWindow()) return;
    if (!(p->isPopup && !p->parent)) {
        ApplyMinimumSize(p);
        return;
    }
    const int need = UiTitleWidth(p->window->windowTitle());
    if (p->width >= need) return;
    p->width = need;
    LayoutPanelWindow(p);
}

int DisplayPanel(int panel)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "DisplayPanel: no panel " + std::to_string(panel));
    if (TabPageHeldBack(panel)) return 0;   /* a tab page shows when its tab is chosen */
    FitTitle(p);
    /* Shown again where it was hidden, placed by its inside: X11 would put
    ** the frame where the inside was, a title bar lower at every hide and show. */
    if (p->placeKept && !p->window->isVisible())
        p->window->setGeometry(QRect(p->insidePos, p->window->size()));
    p->placeKept = false;
    p->window->show();
    if (QGuiApplication::platformName() != "offscreen") {   /* that platform cannot raise windows */
        p->window->raise();
        if (!p->parent || p->floating) p->window->activateWindow();
    }
    return 0;
}

int HidePanel(int panel)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "HidePanel: no panel " + std::to_string(panel));
    if (p->isPopup) UiPopupPanelGone(panel);
    if ((!p->parent || p->floating) && p->window->isVisible()) {
        p->insidePos = p->window->geometry().topLeft();
        p->placeKept = true;
    }
    p->window->hide();
    return 0;
}

int SetPanelPos(int panel, int top, int left)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "SetPanelPos: no panel " + std::to_string(panel));
    p->placeKept = false;   /* the place asked for wins */
    /* A top-level window is placed by its inside, as its place is read
    ** (ATTR_TOP, ATTR_LEFT): the frame counted once, whether or not the
    ** window manager has framed it yet. */
    p->window->setGeometry(QRect(QPoint(left, top), p->window->size()));
    return 0;
}

int SetPanelSize(int panel, int height, int width)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "SetPanelSize: no panel " + std::to_string(panel));
    if (height < 1 || width < 1) return UiFail(UIE_BAD_VALUE, "SetPanelSize: size must be positive");
    p->askedWidth = width;
    p->width = width;
    p->height = height;
    if (p->window->isWindow() && !(p->isPopup && !p->parent)) {   /* never under its minimum, as the window is */
        const QSize min = p->window->minimumSize();
        p->width = std::max(p->width, min.width());
        p->height = std::max(p->height, min.height() - ShownMenuBarHeight(p));
    }
    LayoutPanelWindow(p);
    FitTitle(p);   /* never narrower than its title, whoever resizes it */
    return 0;
}

int SetPanelAttribute(int panel, int attribute, int value)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "SetPanelAttribute: no panel " + std::to_string(panel));
    switch (attribute) {
    /* the other side kept as it reads, the inside's (x() and y() would be the frame's corner) */
    case ATTR_TOP: return SetPanelPos(panel, value, p->window->geometry().x());
    case ATTR_LEFT: return SetPanelPos(panel, p->window->geometry().y(), value);
    case ATTR_WIDTH: return SetPanelSize(panel, p->height, value);
    case ATTR_HEIGHT: return SetPanelSize(panel, value, p->width);
    case ATTR_VISIBLE: return value ? DisplayPanel(panel) : HidePanel(panel);
    case ATTR_DIMMED: p->content->setEnabled(!value); return 0;
    case ATTR_BACKCOLOR: p->bgColor = value; ApplyPanelBackground(p); return 0;
    case ATTR_WINDOW_ZOOM: {
        Qt::WindowStates st = value == VAL_MAXIMIZE ? Qt::WindowMaximized
                            : value == VAL_MINIMIZE ? Qt::WindowMinimized : Qt::WindowNoState;
        p->zoomFromCode = true;
        p->window->setWindowState(st);
        p->zoomFromCode = false;
        return 0;
    }
    case ATTR_FLOATING: {
        if (!p->parent) return 0;
        bool vis = p->window->isVisible();
        QPoint pos = p->window->pos();
        p->floating = value != 0;
        p->window->setWindowFlags(p->floating ? Qt::Tool : Qt::Widget);
        if (p->floating) p->window->move(p->window->parentWidget()->mapToGlobal(pos));
        if (vis) p->window->show();
        return 0;
    }
    case ATTR_FLOAT_OVER: {
        if (p->parent) return UiFail(UIE_BAD_PANEL, "SetPanelAttribute: ATTR_FLOAT_OVER of a panel inside another");
        UiPanel *owner = value ? FindPanel(value) : nullptr;
        if (value && (!owner || owner->parent || value == panel))
            return UiFail(UIE_BAD_PANEL, "SetPanelAttribute: no top-level panel " + std::to_string(value));
        bool vis = p->window->isVisible();
        QPoint pos = p->window->pos();
        p->floatOver = value;
        /* A window with a parent window and the tool flag stays above it and
        ** has no task-bar entry of its own; its position stays on the screen. */
        p->window->setParent(owner ? owner->window.data() : nullptr, owner ? Qt::Tool : Qt::Window);
        p->window->move(pos);
        if (vis) p->window->show();
        return 0;
    }
    case ATTR_CLOSE_ITEM_VISIBLE:
        p->window->setWindowFlag(Qt::WindowCloseButtonHint, value != 0);
        return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "SetPanelAttribute: attribute " + std::to_string(attribute) +
                                         " does not take a number");
}

int SetPanelAttribute(int panel, int attribute, const std::string &value)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "SetPanelAttribute: no panel " + std::to_string(panel));
    if (attribute != ATTR_TITLE)
        return UiFail(UIE_BAD_ATTRIBUTE, "SetPanelAttribute: attribute does not take a text");
    p->window->setWindowTitle(QString::fromStdString(value));
    FitTitle(p);
    /* A window widened for a longer title gets the width it was asked for
    ** back when a shorter title allows it: a size stored with one title is
    ** given back whatever title the window had when the size was set. */
    if (p->window->isWindow() && !(p->isPopup && !p->parent) && p->askedWidth > 0 && p->width > p->askedWidth) {
        const int width = std::max(p->askedWidth, p->window->minimumWidth());
        if (width < p->width) {
            p->width = width;
            LayoutPanelWindow(p);
        }
    }
    return 0;
}

int GetPanelAttribute(int panel, int attribute, int *value)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "GetPanelAttribute: no panel " + std::to_string(panel));
    int v;
    switch (attribute) {
    case ATTR_TOP: v = p->window->geometry().y(); break;   /* the inside, frame excluded */
    case ATTR_LEFT: v = p->window->geometry().x(); break;
    case ATTR_WIDTH: v = p->width; break;
    case ATTR_HEIGHT: v = p->height; break;
    case ATTR_VISIBLE: v = p->window->isVisible() ? 1 : 0; break;
    case ATTR_DIMMED: v = p->content->isEnabled() ? 0 : 1; break;
    case ATTR_BACKCOLOR: v = p->bgColor; break;
    case ATTR_WINDOW_ZOOM:
        v = (p->window->windowState() & Qt::WindowMaximized) ? VAL_MAXIMIZE
          : (p->window->windowState() & Qt::WindowMinimized) ? VAL_MINIMIZE : VAL_NO_ZOOM;
        break;
    case ATTR_FLOATING: v = p->floating ? 1 : 0; break;
    case ATTR_FLOAT_OVER: v = p->floatOver; break;
    case ATTR_PANEL_MENU_BAR: v = p->menuBar; break;
    case ATTR_PANEL_PARENT: v = p->parent; break;
    default:
        return UiFail(UIE_BAD_ATTRIBUTE, "GetPanelAttribute: attribute is not a number");
    }
    *value = v;
    return 0;
}

int GetPanelAttribute(int panel, int attribute, std::string *value)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "GetPanelAttribute: no panel " + std::to_string(panel));
    if (attribute == ATTR_TITLE) *value = p->window->windowTitle().toStdString();
    else if (attribute == ATTR_CONSTANT_NAME) *value = p->constant;
    else return UiFail(UIE_BAD_ATTRIBUTE, "GetPanelAttribute: attribute is not a text");
    return 0;
}

/* The window manager's frame around a window: its own once it has been
** shown, else the last one seen on a shown window that is not maximised (a
** window placed before it is first shown has none yet, and would overrun the
** screen by its border). */
static QMargins FrameOf(QWidget *w)
{
    static QMargins lastSeen;
    auto framed = [](const QWidget *x) {
        return x && x->windowHandle() && x->isVisible() ? x->windowHandle()->frameMargins() : QMargins();
    };
    QMargins m = framed(w);
    if (m.isNull() && lastSeen.isNull())
        for (const auto &[handle, p] : gPanels)
            if (p->window && p->window->isWindow() && !p->window->isMaximized() && !framed(p->window).isNull()) {
                m = framed(p->window);
                break;
            }
    if (!m.isNull() && !(w->isMaximized() && framed(w) == m)) lastSeen = m;
    return framed(w).isNull() ? lastSeen : framed(w);
}

/* A window just shown is framed by the window manager a moment later; until
** then its frame is a guess. `fn` runs once the frame is known (tried for
** about a second; never where windows have no frame, as offscreen). */
static bool Framed(const UiPanel *p)
{
    const QWindow *h = p->window->windowHandle();
    return h && !h->frameMargins().isNull();
}

static void RunOnceFramed(int panel, int tries, void (*fn)(int panel))
{
    QTimer::singleShot(40, [panel, tries, fn] {
        UiPanel *p = FindPanel(panel);
        if (!p || !p->window)
            return;
        if (p->window->isVisible() && Framed(p))
            fn(panel);
        else if (tries > 1)
            RunOnceFramed(panel, tries - 1, fn);
    });
}

int WhenPanelFramed(int panel, void (*fn)(int panel))
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "WhenPanelFramed: no panel " + std::to_string(panel));
    if (!Framed(p) && QGuiApplication::platformName() != "offscreen")
        RunOnceFramed(panel, 25, fn);
    return 0;
}

static void KeepOnScreenNow(int panel) { KeepPanelOnScreen(panel); }

int KeepPanelOnScreen(int panel)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "KeepPanelOnScreen: no panel " + std::to_string(panel));
    if (p->parent && !p->floating) return 0;
    QRect scr = QGuiApplication::primaryScreen()->availableGeometry();
    FitTitle(p);
    WhenPanelFramed(panel, KeepOnScreenNow);   /* its edge checked again with the real frame */
    QRect g = OuterRect(p);
    int x = std::clamp(g.x(), scr.left(), std::max(scr.left(), scr.right() - g.width() + 1));
    int y = std::clamp(g.y(), scr.top(), std::max(scr.top(), scr.bottom() - g.height() + 1));
    if (x == g.x() && y == g.y())
        return 0;   /* whole on the screen already: a move would only risk the frame's place */
    /* Placed by its inside, which does not depend on whether Qt has learnt
    ** the frame yet (a frame-inclusive move just after a show would put
    ** the frame where the inside should be). */
    const QMargins frame = FrameOf(p->window);
    p->window->setGeometry(QRect(QPoint(x + frame.left(), y + frame.top()), p->window->size()));
    return 0;
}

/* A window's rectangle on the screen with the window manager's frame; a
** panel inside another, its own rectangle on the screen. */
static QRect OuterRect(UiPanel *p)
{
    if (p->window->isWindow())
        return p->window->geometry().marginsAdded(FrameOf(p->window));
    return QRect(p->window->mapToGlobal(QPoint(0, 0)), p->window->size());
}

int GetPanelFrameRect(int panel, UiRect *rect)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "GetPanelFrameRect: no panel " + std::to_string(panel));
    const QRect r = OuterRect(p);
    *rect = {r.y(), r.x(), r.height(), r.width()};
    return 0;
}

int FitPanelToScreen(int panel)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "FitPanelToScreen: no panel " + std::to_string(panel));
    if (p->parent && !p->floating) return UiFail(UIE_BAD_PANEL, "FitPanelToScreen: panel inside another");
    QRect scr = QGuiApplication::primaryScreen()->availableGeometry();
    /* the window manager's frame (known once the window was shown, else the
    ** last one seen) fits too */
    const QMargins frame = FrameOf(p->window);
    p->fitsScreen = true;
    int mb = p->menuBarWidget ? p->menuBarWidget->sizeHint().height() : 0;
    p->width = std::max(1, scr.width() - frame.left() - frame.right());
    p->height = std::max(1, scr.height() - frame.top() - frame.bottom() - mb);
    ApplyMinimumSize(p);   /* cut to the frame now known */
    LayoutPanelWindow(p);
    p->window->move(scr.topLeft());
    return 0;
}

int SetPanelMinimumSize(int panel, int height, int width)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "SetPanelMinimumSize: no panel " + std::to_string(panel));
    if (p->parent && !p->floating) return UiFail(UIE_BAD_PANEL, "SetPanelMinimumSize: panel inside another");
    if (height < 0 || width < 0) return UiFail(UIE_BAD_VALUE, "SetPanelMinimumSize: size must not be negative");
    p->minWidth = width;
    p->minHeight = height;
    ApplyMinimumSize(p);
    return 0;
}

int GetPanelScreenPos(int panel, int *top, int *left)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "GetPanelScreenPos: no panel " + std::to_string(panel));
    const QPoint at = p->content->mapToGlobal(QPoint(0, 0));
    *top = at.y();
    *left = at.x();
    return 0;
}

int MovePanelToMouse(int panel)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "MovePanelToMouse: no panel " + std::to_string(panel));
    p->window->move(QCursor::pos());
    return KeepPanelOnScreen(panel);
}

int GetActivePanel()
{
    QWidget *w = QApplication::activeWindow();
    UiPanel *p = w ? PanelOfWidget(w) : nullptr;
    return p ? p->handle : 0;
}

int GetScreenSize(int *height, int *width)
{
    QRect r = QGuiApplication::primaryScreen()->geometry();
    *height = r.height();
    *width = r.width();
    return 0;
}

int GetScreenFreeArea(UiRect *area)
{
    const QRect r = QGuiApplication::primaryScreen()->availableGeometry();
    *area = {r.y(), r.x(), r.height(), r.width()};
    return 0;
}
