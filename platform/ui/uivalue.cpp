/*
** Values and attributes of controls: setting and reading a control's value
** for every kind, its attributes (geometry, appearance, ranges, dimming,
** visibility, list index), and the items of rings and lists.
*/
#include "platform/ui/uicore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <climits>
#include <cmath>

#include "platform/ui/uiinternal.h"

// Reads and writes the values and attributes of controls by working on the Qt widget held in each
// control's body, while keeping a copy of value, range, colors, pen settings and list items in the
// control record. Setters round, clamp or check their input, store it in the record, then change
// the widget with the shared gSuppress counter raised for the length of that change. Getters read
// either the widget or the record, depending on which one holds the real state for that kind. For
// rings and lists, c->items and the combo box or list widget rows are kept parallel, so one index
// names the same item in both. The int, double and text overloads pass work to each other where
// attributes overlap, and failures come back as negative statuses from UiFail.
static int RgbOf(const QColor &c) { return c.alpha() == 0 ? VAL_TRANSPARENT : (int)(c.rgb() & 0xFFFFFF); }

/* ---- values ------------------------------------------------------------------ */

static bool IsSlide(UiCtrlKind k) { return k == CTRL_NUMERIC_VSLIDE || k == CTRL_NUMERIC_HSLIDE || k == CTRL_NUMERIC_DIAL; }
// Kinds whose value is the entry of c->items at the current row; their body is a QComboBox or a
// QListWidget, which ListIndex and SetListIndex both assume.
static bool IsList(UiCtrlKind k) { return k == CTRL_RING || k == CTRL_PICTURE_RING || k == CTRL_LIST_BOX || k == CTRL_CHECK_LIST; }
// Kinds whose body is a QAbstractButton and whose value is its checked state, 1 or 0.
static bool IsToggle(UiCtrlKind k) { return k == CTRL_TOGGLE_BUTTON || k == CTRL_CHECK_BOX || k == CTRL_RADIO_BUTTON; }

// Gives -1 when the widget has no current item or when the body is neither widget type; callers
// treat any index outside c->items as nothing selected.
static int ListIndex(UiControl *c)
{
    if (auto *cb = qobject_cast<QComboBox *>(c->body.data())) return cb->currentIndex();
    if (auto *lw = qobject_cast<QListWidget *>(c->body.data())) return lw->currentRow();
    return -1;
}

// Index -1 leaves a combo box with no current item and empties a list widget's selection model;
// any other index is passed straight to the widget.
static void SetListIndex(UiControl *c, int index)
{
    // Raised and lowered with no return in between, so the counter always ends where it started.
    gSuppress++;
    if (auto *cb = qobject_cast<QComboBox *>(c->body.data())) cb->setCurrentIndex(index);
    if (auto *lw = qobject_cast<QListWidget *>(c->body.data())) {
        if (index < 0)
            lw->selectionModel()->clear();   /* no current item, nothing selected */
        else
            lw->setCurrentRow(index);
    }
    gSuppress--;
}

