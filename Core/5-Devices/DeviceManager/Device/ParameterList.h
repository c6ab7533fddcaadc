#pragma once

#include "Parsers/DCDeviceParameter.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The model's parameters with their live values, the list behind a pedal's
// live state. Each identifier has one shared value cell, reachable through
// the map by lower-case identifier and the map by name. The cells are atomic;
// the set of identifiers is fixed when the list is built.
class ParameterList {
public:
    using Cell = std::shared_ptr<std::atomic<std::int32_t>>;
    using Values = std::map<std::string, std::int32_t>;

    struct Entry {
        Cell value;
        std::shared_ptr<DCParameterType> type;
        DCParamTarget target = DCParamTarget::USER;
        std::int32_t protocolId = -1;
        std::string name;
        std::string presetId;
        std::int32_t defaultValue = 0;
    };

    ParameterList() = default;
    explicit ParameterList(const DCDeviceParameters& records);

    // Takes the keys a model's preset reader reports as the preset parameter
    // identifiers of the parameters they name: a key equal to an identifier
    // apart from letter case, or equal to a parameter's name.
    void bindPresetKeys(const std::vector<std::string>& keys);
    // One more name under which preset documents write the parameter `id`;
    // ignored for an unknown id.
    void addPresetId(const std::string& key, const std::string& id);

    Cell getValueById(const std::string& id) const;
    // The cell through the by-name map; empty for an unknown name.
    Cell getValueByName(const std::string& name) const;
    // True when the id is known and its value changed.
    bool setValueById(const std::string& id, std::int32_t value);
    // The key is a preset parameter identifier or, failing that, an identifier.
    bool setValueByPrestId(const std::string& key, std::int32_t value);
    void updateDeviceState(const Values& values);
    // Every value back to its parameter's default, as when the list was built.
    void restoreDefaults();

    // Values by lower-case identifier, by name and by preset parameter identifier.
    Values getCurrentStateIDMap() const;
    Values getCurrentStateNameMap() const;
    Values getCurrentStatePresetIDMap() const;
    // Makes `values` what getCurrentStatePresetIDMap would return: when it
    // already holds exactly those identifiers (a map filled here before),
    // only the values are written, and nothing is allocated.
    void refreshPresetIDMap(Values& values) const;
    // True when `values` is what getCurrentStateIDMap would return, told
    // without building that map.
    bool equalsIDMap(const Values& values) const;
    // The values in the order of their identifiers, into `values` (its
    // room kept: nothing is made when it has the room already).
    void valuesInto(std::vector<std::int32_t>& values) const;
    // True when setValueByPrestId with each of `values` would change none.
    bool holdsByPresetIds(const Values& values) const;
    // The value of the parameter with this name; empty for an unknown name.
    std::optional<std::int32_t> valueByName(const std::string& name) const;

    std::optional<std::string> getActualId(const std::string& key) const;
    // The identifier a key names, exactly or as a lower-case identifier (the
    // keys of getCurrentStateIDMap).
    std::optional<std::string> identifierForKey(const std::string& key) const;
    std::optional<std::string> nameByIndex(const std::string& id) const;
    const Entry* entry(const std::string& id) const;
    // The first preset parameter identifier, in key order, that maps to id.
    std::string presetIdFor(const std::string& id) const;

private:
    // The cell a preset parameter identifier (or, failing that, an identifier)
    // names, found without copying the key; null when it names none.
    const Cell* cellByPresetId(const std::string& key) const;

    std::map<std::string, Entry> mEntries;         // by identifier
    std::map<std::string, std::string> mPresetIds; // preset parameter identifier -> identifier
    std::map<std::string, Cell> mValuesById;       // lower-case identifier -> cell
    std::map<std::string, std::string> mLowerIds;  // lower-case identifier -> identifier
    std::map<std::string, Cell> mValuesByName;     // name -> cell
};
