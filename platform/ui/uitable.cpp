/*
** Table controls over QTableWidget. Cells are 1-based (column, row) outside
** and 0-based inside. Each cell's item carries its type, numeric value and
** precision; the column's header item carries the defaults new rows take
** (type, precision, text colour, bold). Ring and button cells are cell
** widgets tagged like the table itself, so clicks on them reach the
** table's callback.
*/
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "platform/text.h"
#include "platform/ui/uicore.h"
#include "platform/ui/uiinternal.h"
#include "platform/ui/uitest.h"

// Data roles kept on each cell item and on each column's header item: ROLE_TYPE holds a VAL_CELL_*
// type, ROLE_NUMBER the number a cell shows, ROLE_PRECISION its decimals, ROLE_DIMMED the dimmed
// flag, ROLE_BOLD the column's bold default (read from the header only) and ROLE_COLOR the text
// colour as the caller gave it. They start at Qt::UserRole, so they never overlap Qt's display,
// font or foreground roles.
enum { ROLE_TYPE = Qt::UserRole, ROLE_NUMBER, ROLE_PRECISION, ROLE_DIMMED, ROLE_BOLD, ROLE_COLOR };

// Finds the table control for (panel, control). On success it sets *st to 0, stores the control in
// *out when out is non-null and returns the widget. On failure it returns null with *st set:
// UIE_BAD_PANEL when the panel is unknown, UIE_BAD_CONTROL when only the control is, and
// UIE_BAD_ATTRIBUTE when the control exists but its body is not a QTableWidget. The functions
// below return st as their own status.
static QTableWidget *Table(int panel, int control, UiControl **out, int *st)
{
    UiControl *c = FindControl(panel, control);
    if (!c) {
        *st = UiFail(FindPanel(panel) ? UIE_BAD_CONTROL : UIE_BAD_PANEL,
                     "no control " + std::to_string(control) + " on panel " + std::to_string(panel));
        return nullptr;
    }
    // qobject_cast gives null for a body of another widget class and for a null body.
    auto *t = qobject_cast<QTableWidget *>(c->body.data());
    if (!t) {
        *st = UiFail(UIE_BAD_ATTRIBUTE, c->constant + " is not a table");
        return nullptr;
    }
    if (out) *out = c;
    *st = 0;
    return t;
}

// Checks a 1-based cell against the table's current size, from 1 up to columnCount and rowCount
// inclusive. For 3 columns and 5 rows, (3, 5) passes, while (4, 1) and (1, 0) fail with
// UIE_BAD_INDEX. Callers turn the cell into 0-based indexes only after this check passes.
static bool CellOk(QTableWidget *t, UiCell cell, int *st)
{
    if (cell.column < 1 || cell.row < 1 || cell.column > t->columnCount() || cell.row > t->rowCount()) {
        *st = UiFail(UIE_BAD_INDEX, "cell (" + std::to_string(cell.column) + ", " + std::to_string(cell.row) +
                                        ") outside the table's " + std::to_string(t->columnCount()) + " x " +
                                        std::to_string(t->rowCount()));
        return false;
    }
    return true;
}

// Returns the header item of 0-based column col. When there is none, it makes one labelled col + 1
// (column 0 shows "1") with type VAL_CELL_STRING and precision 2, so later reads of ROLE_TYPE and
// ROLE_PRECISION find a value. The table takes ownership of the new item.
static QTableWidgetItem *ColumnHeader(QTableWidget *t, int col)
{
    QTableWidgetItem *h = t->horizontalHeaderItem(col);
    if (!h) {
        h = new QTableWidgetItem(QString::number(col + 1));
        h->setData(ROLE_TYPE, VAL_CELL_STRING);
        h->setData(ROLE_PRECISION, 2);
        t->setHorizontalHeaderItem(col, h);
    }
    return h;
}

// A NaN gives an empty string, which is how a numeric cell holds "no value"; any other value goes
// through FormatDecimals with the given decimals.
static QString FormatNumber(double v, int precision)
{
    if (std::isnan(v)) return QString();   /* a numeric cell with no value shows blank */
    return QString::fromStdString(FormatDecimals(v, precision));
}

// The control is looked up again for each call, so a lambda needs only the panel and id. Rows and
// columns arrive 1-based. EVENT_VAL_CHANGED is sent only when changed is true and always before
// EVENT_COMMIT. Nothing is sent while gSuppress is non-zero, which keeps this file's own
// programmatic changes from reaching the callback.
static void CommitCell(int panel, int control, int row, int col, bool changed)
{
    if (gSuppress) return;
    if (changed) CallControl(FindControl(panel, control), EVENT_VAL_CHANGED, row, col);
    CallControl(FindControl(panel, control), EVENT_COMMIT, row, col);
}

