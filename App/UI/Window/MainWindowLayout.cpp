#include "UI/Window/MainWindowLayout.h"

#include "UI/Common/Style/Constants.h"

#include <algorithm>

namespace MainWindowLayout {

using namespace Constants::LayoutMainWindow;

QSizeF grantedSize(const QSizeF& proposed)
{
    return {std::max(proposed.width(), minimumAppWidth), std::max(proposed.height(), minimumAppHeight)};
}

double sidePanelWidthLimit(double viewWidth, double leftWidth, double rightWidth, double panelWidth)
{
    const double used = leftWidth + minWidthCentralPanel + rightWidth + 2 * defaultOffsetBetweenPanels;
    return viewWidth - used + panelWidth;
}

double bottomPanelHeightLimit(double viewHeight, double topPanelHeight, double presetPanelHeight, double handleHeight)
{
    return viewHeight - (2 * defaultOffsetBetweenPanels + topPanelHeight + presetPanelHeight + handleHeight);
}

double initialBottomPanelSize(std::optional<double> saved)
{
    return std::max(saved.value_or(minHeightBottomPanel), minHeightBottomPanel);
}

Growth growWindow(const QRectF& frame, double screenWidth, double extraSize, GrowingSide side, double oppositeWidth,
                  double oppositeMinimum, double oppositeSetting)
{
    Growth growth{frame, std::nullopt};
    double x = frame.x();
    double width = frame.width() + extraSize;
    if (width > screenWidth) {
        const double overflow = width - screenWidth;
        width = screenWidth;
        if (oppositeWidth >= oppositeMinimum + overflow)
            growth.oppositeSize = oppositeSetting - overflow;
    } else if (side == GrowingSide::left) {
        x -= extraSize;
    }
    growth.frame = QRectF(x, frame.y(), width, frame.height());
    return growth;
}

QRectF placedFrame(const QRectF& stored, const QSizeF& minimum, const QList<QRectF>& screens, const QRectF& primary)
{
    QRectF frame(stored.topLeft(),
                 QSizeF(std::max(stored.width(), minimum.width()), std::max(stored.height(), minimum.height())));
    if (screens.isEmpty())
        return frame;
    const bool onAScreen = std::any_of(screens.begin(), screens.end(),
                                       [&frame](const QRectF& screen) { return screen.contains(frame.topLeft()); });
    if (onAScreen)
        return frame;
    const double x = primary.x() + std::max(0.0, (primary.width() - frame.width()) / 2);
    const double y = primary.y() + std::max(0.0, (primary.height() - frame.height()) / 2);
    frame.moveTopLeft(QPointF(x, y));
    return frame;
}

QRectF firstStartFrame(const QRectF& primary)
{
    const QSizeF size(firstStartWidth, firstStartHeight);
    if (primary.isEmpty())
        return QRectF(QPointF(0, 0), size);
    const double x = primary.x() + std::max(0.0, (primary.width() - size.width()) / 2);
    const double y = primary.y() + std::max(0.0, (primary.height() - size.height()) / 2);
    return QRectF(QPointF(x, y), size);
}

} // namespace MainWindowLayout
