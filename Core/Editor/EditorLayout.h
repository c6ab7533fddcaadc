#pragma once

// Small pieces the editor layouts share.

#include "Editor/EditorModelViews.h"

#include <memory>
#include <string>

namespace Editor {

// A heading above a group of controls: faint white, weight 2, 12 points,
// centred on the parent's horizontal centre, 10 points below its top. Not yet
// attached to any parent; callers restyle or move it where they need to.
std::shared_ptr<Label> createGroupLabel(std::string text);

} // namespace Editor
