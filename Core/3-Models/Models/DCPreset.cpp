/*
 * Keeps a preset as one immutable JSON text that several records can share, with its name, number
 * and engine held beside it. An edit works on a copy of the text, mostly through a JSON_Parser
 * function picked by the model's group, and then swaps the new text in, so other records keep the
 * old one. A name may be owed to the document, and that debt is settled before the text is read or
 * edited. The mutex is not recursive: the Locked helpers expect it held, and a method that takes
 * it must not be called under it.
 */
#include "Models/DCPreset.h"

#include "Parsers/Extracted/JSON_Parser_Legacy.h"
#include "Parsers/JSON_Parser.h"
#include "Profiles/ModelProfile.h"
#include "Utils/DroppedException.h"

#include <functional>
#include <optional>
#include <regex>
#include <source_location>
#include <string_view>

namespace {

using Group = DC::ModelGroup;

Group groupOf(std::int32_t type) { return DC::DeviceTypes::getModelGroup(static_cast<DC::DeviceType>(type)); }

// Runs an edit of the preset's document; one that fails leaves the document
// as it was and is logged with the place of the call.
template <class F>
void ignoringErrors(F&& edit, const std::source_location where = std::source_location::current())
{
    // Nothing thrown by the edit gets past here, so a caller goes on to its next statement,
    // usually noteChange(), whether or not the edit worked.
    try {
        edit();
    } catch (...) {
        logDroppedException(where);
    }
}

// The effect type a byte-opcode preset's document names at its root, as its
// "effect_type"; none when the document has no such number.
std::optional<std::int32_t> kavrinthEffectType(const std::string& text)
{
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    if (document.HasParseError() || !document.IsObject())
        return std::nullopt;
    const auto effect = document.FindMember("effect_type");
    // IsInt is false for text, for a number written with a fraction and for one beyond 32 bits, so
    // each of these counts as no effect type and the caller keeps the engine it has.
    if (effect == document.MemberEnd() || !effect->value.IsInt())
        return std::nullopt;
    return effect->value.GetInt();
}

// Puts a backslash before each character that has a meaning in a regular expression, so that a
// member name matches only itself: "a.b" becomes "a\.b".
std::string regexEscaped(const std::string& text)
{
    constexpr std::string_view special = R"(\^$.|?*+()[]{})";
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

template <class F>
auto vector_map(const std::vector<std::string>& input, F&& function)
{
    // The element type is what the function returns for a string. The call inside decltype is
    // never run, so front() does no harm on an empty input.
    std::vector<decltype(function(input.front()))> output;
    output.reserve(input.size());
    for (const auto& element : input)
        output.push_back(function(element));
    return output;
}

// Writes a document with a single slot: the slot number as text is the only root key, and "info"
// and "state" lie below it. Slot 0 gives {"0":{"info":{...},"state":{...}}}.
std::string osmuthDocument(int slot, const char* name, int drive, int level, int bass, int middle, int treble, int room,
                           const char* amp, const char* cab, const char* reverb)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key(std::to_string(slot).c_str());
    w.StartObject();
    w.Key("info");
    w.StartObject();
    w.Key("product");
    w.String("Osmuth");
    w.Key("name");
    w.String(name);
    w.Key("format");
    w.Int(17);
    w.EndObject();
    w.Key("state");
    w.StartObject();
    // The pairs are written in this order, which fixes the order of the members in the text.
    const std::pair<const char*, int> numbers[] = {{"Drive", drive},   {"Level", level},   {"Bass", bass},
                                                   {"Middle", middle}, {"Treble", treble}, {"Room", room}};
    for (const auto& [key, value] : numbers) {
        w.Key(key);
        w.Int(value);
    }
    w.Key("Amp");
    w.String(amp);
    w.Key("Cab");
    w.String(cab);
    w.Key("Reverb");
    w.String(reverb);
    w.Key("Bypass");
    w.Bool(false);
    w.EndObject();
    w.EndObject();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

const std::vector<std::string>& OsmuthDefaultPresets()
{
    // Built once, on the first call, and never deleted, so the reference handed out stays valid
    // even while other static objects are being destroyed at exit.
    static const auto& documents = *new std::vector<std::string>{
        osmuthDocument(0, "Clean Jangle", 117, 92, 127, 127, 127, 67, "chime", "2A", "small"),
        osmuthDocument(1, "Classic Clean", 136, 78, 176, 122, 180, 86, "round", "1A", "medium"),
        osmuthDocument(2, "Crown Jewel", 255, 69, 136, 182, 221, 79, "chime", "2B", "medium"),
        osmuthDocument(3, "Punchy '59", 210, 57, 162, 251, 204, 77, "punch", "3A", "medium"),
        osmuthDocument(4, "Clean '59", 107, 99, 171, 149, 167, 76, "punch", "3B", "large"),
        osmuthDocument(5, "American Push", 188, 79, 62, 255, 250, 79, "round", "1C", "medium"),
    };
    return documents;
}

namespace {
// Built during program start-up.
[[maybe_unused]] const bool osmuthDefaultsBuilt = !OsmuthDefaultPresets().empty();
} // namespace

std::vector<std::shared_ptr<Preset>> DC::DeviceTypes::getDefaultPresetList(DeviceType type)
{
    if (!DC::profileOf(type).presets.builtInPresets)
        return {};
    // The documents are parsed again on each call; only their texts are kept between calls.
    return vector_map(OsmuthDefaultPresets(),
                      [type](const std::string& document) { return JSON_Parser::parsePreset(document, type); });
}

bool setBypassState(bool bypass) { return bypass; }

Preset::Preset() : uuid(CoreTypes::generateUUID()) {}

Preset::Preset(CoreTypes::UUID id) : uuid(std::move(id)) {}

void Preset::collectLogData(MidiLog::MidiLogEntry& entry) const
{
    std::lock_guard lock(mutex);
    // A fresh PresetData goes in first, so the writes below have an object to land in and nothing
    // from an earlier fill remains.
    entry.preset = MidiLog::MidiLogEntry::PresetData{};
    entry.preset->name = name;
    entry.preset->number = number;
    entry.preset->source = static_cast<decltype(entry.preset->source)>(source);
}

void Preset::updateParameter(const std::string& parameter, std::int32_t value)
{
    // Takes no lock here, because updateParameters takes it and a second lock on the same thread
    // would hang.
    updateParameters(Values{{parameter, value}});
}

void Preset::updateParameters(const Values& values)
{
    std::lock_guard lock(mutex);
    // An owed name goes in before the edit, so the edit works on the text that readers would have
    // been given.
    settleDocumentLocked();
    const auto type = static_cast<DC::DeviceType>(deviceType);
    ignoringErrors([&] {
        switch (groupOf(deviceType)) {
        case Group::Kavrinth:
            // If this edit throws, the rest of the lambda is skipped and the engine stays in step
            // with the unchanged document.
            editDocumentLocked([&](std::string& text) { JSON_Parser::updateValuesInJsonLegacy(text, values); });
            // A new effect type changes the preset's engine with its
            // document: its badge, its library record and the filters
            // follow what the preset now plays.
            if (const auto effect = kavrinthEffectType(documentLocked()))
                engine = *effect;
            break;
        case Group::Compact:
            editDocumentLocked(
                [&](std::string& text) { JSON_Parser::updateValuesInJsonByDeviceType(text, values, type); });
            break;
        case Group::JQ:
            editDocumentLocked([&](std::string& text) { JSON_Parser::updateValuesInJsonV3(text, values, type); });
            break;
        case Group::Other:
            editDocumentLocked([&](std::string& text) { JSON_Parser::updateValuesInJson(text, values); });
            break;
        }
    });
    // The revision moves even when the edit failed or changed nothing. A reader may then compare
    // once too often, but it does not miss a change.
    noteChange();
}

void Preset::updateExpressionList(const Expressions& expressions)
{
    std::lock_guard lock(mutex);
    settleDocumentLocked();
    ignoringErrors([&] {
        switch (groupOf(deviceType)) {
        case Group::Kavrinth:
            editDocumentLocked([&](std::string& text) {
                JSON_Parser::updateExpressionListInJsonLegacy(text, expressions,
                                                              static_cast<DC::DeviceType>(deviceType));
            });
            break;
        case Group::JQ:
            editDocumentLocked(
                [&](std::string& text) { JSON_Parser::updateExpressionListInJsonJQ(text, expressions); });
            break;
        // Compact and Other models share the general writer.
        default:
            editDocumentLocked([&](std::string& text) { JSON_Parser::updateExpressionListInJson(text, expressions); });
            break;
        }
    });
    noteChange();
}

void Preset::updateExpressionListCopy(const Expressions& expressions)
{
    settleDocumentLocked();
    ignoringErrors([&] {
        if (groupOf(deviceType) == Group::Kavrinth)
            editDocumentLocked([&](std::string& text) {
                JSON_Parser::updateExpressionListInJsonLegacy(text, expressions,
                                                              static_cast<DC::DeviceType>(deviceType));
            });
        else
            editDocumentLocked([&](std::string& text) { JSON_Parser::updateExpressionListInJson(text, expressions); });
    });
    noteChange();
}

void Preset::updateImpulses(const std::string& first, const std::string& second)
{
    std::lock_guard lock(mutex);
    settleDocumentLocked();
    // A model without impulses leaves here, with no edit made and the revision where it was.
    if (!DC::profileOf(static_cast<DC::DeviceType>(deviceType)).presets.impulses)
        return;
    ignoringErrors([&] {
        editDocumentLocked([&](std::string& text) { JSON_Parser::updateImpulsesInJson(text, first, second); });
    });
    noteChange();
}

void Preset::updateAssignement(std::int32_t slot, std::int32_t parameterNumber)
{
    std::lock_guard lock(mutex);
    settleDocumentLocked();
    ignoringErrors([&] {
        // The parser counts the assignable slots from 1, so slot 0, which is P1, is passed as 1
        // and slot 1 as 2.
        editDocumentLocked([&](std::string& text) {
            JSON_Parser::updateAssignedParams(text, static_cast<std::uint32_t>(parameterNumber), slot + 1);
        });
    });
    noteChange();
}

void Preset::updateAssignementJQ(const std::string& parameter, std::int32_t value)
{
    std::lock_guard lock(mutex);
    settleDocumentLocked();
    ignoringErrors([&] {
        editDocumentLocked([&](std::string& text) { JSON_Parser::updateAssignedParamsJQ(text, parameter, value); });
    });
    noteChange();
}

// Gives the values from the last parse while the device type and the text's size and hash still
// match, and parses again otherwise. The hash is taken anew on each call, so code that replaces
// the document need not clear the cache. The mutex must be held.
Preset::Values Preset::getParametersLocked() const
{
    settleDocumentLocked();
    const std::size_t hash = std::hash<std::string>{}(documentLocked());
    if (parsed && parsedType == deviceType && parsedSize == documentLocked().size() && parsedHash == hash)
        return *parsed;
    // Dropped before the keys below are rewritten, so an exception on the way cannot leave old
    // values filed under new keys.
    parsed.reset();
    auto values = readParametersLocked();
    parsedHash = hash;
    parsedSize = documentLocked().size();
    parsedType = deviceType;
    // An empty result is kept too: a document that cannot be read is not parsed and logged again
    // until its text or the device type changes.
    parsed = values;
    return values;
}

// Picks the parser by model group and turns a parser's exception into a log entry and an empty
// map. It does not use the cache; getParametersLocked does that around it.
Preset::Values Preset::readParametersLocked() const
{
    settleDocumentLocked();
    const auto type = static_cast<DC::DeviceType>(deviceType);
    try {
        switch (groupOf(deviceType)) {
        case Group::Kavrinth:
            return JSON_Parser::parseKavrinthyPreset(documentLocked());
        case Group::Compact:
            return JSON_Parser::parsePresetStateByDeviceType(documentLocked(), type);
        case Group::JQ:
            return JSON_Parser::parsePresetStateV3(documentLocked(), type);
        case Group::Other:
            return JSON_Parser::parsePresetState(documentLocked());
        }
    } catch (...) {
        logDroppedException();
    }
    return {};
}

Preset::Values Preset::getParameters() const
{
    std::lock_guard lock(mutex);
    return getParametersLocked();
}

// Works on the copy that getParameters() returns and so needs no lock of its own. With Drive at
// 117 and a rename of Drive to Gain, the result is Gain at 117 and nothing else. If two parameters
// are given the same new name, the one later in key order wins.
Preset::Values Preset::getParameters(const std::map<std::string, std::string>& renames) const
{
    Values out;
    for (const auto& [parameter, value] : getParameters()) {
        auto it = renames.find(parameter);
        if (it != renames.end())
            out[it->second] = value;
    }
    return out;
}

// Has no catch, unlike getParameters: an exception from the parser leaves through here, and the
// guard releases the mutex on the way.
Preset::Expressions Preset::getExpressionParameters() const
{
    std::lock_guard lock(mutex);
    settleDocumentLocked();
    switch (groupOf(deviceType)) {
    case Group::Kavrinth:
        return JSON_Parser::parseExpressionParametersLegacy(documentLocked(), static_cast<DC::DeviceType>(deviceType));
    case Group::Compact: {
        auto expressions = JSON_Parser::parseExpressionParameters(documentLocked());
        // Only the expression's name is put in lower case, not its key. The conversion covers A to
        // Z alone and does not depend on the locale.
        for (auto& [key, expression] : expressions)
            for (char& c : expression.name)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
        return expressions;
    }
    default:
        return JSON_Parser::parseExpressionParameters(documentLocked());
    }
}

Preset::Texts Preset::getImpulses() const
{
    std::lock_guard lock(mutex);
    settleDocumentLocked();
    const auto type = static_cast<DC::DeviceType>(deviceType);
    if (!DC::profileOf(type).presets.impulses)
        return {};
    return JSON_Parser::parsePresetStringsV3(documentLocked(), type);
}

PresetEngine Preset::getPresetEngine() const
{
    std::lock_guard lock(mutex);
    return Engine::getEngine(engine, static_cast<DC::DeviceType>(deviceType));
}

void Preset::setPresetEngine(const PresetEngine& presetEngine)
{
    std::lock_guard lock(mutex);
    // A linked pair is packed into one number, the first id times 256 plus the linked one: ids 2
    // and 5 give 517. The linked id has to stay within 0 to 255, or two different pairs could give
    // the same number. The document is not touched.
    engine = presetEngine.linked ? presetEngine.id * 256 + presetEngine.linked->id : presetEngine.id;
    noteChange();
}

std::string Preset::getName() const
{
    std::lock_guard lock(mutex);
    return name;
}

// The device type is a parameter because an owed name is written as the type noted when it was put
// off, which may differ from the present one. This must not settle the document itself, since
// settleDocumentLocked calls it. It can be const because only the mutable document changes.
void Preset::writeNameLocked(const std::string& newName, std::int32_t type) const
{
    const Group group = groupOf(type);
    // Selects the form in which the parser writes the name: 1 for Kavrinth, 3 for JQ, 2 for
    // Compact and Other.
    const int style = group == Group::Kavrinth ? 1 : group == Group::JQ ? 3 : 2;
    ignoringErrors([&] {
        editDocumentLocked([&](std::string& text) {
            JSON_Parser::updateNameInJson(text, newName, style, static_cast<DC::DeviceType>(type));
        });
    });
}

void Preset::settleDocumentLocked() const
{
    if (!nameOwedAs)
        return;
    const std::int32_t type = *nameOwedAs;
    // Cleared before the write, so a name that cannot be written is tried and logged once and not
    // again at each later read.
    nameOwedAs.reset();
    writeNameLocked(name, type);
}

std::atomic<std::uint64_t> Preset::renames{0};

void Preset::setNameLocked(const std::string& newName, bool writeToDocument)
{
    // A name left to write goes in first, as it would have been written then.
    settleDocumentLocked();
    const bool renamed = name != newName;
    name = newName;
    // Counted only after the name has been replaced. The release here pairs with the acquire in
    // nameChanges(), so a reader that sees the new count does not go on trusting a name it kept
    // from before.
    if (renamed)
        renames.fetch_add(1, std::memory_order_release);
    hasName = !newName.empty();
    // Without the flag only the field changes, and the document keeps the name it had.
    if (writeToDocument)
        writeNameLocked(newName, deviceType);
    noteChange();
}

void Preset::writeNameToDocumentLater()
{
    std::lock_guard lock(mutex);
    // Only the type is noted. The name itself is read when the debt is settled, which is why
    // setNameLocked settles before it replaces the name.
    nameOwedAs = deviceType;
    // The revision moves now because the text that readers get is different from here on; the
    // later write into the document does not move it.
    noteChange();
}

void Preset::setName(const std::string& newName, bool writeToDocument)
{
    std::lock_guard lock(mutex);
    setNameLocked(newName, writeToDocument);
}

// The flag has no effect: the number goes into the document either way. The field is set first and
// keeps its new value even if that edit fails.
void Preset::setNumber(std::int32_t newNumber, bool /*writeToDocument*/)
{
    std::lock_guard lock(mutex);
    settleDocumentLocked();
    number = newNumber;
    ignoringErrors([&] {
        editDocumentLocked(
            [&](std::string& text) { JSON_Parser::updateNumberInJson(text, std::to_string(newNumber)); });
    });
    noteChange();
}

std::vector<std::string> Preset::membersFilledIn() const
{
    std::lock_guard lock(mutex);
    return filledIn;
}

// Leaves the revision alone, as the document, the name and the engine stay the same.
void Preset::setMembersFilledIn(std::vector<std::string> names)
{
    std::lock_guard lock(mutex);
    filledIn = std::move(names);
}

float Preset::getTime() const
{
    std::lock_guard lock(mutex);
    settleDocumentLocked();
    try {
        // The parser is handed this record with its mutex held, so it has to reach the document
        // through getJsonParametersUnsafe; getJsonParameters would lock the mutex a second time.
        return JSON_Parser::getPresetTime(*this);
    } catch (...) {
        logDroppedException();
        return 0;
    }
}

void Preset::setTime(float time)
{
    std::lock_guard lock(mutex);
    // Settled first because setJsonParametersUnsafe, the way to store a text under the lock, drops
    // an owed name.
    settleDocumentLocked();
    ignoringErrors([&] { JSON_Parser::updatePresetTime(*this, time); });
    noteChange();
}

std::string Preset::getJsonParameters() const
{
    std::lock_guard lock(mutex);
    settleDocumentLocked();
    return documentLocked();
}

void Preset::setJsonParameters(std::string json)
{
    std::lock_guard lock(mutex);
    setDocumentLocked(std::move(json));
    // The owed name was meant for the old text, so it is dropped and not written into the new one.
    // The name field is not read from the new text either.
    nameOwedAs.reset();
    noteChange();
}

void Preset::shareDocumentOf(const Preset& source)
{
    if (&source == this)
        return;
    std::shared_ptr<const std::string> shared;
    {
        // The source's lock is released before this record's is taken. Two records sharing with
        // each other at the same moment therefore cannot deadlock.
        std::lock_guard lock(source.mutex);
        // Makes the shared text include a name the source still owed.
        source.settleDocumentLocked();
        shared = source.document;
    }
    std::lock_guard lock(mutex);
    document = std::move(shared);
    nameOwedAs.reset();
    noteChange();
}

bool Preset::sharesDocumentWith(const Preset& other) const
{
    if (&other == this)
        return true;
    std::shared_ptr<const std::string> theirs;
    {
        std::lock_guard lock(other.mutex);
        // Holding the pointer keeps the text alive, so its address cannot be reused by another
        // text before the comparison.
        theirs = other.document;
    }
    std::lock_guard lock(mutex);
    // Compares addresses, not contents. Neither record is settled first, since writing an owed
    // name could give that record a text of its own. Two different records that both have no
    // document do not count as sharing.
    return document && document == theirs;
}

// The reference is good only while the mutex is held and until the document is next replaced, so
// copy the text before calling setDocumentLocked.
const std::string& Preset::documentLocked() const
{
    static const std::string none;
    return document ? *document : none;
}

// An empty text is stored as null, so a document that is present is never empty. A new string is
// made each time, and records that share the old one keep it.
void Preset::setDocumentLocked(std::string text) const
{
    document = text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text));
}