/* Makes the cell (r, col) of the given type, with the widget a ring or button needs. */
static void SetupCell(UiControl *c, QTableWidget *t, int r, int col, int type)
{
    // gSuppress stays raised for the whole setup, so the itemChanged handler and CommitCell keep
    // quiet while the item's data and text change. The function has no early return, so the
    // matching decrement at the end always runs.
    gSuppress++;
    // The cell takes its precision, colour and bold from the column's header item, which
    // ColumnHeader creates when it is missing.
    QTableWidgetItem *h = ColumnHeader(t, col);
    QTableWidgetItem *it = t->item(r, col);
    // Rows made by insertRow and columns made by insertColumn have no items, so one is made here
    // for the getters to read.
    if (!it) {
        it = new QTableWidgetItem;
        t->setItem(r, col, it);
    }
    // The type replaces the old one. The precision is reset from the column on every call, so
    // changing a cell's type drops a precision that was set on that cell alone.
    it->setData(ROLE_TYPE, type);
    it->setData(ROLE_PRECISION, h->data(ROLE_PRECISION).toInt());
    // Colour and bold are only ever added here. A header without ROLE_COLOR, or without bold,
    // leaves the colour or font the cell already had.
    if (h->data(ROLE_COLOR).isValid()) {
        it->setData(ROLE_COLOR, h->data(ROLE_COLOR));
        it->setForeground(UiColor(h->data(ROLE_COLOR).toInt()));
    }
    if (h->data(ROLE_BOLD).toBool()) {
        QFont f = t->font();
        f.setBold(true);
        it->setFont(f);
    }
    // A numeric cell that never held a number gets 0, formatted at its precision and
    // right-aligned. A cell that already holds a number keeps both the number and its text.
    if (type == VAL_CELL_NUMERIC && !it->data(ROLE_NUMBER).isValid()) {
        it->setData(ROLE_NUMBER, 0.0);
        it->setText(FormatNumber(0.0, it->data(ROLE_PRECISION).toInt()));
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Any earlier ring or button widget is removed first, so a change from ring to string leaves a
    // plain item. Qt deletes the widget that is removed.
    t->removeCellWidget(r, col);
    // The panel and id are captured by value, so the lambdas never hold the UiControl pointer.
    int panel = c->panel, id = c->id;
    if (type == VAL_CELL_RING) {
        // The combo box starts empty; its items come from InsertTableCellRingItem.
        auto *cb = new QComboBox;
        // The widget's cell is found by scanning the whole table, because rows and columns
        // inserted or deleted since setup move it. The first match wins, and a widget that is no
        // longer in the table sends nothing. The commit passes changed = true, so the callback
        // gets EVENT_VAL_CHANGED and then EVENT_COMMIT.
        QObject::connect(cb, &QComboBox::activated, [panel, id, t, cb](int) {
            int row = -1, column = -1;
            for (int rr = 0; rr < t->rowCount() && row < 0; rr++)
                for (int cc = 0; cc < t->columnCount(); cc++)
                    if (t->cellWidget(rr, cc) == cb) { row = rr; column = cc; break; }
            if (row >= 0) CommitCell(panel, id, row + 1, column + 1, true);
        });
        t->setCellWidget(r, col, cb);
        TagControlWidget(c, cb);
    } else if (type == VAL_CELL_BUTTON) {
        // The button takes the item's current text as its caption. A later SetTableCellVal with a
        // string updates the caption and the item text together.
        auto *b = new QPushButton(it->text());
        // This uses the same scan as the ring, but a click commits with changed = false, so only
        // EVENT_COMMIT reaches the callback.
        QObject::connect(b, &QPushButton::clicked, [panel, id, t, b]() {
            for (int rr = 0; rr < t->rowCount(); rr++)
                for (int cc = 0; cc < t->columnCount(); cc++)
                    if (t->cellWidget(rr, cc) == b) return CommitCell(panel, id, rr + 1, cc + 1, false);
        });
        t->setCellWidget(r, col, b);
        TagControlWidget(c, b);
    }
    // The flags are rebuilt from scratch. The cell is always selectable and is enabled unless it
    // is dimmed. It is editable only when it is neither a button, a ring nor dimmed, because rings
    // and buttons take input through their widgets. ApplyCellLook applies the same rule.
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (type != VAL_CELL_BUTTON && type != VAL_CELL_RING && !it->data(ROLE_DIMMED).toBool()) fl |= Qt::ItemIsEditable;
    if (it->data(ROLE_DIMMED).toBool()) fl &= ~Qt::ItemIsEnabled;
    it->setFlags(fl);
    gSuppress--;
}

// Single selection is the default, and EnableTableRangeSelection widens it. Editing starts on a
// double-click, on the edit key or on any key press. Rows are 20 px tall by default.
QWidget *CreateTableWidget(UiControl *c, QWidget *parent)
{
    auto *t = new QTableWidget(parent);
    SetTableCellPainting(t);
    t->verticalHeader()->setDefaultSectionSize(20);
    t->horizontalHeader()->setHighlightSections(false);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    int panel = c->panel, id = c->id;
    // Each change to an item's text arrives here, whether it comes from the editor or from
    // SimulateTableCellEdit, and changes made under gSuppress return at once. For a numeric cell
    // the text is parsed: a number replaces ROLE_NUMBER, text that does not parse keeps the old
    // number, and in both cases the text is rewritten from ROLE_NUMBER. A typed "abc" therefore
    // shows the previous value again. The rewrite runs under gSuppress so it does not re-enter
    // this handler.
    QObject::connect(t, &QTableWidget::itemChanged, [panel, id, t](QTableWidgetItem *it) {
        if (gSuppress) return;
        if (it->data(ROLE_TYPE).toInt() == VAL_CELL_NUMERIC) {
            double v;
            gSuppress++;
            if (ParseDouble(it->text().toStdString(), &v)) it->setData(ROLE_NUMBER, v);
            it->setText(FormatNumber(it->data(ROLE_NUMBER).toDouble(), it->data(ROLE_PRECISION).toInt()));
            gSuppress--;
        }
        CommitCell(panel, id, t->row(it) + 1, t->column(it) + 1, true);
    });
    return t;
}

// Inserts count rows before 1-based row index; an index of -1 or rowCount + 1 appends. Valid
// indexes run from 1 to rowCount + 1, and a count of 0 inserts nothing. With 5 rows, index 2 and
// count 3 make 0-based rows 1, 2 and 3 new, and the old row 2 becomes row 5. Each new cell is set
// up from its column's header type, precision, colour and bold.
int InsertTableRows(int panel, int control, int index, int count)
{
    int st;
    UiControl *c;
    QTableWidget *t = Table(panel, control, &c, &st);
    if (!t) return st;
    int n = t->rowCount();
    if (index == -1) index = n + 1;
    if (index < 1 || index > n + 1 || count < 0)
        return UiFail(UIE_BAD_INDEX, "InsertTableRows: row " + std::to_string(index) + " outside 1.." + std::to_string(n + 1));
    // One gSuppress raise covers the whole loop, so no callback hears about the new cells.
    gSuppress++;
    for (int k = 0; k < count; k++) {
        int r = index - 1 + k;
        t->insertRow(r);
        for (int col = 0; col < t->columnCount(); col++)
            SetupCell(c, t, r, col, ColumnHeader(t, col)->data(ROLE_TYPE).toInt());
    }
    gSuppress--;
    return 0;
}

// Deletes rows starting at 1-based index. An index of rowCount + 1 deletes nothing. A negative
// count, or one that runs past the end, is cut to the rows that remain: with 5 rows, index 4 and
// count 10 give count = 5 - 3 = 2, so rows 4 and 5 go.
int DeleteTableRows(int panel, int control, int index, int count)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    int n = t->rowCount();
    if (index < 1 || index > n + 1) return UiFail(UIE_BAD_INDEX, "DeleteTableRows: row " + std::to_string(index) + " outside the table");
    if (count < 0 || index - 1 + count > n) count = n - (index - 1);
    gSuppress++;
    // Each removal happens at the same 0-based place, because the rows after it move up into that
    // place.
    for (int k = 0; k < count; k++) t->removeRow(index - 1);
    gSuppress--;
    return 0;
}

