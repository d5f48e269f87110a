/*
** Controls of the user-interface layer: the widget made for each control
** kind, labels, appearance, sliders, creation and discarding, focus,
** callbacks, and canvas and picture drawing.
*/
#include "platform/ui/uicore.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <memory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <climits>
#include <cmath>

#include "platform/ui/uiinternal.h"
#include "platform/ui/uislide.h"
#if __has_include("platform/ui/graphwidget.h")
#include "platform/ui/graphwidget.h"
// Defined only when the graph widget header can be included; MakeBody then builds a graph control
// with CreateGraphWidget, and otherwise with an empty QWidget.
#define LUNVO_HAS_GRAPH 1
#endif

/* Widgets declared in the other files of the layer. */
QWidget *CreateTableWidget(UiControl *c, QWidget *parent);
QWidget *CreateTreeWidget(UiControl *c, QWidget *parent);
QWidget *CreateTabWidget(UiControl *c, QWidget *parent);

/* ---- controls: creation ----------------------------------------------------- */

int KindFromName(const std::string &n)
{
    // The lookup is a linear, exact and case-sensitive match against this table; any name not
    // listed gives 0.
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
/* A canvas keeps what was drawn in an image; painting shows the image.
** Between CanvasStartBatchDraw and CanvasEndBatchDraw one painter stays
** open on the image and every drawing uses it. */
class UiCanvas : public QWidget {
public:
    explicit UiCanvas(QWidget *parent) : QWidget(parent) {}
    // Holds everything drawn so far, so drawings made outside paintEvent survive repaints;
    // paintEvent only copies it onto the widget.
    QImage image;
    // Non-null only between CanvasStartBatchDraw and CanvasEndBatchDraw; while it is set, Fit
    // leaves the image alone.
    std::unique_ptr<QPainter> batch;
    /* The open painter of a batch, else a new one in *own. */
    QPainter *Painter(std::unique_ptr<QPainter> *own)
    {
        // Outside a batch the painter is owned by the caller's unique_ptr, so it ends, and its
        // drawing lands in the image, when the calling draw function returns.
        if (batch) return batch.get();
        *own = std::make_unique<QPainter>(&image);
        return own->get();
    }
    void Fit()
    {
        // At least 1x1, so a canvas that has not been laid out yet still has an image to paint on.
        QSize s = size().expandedTo(QSize(1, 1));
        // Replacing the image while a painter is open on it would leave that painter drawing on a
        // dead image, so resizing waits until the batch ends.
        if (image.size() == s || batch) return;   /* not while a painter holds the image */
        QImage n(s, QImage::Format_RGB32);
        n.fill(Qt::white);
        // The old drawing is copied to the top-left corner: growing adds white margins on the
        // right and bottom, and shrinking crops.
        if (!image.isNull()) {
            QPainter pt(&n);
            pt.drawImage(0, 0, image);
        }
        image = n;
    }
protected:
    // Keeps the image the same size as the widget whenever it is resized.
    void resizeEvent(QResizeEvent *) override { Fit(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter pt(this);
        pt.drawImage(0, 0, image);
    }
};
}

// Buttons, messages, decorations, timers and tabs show their own text or none, so CreateControl
// gives them no separate QLabel; every other kind gets one.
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

// A -1 in either dimension tells CreateControl to use the body's size hint instead; for example, a
// check box takes its width from its text and a height of 20.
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
    // Reached only for a kind that none of the cases above lists.
    return {100, 22};
}

// The slider works in whole positions 0..n; for example, min 0, max 10 and incr 0.5 give n = 20. A
// span or step that is zero, negative or NaN (every comparison false), or a span above 1e12, falls
// back to 1000 positions, and the result is clamped to 1..100000.
static int SliderSteps(const UiControl *c)
{
    double span = c->maxV - c->minV;
    if (!(span > 0) || !(c->incr > 0) || span > 1e12) return 1000;
    double n = std::round(span / c->incr);
    return (int)std::clamp(n, 1.0, 100000.0);
}

