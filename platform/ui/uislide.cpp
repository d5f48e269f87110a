/*
** Numeric slides: the style sheet that gives their look and geometry, and a
** paint that draws that look without the style-sheet machinery.
**
** The style sheet draws, in this order: the groove (a 2 px rounded bar
** filled with antialiasing), the sub-page and add-page (transparent: they
** change no pixel), then the grip: its background filled inside the border
** line, and its 1 px border edge by edge (bottom, right, left, top), each
** edge a straight fill and two 45-degree corner arcs stroked with a 1 px
** pen. PaintSlide issues the same drawing calls with the same numbers, so
** the raster engine gives the same pixels over any backdrop; a test grabs
** both paints over a table of positions and states. Measured: the style
** sheet's paint of a slide costs about 175,000 instructions, ours a small
** part of it (the geometry is asked of the style once per size and range).
**
** Module state: gPaintedByStyle, set by tests only (user-interface thread).
*/
#include "platform/ui/uislide.h"

#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

bool gPaintedByStyle = false;   /* tests: paint through the style sheet */

/* A slim track with a small grip: the style's filled groove would read as a
** progress bar beside a graph. PaintSlide draws these colours and radii. */
const char kSlideSheet[] =
    "QSlider::groove:vertical { background: #b8b8b8; width: 2px; border-radius: 1px; }"
    "QSlider::groove:horizontal { background: #b8b8b8; height: 2px; border-radius: 1px; }"
    "QSlider::sub-page, QSlider::add-page { background: transparent; }"
    "QSlider::handle:vertical { background: #fafafa; border: 1px solid #7a7a7a;"
    " border-radius: 2px; height: 12px; margin: 0 -3px; }"
    "QSlider::handle:horizontal { background: #fafafa; border: 1px solid #7a7a7a;"
    " border-radius: 2px; width: 12px; margin: -3px 0; }"
    "QSlider::handle:hover { background: #e4eefa; border-color: #3070c0; }"
    "QSlider::handle:disabled { background: #eeeeee; border-color: #b0b0b0; }";

const QRgb kGrooveColor = 0xffb8b8b8;
constexpr int GROOVE_THICKNESS = 2, GROOVE_RADIUS = 1;                 /* px */
constexpr int GRIP_LENGTH = 14, GRIP_THICKNESS = 8, GRIP_RADIUS = 2, GRIP_BORDER = 1;

struct GripLook {
    QRgb background;   /* inside the border line */
    QRgb border;       /* the 1 px border */
};
const GripLook kGripNormal = {0xfffafafa, 0xff7a7a7a};
const GripLook kGripHover = {0xffe4eefa, 0xff3070c0};     /* mouse over the grip */
const GripLook kGripDisabled = {0xffeeeeee, 0xffb0b0b0};  /* wins over hover */

/* The outline the style sheet fills for a rounded box with a border of
** width b: the border line's middle, corners of radius rad less half the
** border. */
QPainterPath RoundedOutline(const QRectF &r, qreal b, qreal rad)
{
    QPainterPath path;
    const qreal d = rad * 2 - b;
    qreal curY = r.top() + b / 2.0;
    path.moveTo(r.left() + rad, curY);
    path.lineTo(r.right() - rad, curY);
    qreal curX = r.right() - b / 2.0;
    path.arcTo(curX - 2 * rad + b, curY, d, d, 90, -90);
    curY = r.bottom() - b / 2.0;
    path.lineTo(curX, r.bottom() - rad);
    path.arcTo(curX - 2 * rad + b, curY - 2 * rad + b, d, d, 0, -90);
    curX = r.left() + b / 2.0;
    path.lineTo(r.left() + rad, curY);
    path.arcTo(curX, curY - 2 * rad + b, d, d, 270, -90);
    curY = r.top() + b / 2.0;
    path.lineTo(curX, r.top() + rad);
    path.arcTo(curX, curY, d, d, 180, -90);
    path.closeSubpath();
    return path;
}

QPainterPath Arc(const QRectF &ellipse, qreal startDegrees, qreal sweepDegrees)
{
    QPainterPath path;
    path.arcMoveTo(ellipse, startDegrees);
    path.arcTo(ellipse, startDegrees, sweepDegrees);
    return path;
}