// Inserts count columns of the given type before 1-based index, with the same index rules as
// InsertTableRows. Each new column gets a fresh header item with an empty label, the type and
// precision 2, in place of the numbered label ColumnHeader would make. Every existing row's cell
// in the new column is then set up from that header.
int InsertTableColumns(int panel, int control, int index, int count, UiCellType type)
{
    int st;
    UiControl *c;
    QTableWidget *t = Table(panel, control, &c, &st);
    if (!t) return st;
    int n = t->columnCount();
    if (index == -1) index = n + 1;
    if (index < 1 || index > n + 1 || count < 0)
        return UiFail(UIE_BAD_INDEX, "InsertTableColumns: column " + std::to_string(index) + " outside 1.." + std::to_string(n + 1));
    gSuppress++;
    for (int k = 0; k < count; k++) {
        int col = index - 1 + k;
        t->insertColumn(col);
        QTableWidgetItem *h = new QTableWidgetItem(QString());
        h->setData(ROLE_TYPE, (int)type);
        h->setData(ROLE_PRECISION, 2);
        t->setHorizontalHeaderItem(col, h);
        for (int r = 0; r < t->rowCount(); r++) SetupCell(c, t, r, col, type);
    }
    gSuppress--;
    return 0;
}

// Follows the same index and count rules as DeleteTableRows, applied to columns. Each removal at
// index - 1 shifts the following columns left into that place.
int DeleteTableColumns(int panel, int control, int index, int count)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    int n = t->columnCount();
    if (index < 1 || index > n + 1) return UiFail(UIE_BAD_INDEX, "DeleteTableColumns: column outside the table");
    if (count < 0 || index - 1 + count > n) count = n - (index - 1);
    gSuppress++;
    for (int k = 0; k < count; k++) t->removeColumn(index - 1);
    gSuppress--;
    return 0;
}

int GetNumTableRows(int panel, int control, int *rows)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    *rows = t->rowCount();
    return 0;
}

int GetNumTableColumns(int panel, int control, int *columns)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    *columns = t->columnCount();
    return 0;
}

// Sets one cell from a number; the int and double SetTableCellVal and SetTableCellRangeVals all
// come here. For a ring cell, the number selects that item index. setCurrentIndex does not emit
// activated, so the callback hears nothing. Other cell types store the number and show it
// formatted: numeric cells at their precision, string and button cells with no decimals. Storing
// ROLE_NUMBER on a string cell makes GetTableCellVal read that number rather than parse the text.
static int SetCellNumber(int panel, int control, UiCell cell, double v)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!CellOk(t, cell, &st)) return st;
    QTableWidgetItem *it = t->item(cell.row - 1, cell.column - 1);
    gSuppress++;
    if (it->data(ROLE_TYPE).toInt() == VAL_CELL_RING) {
        auto *cb = qobject_cast<QComboBox *>(t->cellWidget(cell.row - 1, cell.column - 1));
        // The cast truncates toward zero: 1.9 selects item 1, and -0.5 gives item 0. An index
        // outside 0..count-1 fails with UIE_BAD_VALUE and keeps the current selection.
        int i = (int)v;
        if (cb && i >= 0 && i < cb->count()) cb->setCurrentIndex(i);
        else st = UiFail(UIE_BAD_VALUE, "ring cell has no item " + std::to_string(i));
    } else {
        // A NaN stored here shows as a blank cell and still reads back as NaN.
        const QString text = FormatNumber(v, it->data(ROLE_TYPE).toInt() == VAL_CELL_NUMERIC ? it->data(ROLE_PRECISION).toInt() : 0);
        const Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter;
        if (text == it->text() && it->textAlignment() == int(align)) {
            /* The cell shows this already: the number is kept for reading
            ** back, but the view hears nothing and repaints nothing. */
            const QSignalBlocker quiet(t->model());
            it->setData(ROLE_NUMBER, v);
        } else {
            it->setData(ROLE_NUMBER, v);
            it->setText(text);
            it->setTextAlignment(align);
        }
    }
    gSuppress--;
    return st;
}

// The int overload converts the int to double without loss and takes the same path as the double
// overload.
int SetTableCellVal(int panel, int control, UiCell cell, int value) { return SetCellNumber(panel, control, cell, value); }
int SetTableCellVal(int panel, int control, UiCell cell, double value) { return SetCellNumber(panel, control, cell, value); }

// A numeric cell parses the string and goes through SetCellNumber; text that is not a number fails
// with UIE_BAD_VALUE and changes nothing. A ring cell selects the first item whose text matches
// exactly, without notifying the callback. String and button cells take the text, and a button's
// caption follows it.
int SetTableCellVal(int panel, int control, UiCell cell, const std::string &value)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!CellOk(t, cell, &st)) return st;
    QTableWidgetItem *it = t->item(cell.row - 1, cell.column - 1);
    int type = it->data(ROLE_TYPE).toInt();
    if (type == VAL_CELL_NUMERIC) {
        double v;
        if (!ParseDouble(value, &v)) return UiFail(UIE_BAD_VALUE, "\"" + value + "\" is not a number for a numeric cell");
        return SetCellNumber(panel, control, cell, v);
    }
    gSuppress++;
    QString q = QString::fromStdString(value);
    if (type == VAL_CELL_RING) {
        auto *cb = qobject_cast<QComboBox *>(t->cellWidget(cell.row - 1, cell.column - 1));
        int i = cb ? cb->findText(q) : -1;
        if (i >= 0) cb->setCurrentIndex(i);
        else st = UiFail(UIE_BAD_VALUE, "ring cell has no item \"" + value + "\"");
    } else {
        it->setText(q);
        if (auto *b = qobject_cast<QPushButton *>(t->cellWidget(cell.row - 1, cell.column - 1))) b->setText(q);
    }
    gSuppress--;
    return st;
}

