/*
 * Paints the sheets' button and box directly with QPainter. Stored colours and the button state Qt
 * keeps (enabled, focused, down) are read afresh at each paint, so a change shows only after a
 * repaint. Both shapes share one corner radius.
 */
#include "UI/Common/SheetWidgets.h"

#include "UI/Common/OrvelColors.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

SheetButton::SheetButton(QColor fill, QColor text, QWidget* parent)
    : OrvelButton(parent), fill_(std::move(fill)), text_(std::move(text))
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize SheetButton::sizeHint() const
{
    const int title = QFontMetrics(font()).horizontalAdvance(text());
    // An 80-pixel title asks for 80 + 2 * 20 = 120 pixels, unless the minimum width is larger.
    return {std::max(minimumWidth(), title + 2 * padding), std::max(minimumHeight(), QFontMetrics(font()).height())};
}

void SheetButton::setFill(const QColor& fill)
{
    fill_ = fill;
    update();
}

void SheetButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing, so the face, ring and title all fade together.
    if (!isEnabled())
        painter.setOpacity(0.4);
    // The half-pixel inset keeps the 1-pixel ring inside the widget instead of clipped at its
    // edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(hasFocus() ? QPen(OrvelColors::defaultTextColor(), 1) : QPen(Qt::NoPen));
    painter.setBrush(isDown() ? fill_.darker(125) : fill_);
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);
    painter.setPen(text_);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void SheetPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(OrvelColors::borderGray(), 1));
    painter.setBrush(OrvelColors::activePanelControl());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), SheetButton::cornerRadius,
                            SheetButton::cornerRadius);
}
