#pragma once

// Small builders for editor model tests: a pedal of a given name and model
// code, parameter records, controls filed under a name, and a model with a
// hand-built tree bound to its parameters.

#include "DeviceManager/Device/BaseDevice.h"
#include "Editor/EditorModel.h"
#include "Editor/EditorModelViews.h"

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace EditorTest {

inline std::shared_ptr<DC::BaseDevice> pedal(const std::string& name, std::uint32_t fidpid = 0)
{
    auto device = std::make_shared<DC::BaseDevice>();
    device->setName(name);
    device->fidpid(fidpid);
    return device;
}

inline std::shared_ptr<DCDeviceParameter> parameter(const std::string& name, std::int32_t end = 255)
{
    auto range = std::make_shared<ContinuousDCParameter>();
    range->end = end;
    auto record = std::make_shared<DCDeviceParameter>();
    record->name = name;
    record->type = range;
    return record;
}

template <class Kind = Editor::Knob>
std::shared_ptr<Kind> control(const std::string& controlId)
{
    auto made = std::make_shared<Kind>(randomString(16));
    made->controlId = controlId;
    return made;
}

// One tab (tag 0) holding `views`, bound to a parameter record for every name
// in `bound`.
inline std::shared_ptr<Editor::EditorModel> modelWith(const std::string& pedalName,
                                                      std::vector<std::shared_ptr<Editor::View>> views,
                                                      const std::vector<std::string>& bound = {})
{
    auto model = std::make_shared<Editor::EditorModel>(pedal(pedalName));
    auto tab = std::make_shared<Editor::Tab>();
    tab->views = std::move(views);
    model->tabs[0] = tab;
    std::vector<std::shared_ptr<DCDeviceParameter>> records;
    for (const auto& name : bound)
        records.push_back(parameter(name));
    model->fillControlList(Editor::paramsToMap(records));
    return model;
}

inline constexpr std::chrono::milliseconds generous{10000};

} // namespace EditorTest
