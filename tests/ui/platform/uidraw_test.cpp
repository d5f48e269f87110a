/*
** How the user-interface layer draws: dimmed controls and cells greyed,
** the table cells' own painter and the slides pixel for pixel as the style
** would draw them, repaints only for a new text, and the tables' cells,
** ranges, hit-test and sizes.
*/
#include "tests/ui/platform/uifixture.h"

namespace {

/* Pixels of a widget's drawing that `match` takes. */
static int CountPixels(QWidget *w, bool (*match)(const QColor &))
{
    // grab() renders the widget as it would appear on screen. Converting that to a QImage lets
    // each pixel's colour be read.
    QImage im = w->grab().toImage();
    // The match callback returns a bool, which adds 1 or 0 per pixel, so n is the count of
    // matching pixels.
    int n = 0;
    for (int y = 0; y < im.height(); y++)
        for (int x = 0; x < im.width(); x++)
            n += match(im.pixelColor(x, y));
    return n;
}
/* Plain red: text drawn in VAL_RED. */
static int RedPixels(QWidget *w)
{
    // A strong red channel with weak green and blue. A greyed drawing keeps its channels close
    // together, so it yields zero here. The tests only compare the count with zero.
    return CountPixels(w, [](const QColor &c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; });
}
/* Near black: text in the default colour. */
static int DarkPixels(QWidget *w)
{
    // All three channels below 60. Grey text and light backgrounds both fall outside this.
    return CountPixels(w, [](const QColor &c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; });
}

// Each part colours something red or black, dims it, and expects the matching pixel count to go to
// zero. It then undims and expects the pixels back, so greying depends only on the dimmed flag.
TEST_F(Ui, DimmedControlsAndCellsAreDrawnGreyed)
{
    QWidget *button = UiControlWidget(demo, DEMO_OK);
    ASSERT_NE(button, nullptr);
    // Red text gives RedPixels something to find before dimming. Without it a zero count after
    // dimming would prove nothing.
    SetCtrlAttribute(demo, DEMO_OK, ATTR_TEXT_COLOR, VAL_RED);
    EXPECT_GT(RedPixels(button), 0) << "the text colour while usable";
    SetCtrlAttribute(demo, DEMO_OK, ATTR_DIMMED, 1);
    EXPECT_EQ(RedPixels(button), 0) << "a dimmed button is greyed, whatever its colour";
    SetCtrlAttribute(demo, DEMO_OK, ATTR_DIMMED, 0);
    EXPECT_GT(RedPixels(button), 0) << "undimming gives the colour back";

    QWidget *table = UiControlWidget(demo, DEMO_TABLE);
    ASSERT_NE(table, nullptr);
    // Gives the table a fixed 400 by 200 size, so the grab taken by RedPixels covers a known area
    // including the first cells.
    table->resize(400, 200);
    // Cells are given as {column, row} and counted from 1, as the hit test further down confirms.
    SetTableCellVal(demo, DEMO_TABLE, {1, 1}, "RPM RPM");
    SetTableCellAttribute(demo, DEMO_TABLE, {1, 1}, ATTR_TEXT_COLOR, VAL_RED);
    EXPECT_GT(RedPixels(table), 0);
    SetTableCellAttribute(demo, DEMO_TABLE, {1, 1}, ATTR_CELL_DIMMED, 1);
    EXPECT_EQ(RedPixels(table), 0) << "a dimmed cell is greyed";
    int colour = 0;
    // The greyed look must not overwrite the stored text colour. Undimming relies on reading that
    // colour back.
    GetTableCellAttribute(demo, DEMO_TABLE, {1, 1}, ATTR_TEXT_COLOR, &colour);
    EXPECT_EQ(colour, VAL_RED) << "the cell keeps its own colour";
    SetTableCellAttribute(demo, DEMO_TABLE, {1, 1}, ATTR_CELL_DIMMED, 0);
    EXPECT_GT(RedPixels(table), 0);

    // A button cell: its text black while usable, greyed while dimmed.
    SetTableCellVal(demo, DEMO_TABLE, {5, 2}, "EDIT");
    // cellWidget takes zero-based row then column. So (1, 4) is the widget of cell {5, 2}, column
    // 5 of row 2.
    QWidget *cellButton = qobject_cast<QTableWidget *>(table)->cellWidget(1, 4);
    ASSERT_NE(cellButton, nullptr);
    // A usable button cell draws its text near black, which DarkPixels counts.
    EXPECT_GT(DarkPixels(cellButton), 0);
    SetTableCellAttribute(demo, DEMO_TABLE, {5, 2}, ATTR_CELL_DIMMED, 1);
    EXPECT_EQ(DarkPixels(cellButton), 0) << "a dimmed button cell is greyed";
    SetTableCellAttribute(demo, DEMO_TABLE, {5, 2}, ATTR_CELL_DIMMED, 0);
    EXPECT_GT(DarkPixels(cellButton), 0);
}

TEST_F(Ui, TableCellsRangesAndHitTest)
{
    // The demo table starts with four rows and five columns. The range checks below depend on
    // those counts.
    int rows = 0, cols = 0;
    GetNumTableRows(demo, DEMO_TABLE, &rows);
    GetNumTableColumns(demo, DEMO_TABLE, &cols);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(cols, 5);
    // Adds two rows, making six. This lets a three-row range start at row 2 yet overrun when it
    // starts at row 5.
    InsertTableRows(demo, DEMO_TABLE, -1, 2);
    const double v[] = {1, 2, 3, 4, 5, 6};   /* two columns of three rows */
    // The values fill column by column from {2, 2}. Column 2 rows 2 to 4 get 1, 2, 3, and column 3
    // rows 2 to 4 get 4, 5, 6.
    EXPECT_EQ(SetTableCellRangeVals(demo, DEMO_TABLE, {2, 2}, 2, 3, v), 0);
    double got = 0;
    GetTableCellVal(demo, DEMO_TABLE, {2, 4}, &got);
    EXPECT_DOUBLE_EQ(got, 3);
    GetTableCellVal(demo, DEMO_TABLE, {3, 2}, &got);
    EXPECT_DOUBLE_EQ(got, 4);
    // Starting at row 5 the three rows would be 5, 6 and 7, but only six exist, so the call is
    // refused as a whole.
    EXPECT_EQ(SetTableCellRangeVals(demo, DEMO_TABLE, {2, 5}, 2, 3, v), UIE_BAD_INDEX) << "past the last row";

    SetTableCellVal(demo, DEMO_TABLE, {1, 1}, "RPM");
    SetTableCellAttribute(demo, DEMO_TABLE, {1, 1}, ATTR_TEXT_BGCOLOR, VAL_YELLOW);
    int bg = 0;
    GetTableCellAttribute(demo, DEMO_TABLE, {1, 1}, ATTR_TEXT_BGCOLOR, &bg);
    EXPECT_EQ(bg, VAL_YELLOW);
    // The column attribute reaches row 6, one of the rows just inserted, so it applies to the
    // whole column and not only to rows present earlier.
    SetTableColumnAttribute(demo, DEMO_TABLE, 2, ATTR_TEXT_BOLD, 1);
    int bold = 0;
    GetTableCellAttribute(demo, DEMO_TABLE, {2, 6}, ATTR_TEXT_BOLD, &bold);
    EXPECT_EQ(bold, 1);

    // A simulated user edit must raise EVENT_COMMIT like a real one. Its data gives row first (d1
    // = 1), then column (d2 = 2), the reverse of the cell's order.
    EXPECT_EQ(SimulateTableCellEdit(demo, DEMO_TABLE, {2, 1}, "7.25"), 0);
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.back().event, EVENT_COMMIT);
    EXPECT_EQ(gEvents.back().d1, 1);
    EXPECT_EQ(gEvents.back().d2, 2);
    std::string shown;
    GetTableCellVal(demo, DEMO_TABLE, {2, 1}, &shown);
    EXPECT_EQ(shown, "7.25");
    // A dimmed cell refuses a simulated edit with a negative result.
    SetTableCellAttribute(demo, DEMO_TABLE, {2, 1}, ATTR_CELL_DIMMED, 1);
    EXPECT_LT(SimulateTableCellEdit(demo, DEMO_TABLE, {2, 1}, "9"), 0);