std::string Preset::getJsonParametersUnsafe() const
{
    settleDocumentLocked();
    return documentLocked();
}

void Preset::setJsonParametersUnsafe(const std::string& json)
{
    setDocumentLocked(json);
    nameOwedAs.reset();
    noteChange();
}

void Preset::setJsonParameter(const std::string& member, const std::map<std::int32_t, std::string>& texts)
{
    std::lock_guard lock(mutex);
    settleDocumentLocked();
    // Only a run of digits right after the colon is captured, so a negative or quoted value does
    // not match.
    const std::regex pattern("\"" + regexEscaped(member) + "\"\\s*:\\s*(\\d+)");
    std::vector<std::pair<std::size_t, std::size_t>> matches;
    const std::string& current = documentLocked();
    // The places are gathered before anything changes, as offsets, because the replacements are
    // made in a copy of the text.
    for (auto it = std::sregex_iterator(current.begin(), current.end(), pattern); it != std::sregex_iterator(); ++it)
        matches.emplace_back(static_cast<std::size_t>(it->position(1)), static_cast<std::size_t>(it->length(1)));
    std::string text = current;
    // Goes from the last match to the first: a replacement may change the length of the text,
    // which would shift the offsets of matches after it but not of those before. With 2 mapped to
    // lead, "mode": 2 becomes "mode": "lead".
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
        // A number too large for int throws here, before the document is replaced, so no half-made
        // text is kept.
        const std::int32_t value = std::stoi(text.substr(m->first, m->second));
        auto found = texts.find(value);
        if (found != texts.end())
            text.replace(m->first, m->second, "\"" + found->second + "\"");
    }
    setDocumentLocked(std::move(text));
    noteChange();
}