/* The groove, then the grip with its border edge by edge: the style
** sheet's calls and order (see the top of the file). */
void PaintSlide(QPainter *p, const QRect &groove, const QRect &grip, const GripLook &look)
{
    p->setRenderHint(QPainter::Antialiasing);
    p->fillPath(RoundedOutline(QRectF(groove), 0, GROOVE_RADIUS), QColor::fromRgba(kGrooveColor));
    const QRectF r(grip);
    p->fillPath(RoundedOutline(r, GRIP_BORDER, GRIP_RADIUS), QColor::fromRgba(look.background));
    const QBrush edge{QColor::fromRgba(look.border)};
    const QPen pen(edge, GRIP_BORDER);
    const qreal d = GRIP_RADIUS * 2 - GRIP_BORDER, in = GRIP_BORDER / 2.0, out = d + in;
    const qreal L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
    const QRectF tl(L + in, T + in, d, d), tr(R - out, T + in, d, d);
    const QRectF bl(L + in, B - out, d, d), br(R - out, B - out, d, d);
    const qreal across = r.width() - 2 * GRIP_RADIUS, down = r.height() - 2 * GRIP_RADIUS;
    p->fillRect(QRectF(L + GRIP_RADIUS, B - GRIP_BORDER, across, GRIP_BORDER), edge);
    p->strokePath(Arc(bl, 270, -45), pen);
    p->strokePath(Arc(br, 270, 45), pen);
    p->fillRect(QRectF(R - GRIP_BORDER, T + GRIP_RADIUS, GRIP_BORDER, down), edge);
    p->strokePath(Arc(tr, 45, -45), pen);
    p->strokePath(Arc(br, 315, 45), pen);
    p->fillRect(QRectF(L, T + GRIP_RADIUS, GRIP_BORDER, down), edge);
    p->strokePath(Arc(tl, 135, 45), pen);
    p->strokePath(Arc(bl, 180, 45), pen);
    p->fillRect(QRectF(L + GRIP_RADIUS, T, across, GRIP_BORDER), edge);
    p->strokePath(Arc(tl, 135, -45), pen);
    p->strokePath(Arc(tr, 45, 45), pen);
}

/* A slide of the style sheet's look painted by PaintSlide. The groove and
** grip rectangles come from the style sheet once per size and range (the
** grip travels linearly between its two end places, as the style places
** it); a look the paint does not draw (tick marks, a geometry other than
** the sheet's) falls back to the style. */
class UiSlide : public QSlider {
public:
    UiSlide(Qt::Orientation orientation, QWidget *parent) : QSlider(orientation, parent)
    {
        setStyleSheet(kSlideSheet);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        if (gPaintedByStyle || tickPosition() != NoTicks || !Fit(opt)) {
            QSlider::paintEvent(event);
            return;
        }
        const GripLook &look = !(opt.state & QStyle::State_Enabled) ? kGripDisabled
                               : (opt.state & QStyle::State_MouseOver) &&
                                         (opt.activeSubControls & QStyle::SC_SliderHandle)
                                   ? kGripHover
                                   : kGripNormal;
        const bool vertical = orientation() == Qt::Vertical;
        const int along = span_ > 0 ? QStyle::sliderPositionFromValue(opt.minimum, opt.maximum, opt.sliderPosition,
                                                                      span_, opt.upsideDown)
                                    : 0;
        const QRect grip = gripAtZero_.translated(vertical ? 0 : along, vertical ? along : 0);
        QPainter p(this);
        PaintSlide(&p, groove_, grip, look);
    }

private:
    struct Key {
        QSize size;
        int minimum, maximum;
        Qt::Orientation orientation;
        bool upsideDown;
        bool operator==(const Key &) const = default;
    };

    /* Asks the style for the groove and the grip's two end places when the
    ** size or range changed; false when the paint cannot draw the look. */
    bool Fit(const QStyleOptionSlider &opt)
    {
        const Key key{opt.rect.size(), opt.minimum, opt.maximum, opt.orientation, opt.upsideDown};
        if (fitted_ && key == key_) return drawable_;
        fitted_ = true;
        key_ = key;
        QStyleOptionSlider o = opt;
        groove_ = style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove, this);
        o.sliderPosition = opt.upsideDown ? opt.maximum : opt.minimum;
        gripAtZero_ = style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, this);
        o.sliderPosition = opt.upsideDown ? opt.minimum : opt.maximum;
        const QRect gripAtEnd = style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, this);
        const bool vertical = opt.orientation == Qt::Vertical;
        span_ = vertical ? gripAtEnd.top() - gripAtZero_.top() : gripAtEnd.left() - gripAtZero_.left();
        const QSize gripSize = vertical ? QSize(GRIP_THICKNESS, GRIP_LENGTH) : QSize(GRIP_LENGTH, GRIP_THICKNESS);
        const int thickness = vertical ? groove_.width() : groove_.height();
        const int length = vertical ? groove_.height() : groove_.width();
        drawable_ = span_ >= 0 && gripAtZero_.size() == gripSize && gripAtEnd.size() == gripSize &&
                    thickness == GROOVE_THICKNESS && length >= 2 * GROOVE_RADIUS;
        return drawable_;
    }

    bool fitted_ = false;    /* key_ and the rectangles below are set */
    bool drawable_ = false;  /* PaintSlide draws this geometry */
    Key key_{};              /* what the rectangles were asked for */
    QRect groove_;           /* the groove, from the style */
    QRect gripAtZero_;       /* the grip where sliderPositionFromValue gives 0 */
    int span_ = 0;           /* pixels the grip travels */
};

}  // namespace

QAbstractSlider *CreateSlideWidget(bool vertical, QWidget *parent)
{
    return new UiSlide(vertical ? Qt::Vertical : Qt::Horizontal, parent);
}

void SetSlidesPaintedByStyle(bool byStyle)
{
    gPaintedByStyle = byStyle;
}
