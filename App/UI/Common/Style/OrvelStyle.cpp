#include "UI/Common/Style/OrvelStyle.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusFrame>
#include <QPointer>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QToolButton>

namespace {

// The one ring of the application, moved to whichever control takes the
// focus. It lives among that control's siblings and goes with them.
QPointer<QFocusFrame>& focusRing()
{
    static QPointer<QFocusFrame> ring;
    return ring;
}

void ringFocusOf(QWidget* now)
{
    QPointer<QFocusFrame>& ring = focusRing();
    if (!OrvelStyle::takesFocusRing(now)) {
        if (ring)
            ring->setWidget(nullptr);
        return;
    }
    if (!ring) {
        ring = new QFocusFrame;
        ring->setObjectName(QStringLiteral("focusRing"));
    }
    ring->setWidget(now);
}

} // namespace

OrvelStyle::OrvelStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QRect OrvelStyle::ringRect(const QRect& frame) const
{
    const int h = pixelMetric(PM_FocusFrameHMargin);
    const int v = pixelMetric(PM_FocusFrameVMargin);
    return frame.adjusted(h, v, -h, -v);
}

bool OrvelStyle::takesFocusRing(const QWidget* widget)
{
    if (!widget || widget->isWindow() || !widget->isVisible() || !widget->isEnabled())
        return false;
    if (!(widget->focusPolicy() & Qt::TabFocus) || qobject_cast<const QFocusFrame*>(widget))
        return false;
    return qobject_cast<OrvelStyle*>(widget->style()) != nullptr;
}

void OrvelStyle::install()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (qobject_cast<OrvelStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new OrvelStyle);
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) { ringFocusOf(now); });
    ringFocusOf(QApplication::focusWidget());
    // Images made for the state of a widget under the style before, the
    // disabled ones among them, are made again by this one.
    QPixmapCache::clear();
}

void OrvelStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // Hover events reach the buttons, so that they repaint as the pointer
    // comes and goes.
    if (qobject_cast<QAbstractButton*>(widget))
        widget->setAttribute(Qt::WA_Hover, true);
}

void OrvelStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    if (element == CE_FocusFrame) {
        // The ring fills the band the frame's mask leaves along its control's edge.
        const int width = focusRingWidth;
        const double half = width / 2.0;
        const QRect edge = ringRect(option->rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(OrvelColors::focusRing(), width);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(edge).adjusted(half, half, -half, -half), 3, 3);
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButtonBevel)
        return;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button || !(button->features & QStyleOptionButton::Flat))
        return;
    const QStyle::State state = option->state;
    if (!(state & State_Enabled) || !(state & State_MouseOver) || (state & State_Sunken))
        return;
    // The face's own rounding where it has one.
    const LayerStyle* layer = widget ? LayerStyle::of(const_cast<QWidget*>(widget)) : nullptr;
    const double radius = layer && layer->cornerRadius > 0 ? layer->cornerRadius : 3;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    QColor light(Qt::white);
    light.setAlphaF(static_cast<float>(hoverAlpha));
    painter->setBrush(light);
    painter->drawRoundedRect(QRectF(option->rect), radius, radius);
    painter->restore();
}

int OrvelStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    if (qobject_cast<const QFocusFrame*>(widget)) {
        if (hint == SH_FocusFrame_AboveWidget)
            return 1;
        if (hint == SH_FocusFrame_Mask && option) {
            // The frame stands the focus frame's margin outside its control;
            // the ring is the band just inside the control's edge.
            if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData)) {
                const QRect edge = ringRect(option->rect);
                const int w = focusRingWidth;
                mask->region = QRegion(edge).subtracted(QRegion(edge.adjusted(w, w, -w, -w)));
            }
            return 1;
        }
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QPixmap OrvelStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const
{
    if (mode != QIcon::Disabled || pixmap.isNull())
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    QPixmap dimmed(pixmap.size());
    dimmed.setDevicePixelRatio(pixmap.devicePixelRatio());
    dimmed.fill(Qt::transparent);
    QPainter painter(&dimmed);
    painter.setOpacity(disabledImageOpacity);
    painter.drawPixmap(0, 0, pixmap);
    return dimmed;
}
