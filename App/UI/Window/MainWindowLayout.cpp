/*
 * Computes window frames and panel limits from the numbers passed in. Nothing is stored and no
 * widget is touched, so the functions can be called in any order and the caller applies the
 * results. The panel limits are plain differences that may turn out too small, while the frame
 * functions handle an empty screen area or screen list themselves.
 */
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
    // With the panels at 264, the centre at 784 and gaps of 1, a 1314 wide view is fully used and
    // the limit is the panel's own 264; at 1400 it is 350.
    const double used = leftWidth + minWidthCentralPanel + rightWidth + 2 * defaultOffsetBetweenPanels;
    return viewWidth - used + panelWidth;
}

double bottomPanelHeightLimit(double viewHeight, double topPanelHeight, double presetPanelHeight, double handleHeight)
{
    // Not clamped: a view lower than its fixed parts gives a negative limit.
    return viewHeight - (2 * defaultOffsetBetweenPanels + topPanelHeight + presetPanelHeight + handleHeight);
}

double initialBottomPanelSize(std::optional<double> saved)
{
    return std::max(saved.value_or(minHeightBottomPanel), minHeightBottomPanel);
}

Growth growWindow(const QRectF& frame, const QRectF& screen, double extraSize, GrowingSide side, double oppositeWidth,
                  double oppositeMinimum, double oppositeSetting)
{
    Growth growth{frame, std::nullopt};
    // Say a frame at x 100, 1400 wide, grows left by 300 on a screen from 0 to 1600: x becomes
    // -200 and the width 1700. The width is cut to 1600, the overflow is 100, and x ends at 0.
    double x = side == GrowingSide::left ? frame.x() - extraSize : frame.x();
    double width = frame.width() + extraSize;
    if (!screen.isEmpty() && width > screen.width()) {
        const double overflow = width - screen.width();
        width = screen.width();
        if (oppositeWidth >= oppositeMinimum + overflow)
            growth.oppositeSize = oppositeSetting - overflow;
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    if (!screen.isEmpty())
        x = std::clamp(x, screen.left(), std::max(screen.left(), screen.left() + screen.width() - width));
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
    // A frame larger than the primary screen starts at its corner, not beyond it.
    const double x = primary.x() + std::max(0.0, (primary.width() - frame.width()) / 2);
    const double y = primary.y() + std::max(0.0, (primary.height() - frame.height()) / 2);
    frame.moveTopLeft(QPointF(x, y));
    return frame;
}

QRectF firstStartFrame(const QRectF& available)
{
    if (available.isEmpty())
        return QRectF(QPointF(0, 0), QSizeF(firstStartWidth, firstStartHeight));
    // An available width of 2000 gives 1314, 1200 gives 1200, and 1000 gives the minimum, 1152.
    const QSizeF size(std::max(minimumAppWidth, std::min(firstStartWidth, available.width())),
                      std::max(minimumAppHeight, std::min(firstStartHeight, available.height())));
    const double x = available.x() + std::max(0.0, (available.width() - size.width()) / 2);
    const double y = available.y() + std::max(0.0, (available.height() - size.height()) / 2);
    return QRectF(QPointF(x, y), size);
}

} // namespace MainWindowLayout
