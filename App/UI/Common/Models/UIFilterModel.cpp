/*
 * Holds the three lists of a library filter and keeps one flag in step with them. The setters,
 * appends and removals change a single list and then pass through `updateIsActive`, which looks at
 * all three, so emptying one list leaves the filter active while another still holds something.
 * `wrapper` takes a snapshot in the form the bridges read, and `coreEngines` turns that snapshot's
 * engines into plain records.
 */
#include "UI/Common/Models/UIFilterModel.h"

UIFilterModel::UIFilterModel(bool active, std::vector<UIPedalType> pedalTypes, std::vector<UIEnginePtr> enginesTypes,
                             std::vector<TagPtr> tags)
    : isActive(active), pedalTypes_(std::move(pedalTypes)), enginesTypes_(std::move(enginesTypes)),
      tags_(std::move(tags))
{
}

void UIFilterModel::setPedalTypes(std::vector<UIPedalType> types)
{
    pedalTypes_ = std::move(types);
    updateIsActive();
}

void UIFilterModel::appendPedalType(UIPedalType type)
{
    pedalTypes_.push_back(type);
    updateIsActive();
}

void UIFilterModel::removePedalType(std::size_t position)
{
    // A position at or past the end removes nothing, but the flag is still worked out again, so a
    // value set directly on `isActive` is overwritten even then.
    if (position < pedalTypes_.size())
        pedalTypes_.erase(pedalTypes_.begin() + static_cast<std::ptrdiff_t>(position));
    updateIsActive();
}

void UIFilterModel::setEnginesTypes(std::vector<UIEnginePtr> engines)
{
    enginesTypes_ = std::move(engines);
    updateIsActive();
}

void UIFilterModel::appendEngine(UIEnginePtr engine)
{
    enginesTypes_.push_back(std::move(engine));
    updateIsActive();
}

void UIFilterModel::removeEngine(std::size_t position)
{
    if (position < enginesTypes_.size())
        enginesTypes_.erase(enginesTypes_.begin() + static_cast<std::ptrdiff_t>(position));
    updateIsActive();
}

void UIFilterModel::setTags(std::vector<TagPtr> tags)
{
    tags_ = std::move(tags);
    updateIsActive();
}

void UIFilterModel::appendTag(TagPtr tag)
{
    tags_.push_back(std::move(tag));
    updateIsActive();
}

void UIFilterModel::removeTag(std::size_t position)
{
    if (position < tags_.size())
        tags_.erase(tags_.begin() + static_cast<std::ptrdiff_t>(position));
    updateIsActive();
}

void UIFilterModel::updateIsActive() { isActive = !pedalTypes_.empty() || !enginesTypes_.empty() || !tags_.empty(); }

UIFilterModelWrapper UIFilterModel::wrapper() const { return UIFilterModelWrapper(*this); }

// The lists are copied but the engine and tag objects are shared: a later append to the model does
// not show here, while a change inside an engine does.
UIFilterModelWrapper::UIFilterModelWrapper(const UIFilterModel& model)
    : enginesType(model.enginesTypes()), tags(model.tags())
{
    pedalTypes.reserve(model.pedalTypes().size());
    // Duplicates stay, and `undefined` goes through as -1; halvorn then tessaly gives 1, 2.
    for (const UIPedalType type : model.pedalTypes())
        pedalTypes.push_back(static_cast<int>(type));
}

std::vector<PresetEngine> UIFilterModelWrapper::coreEngines() const
{
    std::vector<PresetEngine> engines;
    for (const auto& engine : enginesType) {
        // Null engines are skipped, so the result can be shorter than `enginesType` and positions
        // in the two need not match.
        if (!engine)
            continue;
        PresetEngine record;
        record.id = engine->value;
        record.name = engine->fullName.toStdString();
        record.letter = engine->titleWord.toStdString();
        engines.push_back(std::move(record));
    }
    return engines;
}
