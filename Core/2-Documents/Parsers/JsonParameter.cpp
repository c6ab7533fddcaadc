/*
 * Turns the embedded JSON document of a model into a list of parameter records with identifier,
 * target and value type. parseParametersStruct sends Kavrinth devices to the legacy readers and
 * others to the decoder for the format number in "info"; formats 2 and 17 share decodeFlat, while
 * format 3 may have its document rewritten first. That rewriting works on a freshly parsed
 * document. Lookups such as getEffectParamsModern and parseHistoryFilter share one cached parse
 * per model, which must therefore stay unmodified.
 */
#include "Parsers/JsonParameter.h"

#include "Parsers/EmbeddedDocuments.h"
#include "Profiles/ModelProfile.h"
#include "Utils/StringFormatter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>

namespace {

using rapidjson::Value;

// Null for a model whose profile names no document; the two getters below test for that.
const char* documentFile(DC::DeviceType type) { return DC::profileOf(type).document.documentName; }

void debugPrint(const char* /*text*/) {}

// Stands in a shared null value for a missing member, so the caller can test the type without
// running into RapidJSON's assertion. The object argument itself must be a JSON object.
const Value& memberOrNull(const Value& object, const char* key)
{
    static const auto& null = *new Value();
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? null : it->value;
}

// An exact comparison with the string elements; others are skipped. The list has to be an array.
bool hasString(const Value& list, const std::string& text)
{
    for (const auto& v : list.GetArray())
        if (v.IsString() && text == v.GetString())
            return true;
    return false;
}

// Accepts pairs in either order: [3, "Hall"] and ["Hall", 3] both store "Hall" under 3. Malformed
// pairs are skipped, a repeated number keeps the last text, and a value that is no array gives a
// choice without entries rather than null.
std::shared_ptr<ChoiceDCParameter> parseChoicePairs(const Value& choices)
{
    auto kind = std::make_shared<ChoiceDCParameter>();
    if (!choices.IsArray())
        return kind;
    for (const auto& pair : choices.GetArray()) {
        if (!pair.IsArray() || pair.Size() < 2)
            continue;
        const Value& a = pair[0];
        const Value& b = pair[1];
        // A number written as a real is cut to an integer, so 2.7 is stored under 2.
        if (a.IsNumber() && b.IsString())
            kind->choices[static_cast<std::int32_t>(a.IsInt() ? a.GetInt() : a.GetDouble())] = b.GetString();
        else if (a.IsString() && b.IsNumber())
            kind->choices[static_cast<std::int32_t>(b.IsInt() ? b.GetInt() : b.GetDouble())] = a.GetString();
    }
    return kind;
}

// Numbers the texts by position from 0, so reordering the list in a document changes the value
// that each text stands for.
std::shared_ptr<ChoiceDCParameter> parseChoiceTexts(const Value& choices)
{
    auto kind = std::make_shared<ChoiceDCParameter>();
    std::int32_t i = 0;
    for (const auto& text : choices.GetArray())
        kind->choices[i++] = text.GetString();
    return kind;
}

std::shared_ptr<DCParameterType> parseModernKind(const Value& entry, const std::string& identifier, std::int32_t start,
                                                 std::int32_t end, bool readInverted, bool bypassOnIsZero,
                                                 bool allowPath)
{
    // The type word selects the record class, and the flags from the caller cover the differences
    // between formats. An unsupported word gives null, on which the decoders drop the parameter.
    const std::string type = entry["type"].GetString();
    if (type == "cont" || type == "integer") {
        auto kind = std::make_shared<ContinuousDCParameter>();
        // The document-wide range applies first and is replaced by the entry's own "range" if it
        // has one.
        kind->start = start;
        kind->end = end;
        if (entry.HasMember("range")) {
            kind->start = entry["range"][0].GetInt();
            kind->end = entry["range"][1].GetInt();
        }
        // Inversion is read for "cont" but not for "integer", and callers for format 17 switch it
        // off.
        if (type == "cont" && readInverted && entry.HasMember("inverted"))
            kind->inverted = entry["inverted"].GetBool();
        return kind;
    }
    if (type == "boolean") {
        auto kind = std::make_shared<BooleanDCParameter>();
        // For these two identifiers on is 0 and off is 1. The callers for formats 2 and 17 ask for
        // this, while format 3 does not.
        if (bypassOnIsZero && (identifier == "Bypass 6-Stage" || identifier == "Bypass 4-Stage")) {
            kind->on = 0;
            kind->off = 1;
        }
        return kind;
    }
    if (type == "choice")
        return parseChoiceTexts(entry["choices"]);
    // Paths are accepted from the format 3 decoder alone; for the others the entry counts as
    // unsupported.
    if (type == "path" && allowPath)
        return std::make_shared<PathDCParametr>();
    return nullptr;
}

std::shared_ptr<DCDeviceParameter> namedRecord(const std::string& name)
{
    // Identifier, name and description all start as the same text; type and target are left to the
    // caller.
    auto record = std::make_shared<DCDeviceParameter>();
    record->identifier = name;
    record->name = name;
    record->description = name;
    return record;
}

// Formats 2 and 17 share everything but a few section rules.
DCDeviceParameters decodeFlat(const Value& document, bool format17)
{
    DCDeviceParameters result;
    const char* stateKey = nullptr;
    const char* infoKey = nullptr;
    // Format 17 accepts exactly "State" and "info". Format 2 takes either spelling of both and
    // prefers the capitalised one when both exist.
    if (format17) {
        stateKey = document.HasMember("State") ? "State" : nullptr;
        infoKey = document.HasMember("info") ? "info" : nullptr;
    } else {
        stateKey = document.HasMember("State") ? "State" : (document.HasMember("state") ? "state" : nullptr);
        infoKey = document.HasMember("Info") ? "Info" : (document.HasMember("info") ? "info" : nullptr);
    }
    // Without both sections there is nothing to decode, and the list is empty rather than an
    // error.
    if (!stateKey || !infoKey)
        return result;

    // A document without this list leaves expressionAssignable at its default, which is why null
    // is kept apart from an empty array.
    const Value* assignable = document.HasMember("exp assignable") ? &document["exp assignable"] : nullptr;
    const Value& info = document[infoKey];
    (void)info["product"].GetString();
    const std::int32_t start = info["cont range"][0].GetInt();
    const std::int32_t end = info["cont range"][1].GetInt();

    // Gathers the names taken from the state, performance and config sections, so that format 2
    // can leave out user entries that repeat them.
    std::set<std::string> seen;
    for (const auto& member : document[stateKey].GetObject()) {
        auto record = namedRecord(member.name.GetString());
        if (assignable)
            record->expressionAssignable = hasString(*assignable, record->description);
        // Entries with an unsupported type are dropped and not marked as seen, so a user entry of
        // the same name can still be listed.
        record->type = parseModernKind(member.value, record->identifier, start, end, !format17, true, false);
        if (!record->type)
            continue;
        record->target = DCParamTarget::STATE;
        seen.insert(record->identifier);
        result.push_back(record);
    }

    struct Section {
        const char* lower;
        const char* upper;
        DCParamTarget target;
    };
    // The order matters: "user" comes last, when the names of performance and config are already
    // in seen.
    const Section sections[] = {{"performance", "Performance", DCParamTarget::PERFORMANCE},
                                {"config", "Config", DCParamTarget::CONFIG},
                                {"misc", "Misc", DCParamTarget::MISC},
                                {"user", "User", DCParamTarget::USER}};
    for (const auto& section : sections) {
        const char* key = document.HasMember(section.upper)   ? section.upper
                          : document.HasMember(section.lower) ? section.lower
                                                              : nullptr;
        if (!key)
            continue;
        for (const auto& member : document[key].GetObject()) {
            const std::string name = member.name.GetString();
            // Applies to format 2 only. With "Mix" in both state and user, format 2 lists it once
            // and format 17 lists it twice.
            if (!format17 && section.target == DCParamTarget::USER && seen.count(name))
                continue;
            auto record = namedRecord(name);
            record->type = parseModernKind(member.value, name, start, end, !format17, true, false);
            if (!record->type)
                continue;
            // An id that is missing or not an integer leaves protocolId at its default.
            if (member.value.HasMember("id") && member.value["id"].IsInt())
                record->protocolId = member.value["id"].GetInt();
            record->target = section.target;
            // Names from "misc" are not remembered, so a user entry of the same name is still
            // listed.
            if (section.target == DCParamTarget::PERFORMANCE || section.target == DCParamTarget::CONFIG)
                seen.insert(name);
            result.push_back(record);
        }
    }
    return result;
}

// One slot per device type, indexed directly by its value, so types used here must lie between 0
// and 30. Both arrays need the same size, as once[i] guards docs[i].
struct ParsedDocuments {
    std::once_flag once[31];
    rapidjson::Document docs[31];
};

ParsedDocuments& parsedDocuments()
{
    // Never deleted, so pointers into the documents stay valid until the process ends.
    static auto& parsed = *new ParsedDocuments;
    return parsed;
}

} // namespace

