/*
** Numeric slides: the style sheet that gives their look and geometry, and a
** paint that draws that look without the style-sheet machinery.
**
** The style sheet draws, in this order: the groove (a 2 px rounded bar
** filled with antialiasing), the sub-page and add-page (transparent: they
** change no pixel), then the grip: its background filled inside the border
** line, and its 1 px border edge by edge (bottom, right, left, top), each
** edge a straight fill and two 45-degree corner arcs stroked with a 1 px
** pen. PaintLayer issues the same drawing calls with the same numbers, so
** the raster engine gives the same pixels over any backdrop.
**
** Measured (callgrind, a cursor move over 8 graphs): the style sheet's paint
** of a slide costs about 180,000 instructions, the same calls made straight
** about 150,000 (most of it the raster engine filling the antialiased
** paths). So the calls are made once per size and look, each layer into an
** image of its own, and a paint blits the layers. That is exact: a layer is
** one solid colour whose pixels are either covered once (the blit's
** source-over of the premultiplied pixel is the fill's own blend) or first
** covered whole by an opaque fill; two partial coverings of one pixel fall
** in two layers (the grip's fill and its edges, two edges at a corner),
** blitted in the style's order. The grip's layers outlive a new size of
** the slide (a window resized): only the groove's is drawn again. The grip's layers are drawn away from their
** image's border and blitted at the grip's place (a whole-pixel shift draws
** the same pixels); the groove's layer is drawn at its place in an image of
** the slide's size (where its rounded ends meet the slide's edge the raster
** engine clips them as in the slide). Painting into anything but a 32-bit
** raster target at a device pixel ratio of 1 and a whole-pixel offset, the
** paint makes the calls straight. A test grabs our paint and the style
** sheet's over a table of sizes, positions and states.
**
** Module state: gPaintedByStyle, set by tests only, and gGripLayersDrawn,
** read by tests (user-interface thread).
*/
#include "platform/ui/uislide.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>

