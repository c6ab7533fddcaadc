/*
 * Paints an icon centred, at its natural size or smaller when the widget is smaller; the setters
 * store a value and ask for a repaint.
 */
#include "UI/Common/Widgets/OrvelImageView.h"

#include <QPainter>

OrvelImageView::OrvelImageView(QWidget* parent) : QWidget(parent) {}

OrvelImageView::OrvelImageView(const QIcon& image, QSize naturalSize, QWidget* parent)
    : QWidget(parent), image_(image), natural(naturalSize)
{
}

void OrvelImageView::setImage(const QIcon& image)
{
    image_ = image;
    update();
}

void OrvelImageView::setContentTintColor(std::optional<QColor> color)
{
    tint_ = color;
    update();
}

void OrvelImageView::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    const QSize side = natural.boundedTo(size());
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = image_.pixmap(side, ratio);
    if (tint_) {
        QPainter tinting(&pixmap);
        // SourceIn puts the tint only where the pixmap already has alpha, so transparent parts
        // stay transparent.
        tinting.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tinting.fillRect(pixmap.rect(), *tint_);
    }
    QPainter painter(this);
    // The pixmap is measured in device pixels: at a ratio of 2, 32 pixels count as 16 when
    // centring.
    const QSizeF shown = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
    const QPointF at((width() - shown.width()) / 2, (height() - shown.height()) / 2);
    painter.drawPixmap(at, pixmap);
}
