/*
** The panel and control core of the user-interface layer: the handle
** tables, panel windows, creation of every control kind, values and
** attributes, ring and list items, canvas and picture drawing, and the one
** event filter through which every user action on a control or panel
** becomes a callback (clicks, keys, focus). Owns gPanels, gSuppress and the
** graveyard of discarded panels (invariants in uicore.h).
*/
#include "platform/ui/uicore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <climits>
#include <cmath>

#include "platform/ui/uiinternal.h"
#if __has_include("platform/ui/graphwidget.h")
#include "platform/ui/graphwidget.h"
#define LUNVO_HAS_GRAPH 1
#endif

std::map<int, std::unique_ptr<UiPanel>> gPanels;
int gSuppress = 0;

static int gNextHandle = 1;
static std::string gLastError;
static int gDispatchDepth = 0;
static std::vector<std::unique_ptr<UiPanel>> gGraveyard;   /* discarded during a dispatch */
static int gFocusPanel = 0, gFocusCtrl = 0;                 /* control that last got the focus */
static int gCurrentKey = 0;                                 /* key of the running EVENT_KEYPRESS */

/* Widgets declared in the other files of the layer. */
QWidget *CreateTableWidget(UiControl *c, QWidget *parent);
QWidget *CreateTreeWidget(UiControl *c, QWidget *parent);
QWidget *CreateTabWidget(UiControl *c, QWidget *parent);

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
static UiControl *Ctrl(int panel, int control, int *status)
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

static int RgbOf(const QColor &c) { return c.alpha() == 0 ? VAL_TRANSPARENT : (int)(c.rgb() & 0xFFFFFF); }

/* ---- dispatch ---------------------------------------------------------- */

DispatchGuard::DispatchGuard() { gDispatchDepth++; }
DispatchGuard::~DispatchGuard()
{
    if (--gDispatchDepth == 0) gGraveyard.clear();
}

int CallControl(UiControl *c, int event, int d1, int d2)
{
    if (!c || !c->fn) return 0;
    DispatchGuard guard;
    CtrlCallbackPtr fn = c->fn;
    void *data = c->data;
    return fn(c->panel, c->id, event, data, d1, d2);
}

int CallPanel(UiPanel *p, int event, int d1, int d2)
{
    if (!p || !p->fn) return 0;
    DispatchGuard guard;
    PanelCallbackPtr fn = p->fn;
    void *data = p->data;
    return fn(p->handle, event, data, d1, d2);
}

void PanelPoint(UiControl *c, QWidget *from, QPoint pos, int *x, int *y)
{
    UiPanel *p = FindPanel(c->panel);
    QPoint q = (p && p->content && from) ? from->mapTo(p->content, pos) : pos;
    *x = q.x();
    *y = q.y();
}

QWidget *UiControlWidget(int panel, int control)
{
    UiControl *c = FindControl(panel, control);
    return c ? c->body.data() : nullptr;
}

static void MaybeShowMenu(UiControl *c, int event, int y, int x)
{
    if (event != EVENT_RIGHT_CLICK || !c) return;
    /* the menu opens once the program has given the control items of its own */
    bool any = false;
    for (const UiCtrlMenuItem &m : c->menuItems) any = any || (!m.hidden && m.id > 0);
    UiPanel *p = FindPanel(c->panel);
    if (any && p && p->content) ShowCtrlMenu(c, p->content->mapToGlobal(QPoint(x, y)));
}

int UiDispatchControlEvent(QWidget *controlWidget, int event, int eventData1, int eventData2)
{
    UiControl *c = ControlOfWidget(controlWidget);
    if (!c) return 0;
    int panel = c->panel, id = c->id;
    int r = CallControl(c, event, eventData1, eventData2);
    MaybeShowMenu(FindControl(panel, id), event, eventData1, eventData2);
    return r;
}

/* ---- keys ---------------------------------------------------------------- */

static const std::pair<int, int> kVKeys[] = {
    {Qt::Key_Backspace, VAL_BACKSPACE_VKEY}, {Qt::Key_Tab, VAL_TAB_VKEY}, {Qt::Key_Return, VAL_ENTER_VKEY},
    {Qt::Key_Enter, VAL_ENTER_VKEY}, {Qt::Key_Escape, VAL_ESC_VKEY}, {Qt::Key_Up, VAL_UP_ARROW_VKEY},
    {Qt::Key_Down, VAL_DOWN_ARROW_VKEY}, {Qt::Key_Left, VAL_LEFT_ARROW_VKEY},
    {Qt::Key_Right, VAL_RIGHT_ARROW_VKEY}, {Qt::Key_PageUp, VAL_PAGE_UP_VKEY},
    {Qt::Key_PageDown, VAL_PAGE_DOWN_VKEY}, {Qt::Key_Home, VAL_HOME_VKEY}, {Qt::Key_End, VAL_END_VKEY},
    {Qt::Key_Insert, VAL_INSERT_VKEY}, {Qt::Key_Delete, VAL_DELETE_VKEY},
};

int KeyCodeFromQt(int qtKey, Qt::KeyboardModifiers mods, const QString &text)
{
    int m = 0;
    if (mods & Qt::ShiftModifier) m |= VAL_SHIFT_MODIFIER;
    if (mods & Qt::ControlModifier) m |= VAL_MENUKEY_MODIFIER;
    if (mods & Qt::AltModifier) m |= VAL_ALT_MODIFIER;
    for (auto &k : kVKeys)
        if (k.first == qtKey) return m | k.second;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return m | (VAL_F1_VKEY + 0x100 * (qtKey - Qt::Key_F1));
    if ((m & (VAL_MENUKEY_MODIFIER | VAL_ALT_MODIFIER)) && qtKey >= 0x20 && qtKey < 0x7F)
        return m | qtKey;                       /* Ctrl+A: the key's (upper-case) character */
    if (!text.isEmpty() && text[0].unicode() >= 0x20 && text[0].unicode() < 0x100)
        return (m & ~VAL_SHIFT_MODIFIER) | text[0].unicode();   /* the character says the shift */
    if (qtKey >= 0x20 && qtKey < 0x7F) return m | qtKey;
    return 0;
}

void QtKeyFromCode(int code, int *qtKey, Qt::KeyboardModifiers *mods, QString *text)
{
    Qt::KeyboardModifiers m;
    if (code & VAL_SHIFT_MODIFIER) m |= Qt::ShiftModifier;
    if (code & VAL_MENUKEY_MODIFIER) m |= Qt::ControlModifier;
    if (code & VAL_ALT_MODIFIER) m |= Qt::AltModifier;
    *mods = m;
    int vkey = code & VAL_VKEY_MASK, ch = code & VAL_ASCII_KEY_MASK;
    text->clear();
    if (vkey >= VAL_F1_VKEY && vkey <= VAL_F12_VKEY) {
        *qtKey = Qt::Key_F1 + (vkey - VAL_F1_VKEY) / 0x100;
        return;
    }
    for (auto &k : kVKeys)
        if (k.second == vkey) {
            *qtKey = k.first;
            return;
        }
    *qtKey = (ch >= 'a' && ch <= 'z') ? ch - 32 : ch;
    if (!(code & (VAL_MENUKEY_MODIFIER | VAL_ALT_MODIFIER))) *text = QString(QChar(ch));
}

void SetKeyPressEventKey(int keyCode) { gCurrentKey = keyCode; }

/* ---- the event filter -------------------------------------------------- */

namespace {
/* One filter for every control and panel widget: turns clicks, keys and
** focus changes into callbacks. An input event that Qt hands on to the
** parent after a child ignored it is recognised and not raised twice. */
class UiFilter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *e) override;
private:
    bool Mouse(QWidget *w, QMouseEvent *e);
    bool Key(QWidget *w, QKeyEvent *e);
    QEvent::Type lastType = QEvent::None;
    quint64 lastStamp = 0;
};
}

static UiFilter *Filter()
{
    static UiFilter *f = new UiFilter;   /* lives for the whole run */
    return f;
}

/* Qt offers an input event that a widget ignored to its parent (the same
** event or a copy), so the filter sees it once per level. Only the first
** receiver raises the event: for the mouse the deepest widget under the
** point, for keys the focus widget; injected events carry unique stamps. */
static bool Propagated(QWidget *w, QInputEvent *e, quint64 *lastStamp, QEvent::Type *lastType)
{
    if (e->type() == QEvent::KeyPress) {
        QWidget *f = QApplication::focusWidget();
        if (f && f != w && w->isAncestorOf(f)) return true;
    } else {
        QPoint pos = static_cast<QMouseEvent *>(e)->position().toPoint();
        QWidget *child = w->childAt(pos);
        if (child && !child->testAttribute(Qt::WA_TransparentForMouseEvents)) return true;
    }
    if (e->timestamp() != 0 && e->timestamp() == *lastStamp && e->type() == *lastType) return true;
    *lastStamp = e->timestamp();
    *lastType = e->type();
    return false;
}

