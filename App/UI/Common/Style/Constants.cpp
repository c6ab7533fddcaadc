/*
 * Supplies the parameter list and the shared icons. The icons go by name through imageNamed, which
 * gives a null icon for a name with no image, so a misspelt name here shows up only as a missing
 * picture.
 */
#include "UI/Common/Style/Constants.h"

#include "UI/Common/Style/Images.h"

namespace Constants {

namespace SpecificID::legacyAssignParams {
QStringList getAllParams() { return {parameter1, parameter2}; }
} // namespace SpecificID::legacyAssignParams

namespace Image {

QIcon binIcon() { return imageNamed(QStringLiteral("icon-bin")); }
QIcon cubeIcon() { return imageNamed(QStringLiteral("icon-cube")); }
QIcon collectionsIcon() { return imageNamed(QStringLiteral("icon-collections")); }
QIcon folder() { return imageNamed(QStringLiteral("icon-folder")); }
QIcon shevronRight() { return imageNamed(QStringLiteral("icon-shevron-right")); }
QIcon backspace() { return imageNamed(QStringLiteral("icon-backspace")); }

// Open and active with dark content gives "icon-shevron-down-dark"; open but inactive with light
// content gives "icon-shevron-right-light". Each of the four possible results needs an image file
// of that name.
QString shevronIconName(bool isOpen, bool isLightContent, bool isShevronActive)
{
    const QString direction = isShevronActive && isOpen ? QStringLiteral("down") : QStringLiteral("right");
    const QString content = isLightContent ? QStringLiteral("light") : QStringLiteral("dark");
    return QStringLiteral("icon-shevron-%1-%2").arg(direction, content);
}

QIcon getShevronIcon(bool isOpen, bool isLightContent, bool isShevronActive)
{
    return imageNamed(shevronIconName(isOpen, isLightContent, isShevronActive));
}

} // namespace Image

} // namespace Constants
