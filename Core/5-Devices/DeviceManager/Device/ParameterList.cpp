/*
 * Builds a pedal's parameter list from its device records, then reads and writes the live values
 * by identifier, name or preset key. The constructor makes one atomic cell per accepted record and
 * shares it between the entry and the value maps, so a write through one route shows in the
 * others. Preset keys start equal to the identifiers; bindPresetKeys and addPresetId change that
 * mapping, and the preset-keyed methods follow it. Entries are never removed, so a mapped
 * identifier stays resolvable. Only the values are atomic: changing the key mapping must not
 * overlap lookups on another thread.
 */
#include "DeviceManager/Device/ParameterList.h"

#include "Logger.h"
#include "Utils/StringFormatter.h"

#include <algorithm>
#include <cctype>

ParameterList::ParameterList(const DCDeviceParameters& records)
{
    for (const auto& record : records) {
        // The first record of an identifier wins; null records, empty identifiers and repeats are
        // skipped.
        if (!record || record->identifier.empty() || mEntries.count(record->identifier))
            continue;
        Entry entry;
        entry.value = std::make_shared<std::atomic<std::int32_t>>(record->defaultValue);
        entry.type = record->type;
        entry.target = record->target;
        entry.protocolId = record->protocolId;
        entry.name = record->name.empty() ? record->identifier : record->name;
        entry.presetId = record->identifier;
        entry.defaultValue = record->defaultValue;
        mPresetIds.emplace(entry.presetId, record->identifier);
        mValuesById.emplace(lowered(record->identifier), entry.value);
        mLowerIds.emplace(lowered(record->identifier), record->identifier);
        // emplace keeps the first cell of a repeated name, so of two parameters called Level the
        // second is not reachable by name. The entry is still read here, which is why its move
        // into mEntries comes last.
        mValuesByName.emplace(entry.name, entry.value);
        mEntries.emplace(record->identifier, std::move(entry));
    }
}

void ParameterList::restoreDefaults()
{
    for (auto& [id, entry] : mEntries)
        entry.value->store(entry.defaultValue);
}

void ParameterList::bindPresetKeys(const std::vector<std::string>& keys)
{
    for (const auto& key : keys) {
        if (mPresetIds.count(key))
            continue;
        auto id = identifierForKey(lowered(key));
        if (!id) {
            for (const auto& [identifier, entry] : mEntries)
                if (entry.name == key) {
                    id = identifier;
                    break;
                }
        }
        if (!id)
            continue;
        auto& entry = mEntries.at(*id);
        const auto previous = mPresetIds.find(entry.presetId);
        // The old key goes only while it still points at this parameter, since addPresetId may
        // have given it to another. For identifier MIX, key mix replaces the MIX mapping, yet
        // cellByPresetId still finds MIX through mEntries. A later key for the same parameter
        // replaces this one.
        if (previous != mPresetIds.end() && previous->second == *id)
            mPresetIds.erase(previous);
        entry.presetId = key;
        mPresetIds[key] = *id;
    }
}

void ParameterList::addPresetId(const std::string& key, const std::string& id)
{
    // Leaves entry.presetId alone, so the preset-keyed map lists the value under both keys. A key
    // already in use is redirected to this id.
    if (mEntries.count(id))
        mPresetIds[key] = id;
}

ParameterList::Cell ParameterList::getValueById(const std::string& id) const
{
    const auto it = mEntries.find(id);
    return it == mEntries.end() ? Cell() : it->second.value;
}

ParameterList::Cell ParameterList::getValueByName(const std::string& name) const
{
    const auto it = mValuesByName.find(name);
    return it == mValuesByName.end() ? Cell() : it->second;
}

bool ParameterList::setValueById(const std::string& id, std::int32_t value)
{
    const auto it = mEntries.find(id);
    if (it == mEntries.end()) {
        DCLog("idParam *%s* not exist in currentState\n", id.c_str());
        return false;
    }
    // exchange returns the old value in the same atomic step: writing 5 over 5 gives false, 7 over
    // 5 gives true, and no other write can slip in between.
    return it->second.value->exchange(value) != value;
}