// Reads a cell as a number in this order. A ring cell gives its selected index, or -1 when nothing
// is selected or there is no combo box. Any other cell gives its stored ROLE_NUMBER when one was
// set by SetCellNumber, an edit or setup. Failing that, the text is parsed, and text that is not a
// number fails with UIE_BAD_VALUE.
int GetTableCellVal(int panel, int control, UiCell cell, double *value)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!CellOk(t, cell, &st)) return st;
    QTableWidgetItem *it = t->item(cell.row - 1, cell.column - 1);
    if (it->data(ROLE_TYPE).toInt() == VAL_CELL_RING) {
        auto *cb = qobject_cast<QComboBox *>(t->cellWidget(cell.row - 1, cell.column - 1));
        *value = cb ? cb->currentIndex() : -1;
        return 0;
    }
    if (it->data(ROLE_NUMBER).isValid()) {
        *value = it->data(ROLE_NUMBER).toDouble();
        return 0;
    }
    double v;
    if (!ParseDouble(it->text().toStdString(), &v)) return UiFail(UIE_BAD_VALUE, "the cell holds no number");
    *value = v;
    return 0;
}

// Rounds the double reading to the nearest int, with halves going away from zero: 2.5 gives 3 and
// -2.5 gives -3. A negative status is returned unchanged and leaves *value alone.
int GetTableCellVal(int panel, int control, UiCell cell, int *value)
{
    double d;
    int st = GetTableCellVal(panel, control, cell, &d);
    if (st < 0) return st;
    *value = (int)std::lround(d);
    return 0;
}

// Reads the text on show. For a ring cell that is the current item's text, empty when nothing is
// selected. For any other cell it is the item's text, so a numeric cell gives its formatted text
// rather than its full-precision number.
int GetTableCellVal(int panel, int control, UiCell cell, std::string *value)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!CellOk(t, cell, &st)) return st;
    if (auto *cb = qobject_cast<QComboBox *>(t->cellWidget(cell.row - 1, cell.column - 1))) {
        *value = cb->currentText().toStdString();
        return 0;
    }
    *value = t->item(cell.row - 1, cell.column - 1)->text().toStdString();
    return 0;
}

// Values are laid out column by column: value k goes to column first.column + k / rows and row
// first.row + k % rows. For first (2, 3) with 2 columns and 3 rows, values 0..2 fill rows 3..5 of
// column 2 and values 3..5 fill the same rows of column 3. A null values pointer fails even when
// the size is zero.
int SetTableCellRangeVals(int panel, int control, UiCell first, int columns, int rows, const double *values)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (columns < 0 || rows < 0 || !values) return UiFail(UIE_BAD_VALUE, "SetTableCellRangeVals: bad size");
    if (columns == 0 || rows == 0) return 0;
    UiCell last{first.column + columns - 1, first.row + rows - 1};
    // Both corners are checked before any write, so a block that crosses the table's edge writes
    // nothing. A cell that refuses its value, such as a ring without that item, is skipped, and
    // the call still returns 0.
    if (!CellOk(t, first, &st) || !CellOk(t, last, &st)) return st;
    for (int c = 0; c < columns; c++)
        for (int r = 0; r < rows; r++)
            SetCellNumber(panel, control, {first.column + c, first.row + r}, values[c * rows + r]);
    return 0;
}

// Brings a cell's flags, text colour and widget in line with its ROLE_DIMMED, ROLE_TYPE and
// ROLE_COLOR. setFlag changes only the enabled and editable bits and keeps the others, such as
// selectable. With neither dimming nor a caller colour, the foreground role is cleared so the
// table's default text colour applies.
static void ApplyCellLook(QTableWidget *t, QTableWidgetItem *it, int r, int col)
{
    Qt::ItemFlags fl = it->flags();
    bool dim = it->data(ROLE_DIMMED).toBool();
    int type = it->data(ROLE_TYPE).toInt();
    fl.setFlag(Qt::ItemIsEnabled, !dim);
    fl.setFlag(Qt::ItemIsEditable, !dim && type != VAL_CELL_RING && type != VAL_CELL_BUTTON);
    it->setFlags(fl);
    /* A cell's own text colour would hide that it is dimmed: a dimmed cell
    ** is drawn in the style's greyed text, and gets its colour back after. */
    if (dim) it->setForeground(t->palette().color(QPalette::Disabled, QPalette::Text));
    else if (it->data(ROLE_COLOR).isValid()) it->setForeground(UiColor(it->data(ROLE_COLOR).toInt()));
    else it->setData(Qt::ForegroundRole, QVariant());
    // A dimmed ring or button widget is disabled, so it takes no clicks, and SimulateTableButton
    // refuses it.
    if (QWidget *w = t->cellWidget(r, col)) w->setEnabled(!dim);
}

// Sets one attribute of one cell, all under gSuppress so no callback hears it. Colour and dimming
// go through ApplyCellLook so both stay consistent. A type change runs SetupCell, which keeps the
// cell's number but takes precision, colour and bold from the column header again. Bold replaces
// the cell's font with the table's font, bold or not.
int SetTableCellAttribute(int panel, int control, UiCell cell, int attribute, int value)
{
    int st;
    UiControl *c;
    QTableWidget *t = Table(panel, control, &c, &st);
    if (!t) return st;
    if (!CellOk(t, cell, &st)) return st;
    int r = cell.row - 1, col = cell.column - 1;
    QTableWidgetItem *it = t->item(r, col);
    gSuppress++;
    switch (attribute) {
    case ATTR_TEXT_COLOR: it->setData(ROLE_COLOR, value); ApplyCellLook(t, it, r, col); break;
    // VAL_TRANSPARENT clears the brush, and GetTableCellAttribute reads an empty brush back as
    // VAL_TRANSPARENT.
    case ATTR_TEXT_BGCOLOR: it->setBackground(value == VAL_TRANSPARENT ? QBrush() : QBrush(UiColor(value))); break;
    case ATTR_CELL_DIMMED: it->setData(ROLE_DIMMED, value != 0); ApplyCellLook(t, it, r, col); break;
    case ATTR_CELL_TYPE:
        // The check treats the cell types as one contiguous range from VAL_CELL_STRING to
        // VAL_CELL_BUTTON.
        if (value < VAL_CELL_STRING || value > VAL_CELL_BUTTON) st = UiFail(UIE_BAD_VALUE, "unknown cell type");
        else SetupCell(c, t, r, col, value);
        break;
    case ATTR_PRECISION:
        // The precision is clamped, so 20 becomes 15 and -1 becomes 0. Only a numeric cell that
        // holds a number is reformatted at once.
        it->setData(ROLE_PRECISION, std::clamp(value, 0, 15));
        if (it->data(ROLE_NUMBER).isValid() && it->data(ROLE_TYPE).toInt() == VAL_CELL_NUMERIC)
            it->setText(FormatNumber(it->data(ROLE_NUMBER).toDouble(), it->data(ROLE_PRECISION).toInt()));
        break;
    case ATTR_TEXT_BOLD: {
        QFont f = t->font();
        f.setBold(value != 0);
        it->setFont(f);
        break;
    }
    default:
        st = UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a cell attribute");
    }
    gSuppress--;
    return st;
}