// Returns a fresh copy of the document text, or an empty string for a model without a document.
std::string JsonParameter::getMockJson(DC::DeviceType type)
{
    const char* file = documentFile(type);
    if (!file)
        return {};
    return std::string(EmbeddedDocuments::find(file));
}

const rapidjson::Document* JsonParameter::getParsedMockJson(DC::DeviceType type)
{
    if (!documentFile(type))
        return nullptr;
    auto& parsed = parsedDocuments();
    // The first caller for a type parses while concurrent callers wait for it. If parsing throws,
    // the flag stays unset and the next call tries again. Afterwards the document is read without
    // a lock, which holds only as long as nobody changes it.
    std::call_once(parsed.once[type], [&] { JsonDepth::parse(parsed.docs[type], getMockJson(type).c_str()); });
    return &parsed.docs[type];
}

// Collects parameter names over all effect types of a model. An empty kind takes all of them,
// otherwise the parameter's "type" has to equal kind. The names are those of the cached document,
// without the effect names that renameEffectTypeParams adds to its own copy.
std::set<std::string> JsonParameter::getEffectParamsModern(DC::DeviceType type, const std::string& kind)
{
    std::set<std::string> result;
    // None is turned away before the lookup, so it is never used as an index into the cache.
    const rapidjson::Document* document = type == DC::None ? nullptr : getParsedMockJson(type);
    if (!document)
        return result;
    // Documents without a lower-case "state" (formats 2 and 17 may use "State") have no effect types.
    if (!document->IsObject() || !document->HasMember("state"))
        return result;
    const Value& state = (*document)["state"];
    for (const auto& member : state.GetObject()) {
        if (std::string(member.name.GetString()) != "TYPE")
            continue;
        for (const auto& effect : member.value.GetObject()) {
            for (const auto& param : effect.value.GetObject()) {
                // Stays empty for a parameter without a type text; such a parameter is returned
                // when kind is empty and matches no named kind.
                std::string k;
                if (param.value.IsObject() && param.value.HasMember("type") && param.value["type"].IsString())
                    k = param.value["type"].GetString();
                if (kind.empty() || k == kind)
                    result.insert(param.name.GetString());
            }
        }
    }
    return result;
}