bool UiFilter::Mouse(QWidget *w, QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return false;
    if (Propagated(w, e, &lastStamp, &lastType)) return false;
    bool dbl = e->type() == QEvent::MouseButtonDblClick;
    bool right = e->button() == Qt::RightButton;
    int event = right ? (dbl ? EVENT_RIGHT_DOUBLE_CLICK : EVENT_RIGHT_CLICK)
                      : (dbl ? EVENT_LEFT_DOUBLE_CLICK : EVENT_LEFT_CLICK);
    UiControl *c = ControlOfWidget(w);
    if (c) {
        if (c->kind == CTRL_GRAPH) return false;   /* the graph raises its own mouse events */
        int x, y;
        PanelPoint(c, w, e->position().toPoint(), &x, &y);
        int panel = c->panel, id = c->id;
        CallControl(c, event, y, x);
        MaybeShowMenu(FindControl(panel, id), event, y, x);
        return false;
    }
    UiPanel *p = PanelOfWidget(w);
    if (p && p->content) {
        QPoint q = w->mapTo(p->content, e->position().toPoint());
        CallPanel(p, event, q.y(), q.x());
    }
    return false;
}

/* Control callback (may rewrite the key), the panel's callback, then the
** menu shortcuts of the window. A non-zero return swallows the key. */
bool UiFilter::Key(QWidget *w, QKeyEvent *e)
{
    if (Propagated(w, e, &lastStamp, &lastType)) return false;
    int code = KeyCodeFromQt(e->key(), e->modifiers(), e->text());
    if (code == 0) return false;
    UiControl *c = ControlOfWidget(w);
    UiPanel *p = c ? FindPanel(c->panel) : PanelOfWidget(w);
    if (!p) return false;
    int panel = p->handle;
    gCurrentKey = code;
    if (c && CallControl(c, EVENT_KEYPRESS, code, 0) != 0) return true;
    if (gCurrentKey == 0) return true;
    code = gCurrentKey;
    p = FindPanel(panel);
    if (p && CallPanel(p, EVENT_KEYPRESS, code, 0) != 0) return true;
    for (UiPanel *top = FindPanel(panel); top; top = FindPanel(top->parent)) {
        if (top->menuBar && UiMenuShortcut(top, code)) return true;
        if (!top->parent) break;
    }
    return false;
}

bool UiFilter::eventFilter(QObject *watched, QEvent *e)
{
    QWidget *w = qobject_cast<QWidget *>(watched);
    if (!w || !w->isEnabled()) return false;   /* dimmed controls raise nothing */
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return Mouse(w, static_cast<QMouseEvent *>(e));
    case QEvent::KeyPress:
        return Key(w, static_cast<QKeyEvent *>(e));
    case QEvent::FocusIn: {
        UiControl *c = ControlOfWidget(w);
        if (!c || (c->panel == gFocusPanel && c->id == gFocusCtrl)) return false;
        UiControl *old = FindControl(gFocusPanel, gFocusCtrl);
        gFocusPanel = c->panel;
        gFocusCtrl = c->id;
        int panel = c->panel, id = c->id;
        if (old) CallControl(old, EVENT_LOST_FOCUS, 0, 0);
        if (UiControl *again = FindControl(panel, id)) CallControl(again, EVENT_GOT_FOCUS, 0, 0);
        return false;
    }
    default:
        return false;
    }
}

void TagControlWidget(UiControl *c, QWidget *w)
{
    w->setProperty("uiPanel", c->panel);
    w->setProperty("uiCtrl", c->id);
    w->installEventFilter(Filter());
    for (QWidget *ch : w->findChildren<QWidget *>()) {
        ch->setProperty("uiPanel", c->panel);
        ch->setProperty("uiCtrl", c->id);
        ch->installEventFilter(Filter());
    }
}

/* ---- panels ---------------------------------------------------------------- */

void UiPanelWindow::closeEvent(QCloseEvent *e)
{
    e->ignore();   /* the panel's callback decides; a window never closes by itself */
    CallPanel(FindPanel(handle), EVENT_CLOSE, 0, 0);
}

void UiPanelWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (UiPanel *p = FindPanel(handle)) {
        int mb = p->menuBarWidget && !p->menuBarWidget->isHidden() ? p->menuBarWidget->sizeHint().height() : 0;
        if (p->menuBarWidget) p->menuBarWidget->setGeometry(0, 0, width(), mb);
        if (p->content) p->content->setGeometry(0, mb, width(), height() - mb);
        p->width = width();
        p->height = height() - mb;
    }
}

void LayoutPanelWindow(UiPanel *p)
{
    int mb = p->menuBarWidget ? p->menuBarWidget->sizeHint().height() : 0;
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
    p->window->installEventFilter(Filter());
    p->window->setWindowTitle(QString::fromStdString(title));
    p->content = new QWidget(p->window);
    p->content->setProperty("uiPanel", p->handle);
    p->content->installEventFilter(Filter());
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

int DisplayPanel(int panel)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "DisplayPanel: no panel " + std::to_string(panel));
    if (TabPageHeldBack(panel)) return 0;   /* a tab page shows when its tab is chosen */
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
    p->window->hide();
    return 0;
}

int SetPanelPos(int panel, int top, int left)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "SetPanelPos: no panel " + std::to_string(panel));
    p->window->move(left, top);
    return 0;
}

int SetPanelSize(int panel, int height, int width)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "SetPanelSize: no panel " + std::to_string(panel));
    if (height < 1 || width < 1) return UiFail(UIE_BAD_VALUE, "SetPanelSize: size must be positive");
    p->width = width;
    p->height = height;
    LayoutPanelWindow(p);
    return 0;
}

int SetPanelAttribute(int panel, int attribute, int value)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "SetPanelAttribute: no panel " + std::to_string(panel));
    switch (attribute) {
    case ATTR_TOP: p->window->move(p->window->x(), value); return 0;
    case ATTR_LEFT: p->window->move(value, p->window->y()); return 0;
    case ATTR_WIDTH: return SetPanelSize(panel, p->height, value);
    case ATTR_HEIGHT: return SetPanelSize(panel, value, p->width);
    case ATTR_VISIBLE: return value ? DisplayPanel(panel) : HidePanel(panel);
    case ATTR_DIMMED: p->content->setEnabled(!value); return 0;
    case ATTR_BACKCOLOR: p->bgColor = value; ApplyPanelBackground(p); return 0;
    case ATTR_WINDOW_ZOOM: {
        Qt::WindowStates st = value == VAL_MAXIMIZE ? Qt::WindowMaximized
                            : value == VAL_MINIMIZE ? Qt::WindowMinimized : Qt::WindowNoState;
        p->window->setWindowState(st);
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
    return 0;
}

int GetPanelAttribute(int panel, int attribute, int *value)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "GetPanelAttribute: no panel " + std::to_string(panel));
    int v;
    switch (attribute) {
    case ATTR_TOP: v = p->window->y(); break;
    case ATTR_LEFT: v = p->window->x(); break;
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

int KeepPanelOnScreen(int panel)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "KeepPanelOnScreen: no panel " + std::to_string(panel));
    if (p->parent && !p->floating) return 0;
    QRect scr = QGuiApplication::primaryScreen()->availableGeometry();
    QRect g = p->window->frameGeometry();
    int x = std::clamp(g.x(), scr.left(), std::max(scr.left(), scr.right() - g.width() + 1));
    int y = std::clamp(g.y(), scr.top(), std::max(scr.top(), scr.bottom() - g.height() + 1));
    p->window->move(x, y);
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

/* ---- controls: creation ----------------------------------------------------- */

