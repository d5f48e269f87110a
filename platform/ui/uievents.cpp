/*
** Events and dispatch of the user-interface layer: running control and
** panel callbacks under the dispatch guard, key codes to and from Qt's keys,
** and the one event filter through which every user action on a control or
** panel (clicks, keys, focus) becomes a callback.
*/
#include "platform/ui/uicore.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/ui/uiinternal.h"

static int gCurrentKey = 0;                                 /* key of the running EVENT_KEYPRESS */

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
    if (r == 0)   /* a callback that swallows the right click shows no menu */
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

QObject *UiEventFilter()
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
        if (CallControl(c, event, y, x) == 0)   /* a swallowed right click shows no menu */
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
    /* A key typed in an open drop-down list (a ring's, or a table cell's)
    ** is the list's: Escape closes the list only, Enter chooses its item. */
    if (w->window()->windowType() == Qt::Popup) return false;
    if (Propagated(w, e, &lastStamp, &lastType)) return false;
    int code = KeyCodeFromQt(e->key(), e->modifiers(), e->text());
    if (code == 0) return false;
    UiControl *c = ControlOfWidget(w);
    UiPanel *p = c ? FindPanel(c->panel) : PanelOfWidget(w);
    if (!p) return false;
    int panel = p->handle, ctrlId = c ? c->id : 0;
    gCurrentKey = code;
    if (c && CallControl(c, EVENT_KEYPRESS, code, 0) != 0) return true;
    if (gCurrentKey == 0) return true;
    code = gCurrentKey;
    p = FindPanel(panel);
    if (p && CallPanel(p, EVENT_KEYPRESS, code, 0) != 0) return true;
    for (UiPanel *top = FindPanel(panel); top; top = FindPanel(top->parent)) {
        if (top->menuBar && UiMenuShortcut(top, code)) return true;
        if (!top->parent) {
            UiPanel *owner = FindPanel(top->floatOver);   /* a tool window: its owner's shortcuts */
            if (owner && owner->menuBar && UiMenuShortcut(owner, code)) return true;
            break;
        }
    }
    /* Escape and Enter that nothing took press a button of the window, after
    ** the focused widget has had the key (a typed number is taken first) */
    UiDialogKey(panel, ctrlId, code);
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
    w->installEventFilter(UiEventFilter());
    for (QWidget *ch : w->findChildren<QWidget *>()) {
        ch->setProperty("uiPanel", c->panel);
        ch->setProperty("uiCtrl", c->id);
        ch->installEventFilter(UiEventFilter());
    }
}