// Both numeric SetCtrlVal overloads arrive here with the value as a double; isInt only changes how
// the value is printed in the error message.
static int SetNumber(UiControl *c, double v, bool isInt)
{
    if (c->kind == CTRL_NUMERIC) {
        // Rounding comes before clamping: an integer box with range 0..5 given 7.6 rounds to 8,
        // then clamps to 5.
        if (c->dataType == VAL_INTEGER) v = std::round(v);
        if (c->checkRange) v = std::clamp(v, c->minV, c->maxV);
        // The record is updated even when the box is left as it is.
        c->value = v;
        auto *box = static_cast<QDoubleSpinBox *>(c->body.data());
        /* The box keeps its value rounded to the digits it shows: the same
        ** text is the same value, and setting it again would only repaint. */
        if (box->textFromValue(v) == box->textFromValue(box->value()))
            return 0;
        gSuppress++;
        box->setValue(v);
        gSuppress--;
        return 0;
    }
    if (IsSlide(c->kind)) {
        // The bounds are put in order first, so a slider with min 10 and max 0 given 12 stores 10.
        c->value = std::clamp(v, std::min(c->minV, c->maxV), std::max(c->minV, c->maxV));
        SyncSlider(c);
        return 0;
    }
    // Any nonzero value checks the button, 0.4 included; only exactly 0 unchecks it.
    if (IsToggle(c->kind)) {
        gSuppress++;
        static_cast<QAbstractButton *>(c->body.data())->setChecked(v != 0);
        gSuppress--;
        return 0;
    }
    if (IsList(c->kind)) {
        // The first entry whose number equals v wins, so with duplicate values the lower index is
        // chosen; integer entries compare as doubles and text entries never match.
        for (size_t i = 0; i < c->items.size(); i++) {
            const UiListEntry &e = c->items[i];
            if ((e.type == VAL_INTEGER && e.i == v) || (e.type == VAL_DOUBLE && e.d == v)) {
                SetListIndex(c, (int)i);
                return 0;
            }
        }
        // An integer request prints as a whole number, e.g. 3 gives "3" where std::to_string(3.0)
        // would give "3.000000".
        return UiFail(UIE_BAD_VALUE, "control " + c->constant + " has no item with the value " +
                                         (isInt ? std::to_string((long)v) : std::to_string(v)));
    }
    // Trees and tabs take the value as an item or page number, truncated toward zero.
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

// The whole switch runs under a single raise of gSuppress, so every case ends with a break and
// falls to the one decrement before the return.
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
        // A maxLength of 0 means no limit; otherwise only the leading characters are kept, e.g. 3
        // turns "hello" into "hel".
        le->setText(c->maxLength > 0 ? t.left(c->maxLength) : t);
        break;
    }
    case CTRL_TEXT_MSG:
        // The text is also kept in labelText, which the ATTR_LABEL_TEXT getter returns, and
        // PlaceLabel runs because the text has changed.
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
        // Text can only select items that hold text values; a ring whose items are numbers always
        // ends in the failure below.
        if (IsList(c->kind)) {
            r = UIE_BAD_VALUE;
            for (size_t i = 0; i < c->items.size(); i++)
                if (c->items[i].type == VAL_STRING && c->items[i].s == value) {
                    // SetListIndex raises the counter itself, so it is lowered around the call to
                    // keep the level inside it one above the caller's, the same as from SetNumber.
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

// Gives the control's value as a double; each integer and double getter goes through this one
// path.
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
        // No current row (-1) is reported as UIE_BAD_INDEX, just like a row that has no entry.
        if (i < 0 || i >= (int)c->items.size()) return UiFail(UIE_BAD_INDEX, "control " + c->constant + " has no item selected");
        const UiListEntry &e = c->items[i];
        if (e.type == VAL_STRING) return UiFail(UIE_BAD_ATTRIBUTE, "items of " + c->constant + " have text values");
        *out = e.type == VAL_INTEGER ? e.i : e.d;
        return 0;
    }
    if (c->kind == CTRL_TREE) {
        int item = 0;
        // The status of the tree call is not passed on; item starts at 0, and 0 is what is
        // reported if the call leaves it unset.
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
    // Only negative statuses count as failures, and on failure *value is not written.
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
    // A text message is read from the label widget itself, not from labelText.
    case CTRL_TEXT_MSG: *value = static_cast<QLabel *>(c->body.data())->text().toStdString(); return 0;
    case CTRL_TEXT_BOX: *value = static_cast<QPlainTextEdit *>(c->body.data())->toPlainText().toStdString(); return 0;
    default:
        if (IsList(c->kind)) {
            int i = ListIndex(c);
            if (i < 0 || i >= (int)c->items.size()) return UiFail(UIE_BAD_INDEX, "control " + c->constant + " has no item selected");
            // The item must hold a text value; numeric rings fail here even when an item is
            // selected.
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
    // Changes one side of the body's rectangle; any attribute other than top, left or width is
    // taken as height, and a negative size becomes 0.
    QRect g = c->body->geometry();
    if (attr == ATTR_TOP) g.moveTop(v);
    else if (attr == ATTR_LEFT) g.moveLeft(v);
    else if (attr == ATTR_WIDTH) g.setWidth(std::max(0, v));
    else g.setHeight(std::max(0, v));
    c->body->setGeometry(g);
    // PlaceLabel runs after every geometry change made here.
    PlaceLabel(c);
}

// The position is always set; a height or width of 0 or less keeps the current size, so (10, 20,
// 0, 0) only moves the control.
int SetCtrlGeometry(int panel, int control, int top, int left, int height, int width)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    QRect g = c->body->geometry();
    g.moveTo(left, top);
    if (height > 0) g.setHeight(height);
    if (width > 0) g.setWidth(width);
    // autoSize is turned off only when a size is given, not for a move alone.
    if (height > 0 || width > 0) c->autoSize = false;   /* the program sizes it now */
    c->body->setGeometry(g);
    PlaceLabel(c);
    return 0;
}

// Pushes the record's data type, precision, range, step and value into the spin box after any of
// them changes; slider kinds are redrawn from the record through SyncSlider.
static void ApplyNumericRange(UiControl *c)
{
    if (c->kind == CTRL_NUMERIC) {
        auto *sb = static_cast<QDoubleSpinBox *>(c->body.data());
        gSuppress++;
        // The integer data type always shows 0 decimals, whatever the precision is set to.
        sb->setDecimals(c->dataType == VAL_INTEGER ? 0 : c->precision);
        // With range checking off the box still needs bounds, so it gets ±1e12.
        sb->setRange(c->checkRange ? c->minV : -1e12, c->checkRange ? c->maxV : 1e12);
        sb->setSingleStep(c->incr);
        sb->setValue(c->value);
        gSuppress--;
        // The record takes the value back from the box, which Qt has clamped to the range and
        // rounded to the decimals, e.g. 2.36 becomes 2.4 with precision 1.
        c->value = sb->value();
    } else if (IsSlide(c->kind)) {
        SyncSlider(c);
    }
}

// Attributes this overload cannot apply to the control break out of the switch to the shared
// failure at the end.
int SetCtrlAttribute(int panel, int control, int attribute, int value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    switch (attribute) {
    case ATTR_TOP: case ATTR_LEFT: case ATTR_WIDTH: case ATTR_HEIGHT:
        // Giving a width or height turns off autoSize; moving the control does not.
        if (attribute == ATTR_WIDTH || attribute == ATTR_HEIGHT) c->autoSize = false;   /* the program sizes it now */
        SetGeometryPart(c, attribute, value);
        return 0;
    case ATTR_VISIBLE:
        // A timer has no body to show, yet PlaceLabel still runs for it.
        if (c->kind != CTRL_TIMER) c->body->setVisible(value != 0);
        PlaceLabel(c);
        return 0;
    case ATTR_DIMMED:
        // A dimmed control disables both its body and its label, so 1 means dimmed and 0 means
        // enabled.
        c->body->setEnabled(value == 0);
        if (c->label) c->label->setEnabled(value == 0);
        return 0;
    case ATTR_LABEL_VISIBLE: c->labelVisible = value != 0; PlaceLabel(c); return 0;
    case ATTR_TEXT_COLOR: c->textColor = value; ApplyAppearance(c); return 0;
    case ATTR_TEXT_BGCOLOR: c->bgColor = value; ApplyAppearance(c); return 0;
    case ATTR_LABEL_COLOR:
        if (c->label) {
            QPalette pal = c->label->palette();
            // Only the Active and Inactive groups are set, so the Disabled group keeps the style's
            // color and a dimmed label still looks dimmed.
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
                pal.setColor(g, QPalette::WindowText, UiColor(value));
            c->label->setPalette(pal);
        }
        return 0;
    // Accepted, but it changes nothing.
    case ATTR_FRAME_COLOR: return 0;
    case ATTR_TEXT_BOLD: c->bold = value != 0; ApplyAppearance(c); PlaceLabel(c); return 0;
    case ATTR_TEXT_POINT_SIZE: c->pointSize = value; ApplyAppearance(c); PlaceLabel(c); return 0;
    case ATTR_PRECISION:
        // Out-of-range precision is refused before anything is stored.
        if (value < 0 || value > 15) return UiFail(UIE_BAD_VALUE, "precision must be 0 to 15");
        c->precision = value;
        ApplyNumericRange(c);
        return 0;
    case ATTR_MIN_VALUE: case ATTR_MAX_VALUE: case ATTR_INCR_VALUE:
        // These go to the double overload, which matches them before its own forwarding default,
        // so the two overloads do not call each other in a loop.
        return SetCtrlAttribute(panel, control, attribute, (double)value);
    case ATTR_CHECK_RANGE: c->checkRange = value != 0; ApplyNumericRange(c); return 0;
    case ATTR_SHOW_INCDEC_ARROWS:
        // Only spin box bodies have arrows; every other kind falls to the failure.
        if (auto *sb = qobject_cast<QAbstractSpinBox *>(c->body.data())) {
            sb->setButtonSymbols(value ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
            return 0;
        }
        break;
    case ATTR_CTRL_MODE: {
        // Any value other than VAL_INDICATOR makes the control editable again.
        const bool indicator = value == VAL_INDICATOR;
        if (auto *sb = qobject_cast<QAbstractSpinBox *>(c->body.data())) {
            sb->setReadOnly(indicator);
            sb->setButtonSymbols(indicator ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
        } else if (auto *le = qobject_cast<QLineEdit *>(c->body.data())) {
            le->setReadOnly(indicator);
        } else {
            break;
        }
        // An indicator also cannot take focus, so it cannot be reached by keyboard.
        c->body->setFocusPolicy(indicator ? Qt::NoFocus : Qt::StrongFocus);
        return 0;
    }
    case ATTR_MAX_ENTRY_LENGTH:
        // The limit is stored for every kind, with negatives becoming 0; a line edit given 0 gets
        // 32767, Qt's default maximum.
        c->maxLength = std::max(0, value);
        if (auto *le = qobject_cast<QLineEdit *>(c->body.data())) le->setMaxLength(value > 0 ? value : 32767);
        return 0;
    case ATTR_CTRL_INDEX: {
        if (!IsList(c->kind)) break;
        /* A list box may show no current item (nothing chosen yet). */
        if (value == -1 && (c->kind == CTRL_LIST_BOX || c->kind == CTRL_CHECK_LIST)) {
            SetListIndex(c, -1);
            return 0;
        }
        // Rings never take -1, so for them it fails here like any other index outside the items.
        if (value < 0 || value >= (int)c->items.size())
            return UiFail(UIE_BAD_INDEX, "index " + std::to_string(value) + " outside the items of " + c->constant);
        SetListIndex(c, value);
        return 0;
    }
    case ATTR_ENABLED:
        if (c->kind != CTRL_TIMER) break;
        // The interval is kept in seconds and the timer counts in milliseconds, e.g. 0.25 starts a
        // 250 ms timer.
        if (value) c->timer->start((int)std::lround(c->interval * 1000));
        else c->timer->stop();
        return 0;
    case ATTR_INTERVAL: return SetCtrlAttribute(panel, control, attribute, (double)value);
    case ATTR_PEN_COLOR: c->penColor = value; return 0;
    case ATTR_PEN_FILL_COLOR: c->penFill = value; return 0;
    // A pen width below 1 is raised to 1.
    case ATTR_PEN_WIDTH: c->penWidth = std::max(1, value); return 0;
    case ATTR_TABLE_EDITABLE: {
        auto *t = qobject_cast<QTableWidget *>(c->body.data());
        if (!t) break;
        c->tableEditable = value != 0;
        // Editable tables open an editor on double-click, on the platform's edit key, or on any
        // typed key.
        t->setEditTriggers(value ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed
                                 : QAbstractItemView::NoEditTriggers);
        return 0;
    }
    case ATTR_TREE_EDITABLE_LABELS:
        if (c->kind != CTRL_TREE) break;
        c->treeEditable = value != 0;
        gSuppress++;
        // Every tree item that exists now gets the editable flag turned on or off.
        for (auto &kv : c->treeItems) kv.second->setFlags(kv.second->flags().setFlag(Qt::ItemIsEditable, value != 0));
        gSuppress--;
        return 0;
    case ATTR_NUM_VISIBLE_ROWS: case ATTR_NUM_VISIBLE_COLUMNS: {
        auto *t = qobject_cast<QTableWidget *>(c->body.data());
        if (!t) break;
        /* The headers' own sizes, as the table lays them out: a table on a
        ** panel not shown yet has headers that are not visible and not
        ** sized, yet they take their room once the panel shows. */
        const QHeaderView *top = t->horizontalHeader(), *side = t->verticalHeader();
        int h = top->isHidden() ? 0 : std::max(top->minimumHeight(), top->sizeHint().height());
        int w = side->isHidden() ? 0 : std::max(side->minimumWidth(), side->sizeHint().width());
        if (attribute == ATTR_NUM_VISIBLE_ROWS) {
            // Real heights are summed for existing rows and rows past the end use the default
            // section size; e.g. 3 rows of 20, default 25, header 24, frame 1, asked for 5 rows:
            // 24+60+50+2 = 136.
            for (int r = 0; r < std::min(value, t->rowCount()); r++) h += t->rowHeight(r);
            if (value > t->rowCount()) h += (value - t->rowCount()) * t->verticalHeader()->defaultSectionSize();
            SetGeometryPart(c, ATTR_HEIGHT, h + 2 * t->frameWidth());
        } else {
            // Columns past the column count add no width.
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
        // Only numeric controls take a data type, and only integer or double.
        if (c->kind != CTRL_NUMERIC || (value != VAL_INTEGER && value != VAL_DOUBLE)) break;
        c->dataType = value;
        ApplyNumericRange(c);
        return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " does not take a number on control " +
                                         c->constant);
}

// Handles range, increment and timer interval itself; any other attribute is forwarded to the int
// overload when the value is whole and within ±2e9, so 3.0 goes on as 3 and 3.5 fails.
int SetCtrlAttribute(int panel, int control, int attribute, double value)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    switch (attribute) {
    case ATTR_MIN_VALUE: case ATTR_MAX_VALUE: case ATTR_INCR_VALUE:
        // Only numeric boxes and sliders have a range and step.
        if (c->kind != CTRL_NUMERIC && !IsSlide(c->kind)) break;
        if (attribute == ATTR_MIN_VALUE) c->minV = value;
        else if (attribute == ATTR_MAX_VALUE) c->maxV = value;
        else if (value > 0) c->incr = value;
        else return UiFail(UIE_BAD_VALUE, "the increment must be above 0");
        // A slider's value is pulled back inside the new bounds, taken in either order; numeric
        // boxes are clamped by setRange in ApplyNumericRange.
        if (IsSlide(c->kind)) c->value = std::clamp(c->value, std::min(c->minV, c->maxV), std::max(c->minV, c->maxV));
        ApplyNumericRange(c);
        return 0;
    case ATTR_INTERVAL:
        if (c->kind != CTRL_TIMER) break;
        // Written as a negation so that NaN is refused as well as 0 and below.
        if (!(value > 0)) return UiFail(UIE_BAD_VALUE, "the timer interval must be above 0");
        c->interval = value;
        // Rounded to milliseconds and kept at 1 ms or more, so 0.0004 s gives 1 ms rather than 0.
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
        // A text message shows its label as body text and a button shows it as its caption; for
        // other kinds the text is only stored for PlaceLabel.
        if (c->kind == CTRL_TEXT_MSG) static_cast<QLabel *>(c->body.data())->setText(QString::fromStdString(value));
        else if (auto *b = qobject_cast<QAbstractButton *>(c->body.data())) b->setText(QString::fromStdString(value));
        gSuppress--;
        PlaceLabel(c);
        return 0;
    // The family name is stored, and ApplyAppearance and PlaceLabel run as for the other font
    // attributes.
    case ATTR_TEXT_FONT: c->font = value; ApplyAppearance(c); PlaceLabel(c); return 0;
    case ATTR_TOOLTIP_TEXT: c->body->setToolTip(QString::fromStdString(value)); return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " does not take a text on " + c->constant);
}

// Every case sets v or jumps to bad, and *value is written only on success.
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
    // isHidden reads the control's own flag, so a control on a panel that is not shown yet still
    // reads as visible.
    case ATTR_VISIBLE: v = c->body->isHidden() ? 0 : 1; break;
    case ATTR_DIMMED: v = c->body->isEnabled() ? 0 : 1; break;
    case ATTR_LABEL_VISIBLE: v = c->labelVisible; break;
    case ATTR_TEXT_COLOR: v = c->textColor; break;
    // A negative bgColor means none was set, so the widget's Base palette color is reported, with
    // full transparency reported as VAL_TRANSPARENT.
    case ATTR_TEXT_BGCOLOR: v = c->bgColor < 0 ? RgbOf(c->body->palette().color(QPalette::Base)) : c->bgColor; break;
    case ATTR_TEXT_BOLD: v = c->bold; break;
    // Read from the font actually in use; Qt gives -1 when that font is sized in pixels.
    case ATTR_TEXT_POINT_SIZE: v = c->body->font().pointSize(); break;
    case ATTR_PRECISION: v = c->precision; break;
    case ATTR_DATA_TYPE:
        // Numeric boxes report their own type, sliders double, lists their first item's type, and
        // the text kinds string; an empty list and every other kind report integer.
        v = c->kind == CTRL_NUMERIC ? c->dataType : IsSlide(c->kind) ? VAL_DOUBLE
          : IsList(c->kind) && !c->items.empty() ? c->items[0].type
          : (c->kind == CTRL_STRING || c->kind == CTRL_TEXT_BOX || c->kind == CTRL_TEXT_MSG) ? VAL_STRING : VAL_INTEGER;
        break;
    case ATTR_CHECK_RANGE: v = c->checkRange; break;
    case ATTR_SHOW_INCDEC_ARROWS: {
        auto *sb = qobject_cast<QAbstractSpinBox *>(c->body.data());
        if (!sb) goto bad;
        v = sb->buttonSymbols() != QAbstractSpinBox::NoButtons;
        break;
    }
    case ATTR_CTRL_MODE: {
        auto *sb = qobject_cast<QAbstractSpinBox *>(c->body.data());
        auto *le = qobject_cast<QLineEdit *>(c->body.data());
        if (!sb && !le) goto bad;
        v = (sb ? sb->isReadOnly() : le->isReadOnly()) ? VAL_INDICATOR : VAL_HOT;
        break;
    }
    case ATTR_MAX_ENTRY_LENGTH: v = c->maxLength; break;
    case ATTR_CTRL_KIND: v = c->kind; break;
    case ATTR_CTRL_INDEX: if (!IsList(c->kind)) goto bad; v = ListIndex(c); break;
    case ATTR_NUM_ITEMS: if (!IsList(c->kind)) goto bad; v = (int)c->items.size(); break;
    // A timer counts as enabled while it is running.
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

// Range, increment and interval are read as doubles; every other attribute is the int getter's
// result widened.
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
    // Reports the family of the font the widget really uses, not the stored name.
    case ATTR_TEXT_FONT: *value = c->body->font().family().toStdString(); return 0;
    case ATTR_TOOLTIP_TEXT: *value = c->body->toolTip().toStdString(); return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a text of control " + c->constant);
}

// Gives the body's rectangle, grown to cover the label when one exists and is not hidden.
int GetCtrlBoundingRect(int panel, int control, UiRect *rect)
{
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    QRect g = c->body->geometry();
    if (c->label && !c->label->isHidden()) g = g.united(c->label->geometry());   /* also on a hidden panel */
    rect->top = g.top();
    rect->left = g.left();
    rect->height = g.height();
    rect->width = g.width();
    return 0;
}

/* ---- list items -------------------------------------------------------------------- */

static int InsertItem(int panel, int control, int index, const std::string &label, UiListEntry e, const QIcon &icon)
{
    // Every insert overload arrives here; the entry's type and value are already set, and only the
    // label and the position are added.
    int st;
    UiControl *c = Ctrl(panel, control, &st);
    if (!c) return st;
    if (!IsList(c->kind)) return UiFail(UIE_BAD_ATTRIBUTE, "control " + c->constant + " has no list items");
    int n = (int)c->items.size();
    // Any index outside 0..n appends, e.g. with 3 items both -1 and 7 become 3.
    if (index < 0 || index > n) index = n;
    e.label = label;
    // The entry and the widget row go in at the same index, so items and rows stay parallel.
    c->items.insert(c->items.begin() + index, e);
    gSuppress++;
    QString t = QString::fromStdString(label);
    if (auto *cb = qobject_cast<QComboBox *>(c->body.data())) {
        cb->insertItem(index, icon, t);
        // The first item put into an empty ring or list becomes current, so once there are items a
        // current row is always present.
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
    // Returns the index actually used, which can differ from the one asked for.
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
    // The picture is read before the control is looked up, so an unreadable file fails even when
    // the control is valid.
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
    // index may equal n only with a count of 0 or -1, which deletes nothing; on an empty list the
    // message reads "0..-1".
    if (index < 0 || index > n || (index == n && count != 0 && count != -1))
        return UiFail(UIE_BAD_INDEX, "DeleteListItem: index " + std::to_string(index) + " outside 0.." + std::to_string(n - 1));
    // A count of -1, or one that runs past the end, deletes up to the end, e.g. n = 5, index 3,
    // count 10 gives 2.
    if (count < 0 || index + count > n) count = n - index;
    gSuppress++;
    // Rows shift down after each removal, so the same index is removed count times; takeItem hands
    // the item over and it is deleted here.
    for (int k = 0; k < count; k++) {
        if (auto *cb = qobject_cast<QComboBox *>(c->body.data())) cb->removeItem(index);
        else if (auto *lw = qobject_cast<QListWidget *>(c->body.data())) delete lw->takeItem(index);
    }
    gSuppress--;
    // The entries are erased after the widget rows, so that both end up the same length.
    c->items.erase(c->items.begin() + index, c->items.begin() + index + count);
    return 0;
}

// Index 0 with count -1 deletes everything and is also accepted on an empty list.
int ClearListCtrl(int panel, int control) { return DeleteListItem(panel, control, 0, -1); }

int GetNumListItems(int panel, int control, int *count)
{
    return GetCtrlAttribute(panel, control, ATTR_NUM_ITEMS, count);
}

int GetCtrlIndex(int panel, int control, int *index) { return GetCtrlAttribute(panel, control, ATTR_CTRL_INDEX, index); }
int SetCtrlIndex(int panel, int control, int index) { return SetCtrlAttribute(panel, control, ATTR_CTRL_INDEX, index); }

// Sets *st and gives null when the control is missing, has no list or the index is outside its
// items; the pointer stays valid only until c->items changes.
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

// Gives the index of the first item that match accepts, so the lowest index wins among duplicate
// values.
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
        // The int is compared as a double, so 2 matches a double entry of 2.0 but not one of 2.5.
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
    // Entry has already checked the control, its kind and the index before FindControl runs, so c
    // and the row at index are looked up only after those checks pass.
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
    // The check state is changed with gSuppress raised, as with every other widget change the
    // program makes.
    lw->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    gSuppress--;
    return 0;
}
