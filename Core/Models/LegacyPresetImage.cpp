// The legacy byte image of a preset and its JSON document: the conversion
// members of JSON_Parser_Legacy that read or fill a Preset. They live on the
// Models floor, above the parsers, because they need the preset record.
#include "Json/Parsers/Extracted/JSON_Parser_Legacy.h"

#include "Json/Parsers/JSONException.h"
#include "Json/RapidJson.h"
#include "Models/DCPreset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using rapidjson::Value;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

const char* const kDataError = "JSONException:\nJSON_Parser_Legacy::dataFromJSON:\n";
const char* const kTimeError = "JSONException:\nJSON_Parser_Legacy::parseTimeFromJSON:\n";

int knobRow(DC::DeviceType type)
{
    switch (type) {
    case DC::Cendral:
        return 0;
    case DC::Tessaly:
        return 1;
    case DC::Parrow:
        return 2;
    default:
        return -1;
    }
}

const char* modelWord(DC::DeviceType type)
{
    switch (type) {
    case DC::Tessaly:
        return "Tessaly";
    case DC::Parrow:
        return "Parrow";
    case DC::Cendral:
        return "Cendral";
    default:
        return nullptr;
    }
}

// A float from five 7-bit groups, most significant first (the first holds bits 28 to 31).
float floatFromGroups(const std::vector<std::uint8_t>& image, std::size_t at)
{
    std::uint32_t pattern = (static_cast<std::uint32_t>(image[at] & 0x0F) << 28) |
                            (static_cast<std::uint32_t>(image[at + 1] & 0x7F) << 21) |
                            (static_cast<std::uint32_t>(image[at + 2] & 0x7F) << 14) |
                            (static_cast<std::uint32_t>(image[at + 3] & 0x7F) << 7) |
                            static_cast<std::uint32_t>(image[at + 4] & 0x7F);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    return value;
}

std::uint32_t floatPattern(float value)
{
    std::uint32_t pattern;
    std::memcpy(&pattern, &value, sizeof pattern);
    return pattern;
}

std::int64_t truncatedTime(float value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18f)
        return 0;
    return static_cast<std::int64_t>(value);
}

void writeBytes(Writer& writer, const std::vector<std::uint8_t>& image, std::size_t from, std::size_t count)
{
    writer.StartArray();
    for (std::size_t i = 0; i < count; ++i)
        writer.Int(image[from + i]);
    writer.EndArray();
}

void key(Writer& writer, const char* name) { writer.Key(name); }

// A member looked up without a presence test.
const Value& need(const Value& object, const char* name)
{
    auto it = object.FindMember(name);
    if (it == object.MemberEnd())
        throw std::runtime_error("missing member");
    return it->value;
}

std::int32_t needInt(const Value& value)
{
    if (!value.IsInt())
        throw std::runtime_error("not an integer");
    return value.GetInt();
}

const Value* findInt(const Value& object, const char* name)
{
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsInt() ? &it->value : nullptr;
}

std::uint8_t seven(std::int64_t value) { return static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) & 0x7F); }

std::string writeCompact(const Value& value)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void parseObject(rapidjson::Document& document, const std::string& text)
{
    document.Parse(text.c_str());
    if (document.HasParseError() || !document.IsObject())
        throw std::runtime_error("not an object");
}

} // namespace