    // Clearing the events first makes back() surely the button's event and not the earlier edit's.
    gEvents.clear();
    // Pressing the button in column 5 of row 3 commits with d1 holding the row, 3.
    SimulateTableButton(demo, DEMO_TABLE, {5, 3});
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.back().event, EVENT_COMMIT);
    EXPECT_EQ(gEvents.back().d1, 3);

    int x, y, top, left;
    // x and y come back in panel coordinates for a point inside cell {3, 2}, the same space
    // GetTableCellFromPoint reads.
    TableCellPanelPoint(demo, DEMO_TABLE, {3, 2}, &x, &y);
    GetCtrlAttribute(demo, DEMO_TABLE, ATTR_TOP, &top);
    GetCtrlAttribute(demo, DEMO_TABLE, ATTR_LEFT, &left);
    // Each point states the cell expected back. Header bands and a point 20 pixels left of the
    // table all give {0, 0}, that is, no cell.
    struct { int x, y, col, row; } hits[] = {
        {x, y, 3, 2}, {x, top + 5, 0, 0} /* column header */, {left + 5, y, 0, 0} /* row header */,
        {left - 20, y, 0, 0} /* outside */};
    for (auto &h : hits) {
        // Starting from {-1, -1} makes a call that leaves the cell untouched fail the checks
        // instead of passing by chance.
        UiCell cell{-1, -1};
        GetTableCellFromPoint(demo, DEMO_TABLE, h.x, h.y, &cell);
        EXPECT_EQ(cell.column, h.col);
        EXPECT_EQ(cell.row, h.row);
    }
    // A count of -1 deletes every row from row 1 on, leaving zero.
    DeleteTableRows(demo, DEMO_TABLE, 1, -1);
    GetNumTableRows(demo, DEMO_TABLE, &rows);
    EXPECT_EQ(rows, 0);
}

