#pragma once

#include "UI/Common/Widgets/Popups/ChoiceListExpandMenu.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <map>
#include <optional>
#include <set>

class ChoiceField;
class OrvelButton;
class OrvelTextField;
class PopupWindowView;

class ChoiceFieldDelegate {
public:
    virtual ~ChoiceFieldDelegate() = default;
    // The user picked a new key.
    virtual void choiceFieldSelectValue(int value) = 0;
    // The box was clicked: the delegate may open a choice list at `anchor`,
    // with the field as its delegate and `field->selectedPositions()` as its
    // selected set.
    virtual void choceFieldClicked(QWidget* anchor, const std::map<int, QString>& choices, int currentValue,
                                   ChoiceField* field) = 0;
};

// A compact drop-down field: a dark box with the text of the current choice
// and a chevron. A click hands the box, the choices and the current key to the
// delegate, which opens the list; the field shows and reports the key picked
// there. Main thread.
class ChoiceField : public QWidget, public ChoiceListExpandMenuDelegate {
    Q_OBJECT
public:
    explicit ChoiceField(QWidget* parent = nullptr);

    void setDelegate(ChoiceFieldDelegate* delegate) { delegate_.set(delegate); }
    ChoiceFieldDelegate* delegate() const { return delegate_.get(); }

    static QString unknownChoiceText() { return QStringLiteral("unknown"); }

    void setupChoiceControl(std::map<int, QString> choices, int currentValue);
    // Shows `value` without telling the delegate.
    void updateControlValue(int value);
    int value() const { return currentValue; }
    const std::map<int, QString>& choiceTexts() const { return choices; }
    // The current key's position among the choices, as a choice list's
    // selected set: empty when the key is not among them.
    std::set<int> selectedPositions() const;
    // The choices as a choice list takes them.
    ChoiceListExpandMenu::Choices menuChoices() const;

    void setIsEnabled(bool enabled);
    bool isEnabled() const { return enabled; }

    QWidget* contentView() const { return content; }
    OrvelTextField* valueLabel() const { return label; }
    OrvelButton* imageShevron() const { return chevron; }
    QColor activeColor() const;

    // The click on the box.
    void containerValueClicked();
    // The position a choice list reports, turned into its key.
    void newValueSelected(int position, PopupWindowView* popup) override;

    QSize sizeHint() const override { return {160, 32}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commonInit();
    void configUI();
    QString choiceText(int key) const;

    WeakDelegate<ChoiceFieldDelegate> delegate_;
    QWidget* content = nullptr;
    OrvelTextField* label = nullptr;
    OrvelButton* chevron = nullptr;
    std::map<int, QString> choices;
    int currentValue = 0;
    bool enabled = true;
};
