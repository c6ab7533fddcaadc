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
class Pedal;
} // namespace DC

namespace Editor {

using ParameterList = std::vector<std::shared_ptr<DCDeviceParameter>>;
using ValueMap = std::map<std::string, std::int32_t>;
using ExpressionMap = std::map<std::string, ExpressionParam>;

// Parrow JQ (0x1802): ParrowJQEditorFactory.
void setupParrowJQ(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                   ExpressionMap expressions);

// Builds a model's tree, roots, triggers and state listeners, then ends with
// paramsToMap, fillControlList, fillWithValues and fillWithExpression.
using LayoutFunction = std::function<void(std::shared_ptr<EditorModel>, ParameterList, ValueMap, ExpressionMap)>;

class Factory {
public:
    // A new model on every call. A model without a layout (every other model,
    // and any pedal in its bootloader) comes back empty, its loops running.
    static std::shared_ptr<EditorModel> getEditor(const std::shared_ptr<DC::Pedal>& pedal, ParameterList parameters,
                                                  ValueMap values, ExpressionMap expressions);
};

// ---- Cendral JQ (fidpid 0x1801) ----
// The whole editor into the model: control panel, custom central view,
// triggers and state listeners, then binding, first values and expressions.
void setupCendralJQ(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                    ExpressionMap expressions);

// The heading style of the first-generation layouts: pinned to the parent's
// top (6) and horizontal centre, faint white, weight 2, 12 points.
void labelSetup(std::shared_ptr<Label> label);

// ---- The compact pedals' layouts ----
void setupOsmuth(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                 ExpressionMap expressions);
void setupRuvenna(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                  ExpressionMap expressions);
void setupHathervane(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                     ExpressionMap expressions);
void setupMoorvale(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                   ExpressionMap expressions);
void setupNimbrel(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                  ExpressionMap expressions);
void setupDunmarch(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                   ExpressionMap expressions);
void setupQuor(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
               ExpressionMap expressions);
void setupLirra(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                ExpressionMap expressions);
void setupWexley(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                 ExpressionMap expressions);
void setupTobb(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
               ExpressionMap expressions);

// ---- The Kavrinth-platform pedals: Parrow (0x1201), Tessaly (0x1202), Cendral (0x1203) ----
void setupParrow(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                 ExpressionMap expressions);
void setupTessaly(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                  ExpressionMap expressions);
void setupCendral(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                  ExpressionMap expressions);

} // namespace Editor
