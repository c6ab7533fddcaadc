#pragma once

// Turns a pedal into a ready editor model: the model for the device, built by
// the layout of the pedal's model, chosen by its fidpid.

#include "Editor/EditorModel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DC {
class BaseDevice;
}

namespace Editor {

using ParameterList = std::vector<std::shared_ptr<DCDeviceParameter>>;
using ValueMap = std::map<std::string, std::int32_t>;
using ExpressionMap = std::map<std::string, ExpressionParam>;

// Builds a model's tree, roots, triggers and state listeners, then ends with
// paramsToMap, fillControlList, fillWithValues and fillWithExpression.
using LayoutFunction =
    std::function<void(std::shared_ptr<EditorModel>, ParameterList, ValueMap, ExpressionMap)>;

class Factory {
public:
    // A new model on every call. A model without a layout (every other model,
    // and any pedal in its bootloader) comes back empty, its loops running.
    static std::shared_ptr<EditorModel> getEditor(const std::shared_ptr<DC::BaseDevice>& device,
                                                  ParameterList parameters, ValueMap values,
                                                  ExpressionMap expressions);
};

// The heading style of the first-generation layouts: pinned to the parent's
// top (6) and horizontal centre, faint white, weight 2, 12 points.
void labelSetup(std::shared_ptr<Label> label);

} // namespace Editor
