#pragma once

#include "Registry/DeviceType.h"
#include "DeviceManager/Requests/Request.h"
#include "MidiLogger/MidiLogger.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class DispatchQueue;
class MidiCommand;
class PedalPreset;
class Preset;
class PresetLoadingHandler;
class Semaphore;

// Reads a list of preset slots of one pedal, one after the other, on the
// queue it is given. An empty slot is written with one of the model's factory
// presets and an unnamed preset is written back named "Preset N".
class PresetListRequest : public Request, public MidiLog::LogContext<MidiLog::Context::Preset> {
public:
    using PresetMap = std::map<int, std::shared_ptr<PedalPreset>>;
    using FactoryPresets = std::function<std::vector<std::shared_ptr<Preset>>(DC::DeviceType)>;

    // The fixed waits of the reading. Tests may shorten them.
    struct Timing {
        std::chrono::milliseconds slotWait{3000};
        std::chrono::milliseconds writeWait{3000};
    };
    static constexpr int retryBudget = 2;

    PresetListRequest(std::vector<std::uint16_t> slots, std::shared_ptr<PresetLoadingHandler> handler);

    void setQueue(std::shared_ptr<DispatchQueue> queue);
    void setTiming(Timing timing) { timing_ = timing; }
    void runOn(std::shared_ptr<MidiDevice> connection, std::shared_ptr<Process> process) override;
    // Ends the wait for the pedal's answer at once, not when it runs out.
    void stop() override;
    PresetMap receivedPresetList() const;

    // Where the factory presets of a model come from: the registry's list by
    // default; an empty source gives every model none.
    static void setFactoryPresetSource(FactoryPresets source);

private:
    struct SlotWait;

    void read(const std::shared_ptr<MidiDevice>& connection, const std::shared_ptr<Process>& process);
    void readSlots(const std::shared_ptr<MidiDevice>& connection, const std::shared_ptr<Process>& process);
    void handleAnswer(const std::shared_ptr<SlotWait>& wait, const std::shared_ptr<MidiCommand>& reply,
                      const std::shared_ptr<Process>& process, DC::DeviceType type);
    // Sends the preset to the slot; true once the pedal acknowledged it.
    bool writeSlot(const std::shared_ptr<MidiDevice>& connection, int slot, const std::shared_ptr<Preset>& preset);
    // Waits for `done` until `limit` or a stop; true when it was released. The
    // semaphore is kept alive by the caller for the wait.
    bool waitFor(const std::shared_ptr<Semaphore>& done, std::chrono::milliseconds limit);

    std::vector<std::uint16_t> slots_;
    std::shared_ptr<PresetLoadingHandler> handler_;
    std::weak_ptr<DispatchQueue> queue_; // owned by the pedal object
    Timing timing_;
    PresetMap received_;
    // What a stop releases while the reading waits for the pedal; guarded by mutex_.
    std::shared_ptr<Semaphore> awaited_;
    mutable std::mutex mutex_;
};

namespace Legacy {

// Kept for the byte-opcode pedals' interface; it reads nothing.
class PresetListRequest : public Request {
public:
    PresetListRequest(int first, int last) : first(first), last(last) {}
    std::map<int, std::shared_ptr<PedalPreset>> receivedPresetList() const { return {}; }
    int first;
    int last;
};

} // namespace Legacy
