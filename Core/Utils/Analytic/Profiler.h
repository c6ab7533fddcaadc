#pragma once

#include <memory>
#include <string>

class MidiPort;

// One entry of the MIDI timing profile.
class ProfilerEvent {
public:
    explicit ProfilerEvent(bool isInput) : isInput(isInput) {}
    bool isInput;
    std::string name;
    std::string text;
};

// The process-wide MIDI timing profiler. Discovery reports its ports and
// exchanges here; this build records nothing.
class Profiler {
public:
    static Profiler& Instance();

    void addOrUpdatePort(bool isInput, const std::shared_ptr<MidiPort>& port);
    std::shared_ptr<ProfilerEvent> createEvent(bool isInput);
    void addEvent(const std::shared_ptr<MidiPort>& port, const std::shared_ptr<ProfilerEvent>& event);
    std::shared_ptr<ProfilerEvent> addESNRequestEvent(const std::shared_ptr<MidiPort>& port, int deviceId);
    void finishEvent(const std::shared_ptr<MidiPort>& port, const std::shared_ptr<ProfilerEvent>& event);
    void addESNResponseEvent(const std::shared_ptr<MidiPort>& port, int deviceId, const std::string& serial);
};
