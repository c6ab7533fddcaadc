#pragma once

#include "Registry/DeviceType.h"

#include <QColor>
#include <QString>

#include <optional>

// Colours of the view layer from hexadecimal texts and from the engine's
// four-byte colours. Every colour made here is sRGB.
namespace ColorConversion {

// Six hexadecimal digits, trimmed of white space and line ends, with at most
// one leading "#" dropped: that opaque colour; digits that do not read as
// hexadecimal count from the first one that does not, so "ZZZZZZ" is black.
// Any other length gives opaque blue and a line on standard output.
QColor initFrom(const QString& hexString);
// The colour itself, or white for an invalid one.
QColor nsColor(const QColor& color);
// Each byte divided by 255.
QColor createColor(const VLColor& color);
// Red, green, blue and alpha times 255, truncated; none for an invalid colour.
std::optional<VLColor> getColorStruct(const QColor& color);
// White at that opacity, 0 to 1.
inline QColor white(double alpha)
{
    QColor color(Qt::white);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace ColorConversion
