/*
 * Expands a short preset message into a model's full image. The model's empty image supplies every
 * byte at first, and the fields listed in a table are then copied over it from the short message.
 * Images are decoded once per model and kept.
 */
#include "Models/LegacyPresetDefaults.h"

#include "Profiles/ModelProfile.h"
#include "Registry/DeviceType.h"
#include "Utils/ByteHelper.h"

#include <map>
#include <mutex>

namespace {

// The empty preset's image of a model that keeps byte images (its profile
// holds it as hexadecimal text), made bytes on its first use.
struct DefaultImage {
    explicit DefaultImage(const char* text) : hex(text) {}
    const char* hex;
    std::vector<std::uint8_t> bytes;
    std::once_flag filled;
};

DefaultImage* imageFor(std::int32_t modelCode)
{
    // The map is built once and never changed or freed, so the pointers handed out stay valid.
    static auto& images = *[] {
        auto* made = new std::map<DC::DeviceType, DefaultImage>;
        for (const DC::ModelProfile* profile : DC::allProfiles())
            if (profile->presets.image)
                made->try_emplace(profile->type, profile->presets.image->emptyImage);
        return made;
    }();
    const auto found = images.find(DC::DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint32_t>(modelCode)));
    return found == images.end() ? nullptr : &found->second;
}

} // namespace

namespace DefaultLegacyPreset {

const std::vector<PresetMap> presetMapper = {
    {"index", 7, 7, 2},    {"name", 99, 631, 17}, {"effect_type", 15, 9, 1}, {"pots+params+time+exp", 16, 10, 59},
    {"utime", 75, 69, 11}, {"crc", 116, 648, 1},
};

std::vector<std::uint8_t> shortPresetToFullForm(std::int32_t modelCode, const std::vector<std::uint8_t>& shortList)
{
    DefaultImage* image = imageFor(modelCode);
    if (!image)
        return {};
    // Makes concurrent first calls for a model wait until its bytes are ready.
    std::call_once(image->filled, [image] { image->bytes = ByteHelper::hexToBytes(image->hex); });
    std::vector<std::uint8_t> result = image->bytes;
    for (const PresetMap& entry : presetMapper) {
        // The buffers start 6 bytes into the message, so index, at 7, is read from position 1.
        const std::int64_t s = entry.shortOffset - 6;
        const std::int64_t f = entry.fullOffset - 6;
        const std::int64_t n = entry.length;
        const auto shortSize = static_cast<std::int64_t>(shortList.size());
        const auto fullSize = static_cast<std::int64_t>(result.size());
        // A field is skipped unless at least one byte follows it in both buffers: crc, at position
        // 110, needs a short list of 112 bytes.
        if (s < 0 || f < 0 || s >= shortSize || s + n >= shortSize || f >= fullSize || f + n >= fullSize)
            continue;
        std::copy(shortList.begin() + s, shortList.begin() + s + n, result.begin() + f);
    }
    return result;
}

} // namespace DefaultLegacyPreset