// Text colour reads the caller's colour when one was set. Otherwise it reads the item's foreground
// as 0xRRGGBB with the alpha dropped, which is the greyed colour while the cell is dimmed and
// black (0) when no brush is set. Background reads VAL_TRANSPARENT when there is no brush. The
// other attributes read their roles, or the item's font for bold.
int GetTableCellAttribute(int panel, int control, UiCell cell, int attribute, int *value)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!CellOk(t, cell, &st)) return st;
    QTableWidgetItem *it = t->item(cell.row - 1, cell.column - 1);
    switch (attribute) {
    case ATTR_TEXT_COLOR:
        *value = it->data(ROLE_COLOR).isValid() ? it->data(ROLE_COLOR).toInt() : (int)(it->foreground().color().rgb() & 0xFFFFFF);
        return 0;
    case ATTR_TEXT_BGCOLOR:
        *value = it->background().style() == Qt::NoBrush ? VAL_TRANSPARENT : (int)(it->background().color().rgb() & 0xFFFFFF);
        return 0;
    case ATTR_CELL_DIMMED: *value = it->data(ROLE_DIMMED).toBool(); return 0;
    case ATTR_CELL_TYPE: *value = it->data(ROLE_TYPE).toInt(); return 0;
    case ATTR_PRECISION: *value = it->data(ROLE_PRECISION).toInt(); return 0;
    case ATTR_TEXT_BOLD: *value = it->font().bold(); return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a cell attribute");
}

// Inserts a label into a ring cell's list at a 0-based index. A negative or too-large index
// appends: with 3 items, an index of 7 or -1 puts the label at 3. The call fails when the cell has
// no combo box. The first item put into an empty combo box becomes its current item.
int InsertTableCellRingItem(int panel, int control, UiCell cell, int index, const std::string &label)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!CellOk(t, cell, &st)) return st;
    auto *cb = qobject_cast<QComboBox *>(t->cellWidget(cell.row - 1, cell.column - 1));
    if (!cb) return UiFail(UIE_BAD_ATTRIBUTE, "the cell is not a ring cell");
    gSuppress++;
    cb->insertItem(index < 0 || index > cb->count() ? cb->count() : index, QString::fromStdString(label));
    gSuppress--;
    return 0;
}

// Checks a 1-based column alone, from 1 to columnCount, the same way CellOk checks a cell.
static bool ColumnOk(QTableWidget *t, int column, int *st)
{
    if (column < 1 || column > t->columnCount()) {
        *st = UiFail(UIE_BAD_INDEX, "column " + std::to_string(column) + " outside the table");
        return false;
    }
    return true;
}

/* Column width a text needs in a cell: the text as the cell lays it out
** (in fractions of a pixel, rounded up), the style's margins on both sides
** and the grid line, which the table draws inside the column. */
static int CellWidthFor(QTableWidget *t, const QFont &font, const QString &fontKey, const QString &text)
{
    // For example, a margin metric of 2 and a text of 30.2 px with the grid shown give 31 + 2 * (2
    // + 1) + 1 = 38 px.
    const int margins = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    return (int)std::ceil(UiTextAdvance(font, fontKey, text)) + margins + (t->showGrid() ? 1 : 0);
}

/* The font of a column's cells: the table's, bold when the column is. */
static QFont ColumnCellFont(QTableWidget *t, int col)
{
    // The first row's cell decides when it carries a font of its own, such as a bold font set at
    // setup. With no rows, or no such font, the table's font is used, made bold by the header's
    // ROLE_BOLD.
    QTableWidgetItem *first = t->rowCount() > 0 ? t->item(0, col) : nullptr;
    if (first && first->data(Qt::FontRole).isValid()) return first->font();   /* the cells' own font */
    QFont font = t->font();
    font.setBold(ColumnHeader(t, col)->data(ROLE_BOLD).toBool());
    return font;
}

// Only ever widens the column: a 60 px column that needs 75 px becomes 75 px, while a need of 40
// px leaves it at 60. The need covers the header label and each number formatted at the column's
// precision. Table and column errors come from TableColumnWidthNeeded before the count check. A
// negative count gives an empty list there and then fails with UIE_BAD_VALUE.
int FitTableColumnToNumbers(int panel, int control, int column, const double *values, int count)
{
    int need = 0;
    int st = TableColumnWidthNeeded(panel, control, column, {}, std::vector<double>(values, values + std::max(count, 0)),
                                    &need);
    if (st != 0) return st;
    if (count < 0 || (count > 0 && !values)) return UiFail(UIE_BAD_VALUE, "FitTableColumnToNumbers: bad count");
    QTableWidget *t = Table(panel, control, nullptr, &st);
    t->setColumnWidth(column - 1, std::max(need, t->columnWidth(column - 1)));
    return 0;
}