DCDeviceParameters JsonParameter::parseParametersStruct(DC::DeviceType type)
{
    const std::string text = getMockJson(type);
    if (text.empty())
        return {};
    // Parsed anew instead of taken from the cache, because the format 3 path may rename and add
    // members.
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    if (DC::DeviceTypes::isKavrinthDevice(type)) {
        auto list = parseParametersStructLegacy(document);
        // Identifiers are compared as text, since the legacy readers build them from the numeric
        // id. In such models "9" gets host parameter 0 and "16" gets 1.
        if (DC::profileOf(type).document.legacyHostParameters) {
            for (auto& record : list) {
                if (record->identifier == "9")
                    record->hostParameterId = 0;
                else if (record->identifier == "16")
                    record->hostParameterId = 1;
            }
        }
        return list;
    }
    return parseParametersStructModern(document, type);
}

// Walks the root members and picks the entry form by name and JSON type: arrays go to the old
// reader, objects to the new one. "knob" may come in either form, and other members are ignored.
DCDeviceParameters JsonParameter::parseParametersStructLegacy(const Value& document)
{
    DCDeviceParameters result;
    const Value* assignable = document.HasMember("exp assignable") ? &document["exp assignable"] : nullptr;
    auto applyAssignable = [&](DCDeviceParameter& record) {
        if (assignable)
            record.expressionAssignable = hasString(*assignable, record.description);
    };
    for (const auto& member : document.GetObject()) {
        const std::string key = member.name.GetString();
        const Value& value = member.value;
        if ((key == "items" || key == "knob") && value.IsArray()) {
            for (const auto& element : value.GetArray()) {
                auto record = parseSingleParameterOldWay(element);
                // Has to follow the reading of the entry, because the match is made on the
                // description.
                applyAssignable(*record);
                record->target = DCParamTarget::STATE;
                result.push_back(record);
            }
        } else if ((key == "knob" || key == "button" || key == "secondary" || key == "sw3") && value.IsObject()) {
            for (const auto& entry : value.GetObject()) {
                if (!entry.value.IsObject())
                    continue;
                auto record = parseSingleParameterNewWay(entry.value);
                // The new reader returns null for an entry it cannot interpret, which is skipped.
                // The old reader always returns a record, so its result needs no such test.
                if (!record)
                    continue;
                // In this form the description is the member name, and it must be set before
                // applyAssignable compares it with the list.
                record->description = entry.name.GetString();
                applyAssignable(*record);
                record->target = DCParamTarget::STATE;
                result.push_back(record);
            }
        }
    }
    return result;
}

