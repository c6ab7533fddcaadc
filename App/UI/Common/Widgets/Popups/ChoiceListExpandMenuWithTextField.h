#pragma once

#include "UI/Common/Widgets/Popups/ChoiceListExpandMenu.h"

#include <QPointer>

class OrvelImageView;
class OrvelTextField;

// The choice list with a search row on top: a text field, a magnifier at its
// right and a thin line under it. Every edit of the field's text narrows the
// list to the titles that contain it. The field may be lent by the opener;
// it then stays in the search row until its owner takes it back.
class ChoiceListExpandMenuWithTextField : public ChoiceListExpandMenu {
    Q_OBJECT
public:
    ChoiceListExpandMenuWithTextField(double minWidth, Choices choices, std::set<int> selectedValue,
                                      bool hasLeftIcons = false, OrvelTextField* textField = nullptr,
                                      QWidget* parent = nullptr);

    OrvelTextField* textField() const { return field.data(); }

    static constexpr double textFieldHeight = 33;
    // What the search row adds to the menu's height.
    static constexpr double extraContent = textFieldHeight + smallOffset;

    QSizeF calculateSelfSize(int count) const override;

    // A user edit of the search field's text.
    void controlTextDidChange(QObject* sender);

protected:
    void initialBuildRows() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* addTextViewRow();
    void placeSearchRow();

    QWidget* searchRow = nullptr;

    QPointer<OrvelTextField> field;
};