int KindFromName(const std::string &n)
{
    static const std::pair<const char *, UiCtrlKind> names[] = {
        {"numeric", CTRL_NUMERIC}, {"string", CTRL_STRING}, {"textmsg", CTRL_TEXT_MSG},
        {"textbox", CTRL_TEXT_BOX}, {"command", CTRL_COMMAND_BUTTON}, {"toggle", CTRL_TOGGLE_BUTTON},
        {"checkbox", CTRL_CHECK_BOX}, {"radio", CTRL_RADIO_BUTTON}, {"ring", CTRL_RING},
        {"picturering", CTRL_PICTURE_RING}, {"listbox", CTRL_LIST_BOX}, {"checklist", CTRL_CHECK_LIST},
        {"table", CTRL_TABLE}, {"tree", CTRL_TREE}, {"canvas", CTRL_CANVAS}, {"picture", CTRL_PICTURE},
        {"vslide", CTRL_NUMERIC_VSLIDE}, {"hslide", CTRL_NUMERIC_HSLIDE}, {"dial", CTRL_NUMERIC_DIAL},
        {"decoration", CTRL_DECORATION}, {"timer", CTRL_TIMER}, {"graph", CTRL_GRAPH}, {"tab", CTRL_TAB}};
    for (auto &k : names)
        if (n == k.first) return k.second;
    return 0;
}

