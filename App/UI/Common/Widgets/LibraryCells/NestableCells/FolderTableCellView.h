#pragma once

#include "UI/Common/Widgets/LibraryCells/NodeTableCellView.h"

class OrvelButton;
class OrvelImageView;
class OrvelTextField;
class UIFolderModel;

// The chevron of a folder-like row and the name of the image it shows.
class ShevronButtonHolder {
public:
    QString shevronImageName() const { return shevronImageName_; }

protected:
    void showShevron(OrvelButton* button, bool isOpen, bool isLightContent, bool isShevronActive);

private:
    QString shevronImageName_;
};

// A folder row (the recycle bin's too): the chevron that folds and unfolds
// it, the folder kind's icon, the bold name and the item count on the
// folder colour.
class FolderTableCellView : public NodeTableCellView, public ShevronButtonHolder {
    Q_OBJECT
public:
    explicit FolderTableCellView(QWidget* parent = nullptr);

    bool hasNestedNodes() const override { return true; }
    void setupCell(const std::shared_ptr<UINode>& data, bool isThreeTableLayout) override;
    // The chevron's action: reported to the delegate.
    void shevronClicked();

    // The icon of a folder row: the bin's for the recycle bin whatever its
    // kind, none for kind 4.
    static QIcon defineImageFolder(const UIFolderModel& folderData);
    // The name of that icon; empty for none.
    static QString imageFolderName(const UIFolderModel& folderData);

    OrvelButton* shevronButton() const { return shevronButton_; }
    OrvelImageView* imageFolderIcon() const { return imageFolderIcon_; }
    OrvelTextField* labelCountItems() const { return labelCountItems_; }
    QString imageFolderName() const { return imageFolderName_; }

protected:
    void layoutParts() override;

private:
    OrvelButton* shevronButton_ = nullptr;
    OrvelImageView* imageFolderIcon_ = nullptr;
    OrvelTextField* labelCountItems_ = nullptr;
    QString imageFolderName_;
};
