/*
** How the table controls paint their cells. Data tables are dense and
** repaint many cells at every cursor move and every step of a window
** resize, so a plain cell is painted here with one text layout, kept per
** cell while its text, font and room stay (the style would lay it out
** three times at every paint); any other cell is left to the style.
** Owns the kept layouts (one set per table, in its delegate) and the count
** of cell texts laid out, read by the tests (user-interface thread).
*/
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextLayout>
#include <memory>
#include <unordered_map>

#include "platform/ui/uiinternal.h"
#include "platform/ui/uitest.h"

/* Data tables are dense: a cell keeps 2 pixels of text margin on each side
** (the style's 3 and a focus frame would cut "12345.67" in a 50-pixel
** column). The margin is the style's focus-frame margin plus one. */
class CompactCellStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric m, const QStyleOption *o = nullptr, const QWidget *w = nullptr) const override
    {
        if (m == PM_FocusFrameHMargin) return 1;
        return QProxyStyle::pixelMetric(m, o, w);
    }
};

/* Cell texts laid out for painting so far (tests: a repaint of the same
** texts lays out none again). */
static long sCellTextsLaidOut = 0;

long TableCellTextsLaidOut()
{
    return sCellTextsLaidOut;
}

/* Data tables repaint many cells at every cursor move. The style paints a
** cell's text by laying it out three times (its size, its elision, the
** drawing); a plain cell - one line of text that fits, no check box, icon,
** focus frame or edit in progress - is painted here the way the style
** paints it, with one layout, centred on its height. Any other cell is
** left to the style.
** Each cell keeps its last layout: a repaint that shows the same text in
** the same font and room (every cell at each step of a window resize)
** draws that layout again; only a new text, font or room is shaped. */
class PlainCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *w = opt.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        const bool plain = !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)) &&
                           !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)) &&
                           opt.decorationPosition == QStyleOptionViewItem::Left &&
                           (opt.displayAlignment & Qt::AlignVertical_Mask) == Qt::AlignVCenter &&
                           !opt.text.contains(QLatin1Char('\n'));
        if (!plain || opt.text.isEmpty())
            return style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);

        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
        const QTextLayout &layout = CellLayout(index, opt, textRect.width());
        const QTextLine line = layout.lineAt(0);
        if (line.naturalTextWidth() > textRect.width() || line.textLength() != opt.text.size())
            return style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);   /* the style elides */

        const qreal y = (textRect.top() + textRect.bottom() - line.height()) / 2.0;
        p->save();
        p->setClipRect(opt.rect);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, w);
        QPalette::ColorGroup cg = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (cg == QPalette::Normal && !(opt.state & QStyle::State_Active))
            cg = QPalette::Inactive;
        p->setPen(opt.palette.color(cg, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        layout.draw(p, QPointF(textRect.x(), y));
        p->restore();
    }

private:
    struct KeptLayout {   /* a cell's text laid out, and what it was laid out for */
        QString text;
        QFont font;
        int width = -1;
        QTextOption::WrapMode wrap = QTextOption::ManualWrap;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        Qt::Alignment alignment;
        std::unique_ptr<QTextLayout> layout;
    };
    mutable std::unordered_map<quint64, KeptLayout> kept_;   /* by row and column */

    /* The cell's text laid out as one line in `width` pixels: the one kept
    ** for the cell when nothing it depends on changed. */
    const QTextLayout &CellLayout(const QModelIndex &index, const QStyleOptionViewItem &opt, int width) const
    {
        const QTextOption::WrapMode wrap = opt.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap : QTextOption::ManualWrap;
        const Qt::Alignment alignment = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
        KeptLayout &l = kept_[(quint64)(quint32)index.row() << 32 | (quint32)index.column()];
        if (l.layout && l.width == width && l.wrap == wrap && l.direction == opt.direction && l.alignment == alignment &&
            l.text == opt.text && l.font == opt.font)
            return *l.layout;
        sCellTextsLaidOut++;
        l.text = opt.text;
        l.font = opt.font;
        l.width = width;
        l.wrap = wrap;
        l.direction = opt.direction;
        l.alignment = alignment;
        QTextOption textOption;
        textOption.setWrapMode(wrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(alignment);
        l.layout = std::make_unique<QTextLayout>(opt.text, opt.font);
        l.layout->setTextOption(textOption);
        l.layout->beginLayout();
        QTextLine line = l.layout->createLine();
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
        l.layout->endLayout();
        return *l.layout;
    }
};

void SetTableCellPainting(QTableWidget *t)
{
    auto *style = new CompactCellStyle;
    style->setParent(t);
    t->setStyle(style);
    t->setItemDelegate(new PlainCellDelegate(t));
}