// Reads one entry with an "id" and a nested "parameter", both required. An unknown type word still
// gives a record, but one whose type is not set.
std::shared_ptr<DCDeviceParameter> JsonParameter::parseSingleParameterOldWay(const Value& entry)
{
    auto record = std::make_shared<DCDeviceParameter>();
    record->identifier = std::to_string(entry["id"].GetInt());
    if (entry.HasMember("description")) {
        record->description = entry["description"].GetString();
        record->name = record->description;
    }
    if (entry.HasMember("default")) {
        const Value& def = entry["default"];
        // The default may be a number or a number written as text: 64 and "64" give the same
        // value. Text without leading digits gives 0.
        if (def.IsInt())
            record->defaultValue = def.GetInt();
        else if (def.IsString())
            record->defaultValue = static_cast<std::int32_t>(std::strtol(def.GetString(), nullptr, 10));
    }
    const Value& parameter = entry["parameter"];
    const std::string type = parameter["type"].GetString();
    if (type == "continuous") {
        auto kind = std::make_shared<ContinuousDCParameter>();
        const Value& range = parameter["range"];
        kind->start = range["start"].GetInt();
        kind->end = range["end"].GetInt();
        if (range.HasMember("skew"))
            kind->skew = static_cast<float>(range["skew"].GetDouble());
        record->type = kind;
    } else if (type == "choice") {
        // Missing choices arrive as the shared null value and give a choice record without
        // entries.
        record->type = parseChoicePairs(memberOrNull(parameter, "choices"));
    } else if (type == "boolean") {
        auto kind = std::make_shared<BooleanDCParameter>();
        kind->on = parameter["on"].GetInt();
        kind->off = parameter["off"].GetInt();
        record->type = kind;
    }
    return record;
}

// Reads the newer entry form, in which the id is optional. Null is returned when "param" is absent
// or its type is missing or unknown, and the caller then drops the entry.
std::shared_ptr<DCDeviceParameter> JsonParameter::parseSingleParameterNewWay(const Value& entry)
{
    auto record = std::make_shared<DCDeviceParameter>();
    if (entry.HasMember("id"))
        record->identifier = std::to_string(entry["id"].GetInt());
    if (!entry.HasMember("param"))
        return nullptr;
    const Value& param = entry["param"];
    std::string kindName;
    // "t" takes precedence; "type" is consulted when "t" is absent or not a string.
    if (param.HasMember("t") && param["t"].IsString())
        kindName = param["t"].GetString();
    else if (param.HasMember("type") && param["type"].IsString())
        kindName = param["type"].GetString();
    else
        return nullptr;
    if (kindName == "cont") {
        auto kind = std::make_shared<ContinuousDCParameter>();
        const Value& range = param["rng"];
        kind->start = range["s"].GetInt();
        kind->end = range["e"].GetInt();
        if (range.HasMember("skew"))
            kind->skew = static_cast<float>(range["skew"].GetDouble());
        record->type = kind;
    } else if (kindName == "choice") {
        // The pairs have the same layout as in the old form, so both readers share the helper.
        record->type = parseChoicePairs(memberOrNull(param, "choices"));
    } else if (kindName == "b") {
        // "b" must bring its own on and off values, whereas "boolean" below relies on the defaults
        // of BooleanDCParameter.
        auto kind = std::make_shared<BooleanDCParameter>();
        kind->on = param["on"].GetInt();
        kind->off = param["off"].GetInt();
        record->type = kind;
    } else if (kindName == "boolean") {
        record->type = std::make_shared<BooleanDCParameter>();
    } else {
        return nullptr;
    }
    return record;
}