// Linear map from position to value; with 0..10 over 20 positions, position 7 gives 3.5.
static double SliderValueOf(const UiControl *c, int pos)
{
    int n = SliderSteps(c);
    return c->minV + (c->maxV - c->minV) * pos / n;
}

// Inverse of SliderValueOf, rounded to the nearest position: 3.4 on 0..10 over 20 positions is
// 6.8, so 7. An empty or inverted range gives 0, and a value outside the range gives a position
// outside 0..n.
static int SliderPosOf(const UiControl *c, double v)
{
    int n = SliderSteps(c);
    if (!(c->maxV > c->minV)) return 0;
    return (int)std::lround((v - c->minV) / (c->maxV - c->minV) * n);
}

// The counter is raised around setRange and setValue so that the valueChanged they may emit is
// ignored by the handler installed in MakeBody. A body that is not a slider or dial is left
// untouched.
void SyncSlider(UiControl *c)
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
    // Panel and id are copied first because the VAL_CHANGED callback may discard the control; the
    // second lookup sends COMMIT only if the record still exists.
    if (gSuppress || !c) return;
    int panel = c->panel, id = c->id;
    CallControl(c, EVENT_VAL_CHANGED, 0, 0);
    if (UiControl *again = FindControl(panel, id)) CallControl(again, EVENT_COMMIT, 0, 0);
}

