/*
 * Keeps the JSON documents of one simulated pedal and the stored presets, and answers reads and
 * writes on them by target number. set parses an update and merges it into the target's document,
 * so members it does not name stay as they are. Presets are kept as text and replaced whole; load
 * and audition copy a preset's state over the live one, and presetText wraps a body under its slot
 * number. section finds the object that holds a target's members, since config is a list on the JQ
 * models and flat on the others. Each document has its own allocator, and a value put into it has
 * to be made with that one.
 */
#include "JsonPedal.h"

#include "Json/RapidJson.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace PedalSim {

namespace {

using Document = rapidjson::Document;
using Value = rapidjson::Value;

constexpr std::uint8_t kState = 1, kConfig = 2, kStore = 3, kInfo = 4, kPreset = 6, kUser = 16, kMisc = 17;

std::string write(const Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string upperName(const std::string& name)
{
    std::string out;
    for (char c : name)
        if (c != ' ')
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

// The knobs each model shows; its live state starts with these.
std::vector<std::string> knobsOf(const std::string& model)
{
    static const std::map<std::string, std::vector<std::string>> table{
        {"Ruvenna", {"Echo Level", "Spring", "Mechanics", "Repeats", "Time", "Wear", "Head Pan 1", "Global Time"}},
        {"Osmuth", {"Drive", "Level", "Bass", "Middle", "Treble", "Room"}},
        {"Nimbrel", {"Speed 6-Stage", "Speed 4-Stage", "Depth 6-Stage", "Depth 4-Stage"}},
        {"Quor", {"Speed", "Mic Distance", "Horn Level", "Volume"}},
        {"TOBB", {"Time", "Time 2", "Tone", "Mix", "Mix 2", "Repeats"}},
        {"Hathervane", {"Decay", "Pre-Delay", "Tone", "Mod", "Mix"}},
        {"Halvorn",
         {"Speed", "Depth", "Length", "Size/Pitch", "Low Cut", "High Cut", "Pre Delay", "Shimmer Level", "Dry",
          "Reverb"}},
        {"Rubrix", {"Rate", "Depth", "Mix"}},
        {"Gallowby", {"Volume", "Tone"}},
        {"Tindle", {"Level", "Tone"}},
    };
    const auto it = table.find(model);
    return it == table.end() ? std::vector<std::string>{"Mix", "Level"} : it->second;
}

// The data of a SET without the four zero bytes some models put first.
std::string jsonOf(const Message& data)
{
    // Skips however many zero bytes lead, not just four; JSON text cannot begin with one, so
    // nothing of it is lost. Data of zeros only gives an empty text, which set refuses because it
    // does not parse.
    std::size_t start = 0;
    while (start < data.size() && data[start] == 0)
        ++start;
    return std::string(data.begin() + static_cast<std::ptrdiff_t>(start), data.end());
}

// Declared ahead because mergeChannels and mergeInto call each other.
void mergeInto(Value& target, const Value& source, Document::AllocatorType& a);

void mergeChannels(Value& target, const Value& source, Document::AllocatorType& a)
{
    if (!target.IsArray()) {
        target.CopyFrom(source, a);
        return;
    }
    // Channels are matched by position, so an empty object leaves its channel alone:
    // [{},{"Mix":10}] changes only the second. Items past the target's end are appended; within
    // its length, a pair that is not two objects is passed over.
    for (rapidjson::SizeType i = 0; i < source.Size(); ++i) {
        if (i < target.Size() && target[i].IsObject() && source[i].IsObject())
            mergeInto(target[i], source[i], a);
        else if (i >= target.Size())
            target.PushBack(Value(source[i], a), a);
    }
}

// Adds or overwrites members and never removes one. Apart from the "channel" list a value is
// replaced whole, so an "expression" array is not merged item by item. Copies use the target's
// allocator because the update parsed in set is gone when that call ends.
void mergeInto(Value& target, const Value& source, Document::AllocatorType& a)
{
    if (!target.IsObject() || !source.IsObject())
        return;
    for (const auto& member : source.GetObject()) {
        auto existing = target.FindMember(member.name);
        if (existing == target.MemberEnd()) {
            target.AddMember(Value(member.name, a), Value(member.value, a), a);
        } else if (member.name == "channel" && member.value.IsArray()) {
            mergeChannels(existing->value, member.value, a);
        } else {
            existing->value.CopyFrom(member.value, a);
        }
    }
}

// Calls `told` for each member of `source` whose value differs from the one
// in `target` (channel members by "[n]" and their name).
void reportChanges(const Value& target, const Value& source,
                   const std::function<void(const std::string&, const std::string&)>& told,
                   const std::string& prefix = {})
{
    if (!source.IsObject())
        return;
    for (const auto& member : source.GetObject()) {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        const bool known = target.IsObject() && target.HasMember(member.name);
        // Channels are opened only at the top level, where prefix is empty. With 32 held in the
        // second channel, {"channel":[{},{"Mix":10}]} reports "[2]Mix" with 10 and nothing for the
        // first.
        if (prefix.empty() && name == "channel" && member.value.IsArray()) {
            for (rapidjson::SizeType i = 0; i < member.value.Size(); ++i) {
                const bool held = known && target[member.name].IsArray() && i < target[member.name].Size();
                // Stands in for a channel the target lacks, so each member sent for it counts as
                // changed.
                static const Value none(rapidjson::kObjectType);
                reportChanges(held ? target[member.name][i] : none, member.value[i], told,
                              "[" + std::to_string(i + 1) + "]");
            }
            continue;
        }
        if (!known || target[member.name] != member.value)
            told(prefix + name, write(member.value));
    }
}

bool parseObject(Document& document, const std::string& text)
{
    document.Parse(text.c_str(), text.size());
    return !document.HasParseError() && document.IsObject();
}

} // namespace

struct JsonPedalStore::Documents {
    Document state, config, user, misc, info;
    // The store object, kept by the pedal for the application.
    Document store;
    // Kept without the slot key, which presetText adds.
    std::map<int, std::string> slots; // bodies
};

JsonPedalStore::JsonPedalStore(const Model& model) : model_(model), docs_(std::make_unique<Documents>())
{
    if (model.fidpid == 0x1303)
        currentIndex_ = 300;
    const std::string product = upperName(model.name);
    std::string state;
    std::string config;
    if (isJQ()) {
        const bool parrow = model.fidpid == 0x1802;
        const std::string type1 = parrow ? "DIGITAL" : "HALL";
        const std::string type2 = parrow ? "dTAPE" : "ROOM";
        // Each model's members as it names them: the Parrow JQ's channel
        // knobs in capitals, the Cendral JQ's in mixed case.
        const std::string timeName = parrow ? "TIME" : "Decay";
        const std::string mixName = parrow ? "MIX" : "Mix";
        // Only the Cendral JQ keeps impulse responses.
        const std::string impulse1 = parrow ? "" : R"("IMPULSE":"/ir/FACTORY/PLATE",)";
        const std::string impulse2 = parrow ? "" : R"("IMPULSE":"",)";
        // The Parrow's delay times in microseconds; the Cendral's decays in
        // milliseconds, inside what its HALL and ROOM engines take.
        const std::string time1 = parrow ? "500000" : "2900";
        const std::string time2 = parrow ? "250000" : "2500";
        // The optional pieces, "MS/BPM" and "IMPULSE", bring their own trailing comma, so the JSON
        // stays valid when one is left out. For 0x1802 the first channel begins
        // {"TYPE":"DIGITAL","TIME":500000,"MIX":64.
        state = R"({"state":{"preset number":0,"preset name":"Preset 0","preset dirty":0,"active channel":1,)"
                R"("DUAL":0,"FOOTSW MODE":0,"inf latch":0,)" +
                std::string(parrow ? R"("MS/BPM":0,)" : "") + R"("channel":[{"TYPE":")" + type1 + R"(",")" + timeName +
                R"(":)" + time1 + R"(,")" + mixName + R"(":64,)" + impulse1 + R"("Param1":")" + mixName +
                R"(","Param2":")" + timeName + R"(","expression":[]},{"TYPE":")" + type2 + R"(",")" + timeName +
                R"(":)" + time2 + R"(,")" + mixName + R"(":32,)" + impulse2 + R"("Param1":")" + mixName +
                R"(","Param2":")" + mixName + R"(","expression":[]}]}})";
        // The list form matters: set and section look for a non-empty "config" array and work on
        // its first object, while the flat form below is used as it is.
        config = R"({"config":[{"MIDI CHANNEL":"1","FOOTSW MODE":0}]})";
    } else {
        state = R"({"state":{"Bypass":false)";
        int value = 10;
        // Knobs start at 10, 20, 30 and so on in the order of the table, so no two of them share a
        // value; four knobs end at 40.
        for (const auto& knob : knobsOf(model.name)) {
            state += ",\"" + knob + "\":" + std::to_string(value);
            value += 10;
        }
        state += R"(,"expression":[]}})";
        config = R"({"MIDI Channel":1,"Bypass Mode":"True Bypass"})";
    }
    parseObject(docs_->state, state);
    parseObject(docs_->config, config);
    parseObject(docs_->user, R"({"Current Preset":0})");
    parseObject(docs_->misc, model.fidpid == 0x1303 ? R"({"Ensemble":"off"})" : "{}");
    parseObject(docs_->info, R"({"info":{"product":")" + product + R"(","format":1}})");
    parseObject(docs_->store, R"({"Owner":"","Brightness":5,"Locked":false})");
}

