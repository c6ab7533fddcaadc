#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>

class QObject;

// What a control this application draws itself tells a screen reader beyond
// what Qt knows of its widget class: its role, the states that are its own
// and the actions it offers. Such a control derives from this class beside
// its widget class and declares Q_OBJECT: Qt asks for an interface by the
// control's own class name before the names of its base classes, and the
// factory made for these controls (installed with the first of them) answers
// there. The control's name is its widget's accessibleName, or else
// accessibleText(); its description, its widget's accessibleDescription or
// tooltip. Standard widgets need none of this: setAccessibleName and their
// own text name them. A top-level window made of a plain widget reads as a
// frame (Qt would read it as a filler) once the factories are installed.
class AccessibleControl {
public:
    AccessibleControl();
    virtual ~AccessibleControl() = default;

    virtual QAccessible::Role accessibleRole() const = 0;
    // The name while the widget has no accessibleName.
    virtual QString accessibleText() const { return {}; }
    // Sets the states that are the control's own; those of every widget
    // (focus, enabled, visible) are already set.
    virtual void addAccessibleStates(QAccessible::State& state) const { (void)state; }
    // The actions, named as QAccessibleActionInterface names them
    // (pressAction(), toggleAction(), ...), and doing one of them.
    virtual QStringList accessibleActions() const { return {}; }
    virtual void doAccessibleAction(const QString& action) { (void)action; }
    // A control that holds a number (a knob, a slider) answers as a value:
    // its current value and range; setting it moves the control as the
    // user's hand would.
    virtual bool hasAccessibleValue() const { return false; }
    virtual double accessibleValue() const { return 0; }
    virtual double accessibleMinimum() const { return 0; }
    virtual double accessibleMaximum() const { return 0; }
    virtual void setAccessibleValue(double value) { (void)value; }

    // Installs the factories of the controls and the windows; the first
    // control made installs them too.
    static void installFactories();

    // Tells a screen reader that the states marked in `changed` of `control` changed.
    static void notifyStateChanged(QObject* control, QAccessible::State changed);
    // Tells a screen reader that the value of `control` is now `value`.
    static void notifyValueChanged(QObject* control, double value);

protected:
    AccessibleControl(const AccessibleControl&) = default;
    AccessibleControl& operator=(const AccessibleControl&) = default;
};
