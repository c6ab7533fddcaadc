#pragma once

#include "UI/Common/Widgets/LibraryCells/NestableCells/FolderTableCellView.h"

// A pedal folder row: the chevron, the model's logo and the item count on the
// model's colour, light or dark after the colour.
class PedalTableCellView : public NodeTableCellView, public ShevronButtonHolder {
    Q_OBJECT
public:
    explicit PedalTableCellView(QWidget* parent = nullptr);

    bool hasNestedNodes() const override { return true; }
    void setupCell(const std::shared_ptr<UINode>& data, bool isThreeTableLayout) override;
    // The chevron's action: reported to the delegate.
    void shevronClicked();

    OrvelButton* shevronButton() const { return shevronButton_; }
    OrvelImageView* imagePedalLogo() const { return imagePedalLogo_; }
    OrvelTextField* labelCount() const { return labelCount_; }

protected:
    void layoutParts() override;

private:
    OrvelButton* shevronButton_ = nullptr;
    OrvelImageView* imagePedalLogo_ = nullptr;
    OrvelTextField* labelCount_ = nullptr;
};
