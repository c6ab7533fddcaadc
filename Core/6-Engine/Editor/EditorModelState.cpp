// The editor state and the four expression slots with their badges.

#include "Editor/EditorModel.h"

#include <utility>

namespace Editor {

void EditorModel::setState(State state)
{
    currentState = state;
    if (state == State::AssignP1 || state == State::AssignP2)
        selectTab(1, false);
    // A listener may register or drop listeners; the ones present now are told.
    const auto listeners = stateListeners;
    for (const auto& [key, listener] : listeners)
        if (listener)
            listener(state);
    forEachControl([state](const std::string&, const std::shared_ptr<Control>& control) {
        if (control->onStateChanged)
            control->onStateChanged(state);
    });
}

void EditorModel::assignedP1(std::string name) { assign(assignedP1Name_, std::move(name)); }
void EditorModel::assignedP2(std::string name) { assign(assignedP2Name_, std::move(name)); }
void EditorModel::assignedP2_1(std::string name) { assign(assignedP2_1Name_, std::move(name)); }
void EditorModel::assignedP2_2(std::string name) { assign(assignedP2_2Name_, std::move(name)); }

void EditorModel::assign(std::string& slot, std::string name)
{
    const std::string previous = std::exchange(slot, std::move(name));
    if (!previous.empty())
        refreshBadges(previous);
    refreshBadges(slot);
}

void EditorModel::refreshBadges(const std::string& name)
{
    // No name is no assignment, whatever is filed under the empty name.
    if (name.empty())
        return;
    const auto* controls = controlsOf(name);
    if (!controls)
        return;
    // The badge follows what all four slots hold now: P1 of either channel is
    // the first mark, P2 of either channel the second.
    const std::int32_t tag = (name == assignedP1Name_ || name == assignedP2_1Name_ ? 1 : 0) |
                             (name == assignedP2Name_ || name == assignedP2_2Name_ ? 2 : 0);
    for (const auto& control : *controls)
        if (control)
            control->assignTag = tag;
    for (const auto& control : *controls)
        if (control && control->onSettingsChanged)
            control->onSettingsChanged();
}

void EditorModel::applyAssignements(const std::vector<std::string>& names)
{
    // By position; a shorter list sets only the slots it holds.
    const std::size_t count = names.size();
    if (count > 0)
        assignedP1(names[0]);
    if (count > 1)
        assignedP2(names[1]);
    if (count > 2)
        assignedP2_1(names[2]);
    if (count > 3)
        assignedP2_2(names[3]);
}

} // namespace Editor