// Picks the decoder by the format number. Missing "info", "format" or state, and unknown formats,
// give an empty list. The document is taken by non-const reference because format 3 may rewrite it
// before decoding.
DCDeviceParameters JsonParameter::parseParametersStructModern(rapidjson::Document& document, DC::DeviceType type)
{
    if (!document.IsObject() || !document.HasMember("info") || !document["info"].HasMember("format"))
        return {};
    const int format = document["info"]["format"].GetInt();
    const char* stateKey = document.HasMember("State") ? "State" : (document.HasMember("state") ? "state" : nullptr);
    if (!stateKey)
        return {};
    (void)document[stateKey].GetObject();
    switch (format) {
    case 2:
        return V2::decodeParameters(document);
    case 3:
        try {
            if (DC::profileOf(type).document.channelEffects == DC::ChannelEffects::ParametersPerEffect) {
                // Renaming has to come first: it goes through all parameters of the effect types,
                // so a STATE entry added earlier would be renamed as well. The "dual param" list
                // has to exist before decodeParameters, which looks up state names in it.
                renameEffectTypeParams(document);
                addStateParameterToEffectTypes(document);
                addDualParamArray(document);
            }
            return V3::decodeParameters(document);
        } catch (const std::exception&) {
            debugPrint("JsonParameter::parseParametersStructModern(): decode retry...\n");
            // In format 3 a failure gives an empty list, even if part of the document had been
            // decoded. Formats 2 and 17 let the exception out to the caller.
            return {};
        }
    case 17:
        return V17::decodeParameters(document);
    default:
        return {};
    }
}

// Returns the names of the user section that do not also occur in the state: user A and B with
// state B gives A. Kavrinth devices and models without a document or user section give an empty
// set.
std::set<std::string> JsonParameter::parseHistoryFilter(DC::DeviceType type)
{
    std::set<std::string> result;
    if (DC::DeviceTypes::isKavrinthDevice(type))
        return result;
    const rapidjson::Document* document = getParsedMockJson(type);
    if (!document)
        return result;
    const char* userKey = document->HasMember("User") ? "User" : (document->HasMember("user") ? "user" : nullptr);
    if (!userKey)
        return result;
    for (const auto& member : (*document)[userKey].GetObject())
        result.insert(member.name.GetString());
    const char* stateKey = document->HasMember("State") ? "State" : (document->HasMember("state") ? "state" : nullptr);
    // Without a state there is nothing to compare with, and the names already collected are
    // discarded.
    if (!stateKey)
        return {};
    for (const auto& member : (*document)[stateKey].GetObject())
        result.erase(member.name.GetString());
    return result;
}

DCDeviceParameters V2::decodeParameters(const Value& document) { return decodeFlat(document, false); }

std::shared_ptr<DCParameterType> V2::parseParam(const Value& entry, DCDeviceParameter& record, std::int32_t start,
                                                std::int32_t end)
{
    // Assigns the type even when it is null, so an unsupported entry clears whatever the record
    // had before. V3 leaves the record alone in that case.
    record.type = parseModernKind(entry, record.identifier, start, end, true, true, false);
    return record.type;
}

DCDeviceParameters V17::decodeParameters(const Value& document) { return decodeFlat(document, true); }

std::shared_ptr<DCParameterType> V17::parseParam(const Value& entry, DCDeviceParameter& record, std::int32_t start,
                                                 std::int32_t end)
{
    // Differs from the format 2 call in one flag: inversion is not read.
    record.type = parseModernKind(entry, record.identifier, start, end, false, true, false);
    return record.type;
}

bool V3::setParameterTypeFromJsonValueType(const Value& entry, DCDeviceParameter& record, std::int32_t start,
                                           std::int32_t end)
{
    // Format 3 reads inversion and allows paths, but gives the two bypass names no special on and
    // off values.
    auto kind = parseModernKind(entry, record.identifier, start, end, true, false, true);
    if (!kind)
        return false;
    record.type = kind;
    return true;
}