// Every handler captures the panel handle and control id rather than the record pointer, and looks
// the record up again when it fires, so a signal arriving after DiscardCtrl finds no control.
static QWidget *MakeBody(UiControl *c, QWidget *parent)
{
    int panel = c->panel, id = c->id;
    auto self = [panel, id]() { return FindControl(panel, id); };
    QString label = QString::fromStdString(c->labelText);
    switch (c->kind) {
    case CTRL_NUMERIC: {
        auto *w = new QDoubleSpinBox(parent);
        w->setLocale(QLocale::c());   /* "1.50" as in the tables, whatever the user's locale */
        // With keyboard tracking off, valueChanged fires when the user presses Enter, leaves the
        // field or steps with the arrows, not on every keystroke.
        w->setKeyboardTracking(false);
        // Provisional range wide enough for any value; CreateControl narrows it to minV..maxV once
        // the body exists.
        w->setRange(-1e12, 1e12);
        // Integer data shows no decimals; other types show as many as the control's precision.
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
        // Shared by both handlers: editingFinished also fires when focus merely leaves the field,
        // so COMMIT is sent only after a real user edit, and the flag is cleared for the next one.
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
        // textChanged also fires when the program sets the text, so changes made with the counter
        // raised are not reported.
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
            // Turning off auto-exclusivity lets each radio button keep its own state instead of
            // unchecking its siblings in the same parent.
            r->setAutoExclusive(false);
            b = r;
        } else {
            b = new QPushButton(label, parent);
            b->setCheckable(c->kind == CTRL_TOGGLE_BUTTON);
        }
        bool isCommand = c->kind == CTRL_COMMAND_BUTTON;
        // A command button sends COMMIT alone; a toggle, check box or radio sends VAL_CHANGED and
        // then COMMIT through UserChanged.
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
        // activated fires only for a choice the user makes, not for setCurrentIndex.
        QObject::connect(w, &QComboBox::activated, [self](int) { UserChanged(self()); });
        return w;
    }
    case CTRL_LIST_BOX: case CTRL_CHECK_LIST: {
        auto *w = new QListWidget(parent);
        // currentRowChanged also fires for rows set by the program; UserChanged drops those made
        // with the counter raised.
        QObject::connect(w, &QListWidget::currentRowChanged, [self](int) { UserChanged(self()); });
        if (c->kind == CTRL_CHECK_LIST)
            QObject::connect(w, &QListWidget::itemChanged, [self, w](QListWidgetItem *it) {
                if (gSuppress) return;
                // The event carries the row of the item and 1 if it is now checked, 0 if not.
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
            s = CreateSlideWidget(c->kind == CTRL_NUMERIC_VSLIDE, parent);
        }
        // While the handle is being dragged, each move sends only VAL_CHANGED; keyboard, wheel and
        // groove clicks also commit at once, and a drag commits on release below. The second
        // lookup covers a callback that discarded the control.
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
        // Parented to the hidden body, so the timer is deleted with it; CreateControl starts it.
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

// An auto-sized control takes its hinted width, and a text message its hinted height too. The
// label sits just above the body, left edges aligned, and is hidden when turned off, empty, or
// when the body is hidden.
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
        // These family names are replaced by DejaVu Sans before the font is applied.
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
    /* The text colour holds while the control is usable; a dimmed control
    ** keeps the style's greyed text so that it looks dimmed. */
    QColor tc = UiColor(c->textColor);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::WindowText, tc);
        pal.setColor(g, QPalette::Text, tc);
        pal.setColor(g, QPalette::ButtonText, tc);
    }
    // A negative background keeps the style's colours. Background filling is turned on only for
    // messages, check boxes, radios and pictures, and only when the colour is not transparent.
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

// The record enters the panel's map before its body is built, and any record already under that id
// is replaced. nextCtrlId is kept above the highest id used, so NewCtrl never reuses a taken id.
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
    // Slider kinds start with the range 0..10; other kinds keep the record's defaults.
    if (kind == CTRL_NUMERIC_VSLIDE || kind == CTRL_NUMERIC_HSLIDE || kind == CTRL_NUMERIC_DIAL) {
        c->minV = 0;
        c->maxV = 10;
    }
    p->controls[id] = std::move(rec);
    p->nextCtrlId = std::max(p->nextCtrlId, id + 1);
    QWidget *body = MakeBody(c, p->content);
    c->body = body;
    QSize def = DefaultSize(kind);
    // Only these kinds, and only when no width was given, follow their text size in PlaceLabel.
    c->autoSize = (kind == CTRL_TEXT_MSG || kind == CTRL_CHECK_BOX || kind == CTRL_RADIO_BUTTON) && width < 0;
    // A width or height of -1 takes the kind's default, or the body's size hint where that default
    // is also -1.
    if (width < 0) width = def.width() >= 0 ? def.width() : body->sizeHint().width();
    if (height < 0) height = def.height() >= 0 ? def.height() : body->sizeHint().height();
    body->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    // The show() below applies to every kind, so a timer is hidden again after it.
    if (kind == CTRL_TIMER) body->hide();
    if (HasSeparateLabel(kind)) {
        c->label = new QLabel(p->content);
        c->label->setProperty("uiPanel", c->panel);   /* a click on a label is a click on the panel */
        c->label->installEventFilter(UiEventFilter());
    }
    if (kind == CTRL_NUMERIC_VSLIDE || kind == CTRL_NUMERIC_HSLIDE || kind == CTRL_NUMERIC_DIAL) SyncSlider(c);
    if (kind == CTRL_NUMERIC) {
        gSuppress++;
        // Narrowing the range may clamp the value and emit valueChanged, so this is done with the
        // counter raised.
        static_cast<QDoubleSpinBox *>(body)->setRange(c->minV, c->maxV);
        gSuppress--;
    }
    TagControlWidget(c, body);
    ApplyAppearance(c);
    PlaceLabel(c);
    body->show();
    if (kind == CTRL_TIMER) {
        body->hide();
        // The interval is in seconds and QTimer takes milliseconds: 0.5 starts a 500 ms timer.
        c->timer->start((int)std::lround(c->interval * 1000));   /* timers run from the start */
    }
    return c;
}

int NewCtrl(int panel, UiCtrlKind kind, const std::string &label, int top, int left,
            const std::string &constantName)
{
    UiPanel *p = FindPanel(panel);
    if (!p) return UiFail(UIE_BAD_PANEL, "NewCtrl: no panel " + std::to_string(panel));
    // The check relies on the kinds running contiguously from CTRL_NUMERIC to CTRL_TAB.
    if (kind < CTRL_NUMERIC || kind > CTRL_TAB) return UiFail(UIE_BAD_VALUE, "NewCtrl: unknown control kind");
    // The new control takes the panel's next free id and the default size for its kind.
    UiControl *c = CreateControl(p, p->nextCtrlId, kind, constantName, label, top, left, -1, -1);
    return c->id;
}

