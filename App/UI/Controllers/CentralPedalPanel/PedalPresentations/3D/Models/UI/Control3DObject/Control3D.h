#pragma once

#include "Graph3D/ShapeObject.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

// How a control passes its value to the controls that follow it: as the
// value itself (`Default`), or as a state per key (`valueIsChoice`: 1 where
// the key is the value, 2 where it is the second value, 0 elsewhere).
enum class UpdateObservablesStyle : int { valueIsChoice = 0, Default = 1 };

// What sets and reads a control's value.
class Control3DProtocol {
public:
    virtual ~Control3DProtocol() = default;
    virtual qint64 getCurrentValue() const = 0;
    // `fromObserved` is true when an observed control passes its value on;
    // `flag` is what the control hands to its own followers.
    virtual void setCurrentValue(qint64 value, bool fromObserved, bool flag) = 0;
};

class Control3DObserver;
// Followers are children of the same pedal: the lists do not own them.
using ObserverList = QList<std::weak_ptr<Control3DObserver>>;

// A control that follows another's value.
class Control3DObserver {
public:
    virtual ~Control3DObserver() = default;
    virtual QMap<QString, ObserverList>& observables() = 0;
    virtual QMap<QString, QString>& altValues() = 0;
    virtual UpdateObservablesStyle udateObsStyle() const = 0;
    virtual void valueUpdated(float value, bool flag) = 0;
    // Hands the value (and, by the choice rule, the second value; -1 for
    // none) to every follower but those under "KnobValueIndicator".
    void updateObservables(float value, float value2, bool flag);

private:
    void updateIfChoiceTypeObs(float value, float value2, bool flag);
    void updateDefaultObs(float value, bool flag);
};

// A part the user clicks to step its value.
class Button3DControl {
public:
    virtual ~Button3DControl() = default;
    virtual void toggleValue() = 0;
};

// A lamp the user presses briefly or long.
class LedButton3DControl {
public:
    virtual ~LedButton3DControl() = default;
    virtual void singleTouch() = 0;
    virtual void longTouch() = 0;
};

// The base of every part of a 3D pedal that shows a parameter: a scene node
// with the parameter's id, an integer value and the controls that follow it.
// Two controls are equal when their ids are.
class Control3DObject : public G3D::ShapeObject, public Control3DProtocol, public Control3DObserver {
public:
    explicit Control3DObject(const std::string& name);

    const QString& controlId() const { return controlId_; }
    virtual void setControlId(const QString& id) { controlId_ = id; }
    qint64 currentValue() const { return currentValue_; }
    // Stores the value; the lamp kinds redraw after every store.
    void setCurrentValueField(qint64 value);
    const std::optional<qint64>& assignId() const { return assignId_; }
    virtual void setAssignId(std::optional<qint64> id) { assignId_ = id; }
    QMap<QString, ObserverList>& observables() override { return observables_; }
    const QMap<QString, ObserverList>& observables() const { return observables_; }
    bool isInverted() const { return isInverted_; }
    virtual void setIsInverted(bool inverted) { isInverted_ = inverted; }
    bool controlInverted() const { return controlInverted_; }
    virtual void setControlInverted(bool inverted) { controlInverted_ = inverted; }
    QMap<QString, QString>& altValues() override { return altValues_; }
    const QMap<QString, QString>& altValues() const { return altValues_; }

    UpdateObservablesStyle udateObsStyle() const override { return UpdateObservablesStyle::Default; }
    // Sets the value truncated toward zero, as from an observed control.
    void valueUpdated(float value, bool flag) override;

    qint64 getCurrentValue() const override { return currentValue_; }
    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;

    bool operator==(const Control3DObject& other) const { return controlId_ == other.controlId_; }

    // Appends `observer` under `key`.
    void addObserver(const QString& key, const std::shared_ptr<Control3DObject>& observer);

protected:
    // Runs after every store of the value.
    virtual void currentValueDidSet() {}

private:
    QString controlId_;
    qint64 currentValue_ = 0;
    std::optional<qint64> assignId_;
    QMap<QString, ObserverList> observables_;
    bool isInverted_ = false;
    bool controlInverted_ = false;
    QMap<QString, QString> altValues_;
};

using Control3DPtr = std::shared_ptr<Control3DObject>;

template <>
struct std::hash<Control3DObject> {
    std::size_t operator()(const Control3DObject& control) const noexcept { return qHash(control.controlId()); }
};

// The lit lamp material of LED colour `index`: the lit lamp with that colour's
// emission, black for an index without a colour (or beyond 32 bits).
G3D::Material litLampMaterial(qint64 index);
