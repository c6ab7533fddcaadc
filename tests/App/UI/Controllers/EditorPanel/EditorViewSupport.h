#pragma once

// What the editor view tests share: an editor view built from a hand-made or
// a real editor model, the views inside it, and the turns of the main queue
// that its page selection and the nodes' notices take.

#include "UI/Controllers/EditorPanel/EditorControls/EditorGroup.h"
#include "UI/Controllers/EditorPanel/EditorImage.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/EditorNodeLayout.h"
#include "UI/Controllers/EditorPanel/EditorView.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "Editor/EditorFactory.h"
#include "Editor/EditorModel.h"

#include "Core/TestSupport/MainQueue.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <chrono>
#include <functional>
#include <memory>
#include <set>

namespace editorview {

// Runs the engine's main-thread posts and the Qt event loop until `done`,
// within a generous bound.
inline bool settleUntil(TestMainQueue& main, const std::function<bool()>& done, int limitMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        main.pumpOnce();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A few turns of both queues: what is queued now, and what that queues.
inline void settle(TestMainQueue& main)
{
    for (int round = 0; round < 5; ++round) {
        main.pumpOnce();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A click of the left button in the middle of `widget`.
inline void click(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

inline std::unique_ptr<EditorView> build(const std::shared_ptr<Editor::EditorModel>& model)
{
    std::unique_ptr<EditorView> view(NibLoadable::createFromNib<EditorView>());
    view->setupWithModel(EditorModelWrapper::initFromCore(model));
    return view;
}

// The view placed `index`th in `container` by its node layout.
inline QWidget* placed(QWidget* container, int index)
{
    auto* layout = container ? dynamic_cast<EditorNodeLayout*>(container->layout()) : nullptr;
    auto* item = layout ? layout->itemAt(index) : nullptr;
    return item ? item->widget() : nullptr;
}

inline std::optional<EditorPins> pinsOf(QWidget* view)
{
    auto* layout =
        view && view->parentWidget() ? dynamic_cast<EditorNodeLayout*>(view->parentWidget()->layout()) : nullptr;
    return layout ? layout->pinsOf(view) : std::nullopt;
}

// The wrapper of the node with that id in the model wrapper's tree, group
// states included; none when there is none.
inline std::shared_ptr<UIEditorView> findWrapper(const std::shared_ptr<UIEditorView>& view, const std::string& id)
{
    if (!view)
        return nullptr;
    if (view->viewId.toStdString() == id)
        return view;
    for (const auto& child : view->childs)
        if (auto found = findWrapper(child, id))
            return found;
    if (const auto group = std::dynamic_pointer_cast<UIEditorGroup>(view))
        for (const auto& state : group->getStates())
            if (auto found = findWrapper(state, id))
                return found;
    return nullptr;
}

inline std::shared_ptr<UIEditorView> findWrapper(const std::shared_ptr<EditorModelWrapper>& model,
                                                 const std::string& id)
{
    if (!model)
        return nullptr;
    if (auto found = findWrapper(model->controlPanel, id))
        return found;
    for (const auto& tab : model->tabs)
        for (const auto& view : tab->views)
            if (auto found = findWrapper(view, id))
                return found;
    return findWrapper(model->centralView, id);
}

// Every image view of the editor, those of the group states not shown
// included: each such state is built for it.
inline void collectImages(QWidget* root, std::vector<EditorImage*>& found)
{
    for (auto* image : root->findChildren<EditorImage*>())
        found.push_back(image);
    for (auto* group : root->findChildren<EditorGroup*>())
        for (const auto& name : group->stateNames())
            if (QWidget* state = group->stateContainer(name); state && state->parentWidget() != group)
                collectImages(state, found);
}

// The editor model of a real pedal of that type, made by the editor factory
// from the model's own parameter list.
struct RealEditor {
    // The virtual pedal that gives the parameters, and the pedal of the editor.
    std::shared_ptr<DC::BaseDevice> device;
    std::shared_ptr<DC::BaseDevice> pedal;
    std::shared_ptr<Editor::EditorModel> model;
    // The model's controls hold the pedal's values.
    bool ready = false;

    explicit RealEditor(DC::DeviceType type)
    {
        if (type == DC::CendralJQ)
            device = DC::DCDevice::createVirtualPedal(type, 0);
        else
            device = DeviceFactory::createVirtualPedal(type, 0);
        // The pedal as the engine lists it, with its model code.
        pedal = std::make_shared<DC::BaseDevice>();
        pedal->setName(DC::DeviceTypes::getName(type, false));
        pedal->fidpid(DC::DeviceTypes::FidPidFromType(type));
        model = Editor::Factory::getEditor(pedal, device->getParameterStruct(), device->getCurrentStateIDs(), {});
        // The pedal's values reach the controls with the model's first input
        // pass, on its own thread: a control read before it holds none.
        ready = model && model->waitForInputPass(std::chrono::minutes(2));
    }
    ~RealEditor()
    {
        model.reset();
        if (auto* json = dynamic_cast<DC::DCDevice*>(device.get()))
            json->stopInteractions();
    }
};

} // namespace editorview