namespace {

bool gPaintedByStyle = false;   /* tests: paint through the style sheet */
long gGripLayersDrawn = 0;      /* grip layers drawn so far (tests) */

/* A slim track with a small grip: the style's filled groove would read as a
** progress bar beside a graph. PaintLayer draws these colours and radii. */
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

/* The style sheet's calls, in its order (see the top of the file), in
** layers: each layer's pixels are covered once or first covered whole. */
enum SlideLayer { LAYER_GROOVE, LAYER_GRIP_FILL, LAYER_EDGE_BOTTOM, LAYER_EDGE_RIGHT, LAYER_EDGE_LEFT, LAYER_EDGE_TOP,
                  LAYER_COUNT };
enum { LOOK_NORMAL, LOOK_HOVER, LOOK_DISABLED, LOOK_COUNT };
const GripLook *const kLooks[LOOK_COUNT] = {&kGripNormal, &kGripHover, &kGripDisabled};
constexpr int LAYER_MARGIN = 2;   /* px around the grip in its layers' images */

void PaintLayer(QPainter *p, int layer, const QRect &groove, const QRect &grip, const GripLook &look)
{
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF r(grip);
    const QBrush edge{QColor::fromRgba(look.border)};
    const QPen pen(edge, GRIP_BORDER);
    const qreal d = GRIP_RADIUS * 2 - GRIP_BORDER, in = GRIP_BORDER / 2.0, out = d + in;
    const qreal L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
    const QRectF tl(L + in, T + in, d, d), tr(R - out, T + in, d, d);
    const QRectF bl(L + in, B - out, d, d), br(R - out, B - out, d, d);
    const qreal across = r.width() - 2 * GRIP_RADIUS, down = r.height() - 2 * GRIP_RADIUS;
    switch (layer) {
    case LAYER_GROOVE:
        p->fillPath(RoundedOutline(QRectF(groove), 0, GROOVE_RADIUS), QColor::fromRgba(kGrooveColor));
        break;
    case LAYER_GRIP_FILL:
        p->fillPath(RoundedOutline(r, GRIP_BORDER, GRIP_RADIUS), QColor::fromRgba(look.background));
        break;
    case LAYER_EDGE_BOTTOM:
        p->fillRect(QRectF(L + GRIP_RADIUS, B - GRIP_BORDER, across, GRIP_BORDER), edge);
        p->strokePath(Arc(bl, 270, -45), pen);
        p->strokePath(Arc(br, 270, 45), pen);
        break;
    case LAYER_EDGE_RIGHT:
        p->fillRect(QRectF(R - GRIP_BORDER, T + GRIP_RADIUS, GRIP_BORDER, down), edge);
        p->strokePath(Arc(tr, 45, -45), pen);
        p->strokePath(Arc(br, 315, 45), pen);
        break;
    case LAYER_EDGE_LEFT:
        p->fillRect(QRectF(L, T + GRIP_RADIUS, GRIP_BORDER, down), edge);
        p->strokePath(Arc(tl, 135, 45), pen);
        p->strokePath(Arc(bl, 180, 45), pen);
        break;
    case LAYER_EDGE_TOP:
        p->fillRect(QRectF(L + GRIP_RADIUS, T, across, GRIP_BORDER), edge);
        p->strokePath(Arc(tl, 135, -45), pen);
        p->strokePath(Arc(tr, 45, 45), pen);
        break;
    }
}

/* True when blitting the layers gives the pixels of the calls themselves:
** a 32-bit raster target at a device pixel ratio of 1, painted at a
** whole-pixel offset. */
bool BlitsExactly(QPainter *p)
{
    const QPaintEngine *engine = p->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || p->opacity() != 1.0 ||
        p->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QPaintDevice *target = engine->paintDevice();
    if (!target || target->devicePixelRatio() != 1.0 || target->depth() != 32) return false;
    if (target->devType() == QInternal::Image) {
        const QImage::Format f = static_cast<const QImage *>(target)->format();
        if (f != QImage::Format_ARGB32_Premultiplied && f != QImage::Format_RGB32) return false;
    }
    const QTransform t = p->deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

/* The groove's layer, drawn at the slide's size and cut to the groove (its
** colour is the same in every look). */
QImage MakeGrooveLayer(QSize slide, const QRect &groove)
{
    QImage whole(slide, QImage::Format_ARGB32_Premultiplied);
    whole.fill(0);
    {
        QPainter p(&whole);
        PaintLayer(&p, LAYER_GROOVE, groove, QRect(), kGripNormal);
    }
    return whole.copy(groove);
}

/* One look's grip layers, with LAYER_MARGIN around the grip. They depend
** on the grip's size alone: a slide resized with its window keeps them. */
struct GripLayers {
    QSize size;               /* the grip they were drawn for; empty: none yet */
    QImage image[LAYER_COUNT]; /* LAYER_GRIP_FILL .. LAYER_EDGE_TOP */
};

void MakeGripLayers(GripLayers *out, QSize gripSize, const GripLook &look)
{
    const QRect grip(QPoint(LAYER_MARGIN, LAYER_MARGIN), gripSize);
    for (int layer = LAYER_GRIP_FILL; layer < LAYER_COUNT; layer++) {
        QImage &img = out->image[layer];
        img = QImage(gripSize + QSize(2 * LAYER_MARGIN, 2 * LAYER_MARGIN), QImage::Format_ARGB32_Premultiplied);
        img.fill(0);
        QPainter p(&img);
        PaintLayer(&p, layer, QRect(), grip, look);
    }
    out->size = gripSize;
    gGripLayersDrawn++;
}

/* A slide of the style sheet's look painted by PaintLayer. The groove and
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
        const int look = !(opt.state & QStyle::State_Enabled) ? LOOK_DISABLED
                         : (opt.state & QStyle::State_MouseOver) && (opt.activeSubControls & QStyle::SC_SliderHandle)
                             ? LOOK_HOVER
                             : LOOK_NORMAL;
        const bool vertical = orientation() == Qt::Vertical;
        const int along = span_ > 0 ? QStyle::sliderPositionFromValue(opt.minimum, opt.maximum, opt.sliderPosition,
                                                                      span_, opt.upsideDown)
                                    : 0;
        const QRect grip = gripAtZero_.translated(vertical ? 0 : along, vertical ? along : 0);
        QPainter p(this);
        if (!BlitsExactly(&p)) {
            for (int layer = 0; layer < LAYER_COUNT; layer++)
                PaintLayer(&p, layer, groove_, grip, *kLooks[look]);
            return;
        }
        if (grooveLayer_.isNull()) grooveLayer_ = MakeGrooveLayer(size(), groove_);
        GripLayers &layers = gripLayers_[look];
        if (layers.size != grip.size()) MakeGripLayers(&layers, grip.size(), *kLooks[look]);
        p.drawImage(groove_.topLeft(), grooveLayer_);
        const QPoint at = grip.topLeft() - QPoint(LAYER_MARGIN, LAYER_MARGIN);
        for (int layer = LAYER_GRIP_FILL; layer < LAYER_COUNT; layer++)
            p.drawImage(at, layers.image[layer]);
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
        grooveLayer_ = QImage();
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
    bool drawable_ = false;  /* PaintLayer draws this geometry */
    Key key_{};              /* what the rectangles were asked for */
    QRect groove_;           /* the groove, from the style */
    QRect gripAtZero_;       /* the grip where sliderPositionFromValue gives 0 */
    int span_ = 0;           /* pixels the grip travels */
    QImage grooveLayer_;     /* for the size in key_, made at first use */
    GripLayers gripLayers_[LOOK_COUNT];   /* per look (LOOK_*), made at first use */
};

}  // namespace

QAbstractSlider *CreateSlideWidget(bool vertical, QWidget *parent)
{
    return new UiSlide(vertical ? Qt::Vertical : Qt::Horizontal, parent);
}

long SlideGripLayersDrawn()
{
    return gGripLayersDrawn;
}

void SetSlidesPaintedByStyle(bool byStyle)
{
    gPaintedByStyle = byStyle;
}