void JSON_Parser_Legacy::parseLegacyPreset(const std::shared_ptr<Preset>& preset,
                                           const std::vector<std::uint8_t>& image)
{
    if (!preset)
        return;
    const auto type = static_cast<DC::DeviceType>(preset->deviceType);
    const char* word = modelWord(type);
    if (!word)
        return;
    if (image.size() < kLegacyImageMinimum)
        throw JSONException("JSONException:\nJSON_Parser_Legacy::parseLegacyPreset:\nimage of " +
                            std::to_string(image.size()) + " bytes is too short");
    const LegacyPresetLayout& layout = legacyLayout();
    const int row = knobRow(type);
    const int knobCount = type == DC::Tessaly ? 7 : 8;
    const auto& b = image;
    const std::int32_t engine = b[layout.effectType.offset];

    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    key(writer, "info");
    writer.StartObject();
    key(writer, "product");
    writer.String(word);
    key(writer, "name");
    writer.String(preset->getName());
    key(writer, "format");
    writer.Int(1);
    writer.EndObject();

    key(writer, "knob");
    writer.StartObject();
    for (int i = 0; i < knobCount; ++i) {
        writer.Key(LegacyPresetStruct::PotsLayout[row][i].name.c_str());
        writer.Int(b[layout.knobs.offset + i]);
    }
    key(writer, "Type encoder");
    writer.Int(engine);
    writer.EndObject();

    key(writer, "effect_type");
    writer.Int(engine);
    preset->engine = engine;

    key(writer, "param");
    writer.StartObject();
    const auto params = LegacyPresetStruct::getParamsStruct(type, engine);
    for (std::size_t i = 0; i < params.size(); ++i) {
        writer.Key(params[i].name.c_str());
        writer.Int(b[layout.params.offset + i]);
    }
    writer.EndObject();

    key(writer, "msbpm");
    writer.Int(b[layout.msBpm.offset]);

    float time = 0;
    std::int64_t timeInteger = 0;
    std::int64_t timeInt = 0;
    std::int64_t extraTime = 0;
    if (type == DC::Cendral) {
        const std::int64_t t = b[69] * 16384 + b[70] * 128 + b[71];
        time = static_cast<float>(t);
        timeInteger = t;
        timeInt = t;
        extraTime = b[72] * 128 + b[73];
    } else if (type == DC::Parrow) {
        time = floatFromGroups(b, layout.parrow.time.offset);
        timeInteger = truncatedTime(time);
        timeInt = b[65] * 16384 + b[66] * 128 + b[67];
        extraTime = b[68] * 128 + b[69];
    } else {
        time = floatFromGroups(b, layout.tessaly.time.offset);
        timeInteger = truncatedTime(time);
        timeInt = b[69] * 16384 + b[70] * 128 + b[71];
        extraTime = b[72] * 128 + b[73];
    }
    key(writer, "time");
    writer.Int64(timeInteger);
    key(writer, "exp_pedal");
    writeBytes(writer, b, layout.expPedal.offset, layout.expPedal.size);
    key(writer, "knob_time_adjust");
    writer.Int(b[layout.knobTimeAdjust.offset]);
    key(writer, "tap_count");
    writer.Int(b[layout.tapCount.offset]);
    key(writer, "parampot_assignment");
    writer.Int(b[65] * 128 + b[66]);
    key(writer, "tap_type");
    writer.Int(b[layout.cendral.tapType.offset]);
    key(writer, "fast_slow");
    writer.Int(b[layout.cendral.fastSlow.offset]);
    key(writer, "time_int");
    writer.Int64(timeInt);
    key(writer, "extra_time");
    writer.Int64(extraTime);
    key(writer, "extra_1");
    writeBytes(writer, b, layout.cendral.extra1.offset, layout.cendral.extra1.size);
    key(writer, "extra_2");
    writeBytes(writer, b, layout.cendral.extra2.offset, layout.cendral.extra2.size);
    key(writer, "preset_type");
    writer.Int(b[layout.presetType.offset]);
    key(writer, "preset_revision");
    writer.Int(b[layout.presetRevision.offset]);
    key(writer, "preset_numer");
    writer.Int(preset->number);
    writer.EndObject();

    preset->setJsonParameters(std::string(buffer.GetString(), buffer.GetSize()));
    preset->setTime(time);
}

