/*
** User actions injected for tests. Clicks and keys are real Qt events sent
** to the widget under the point, so they pass through the layer's event
** filter and the widgets' own handlers exactly as a person's would; values
** are entered through the widgets' user signals. Dimmed or hidden controls
** refuse, as they would refuse a person.
*/
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QSlider>
#include <QTimer>

#include "platform/ui/uicore.h"
#include "platform/ui/uitest.h"

// Each injected mouse or key event takes the next value, counted up before use, so no two injected
// events share a timestamp.
static quint64 gStamp = 1000;   /* timestamps of injected events, never repeated */

// Looks up a control for a user action. A missing control gives UIE_BAD_CONTROL when its panel
// exists and UIE_BAD_PANEL otherwise. A disabled body, or one hidden by its own hidden flag, gives
// UIE_BAD_ATTRIBUTE. Only on success is *st set to 0 and the control returned.
static UiControl *Usable(int panel, int control, int *st)
{
    UiControl *c = FindControl(panel, control);
    if (!c) {
        *st = UiFail(FindPanel(panel) ? UIE_BAD_CONTROL : UIE_BAD_PANEL,
                     "no control " + std::to_string(control) + " on panel " + std::to_string(panel));
        return nullptr;
    }
    if (!c->body->isEnabled() || c->body->isHidden()) {
        *st = UiFail(UIE_BAD_ATTRIBUTE, "control " + c->constant + " is dimmed or hidden");
        return nullptr;
    }
    *st = 0;
    return c;
}

// Sends the events to the deepest child under the point (a table's viewport rather than the
// table), with the point mapped into that child. It sends press then release, and for a double
// click a further double-click and release, which is the order Qt gives a real double click.
static void SendClick(QWidget *root, QPoint pt, UiMouseButton button, bool doubleClick)
{
    QWidget *target = root->childAt(pt);
    if (!target) target = root;
    QPoint local = target->mapFrom(root, pt);
    QPoint global = target->mapToGlobal(local);
    Qt::MouseButton b = button == UI_RIGHT ? Qt::RightButton : Qt::LeftButton;
    // A handler may delete the target (a callback that discards its panel); the guard then drops
    // the events still to come.
    QPointer<QWidget> guard(target);
    auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        if (!guard) return;
        QMouseEvent e(type, local, global, b, held, Qt::NoModifier);
        e.setTimestamp(++gStamp);
        QApplication::sendEvent(guard, &e);
    };
    send(QEvent::MouseButtonPress, b);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (doubleClick) {
        send(QEvent::MouseButtonDblClick, b);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

// Any negative coordinate means the centre: on an 80 x 20 control, x = y = -1 clicks at (40, 10).
int SimulateClick(int panel, int control, int x, int y, UiMouseButton button, bool doubleClick)
{
    int st;
    UiControl *c = Usable(panel, control, &st);
    if (!c) return st;
    QWidget *w = c->body;
    QPoint pt(x < 0 ? w->width() / 2 : x, y < 0 ? w->height() / 2 : y);
    SendClick(w, pt, button, doubleClick);
    return 0;
}

// Clicks on the panel's content widget at content coordinates, without the dimmed or hidden check
// that controls get.
int SimulatePanelClick(int panel, int x, int y, UiMouseButton button, bool doubleClick)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "no panel " + std::to_string(panel));
    SendClick(p->content, QPoint(x, y), button, doubleClick);
    return 0;
}

// With a control, the key goes to the body's focus proxy when it has one. The body is given the
// focus first, between an increment and a decrement of gSuppress.
int SimulateKey(int panel, int control, int keyCode)
{
    QWidget *target;
    if (control) {
        int st;
        UiControl *c = Usable(panel, control, &st);
        if (!c) return st;
        target = c->body;
        if (target->focusProxy()) target = target->focusProxy();
        gSuppress++;
        c->body->setFocus(Qt::OtherFocusReason);
        gSuppress--;
    } else {
        UiPanel *p = FindPanel(panel);
        if (!p) return UiFail(UIE_BAD_PANEL, "no panel " + std::to_string(panel));
        target = p->window;
        /* a key typed on the panel itself: a control of the window that
        ** holds the focus would otherwise take it (the filter raises a key
        ** only at the focus widget) */
        QWidget *f = QApplication::focusWidget();
        if (f && target->isAncestorOf(f)) {
            gSuppress++;
            f->clearFocus();
            gSuppress--;
        }
    }
    int qtKey;
    Qt::KeyboardModifiers mods;
    QString text;
    // Turns the layer's key code into the Qt key, modifiers and text that a real key event
    // carries.
    QtKeyFromCode(keyCode, &qtKey, &mods, &text);
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    press.setTimestamp(++gStamp);
    QApplication::sendEvent(target, &press);
    // The release is sent only if the press left the target alive.
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
        release.setTimestamp(++gStamp);
        QApplication::sendEvent(guard, &release);
    }
    return 0;
}

