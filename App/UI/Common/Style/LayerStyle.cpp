/*
 * Paints a border, rounded corners and a background under an existing widget without subclassing
 * it. Writing a property through a setter finds or creates the LayerStyle kept as a child of the
 * view, changes its field and asks for a repaint. The resulting paint event passes through the
 * style's event filter first, which draws from the current fields and then lets the view paint
 * itself on top. Getters only look the style up and never create one.
 */
#include "UI/Common/Style/LayerStyle.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cstdio>

int getCornerMask(CornerSide side)
{
    switch (side) {
    case CornerSide::topLeft:
        return 4;
    case CornerSide::topRight:
        return 8;
    case CornerSide::bottomLeft:
        return 1;
    case CornerSide::bottomRight:
        return 2;
    }
    return 0;
}

// The view owns the style as its QObject parent, so both are destroyed together. The object name
// set here is the key by which of() finds it again.
LayerStyle::LayerStyle(QWidget* view) : QObject(view)
{
    setObjectName(QStringLiteral("LayerStyle"));
    view->installEventFilter(this);
    view->update();
}

LayerStyle* LayerStyle::of(QWidget* view)
{
    // Only direct children are searched, otherwise the style of a nested widget could be taken for
    // this view's own.
    return view ? view->findChild<LayerStyle*>(QStringLiteral("LayerStyle"), Qt::FindDirectChildrenOnly) : nullptr;
}

LayerStyle& LayerStyle::ensure(QWidget* view)
{
    if (LayerStyle* style = of(view))
        return *style;
    return *new LayerStyle(view);
}

namespace {

// The rectangle with only the masked corners rounded.
QPainterPath roundedPath(const QRectF& rect, double radius, int mask)
{
    // Half the shorter side is the limit, so that neighbouring arcs cannot overlap: in a 100 by 20
    // area a radius of 30 becomes 10.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    const auto rounded = [&](CornerSide side) { return r > 0 && (mask & getCornerMask(side)); };
    QPainterPath path;
    path.moveTo(rect.left() + (rounded(CornerSide::topLeft) ? r : 0), rect.top());
    // The outline runs clockwise from the top left. Qt measures arc angles counterclockwise from
    // three o'clock, so this corner starts at 90 (top) and sweeps -90 to end at 0 (right).
    if (rounded(CornerSide::topRight)) {
        path.lineTo(rect.right() - r, rect.top());
        path.arcTo(rect.right() - 2 * r, rect.top(), 2 * r, 2 * r, 90, -90);
    } else {
        path.lineTo(rect.topRight());
    }
    if (rounded(CornerSide::bottomRight)) {
        path.lineTo(rect.right(), rect.bottom() - r);
        path.arcTo(rect.right() - 2 * r, rect.bottom() - 2 * r, 2 * r, 2 * r, 0, -90);
    } else {
        path.lineTo(rect.bottomRight());
    }
    if (rounded(CornerSide::bottomLeft)) {
        path.lineTo(rect.left() + r, rect.bottom());
        path.arcTo(rect.left(), rect.bottom() - 2 * r, 2 * r, 2 * r, 270, -90);
    } else {
        path.lineTo(rect.bottomLeft());
    }
    if (rounded(CornerSide::topLeft)) {
        path.lineTo(rect.left(), rect.top() + r);
        path.arcTo(rect.left(), rect.top(), 2 * r, 2 * r, 180, -90);
    }
    path.closeSubpath();
    return path;
}

} // namespace

bool LayerStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint || watched != parent())
        return false;
    auto* view = static_cast<QWidget*>(watched);
    // This painter ends when the function returns, before the view opens its own; a widget can
    // have only one active painter at a time.
    QPainter painter(view);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke lies half on each side of its path. With a width of 2 the path moves in by 1, and
    // the border covers the outermost 2 units instead of being clipped at the widget's edge.
    const double inset = borderColor ? borderWidth / 2 : 0;
    const QRectF area = QRectF(view->rect()).adjusted(inset, inset, -inset, -inset);
    const QPainterPath path = roundedPath(area, cornerRadius, maskedCorners);
    if (backgroundColor)
        painter.fillPath(path, *backgroundColor);
    if (borderColor && borderWidth > 0)
        painter.strokePath(path, QPen(*borderColor, borderWidth));
    // The view draws itself over it.
    return false;
}

void setIbBorderColor(QWidget* view, std::optional<QColor> color)
{
    LayerStyle::ensure(view).borderColor = color;
    view->update();
}

QColor ibBorderColor(QWidget* view)
{
    const LayerStyle* style = LayerStyle::of(view);
    // A style that exists but has no border colour also reads as white, although no border is
    // painted then.
    return style && style->borderColor ? *style->borderColor : QColor(Qt::white);
}

void setIbBorderWidth(QWidget* view, double width)
{
    LayerStyle::ensure(view).borderWidth = width;
    view->update();
}

double ibBorderWidth(QWidget* view)
{
    const LayerStyle* style = LayerStyle::of(view);
    if (!style)
        std::puts("corner width is actualy is nil. return 0");
    return style ? style->borderWidth : 0;
}

void setIbCornerRadius(QWidget* view, double radius)
{
    LayerStyle::ensure(view).cornerRadius = radius;
    view->update();
}

double ibCornerRadius(QWidget* view)
{
    const LayerStyle* style = LayerStyle::of(view);
    if (!style)
        std::puts("corner radius is actualy is nil. return 0");
    return style ? style->cornerRadius : 0;
}

void setIbBackgroundColor(QWidget* view, std::optional<QColor> color)
{
    LayerStyle::ensure(view).backgroundColor = color;
    view->update();
}

QColor ibBackgroundColor(QWidget* view)
{
    const LayerStyle* style = LayerStyle::of(view);
    return style && style->backgroundColor ? *style->backgroundColor : QColor(Qt::white);
}

void roundCustomCorners(QWidget* view, const QSet<CornerSide>& corners, double radius)
{
    LayerStyle* style = LayerStyle::of(view);
    // Unlike the setters, this never creates a style, so a property must have been written before
    // the call for it to have an effect.
    if (corners.isEmpty() || !style)
        return;
    int mask = 0;
    // The two top corners give 4 | 8 = 12. The mask stays in force when setIbCornerRadius later
    // changes the radius.
    for (const CornerSide side : corners)
        mask |= getCornerMask(side);
    style->maskedCorners = mask;
    style->cornerRadius = radius;
    view->update();
}