// Computes the width a column needs without changing it. The result is the largest of the header
// section's size hint (0 when the header is hidden), each text's cell width and each number's cell
// width. Numbers are formatted at the column header's precision, not at any precision a single
// cell has. With empty lists, only the header's hint counts.
int TableColumnWidthNeeded(int panel, int control, int column, const std::vector<std::string> &texts,
                           const std::vector<double> &numbers, int *width)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!ColumnOk(t, column, &st)) return st;
    const QFont font = ColumnCellFont(t, column - 1);
    const int precision = ColumnHeader(t, column - 1)->data(ROLE_PRECISION).toInt();
    /* the column's label too, as its header lays it out */
    int need = t->horizontalHeader()->isHidden() ? 0 : t->horizontalHeader()->sectionSizeHint(column - 1);
    // The font's key is computed once and passed to every measurement.
    const QString fontKey = font.key();
    for (const std::string &s : texts)
        need = std::max(need, CellWidthFor(t, font, fontKey, QString::fromStdString(s)));
    for (double v : numbers)
        need = std::max(need, CellWidthFor(t, font, fontKey, FormatNumber(v, precision)));
    *width = need;
    return 0;
}

// Computes the width left for columns inside the table. From the widget's width it takes the frame
// on both sides, the row-label header when it is shown, and the vertical scroll bar's extent when
// the rows overflow and the bar is not forced off. For a 400 px widget with a 1 px frame, a 30 px
// side header and a 16 px bar, that gives 400 - 2 - 30 - 16 = 352. The result is never below 0.
int GetTableColumnsRoom(int panel, int control, int *width)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    const int frame = 2 * t->frameWidth();
    const QHeaderView *top = t->horizontalHeader(), *side = t->verticalHeader();
    int room = t->width() - frame - (side->isHidden() ? 0 : side->sizeHint().width());
    int rows = 0;
    for (int r = 0; r < t->rowCount(); r++) rows += t->rowHeight(r);
    // The header's height is the larger of its minimum height and its size hint, and it is 0 when
    // the header is hidden.
    const int head = top->isHidden() ? 0 : std::max(top->minimumHeight(), top->sizeHint().height());
    // The rows count as overflowing when their summed height exceeds the height left under the
    // column header, which is where the vertical bar would appear.
    if (t->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && rows > t->height() - frame - head)
        room -= t->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, t->verticalScrollBar());
    *width = std::max(0, room);
    return 0;
}

// Sets a column attribute. Width sets the column directly, with negatives becoming 0. Type is
// stored on the header and every cell is rebuilt through SetupCell. Bold, colour and precision
// (clamped to 0..15) become the header's defaults for rows inserted later, then reach the existing
// cells through the loop at the end. Background and dimming are not kept on the header, so they
// reach only the rows that exist now.
int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value)
{
    int st;
    UiControl *c;
    QTableWidget *t = Table(panel, control, &c, &st);
    if (!t) return st;
    if (!ColumnOk(t, column, &st)) return st;
    int col = column - 1;
    QTableWidgetItem *h = ColumnHeader(t, col);
    switch (attribute) {
    case ATTR_COLUMN_WIDTH: t->setColumnWidth(col, std::max(0, value)); return 0;
    case ATTR_TEXT_BOLD: {
        h->setData(ROLE_BOLD, value != 0);
        QFont f = t->font();
        f.setBold(value != 0);
        // The header item is also the column's label, so the label itself turns bold or plain.
        h->setFont(f);
        break;
    }
    case ATTR_TEXT_COLOR:
        h->setData(ROLE_COLOR, value);
        h->setForeground(UiColor(value));
        break;
    case ATTR_CELL_TYPE:
        if (value < VAL_CELL_STRING || value > VAL_CELL_BUTTON) return UiFail(UIE_BAD_VALUE, "unknown cell type");
        h->setData(ROLE_TYPE, value);
        for (int r = 0; r < t->rowCount(); r++) SetupCell(c, t, r, col, value);
        return 0;
    case ATTR_PRECISION:
        h->setData(ROLE_PRECISION, std::clamp(value, 0, 15));
        break;
    case ATTR_TEXT_BGCOLOR: case ATTR_CELL_DIMMED: break;
    default:
        return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a column attribute");
    }
    // Each existing cell goes through the single-cell setter, so it gets the same rules as when
    // set alone: the dimmed colour, and reformatting on a precision change.
    for (int r = 0; r < t->rowCount(); r++) SetTableCellAttribute(panel, control, {column, r + 1}, attribute, value);
    return 0;
}

int SetTableColumnAttribute(int panel, int control, int column, int attribute, const std::string &value)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!ColumnOk(t, column, &st)) return st;
    // Only ATTR_LABEL_TEXT takes a string. It sets the header item's text, and ColumnHeader
    // creates the item when it is missing.
    if (attribute != ATTR_LABEL_TEXT) return UiFail(UIE_BAD_ATTRIBUTE, "column attribute does not take a text");
    ColumnHeader(t, column - 1)->setText(QString::fromStdString(value));
    return 0;
}

// Reads the header's defaults. An unset colour reads VAL_BLACK. Type and precision always have
// values, because ColumnHeader and InsertTableColumns set both.
int GetTableColumnAttribute(int panel, int control, int column, int attribute, int *value)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!ColumnOk(t, column, &st)) return st;
    QTableWidgetItem *h = ColumnHeader(t, column - 1);
    switch (attribute) {
    case ATTR_COLUMN_WIDTH: *value = t->columnWidth(column - 1); return 0;
    case ATTR_TEXT_BOLD: *value = h->data(ROLE_BOLD).toBool(); return 0;
    case ATTR_TEXT_COLOR: *value = h->data(ROLE_COLOR).isValid() ? h->data(ROLE_COLOR).toInt() : VAL_BLACK; return 0;
    case ATTR_CELL_TYPE: *value = h->data(ROLE_TYPE).toInt(); return 0;
    case ATTR_PRECISION: *value = h->data(ROLE_PRECISION).toInt(); return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a column attribute");
}

// Reads a column label. A column whose header item was made by ColumnHeader reads its number, so
// column 3 gives "3". A column made by InsertTableColumns reads empty until a label is set.
int GetTableColumnAttribute(int panel, int control, int column, int attribute, std::string *value)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!ColumnOk(t, column, &st)) return st;
    if (attribute != ATTR_LABEL_TEXT) return UiFail(UIE_BAD_ATTRIBUTE, "column attribute is not a text");
    *value = ColumnHeader(t, column - 1)->text().toStdString();
    return 0;
}

