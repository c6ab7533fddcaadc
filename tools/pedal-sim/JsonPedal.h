#pragma once

#include "Models.h"
#include "SimPedal.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Json/RapidJson.h"

namespace PedalSim {

// How one kind of request is mis-answered, for testing the host's handling.
struct JsonPedalFault {
    enum class Kind {
        Drop,        // no answer at all
        Late,        // the right answer, `delay` later
        Nack,        // a refusal
        OtherIndex,  // a preset answer for the next slot
        OtherFidpid, // the right answer under another model code
        Malformed,   // JSON cut off in the middle
        OtherTarget, // a GET answered with the USER group's reply in its place
    };
    Kind kind = Kind::Drop;
    Milliseconds delay{0};
    // How many requests it applies to; -1 for every one.
    int times = 1;
};

// What a JSON-protocol pedal keeps: its slots, its live state and its
// CONFIG, USER and MISC settings and info record, all as JSON documents.
// Used under the responder's lock.
class JsonPedalStore {
public:
    explicit JsonPedalStore(const Model& model);
    ~JsonPedalStore();
    JsonPedalStore(const JsonPedalStore&) = delete;
    JsonPedalStore& operator=(const JsonPedalStore&) = delete;

    int slotCount() const { return slotCount_; }
    // The number that addresses the live preset rather than a slot.
    int currentIndex() const { return currentIndex_; }
    bool isJQ() const;

    // The JSON text answered for a GET of the target (STATE, CONFIG, STORE,
    // USER, MISC, INFO), and for PRESET the document of one slot, {"n":{...}}.
    std::string text(std::uint8_t tgt) const;
    std::string presetText(int slot) const;

    // A SET of the target with the frame's data; false when the pedal refuses it.
    bool set(std::uint8_t tgt, const Message& data);
    // LOAD of a slot: the live state becomes the slot's; false for an unknown slot.
    bool load(int slot);
    // A preset document ({"n":{...}}, or the body alone) written into a slot,
    // or auditioned: the live state becomes the document's without storing
    // it. False for text that is not such a document or a slot out of range.
    bool storePreset(int slot, const std::string& document);
    bool audition(const std::string& document);

    // Direct access for tests: the slot's body (the object inside {"n":...}),
    // one member of a section as JSON text ("{}" sections are created).
    void setSlot(int slot, const std::string& body);
    std::optional<std::string> slot(int slot) const;
    void setMember(std::uint8_t tgt, const std::string& name, const std::string& json);
    std::optional<std::string> member(std::uint8_t tgt, const std::string& name) const;
    // A member of the live state changed on the pedal itself (a knob turned,
    // a footswitch used); on the JQ models "[1]NAME" and "[2]NAME" name a
    // member of the channel. False when the value is not JSON.
    bool setLive(const std::string& name, const std::string& json);
    void removeMember(std::uint8_t tgt, const std::string& name);
    int loadedSlot() const { return loaded_; }

    // Told of each member of the live state a SET STATE changes, with its new
    // value as JSON text; the JQ models' channel members as "[1]NAME" and
    // "[2]NAME". Called under the caller's lock.
    std::function<void(const std::string& name, const std::string& json)> onLiveWrite;
    int maxPayload() const { return maxPayload_; }

private:
    struct Documents;
    // The object of a target's members; the live state's "state" object is made when asked to.
    rapidjson::Value* section(std::uint8_t tgt, bool create) const;
    // The name the live preset shows: the name of the slot last loaded.
    std::string liveName() const;
    void takeLiveState(const rapidjson::Value& body);
    const Model model_;
    int slotCount_ = 300;
    int currentIndex_ = 301;
    int loaded_ = 0;
    int maxPayload_ = 0;
    std::unique_ptr<Documents> docs_;
};

} // namespace PedalSim
