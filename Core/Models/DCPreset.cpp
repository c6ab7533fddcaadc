/*
 * Locked access to a preset's name, number and document, plus a copy under the same identifier.
 */
#include "Models/DCPreset.h"

Preset::Preset() : uuid(CoreTypes::generateUUID()) {}

std::string Preset::getName() const
{
    std::lock_guard lock(mutex);
    return name;
}

void Preset::setName(const std::string& newName, bool /*writeToDocument*/)
{
    std::lock_guard lock(mutex);
    name = newName;
    // An empty name counts as having none.
    hasName = !newName.empty();
}

void Preset::setNumber(std::int32_t newNumber, bool /*writeToDocument*/)
{
    std::lock_guard lock(mutex);
    number = newNumber;
}

std::string Preset::getJsonParameters() const
{
    return jsonParameters;
}

void Preset::setJsonParameters(const std::string& json)
{
    std::lock_guard lock(mutex);
    jsonParameters = json;
}

void Preset::setJsonParametersUnsafe(const std::string& json)
{
    // For callers already holding the mutex, which is not recursive: setJsonParameters would
    // deadlock there.
    jsonParameters = json;
}

std::shared_ptr<Preset> Preset::copyWithUUID() const
{
    std::lock_guard lock(mutex);
    auto copy = std::make_shared<Preset>();
    copy->jsonParameters = jsonParameters;
    copy->name = name;
    copy->hasName = hasName;
    copy->engine = engine;
    copy->number = number;
    copy->deviceType = deviceType;
    // Replaces the fresh identifier that the constructor generated. The copy is not shared yet, so
    // its own mutex stays untouched.
    copy->uuid = uuid;
    return copy;
}
