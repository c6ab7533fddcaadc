/*
 * Adds a check mark to the hover row and retints it as the highlight comes and goes, leaving
 * everything else to the base row.
 */
#include "UI/Common/Widgets/Popups/EditorChoiceMenuItem.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelImageView.h"

EditorChoiceMenuItem::EditorChoiceMenuItem(int value, ChoiceListChoice linkedChoice, OrvelImageView* imageViewDone,
                                           OrvelTextField* titleLabel, std::shared_ptr<IconViewContainer> leftView,
                                           OrvelButton* button, std::optional<QColor> titleColorMouseExited,
                                           std::optional<QColor> titleColorMouseEntered,
                                           std::optional<QColor> selectingColor, bool isActiveItem, QWidget* parent)
    : OrvelHoverMenuView(titleLabel, std::move(leftView), button, titleColorMouseExited, titleColorMouseEntered,
                         selectingColor, parent),
      value(value), linkedChoice(std::move(linkedChoice)), imageViewDone(imageViewDone),
      doneIconColor(OrvelColors::yellowAccent1()), isActiveItem(isActiveItem)
{
    // The check mark is optional, so each use tests for null.
    if (imageViewDone)
        imageViewDone->setContentTintColor(doneIconColor);
}

void EditorChoiceMenuItem::mouseEntered()
{
    OrvelHoverMenuView::mouseEntered();
    // There is no isActive test here, unlike in the base, whose early return affects only its own
    // colours.
    if (imageViewDone)
        imageViewDone->setContentTintColor(titleColorMouseEntered);
}

void EditorChoiceMenuItem::mouseExited()
{
    OrvelHoverMenuView::mouseExited();
    // Returns to the mark's own resting colour, not to titleColorMouseExited, which the title
    // takes.
    if (imageViewDone)
        imageViewDone->setContentTintColor(doneIconColor);
}