std::vector<std::uint8_t> JSON_Parser_Legacy::dataFromJSON(const std::shared_ptr<Preset>& preset, bool usePresetName)
{
    const std::string text = preset ? preset->getJsonParameters() : std::string();
    try {
        if (!preset)
            throw std::runtime_error("no preset");
        std::vector<std::uint8_t> image(642, 0);
        rapidjson::Document document;
        parseObject(document, text);
        const auto type = static_cast<DC::DeviceType>(preset->deviceType);
        const std::int32_t number = preset->number;

        const int row = knobRow(type);
        auto knob = document.FindMember("knob");
        if (row >= 0 && knob != document.MemberEnd() && knob->value.IsObject()) {
            for (int i = 0; i < 8; ++i)
                image[4 + i] = seven(needInt(need(knob->value, LegacyPresetStruct::PotsLayout[row][i].name.c_str())));
        }
        if (findInt(document, "preset_numer")) {
            const std::uint16_t n = static_cast<std::uint16_t>(number);
            image[1] = static_cast<std::uint8_t>((n / 128) % 128);
            image[2] = static_cast<std::uint8_t>(n % 128);
        }
        std::int32_t engine = -1;
        if (const Value* effect = findInt(document, "effect_type")) {
            engine = effect->GetInt();
            image[3] = seven(engine);
        }
        auto param = document.FindMember("param");
        if (param != document.MemberEnd() && param->value.IsObject() && engine >= 0) {
            const auto list = LegacyPresetStruct::getParamsStruct(type, engine);
            for (std::size_t i = 0; i < list.size(); ++i)
                if (const Value* v = findInt(param->value, list[i].name.c_str()))
                    image[20 + i] = seven(v->GetInt());
        }
        if (const Value* v = findInt(document, "msbpm"))
            image[36] = seven(v->GetInt());
        if (const Value* v = findInt(document, "time")) {
            const std::uint16_t t = static_cast<std::uint16_t>(v->GetInt());
            image[37] = static_cast<std::uint8_t>((t / 128) % 128);
            image[38] = static_cast<std::uint8_t>(t % 128);
        }
        auto copyArray = [&](const char* name, std::size_t at, std::size_t limit) {
            auto it = document.FindMember(name);
            if (it == document.MemberEnd() || !it->value.IsArray())
                return;
            const auto& array = it->value;
            for (rapidjson::SizeType i = 0; i < array.Size() && i < limit; ++i)
                image[at + i] = seven(needInt(array[i]));
        };
        copyArray("exp_pedal", 39, 24);
        if (const Value* v = findInt(document, "knob_time_adjust"))
            image[63] = seven(v->GetInt());
        if (const Value* v = findInt(document, "tap_count"))
            image[64] = seven(v->GetInt());
        if (const Value* v = findInt(document, "parampot_assignment")) {
            const auto p = static_cast<std::uint32_t>(v->GetInt());
            image[65] = static_cast<std::uint8_t>((p / 128) % 128);
            image[66] = static_cast<std::uint8_t>(p % 128);
        }
        if (const Value* v = findInt(document, "tap_type"))
            image[67] = seven(v->GetInt());
        if (const Value* v = findInt(document, "fast_slow"))
            image[68] = seven(v->GetInt());
        if (const Value* v = findInt(document, "time_int")) {
            const auto p = static_cast<std::uint32_t>(v->GetInt());
            image[69] = static_cast<std::uint8_t>((p / 16384) % 128);
            image[70] = static_cast<std::uint8_t>((p / 128) % 128);
            image[71] = static_cast<std::uint8_t>(p % 128);
        }
        if (const Value* v = findInt(document, "extra_time")) {
            const auto p = static_cast<std::uint32_t>(v->GetInt());
            image[72] = static_cast<std::uint8_t>((p / 128) % 128);
            image[73] = static_cast<std::uint8_t>(p % 128);
        }
        copyArray("extra_1", 74, 40);
        copyArray("extra_2", 114, 510);
        if (const Value* v = findInt(document, "preset_type"))
            image[624] = seven(v->GetInt());
        auto revision = document.FindMember("preset_revision");
        if (revision != document.MemberEnd())
            image[625] = seven(needInt(revision->value));

        const Value* holder = nullptr;
        auto info = document.FindMember("info");
        auto hasName = [](const Value& object) {
            auto n = object.FindMember("name");
            return n != object.MemberEnd() && n->value.IsString();
        };
        if (info != document.MemberEnd() && info->value.IsObject() && hasName(info->value)) {
            holder = &info->value;
        } else {
            auto numbered = document.FindMember(std::to_string(number).c_str());
            if (numbered != document.MemberEnd() && numbered->value.IsObject() && hasName(numbered->value))
                holder = &numbered->value;
        }
        if (holder) {
            const std::string name = usePresetName ? preset->getName() : holder->FindMember("name")->value.GetString();
            for (std::size_t k = 0; k < 16; ++k) {
                const unsigned char c = k < name.size() ? static_cast<unsigned char>(name[k]) : ' ';
                image[626 + k] = c >= 0x20 && c <= 0x7E ? c : ' ';
            }
        }
        return image;
    } catch (const JSONException&) {
        throw;
    } catch (const std::exception&) {
        throw JSONException(kDataError + text);
    }
}

