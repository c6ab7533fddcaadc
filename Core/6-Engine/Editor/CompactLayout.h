#pragma once

// What the editors of the compact pedals share: the control panel with the
// model's logo, an optional selector list and the assign toggle; panels,
// headings and controls in the three named styles; and the closing steps that
// bind the tree and queue the pedal's values and expression assignments.
//
// Every view gets a fresh 16-character id and is appended to its parent as it
// is made, so the order of the calls is the order of the views on screen and
// the order in which they are bound.

#include "Editor/EditorFactory.h"
#include "Editor/EditorLayout.h"
#include "Editor/EditorModelViews.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Editor::Compact {

using Constraints = std::vector<Constraint>;

inline Constraint centreY(float c) { return {ConstraintSource::CenterY, c}; }
inline Constraint centreX(float c) { return {ConstraintSource::CenterX, c}; }

// The heading and switch styles; panels take panelStyle (Editor/EditorLayout.h).
void headingStyle(Label& label);
void switchStyle(Button& button);

// The control panel of every compact editor.
struct Frame {
    struct Selector {
        std::string caption;
        std::string parameter;
        float top;
    };

    std::string logo;
    // The container's height and the logo's top offset.
    float height;
    float logoTop;
    std::optional<Selector> selector;
    // Added after the toggle's centreX 0.
    Constraint toggle;
};

// Makes the control panel, its container, the logo, the selector list where
// the frame has one and the assign toggle, and gives them to the model. The
// toggle passes the user's state to the model, which it holds weakly: the
// model owns the toggle, and a strong hold would keep every editor alive.
// Returns the selector list, or null.
std::shared_ptr<List> buildControlPanel(const std::shared_ptr<EditorModel>& model, const Frame& frame);

std::shared_ptr<Tab> makeTab(std::string title, std::string icon);

// A panel of the tab: width × -1, top 0, bottom 0, left and, for the
// rightmost, right; in panel style.
std::shared_ptr<View> panel(Tab& tab, float width, float left, std::optional<float> right = std::nullopt);

// A heading Label in heading style, appended to `parent`.
std::shared_ptr<Label> heading(View& parent, std::string text, Constraints constraints = {centreX(0), top(10)});

// A control of `Kind` with its size, caption, parameter name and
// constraints, appended to `parent`.
template <class Kind>
std::shared_ptr<Kind> control(View& parent, Size size, std::string caption, std::string parameter,
                              Constraints constraints)
{
    auto made = std::make_shared<Kind>(randomString(16));
    made->size = size;
    made->name = std::move(caption);
    made->controlId = std::move(parameter);
    made->constraints = std::move(constraints);
    parent.childs.push_back(made);
    return made;
}

std::shared_ptr<Knob> knob(View& parent, Size size, std::string caption, std::string parameter,
                           Constraints constraints);
std::shared_ptr<List> list(View& parent, Size size, std::string caption, std::string parameter,
                           Constraints constraints);
std::shared_ptr<Slider> slider(View& parent, Size size, std::string caption, std::string parameter,
                               Constraints constraints);
// In switch style.
std::shared_ptr<Button> button(View& parent, Size size, std::string caption, std::string parameter,
                               Constraints constraints);

// The "GLOBAL SETUP" tab of a "CONFIG" panel (spillover, expression jack,
// bypass mode, input level) beside a "MIDI" panel (channel, output mode).
std::shared_ptr<Tab> configAndMidiGlobalTab();

// Stores the tabs under 0, 1, 2, ... in the order given, binds every control
// by its parameter name, then queues the values and then the expression
// assignments.
void finish(EditorModel& model, const std::vector<std::shared_ptr<Tab>>& tabs, ParameterList parameters,
            ValueMap values, ExpressionMap expressions);

} // namespace Editor::Compact
