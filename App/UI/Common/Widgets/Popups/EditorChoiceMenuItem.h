#pragma once

#include "UI/Common/Widgets/Popups/ChoiceListChoice.h"
#include "UI/Common/Widgets/Popups/OrvelHoverMenuView.h"

#include <QColor>

class OrvelImageView;

// A row of the choice list: the position it reports, the choice it shows and
// its check mark, whose tint follows the pointer on every row, active or not.
class EditorChoiceMenuItem : public OrvelHoverMenuView {
    Q_OBJECT
public:
    EditorChoiceMenuItem(int value, ChoiceListChoice linkedChoice, OrvelImageView* imageViewDone,
                         OrvelTextField* titleLabel, std::shared_ptr<IconViewContainer> leftView, OrvelButton* button,
                         std::optional<QColor> titleColorMouseExited, std::optional<QColor> titleColorMouseEntered,
                         std::optional<QColor> selectingColor, bool isActiveItem, QWidget* parent = nullptr);

    // The row's position in the menu, reported on a click.
    int value;
    const ChoiceListChoice linkedChoice;
    OrvelImageView* const imageViewDone;
    // The check mark's tint while the pointer is away.
    QColor doneIconColor;
    bool isActiveItem;

    void mouseEntered() override;
    void mouseExited() override;
};