namespace {
/* A canvas keeps what was drawn in an image; painting shows the image. */
class UiCanvas : public QWidget {
public:
    explicit UiCanvas(QWidget *parent) : QWidget(parent) {}
    QImage image;
    void Fit()
    {
        QSize s = size().expandedTo(QSize(1, 1));
        if (image.size() == s) return;
        QImage n(s, QImage::Format_ARGB32);
        n.fill(Qt::white);
        if (!image.isNull()) {
            QPainter pt(&n);
            pt.drawImage(0, 0, image);
        }
        image = n;
    }
protected:
    void resizeEvent(QResizeEvent *) override { Fit(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter pt(this);
        pt.drawImage(0, 0, image);
    }
};
}

static bool HasSeparateLabel(UiCtrlKind k)
{
    switch (k) {
    case CTRL_COMMAND_BUTTON: case CTRL_TOGGLE_BUTTON: case CTRL_CHECK_BOX: case CTRL_RADIO_BUTTON:
    case CTRL_TEXT_MSG: case CTRL_DECORATION: case CTRL_TIMER: case CTRL_TAB:
        return false;
    default:
        return true;
    }
}

static QSize DefaultSize(UiCtrlKind k)
{
    switch (k) {
    case CTRL_NUMERIC: return {90, 22};
    case CTRL_STRING: return {140, 22};
    case CTRL_TEXT_MSG: return {-1, -1};
    case CTRL_TEXT_BOX: return {200, 80};
    case CTRL_COMMAND_BUTTON: return {90, 26};
    case CTRL_TOGGLE_BUTTON: return {90, 26};
    case CTRL_CHECK_BOX: case CTRL_RADIO_BUTTON: return {-1, 20};
    case CTRL_RING: case CTRL_PICTURE_RING: return {120, 22};
    case CTRL_LIST_BOX: case CTRL_CHECK_LIST: return {150, 100};
    case CTRL_TABLE: return {300, 150};
    case CTRL_TREE: return {250, 200};
    case CTRL_CANVAS: return {200, 120};
    case CTRL_PICTURE: return {100, 100};
    case CTRL_NUMERIC_VSLIDE: return {30, 120};
    case CTRL_NUMERIC_HSLIDE: return {150, 24};
    case CTRL_NUMERIC_DIAL: return {70, 70};
    case CTRL_DECORATION: return {200, 2};
    case CTRL_TIMER: return {1, 1};
    case CTRL_GRAPH: return {400, 200};
    case CTRL_TAB: return {300, 200};
    }
    return {100, 22};
}

static int SliderSteps(const UiControl *c)
{
    double span = c->maxV - c->minV;
    if (!(span > 0) || !(c->incr > 0) || span > 1e12) return 1000;
    double n = std::round(span / c->incr);
    return (int)std::clamp(n, 1.0, 100000.0);
}

static double SliderValueOf(const UiControl *c, int pos)
{
    int n = SliderSteps(c);
    return c->minV + (c->maxV - c->minV) * pos / n;
}

static int SliderPosOf(const UiControl *c, double v)
{
    int n = SliderSteps(c);
    if (!(c->maxV > c->minV)) return 0;
    return (int)std::lround((v - c->minV) / (c->maxV - c->minV) * n);
}

static void SyncSlider(UiControl *c)
{
    auto *s = qobject_cast<QAbstractSlider *>(c->body.data());
    if (!s) return;
    gSuppress++;
    s->setRange(0, SliderSteps(c));
    s->setValue(SliderPosOf(c, c->value));
    gSuppress--;
}

/* User changed a value: VAL_CHANGED, then COMMIT. */
static void UserChanged(UiControl *c)
{
    if (gSuppress || !c) return;
    int panel = c->panel, id = c->id;
    CallControl(c, EVENT_VAL_CHANGED, 0, 0);
    if (UiControl *again = FindControl(panel, id)) CallControl(again, EVENT_COMMIT, 0, 0);
}

static QWidget *MakeBody(UiControl *c, QWidget *parent)
{
    int panel = c->panel, id = c->id;
    auto self = [panel, id]() { return FindControl(panel, id); };
    QString label = QString::fromStdString(c->labelText);
    switch (c->kind) {
    case CTRL_NUMERIC: {
        auto *w = new QDoubleSpinBox(parent);
        w->setLocale(QLocale::c());   /* "1.50" as in the tables, whatever the user's locale */
        w->setKeyboardTracking(false);
        w->setRange(-1e12, 1e12);
        w->setDecimals(c->dataType == VAL_INTEGER ? 0 : c->precision);
        QObject::connect(w, &QDoubleSpinBox::valueChanged, [self](double v) {
            if (gSuppress) return;
            if (UiControl *c = self()) {
                c->value = v;
                UserChanged(c);
            }
        });
        return w;
    }
    case CTRL_STRING: {
        auto *w = new QLineEdit(parent);
        auto dirty = std::make_shared<bool>(false);
        QObject::connect(w, &QLineEdit::textEdited, [self, dirty](const QString &) {
            *dirty = true;
            if (!gSuppress) CallControl(self(), EVENT_VAL_CHANGED, 0, 0);
        });
        QObject::connect(w, &QLineEdit::editingFinished, [self, dirty]() {
            if (!*dirty || gSuppress) return;
            *dirty = false;
            CallControl(self(), EVENT_COMMIT, 0, 0);
        });
        return w;
    }
    case CTRL_TEXT_MSG: {
        auto *w = new QLabel(label, parent);
        w->setWordWrap(false);
        return w;
    }
    case CTRL_TEXT_BOX: {
        auto *w = new QPlainTextEdit(parent);
        QObject::connect(w, &QPlainTextEdit::textChanged, [self]() {
            if (!gSuppress) CallControl(self(), EVENT_VAL_CHANGED, 0, 0);
        });
        return w;
    }
    case CTRL_COMMAND_BUTTON: case CTRL_TOGGLE_BUTTON: case CTRL_CHECK_BOX: case CTRL_RADIO_BUTTON: {
        QAbstractButton *b;
        if (c->kind == CTRL_CHECK_BOX) b = new QCheckBox(label, parent);
        else if (c->kind == CTRL_RADIO_BUTTON) {
            auto *r = new QRadioButton(label, parent);
            r->setAutoExclusive(false);
            b = r;
        } else {
            b = new QPushButton(label, parent);
            b->setCheckable(c->kind == CTRL_TOGGLE_BUTTON);
        }
        bool isCommand = c->kind == CTRL_COMMAND_BUTTON;
        QObject::connect(b, &QAbstractButton::clicked, [self, isCommand](bool) {
            if (gSuppress) return;
            UiControl *c = self();
            if (!c) return;
            if (isCommand) CallControl(c, EVENT_COMMIT, 0, 0);
            else UserChanged(c);
        });
        return b;
    }
    case CTRL_RING: case CTRL_PICTURE_RING: {
        auto *w = new QComboBox(parent);
        if (c->kind == CTRL_PICTURE_RING) w->setIconSize(QSize(32, 20));
        QObject::connect(w, &QComboBox::activated, [self](int) { UserChanged(self()); });
        return w;
    }
    case CTRL_LIST_BOX: case CTRL_CHECK_LIST: {
        auto *w = new QListWidget(parent);
        QObject::connect(w, &QListWidget::currentRowChanged, [self](int) { UserChanged(self()); });
        if (c->kind == CTRL_CHECK_LIST)
            QObject::connect(w, &QListWidget::itemChanged, [self, w](QListWidgetItem *it) {
                if (gSuppress) return;
                CallControl(self(), EVENT_COMMIT, w->row(it), it->checkState() == Qt::Checked ? 1 : 0);
            });
        return w;
    }
    case CTRL_TABLE: return CreateTableWidget(c, parent);
    case CTRL_TREE: return CreateTreeWidget(c, parent);
    case CTRL_TAB: return CreateTabWidget(c, parent);
    case CTRL_CANVAS: return new UiCanvas(parent);
    case CTRL_PICTURE: {
        auto *w = new QLabel(parent);
        w->setScaledContents(true);
        return w;
    }
    case CTRL_NUMERIC_VSLIDE: case CTRL_NUMERIC_HSLIDE: case CTRL_NUMERIC_DIAL: {
        QAbstractSlider *s;
        if (c->kind == CTRL_NUMERIC_DIAL) {
            auto *d = new QDial(parent);
            d->setNotchesVisible(true);
            s = d;
        } else {
            s = new QSlider(c->kind == CTRL_NUMERIC_VSLIDE ? Qt::Vertical : Qt::Horizontal, parent);
            /* A slim track with a small grip: the slides sit beside graphs
            ** only a few pixels wide, where the style's filled groove would
            ** read as a progress bar. */
            s->setStyleSheet(
                "QSlider::groove:vertical { background: #b8b8b8; width: 2px; border-radius: 1px; }"
                "QSlider::groove:horizontal { background: #b8b8b8; height: 2px; border-radius: 1px; }"
                "QSlider::sub-page, QSlider::add-page { background: transparent; }"
                "QSlider::handle:vertical { background: #fafafa; border: 1px solid #7a7a7a;"
                " border-radius: 2px; height: 12px; margin: 0 -3px; }"
                "QSlider::handle:horizontal { background: #fafafa; border: 1px solid #7a7a7a;"
                " border-radius: 2px; width: 12px; margin: -3px 0; }"
                "QSlider::handle:hover { background: #e4eefa; border-color: #3070c0; }"
                "QSlider::handle:disabled { background: #eeeeee; border-color: #b0b0b0; }");
        }
        QObject::connect(s, &QAbstractSlider::valueChanged, [self, s](int pos) {
            if (gSuppress) return;
            UiControl *c = self();
            if (!c) return;
            c->value = SliderValueOf(c, pos);
            int panel = c->panel, id = c->id;
            CallControl(c, EVENT_VAL_CHANGED, 0, 0);
            if (!s->isSliderDown()) CallControl(FindControl(panel, id), EVENT_COMMIT, 0, 0);
        });
        QObject::connect(s, &QAbstractSlider::sliderReleased, [self]() {
            if (!gSuppress) CallControl(self(), EVENT_COMMIT, 0, 0);
        });
        return s;
    }
    case CTRL_DECORATION: {
        auto *f = new QFrame(parent);
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(QFrame::Sunken);
        return f;
    }
    case CTRL_TIMER: {
        auto *w = new QWidget(parent);
        c->timer = new QTimer(w);
        QObject::connect(c->timer.data(), &QTimer::timeout, [self]() { CallControl(self(), EVENT_TIMER_TICK, 0, 0); });
        return w;
    }
    case CTRL_GRAPH:
#ifdef LUNVO_HAS_GRAPH
        return CreateGraphWidget(parent);
#else
        return new QWidget(parent);
#endif
    }
    return new QWidget(parent);
}

void PlaceLabel(UiControl *c)
{
    if (c->autoSize && c->body)
        c->body->resize(c->body->sizeHint().width(), c->kind == CTRL_TEXT_MSG ? c->body->sizeHint().height() : c->body->height());
    if (!c->label || !c->body) return;
    c->label->setText(QString::fromStdString(c->labelText));
    c->label->adjustSize();
    bool show = c->labelVisible && !c->labelText.empty() && !c->body->isHidden();
    c->label->setVisible(show);
    c->label->move(c->body->x(), c->body->y() - c->label->height());
}

void ApplyAppearance(UiControl *c)
{
    QWidget *w = c->body;
    if (!w) return;
    QFont f = w->font();
    if (!c->font.empty()) {
        std::string fam = c->font;
        if (fam == "Tahoma" || fam == "MS Sans Serif" || fam == "Arial") fam = "DejaVu Sans";
        f.setFamily(QString::fromStdString(fam));
    }
    if (c->pointSize > 0) f.setPointSize(c->pointSize);
    /* A compact table (8 points and below) is the dense list of a narrow
    ** window: its semi-condensed face keeps a channel name and a five-digit
    ** value with decimals within the columns the window has room for. */
    if (c->kind == CTRL_TABLE)
        f.setStretch(c->pointSize > 0 && c->pointSize <= 8 ? QFont::SemiCondensed : QFont::Unstretched);
    f.setBold(c->bold);
    w->setFont(f);
    QPalette pal = w->palette();
    QColor tc = UiColor(c->textColor);
    pal.setColor(QPalette::WindowText, tc);
    pal.setColor(QPalette::Text, tc);
    pal.setColor(QPalette::ButtonText, tc);
    if (c->bgColor >= 0) {
        QColor bc = UiColor(c->bgColor);
        pal.setColor(QPalette::Base, bc);
        pal.setColor(QPalette::Window, bc);
        if (c->kind == CTRL_COMMAND_BUTTON || c->kind == CTRL_TOGGLE_BUTTON) pal.setColor(QPalette::Button, bc);
        w->setAutoFillBackground(c->bgColor != VAL_TRANSPARENT &&
                                 (c->kind == CTRL_TEXT_MSG || c->kind == CTRL_CHECK_BOX ||
                                  c->kind == CTRL_RADIO_BUTTON || c->kind == CTRL_PICTURE));
    }
    w->setPalette(pal);
}

UiControl *CreateControl(UiPanel *p, int id, UiCtrlKind kind, const std::string &constant,
                         const std::string &label, int top, int left, int width, int height)
{
    auto rec = std::make_unique<UiControl>();
    UiControl *c = rec.get();
    c->id = id;
    c->panel = p->handle;
    c->kind = kind;
    c->constant = constant;
    c->labelText = label;
    if (kind == CTRL_NUMERIC_VSLIDE || kind == CTRL_NUMERIC_HSLIDE || kind == CTRL_NUMERIC_DIAL) {
        c->minV = 0;
        c->maxV = 10;
    }
    p->controls[id] = std::move(rec);
    p->nextCtrlId = std::max(p->nextCtrlId, id + 1);
    QWidget *body = MakeBody(c, p->content);
    c->body = body;
    QSize def = DefaultSize(kind);
    c->autoSize = (kind == CTRL_TEXT_MSG || kind == CTRL_CHECK_BOX || kind == CTRL_RADIO_BUTTON) && width < 0;
    if (width < 0) width = def.width() >= 0 ? def.width() : body->sizeHint().width();
    if (height < 0) height = def.height() >= 0 ? def.height() : body->sizeHint().height();
    body->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    if (kind == CTRL_TIMER) body->hide();
    if (HasSeparateLabel(kind)) {
        c->label = new QLabel(p->content);
        c->label->setProperty("uiPanel", c->panel);   /* a click on a label is a click on the panel */
        c->label->installEventFilter(Filter());
    }
    if (kind == CTRL_NUMERIC_VSLIDE || kind == CTRL_NUMERIC_HSLIDE || kind == CTRL_NUMERIC_DIAL) SyncSlider(c);
    if (kind == CTRL_NUMERIC) {
        gSuppress++;
        static_cast<QDoubleSpinBox *>(body)->setRange(c->minV, c->maxV);
        gSuppress--;
    }
    TagControlWidget(c, body);
    ApplyAppearance(c);
    PlaceLabel(c);
    body->show();
    if (kind == CTRL_TIMER) {
        body->hide();
        c->timer->start((int)std::lround(c->interval * 1000));   /* timers run from the start */
    }
    return c;
}

int NewCtrl(int panel, UiCtrlKind kind, const std::string &label, int top, int left,
            const std::string &constantName)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "NewCtrl: no panel " + std::to_string(panel));
    if (kind < CTRL_NUMERIC || kind > CTRL_TAB) return UiFail(UIE_BAD_VALUE, "NewCtrl: unknown control kind");
    UiControl *c = CreateControl(p, p->nextCtrlId, kind, constantName, label, top, left, -1, -1);
    return c->id;
}

int DiscardCtrl(int panel, int control)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    UiPanel *p = FindPanel(panel);
    auto it = p->controls.find(control);
    std::unique_ptr<UiControl> rec = std::move(it->second);
    p->controls.erase(it);
    if (gFocusPanel == panel && gFocusCtrl == control) gFocusPanel = gFocusCtrl = 0;
    if (rec->kind == CTRL_TAB)
        for (int page : rec->tabPages) DestroyPanel(page);
    if (rec->timer) rec->timer->stop();
    if (rec->label) rec->label->deleteLater();
    if (rec->body) {
        rec->body->hide();
        rec->body->deleteLater();
    }
    if (gDispatchDepth > 0) {
        /* keep the record alive until the dispatch ends */
        auto holder = std::make_unique<UiPanel>();
        holder->handle = 0;
        holder->controls[control] = std::move(rec);
        gGraveyard.push_back(std::move(holder));
    }
    return 0;
}