/* Counts the paints a widget receives. */
struct PaintCounter : QObject {
    // Counts only; filtering does not change how the widget handles the event.
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        // Returning false lets every event, paints included, reach the widget as usual.
        return false;
    }
};

// Forces pending repaints to happen now, so a test can count them synchronously.
void PaintNow()
{
    // Delivers queued update requests first; these are what turn update() calls into paint events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
}

// A value that leaves a cell's or a numeric field's text as it is repaints
// nothing, yet reads back as set; a new text repaints.
TEST_F(Ui, ValuesThatKeepTheTextShownRepaintNothing)
{
    // The panel must be shown, or its widgets receive no paint events to count.
    DisplayPanel(demo);
    auto *table = qobject_cast<QTableWidget *>(UiControlWidget(demo, DEMO_TABLE));
    auto *box = qobject_cast<QDoubleSpinBox *>(UiControlWidget(demo, DEMO_NUMERIC));
    ASSERT_TRUE(table && box);
    SetTableCellVal(demo, DEMO_TABLE, {2, 1}, 2.5);
    SetCtrlVal(demo, DEMO_NUMERIC, 40.0);
    // Paints the starting values before the counters are attached, so those first paints are not
    // counted.
    PaintNow();
    PaintCounter cells, field;
    table->viewport()->installEventFilter(&cells);
    box->installEventFilter(&field);
    // The spin box draws its text in child widgets, so the counter watches each child too.
    for (QObject *child : box->children())
        child->installEventFilter(&field);
    // Adding 1e-12 leaves the shown text that of 2.5. Likewise 40.001 shows as 40.00 with two
    // decimals, the same as 40.0.
    SetTableCellVal(demo, DEMO_TABLE, {2, 1}, 2.5 + 1e-12);
    SetCtrlVal(demo, DEMO_NUMERIC, 40.001);   /* shown with 2 decimals */
    PaintNow();
    EXPECT_EQ(cells.paints, 0);
    EXPECT_EQ(field.paints, 0);
    double got = 0;
    GetTableCellVal(demo, DEMO_TABLE, {2, 1}, &got);
    // The stored value keeps the full 2.5 + 1e-12, even though only the text decides whether to
    // repaint.
    EXPECT_EQ(got, 2.5 + 1e-12);
    std::string shown;
    // Keeps the text shown before 7.5 is set, so the repaint can be tied to a changed text.
    GetTableCellVal(demo, DEMO_TABLE, {2, 1}, &shown);
    SetTableCellVal(demo, DEMO_TABLE, {2, 1}, 7.5);
    SetCtrlVal(demo, DEMO_NUMERIC, 41.0);
    PaintNow();
    EXPECT_GT(cells.paints, 0);
    EXPECT_GT(field.paints, 0);
    std::string after;
    GetTableCellVal(demo, DEMO_TABLE, {2, 1}, &after);
    EXPECT_NE(after, shown);
    // Detaches the counters before these stack objects go out of scope at the end of the test.
    table->viewport()->removeEventFilter(&cells);
    box->removeEventFilter(&field);
    for (QObject *child : box->children())
        child->removeEventFilter(&field);
    HidePanel(demo);
}

