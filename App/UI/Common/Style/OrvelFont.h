#pragma once

#include <QFont>
#include <QString>

#include <optional>

// The application's four fonts; the raw value is the font's name.
enum class OrvelFontType { regular, bold, compactRegular, light };

QString rawValue(OrvelFontType type);
// Exactly the four names; none for any other text.
std::optional<OrvelFontType> makeOrvelFontType(const QString& rawValue);

namespace OrvelFont {

// The font of that kind at `size` points. The fonts come with the installation
// (Debian packages fonts-roboto-unhinted and fonts-inter); a missing one stops
// the program with a message naming its package.
QFont getFont(OrvelFontType type, double size);

} // namespace OrvelFont