int SetActiveCtrl(int panel, int control)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    gSuppress++;
    c->body->setFocus(Qt::OtherFocusReason);
    gSuppress--;
    gFocusPanel = panel;
    gFocusCtrl = control;
    return 0;
}

int GetActiveCtrl(int panel, int *control)
{
    if (!FindPanel(panel)) return UiFail(UIE_BAD_PANEL, "GetActiveCtrl: no panel " + std::to_string(panel));
    *control = gFocusPanel == panel ? gFocusCtrl : 0;
    return 0;
}

int GetCtrlByConstant(int panel, const std::string &constantName)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "GetCtrlByConstant: no panel " + std::to_string(panel));
    for (auto &kv : p->controls)
        if (kv.second->constant == constantName) return kv.first;
    return UiFail(UIE_BAD_CONTROL, "panel " + p->constant + " has no control " + constantName);
}

int InstallCtrlCallback(int panel, int control, CtrlCallbackPtr fn, void *callbackData)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    c->fn = fn;
    c->data = callbackData;
    return 0;
}

int SetCtrlCallbackData(int panel, int control, void *callbackData)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    c->data = callbackData;
    return 0;
}

int GetCtrlCallbackData(int panel, int control, void **callbackData)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    *callbackData = c->data;
    return 0;
}

int InstallPanelCallback(int panel, PanelCallbackPtr fn, void *callbackData)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "InstallPanelCallback: no panel " + std::to_string(panel));
    p->fn = fn;
    p->data = callbackData;
    return 0;
}

/* ---- values ------------------------------------------------------------------ */

static bool IsSlide(UiCtrlKind k) { return k == CTRL_NUMERIC_VSLIDE || k == CTRL_NUMERIC_HSLIDE || k == CTRL_NUMERIC_DIAL; }
static bool IsList(UiCtrlKind k) { return k == CTRL_RING || k == CTRL_PICTURE_RING || k == CTRL_LIST_BOX || k == CTRL_CHECK_LIST; }
static bool IsToggle(UiCtrlKind k) { return k == CTRL_TOGGLE_BUTTON || k == CTRL_CHECK_BOX || k == CTRL_RADIO_BUTTON; }

static int ListIndex(UiControl *c)
{
    if (auto *cb = qobject_cast<QComboBox *>(c->body.data())) return cb->currentIndex();
    if (auto *lw = qobject_cast<QListWidget *>(c->body.data())) return lw->currentRow();
    return -1;
}

static void SetListIndex(UiControl *c, int index)
{
    gSuppress++;
    if (auto *cb = qobject_cast<QComboBox *>(c->body.data())) cb->setCurrentIndex(index);
    if (auto *lw = qobject_cast<QListWidget *>(c->body.data())) lw->setCurrentRow(index);
    gSuppress--;
}

static int SetNumber(UiControl *c, double v, bool isInt)
{
    if (c->kind == CTRL_NUMERIC) {
        if (c->dataType == VAL_INTEGER) v = std::round(v);
        if (c->checkRange) v = std::clamp(v, c->minV, c->maxV);
        c->value = v;
        gSuppress++;
        static_cast<QDoubleSpinBox *>(c->body.data())->setValue(v);
        gSuppress--;
        return 0;
    }
    if (IsSlide(c->kind)) {
        c->value = std::clamp(v, std::min(c->minV, c->maxV), std::max(c->minV, c->maxV));
        SyncSlider(c);
        return 0;
    }
    if (IsToggle(c->kind)) {
        gSuppress++;
        static_cast<QAbstractButton *>(c->body.data())->setChecked(v != 0);
        gSuppress--;
        return 0;
    }
    if (IsList(c->kind)) {
        for (size_t i = 0; i < c->items.size(); i++) {
            const UiListEntry &e = c->items[i];
            if ((e.type == VAL_INTEGER && e.i == v) || (e.type == VAL_DOUBLE && e.d == v)) {
                SetListIndex(c, (int)i);
                return 0;
            }
        }
        return UiFail(UIE_BAD_VALUE, "control " + c->constant + " has no item with the value " +
                                         (isInt ? std::to_string((long)v) : std::to_string(v)));
    }
    if (c->kind == CTRL_TREE) return SetActiveTreeItem(c->panel, c->id, (int)v);
    if (c->kind == CTRL_TAB) return TabSetActivePanel(c->panel, c->id, (int)v);
    return UiFail(UIE_BAD_ATTRIBUTE, "control " + c->constant + " does not take a number");
}

int SetCtrlVal(int panel, int control, int value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    return c ? SetNumber(c, value, true) : st;
}

int SetCtrlVal(int panel, int control, double value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    return c ? SetNumber(c, value, false) : st;
}

int SetCtrlVal(int panel, int control, const std::string &value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    QString t = QString::fromStdString(value);
    gSuppress++;
    int r = 0;
    switch (c->kind) {
    case CTRL_STRING: {
        auto *le = static_cast<QLineEdit *>(c->body.data());
        le->setText(c->maxLength > 0 ? t.left(c->maxLength) : t);
        break;
    }
    case CTRL_TEXT_MSG:
        c->labelText = value;
        static_cast<QLabel *>(c->body.data())->setText(t);
        PlaceLabel(c);
        break;
    case CTRL_TEXT_BOX: static_cast<QPlainTextEdit *>(c->body.data())->setPlainText(t); break;
    case CTRL_COMMAND_BUTTON:
        c->labelText = value;
        static_cast<QAbstractButton *>(c->body.data())->setText(t);
        break;
    default:
        if (IsList(c->kind)) {
            r = UIE_BAD_VALUE;
            for (size_t i = 0; i < c->items.size(); i++)
                if (c->items[i].type == VAL_STRING && c->items[i].s == value) {
                    gSuppress--;
                    SetListIndex(c, (int)i);
                    gSuppress++;
                    r = 0;
                    break;
                }
            if (r) r = UiFail(r, "control " + c->constant + " has no item with the value \"" + value + "\"");
        } else {
            r = UiFail(UIE_BAD_ATTRIBUTE, "control " + c->constant + " does not take a text");
        }
    }
    gSuppress--;
    return r;
}

static int GetNumber(UiControl *c, double *out)
{
    if (c->kind == CTRL_NUMERIC) {
        *out = static_cast<QDoubleSpinBox *>(c->body.data())->value();
        return 0;
    }
    if (IsSlide(c->kind)) { *out = c->value; return 0; }
    if (IsToggle(c->kind)) { *out = static_cast<QAbstractButton *>(c->body.data())->isChecked() ? 1 : 0; return 0; }
    if (IsList(c->kind)) {
        int i = ListIndex(c);
        if (i < 0 || i >= (int)c->items.size()) return UiFail(UIE_BAD_INDEX, "control " + c->constant + " has no item selected");
        const UiListEntry &e = c->items[i];
        if (e.type == VAL_STRING) return UiFail(UIE_BAD_ATTRIBUTE, "items of " + c->constant + " have text values");
        *out = e.type == VAL_INTEGER ? e.i : e.d;
        return 0;
    }
    if (c->kind == CTRL_TREE) {
        int item = 0;
        GetActiveTreeItem(c->panel, c->id, &item);
        *out = item;
        return 0;
    }
    if (c->kind == CTRL_TAB) {
        int page = 0;
        TabGetActivePanel(c->panel, c->id, &page);
        *out = page;
        return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "control " + c->constant + " has no numeric value");
}

int GetCtrlVal(int panel, int control, int *value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    double d;
    if ((st = GetNumber(c, &d)) < 0) return st;
    *value = (int)std::lround(d);
    return 0;
}

int GetCtrlVal(int panel, int control, double *value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    return GetNumber(c, value);
}

