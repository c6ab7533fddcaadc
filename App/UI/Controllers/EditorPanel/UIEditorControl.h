#pragma once

// The wrappers of the editor's control nodes: what a control view reads of its
// node, the user's edits it sends through it, and the observers through which
// the node reports changes. See EditorModelWrapper.h for how hooks hold their
// wrappers.
//
// Threads: every action runs on the main thread. Value, value-text, settings
// and expression observers are called on the main thread; state observers on
// the thread that sets the model's state.

#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"

#include <QColor>
#include <QMap>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIEditorControl : public UIEditorView {
public:
    using ValueObserver = std::function<void(std::int32_t value, std::int32_t min, std::int32_t max)>;
    using StringObserver = std::function<void(QString)>;
    using StateObserver = std::function<void(Editor::State)>;

    // Copied at creation.
    QString controlId;
    double min = 0;
    double max = 0;

    QString getName() const;
    std::int32_t getValue() const;
    QString getStringValue() const;
    bool getExpEnabled() const;
    std::int32_t getHeel() const;
    std::int32_t getToe() const;
    bool getIsAssignable() const;
    bool getIsExpressionAssignable() const;
    bool getIsZeroValueTextReduced() const;
    std::int32_t assignTag() const;

    // A user edit: sent to the device even when the value is the one shown.
    void setValue(std::int32_t value);
    // Device values are dropped from lock until unLock.
    void lock();
    void unLock();
    void setAssignement(std::int32_t code);
    // With a parameter: one field of its expression assignment, sent with the others unchanged.
    void setHeel(std::int32_t heel);
    void setToe(std::int32_t toe);
    void setExpEnabled(bool enabled);

    void registerValueObserver(ValueObserver observer);
    void removeValueObserver();
    // Calls the observer at once with the current text.
    void registerStringValueObserver(StringObserver observer);
    void registerSettingsObserver(std::function<void()> observer);
    void removeSettingsObserver();
    void registerStateObserver(StateObserver observer);
    void removeStateObserver();
    void registerExpressionObserver(std::function<void()> observer);
    void removeExpressionbserver();

    void init(const std::shared_ptr<Editor::View>& node,
              const std::shared_ptr<EditorBridge::WrapperLedger>& ledger) override;
    void detachHooks() override;

    ValueObserver onValueChanged;
    StringObserver onStringValueChanged;
    std::function<void()> onSettingsChanged;
    StateObserver onStateChanged;

protected:
    Editor::Control& control() const;

private:
    void valueHook(std::int32_t value, std::int32_t min, std::int32_t max);
    void stringHook(std::string text);
    void settingsHook();
    void stateHook(Editor::State state);
    void expressionHook();
    // Writes one change into a copy of the parameter's expression assignment and sends it.
    void sendExpression(const std::function<void(ExpressionParam&)>& change);

    std::function<void()> onExpressionChanged_;
};

class UIEditorButton : public UIEditorControl {
public:
    QColor getOnColor() const;
    QColor getOffColo() const;
    QColor getTextOnColor() const;
    QColor getTextOffColo() const;
    QString getTextOn() const;
    QString getTextOff() const;
    bool getIsInverted() const;
    std::int32_t getBottomOffset() const;

private:
    const Editor::Button& button() const;
};

class UIEditorRadioButton : public UIEditorControl {
public:
    QColor getOnColor() const;
    QColor getOffColor() const;
    QColor getTextOnColor() const;
    QColor getTextOffColor() const;
    QString getTextOn() const;
    QString getTextOff() const;
    QString getTextValue() const;
    std::int32_t getWeight() const;

private:
    const Editor::RadioButton& radio() const;
};

class UIEditorList : public UIEditorControl {
public:
    // The value texts by raw value, made anew on each call.
    QMap<int, QString> getValueList() const;
};

class UIEditorStateKnob : public UIEditorList {};

class UIEditorToggleButton : public UIEditorControl {
public:
    std::int32_t getType() const;
    QString getParam1Label() const;
    QString getParam2Label() const;
    void setState(Editor::State state);
    // Each state the model pushes to the toggle, on the thread that sets it.
    void registerStateFromEditorObserver(std::function<void(Editor::State)> observer);
    void removeStateFromEditorObserver() {}

private:
    Editor::ToggleButton& toggle() const;
};

class UIEditorKnob : public UIEditorControl {
public:
    bool getIsInverted() const;
    // Asks the model for a new value editor for typed entry.
    void startEdit();
    QString getText() const;
    QString getUnits() const;
    // Applies a typed text through the value editor and sends it; nothing without one.
    void setText(const QString& text);

private:
    Editor::Knob& knob() const;
};

class UISliderControl : public UIEditorControl {};
class UIIRSelector : public UIEditorControl {};
class UIEditorIRButton : public UIEditorView {};

struct UIEditorSwitcherItem {
    QString name;
    QString icon;
};

class UIEditorSwitcher : public UIEditorControl {
public:
    std::vector<UIEditorSwitcherItem> items; // copied

    void init(const std::shared_ptr<Editor::View>& node,
              const std::shared_ptr<EditorBridge::WrapperLedger>& ledger) override;
};