// Defined here, where Documents is complete, because unique_ptr needs the full type to delete it.
JsonPedalStore::~JsonPedalStore() = default;

bool JsonPedalStore::isJQ() const { return model_.fidpid == 0x1801 || model_.fidpid == 0x1802; }

// A target without a case, kPreset included, reads as an empty object; presets are read with
// presetText, which needs a slot.
std::string JsonPedalStore::text(std::uint8_t tgt) const
{
    switch (tgt) {
    case kState:
        return write(docs_->state);
    case kConfig:
        return write(docs_->config);
    case kUser:
        return write(docs_->user);
    case kMisc:
        return write(docs_->misc);
    case kInfo:
        return write(docs_->info);
    case kStore:
        return write(docs_->store);
    default:
        return "{}";
    }
}

std::string JsonPedalStore::presetText(int slot) const
{
    // The preset documents name their model as the pedal writes it.
    const std::string& product = model_.name;
    std::string body;
    std::string stateText = "{}";
    if (docs_->state.IsObject() && docs_->state.HasMember("state"))
        stateText = write(docs_->state["state"]);
    // Tested before the stored slots, so the working copy is shown even if a body is stored under
    // the same number.
    if (slot == currentIndex_) {
        // The working copy: the live state under the name of the slot it came from.
        Value name(liveName().c_str(), docs_->state.GetAllocator());
        // The name is written as a JSON value, so quotes in it come out escaped.
        body = R"({"info":{"product":")" + product + R"(","name":)" + write(name) + R"(,"format":1},"state":)" +
               stateText + "}";
    } else if (const auto it = docs_->slots.find(slot); it != docs_->slots.end()) {
        body = it->second;
    } else {
        // An untouched slot holds the factory state under its own name.
        body = R"({"info":{"product":")" + product + R"(","name":"Preset )" + std::to_string(slot) +
               R"(","format":1},"state":)" + stateText + "}";
    }
    return "{\"" + std::to_string(slot) + "\":" + body + "}";
}