int GetCtrlVal(int panel, int control, std::string *value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    switch (c->kind) {
    case CTRL_STRING: *value = static_cast<QLineEdit *>(c->body.data())->text().toStdString(); return 0;
    case CTRL_TEXT_MSG: *value = static_cast<QLabel *>(c->body.data())->text().toStdString(); return 0;
    case CTRL_TEXT_BOX: *value = static_cast<QPlainTextEdit *>(c->body.data())->toPlainText().toStdString(); return 0;
    default:
        if (IsList(c->kind)) {
            int i = ListIndex(c);
            if (i < 0 || i >= (int)c->items.size()) return UiFail(UIE_BAD_INDEX, "control " + c->constant + " has no item selected");
            if (c->items[i].type != VAL_STRING) return UiFail(UIE_BAD_ATTRIBUTE, "items of " + c->constant + " have numeric values");
            *value = c->items[i].s;
            return 0;
        }
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "control " + c->constant + " has no text value");
}

/* ---- attributes ---------------------------------------------------------------- */

static void SetGeometryPart(UiControl *c, int attr, int v)
{
    QRect g = c->body->geometry();
    if (attr == ATTR_TOP) g.moveTop(v);
    else if (attr == ATTR_LEFT) g.moveLeft(v);
    else if (attr == ATTR_WIDTH) g.setWidth(std::max(0, v));
    else g.setHeight(std::max(0, v));
    c->body->setGeometry(g);
    PlaceLabel(c);
}

static void ApplyNumericRange(UiControl *c)
{
    if (c->kind == CTRL_NUMERIC) {
        auto *sb = static_cast<QDoubleSpinBox *>(c->body.data());
        gSuppress++;
        sb->setDecimals(c->dataType == VAL_INTEGER ? 0 : c->precision);
        sb->setRange(c->checkRange ? c->minV : -1e12, c->checkRange ? c->maxV : 1e12);
        sb->setSingleStep(c->incr);
        sb->setValue(c->value);
        gSuppress--;
        c->value = sb->value();
    } else if (IsSlide(c->kind)) {
        SyncSlider(c);
    }
}

int SetCtrlAttribute(int panel, int control, int attribute, int value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    switch (attribute) {
    case ATTR_TOP: case ATTR_LEFT: case ATTR_WIDTH: case ATTR_HEIGHT:
        if (attribute == ATTR_WIDTH || attribute == ATTR_HEIGHT) c->autoSize = false;   /* the program sizes it now */
        SetGeometryPart(c, attribute, value);
        return 0;
    case ATTR_VISIBLE:
        if (c->kind != CTRL_TIMER) c->body->setVisible(value != 0);
        PlaceLabel(c);
        return 0;
    case ATTR_DIMMED:
        c->body->setEnabled(value == 0);
        if (c->label) c->label->setEnabled(value == 0);
        return 0;
    case ATTR_LABEL_VISIBLE: c->labelVisible = value != 0; PlaceLabel(c); return 0;
    case ATTR_TEXT_COLOR: c->textColor = value; ApplyAppearance(c); return 0;
    case ATTR_TEXT_BGCOLOR: c->bgColor = value; ApplyAppearance(c); return 0;
    case ATTR_LABEL_COLOR:
        if (c->label) {
            QPalette pal = c->label->palette();
            pal.setColor(QPalette::WindowText, UiColor(value));
            c->label->setPalette(pal);
        }
        return 0;
    case ATTR_FRAME_COLOR: return 0;
    case ATTR_TEXT_BOLD: c->bold = value != 0; ApplyAppearance(c); PlaceLabel(c); return 0;
    case ATTR_TEXT_POINT_SIZE: c->pointSize = value; ApplyAppearance(c); PlaceLabel(c); return 0;
    case ATTR_PRECISION:
        if (value < 0 || value > 15) return UiFail(UIE_BAD_VALUE, "precision must be 0 to 15");
        c->precision = value;
        ApplyNumericRange(c);
        return 0;
    case ATTR_MIN_VALUE: case ATTR_MAX_VALUE: case ATTR_INCR_VALUE:
        return SetCtrlAttribute(panel, control, attribute, (double)value);
    case ATTR_CHECK_RANGE: c->checkRange = value != 0; ApplyNumericRange(c); return 0;
    case ATTR_MAX_ENTRY_LENGTH:
        c->maxLength = std::max(0, value);
        if (auto *le = qobject_cast<QLineEdit *>(c->body.data())) le->setMaxLength(value > 0 ? value : 32767);
        return 0;
    case ATTR_CTRL_INDEX: {
        if (!IsList(c->kind)) break;
        if (value < 0 || value >= (int)c->items.size())
            return UiFail(UIE_BAD_INDEX, "index " + std::to_string(value) + " outside the items of " + c->constant);
        SetListIndex(c, value);
        return 0;
    }
    case ATTR_ENABLED:
        if (c->kind != CTRL_TIMER) break;
        if (value) c->timer->start((int)std::lround(c->interval * 1000));
        else c->timer->stop();
        return 0;
    case ATTR_INTERVAL: return SetCtrlAttribute(panel, control, attribute, (double)value);
    case ATTR_PEN_COLOR: c->penColor = value; return 0;
    case ATTR_PEN_FILL_COLOR: c->penFill = value; return 0;
    case ATTR_PEN_WIDTH: c->penWidth = std::max(1, value); return 0;
    case ATTR_TABLE_EDITABLE: {
        auto *t = qobject_cast<QTableWidget *>(c->body.data());
        if (!t) break;
        c->tableEditable = value != 0;
        t->setEditTriggers(value ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed
                                 : QAbstractItemView::NoEditTriggers);
        return 0;
    }
    case ATTR_TREE_EDITABLE_LABELS:
        if (c->kind != CTRL_TREE) break;
        c->treeEditable = value != 0;
        gSuppress++;
        for (auto &kv : c->treeItems) kv.second->setFlags(kv.second->flags().setFlag(Qt::ItemIsEditable, value != 0));
        gSuppress--;
        return 0;
    case ATTR_NUM_VISIBLE_ROWS: case ATTR_NUM_VISIBLE_COLUMNS: {
        auto *t = qobject_cast<QTableWidget *>(c->body.data());
        if (!t) break;
        int h = t->horizontalHeader()->isVisible() ? t->horizontalHeader()->height() : 0;
        int w = t->verticalHeader()->isVisible() ? t->verticalHeader()->width() : 0;
        if (attribute == ATTR_NUM_VISIBLE_ROWS) {
            for (int r = 0; r < std::min(value, t->rowCount()); r++) h += t->rowHeight(r);
            if (value > t->rowCount()) h += (value - t->rowCount()) * t->verticalHeader()->defaultSectionSize();
            SetGeometryPart(c, ATTR_HEIGHT, h + 2 * t->frameWidth());
        } else {
            for (int col = 0; col < std::min(value, t->columnCount()); col++) w += t->columnWidth(col);
            SetGeometryPart(c, ATTR_WIDTH, w + 2 * t->frameWidth());
        }
        return 0;
    }
    case ATTR_COLUMN_LABELS_VISIBLE: case ATTR_ROW_LABELS_VISIBLE: {
        auto *t = qobject_cast<QTableWidget *>(c->body.data());
        if (!t) break;
        (attribute == ATTR_COLUMN_LABELS_VISIBLE ? (QHeaderView *)t->horizontalHeader() : t->verticalHeader())->setVisible(value != 0);
        return 0;
    }
    case ATTR_DATA_TYPE:
        if (c->kind != CTRL_NUMERIC || (value != VAL_INTEGER && value != VAL_DOUBLE)) break;
        c->dataType = value;
        ApplyNumericRange(c);
        return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " does not take a number on control " +
                                         c->constant);
}

int SetCtrlAttribute(int panel, int control, int attribute, double value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    switch (attribute) {
    case ATTR_MIN_VALUE: case ATTR_MAX_VALUE: case ATTR_INCR_VALUE:
        if (c->kind != CTRL_NUMERIC && !IsSlide(c->kind)) break;
        if (attribute == ATTR_MIN_VALUE) c->minV = value;
        else if (attribute == ATTR_MAX_VALUE) c->maxV = value;
        else if (value > 0) c->incr = value;
        else return UiFail(UIE_BAD_VALUE, "the increment must be above 0");
        if (IsSlide(c->kind)) c->value = std::clamp(c->value, std::min(c->minV, c->maxV), std::max(c->minV, c->maxV));
        ApplyNumericRange(c);
        return 0;
    case ATTR_INTERVAL:
        if (c->kind != CTRL_TIMER) break;
        if (!(value > 0)) return UiFail(UIE_BAD_VALUE, "the timer interval must be above 0");
        c->interval = value;
        c->timer->setInterval((int)std::clamp(std::round(value * 1000), 1.0, (double)INT_MAX));   /* ms, no wrap */
        return 0;
    default:
        if (value == std::floor(value) && std::fabs(value) < 2e9)
            return SetCtrlAttribute(panel, control, attribute, (int)value);
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " does not take a decimal number on " +
                                         c->constant);
}

