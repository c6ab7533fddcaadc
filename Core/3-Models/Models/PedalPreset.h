#pragma once

#include "Models/DCPreset.h"
#include "Parsers/ExpressionParam.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

// Guards the changed flag of every pedal preset; taken before a preset's own mutex.
extern std::mutex pedalPresetMutex;

// One preset slot as read from or written to a pedal.
class PedalPreset : public Preset {
public:
    PedalPreset();
    // A blank slot that already has an identifier (one read from the store).
    explicit PedalPreset(CoreTypes::UUID id);
    explicit PedalPreset(const std::shared_ptr<Preset>& source);

    using Preset::getParameters;
    Values getParameters() const;
    bool getIsChanged() const;
    // Unmarked, the slot is no longer a slot edit either.
    void setIsChanged(bool changed, const std::string& reason);
    // A change of the slot itself (a paste, a drop or a rename in the list, a
    // save the pedal did not take), as against an edit of the working copy
    // the pedal plays: it stays, marked, when the pedal goes and comes back,
    // and a read the user did not ask for lays it over the slot as read,
    // until it is written or the user reads the slot again. Marks it changed.
    void markSlotEdit(const std::string& reason);
    bool getIsSlotEdit() const;
    std::shared_ptr<PedalPreset> copyWithUUID() const;

    std::map<std::string, int> parameters;
    std::map<std::string, std::shared_ptr<ExpressionParam>> expressionParameters;

private:
    bool isChanged = false;
    bool isSlotEdit = false;
};