// Sends the close event straight to the panel's window, so its own close handling decides what
// follows.
int SimulateClose(int panel)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "no panel " + std::to_string(panel));
    QCloseEvent e;
    QApplication::sendEvent(p->window, &e);
    return 0;
}

// The window grows by the shown menu bar so that the content ends up height pixels tall: a height
// of 300 under a 22-pixel menu bar resizes the window to 322.
int SimulatePanelResize(int panel, int height, int width)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "no panel " + std::to_string(panel));
    if (height < 1 || width < 1) return UiFail(UIE_BAD_VALUE, "SimulatePanelResize: size must be positive");
    int mb = ShownMenuBarHeight(p);
    const QSize old = p->window->size();
    p->window->resize(width, height + mb);
    /* a hidden window hears of its new size only when shown: tell it now */
    if (!p->window->isVisible()) {
        QResizeEvent e(p->window->size(), old);
        QApplication::sendEvent(p->window, &e);
    }
    return 0;
}

// The casts are tried in order and the first match wins. A value for a ring or list is truncated,
// so 2.7 picks item 2.
int SimulateUserValue(int panel, int control, double value)
{
    int st;
    UiControl *c = Usable(panel, control, &st);
    if (!c) return st;
    QWidget *w = c->body;
    if (auto *sb = qobject_cast<QDoubleSpinBox *>(w)) {
        sb->setValue(value);
        return 0;
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (c->kind == CTRL_COMMAND_BUTTON) return UiFail(UIE_BAD_ATTRIBUTE, "a command button has no value");
        // Clicks only when the state must change, so a toggle already in the asked state raises
        // nothing.
        if (b->isChecked() != (value != 0)) b->click();
        return 0;
    }
    if (auto *cb = qobject_cast<QComboBox *>(w)) {
        int i = (int)value;
        if (i < 0 || i >= cb->count()) return UiFail(UIE_BAD_INDEX, "no item " + std::to_string(i) + " in " + c->constant);
        cb->setCurrentIndex(i);
        // setCurrentIndex alone never emits activated, the signal of a user's pick, so it is
        // emitted by hand.
        emit cb->activated(i);
        return 0;
    }
    if (auto *lw = qobject_cast<QListWidget *>(w)) {
        int i = (int)value;
        if (i < 0 || i >= lw->count()) return UiFail(UIE_BAD_INDEX, "no item " + std::to_string(i) + " in " + c->constant);
        lw->setCurrentRow(i);
        return 0;
    }
    // Maps the control's minV..maxV range onto the slider's 0..maximum steps. With minV 0, maxV 10
    // and maximum 100, a value of 2.5 becomes lround(0.25 * 100) = 25. An empty or inverted range
    // gives 0.
    if (auto *s = qobject_cast<QAbstractSlider *>(w)) {
        double span = c->maxV - c->minV;
        int steps = s->maximum();
        s->setValue(span > 0 ? (int)std::lround((value - c->minV) / span * steps) : 0);
        return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "control " + c->constant + " takes no number from the user");
}

int SimulateUserValue(int panel, int control, const std::string &text)
{
    int st;
    UiControl *c = Usable(panel, control, &st);
    if (!c) return st;
    QString t = QString::fromStdString(text);
    // Cuts the text to maxLength as typing would. setText does not emit textEdited, so it and
    // editingFinished are emitted as they would be after a user's edit.
    if (auto *le = qobject_cast<QLineEdit *>(c->body.data())) {
        if (le->maxLength() > 0) t = t.left(le->maxLength());
        le->setText(t);
        emit le->textEdited(t);
        emit le->editingFinished();
        return 0;
    }
    if (auto *te = qobject_cast<QPlainTextEdit *>(c->body.data())) {
        te->setPlainText(t);
        return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "control " + c->constant + " takes no text from the user");
}