// Takes the name stored in slot loaded_, or "Preset N" when that slot has no body, the body does
// not parse or it has no name string.
std::string JsonPedalStore::liveName() const
{
    Document body;
    if (const auto it = docs_->slots.find(loaded_); it != docs_->slots.end() && parseObject(body, it->second) &&
                                                    body.HasMember("info") && body["info"].IsObject() &&
                                                    body["info"].HasMember("name") && body["info"]["name"].IsString())
        return body["info"]["name"].GetString();
    return "Preset " + std::to_string(loaded_);
}

// Replaces the live state whole, unlike the merge in set: members the preset lacks are gone
// afterwards. A body without a "state" object changes nothing.
void JsonPedalStore::takeLiveState(const Value& body)
{
    if (!body.IsObject() || !body.HasMember("state") || !body["state"].IsObject())
        return;
    auto& a = docs_->state.GetAllocator();
    // Copied with the allocator of the live document, because the body belongs to another document
    // that its caller soon drops. AddMember then moves the copy in.
    Value state(body["state"], a);
    docs_->state.SetObject();
    docs_->state.AddMember("state", state, a);
}

namespace {
// The body of a preset document: the one object under the slot key, or the
// document itself when it is a body already.
const Value* presetBody(const Document& document)
{
    if (!document.IsObject())
        return nullptr;
    // {"5":{...}} is unwrapped. {"state":{...}} has a single object member too, so the names
    // "state" and "info" are checked to keep a bare body from being taken apart.
    if (document.MemberCount() == 1 && document.MemberBegin()->value.IsObject() && !document.HasMember("state") &&
        !document.HasMember("info"))
        return &document.MemberBegin()->value;
    // The pointer leads into `document` and is good only as long as that lives.
    return &document;
}
} // namespace

bool JsonPedalStore::storePreset(int slot, const std::string& text)
{
    Document document;
    if (slot < 0 || slot >= slotCount_ || !parseObject(document, text))
        return false;
    const Value* body = presetBody(document);
    if (!body)
        return false;
    docs_->slots[slot] = write(*body);
    return true;
}

