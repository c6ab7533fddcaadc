#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The main window's size rules and the limits of its resizable panels, as
// plain functions of the sizes involved. Sizes are logical pixels.
namespace MainWindowLayout {

// The smallest main window.
inline constexpr double minimumAppWidth = 1152;
inline constexpr double minimumAppHeight = 700;
// The first start: both side panels and the centre at their minimum, with the
// two gaps between them (264 + 1 + 784 + 1 + 264).
inline constexpr double firstStartWidth = 1314;
inline constexpr double firstStartHeight = 700;

// Fixed parts of the frame.
inline constexpr double pedalPickerStripHeight = 56;
inline constexpr double presetStripHeight = 44;
inline constexpr double bottomHandleHeight = 10;
inline constexpr double sideHandleWidth = 6;
inline constexpr double gripWidth = 72;
inline constexpr double gripHeight = 4;
inline constexpr double gripCornerRadius = 2;
inline constexpr double gripOpacity = 0.4;
// The central pedal panel's screen stops this far above the panel's bottom.
inline constexpr double centralPanelBottomInset = 8;

// The size a proposed window size is granted: at least the minimum in each
// direction, with no upper limit.
QSizeF grantedSize(const QSizeF& proposed);

// The widest a side panel may be now: its own width plus whatever the main
// view holds beyond the two side panels, the central minimum and the gaps.
// Smaller than the panel's width when the view is already too narrow.
double sidePanelWidthLimit(double viewWidth, double leftWidth, double rightWidth, double panelWidth);

// The tallest the bottom panel may be in a view of `viewHeight`: everything
// but the pedal picker strip, the preset strip, the bottom handle and the gaps.
double bottomPanelHeightLimit(double viewHeight, double topPanelHeight, double presetPanelHeight, double handleHeight);

// The bottom panel's first height: the saved one, at least its minimum.
double initialBottomPanelSize(std::optional<double> saved);

// How the window makes room for a side panel that must grow.
enum class GrowingSide { left, right };
struct Growth {
    QRectF frame;
    // The opposite panel's new size setting when it gives up the overflow.
    std::optional<double> oppositeSize;
};
// The window `frame` on a screen whose available area is `screen` widens by
// `extraSize`. A growing left panel moves the left edge left, a growing right
// one keeps it; either way the window stays on the screen, moved the other
// way as far as it must. Past the screen's width the window stops at that
// width, at the screen's left edge, and the opposite panel gives up the
// overflow, when it is at least its minimum plus the overflow wide
// (`oppositeWidth` its width, `oppositeMinimum` the minimum that holds for
// it, `oppositeSetting` its size setting).
Growth growWindow(const QRectF& frame, const QRectF& screen, double extraSize, GrowingSide side, double oppositeWidth,
                  double oppositeMinimum, double oppositeSetting);

// Where a stored window frame is shown: at least the minimum size (`minimum`),
// and on a screen of `screens`. A frame whose top-left corner lies on no
// screen is moved onto `primary`, centred when it fits. With no screen at all
// the frame is kept, raised to the minimum.
QRectF placedFrame(const QRectF& stored, const QSizeF& minimum, const QList<QRectF>& screens, const QRectF& primary);

// Where the first window goes without a stored frame: centred in the
// primary screen's available area (`available`), as wide as both side panels
// and the centre need, or as the area allows when it is narrower, but never
// below the smallest window.
QRectF firstStartFrame(const QRectF& available);

} // namespace MainWindowLayout