// Compares the text's advance in the widget's font, rounded up, with the room inside the frame and
// margins. A spin box is measured through its inner line edit.
int CtrlTextShownWhole(int panel, int control, int *whole)
{
    int st;
    UiControl *c = Usable(panel, control, &st);
    if (!c) return st;
    if (auto *label = qobject_cast<QLabel *>(c->body.data())) {
        /* a text message: its text in its font within the label's contents */
        const int need = (int)std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text()));
        *whole = need <= label->contentsRect().width() - 2 * label->margin();
        return 0;
    }
    QLineEdit *le = qobject_cast<QLineEdit *>(c->body.data());
    if (!le)
        if (auto *sb = qobject_cast<QAbstractSpinBox *>(c->body.data())) le = sb->findChild<QLineEdit *>();
    if (!le) return UiFail(UIE_BAD_ATTRIBUTE, "control " + c->constant + " has no text field");
    /* what a line edit keeps for its text: its rectangle less the frame and text margins */
    QStyleOptionFrame opt;
    opt.initFrom(le);
    opt.rect = le->rect();
    opt.lineWidth = le->hasFrame() ? le->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, le) : 0;
    const QRect field = le->style()->subElementRect(QStyle::SE_LineEditContents, &opt, le)
                            .marginsRemoved(le->textMargins());
    const int need = (int)std::ceil(QFontMetricsF(le->font()).horizontalAdvance(le->text())) + 4;   /* the cursor's 2 px each side */
    *whole = need <= field.width();
    return 0;
}

// For the panel itself, a child panel that is not floating is measured by its window and any other
// panel by its content. The rectangle is given relative to the content of the panel whose window
// is the top-level window, or to that window itself when no panel owns it.
int CtrlRectInWindow(int panel, int control, UiRect *rect, int *whole)
{
    QWidget *w = nullptr;
    if (control == 0) {
        UiPanel *p = FindPanel(panel);
        if (!p) return UiFail(UIE_BAD_PANEL, "no panel " + std::to_string(panel));
        w = p->parent && !p->floating ? p->window.data() : p->content.data();
    } else {
        UiControl *c = FindControl(panel, control);
        if (!c || !c->body) return UiFail(UIE_BAD_CONTROL, "no control " + std::to_string(control));
        w = c->body;
    }
    QWidget *top = w->window();
    QWidget *content = top;
    for (const auto &[handle, p] : gPanels)
        if (p->window == top && p->content) content = p->content;
    const QRect r(w->mapTo(top, QPoint(0, 0)) - content->mapTo(top, QPoint(0, 0)), w->size());
    // Starts from the control's own rectangle and intersects it with each ancestor's rectangle in
    // top-level coordinates. Whole means nothing was cut away, the control is visible within its
    // window and that window is shown.
    QRect seen(w->mapTo(top, QPoint(0, 0)), w->size());
    for (QWidget *up = w->parentWidget(); up; up = up->parentWidget())
        seen &= QRect(up->mapTo(top, QPoint(0, 0)), up->size());
    *rect = UiRect{r.top(), r.left(), r.height(), r.width()};
    *whole = w->isVisibleTo(top) && top->isVisible() && seen.size() == w->size();
    return 0;
}

// Sets the item's check state directly, and only on a list widget of kind CTRL_CHECK_LIST.
int SimulateListCheck(int panel, int control, int index, int checked)
{
    int st;
    UiControl *c = Usable(panel, control, &st);
    if (!c) return st;
    auto *lw = qobject_cast<QListWidget *>(c->body.data());
    if (!lw || c->kind != CTRL_CHECK_LIST) return UiFail(UIE_BAD_ATTRIBUTE, c->constant + " is not a check list");
    if (index < 0 || index >= lw->count()) return UiFail(UIE_BAD_INDEX, "no item " + std::to_string(index));
    lw->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return 0;
}

// Calls the timer's callback with EVENT_TIMER_TICK at once, but only while the timer is active.
// Unlike the other actions it skips the dimmed or hidden check.
int SimulateTimerTick(int panel, int control)
{
    UiControl *c = FindControl(panel, control);
    if (!c || c->kind != CTRL_TIMER) return UiFail(UIE_BAD_CONTROL, "no timer " + std::to_string(control));
    if (!c->timer->isActive()) return UiFail(UIE_BAD_ATTRIBUTE, "the timer is not enabled");
    CallControl(c, EVENT_TIMER_TICK, 0, 0);
    return 0;
}
