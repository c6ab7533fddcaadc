/*
 * Turns the application's font types into installed system fonts and converts the types to and
 * from their names. getFont looks in a table keyed by type and size first; on a miss it takes the
 * face from faceOf, checks that it is installed, builds the font and stores it.
 */
#include "UI/Common/Style/OrvelFont.h"

#include "UI/Common/Support/MainThreadTable.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace {

// Where each font name is found on this system.
struct Face {
    const char* family;
    const char* style;
    const char* package;
};

// The regular case leaves the switch for the final return, which also serves a value outside the
// enumeration.
Face faceOf(OrvelFontType type)
{
    switch (type) {
    case OrvelFontType::regular:
        break;
    case OrvelFontType::bold:
        return {"Roboto Condensed", "Bold", "fonts-roboto-unhinted"};
    case OrvelFontType::compactRegular:
        // The free face that stands in for the compact display face.
        return {"Inter Display", "Regular", "fonts-inter"};
    case OrvelFontType::light:
        return {"Roboto Condensed", "Light", "fonts-roboto-unhinted"};
    }
    return {"Roboto Condensed", "Regular", "fonts-roboto-unhinted"};
}

// makeOrvelFontType searches only this list, so a type left out of it could never be found by
// name.
constexpr OrvelFontType allTypes[] = {OrvelFontType::regular, OrvelFontType::bold, OrvelFontType::compactRegular,
                                      OrvelFontType::light};

} // namespace

// These names are identifiers, not lookup keys for the system: compactRegular keeps its own name
// here while faceOf maps it to Inter Display.
QString rawValue(OrvelFontType type)
{
    switch (type) {
    case OrvelFontType::regular:
        break;
    case OrvelFontType::bold:
        return QStringLiteral("RobotoCondensed-Bold");
    case OrvelFontType::compactRegular:
        return QStringLiteral("SFCompactDisplay-Regular");
    case OrvelFontType::light:
        return QStringLiteral("RobotoCondensed-Light");
    }
    return QStringLiteral("RobotoCondensed-Regular");
}

std::optional<OrvelFontType> makeOrvelFontType(const QString& raw)
{
    for (auto type : allTypes)
        if (rawValue(type) == raw)
            return type;
    return std::nullopt;
}

namespace OrvelFont {

QFont getFont(OrvelFontType type, double size)
{
    // Each new font asks the system's font configuration, which costs more
    // than the rest of building a small control.
    auto* cache = mainThreadTable<QPair<int, double>, QFont>();
    // The size is compared exactly, so 12 and 12.5 points get separate entries.
    const QPair<int, double> key(static_cast<int>(type), size);
    if (cache)
        if (const auto found = cache->constFind(key); found != cache->constEnd())
            return *found;
    const Face face = faceOf(type);
    const QString family = QString::fromLatin1(face.family);
    const QString style = QString::fromLatin1(face.style);
    // Checked beforehand because QFontDatabase::font would quietly return another font for a
    // missing face.
    if (!QFontDatabase::styles(family).contains(style))
        qFatal("The font %s (%s %s) is not installed: install the Debian package %s.", qPrintable(rawValue(type)),
               face.family, face.style, face.package);
    QFont font = QFontDatabase::font(family, style, qRound(size));
    // QFontDatabase::font takes whole points only: 10.5 is requested as 11 and set back to 10.5
    // here.
    font.setPointSizeF(size);
    if (cache)
        cache->insert(key, font);
    return font;
}

} // namespace OrvelFont