void JSON_Parser_Legacy::parseShortLegacyPreset(const std::shared_ptr<Preset>&, const std::vector<std::uint8_t>&) {}

void JSON_Parser_Legacy::updatePresetTime(Preset& preset, float time)
{
    if (time < 0)
        return;
    const std::string text = preset.getJsonParametersUnsafe();
    try {
        if (!std::isfinite(time))
            throw std::runtime_error("time out of range");
        rapidjson::Document document;
        parseObject(document, text);
        Value& t = const_cast<Value&>(need(document, "time"));
        Value& ti = const_cast<Value&>(need(document, "time_int"));
        Value& et = const_cast<Value&>(need(document, "extra_time"));
        const double rounded = std::round(static_cast<double>(time));
        if (rounded > static_cast<double>(std::numeric_limits<std::int64_t>::max()))
            throw std::runtime_error("time out of range");
        const std::uint32_t pattern = floatPattern(time);
        t.SetInt64(static_cast<std::int64_t>(rounded));
        ti.SetUint(pattern / 16384);
        et.SetUint(pattern % 16384);
        preset.setJsonParametersUnsafe(writeCompact(document));
    } catch (const std::exception&) {
        throw JSONException(kDataError + text);
    }
}

float JSON_Parser_Legacy::getPresetTime(const Preset& preset)
{
    const std::string text = preset.getJsonParametersUnsafe();
    if (text.empty())
        return 0;
    try {
        rapidjson::Document document;
        parseObject(document, text);
        if (preset.deviceType == DC::Tessaly) {
            const Value& ti = need(document, "time_int");
            const Value& et = need(document, "extra_time");
            if (!ti.IsInt64() || !et.IsInt64())
                return 0;
            const auto pattern = static_cast<std::uint32_t>(ti.GetInt64() * 16384 + et.GetInt64());
            float value;
            std::memcpy(&value, &pattern, sizeof value);
            return value;
        }
        if (const Value* t = findInt(document, "time"))
            return static_cast<float>(t->GetInt());
        return 0;
    } catch (const std::exception&) {
        throw JSONException(kDataError + text);
    }
}

std::uint16_t JSON_Parser_Legacy::parseTimeFromJSON(const std::shared_ptr<Preset>& preset)
{
    const std::string text = preset ? preset->getJsonParameters() : std::string();
    try {
        rapidjson::Document document;
        parseObject(document, text);
        auto it = document.FindMember("time");
        if (it == document.MemberEnd() || !it->value.IsInt())
            return 0;
        const std::int32_t value = it->value.GetInt();
        if (value == 0) {
            it->value.SetInt(1);
            preset->setJsonParameters(writeCompact(document));
        }
        return static_cast<std::uint16_t>(value);
    } catch (const std::exception&) {
        throw JSONException(kTimeError + text);
    }
}
