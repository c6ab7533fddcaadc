#pragma once

// Stands in for the editor panel between a pedal object and its editor model:
// the pedal's reports on the bus it publishes on go to the model (a single
// parameter, event 12, to fillWithValues; a whole live state, event 2, to
// fillWithValues and fillWithExpression, unless it is marked as not for the
// editor), and the values the model hands out go to the pedal's parameter
// write. Works with any kind of pedal object: the JSON-protocol pedals report
// changes made on the pedal as a whole live state.
//
// The hookup holds neither side: a report or a value that arrives after its
// model or pedal is gone is dropped. Destroying it ends both directions.

#include "DeviceManager/Device/BaseDevice.h"
#include "Editor/EditorFactory.h"
#include "Editor/EditorModel.h"
#include "EventCenter/Events.h"

#include <atomic>
#include <memory>
#include <string>

namespace TestSupport {

class EditorPedalHookup {
public:
    EditorPedalHookup(DC::Events::EventBus& bus, const std::shared_ptr<DC::BaseDevice>& device,
                      const std::shared_ptr<Editor::EditorModel>& model)
        : model_(model)
    {
        using DC::Events::EventName;
        subscription_ = DC::Events::subscribeMessages(
            bus, {EventName::SingleParamaterUpdated, EventName::CurrentStateUpdate},
            [weakDevice = std::weak_ptr<DC::BaseDevice>(device), weakModel = model_,
             reports = reports_](const DC::Events::Message& message) {
                const auto pedal = weakDevice.lock();
                const auto held = weakModel.lock();
                if (!pedal || !held)
                    return;
                if (message.name() == EventName::SingleParamaterUpdated) {
                    const auto& record = message.record<EventName::SingleParamaterUpdated>();
                    if (record.device != pedal)
                        return;
                    held->fillWithValues({{record.name, record.value}});
                } else {
                    const auto& record = message.record<EventName::CurrentStateUpdate>();
                    if (record.device != pedal || record.ignoreEditor)
                        return;
                    held->fillWithValues(record.state);
                    held->fillWithExpression(record.expressions);
                }
                ++*reports;
            },
            DC::Events::Delivery::BusQueue);
        model->subscribeToUpdates(
            [weakDevice = std::weak_ptr<DC::BaseDevice>(device)](std::string name, std::int32_t value) {
                if (const auto pedal = weakDevice.lock())
                    pedal->setParameterHardware(name, value);
            });
    }

    ~EditorPedalHookup()
    {
        subscription_.reset();
        if (const auto held = model_.lock())
            held->unsubscribe();
    }

    EditorPedalHookup(const EditorPedalHookup&) = delete;
    EditorPedalHookup& operator=(const EditorPedalHookup&) = delete;

    // The editor of `device` as the panel asks for it: the pedal's parameter
    // list, current values and expression assignments.
    static std::shared_ptr<Editor::EditorModel> openEditor(const std::shared_ptr<DC::BaseDevice>& device)
    {
        const auto state = device->getCurrentStatePtr();
        return Editor::Factory::getEditor(device, device->getParameterStruct(), device->getCurrentStateIDs(),
                                          state ? state->getExpressionParameters() : Editor::ExpressionMap{});
    }

    // How many of the pedal's reports have been handed to the model.
    int reportsForwarded() const { return reports_->load(); }

private:
    std::weak_ptr<Editor::EditorModel> model_;
    std::shared_ptr<std::atomic<int>> reports_ = std::make_shared<std::atomic<int>>(0);
    DC::Events::Subscription subscription_;
};

} // namespace TestSupport