// The table's own cell painter draws every cell exactly as the style's item
// delegate would: numbers of every width, text, bold, colours, dimmed,
// selected and too long to fit (elided).
TEST_F(Ui, TableCellsPaintPixelForPixelAsTheStyleWould)
{
    auto *table = qobject_cast<QTableWidget *>(UiControlWidget(demo, DEMO_TABLE));
    ASSERT_NE(table, nullptr);
    DisplayPanel(demo);
    // Four rows plus eight gives the twelve rows the loop below fills.
    InsertTableRows(demo, DEMO_TABLE, -1, 8);
    const double numbers[] = {0.0, -1.5, 12345.678, -99999.99, 3.14159, 1e9, 7.0, -0.004, 65534, 0.5, 42.42, -3};
    const char *texts[] = {"RPM", "SPEED_KMH", "Température eau", "x", "A very long channel name indeed",
                           "", "12:34:56.789", "-"};
    for (int r = 1; r <= 12; r++) {
        // r % 8 cycles through the eight texts, so row 8 takes texts[0] again.
        SetTableCellVal(demo, DEMO_TABLE, {1, r}, texts[r % 8]);
        SetTableCellVal(demo, DEMO_TABLE, {2, r}, numbers[r - 1]);
        // Column 3 draws scaled values from another index. For example, row 1 takes numbers[5] *
        // 1000, which is 1e12, and row 2 takes numbers[10] * 1000, which is 42420.
        SetTableCellVal(demo, DEMO_TABLE, {3, r}, numbers[(r * 5) % 12] * 1000);
    }
    SetTableColumnAttribute(demo, DEMO_TABLE, 2, ATTR_TEXT_BOLD, 1);
    SetTableCellAttribute(demo, DEMO_TABLE, {1, 2}, ATTR_TEXT_COLOR, VAL_RED);
    SetTableCellAttribute(demo, DEMO_TABLE, {3, 3}, ATTR_TEXT_COLOR, VAL_BLUE);
    SetTableCellAttribute(demo, DEMO_TABLE, {2, 4}, ATTR_TEXT_BGCOLOR, VAL_YELLOW);
    SetTableCellAttribute(demo, DEMO_TABLE, {3, 5}, ATTR_CELL_DIMMED, 1);
    SetTableCellAttribute(demo, DEMO_TABLE, {1, 6}, ATTR_CELL_DIMMED, 1);
    SetTableSelection(demo, DEMO_TABLE, {2, 7}, {2, 7});
    for (int r = 8; r <= 12; r++)   /* rows of other heights place the text at other fractions */
        SetTableRowAttribute(demo, DEMO_TABLE, r, ATTR_ROW_HEIGHT, 13 + 3 * r % 17);
    table->resize(420, 330);
    PaintNow();
    const QImage ours = table->viewport()->grab().toImage();
    // Records how many cell texts have been laid out so far. A second paint must reuse the kept
    // layouts and not add to this count.
    const long laid = TableCellTextsLaidOut();
    EXPECT_EQ(table->viewport()->grab().toImage(), ours) << "painted again from the cells' kept layouts";
    EXPECT_EQ(TableCellTextsLaidOut(), laid);
    QAbstractItemDelegate *own = table->itemDelegate();
    QStyledItemDelegate styled;
    // A plain QStyledItemDelegate paints the reference image. setItemDelegate does not take
    // ownership, so the table's own delegate is put back before this stack object is destroyed.
    table->setItemDelegate(&styled);
    const QImage theirs = table->viewport()->grab().toImage();
    table->setItemDelegate(own);
    ASSERT_EQ(ours.size(), theirs.size());
    int differing = 0;
    for (int y = 0; y < ours.height(); y++)
        for (int x = 0; x < ours.width(); x++)
            differing += ours.pixel(x, y) != theirs.pixel(x, y);
    // Any single differing pixel fails the test. The cells' own painter must match the style's
    // delegate exactly.
    EXPECT_EQ(differing, 0);
    DeleteTableRows(demo, DEMO_TABLE, 1, -1);
    // Puts back four empty rows, the count the cell and range test reads at its start.
    InsertTableRows(demo, DEMO_TABLE, -1, 4);
    HidePanel(demo);
}

