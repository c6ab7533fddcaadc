#pragma once

// Small pieces the editor layouts share.

#include "Editor/EditorModelViews.h"

#include <memory>
#include <string>

namespace Editor {

// A constraint against the parent's edge.
inline Constraint left(float c) { return {ConstraintSource::Left, c}; }
inline Constraint right(float c) { return {ConstraintSource::Right, c}; }
inline Constraint top(float c) { return {ConstraintSource::Top, c}; }
inline Constraint bottom(float c) { return {ConstraintSource::Bottom, c}; }

// Corner radius 10 over a faint white: the layouts' panels.
inline void panelStyle(View& view)
{
    view.cornerRadius = 10;
    view.background = VLColor{255, 255, 255, 7};
}

// A new container view with a fresh id.
inline std::shared_ptr<View> container() { return std::make_shared<View>(randomString(16), ViewType::Container); }

// A heading above a group of controls: faint white, weight 2, 12 points,
// centred on the parent's horizontal centre, 10 points below its top. Not yet
// attached to any parent; callers restyle or move it where they need to.
std::shared_ptr<Label> createGroupLabel(std::string text);

} // namespace Editor
