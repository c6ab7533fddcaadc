#pragma once

// The updater's MIDI ports: one client of the MIDI back end each, named
// "Orvel Updater", over the port of the service's list found under `name`.

#include "DeviceManager/MidiDevice/MidiIO.h"
#include "Utils/TimedMutex.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Updater {

struct MidiPortData;
using PortRecordList = std::vector<std::shared_ptr<MidiPortData>>;
// A port's record list and the lock that guards it.
class MidiPortIn;
struct PortRecords {
    std::mutex mutex;
    // The port whose replies the list holds.
    std::shared_ptr<MidiPortIn> inPort;
    PortRecordList records;
};

enum class PortDirection { Input = 0, Output = 1 };

// The name the updater's clients carry on the MIDI service; MidiIO::isOwnPortName knows it.
inline constexpr const char* updaterClientName = "Orvel Updater";

// Concrete ports are held by shared pointers of their own type.
class Port {
public:
    Port(std::string name, int index, PortDirection direction);

    virtual bool open() = 0;
    virtual bool close() = 0;
    virtual bool isOpened() = 0;

    // Takes the port's lock, waiting up to the port-lock time; the outcome is kept.
    bool lock();
    // Releases the lock when the last `lock` took it.
    void unlock();

    const PortDirection direction;
    const std::string name;
    const int index;
    std::atomic<bool> kavrinthPort{false};
    // What the service's list told this port by besides its name when the
    // port was made (MidiIO::Port::getPortIdentity); the scanner's to read
    // and set.
    std::string identity;

protected:
    ~Port() = default;
    // The index of `name` in a list of `count` names read with `nameAt`:
    // `index` when it still names it, else where it is now; -1 when gone.
    template <typename NameAt>
    int currentIndex(unsigned count, NameAt nameAt) const
    {
        if (index >= 0 && static_cast<unsigned>(index) < count && nameAt(static_cast<unsigned>(index)) == name)
            return index;
        for (unsigned i = 0; i < count; ++i)
            if (nameAt(i) == name)
                return static_cast<int>(i);
        return -1;
    }

private:
    TimedMutex lock_;
    std::atomic<bool> locked_{false};
};

// Each port makes its client of the MIDI service when it is created. A
// service can refuse a client for a while (a loaded JACK server does): such a
// port makes its client again at every `open` until one is made, so that the
// scanner's next round, which opens every port not yet open, takes it up.
class MidiPortIn final : public Port {
public:
    MidiPortIn(std::string name, int index, PortDirection direction = PortDirection::Input);
    ~MidiPortIn();

    // Opens the port and asks for every message kind, making the client first
    // when the service refused it so far; false on any problem, and always
    // once `close` has released the client.
    bool open() override;
    // Cancels the callback, closes the port and releases the client.
    bool close() override;
    bool isOpened() override;

    // Called on the back end's thread for every message of the port; kept
    // for a client made later.
    void setCallback(MidiIO::InputCallback callback);

private:
    // With the lock held: makes the client unless there is one or the port was closed.
    void makeClient();

    std::mutex mutex_;
    std::unique_ptr<MidiIO::Input> client_;
    MidiIO::InputCallback callback_;
    bool closed_ = false;
};

class MidiPortOut final : public Port {
public:
    MidiPortOut(std::string name, int index, PortDirection direction = PortDirection::Output);
    ~MidiPortOut();

    // Opens the port, making the client first when the service refused it so
    // far; false on any problem, and always once `close` has released the client.
    bool open() override;
    bool close() override;
    bool isOpened() override;
    bool hasClient();
    // True while the service still lists the port under its name: a device
    // that went (unplugged, or its program ended) takes its ports with it,
    // while this port stays open and its sends still go out, to nowhere.
    bool isListed();

    // False when the port is not open or the service refuses the message.
    bool send(const std::vector<std::uint8_t>& message);

    // The record list of the input port whose device answered this port's
    // last identity request; empty when none did.
    std::shared_ptr<PortRecords> matchedList();
    void setMatchedList(std::shared_ptr<PortRecords> list);

private:
    // With the lock held: makes the client unless there is one or the port was closed.
    void makeClient();

    std::mutex mutex_;
    std::unique_ptr<MidiIO::Output> client_;
    bool closed_ = false;
    std::shared_ptr<PortRecords> matchedList_;
};

} // namespace Updater
