/*
 * Paints a button face from its public fields and reports its clicks. Nothing watches those
 * fields, so whoever changes one calls refresh() to have it drawn. Mouse, keyboard and
 * accessibility presses all run `clicked` when it is set; `checked` is left to the owner, which
 * flips it in its handler.
 */
#include "UI/Controllers/EditorPanel/EditorControls/ControlFace.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ControlFace::ControlFace(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void ControlFace::addAccessibleStates(QAccessible::State& state) const
{
    state.checkable = checkable;
    // A face that is not checkable reads as unchecked, whatever `checked` holds.
    state.checked = checkable && checked;
}

void ControlFace::doAccessibleAction(const QString& action)
{
    if (action == QAccessibleActionInterface::pressAction() && clicked)
        clicked();
}

void ControlFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    // Leaves room under the face for its shadow, 3 points down.
    const QRectF face = QRectF(rect()).adjusted(0, 0, 0, -3);
    if (shadowOpacity > 0) {
        QColor shade = Qt::black;
        // Three stacked shapes imitate a blur. Each takes a third of the opacity, 0.08 for 0.24,
        // and they add up where they overlap, so the edge fades outwards.
        for (int ring = 2; ring >= 0; --ring) {
            shade.setAlphaF(static_cast<float>(shadowOpacity / 3));
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade);
            painter.drawRoundedRect(face.translated(0, 3).adjusted(-ring * 0.7, -ring * 0.7, ring * 0.7, ring * 0.7),
                                    cornerRadius, cornerRadius);
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(face, cornerRadius, cornerRadius);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(OrvelColors::assignHoverTint(), 1));
        // The inset of half a pixel keeps the one-pixel pen inside the face.
        painter.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    }
}

void ControlFace::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ControlFace::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (ControlParts::isClickRelease(this, event) && clicked)
        clicked();
}

void ControlFace::keyPressEvent(QKeyEvent* event)
{
    if (ControlParts::isClickKey(event) && clicked) {
        clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}