// Height sets the row directly, with negatives becoming 0. Text colour, background and dimming are
// set on each cell of the row through SetTableCellAttribute. Nothing is stored for the row itself,
// so columns inserted later do not take these settings.
int SetTableRowAttribute(int panel, int control, int row, int attribute, int value)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (row < 1 || row > t->rowCount()) return UiFail(UIE_BAD_INDEX, "row " + std::to_string(row) + " outside the table");
    if (attribute == ATTR_ROW_HEIGHT) {
        t->setRowHeight(row - 1, std::max(0, value));
        return 0;
    }
    if (attribute != ATTR_TEXT_COLOR && attribute != ATTR_TEXT_BGCOLOR && attribute != ATTR_CELL_DIMMED)
        return UiFail(UIE_BAD_ATTRIBUTE, "attribute " + std::to_string(attribute) + " is not a row attribute");
    for (int col = 1; col <= t->columnCount(); col++) SetTableCellAttribute(panel, control, {col, row}, attribute, value);
    return 0;
}

int SetTableRowAttribute(int panel, int control, int row, int attribute, const std::string &value)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (row < 1 || row > t->rowCount()) return UiFail(UIE_BAD_INDEX, "row " + std::to_string(row) + " outside the table");
    if (attribute != ATTR_LABEL_TEXT) return UiFail(UIE_BAD_ATTRIBUTE, "row attribute does not take a text");
    // A new vertical header item replaces the row's label, and the table takes ownership of it.
    t->setVerticalHeaderItem(row - 1, new QTableWidgetItem(QString::fromStdString(value)));
    return 0;
}

int GetTableRowAttribute(int panel, int control, int row, int attribute, std::string *value)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (row < 1 || row > t->rowCount()) return UiFail(UIE_BAD_INDEX, "row " + std::to_string(row) + " outside the table");
    if (attribute != ATTR_LABEL_TEXT) return UiFail(UIE_BAD_ATTRIBUTE, "row attribute is not a text");
    // With no header item set, the row reads as its number, so row 4 gives "4".
    QTableWidgetItem *h = t->verticalHeaderItem(row - 1);
    *value = h ? h->text().toStdString() : std::to_string(row);
    return 0;
}

// Maps a point from the panel's content coordinates into the table's viewport and returns the
// 1-based cell under it. A point over the headers, outside the viewport, or past the last row or
// column gives a default UiCell.
int GetTableCellFromPoint(int panel, int control, int x, int y, UiCell *cell)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    UiPanel *p = FindPanel(panel);
    QPoint v = t->viewport()->mapFrom(p->content, QPoint(x, y));
    UiCell found;
    if (t->viewport()->rect().contains(v)) {
        // rowAt and columnAt take viewport coordinates, include the scroll offset, and give -1
        // past the last row or column.
        int r = t->rowAt(v.y()), c = t->columnAt(v.x());
        if (r >= 0 && c >= 0) found = {c + 1, r + 1};
    }
    *cell = found;
    return 0;
}

int GetActiveTableCell(int panel, int control, UiCell *cell)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    *cell = t->currentRow() >= 0 && t->currentColumn() >= 0 ? UiCell{t->currentColumn() + 1, t->currentRow() + 1} : UiCell{};
    return 0;
}

int SetActiveTableCell(int panel, int control, UiCell cell)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!CellOk(t, cell, &st)) return st;
    gSuppress++;
    // NoUpdate moves the current cell without touching the selection, and gSuppress keeps the
    // change quiet.
    t->setCurrentCell(cell.row - 1, cell.column - 1, QItemSelectionModel::NoUpdate);
    gSuppress--;
    return 0;
}

int EnableTableRangeSelection(int panel, int control)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    // Lets the user select one rectangular block, which GetTableSelection reports.
    t->setSelectionMode(QAbstractItemView::ContiguousSelection);
    return 0;
}

// Reports the bounding box of all selected ranges as 1-based cells. For example, 0-based ranges of
// rows 1..2 in column 0 and row 3 in column 2 give first (1, 2) and last (3, 4). With no
// selection, both cells are set to a default UiCell.
int GetTableSelection(int panel, int control, UiCell *first, UiCell *last)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    *first = *last = UiCell{};
    const QList<QTableWidgetSelectionRange> ranges = t->selectedRanges();
    if (ranges.isEmpty())
        return 0;
    // The loop starts from sizes that every real range shrinks or grows past, so the first range
    // sets all four bounds.
    int top = t->rowCount(), left = t->columnCount(), bottom = -1, right = -1;
    for (const QTableWidgetSelectionRange &r : ranges) {
        top = std::min(top, r.topRow()), left = std::min(left, r.leftColumn());
        bottom = std::max(bottom, r.bottomRow()), right = std::max(right, r.rightColumn());
    }
    *first = UiCell{left + 1, top + 1};
    *last = UiCell{right + 1, bottom + 1};
    return 0;
}

int SetTableSelection(int panel, int control, UiCell first, UiCell last)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    // The corners can come in any order: min and max sort them, so (3, 1) to (1, 4) selects
    // columns 1..3 and rows 1..4. The earlier selection is cleared first. The range takes its four
    // bounds as top row, left column, bottom row, right column, all 0-based.
    if (!CellOk(t, first, &st) || !CellOk(t, last, &st)) return st;
    t->clearSelection();
    t->setRangeSelected(QTableWidgetSelectionRange(std::min(first.row, last.row) - 1, std::min(first.column, last.column) - 1,
                                                   std::max(first.row, last.row) - 1, std::max(first.column, last.column) - 1),
                        true);
    return 0;
}

// Gives the cell's rectangle in panel content coordinates, filled as y, x, height, width.
// visualRect works in viewport coordinates that include the scroll, so a cell scrolled out of view
// gets a position outside the viewport.
int GetTableCellRect(int panel, int control, UiCell cell, UiRect *rect)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!CellOk(t, cell, &st)) return st;
    const QRect r = t->visualRect(t->model()->index(cell.row - 1, cell.column - 1));
    const QPoint q = t->viewport()->mapTo(FindPanel(panel)->content, r.topLeft());
    *rect = UiRect{q.y(), q.x(), r.height(), r.width()};
    return 0;
}

