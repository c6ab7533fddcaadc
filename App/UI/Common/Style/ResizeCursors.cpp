/*
 * Maps each cursor kind either to a system cursor or to one left-pointing image turned to the
 * wanted direction.
 */
#include "UI/Common/Style/ResizeCursors.h"

#include "UI/Common/Style/Images.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QTransform>

namespace {

constexpr int cursorSide = 24;

// The one-way arrow, drawn pointing left, turned by `degrees`.
QCursor oneWayCursor(qreal degrees)
{
    const QIcon image = imageNamed(QStringLiteral("cursor-resize-left"));
    const qreal ratio =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap = image.pixmap(QSize(cursorSide, cursorSide), ratio);
    // Without the image the plain arrow is used, so a usable cursor always comes back.
    if (pixmap.isNull())
        return QCursor(Qt::ArrowCursor);
    if (degrees != 0) {
        pixmap = pixmap.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
        // At a ratio of 2 a full-size image has 48 pixels a side, and the ratio makes it count as
        // 24, which keeps the hot spot at 12, 12 in its centre.
        pixmap.setDevicePixelRatio(ratio);
    }
    return QCursor(pixmap, cursorSide / 2, cursorSide / 2);
}

} // namespace

QCursor makeCursor(ResizeCursor kind)
{
    switch (kind) {
    case ResizeCursor::arrow:
        return QCursor(Qt::ArrowCursor);
    case ResizeCursor::leftRight:
        return QCursor(Qt::SizeHorCursor);
    case ResizeCursor::upDown:
        return QCursor(Qt::SizeVerCursor);
    case ResizeCursor::left:
        return oneWayCursor(0);
    case ResizeCursor::right:
        return oneWayCursor(180);
    case ResizeCursor::up:
        // Positive angles turn clockwise on screen, so 90 takes left to up.
        return oneWayCursor(90);
    case ResizeCursor::down:
        break;
    }
    return oneWayCursor(270);
}
