#pragma once

// The P1/P2 assignment badge that the editor's knobs, lists and buttons show
// while the editor collects an assignment, and the knob's drawing styles.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

enum class AssignType {
    Disable = -1,
    LINK = 0,
    First_dim = 1,
    First_hover = 2,
    Second_dim = 3,
    Second_hover = 4,
    First_and_second_dim = 5,
    First_and_second_hover = 6,
};

// None for a raw value outside -1 to 6.
std::optional<AssignType> makeAssignType(int raw);

// The icon of an icon badge ("assign-1", "assign-2", "assign-1-2"); empty for
// Disable and LINK.
QString assignImageName(AssignType type);
// The tint of an icon badge: the dim tint for the dim cases, the highlight
// tint for the hover cases; invalid for Disable and LINK.
QColor assignTint(AssignType type);
// The badge's icon drawn at `size` (logical pixels, at `devicePixelRatio`)
// and tinted; null for Disable, LINK or a missing image.
QImage assignBadgeImage(AssignType type, QSize size, qreal devicePixelRatio);

// A copy of `image` with `color` painted over it source-atop: each pixel
// keeps its alpha, so transparent areas stay transparent, and an opaque
// colour replaces the image's colours. `image` is unchanged.
QImage tinted(const QImage& image, const QColor& color);

// The knob's drawing style: its value, the heel or toe set-up, or one of the
// two assignment modes.
enum class RadialSliterType { DEFAULT = -1, HEEL = 0, TOE = 1, ASSIGN1 = 2, ASSIGN2 = 3 };

// None for a raw value outside -1 to 3.
std::optional<RadialSliterType> makeRadialSliterType(int raw);
