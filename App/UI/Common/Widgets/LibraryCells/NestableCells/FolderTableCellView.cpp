/*
 * Fills and lays out a folder row: chevron, icon and name from the left, item count at the right.
 * The constructor makes the parts, and setupCell() fills them from the folder and finishes with
 * layoutParts(), since the count's width depends on its text and font. It also holds the chevron
 * display that backup rows share, and the choice of icon by folder kind.
 */
#include "UI/Common/Widgets/LibraryCells/NestableCells/FolderTableCellView.h"

#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelImageView.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/CellParts.h"

#include <cmath>

void ShevronButtonHolder::showShevron(OrvelButton* button, bool isOpen, bool isLightContent, bool isShevronActive)
{
    // The name and the icon must come from the same three flags, or shevronImageName() would no
    // longer match what the button shows.
    shevronImageName_ = Constants::Image::shevronIconName(isOpen, isLightContent, isShevronActive);
    button->setIcon(Constants::Image::getShevronIcon(isOpen, isLightContent, isShevronActive));
}

FolderTableCellView::FolderTableCellView(QWidget* parent) : NodeTableCellView(parent)
{
    shevronButton_ = CellParts::makeShevronButton(this);
    connect(shevronButton_, &QPushButton::clicked, this, [this] { shevronClicked(); });
    imageFolderIcon_ = CellParts::makeIcon(this, "imageFolderIcon", QSize(CellParts::iconSize, CellParts::iconSize));
    labelCountItems_ = CellParts::makeLabel(this, "labelCountItems");
    labelCountItems_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void FolderTableCellView::setupCell(const std::shared_ptr<UINode>& data, bool isThreeTableLayout)
{
    NodeTableCellView::setupCell(data, isThreeTableLayout);
    // A disabled button emits no clicks, so rows cannot be folded by their chevron in the
    // three-table layout. This is set before the cast and so holds for any kind of node.
    shevronButton_->setEnabled(!isThreeTableLayout);
    // A node that is no folder model stops here, after the base setup and the chevron's state.
    const auto folder = std::dynamic_pointer_cast<UIFolderModel>(data);
    if (!folder)
        return;
    labelCountItems_->setFont(OrvelFont::getFont(OrvelFontType::regular, 12));
    labelCountItems_->setStringValue(QString::number(folder->count));
    showShevron(shevronButton_, folder->isOpen, true, isShevronActive);
    titleNameLabel()->setFont(OrvelFont::getFont(OrvelFontType::bold, 14));
    setBackgroundColor(OrvelColors::folderCellColor());
    imageFolderName_ = imageFolderName(*folder);
    imageFolderIcon_->setImage(defineImageFolder(*folder));
    CellParts::setTextColor(labelCountItems_, OrvelColors::defaultTextColor());
    layoutParts();
}

void FolderTableCellView::shevronClicked() { reportChevronClick(); }

QString FolderTableCellView::imageFolderName(const UIFolderModel& folderData)
{
    // Tested before the folder kind, so a bin node gets the bin icon even if its kind is, say,
    // namedFolder.
    if (folderData.nodeType() == UINodeType::bin)
        return QStringLiteral("icon-bin");
    switch (folderData.folderType) {
    case UIFolderType::plainFolder:
        return QStringLiteral("icon-cube");
    case UIFolderType::rootFolder:
    case UIFolderType::binFolder:
        return QStringLiteral("icon-collections");
    case UIFolderType::namedFolder:
        return QStringLiteral("icon-folder");
    // Pedal folders leave the switch and get the empty name, which defineImageFolder() turns into
    // an empty icon.
    case UIFolderType::pedalFolder:
        break;
    }
    return {};
}

QIcon FolderTableCellView::defineImageFolder(const UIFolderModel& folderData)
{
    const QString name = imageFolderName(folderData);
    // Skips the image lookup for an empty name.
    return name.isEmpty() ? QIcon() : imageNamed(name);
}

void FolderTableCellView::layoutParts()
{
    NodeTableCellView::layoutParts();
    const int left = static_cast<int>(std::lround(leftConstraint()));
    const int middle = height() / 2;
    shevronButton_->setGeometry(left, middle - CellParts::shevronSize / 2, CellParts::shevronSize,
                                CellParts::shevronSize);
    // With left at 10 the chevron spans 10 to 26, the icon 30 to 50, and the name starts at 58.
    const int iconLeft = left + CellParts::shevronSize + 4;
    imageFolderIcon_->setGeometry(iconLeft, middle - CellParts::iconSize / 2, CellParts::iconSize, CellParts::iconSize);
    // Measured from the current text, so the column widens with the number of digits; the 8 px are
    // slack around it.
    const int countWidth = labelCountItems_->fontMetrics().horizontalAdvance(labelCountItems_->text()) + 8;
    labelCountItems_->setGeometry(width() - 12 - countWidth, middle - 10, countWidth, 20);
    // The second bound lies 4 px left of the count: at width 300 and count width 20, the count
    // starts at 268 and the bound is 264.
    placeName(iconLeft + CellParts::iconSize + 8, width() - 16 - countWidth);
}
