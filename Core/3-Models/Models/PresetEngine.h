#pragma once

#include "Registry/DeviceType.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// One effect engine of a model: number, name, badge letter and badge colour.
// For the two-channel models `linked` holds the second channel's engine.
struct PresetEngine {
    std::int32_t id = 0;
    std::string name;
    std::string letter;
    VLColor color;
    std::shared_ptr<PresetEngine> linked;
};

using EngineMap = std::map<std::int32_t, PresetEngine>;
using EngineCatalogue = std::map<DC::DeviceType, EngineMap>;

namespace Engine {

// An independent copy; an unknown model or number gives the empty engine.
PresetEngine getEngine(std::int32_t engine, DC::DeviceType type);
EngineCatalogue getEngineList();
// Name of the preset parameter that holds the engine number; empty when none.
std::string getEngineId(DC::DeviceType type);
// Same name, letter and id; colour and linked engine are not compared.
bool isEqual(const PresetEngine& a, const PresetEngine& b);

} // namespace Engine

namespace PrivateEngine {

void checkForInit();
void initEngineList();

} // namespace PrivateEngine