// Shares the text instead of duplicating it, and takes the owed name along, since the shared text
// still lacks it. The new record is not yet visible to other threads, so only this one is locked.
// Its parse cache starts empty and its revision at 0.
std::shared_ptr<Preset> Preset::copy() const
{
    std::lock_guard lock(mutex);
    auto out = std::make_shared<Preset>();
    out->document = document;
    out->nameOwedAs = nameOwedAs;
    out->name = name;
    out->engine = engine;
    out->number = number.load();
    out->deviceType = deviceType;
    out->hasName = !name.empty();
    out->isBlank = isBlank;
    out->isReserved = isReserved;
    out->isManualMode = isManualMode;
    out->source = source;
    out->filledIn = filledIn;
    return out;
}

// Differs from copy() in keeping the identifier, and in leaving isBlank, isReserved and source at
// a new preset's defaults.
std::shared_ptr<Preset> Preset::copyWithUUID() const
{
    std::lock_guard lock(mutex);
    auto out = std::make_shared<Preset>();
    out->document = document;
    out->nameOwedAs = nameOwedAs;
    out->name = name;
    out->engine = engine;
    out->number = number.load();
    out->deviceType = deviceType;
    out->uuid = uuid;
    out->hasName = !name.empty();
    out->isManualMode = isManualMode;
    out->filledIn = filledIn;
    return out;
}

void Preset::fill(const std::shared_ptr<Preset>& other)
{
    // The check for itself matters beyond saving work: membersFilledIn() below locks the other
    // record's mutex, which would then be the one already held.
    if (!other || other.get() == this)
        return;
    std::lock_guard lock(mutex);
    document = other->document;
    nameOwedAs = other->nameOwedAs;
    // The rename count moves only when the name really differs, as in setNameLocked.
    if (name != other->name) {
        name = other->name;
        renames.fetch_add(1, std::memory_order_release);
    }
    hasName = !name.empty();
    engine = other->engine;
    number = other->number.load();
    // The parse cache needs no reset: its stored type, size and hash decide whether it still fits
    // the new content.
    deviceType = other->deviceType;
    uuid = other->uuid;
    isBlank = other->isBlank;
    isReserved = other->isReserved;
    isManualMode = other->isManualMode;
    filledIn = other->membersFilledIn();
    noteChange();
}
