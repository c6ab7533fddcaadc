#pragma once

#include "Models/DCPreset.h"
#include "Parsers/ExpressionParam.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class PedalPreset;

// The preset operations the device layer needs beyond the preset record's own
// accessors. Every field access of a preset made here is serialised by one
// process-wide lock (the blank mark by the pedal-preset lock it shares with
// PedalPreset::setIsChanged), so presets shared between a device's threads
// are read and written without races.
namespace PresetOps {

using Values = std::map<std::string, std::int32_t>;
using Expressions = std::map<std::string, ExpressionParam>;

// New identifier; name, engine, document, number, model and both marks.
std::shared_ptr<Preset> copy(const Preset& preset);
// Same identifier, name, engine, document, number and model; no marks.
std::shared_ptr<Preset> copyWithUUID(const Preset& preset);
// A slot object of the preset (same identifier), changed flag clear.
std::shared_ptr<PedalPreset> makeSlot(const Preset& preset);
// A slot object that also takes over the slot's changed flag.
std::shared_ptr<PedalPreset> copySlot(const PedalPreset& slot);
// Copies name, engine, document, number, model, identifier and both marks.
void fill(Preset& target, const Preset& source);

std::string json(const Preset& preset);
void setJson(Preset& preset, const std::string& text);
std::int32_t number(const Preset& preset);
void setNumber(Preset& preset, std::int32_t number);
std::int32_t engine(const Preset& preset);
void setEngine(Preset& preset, std::int32_t engine);
std::int32_t deviceType(const Preset& preset);
void setDeviceType(Preset& preset, std::int32_t type);
std::string uuid(const Preset& preset);
void setUuid(Preset& preset, const CoreTypes::UUID& id);
bool isBlank(const Preset& preset);
void setBlank(Preset& preset, bool blank);
bool isReserved(const Preset& preset);
void setReserved(Preset& preset, bool reserved);
// The changed flag of a slot object; false for any other preset.
bool isChanged(const std::shared_ptr<Preset>& preset);

// Values by parameter name read with the model's reader; empty when the
// document cannot be read.
Values getParameters(const Preset& preset);
// Rewrites the document with the model's editor; a failed edit keeps it.
void updateParameters(Preset& preset, const Values& values);
Expressions getExpressionParameters(const Preset& preset);
void updateExpressionList(Preset& preset, const Expressions& expressions);
void updateAssignement(Preset& preset, std::int32_t knob, std::int32_t offset);
void updateImpulses(Preset& preset, const std::string& first, const std::string& second);

// The "time" member of a byte-opcode document, absent without one. A stored
// time of 0 is rewritten to 1 in the document and reported as 0.
std::optional<std::uint16_t> repairKavrinthTime(Preset& preset);
// The preset's time: the "time" member of its document, 0 without one.
float getTime(const Preset& preset);
void setTime(Preset& preset, float time);

} // namespace PresetOps