int SetCtrlAttribute(int panel, int control, int attribute, const std::string &value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    switch (attribute) {
    case ATTR_LABEL_TEXT:
        c->labelText = value;
        gSuppress++;
        if (c->kind == CTRL_TEXT_MSG) static_cast<QLabel *>(c->body.data())->setText(QString::fromStdString(value));
        else if (auto *b = qobject_cast<QAbstractButton *>(c->body.data())) b->setText(QString::fromStdString(value));
        gSuppress--;
        PlaceLabel(c);
        return 0;
    case ATTR_TEXT_FONT: c->font = value; ApplyAppearance(c); PlaceLabel(c); return 0;
    case ATTR_TOOLTIP_TEXT: c->body->setToolTip(QString::fromStdString(value)); return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " does not take a text on " + c->constant);
}

int GetCtrlAttribute(int panel, int control, int attribute, int *value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    int v;
    switch (attribute) {
    case ATTR_TOP: v = c->body->y(); break;
    case ATTR_LEFT: v = c->body->x(); break;
    case ATTR_WIDTH: v = c->body->width(); break;
    case ATTR_HEIGHT: v = c->body->height(); break;
    case ATTR_VISIBLE: v = c->body->isHidden() ? 0 : 1; break;
    case ATTR_DIMMED: v = c->body->isEnabled() ? 0 : 1; break;
    case ATTR_LABEL_VISIBLE: v = c->labelVisible; break;
    case ATTR_TEXT_COLOR: v = c->textColor; break;
    case ATTR_TEXT_BGCOLOR: v = c->bgColor < 0 ? RgbOf(c->body->palette().color(QPalette::Base)) : c->bgColor; break;
    case ATTR_TEXT_BOLD: v = c->bold; break;
    case ATTR_TEXT_POINT_SIZE: v = c->body->font().pointSize(); break;
    case ATTR_PRECISION: v = c->precision; break;
    case ATTR_DATA_TYPE:
        v = c->kind == CTRL_NUMERIC ? c->dataType : IsSlide(c->kind) ? VAL_DOUBLE
          : IsList(c->kind) && !c->items.empty() ? c->items[0].type
          : (c->kind == CTRL_STRING || c->kind == CTRL_TEXT_BOX || c->kind == CTRL_TEXT_MSG) ? VAL_STRING : VAL_INTEGER;
        break;
    case ATTR_CHECK_RANGE: v = c->checkRange; break;
    case ATTR_MAX_ENTRY_LENGTH: v = c->maxLength; break;
    case ATTR_CTRL_KIND: v = c->kind; break;
    case ATTR_CTRL_INDEX: if (!IsList(c->kind)) goto bad; v = ListIndex(c); break;
    case ATTR_NUM_ITEMS: if (!IsList(c->kind)) goto bad; v = (int)c->items.size(); break;
    case ATTR_ENABLED: if (c->kind != CTRL_TIMER) goto bad; v = c->timer->isActive(); break;
    case ATTR_PEN_COLOR: v = c->penColor; break;
    case ATTR_PEN_FILL_COLOR: v = c->penFill; break;
    case ATTR_PEN_WIDTH: v = c->penWidth; break;
    case ATTR_TABLE_EDITABLE: v = c->tableEditable; break;
    case ATTR_TREE_EDITABLE_LABELS: v = c->treeEditable; break;
    case ATTR_TABLE_NUM_ROWS: case ATTR_TABLE_NUM_COLUMNS: {
        auto *t = qobject_cast<QTableWidget *>(c->body.data());
        if (!t) goto bad;
        v = attribute == ATTR_TABLE_NUM_ROWS ? t->rowCount() : t->columnCount();
        break;
    }
    default:
        goto bad;
    }
    *value = v;
    return 0;
bad:
    return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a number of control " + c->constant);
}

int GetCtrlAttribute(int panel, int control, int attribute, double *value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    switch (attribute) {
    case ATTR_MIN_VALUE: *value = c->minV; return 0;
    case ATTR_MAX_VALUE: *value = c->maxV; return 0;
    case ATTR_INCR_VALUE: *value = c->incr; return 0;
    case ATTR_INTERVAL: *value = c->interval; return 0;
    }
    int iv;
    if ((st = GetCtrlAttribute(panel, control, attribute, &iv)) < 0) return st;
    *value = iv;
    return 0;
}

int GetCtrlAttribute(int panel, int control, int attribute, std::string *value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    switch (attribute) {
    case ATTR_LABEL_TEXT: *value = c->labelText; return 0;
    case ATTR_CONSTANT_NAME: *value = c->constant; return 0;
    case ATTR_CALLBACK_NAME: *value = c->callbackName; return 0;
    case ATTR_TEXT_FONT: *value = c->body->font().family().toStdString(); return 0;
    case ATTR_TOOLTIP_TEXT: *value = c->body->toolTip().toStdString(); return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a text of control " + c->constant);
}

int GetCtrlBoundingRect(int panel, int control, UiRect *rect)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    QRect g = c->body->geometry();
    if (c->label && c->label->isVisible()) g = g.united(c->label->geometry());
    rect->top = g.top();
    rect->left = g.left();
    rect->height = g.height();
    rect->width = g.width();
    return 0;
}

/* ---- list items -------------------------------------------------------------------- */

static int InsertItem(int panel, int control, int index, const std::string &label, UiListEntry e, const QIcon &icon)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    if (!IsList(c->kind)) return UiFail(UIE_BAD_ATTRIBUTE, "control " + c->constant + " has no list items");
    int n = (int)c->items.size();
    if (index < 0 || index > n) index = n;
    e.label = label;
    c->items.insert(c->items.begin() + index, e);
    gSuppress++;
    QString t = QString::fromStdString(label);
    if (auto *cb = qobject_cast<QComboBox *>(c->body.data())) {
        cb->insertItem(index, icon, t);
        if (cb->currentIndex() < 0) cb->setCurrentIndex(0);
    } else if (auto *lw = qobject_cast<QListWidget *>(c->body.data())) {
        auto *it = new QListWidgetItem(t);
        if (c->kind == CTRL_CHECK_LIST) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
        lw->insertItem(index, it);
        if (lw->currentRow() < 0) lw->setCurrentRow(0);
    }
    gSuppress--;
    return index;
}

int InsertListItem(int panel, int control, int index, const std::string &label, int value)
{
    UiListEntry e;
    e.type = VAL_INTEGER;
    e.i = value;
    return InsertItem(panel, control, index, label, e, QIcon());
}

int InsertListItem(int panel, int control, int index, const std::string &label, double value)
{
    UiListEntry e;
    e.type = VAL_DOUBLE;
    e.d = value;
    return InsertItem(panel, control, index, label, e, QIcon());
}

int InsertListItem(int panel, int control, int index, const std::string &label, const std::string &value)
{
    UiListEntry e;
    e.type = VAL_STRING;
    e.s = value;
    return InsertItem(panel, control, index, label, e, QIcon());
}

int InsertPictureListItem(int panel, int control, int index, const std::string &imageFile, int value)
{
    QPixmap pm;
    if (!pm.load(QString::fromStdString(imageFile)))
        return UiFail(UIE_FILE, "picture \"" + imageFile + "\" cannot be read");
    UiListEntry e;
    e.type = VAL_INTEGER;
    e.i = value;
    return InsertItem(panel, control, index, "", e, QIcon(pm));
}

int DeleteListItem(int panel, int control, int index, int count)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    if (!IsList(c->kind)) return UiFail(UIE_BAD_ATTRIBUTE, "control " + c->constant + " has no list items");
    int n = (int)c->items.size();
    if (index < 0 || index > n || (index == n && count != 0 && count != -1))
        return UiFail(UIE_BAD_INDEX, "DeleteListItem: index " + std::to_string(index) + " outside 0.." + std::to_string(n - 1));
    if (count < 0 || index + count > n) count = n - index;
    gSuppress++;
    for (int k = 0; k < count; k++) {
        if (auto *cb = qobject_cast<QComboBox *>(c->body.data())) cb->removeItem(index);
        else if (auto *lw = qobject_cast<QListWidget *>(c->body.data())) delete lw->takeItem(index);
    }
    gSuppress--;
    c->items.erase(c->items.begin() + index, c->items.begin() + index + count);
    return 0;
}

int ClearListCtrl(int panel, int control) { return DeleteListItem(panel, control, 0, -1); }

int GetNumListItems(int panel, int control, int *count)
{
    return GetCtrlAttribute(panel, control, ATTR_NUM_ITEMS, count);
}

