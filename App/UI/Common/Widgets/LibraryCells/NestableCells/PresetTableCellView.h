#pragma once

#include "UI/Common/Models/UIPedalType.h"
#include "UI/Common/Widgets/LibraryCells/NodeTableCellView.h"

class EngineView;
class OrvelTextField;

// A preset row: the slot number when the preset has one, the engine badge
// (none on the two JQ models) and the name.
class PresetTableCellView : public NodeTableCellView {
    Q_OBJECT
public:
    explicit PresetTableCellView(QWidget* parent = nullptr);

    static constexpr double numberedLeftConstraint = 60;
    static constexpr double numberedEngineConstraint = 40;
    static constexpr double defaultEngineConstraint = 6;

    void setupCell(const std::shared_ptr<UINode>& data, bool isThreeTableLayout) override;

    // The slot text of preset `number` of device type `pedalType`: banks and
    // letters on the five large models, two digits on the others.
    static QString slotText(int number, UIPedalType pedalType);

    EngineView* engineView() const { return engineView_; }
    QWidget* underLineView() const { return underlineView(); }
    OrvelTextField* presetNumberLabel() const { return presetNumberLabel_; }
    double leftConstraintEngine() const { return leftConstraintEngine_; }

protected:
    void layoutParts() override;

private:
    EngineView* engineView_ = nullptr;
    OrvelTextField* presetNumberLabel_ = nullptr;
    double leftConstraintEngine_ = defaultEngineConstraint;
};
