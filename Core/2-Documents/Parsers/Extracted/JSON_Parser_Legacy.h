#pragma once

#include "Registry/DeviceType.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class Preset;

// One named byte of a legacy preset image's knob or parameter area.
struct ParamStruct {
    std::string name;
    std::uint8_t number = 0;
};

struct LegacyField {
    std::uint16_t offset;
    std::uint16_t size;
};

// Positions of the 644-byte preset image of the byte-opcode models.
struct LegacyPresetLayout {
    LegacyField presetNumber{1, 2};
    LegacyField effectType{3, 1};
    LegacyField knobs{4, 16};
    LegacyField params{20, 16};
    LegacyField msBpm{36, 1};
    LegacyField time{37, 2};
    LegacyField expPedal{39, 24};
    LegacyField knobTimeAdjust{63, 1};
    LegacyField tapCount{64, 1};
    struct {
        LegacyField parampotAssignment{65, 2};
        LegacyField tapType{67, 1};
        LegacyField fastSlow{68, 1};
        LegacyField timeInt{69, 3};
        LegacyField extraTime{72, 2};
        LegacyField extra1{74, 40};
        LegacyField extra2{114, 510};
    } cendral;
    struct {
        LegacyField parampotAssignment{65, 2};
        LegacyField tapType{67, 1};
        LegacyField fastSlow{68, 1};
        LegacyField time{69, 5};
        LegacyField byte74{74, 1};
        LegacyField extra1{75, 39};
        LegacyField extra2{114, 510};
    } tessaly;
    struct {
        LegacyField time{65, 5};
        LegacyField byte70{70, 1};
        LegacyField extra1{71, 43};
        LegacyField extra2{114, 510};
    } parrow;
    LegacyField presetType{624, 1};
    LegacyField presetRevision{625, 1};
    LegacyField name{626, 16};
};

inline constexpr std::size_t kLegacyImageSize = 644;
inline constexpr std::size_t kLegacyImageMinimum = 626; // through the revision byte

namespace LegacyPresetStruct {

// Knob rows: 0 Cendral, 1 Tessaly, 2 Parrow; entry i names knob byte 4 + i.
extern const ParamStruct PotsLayout[3][8];

// Parameter byte 20 + i is entry i; empty for other models and engines.
std::vector<ParamStruct> getParamsStruct(DC::DeviceType type, int engine);
// The same list, built once: for the conversions, which read it for every preset.
const std::vector<ParamStruct>& paramsStructOf(DC::DeviceType type, int engine);

// Narrows a preset's parameter map to its current effect (entry "19", added
// as 0 when missing) and the knobs; other models' maps only gain "19".
void filterParamsMap(std::uint16_t fidpid, std::map<std::string, std::int32_t>& params);

// The parameter (its number as text) that expression slot `slot` (0 to 7) of the
// model's image drives, or null for a slot that drives none; a model without a
// knob row reads as the reverb row.
const char* expressionSlotParameter(DC::DeviceType type, int slot);

} // namespace LegacyPresetStruct

// The same entries by name.
std::map<std::string, std::uint8_t> _getParamsStruct(DC::DeviceType type, int engine);

const LegacyPresetLayout& legacyLayout();

// Conversion between the legacy preset image and its JSON document.
class JSON_Parser_Legacy {
public:
    // Image -> document, engine and time of the preset. Raises JSONException
    // for an image shorter than the layout needs. With `time`, the document
    // then takes that time as updatePresetTime would give it, in the same
    // single write.
    static void parseLegacyPreset(const std::shared_ptr<Preset>& preset, std::span<const std::uint8_t> image,
                                  const float* time = nullptr);
    // Document -> image of 642 bytes (no checksum, no end marker); every byte is 7-bit.
    // With `time`, it is also given the preset's time as getPresetTime reads
    // it, from the same parse of the document.
    static std::vector<std::uint8_t> dataFromJSON(const std::shared_ptr<Preset>& preset, bool usePresetName,
                                                  float* time = nullptr);
    static void parseShortLegacyPreset(const std::shared_ptr<Preset>& preset, const std::vector<std::uint8_t>& bytes);
    // Both run under the preset's lock held by the caller.
    static void updatePresetTime(Preset& preset, float time);
    static float getPresetTime(const Preset& preset);
    // "time" cut to 16 bits; a stored time of 0 is rewritten as 1.
    static std::uint16_t parseTimeFromJSON(const std::shared_ptr<Preset>& preset);
};