int GetCtrlIndex(int panel, int control, int *index) { return GetCtrlAttribute(panel, control, ATTR_CTRL_INDEX, index); }
int SetCtrlIndex(int panel, int control, int index) { return SetCtrlAttribute(panel, control, ATTR_CTRL_INDEX, index); }

static const UiListEntry *Entry(int panel, int control, int index, int *st)
{
    UiControl *c = Ctrl(panel, control, st);
    if (!c) return nullptr;
    if (!IsList(c->kind)) {
        *st = UiFail(UIE_BAD_ATTRIBUTE, "control " + c->constant + " has no list items");
        return nullptr;
    }
    if (index < 0 || index >= (int)c->items.size()) {
        *st = UiFail(UIE_BAD_INDEX, "index " + std::to_string(index) + " outside the items of " + c->constant);
        return nullptr;
    }
    return &c->items[index];
}

int GetLabelFromIndex(int panel, int control, int index, std::string *label)
{
    int st;
    const UiListEntry *e = Entry(panel, control, index, &st);
    if (!e) return st;
    *label = e->label;
    return 0;
}

int GetValueFromIndex(int panel, int control, int index, int *value)
{
    int st;
    const UiListEntry *e = Entry(panel, control, index, &st);
    if (!e) return st;
    if (e->type == VAL_STRING) return UiFail(UIE_BAD_ATTRIBUTE, "the item has a text value");
    *value = e->type == VAL_INTEGER ? e->i : (int)std::lround(e->d);
    return 0;
}

int GetValueFromIndex(int panel, int control, int index, double *value)
{
    int st;
    const UiListEntry *e = Entry(panel, control, index, &st);
    if (!e) return st;
    if (e->type == VAL_STRING) return UiFail(UIE_BAD_ATTRIBUTE, "the item has a text value");
    *value = e->type == VAL_INTEGER ? e->i : e->d;
    return 0;
}

int GetValueFromIndex(int panel, int control, int index, std::string *value)
{
    int st;
    const UiListEntry *e = Entry(panel, control, index, &st);
    if (!e) return st;
    if (e->type != VAL_STRING) return UiFail(UIE_BAD_ATTRIBUTE, "the item has a numeric value");
    *value = e->s;
    return 0;
}

template <class Match>
static int IndexWhere(int panel, int control, int *index, Match match)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    if (!IsList(c->kind)) return UiFail(UIE_BAD_ATTRIBUTE, "control " + c->constant + " has no list items");
    for (size_t i = 0; i < c->items.size(); i++)
        if (match(c->items[i])) {
            *index = (int)i;
            return 0;
        }
    return UiFail(UIE_BAD_VALUE, "no item of " + c->constant + " has that value");
}

int GetIndexFromValue(int panel, int control, int *index, int value)
{
    return IndexWhere(panel, control, index, [&](const UiListEntry &e) {
        return (e.type == VAL_INTEGER && e.i == value) || (e.type == VAL_DOUBLE && e.d == value);
    });
}

int GetIndexFromValue(int panel, int control, int *index, double value)
{
    return IndexWhere(panel, control, index, [&](const UiListEntry &e) {
        return (e.type == VAL_INTEGER && e.i == value) || (e.type == VAL_DOUBLE && e.d == value);
    });
}

int GetIndexFromValue(int panel, int control, int *index, const std::string &value)
{
    return IndexWhere(panel, control, index, [&](const UiListEntry &e) { return e.type == VAL_STRING && e.s == value; });
}

int IsListItemChecked(int panel, int control, int index, int *checked)
{
    int st;
    if (!Entry(panel, control, index, &st)) return st;
    UiControl *c = FindControl(panel, control);
    auto *lw = qobject_cast<QListWidget *>(c->body.data());
    if (!lw || c->kind != CTRL_CHECK_LIST) return UiFail(UIE_BAD_ATTRIBUTE, c->constant + " is not a check list");
    *checked = lw->item(index)->checkState() == Qt::Checked;
    return 0;
}

int CheckListItem(int panel, int control, int index, int checked)
{
    int st;
    if (!Entry(panel, control, index, &st)) return st;
    UiControl *c = FindControl(panel, control);
    auto *lw = qobject_cast<QListWidget *>(c->body.data());
    if (!lw || c->kind != CTRL_CHECK_LIST) return UiFail(UIE_BAD_ATTRIBUTE, c->constant + " is not a check list");
    gSuppress++;
    lw->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    gSuppress--;
    return 0;
}

/* ---- canvas and picture ---------------------------------------------------------- */

static UiCanvas *Canvas(int panel, int control, int *st)
{
    UiControl *c = Ctrl(panel, control, st);
    if (!c) return nullptr;
    if (c->kind != CTRL_CANVAS) {
        *st = UiFail(UIE_BAD_ATTRIBUTE, c->constant + " is not a canvas");
        return nullptr;
    }
    auto *cv = static_cast<UiCanvas *>(c->body.data());
    cv->Fit();
    return cv;
}

int CanvasClear(int panel, int control)
{
    int st;
    UiCanvas *cv = Canvas(panel, control, &st);
    if (!cv) return st;
    UiControl *c = FindControl(panel, control);
    cv->image.fill(c->bgColor >= 0 ? UiColor(c->bgColor) : QColor(Qt::white));
    cv->update();
    return 0;
}

int CanvasDrawLine(int panel, int control, int x1, int y1, int x2, int y2)
{
    int st;
    UiCanvas *cv = Canvas(panel, control, &st);
    if (!cv) return st;
    UiControl *c = FindControl(panel, control);
    QPainter pt(&cv->image);
    pt.setPen(QPen(UiColor(c->penColor), c->penWidth));
    pt.drawLine(x1, y1, x2, y2);
    cv->update();
    return 0;
}

int CanvasDrawRect(int panel, int control, const UiRect &r, UiDrawMode mode)
{
    int st;
    UiCanvas *cv = Canvas(panel, control, &st);
    if (!cv) return st;
    UiControl *c = FindControl(panel, control);
    QPainter pt(&cv->image);
    QRect rect(r.left, r.top, r.width, r.height);
    if (mode != VAL_DRAW_FRAME) pt.fillRect(rect, UiColor(c->penFill));
    if (mode != VAL_DRAW_INTERIOR) {
        int w = c->penWidth;
        pt.setPen(QPen(UiColor(c->penColor), w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        pt.setBrush(Qt::NoBrush);
        /* the frame lies inside the rectangle */
        pt.drawRect(QRectF(rect).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
    }
    cv->update();
    return 0;
}

int CanvasDrawText(int panel, int control, const std::string &text, const UiFont &font, const UiRect &box, UiAlign align)
{
    int st;
    UiCanvas *cv = Canvas(panel, control, &st);
    if (!cv) return st;
    UiControl *c = FindControl(panel, control);
    QPainter pt(&cv->image);
    QFont f(font.family.empty() || font.family == "Tahoma" ? QString("DejaVu Sans") : QString::fromStdString(font.family));
    f.setPointSize(font.pointSize > 0 ? font.pointSize : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    pt.setFont(f);
    pt.setPen(UiColor(c->penColor));
    int flags = Qt::AlignVCenter | (align == VAL_CENTER_ALIGN ? Qt::AlignHCenter : align == VAL_RIGHT_ALIGN ? Qt::AlignRight : Qt::AlignLeft);
    pt.drawText(QRect(box.left, box.top, box.width, box.height), flags, QString::fromStdString(text));
    cv->update();
    return 0;
}

int CanvasGetPixel(int panel, int control, int x, int y, int *colour)
{
    int st;
    UiCanvas *cv = Canvas(panel, control, &st);
    if (!cv) return st;
    if (!cv->image.valid(x, y)) return UiFail(UIE_BAD_INDEX, "point outside the canvas");
    *colour = (int)(cv->image.pixel(x, y) & 0xFFFFFF);
    return 0;
}

int DisplayImageFile(int panel, int control, const std::string &path)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    auto *l = qobject_cast<QLabel *>(c->body.data());
    if (c->kind != CTRL_PICTURE || !l) return UiFail(UIE_BAD_ATTRIBUTE, c->constant + " is not a picture");
    QPixmap pm;
    if (path.empty() || !pm.load(QString::fromStdString(path))) {
        l->setPixmap(QPixmap());
        l->hide();
        PlaceLabel(c);
        return UiFail(UIE_FILE, "picture \"" + path + "\" cannot be read");
    }
    l->setPixmap(pm);
    l->show();
    PlaceLabel(c);
    return 0;
}