// Makes a preset live without storing it; loaded_ and "Current Preset" stay as they are, so the
// working copy keeps its name.
bool JsonPedalStore::audition(const std::string& text)
{
    Document document;
    if (!parseObject(document, text))
        return false;
    const Value* body = presetBody(document);
    if (!body || !body->HasMember("state"))
        return false;
    takeLiveState(*body);
    return true;
}

bool JsonPedalStore::set(std::uint8_t tgt, const Message& data)
{
    if (tgt == kPreset) {
        if (data.size() < 4)
            return false;
        // The slot comes in two seven-bit halves: 02 2C is 2 << 7 | 44 = 300. These bytes decide
        // where the body goes, and the key in the JSON is not compared with them. The JSON starts
        // after four bytes.
        const int slot = (data[0] << 7) | data[1];
        Document document;
        if (!parseObject(document, std::string(data.begin() + 4, data.end())) || document.MemberCount() == 0 ||
            !document.MemberBegin()->value.IsObject())
            return false;
        docs_->slots[slot] = write(document.MemberBegin()->value);
        return true;
    }
    Document update;
    if (!parseObject(update, jsonOf(data)))
        return false;
    switch (tgt) {
    case kState: {
        auto& a = docs_->state.GetAllocator();
        if (!docs_->state.HasMember("state"))
            docs_->state.AddMember("state", Value(rapidjson::kObjectType), a);
        // The update may be {"state":{...}} or the bare members. The cast gives both arms one
        // type, so this binds a reference and copies nothing.
        const Value& source = update.HasMember("state") ? update["state"] : static_cast<const Value&>(update);
        // The Osmuth takes its settings one at a time.
        if (model_.fidpid == 0x1303 && source.IsObject() && source.MemberCount() > 1)
            return false;
        // Values have to be compared before the merge overwrites them, but onLiveWrite is called
        // after it, so a callback that reads the store finds the new state.
        std::vector<std::pair<std::string, std::string>> changes;
        if (onLiveWrite)
            reportChanges(docs_->state["state"], source,
                          [&](const std::string& name, const std::string& json) { changes.emplace_back(name, json); });
        mergeInto(docs_->state["state"], source, a);
        for (const auto& [name, json] : changes)
            onLiveWrite(name, json);
        return true;
    }
    case kConfig: {
        // Kept in maxPayload_ and not in the config document; other members sent along with it are
        // ignored.
        if (update.HasMember("Max Payload") && update["Max Payload"].IsInt()) {
            maxPayload_ = update["Max Payload"].GetInt();
            return true;
        }
        const Value& source = update.HasMember("config") ? update["config"] : static_cast<const Value&>(update);
        auto& a = docs_->config.GetAllocator();
        // The update may hold an object or a list here, and of a list only the first item is used.
        if (docs_->config.HasMember("config") && docs_->config["config"].IsArray() && !docs_->config["config"].Empty())
            mergeInto(docs_->config["config"][0], source.IsArray() && !source.Empty() ? source[0] : source, a);
        else
            mergeInto(docs_->config, source, a);
        return true;
    }
    case kUser:
        mergeInto(docs_->user, update, docs_->user.GetAllocator());
        return true;
    case kMisc:
        mergeInto(docs_->misc, update, docs_->misc.GetAllocator());
        return true;
    case kStore:
        mergeInto(docs_->store, update, docs_->store.GetAllocator());
        return true;
    // kInfo ends up here, so the info document can be read but not written through set.
    default:
        return false;
    }
}

// Slots run from 0 to slotCount_ - 1; currentIndex_ is let through as well, even when it lies past
// that range.
bool JsonPedalStore::load(int slot)
{
    if (slot < 0 || (slot >= slotCount_ && slot != currentIndex_))
        return false;
    Document preset;
    // The working copy is live already, so loading it changes neither the state nor loaded_. For
    // another slot presetText gives one member, the slot key, whose value is the body.
    if (slot != currentIndex_ && parseObject(preset, presetText(slot)) && preset.MemberCount() == 1)
        takeLiveState(preset.MemberBegin()->value);
    if (slot != currentIndex_)
        loaded_ = slot;
    auto& a = docs_->user.GetAllocator();
    // Removed first because AddMember does not look for an existing key and would leave two.
    docs_->user.RemoveMember("Current Preset");
    docs_->user.AddMember("Current Preset", loaded_, a);
    return true;
}

// Takes the body as it is, without parsing it or checking the slot. presetText inserts it
// unchanged, so it has to be a JSON object without the slot key.
void JsonPedalStore::setSlot(int slot, const std::string& body) { docs_->slots[slot] = body; }

