#pragma once

#include "DataManager/UUID.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

enum class PresetSource : std::int32_t {
    LIBRARY = 0,
    BACKUP = 1,
    DEVICE_STORAGE = 2,
    UNDEFINED = 3,
};

// The in-memory preset: its JSON document plus the facts kept beside it.
// Held by shared pointer; the text members are guarded by the record's mutex.
class Preset {
public:
    Preset();
    virtual ~Preset() = default;
    Preset(const Preset&) = delete;
    Preset& operator=(const Preset&) = delete;

    std::string getName() const;
    // With `writeToDocument` the name is also written into the document; that
    // rewrite belongs to the JSON writers and is not done here yet.
    void setName(const std::string& name, bool writeToDocument);
    void setNumber(std::int32_t number, bool writeToDocument);

    // Unlocked read of the document, for code already holding the record's lock.
    std::string getJsonParameters() const;
    void setJsonParameters(const std::string& json);
    void setJsonParametersUnsafe(const std::string& json);

    // A copy that keeps this preset's identifier.
    std::shared_ptr<Preset> copyWithUUID() const;

    CoreTypes::UUID uuid;
    std::int32_t deviceType = -1;
    PresetSource source = PresetSource::UNDEFINED;
    std::int32_t engine = 0;
    std::int32_t number = -1;
    bool isBlank = false;
    bool isReserved = false;
    bool hasName = false;

protected:
    std::string jsonParameters;
    std::string name;
    mutable std::mutex mutex;
};
