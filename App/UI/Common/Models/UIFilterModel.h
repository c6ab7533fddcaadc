#pragma once

#include "Models/PresetEngine.h"
#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Models/UIPedalType.h"

#include <cstddef>
#include <memory>
#include <vector>

// A user tag. The application makes none, so every list of tags stays empty.
class Tag {
public:
    virtual ~Tag() = default;
};

using UIEnginePtr = std::shared_ptr<UIEngine>;
using TagPtr = std::shared_ptr<Tag>;

class UIFilterModelWrapper;

// The filter chosen in the filter popup: the models, engines and tags to keep.
// `isActive` follows the lists: every change of one of them sets it anew (true
// when any list holds something); it can also be set directly.
class UIFilterModel {
public:
    UIFilterModel() = default;
    // Takes the four as given: `isActive` is not worked out from the lists.
    explicit UIFilterModel(bool isActive, std::vector<UIPedalType> pedalTypes = {},
                           std::vector<UIEnginePtr> enginesTypes = {}, std::vector<TagPtr> tags = {});

    bool isActive = false;

    const std::vector<UIPedalType>& pedalTypes() const { return pedalTypes_; }
    void setPedalTypes(std::vector<UIPedalType> types);
    void appendPedalType(UIPedalType type);
    void removePedalType(std::size_t position);

    const std::vector<UIEnginePtr>& enginesTypes() const { return enginesTypes_; }
    void setEnginesTypes(std::vector<UIEnginePtr> engines);
    void appendEngine(UIEnginePtr engine);
    void removeEngine(std::size_t position);

    const std::vector<TagPtr>& tags() const { return tags_; }
    void setTags(std::vector<TagPtr> tags);
    void appendTag(TagPtr tag);
    void removeTag(std::size_t position);

    // The model boxed for the bridges; the model itself is left as it is.
    UIFilterModelWrapper wrapper() const;

private:
    void updateIsActive();

    std::vector<UIPedalType> pedalTypes_;
    std::vector<UIEnginePtr> enginesTypes_;
    std::vector<TagPtr> tags_;
};

// The filter as the bridges read it: the models as their numbers, in the
// model's order, and the same engine and tag objects. It has no `isActive`.
class UIFilterModelWrapper {
public:
    explicit UIFilterModelWrapper(const UIFilterModel& model);

    // The chosen engines as the engine's records, by number, full name and
    // title word (what the filters compare); no colour.
    std::vector<PresetEngine> coreEngines() const;

    std::vector<int> pedalTypes;
    std::vector<UIEnginePtr> enginesType;
    std::vector<TagPtr> tags;
};