std::optional<std::string> JsonPedalStore::slot(int slot) const
{
    const auto it = docs_->slots.find(slot);
    return it == docs_->slots.end() ? std::nullopt : std::optional<std::string>(it->second);
}

// The pointer leads into the document and is good only until that part is replaced, as
// takeLiveState does with the state. `create` matters for kState alone.
rapidjson::Value* JsonPedalStore::section(std::uint8_t tgt, bool create) const
{
    Document* target = nullptr;
    switch (tgt) {
    case kState:
        target = &docs_->state;
        break;
    case kConfig:
        target = &docs_->config;
        break;
    case kUser:
        target = &docs_->user;
        break;
    case kMisc:
        target = &docs_->misc;
        break;
    case kStore:
        target = &docs_->store;
        break;
    default:
        // kInfo and kPreset have no section, so setMember, removeMember and member do not reach
        // them.
        return nullptr;
    }
    if (tgt == kState) {
        if (!target->HasMember("state")) {
            if (!create)
                return nullptr;
            target->AddMember("state", Value(rapidjson::kObjectType), target->GetAllocator());
        }
        return &(*target)["state"];
    }
    // The JQ models keep their settings in the first object of a list.
    if (target->HasMember("config") && (*target)["config"].IsArray() && !(*target)["config"].Empty())
        return &(*target)["config"][0];
    return target;
}

// `json` may be any JSON value, such as 5 or "HALL" with its quotes. Text that does not parse, or
// a target without a section, changes no member and is not reported.
void JsonPedalStore::setMember(std::uint8_t tgt, const std::string& name, const std::string& json)
{
    Document value;
    value.Parse(json.c_str(), json.size());
    Value* target = section(tgt, true);
    if (value.HasParseError() || !target || !target->IsObject())
        return;
    // This has to be the allocator of the document that section looked in. kMisc is the only
    // target left for the last arm, as those without a section have returned by now.
    auto& a = (tgt == kState    ? docs_->state
               : tgt == kConfig ? docs_->config
               : tgt == kUser   ? docs_->user
               : tgt == kStore  ? docs_->store
                                : docs_->misc)
                  .GetAllocator();
    target->RemoveMember(name.c_str());
    target->AddMember(Value(name.c_str(), a), Value(value, a), a);
}

// Writes one live member, on the JQ models also inside a channel: "[2]Mix" with 10 sets "Mix" to
// 10 in the second channel. Other names, "[3]Mix" among them, go to the top level of the state.
// onLiveWrite is not called here, only in set.
bool JsonPedalStore::setLive(const std::string& name, const std::string& json)
{
    Document value;
    value.Parse(json.c_str(), json.size());
    if (value.HasParseError())
        return false;
    // The size has to be over 3 so that a key is left after the "[n]".
    const bool channelMember =
        isJQ() && name.size() > 3 && name[0] == '[' && (name[1] == '1' || name[1] == '2') && name[2] == ']';
    if (!channelMember) {
        setMember(kState, name, json);
        return true;
    }
    Value* state = section(kState, true);
    auto& a = docs_->state.GetAllocator();
    if (!state->HasMember("channel") || !(*state)["channel"].IsArray()) {
        state->RemoveMember("channel");
        state->AddMember("channel", Value(rapidjson::kArrayType), a);
    }
    Value& channels = (*state)["channel"];
    const rapidjson::SizeType index = name[1] == '1' ? 0 : 1;
    // Fills up with empty objects, so a write to "[2]" on an empty list makes two channels and the
    // index below is valid.
    while (channels.Size() <= index)
        channels.PushBack(Value(rapidjson::kObjectType), a);
    Value& channel = channels[index];
    const std::string key = name.substr(3);
    channel.RemoveMember(key.c_str());
    channel.AddMember(Value(key.c_str(), a), Value(value, a), a);
    return true;
}

void JsonPedalStore::removeMember(std::uint8_t tgt, const std::string& name)
{
    if (Value* target = section(tgt, false); target && target->IsObject())
        target->RemoveMember(name.c_str());
}

// Gives the value as JSON text, so a string comes with its quotes. The "[n]" form is not
// understood here; channels are read through the whole "channel" member.
std::optional<std::string> JsonPedalStore::member(std::uint8_t tgt, const std::string& name) const
{
    const Value* source = section(tgt, false);
    if (!source || !source->IsObject())
        return std::nullopt;
    const auto it = source->FindMember(name.c_str());
    if (it == source->MemberEnd())
        return std::nullopt;
    return write(it->value);
}

} // namespace PedalSim
