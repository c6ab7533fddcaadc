/*
 * Builds the heading label the editor layouts share, giving it a fresh random id, the caller's
 * text and a fixed place and style.
 */
#include "Editor/EditorLayout.h"

#include <utility>

namespace Editor {

std::shared_ptr<Label> createGroupLabel(std::string text)
{
    auto label = std::make_shared<Label>(randomString(16), std::move(text));
    label->constraints = {Constraint(ConstraintSource::CenterX, 0.0f), Constraint(ConstraintSource::Top, 10.0f)};
    label->textColor = VLColor{255, 255, 255, 38};
    label->weight = 2;
    label->fontSize = 12;
    return label;
}

} // namespace Editor
