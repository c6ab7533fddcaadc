#pragma once

#include "UI/Common/Widgets/LibraryCells/NestableCells/FolderTableCellView.h"

// A backup row of the backups tab: the chevron that unfolds it, its name,
// description and date on the folder colour.
class BackupTableCellView : public NodeTableCellView, public ShevronButtonHolder {
    Q_OBJECT
public:
    explicit BackupTableCellView(QWidget* parent = nullptr);

    bool hasNestedNodes() const override { return true; }
    void setupCell(const std::shared_ptr<UINode>& data, bool isThreeTableLayout) override;
    // The chevron's action: reported to the delegate, when there is one.
    void shevronClicked();

    OrvelTextField* nameLabel() const { return nameLabel_; }
    OrvelTextField* descriptionLabel() const { return descriptionLabel_; }
    OrvelTextField* dateLabel() const { return dateLabel_; }
    QWidget* underLineView() const { return underlineView(); }
    OrvelButton* shevronButton() const { return shevronButton_; }

protected:
    void layoutParts() override;

private:
    OrvelTextField* nameLabel_ = nullptr;
    OrvelTextField* descriptionLabel_ = nullptr;
    OrvelTextField* dateLabel_ = nullptr;
    OrvelButton* shevronButton_ = nullptr;
};
