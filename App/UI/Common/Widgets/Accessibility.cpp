#include "UI/Common/Widgets/Accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// The interface of a control drawn by this application: a widget's interface
// with the role, states, name and actions the control gives.
class ControlInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    ControlInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface) {
            const AccessibleControl* own = control();
            return own && own->hasAccessibleValue() ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override
    {
        const AccessibleControl* own = control();
        return own ? QVariant(own->accessibleValue()) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override
    {
        if (AccessibleControl* own = control(); own && widget()->isEnabled())
            own->setAccessibleValue(value.toDouble());
    }
    QVariant maximumValue() const override
    {
        const AccessibleControl* own = control();
        return own ? QVariant(own->accessibleMaximum()) : QVariant();
    }
    QVariant minimumValue() const override
    {
        const AccessibleControl* own = control();
        return own ? QVariant(own->accessibleMinimum()) : QVariant();
    }
    QVariant minimumStepSize() const override { return 1.0; }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty()) {
            if (const AccessibleControl* own = control())
                text = own->accessibleText();
        }
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State states = QAccessibleWidget::state();
        if (const AccessibleControl* own = control())
            own->addAccessibleStates(states);
        return states;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (const AccessibleControl* own = control(); own && widget()->isEnabled())
            names += own->accessibleActions();
        return names;
    }

    void doAction(const QString& action) override
    {
        AccessibleControl* own = control();
        if (own && widget()->isEnabled() && own->accessibleActions().contains(action)) {
            own->doAccessibleAction(action);
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    // None once the control is being destroyed.
    AccessibleControl* control() const { return dynamic_cast<AccessibleControl*>(object()); }
};

QAccessibleInterface* controlInterface(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    const auto* control = dynamic_cast<AccessibleControl*>(object);
    if (!widget || !control)
        return nullptr;
    return new ControlInterface(widget, control->accessibleRole());
}

// Whether the first class of Qt's own among the object's classes is `name`.
bool isPlainQtClass(const QObject* object, const char* name)
{
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass())
        if (meta->className()[0] == 'Q')
            return qstrcmp(meta->className(), name) == 0;
    return false;
}

// A window of this application made of a plain widget (the log, the
// developer windows) reads as a frame, named by its title, as the main
// window does, rather than as a filler. Whether it is a window is asked each
// time: a view made on its own is a window until it is laid in another.
class PlainWidgetInterface : public QAccessibleWidget {
public:
    explicit PlainWidgetInterface(QWidget* widget) : QAccessibleWidget(widget) {}
    QAccessible::Role role() const override
    {
        return widget()->isWindow() && widget()->windowType() == Qt::Window ? QAccessible::Window
                                                                            : QAccessibleWidget::role();
    }
};

QAccessibleInterface* windowInterface(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || dynamic_cast<AccessibleControl*>(object) || !isPlainQtClass(object, "QWidget"))
        return nullptr;
    return new PlainWidgetInterface(widget);
}

} // namespace

AccessibleControl::AccessibleControl() { installFactories(); }

void AccessibleControl::installFactories()
{
    static const bool installed = [] {
        QAccessible::installFactory(&windowInterface);
        QAccessible::installFactory(&controlInterface);
        return true;
    }();
    (void)installed;
}

void AccessibleControl::notifyValueChanged(QObject* control, double value)
{
    QAccessibleValueChangeEvent event(control, value);
    QAccessible::updateAccessibility(&event);
}

void AccessibleControl::notifyStateChanged(QObject* control, QAccessible::State changed)
{
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}