// Decodes the state, then performance, then config, all three of which must be present as objects.
// State parameters are listed once for each channel unless the document marks them as shared by
// the device.
DCDeviceParameters V3::decodeParameters(const Value& document)
{
    DCDeviceParameters result;
    const Value& state = document["state"];
    const Value& info = document["info"];
    (void)state.GetObject();
    (void)info.GetObject();
    const Value& performance = document["performance"];
    const Value& config = document["config"];
    (void)performance.GetObject();
    (void)config.GetObject();
    const std::int32_t start = info["cont range"][0].GetInt();
    const std::int32_t end = info["cont range"][1].GetInt();

    std::function<void(const std::string&, const Value&, bool, DCParamTarget, bool)> add =
        [&](const std::string& name, const Value& entry, bool plain, DCParamTarget target, bool assignable) {
            auto record = std::make_shared<DCDeviceParameter>();
            // With plain set, the name is used as it stands. Otherwise two records result,
            // "[1]Mix" and "[2]Mix", with the same prefixes that the state readers give to channel
            // values.
            record->identifier = plain ? name : "[1]" + name;
            if (!setParameterTypeFromJsonValueType(entry, *record, start, end))
                return;
            record->name = record->identifier;
            record->description = record->identifier;
            record->target = target;
            record->expressionAssignable = assignable;
            result.push_back(record);
            if (!plain) {
                // The copy takes over target, assignability and the pointer to the type, so both
                // channels share one type object; changing it through one record changes the
                // other.
                auto second = std::make_shared<DCDeviceParameter>(*record);
                second->identifier = "[2]" + name;
                second->name = second->identifier;
                second->description = second->identifier;
                result.push_back(second);
            }
        };

    for (const auto& member : state.GetObject()) {
        const std::string name = member.name.GetString();
        if (name != "TYPE") {
            const bool assignable = hasString(document["exp assignable"], name);
            // Names found in "dual param" are the ones that do not get channel prefixes. With
            // "BOOST" in the list there is a single "BOOST" record, while a name not listed gets
            // two.
            const bool plain = hasString(document["dual param"], name);
            add(name, member.value, plain, DCParamTarget::STATE, assignable);
            continue;
        }
        auto choice = std::make_shared<ChoiceDCParameter>();
        // Effect types are numbered by their order in the document, so the first one is 0.
        std::int32_t i = 0;
        for (const auto& effect : member.value.GetObject()) {
            choice->choices[i++] = effect.name.GetString();
            for (const auto& param : effect.value.GetObject()) {
                const std::string paramName = param.name.GetString();
                const Value& value = param.value;
                const std::string kind = value["type"].GetString();
                if (kind == "array") {
                    if (value.HasMember("count") && value.HasMember("items")) {
                        const int count = value["count"].GetInt();
                        // Each position is expanded into its own parameters: a count of 2 with 3
                        // items gives 6 names and, with both channels, up to 12 records. Positions
                        // start at 0, as they do in parsePresetStruct.
                        for (int j = 0; j < count; ++j)
                            for (const auto& item : value["items"].GetObject())
                                add(makeArrayParamKey(paramName, j, item.name.GetString()), item.value, false,
                                    DCParamTarget::STATE, false);
                    }
                } else if (kind == "object") {
                    // Objects are flattened over two levels, group and leaf, into the same kind of
                    // key that the preset reader builds.
                    for (const auto& group : value["properties"].GetObject())
                        for (const auto& sub : group.value.GetObject())
                            add(makeObjectParamKey(paramName, group.name.GetString(), sub.name.GetString()), sub.value,
                                false, DCParamTarget::STATE, false);
                } else {
                    add(paramName, value, false, DCParamTarget::STATE, false);
                }
            }
        }
        // Both channels get a TYPE record, and the two share the one choice object filled above.
        for (const char* id : {"[1]TYPE", "[2]TYPE"}) {
            auto record = namedRecord(id);
            record->target = DCParamTarget::STATE;
            record->type = choice;
            result.push_back(record);
        }
    }
    // Entries of performance and config belong to the whole device, so they get no channel prefix
    // and are not assignable.
    for (const auto& member : performance.GetObject())
        add(member.name.GetString(), member.value, true, DCParamTarget::PERFORMANCE, false);
    for (const auto& member : config.GetObject())
        add(member.name.GetString(), member.value, true, DCParamTarget::CONFIG, false);
    return result;
}

