#pragma once

#include "UI/Common/Widgets/DetectClickOutside.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QLineEdit>

class OrvelTextField;

class OrvelTextFieldDelegate {
public:
    virtual ~OrvelTextFieldDelegate() = default;
    virtual void textFieldBecomeFirstResponder(OrvelTextField* field) = 0;
    virtual void textFieldResignFirstResponder(OrvelTextField* field) = 0;
};

// A label or one-line field with letter-spaced text. The spacing is set once
// and applied again on every text set. Editing ends at the first press outside
// the field while it is the focus; after that the field watches no more.
class OrvelTextField : public QLineEdit, public DetectClickOutsideProtocol {
    Q_OBJECT
public:
    explicit OrvelTextField(QWidget* parent = nullptr);
    // A field that is never edited (a title) needs no watch of outside presses.
    enum class OutsidePresses { watched, ignored };
    OrvelTextField(QWidget* parent, OutsidePresses presses);

    void setOrvelDelegate(OrvelTextFieldDelegate* delegate) { orvelDelegate.set(delegate); }
    OrvelTextFieldDelegate* getOrvelDelegate() const { return orvelDelegate.get(); }

    float kernValue() const { return kern; }
    void setKernValue(float value) { addCharacterSpacing(value); }
    // Stores the spacing; applies it when the field holds text.
    void addCharacterSpacing(float value);

    // Sets the text and applies the stored spacing.
    void setStringValue(const QString& text);
    QString stringValue() const { return text(); }

    // Neither framed, editable nor selectable; its accessible name is its text.
    void setupAsStaticField();
    // The text, keeping the field's present look; nothing when the field is empty.
    void changeAttributedString(const QString& text);

    void setupClickOutside();
    void detectClick();

protected:
    QWidget* detectingView() override { return this; }
    void focusInEvent(QFocusEvent* event) override;

private:
    void nameAfterText(const QString& text);

    WeakDelegate<OrvelTextFieldDelegate> orvelDelegate;
    float kern = 0;
};