// The record leaves the map first, so the lookups done by signal handlers find nothing from here
// on. The widgets are released with deleteLater, so one whose signal is being handled is deleted
// only once control returns to the event loop.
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
    // Outside a dispatch the record is freed when this function returns; inside one it is parked
    // in the graveyard under a holder panel with handle 0.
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
    // Focus set by the program is not reported as a user event; the active control is tracked in
    // the globals, not read back from Qt.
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
    // Only the data is replaced; the installed callback stays.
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

/* ---- canvas and picture ---------------------------------------------------------- */

static UiCanvas *Canvas(int panel, int control, int *st)
{
    // Fit runs before each use, so the image matches the widget's current size before anything is
    // drawn or read.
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
    // A negative background clears to white.
    const QColor bg = c->bgColor >= 0 ? UiColor(c->bgColor) : QColor(Qt::white);
    // While a batch painter is open, the image must be filled through it; Source composition
    // writes the colour over the pixels instead of blending, and save/restore give later drawing
    // the painter's earlier state.
    if (cv->batch) {
        cv->batch->save();
        cv->batch->setCompositionMode(QPainter::CompositionMode_Source);
        cv->batch->fillRect(cv->image.rect(), bg);
        cv->batch->restore();
    } else {
        cv->image.fill(bg);
    }
    cv->update();
    return 0;
}

int CanvasStartBatchDraw(int panel, int control)
{
    int st;
    UiCanvas *cv = Canvas(panel, control, &st);
    if (!cv) return st;
    // Starting a batch twice keeps the painter already open.
    if (!cv->batch) cv->batch = std::make_unique<QPainter>(&cv->image);
    return 0;
}

int CanvasEndBatchDraw(int panel, int control)
{
    int st;
    UiCanvas *cv = Canvas(panel, control, &st);
    if (!cv) return st;
    // Ending the painter completes its drawing on the image; a resize skipped during the batch
    // happens at the next canvas call.
    cv->batch.reset();
    cv->update();
    return 0;
}

int CanvasDrawLine(int panel, int control, int x1, int y1, int x2, int y2)
{
    int st;
    UiCanvas *cv = Canvas(panel, control, &st);
    if (!cv) return st;
    UiControl *c = FindControl(panel, control);
    std::unique_ptr<QPainter> own;
    QPainter &pt = *cv->Painter(&own);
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
    std::unique_ptr<QPainter> own;
    QPainter &pt = *cv->Painter(&own);
    QRect rect(r.left, r.top, r.width, r.height);
    // A frame-only draw skips the fill and an interior-only draw skips the frame; any other mode
    // draws both.
    if (mode != VAL_DRAW_FRAME) pt.fillRect(rect, UiColor(c->penFill));
    if (mode != VAL_DRAW_INTERIOR) {
        int w = c->penWidth;
        // For pen width 2 the rectangle is inset by 1 on each side, so the outer edge of the
        // stroke lies on the rectangle's border.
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
    std::unique_ptr<QPainter> own;
    QPainter &pt = *cv->Painter(&own);
    // An empty or Tahoma family becomes DejaVu Sans, and a point size of zero or less becomes 10.
    QFont f(font.family.empty() || font.family == "Tahoma" ? QString("DejaVu Sans") : QString::fromStdString(font.family));
    f.setPointSize(font.pointSize > 0 ? font.pointSize : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    pt.setFont(f);
    pt.setPen(UiColor(c->penColor));
    // Text is always centred vertically; any alignment other than centre or right is drawn
    // left-aligned.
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
    // Bounds are checked against the image, which Fit has just sized to the widget.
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
    // An empty or unreadable file clears and hides the picture, and PlaceLabel then hides its
    // label because the body is hidden.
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