// Groups the parameters of all effect types by name, so one name leads to the effects that use it.
// Names used by a single effect are included too. A state without a TYPE object gives an empty
// map.
std::map<std::string, std::vector<ParamInfo>> collectParamsForRenaming(const Value& state)
{
    std::map<std::string, std::vector<ParamInfo>> result;
    if (!state.HasMember("TYPE") || !state["TYPE"].IsObject())
        return result;
    for (const auto& effect : state["TYPE"].GetObject()) {
        if (!effect.value.IsObject())
            continue;
        for (const auto& param : effect.value.GetObject()) {
            ParamInfo info;
            info.effectType = effect.name.GetString();
            const Value& v = param.value;
            if (v.IsObject()) {
                if (v.HasMember("type"))
                    info.type = v["type"].GetString();
                // Range limits are copied for "integer" alone, and only from an array with at
                // least two elements.
                if (info.type == "integer" && v.HasMember("range") && v["range"].IsArray() && v["range"].Size() >= 2) {
                    info.rangeStart = v["range"][0].GetInt();
                    info.rangeEnd = v["range"][1].GetInt();
                } else if (info.type == "enumerated" && v.HasMember("strings") && v["strings"].IsArray()) {
                    for (const auto& s : v["strings"].GetArray())
                        info.strings.push_back(s.GetString());
                }
            }
            result[param.name.GetString()].push_back(std::move(info));
        }
    }
    return result;
}

// Replaces the parameter names inside the effect types with absolute ones. The map is built from
// the same TYPE object beforehand, so it contains all names found there and all of them are
// renamed.
void renameEffectTypeParams(rapidjson::Document& document)
{
    Value& state = document["state"];
    (void)state.GetObject();
    const auto renaming = collectParamsForRenaming(state);
    if (!state.HasMember("TYPE") || !state["TYPE"].IsObject())
        return;
    auto& allocator = document.GetAllocator();
    for (auto& effect : state["TYPE"].GetObject()) {
        if (!effect.value.IsObject())
            continue;
        const std::string effectName = effect.name.GetString();
        // The names are gathered before anything is changed, because adding or removing members
        // invalidates the iterators of the loop.
        std::vector<std::string> names;
        for (const auto& param : effect.value.GetObject())
            if (renaming.count(param.name.GetString()))
                names.push_back(param.name.GetString());
        for (const auto& name : names) {
            std::string newName;
            createAbsoluteParamName(effectName, name, newName);
            // A deep copy is needed, as RemoveMember destroys the value. RemoveMember may also
            // fill the gap with the last member, so the order of parameters within an effect can
            // change.
            Value copy(effect.value[name.c_str()], allocator);
            effect.value.RemoveMember(name.c_str());
            effect.value.AddMember(Value(newName.c_str(), allocator), copy, allocator);
        }
    }
}

// Gives the effect types a STATE choice of their own. An effect that already has one is left as it
// is, so a second run changes nothing.
void addStateParameterToEffectTypes(rapidjson::Document& document)
{
    if (!document.HasMember("state") || !document["state"].IsObject())
        return;
    Value& state = document["state"];
    if (!state.HasMember("TYPE") || !state["TYPE"].IsObject())
        return;
    auto& allocator = document.GetAllocator();
    for (auto& effect : state["TYPE"].GetObject()) {
        if (!effect.value.IsObject() || effect.value.HasMember("STATE"))
            continue;
        Value entry(rapidjson::kObjectType);
        entry.AddMember("type", "choice", allocator);
        Value choices(rapidjson::kArrayType);
        // parseChoiceTexts numbers these by position, so ON becomes 0 and OFF becomes 1.
        choices.PushBack("ON", allocator).PushBack("OFF", allocator);
        entry.AddMember("choices", choices, allocator);
        // The effect is rebuilt in a new object so that STATE comes first, ahead of the existing
        // parameters.
        Value replaced(rapidjson::kObjectType);
        replaced.AddMember("STATE", entry, allocator);
        // Names and values are deep copies, because the old object is discarded by the assignment
        // below.
        for (const auto& member : effect.value.GetObject())
            replaced.AddMember(Value(member.name, allocator), Value(member.value, allocator), allocator);
        // Assignment in RapidJSON moves the value, so replaced is null afterwards.
        effect.value = replaced;
    }
}

// Supplies the list of names that V3::decodeParameters keeps without channel prefixes. A list
// already in the document takes precedence and is not extended.
void addDualParamArray(rapidjson::Document& document)
{
    if (document.HasMember("dual param"))
        return;
    auto& allocator = document.GetAllocator();
    Value list(rapidjson::kArrayType);
    for (const char* name : {"preset number", "active channel", "preset dirty", "BOOST", "MIDI CLOCK", "TAP MODE",
                             "PERSIST", "EXP SETUP", "DUAL"})
        list.PushBack(Value(name, allocator), allocator);
    document.AddMember("dual param", list, allocator);
}
