/*
 * Makes the chevrons, icons and labels that the library cells share, each as a child of the cell
 * and with an object name. Icons and labels let the mouse through, so the chevron is the one part
 * made here that takes clicks.
 */
#include "UI/Common/Widgets/LibraryCells/NestableCells/CellParts.h"

#include "UI/Common/Widgets/LoaderOverlayView.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelImageView.h"

#include <QPalette>

namespace CellParts {

OrvelButton* makeShevronButton(QWidget* cell)
{
    auto* button = OrvelButton::createDefaultButton(cell);
    button->setObjectName(QStringLiteral("shevronButton"));
    button->setIconSize(QSize(shevronSize, shevronSize));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(QStringLiteral("Fold"));
    return button;
}

OrvelImageView* makeIcon(QWidget* cell, const char* name, QSize natural)
{
    // Starts with an empty icon; the cell sets the image once it knows its node.
    auto* icon = new OrvelImageView(QIcon(), natural, cell);
    icon->setObjectName(QString::fromLatin1(name));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    return icon;
}

OrvelTextField* makeLabel(QWidget* cell, const char* name)
{
    auto* label = CommonViewFactory::createClearLabel(cell);
    label->setObjectName(QString::fromLatin1(name));
    // A press on the text reaches the cell beneath, as if the label were not there.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void setTextColor(OrvelTextField* label, const QColor& color)
{
    // Works on a copy so that the label's other colours survive. Setting a role without a group
    // changes it for the active, inactive and disabled states alike.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

} // namespace CellParts
