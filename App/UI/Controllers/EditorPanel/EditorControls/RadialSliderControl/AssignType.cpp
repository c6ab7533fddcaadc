/*
 * Turns raw numbers into badge types and knob styles, and builds the tinted picture of a badge.
 * assignBadgeImage() takes the icon's name and its tint from the two switches and lets tinted()
 * recolour the drawn icon. A type that has a name needs a tint as well, so the two switches must
 * list the same cases.
 */
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/AssignType.h"

#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/OrvelColors.h"

#include <QPainter>
#include <QPixmap>

std::optional<AssignType> makeAssignType(int raw)
{
    // The bounds follow the enum's first and last values, which have no gaps, so the cast gives a
    // named case: 0 becomes LINK, 7 gives none. A new case needs a new bound.
    if (raw < -1 || raw > 6)
        return std::nullopt;
    return static_cast<AssignType>(raw);
}

std::optional<RadialSliterType> makeRadialSliterType(int raw)
{
    if (raw < -1 || raw > 3)
        return std::nullopt;
    return static_cast<RadialSliterType>(raw);
}

QString assignImageName(AssignType type)
{
    switch (type) {
    case AssignType::First_dim:
    case AssignType::First_hover:
        return QStringLiteral("assign-1");
    case AssignType::Second_dim:
    case AssignType::Second_hover:
        return QStringLiteral("assign-2");
    case AssignType::First_and_second_dim:
    case AssignType::First_and_second_hover:
        return QStringLiteral("assign-1-2");
    default:
        return {};
    }
}

QColor assignTint(AssignType type)
{
    switch (type) {
    case AssignType::First_dim:
    case AssignType::Second_dim:
    case AssignType::First_and_second_dim:
        return OrvelColors::assignDimTint();
    case AssignType::First_hover:
    case AssignType::Second_hover:
    case AssignType::First_and_second_hover:
        return OrvelColors::assignHoverTint();
    default:
        return {};
    }
}

QImage assignBadgeImage(AssignType type, QSize size, qreal devicePixelRatio)
{
    const QString name = assignImageName(type);
    // Disable and LINK leave here, so their invalid tint never reaches tinted().
    if (name.isEmpty())
        return {};
    const QIcon icon = imageNamed(name);
    if (icon.isNull())
        return {};
    const QImage drawn = icon.pixmap(size, devicePixelRatio).toImage();
    return tinted(drawn, assignTint(type));
}

QImage tinted(const QImage& image, const QColor& color)
{
    // Source-atop needs an alpha channel to keep, so the copy is converted to a format that has
    // one.
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (copy.isNull())
        return copy;
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // The copy's own pixels, whatever its device pixel ratio.
    painter.resetTransform();
    // The painter works in logical units: a copy 40 pixels wide at ratio 2 is filled as 20 units.
    painter.fillRect(QRect(QPoint(0, 0), copy.size() / copy.devicePixelRatio()), color);
    return copy;
}
