#pragma once

#include "UI/Controllers/EditorPanel/EditorControls/EditorTabView.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QList>
#include <QWidget>

#include <memory>

class UIEditorTabBar;

// The view of a tab bar node: one tab button per tab of its model, in order,
// 8 apart. A click goes to the model and marks its button on the next turn of
// the main queue; a tab change the model makes itself takes the same path.
class TabBar : public QWidget, public EditorTabViewDelegate, public EditorNodeView {
    Q_OBJECT
public:
    explicit TabBar(QWidget* parent = nullptr);

    void setup(const std::shared_ptr<UIEditorView>& model) override;
    void tabSelected(int index) override;

    // The buttons in order.
    QList<EditorTabView*> buttons() const;
    QWidget* tabsStackView() const { return tabsStackView_; }

private:
    std::weak_ptr<UIEditorTabBar> model_;
    QWidget* tabsStackView_ = nullptr;
};