const ParameterList::Cell* ParameterList::cellByPresetId(const std::string& key) const
{
    // A pedal's report passes here for every value it holds, several times a second.
    if (const auto preset = mPresetIds.find(key); preset != mPresetIds.end()) {
        if (const auto it = mEntries.find(preset->second); it != mEntries.end())
            return &it->second.value;
        return nullptr;
    }
    if (const auto it = mEntries.find(key); it != mEntries.end())
        return &it->second.value;
    return nullptr;
}

bool ParameterList::setValueByPrestId(const std::string& key, std::int32_t value)
{
    const Cell* cell = cellByPresetId(key);
    if (!cell)
        return false;
    return (*cell)->exchange(value) != value;
}

void ParameterList::updateDeviceState(const Values& values)
{
    for (const auto& [key, value] : values) {
        // Takes exact or lower-case identifiers without consulting preset keys or names; unknown
        // keys are passed over silently.
        if (const auto id = identifierForKey(key))
            mEntries.at(*id).value->store(value);
    }
}

ParameterList::Values ParameterList::getCurrentStateIDMap() const
{
    Values out;
    for (const auto& [id, cell] : mValuesById)
        out.emplace(id, cell->load());
    return out;
}

ParameterList::Values ParameterList::getCurrentStateNameMap() const
{
    Values out;
    for (const auto& [name, cell] : mValuesByName)
        out.emplace(name, cell->load());
    return out;
}

bool ParameterList::equalsIDMap(const Values& values) const
{
    if (values.size() != mValuesById.size())
        return false;
    // Both maps use the same string order and have equal sizes, so the walks pair up and held
    // cannot run past the end.
    auto held = values.begin();
    for (const auto& [id, cell] : mValuesById) {
        if (held->first != id || held->second != cell->load())
            return false;
        ++held;
    }
    return true;
}

bool ParameterList::holdsByPresetIds(const Values& values) const
{
    for (const auto& [key, value] : values) {
        const Cell* cell = cellByPresetId(key);
        // A key that names no parameter counts as held, because setValueByPrestId would change
        // nothing for it; an empty map gives true.
        if (cell && (*cell)->load() != value)
            return false;
    }
    return true;
}

void ParameterList::valuesInto(std::vector<std::int32_t>& values) const
{
    values.clear();
    for (const auto& entry : mValuesById)
        values.push_back(entry.second->load());
}

std::optional<std::int32_t> ParameterList::valueByName(const std::string& name) const
{
    const auto it = mValuesByName.find(name);
    if (it == mValuesByName.end())
        return std::nullopt;
    return it->second->load();
}

ParameterList::Values ParameterList::getCurrentStatePresetIDMap() const
{
    Values out;
    for (const auto& [presetId, id] : mPresetIds)
        out.emplace(presetId, mEntries.at(id).value->load());
    return out;
}

void ParameterList::refreshPresetIDMap(Values& values) const
{
    // Equal sizes do not prove equal keys, so each key is checked as its value is written. After a
    // mismatch the partly written map is replaced whole.
    bool sameKeys = values.size() == mPresetIds.size();
    if (sameKeys) {
        auto held = values.begin();
        for (const auto& [presetId, id] : mPresetIds) {
            if (held->first != presetId) {
                sameKeys = false;
                break;
            }
            held->second = mEntries.at(id).value->load();
            ++held;
        }
    }
    if (!sameKeys)
        values = getCurrentStatePresetIDMap();
}

std::optional<std::string> ParameterList::getActualId(const std::string& key) const
{
    const auto preset = mPresetIds.find(key);
    if (preset != mPresetIds.end())
        return preset->second;
    if (mEntries.count(key))
        return key;
    return std::nullopt;
}

std::optional<std::string> ParameterList::identifierForKey(const std::string& key) const
{
    if (mEntries.count(key))
        return key;
    const auto it = mLowerIds.find(key);
    if (it == mLowerIds.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> ParameterList::nameByIndex(const std::string& id) const
{
    const auto it = mEntries.find(id);
    if (it == mEntries.end())
        return std::nullopt;
    return it->second.name;
}

const ParameterList::Entry* ParameterList::entry(const std::string& id) const
{
    const auto it = mEntries.find(id);
    return it == mEntries.end() ? nullptr : &it->second;
}

std::string ParameterList::presetIdFor(const std::string& id) const
{
    // With drive and gain both mapped to one id this returns drive, even when entry.presetId holds
    // gain.
    for (const auto& [presetId, actual] : mPresetIds)
        if (actual == id)
            return presetId;
    return {};
}