// A slide paints exactly the pixels the style sheet would, over its panel's
// backdrop (two colours), at every grip position of the sizes the program
// uses and in every state a user can put it in; and so into a 16-bit image
// and at a device pixel ratio of 2.
TEST_F(Ui, SlidesPaintPixelForPixelAsTheStyleSheetWould)
{
    int panel = NewPanel(0, "Slides", 20, 20, 300, 1700);
    SetPanelAttribute(panel, ATTR_BACKCOLOR, 0xD4D0C8);
    struct Size { UiCtrlKind kind; int width, height; };
    // Vertical sizes with widths 8 and 36 and horizontal ones up to 1585 wide.
    const Size sizes[] = {{CTRL_NUMERIC_VSLIDE, 8, 105},  {CTRL_NUMERIC_VSLIDE, 8, 231},
                          {CTRL_NUMERIC_VSLIDE, 36, 120}, {CTRL_NUMERIC_HSLIDE, 200, 24},
                          {CTRL_NUMERIC_HSLIDE, 1585, 24}};
    struct Range { double min, max, incr; int values; };
    // The first range has 21 values, -10 to 10 in steps of 1. The second has 251, one per step
    // from 0 to 250.
    const Range ranges[] = {{-10, 10, 1, 21}, {0, 250, 1, 251}};   /* the second: a step per pixel */
    const int panelColors[] = {0xD4D0C8, 0x203050};
    enum State { NORMAL, DIMMED, HOVER_GRIP, HOVER_GROOVE, PRESSED, FOCUSED };
    const char *stateNames[] = {"normal", "dimmed", "hover grip", "hover groove", "pressed", "focused"};
    // Grip fill expected in the style's paint for each State, in enum order. For example, hover on
    // the grip and pressed share 0xffe4eefa.
    const QRgb gripColor[] = {0xfffafafa, 0xffeeeeee, 0xffe4eefa, 0xfffafafa, 0xffe4eefa, 0xfffafafa};
    DisplayPanel(panel);
    // checked counts every size, value and state compared, for the total checked at the end.
    int left = 10, checked = 0;
    for (const Size &size : sizes) {
        int ctrl = NewCtrl(panel, size.kind, "", 10, left, "SLIDE");
        // Vertical slides sit side by side, 10 apart. Traced: they start at 10, 28 and 46, the
        // first horizontal slide at 92, then left resets so the second starts at 10.
        left += size.kind == CTRL_NUMERIC_VSLIDE ? size.width + 10 : 0;
        if (size.kind == CTRL_NUMERIC_HSLIDE) left = 10;
        SetCtrlAttribute(panel, ctrl, ATTR_TOP, size.kind == CTRL_NUMERIC_VSLIDE ? 10 : 250);
        SetCtrlAttribute(panel, ctrl, ATTR_WIDTH, size.width);
        SetCtrlAttribute(panel, ctrl, ATTR_HEIGHT, size.height);
        // Only the 8-wide slides get a grey text background.
        if (size.width == 8) SetCtrlAttribute(panel, ctrl, ATTR_TEXT_BGCOLOR, 0xC0C0C0);   /* as a graph's own scale */
        auto *slide = qobject_cast<QAbstractSlider *>(UiControlWidget(panel, ctrl));
        ASSERT_TRUE(slide);
        QWidget *backdrop = slide->parentWidget();
        auto grab = [&](bool byStyle) {
            SetSlidesPaintedByStyle(byStyle);
            // Grabbing the parent over the slide's geometry includes the panel backdrop under the
            // slide. ARGB32 puts both images in one format for pixel comparison.
            QImage img = backdrop->grab(slide->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
            // Style painting is switched off again after each grab, so the slide is left in its
            // own painting mode.
            SetSlidesPaintedByStyle(false);
            return img;
        };
        for (const Range &range : ranges) {
            // &range - ranges is 0 or 1. So the first range is drawn over the light backdrop and
            // the second over the dark one.
            SetPanelAttribute(panel, ATTR_BACKCOLOR, panelColors[&range - ranges]);
            SetCtrlAttribute(panel, ctrl, ATTR_MIN_VALUE, range.min);
            SetCtrlAttribute(panel, ctrl, ATTR_MAX_VALUE, range.max);
            SetCtrlAttribute(panel, ctrl, ATTR_INCR_VALUE, range.incr);
            for (int i = 0; i < range.values; i++) {
                // Spreads the values evenly over the range. For 0 to 250 with 251 values, value i
                // is exactly i; for -10 to 10 it is -10 + i.
                SetCtrlVal(panel, ctrl, range.min + (range.max - range.min) * i / (range.values - 1));
                /* the grip: the pixels of its fill in the style's normal paint */
                const QImage normal = grab(true);
                QRect grip;
                for (int y = 0; y < normal.height(); y++)
                    for (int x = 0; x < normal.width(); x++)
                        if (normal.pixel(x, y) == gripColor[NORMAL]) grip |= QRect(x, y, 1, 1);
                ASSERT_FALSE(grip.isEmpty());
                // The groove point lies on the side away from the grip. For example, with the
                // grip's top below y = 30 the vertical groove point is at y = 2, otherwise 3
                // pixels above the bottom.
                const QPoint onGrip = grip.center(), onGroove = size.kind == CTRL_NUMERIC_VSLIDE
                                          ? QPoint(onGrip.x(), grip.top() > 30 ? 2 : slide->height() - 3)
                                          : QPoint(grip.left() > 30 ? 2 : slide->width() - 3, onGrip.y());
                for (int state = NORMAL; state <= FOCUSED; state++) {
                    const QPoint at = state == HOVER_GROOVE ? onGroove : onGrip;
                    slide->setEnabled(state != DIMMED);
                    if (state == HOVER_GRIP || state == HOVER_GROOVE || state == PRESSED) {
                        // Hover and press both need the widget marked under the mouse plus a hover
                        // move, so the style sees the pointer over the grip or groove.
                        slide->setAttribute(Qt::WA_UnderMouse, true);
                        QHoverEvent hover(QEvent::HoverMove, at, slide->mapToGlobal(at), QPointF(-1, -1));
                        QCoreApplication::sendEvent(slide, &hover);
                    }
                    if (state == PRESSED) {
                        QMouseEvent press(QEvent::MouseButtonPress, at, slide->mapToGlobal(at), Qt::LeftButton,
                                          Qt::LeftButton, Qt::NoModifier);
                        QCoreApplication::sendEvent(slide, &press);
                        // Checks that the press landed on the grip, so the pressed comparison
                        // really covers a pressed slide.
                        ASSERT_TRUE(slide->isSliderDown());
                    }
                    if (state == FOCUSED) slide->setFocus();
                    const QImage byStyle = grab(true), ours = grab(false);
                    ASSERT_EQ(byStyle.size(), ours.size());
                    // The grip colour at the grip's centre confirms that the state was actually
                    // reached in the style's paint.
                    EXPECT_EQ(byStyle.pixel(onGrip), gripColor[state]) << stateNames[state];
                    int differing = 0;
                    for (int y = 0; y < ours.height(); y++)
                        for (int x = 0; x < ours.width(); x++)
                            differing += ours.pixel(x, y) != byStyle.pixel(x, y);
                    EXPECT_EQ(differing, 0) << size.width << "x" << size.height << " value " << i << " of "
                                            << range.values << ", " << stateNames[state];
                    checked++;
                    // Releases the press, moves the hover away, and clears the under-mouse flag,
                    // focus and dimming. Each state then starts from the normal slide.
                    if (state == PRESSED) {
                        QMouseEvent release(QEvent::MouseButtonRelease, at, slide->mapToGlobal(at), Qt::LeftButton,
                                            Qt::NoButton, Qt::NoModifier);
                        QCoreApplication::sendEvent(slide, &release);
                    }
                    QHoverEvent leave(QEvent::HoverMove, QPointF(-10, -10), QPointF(-10, -10), at);
                    QCoreApplication::sendEvent(slide, &leave);
                    slide->setAttribute(Qt::WA_UnderMouse, false);
                    slide->clearFocus();
                    slide->setEnabled(true);
                }
            }
        }
        // These values fall inside the last range set, 0 to 250.
        for (int i : {0, 7, 21}) {
            SetCtrlVal(panel, ctrl, (double)i);
            for (int ratio : {1, 2}) {
                auto render = [&](bool byStyle) {
                    SetSlidesPaintedByStyle(byStyle);
                    // Ratio 1 renders into a 16-bit RGB16 image. Ratio 2 renders into a
                    // double-size ARGB32 image marked with a device pixel ratio of 2.
                    QImage img(slide->size() * ratio, ratio == 1 ? QImage::Format_RGB16 : QImage::Format_ARGB32);
                    img.setDevicePixelRatio(ratio);
                    // The fill matches the dark panel colour, standing in for the backdrop.
                    img.fill(QColor(0x20, 0x30, 0x50));
                    // Only DrawChildren is passed, so the window background is not drawn and the
                    // fill stays under the slide.
                    slide->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
                    SetSlidesPaintedByStyle(false);
                    return img;
                };
                EXPECT_EQ(render(false), render(true)) << size.width << "x" << size.height << " value " << i
                                                       << (ratio == 1 ? ", 16-bit" : ", ratio 2");
            }
        }
        DiscardCtrl(panel, ctrl);
    }
    // 5 sizes times 272 values times 6 states gives 8160 comparisons, so no iteration was skipped.
    EXPECT_EQ(checked, 5 * (21 + 251) * 6);
    DiscardPanel(panel);
}

// A slide resized with its window keeps painting the style sheet's pixels,
// and draws its grip again for no new size of its own.
TEST_F(Ui, ResizedSlidePaintsAsTheStyleSheetWithoutDrawingItsGripAgain)
{
    int panel = NewPanel(0, "Slides", 20, 20, 300, 1700);
    DisplayPanel(panel);
    const int slides[] = {NewCtrl(panel, CTRL_NUMERIC_VSLIDE, "", 10, 10, "V"),
                          NewCtrl(panel, CTRL_NUMERIC_HSLIDE, "", 260, 10, "H")};
    // Each slide changes only its length: vertical ones stay 8 wide and horizontal ones 24 high.
    const QSize sizes[2][3] = {{{8, 105}, {8, 231}, {8, 180}}, {{1585, 24}, {1545, 24}, {200, 24}}};
    for (int k = 0; k < 2; k++) {
        SetCtrlAttribute(panel, slides[k], ATTR_MIN_VALUE, -10.0);
        SetCtrlAttribute(panel, slides[k], ATTR_MAX_VALUE, 10.0);
        SetCtrlVal(panel, slides[k], 3.0);
        auto *slide = qobject_cast<QAbstractSlider *>(UiControlWidget(panel, slides[k]));
        ASSERT_TRUE(slide);
        auto grab = [&](bool byStyle) {
            SetSlidesPaintedByStyle(byStyle);
            QImage img = slide->parentWidget()->grab(slide->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
            SetSlidesPaintedByStyle(false);
            return img;
        };
        // -1 marks that no count has been taken yet, so the first size is not compared.
        long drawn = -1;
        for (const QSize &size : sizes[k]) {
            SetCtrlAttribute(panel, slides[k], ATTR_WIDTH, size.width());
            SetCtrlAttribute(panel, slides[k], ATTR_HEIGHT, size.height());
            const QImage ours = grab(false);
            EXPECT_EQ(ours, grab(true)) << size.width() << "x" << size.height();
            if (drawn >= 0) {
                // Resizing along the length alone must not draw the grip's layers again, so the
                // count stays where the first size left it.
                EXPECT_EQ(SlideGripLayersDrawn(), drawn) << size.width() << "x" << size.height();
            }
            drawn = SlideGripLayersDrawn();
        }
    }
    DiscardPanel(panel);
}

// A table sized by its visible rows and columns takes the room of its
// headers whether its panel is shown yet or not.
TEST_F(Ui, TableSizedOnAHiddenPanelCountsItsHeaders)
{
    struct Size { int height, width; };
    // Sets the row-label visibility before the visible counts, so the size derived from those
    // counts includes or leaves out the row header. It then reads back the resulting size.
    auto fit = [&](int rowLabels) {
        SetCtrlAttribute(demo, DEMO_TABLE, ATTR_ROW_LABELS_VISIBLE, rowLabels);
        SetCtrlAttribute(demo, DEMO_TABLE, ATTR_NUM_VISIBLE_ROWS, 3);
        SetCtrlAttribute(demo, DEMO_TABLE, ATTR_NUM_VISIBLE_COLUMNS, 2);
        Size s{0, 0};
        GetCtrlAttribute(demo, DEMO_TABLE, ATTR_HEIGHT, &s.height);
        GetCtrlAttribute(demo, DEMO_TABLE, ATTR_WIDTH, &s.width);
        return s;
    };
    for (int rowLabels : {1, 0}) {
        // Measures on the hidden panel first, then shown, and expects the same size both times.
        const Size hidden = fit(rowLabels);
        DisplayPanel(demo);
        const Size shown = fit(rowLabels);
        HidePanel(demo);
        EXPECT_EQ(hidden.height, shown.height) << "row labels " << rowLabels;
        EXPECT_EQ(hidden.width, shown.width) << "row labels " << rowLabels;
        // Three rows of about 20 pixels plus 10 is 70. The height must exceed that because the
        // column header adds to it.
        EXPECT_GT(shown.height, 3 * 20 + 10) << "three rows and the column header";
        // The width exceeds 180 only when row labels are shown. Without them it must stay at or
        // below 180.
        EXPECT_EQ(shown.width > 100 + 70 + 10, rowLabels == 1) << "two columns and the row header";
    }
}

}  // namespace