// QRect's centre rounds down for even sizes: a cell 80 px wide starting at x 0 gives x 39.
int TableCellPanelPoint(int panel, int control, UiCell cell, int *x, int *y)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!CellOk(t, cell, &st)) return st;
    QRect r = t->visualRect(t->model()->index(cell.row - 1, cell.column - 1));
    QPoint q = t->viewport()->mapTo(FindPanel(panel)->content, r.center());
    *x = q.x();
    *y = q.y();
    return 0;
}

/* ---- test actions on cells ------------------------------------------------------ */

int SimulateTableCellEdit(int panel, int control, UiCell cell, const std::string &text)
{
    int st;
    UiControl *c;
    QTableWidget *t = Table(panel, control, &c, &st);
    if (!t) return st;
    if (!CellOk(t, cell, &st)) return st;
    QTableWidgetItem *it = t->item(cell.row - 1, cell.column - 1);
    // The edit is refused when the control as a whole is not editable (tableEditable) or when the
    // cell's flags exclude editing, which is the case for dimmed, ring and button cells. The user
    // could not edit those either.
    if (!c->tableEditable || !(it->flags() & Qt::ItemIsEditable))
        return UiFail(UIE_BAD_ATTRIBUTE, "the cell cannot be edited");
    it->setText(QString::fromStdString(text));   /* itemChanged: the same path as the editor's commit */
    return 0;
}

// Acts like a user's click on the cell's widget. A button is clicked, so the callback gets only
// EVENT_COMMIT. A ring moves to its next item and emits activated by hand, because setCurrentIndex
// does not emit it. The callback then gets EVENT_VAL_CHANGED and EVENT_COMMIT. A dimmed widget
// refuses the click.
int SimulateTableButton(int panel, int control, UiCell cell)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (!CellOk(t, cell, &st)) return st;
    QWidget *w = t->cellWidget(cell.row - 1, cell.column - 1);
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        if (!b->isEnabled()) return UiFail(UIE_BAD_ATTRIBUTE, "the button cell is dimmed");
        b->click();
        return 0;
    }
    if (auto *cb = qobject_cast<QComboBox *>(w)) {
        if (!cb->isEnabled()) return UiFail(UIE_BAD_ATTRIBUTE, "the ring cell is dimmed");
        // The index wraps after the last item: with 3 items at index 2, the next index is 0. With
        // no items, the divisor is 1 and the result is 0.
        int next = (cb->currentIndex() + 1) % std::max(1, cb->count());
        cb->setCurrentIndex(next);
        emit cb->activated(next);
        return 0;
    }
    return UiFail(UIE_BAD_ATTRIBUTE, "the cell is not a button or ring cell");
}

// Row 0 with a valid column asks about that column's label in the top header. Column 0 asks about
// the row's label in the side header. Any other cell must fit its text in its column and lie
// wholly inside the viewport, both across and down.
int TableCellShownWhole(int panel, int control, UiCell cell, int *whole)
{
    int st;
    QTableWidget *t = Table(panel, control, nullptr, &st);
    if (!t) return st;
    if (cell.row == 0 && cell.column >= 1 && cell.column <= t->columnCount()) {
        /* the column's label in the top header, over the column it names */
        const QHeaderView *top = t->horizontalHeader();
        const QTableWidgetItem *h = t->horizontalHeaderItem(cell.column - 1);
        const int margins = 2 * t->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, top);
        // The label needs its advance rounded up plus the header margin on both sides. For a 41.3
        // px label and a 4 px margin, that is 42 + 8 = 50, which fits a 50 px column but not a 49
        // px one. A hidden header never counts as shown.
        const int need = (int)std::ceil(QFontMetricsF(top->font()).horizontalAdvance(h ? h->text() : QString())) + margins;
        *whole = !top->isHidden() && need <= t->columnWidth(cell.column - 1);
        return 0;
    }
    const bool rowLabel = cell.column == 0;
    // A row label is checked as cell (1, row), so a table with no columns fails the check.
    if (!CellOk(t, rowLabel ? UiCell{1, cell.row} : cell, &st)) return st;
    const int top = t->rowViewportPosition(cell.row - 1);
    // rowViewportPosition is negative for a row scrolled above the view. The row must also end
    // within the viewport's height.
    const bool rowShown = top >= 0 && top + t->rowHeight(cell.row - 1) <= t->viewport()->height();
    if (rowLabel) {
        /* the row's label in the side header, beside the rows it names */
        const QHeaderView *side = t->verticalHeader();
        const QTableWidgetItem *h = t->verticalHeaderItem(cell.row - 1);
        const int margins = 2 * t->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, side);
        const int need = (int)std::ceil(QFontMetricsF(side->font()).horizontalAdvance(h ? h->text() : QString())) + margins;
        *whole = rowShown && !side->isHidden() && need <= side->width();
        return 0;
    }
    QTableWidgetItem *it = t->item(cell.row - 1, cell.column - 1);
    const QString text = it ? it->text() : QString();
    // The cell is measured with its own font when it has one and with the table's font otherwise,
    // using the same width rule as CellWidthFor.
    const QFont font = it && it->data(Qt::FontRole).isValid() ? it->font() : t->font();
    const int col = cell.column - 1;
    bool fits = CellWidthFor(t, font, font.key(), text) <= t->columnWidth(col);
    // For a ring cell, this test replaces the text test above. The current item's text, plus 2 px,
    // must fit the edit field of a combo box the size of the cell.
    if (auto *cb = qobject_cast<QComboBox *>(t->cellWidget(cell.row - 1, col))) {
        /* a ring cell: its text has the combo box's field, beside the arrow */
        QStyleOptionComboBox opt;
        opt.initFrom(cb);
        opt.rect = QRect(0, 0, t->columnWidth(col), t->rowHeight(cell.row - 1));
        opt.currentText = cb->currentText();
        const QRect field = cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb);
        fits = QFontMetrics(cb->font()).horizontalAdvance(opt.currentText) + 2 <= field.width();
    }
    // The column must also start at or after the viewport's left edge and end by its right edge.
    const int right = t->columnViewportPosition(col) + t->columnWidth(col);
    *whole = fits && rowShown && t->columnViewportPosition(col) >= 0 && right <= t->viewport()->width();
    return 0;
}
