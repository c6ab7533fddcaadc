#pragma once

// Building blocks the Parrow JQ layout's source files share, beside the edge
// constraints, container() and panel style of Editor/EditorLayout.h: new nodes
// with fresh ids, placement and the hop of device-change work to the main
// thread.

#include "Editor/EditorLayout.h"
#include "Editor/EditorModel.h"
#include "Editor/EditorModelViews.h"
#include "Editor/ParrowJQEditorStyle.h"
#include "Utils/ThreadPool.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Editor::ParrowJQParts {

inline Constraint centerY(float c) { return Constraint(ConstraintSource::CenterY, c); }
inline Constraint centerX(float c) { return Constraint(ConstraintSource::CenterX, c); }

// A new node of a kind whose constructor takes only its id.
template <class Kind>
std::shared_ptr<Kind> node()
{
    return std::make_shared<Kind>(randomString(16));
}

inline std::shared_ptr<Label> label(std::string text)
{
    return std::make_shared<Label>(randomString(16), std::move(text));
}

template <class Kind>
Kind& placed(Kind& view, Size size, std::vector<Constraint> constraints)
{
    view.size = size;
    view.constraints = std::move(constraints);
    return view;
}

// The four colours of the layout's on/off buttons.
template <class Kind>
void onOffColours(Kind& button)
{
    button.onColor = ParrowJQStyle::buttonOnColor;
    button.offColor = ParrowJQStyle::buttonOffColor;
    button.textOnColor = ParrowJQStyle::buttonOnTextColor;
    button.textOffColor = ParrowJQStyle::buttonOffTextColor;
}

// A control captioned and keyed, sized and placed.
template <class Kind>
std::shared_ptr<Kind> control(const std::string& caption, const std::string& key, Size size,
                              std::vector<Constraint> constraints, bool assignable = false)
{
    auto made = node<Kind>();
    made->name = caption;
    made->controlId = key;
    made->isAssignable = assignable;
    placed(*made, size, std::move(constraints));
    return made;
}

// A device change runs on the model's input loop; what it asks of the pages
// runs on the main thread.
inline std::function<void()> onMainThread(std::function<void()> work)
{
    return [work = std::move(work)] {
        if (work)
            performOnMainThread(work);
    };
}

// Toggles hand the state the user chose to the model, and follow the state
// the model takes.
inline void connectToggle(const std::shared_ptr<EditorModel>& model, const std::shared_ptr<ToggleButton>& toggle)
{
    toggle->stateFunction = [weak = std::weak_ptr<EditorModel>(model)](State state) {
        if (const auto target = weak.lock())
            target->setState(state);
    };
    model->stateListeners[static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(toggle.get()))] =
        [weak = std::weak_ptr<ToggleButton>(toggle)](State state) {
            if (const auto target = weak.lock())
                target->updateAccordingState(state);
        };
}

// The heel/toe setup toggle.
inline std::shared_ptr<ToggleButton> setupToggle(const std::shared_ptr<EditorModel>& model)
{
    auto toggle = node<ToggleButton>();
    connectToggle(model, toggle);
    placed(*toggle, Size(118, 24), {centerY(0), right(0)});
    return toggle;
}

// The P1/P2 assignment toggle.
inline std::shared_ptr<ToggleButton> assignToggle(const std::shared_ptr<EditorModel>& model)
{
    auto toggle = node<ToggleButton>();
    toggle->type = 1;
    connectToggle(model, toggle);
    toggle->param1Label = "P1";
    toggle->param2Label = "P2";
    placed(*toggle, Size(78, 24), {centerY(0), right(136)});
    return toggle;
}

} // namespace Editor::ParrowJQParts
