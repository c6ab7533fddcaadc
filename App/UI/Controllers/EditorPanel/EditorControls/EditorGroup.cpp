/*
 * Shows one state's container at a time inside the group. setupModel copies the model's state
 * roots, shows the current state and then subscribes to changes; each reported name goes to
 * setState, which gets a kept or newly built widget from stateContainer and pins it. The builder
 * has to be set before setupModel, because that first setState may already need it.
 */
#include "UI/Controllers/EditorPanel/EditorControls/EditorGroup.h"

#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/EditorNodeLayout.h"

#include <QCoreApplication>

std::optional<UIEditorGroupType> makeUIEditorGroupType(int rawValue)
{
    // Casting 3 or -1 would give a value with no enumerator, so both return nullopt.
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<UIEditorGroupType>(rawValue);
}

EditorGroup::EditorGroup(QWidget* parent) : QWidget(parent) { EditorNodeLayout::of(this); }

EditorGroup::~EditorGroup()
{
    // The containers not shown have no parent to take them.
    for (const auto& container : std::as_const(states_))
        if (container && container->parentWidget() != this)
            delete container.data();
}

void EditorGroup::insertState(const QString& name, QWidget* container)
{
    if (const auto earlier = states_.value(name); earlier && earlier != container && earlier->parentWidget() != this)
        delete earlier.data();
    states_.insert(name, container);
}

QWidget* EditorGroup::stateContainer(const QString& name)
{
    const auto root = stateModels_.constFind(name);
    if (root == stateModels_.constEnd())
        return nullptr;
    // The QPointer reads null once its widget is destroyed, so such a state is built again.
    if (QWidget* made = states_.value(name))
        return made;
    if (!builder_)
        return nullptr;
    QWidget* container = builder_(*root);
    // A null result is not stored, so the next request calls the builder again.
    if (container)
        insertState(name, container);
    return container;
}

void EditorGroup::setupModel(const std::shared_ptr<UIEditorGroup>& model)
{
    model_ = model;
    if (!model)
        return;
    stateModels_ = model->getStates();
    setState(model->getCurrentState());
    // The model changes its state on the thread of its triggers; the group
    // changes on the main thread.
    model->registerStateObserver([self = QPointer<EditorGroup>(this)](QString name) {
        if (EditorBridge::onMainThread()) {
            if (self)
                self->setState(name);
            return;
        }
        // The group may be destroyed between posting and running, so self is tested inside the
        // queued call.
        QMetaObject::invokeMethod(
            qApp,
            [self, name] {
                if (self)
                    self->setState(name);
            },
            Qt::QueuedConnection);
    });
}

void EditorGroup::setState(const QString& index)
{
    if (currentState_) {
        currentState_->hide();
        // Without a parent the container leaves the widget tree but stays alive in states_.
        currentState_->setParent(nullptr);
        currentState_ = nullptr;
    }
    QWidget* container = stateContainer(index);
    if (!container)
        return;
    currentState_ = container;
    container->setParent(this);
    EditorNodeLayout::of(this)->addPinned(container, EditorPins::edges());
    container->show();
}

const bool NibLoadable::Registered::editorGroup = NibLoadable::registerClass<EditorGroup>();
