#pragma once

#include "DeviceManager/Device/CurrentState.h"

#include <memory>
#include <string>
#include <vector>

namespace DC {

class KavrinthDisplayObserver;

// A pedal of the byte-opcode protocol: the read-out of its display (a virtual
// pedal has none), the modes its display shows times in, its time table.
class PedalDisplay {
public:
    // The pedal's display as the app follows it; none on a virtual pedal.
    virtual std::shared_ptr<KavrinthDisplayObserver> getDisplayObserver() const = 0;
    // The modes the display shows times in, and the one it shows.
    virtual const std::vector<std::string>& getDisplayModes() const = 0;
    virtual int getDisplayModeIndex() const = 0;
    // `fromPedal` false: the user chose it, and the pedal is told.
    virtual void setDisplayMode(int index, bool fromPedal) = 0;
    // The time table of the present engine, in the display's units when
    // `converted`; throws std::out_of_range when the engine has none.
    virtual std::vector<float> getTimeMapper(bool converted) const = 0;
    // The units a time parameter is shown in.
    virtual std::string getTimeUnits(const std::string& name) const = 0;
    // Has the live state read again after `delayMs`.
    virtual void rereadCurrentStateAfter(int delayMs) = 0;

protected:
    ~PedalDisplay() = default;
};

// A pedal of the JSON protocol: the files it keeps (impulse responses) and the
// units of its parameters.
class PedalFiles {
public:
    // The units a parameter is shown in.
    virtual std::string getTimeUnits(const std::string& name) = 0;
    // The impulse responses of its two channels: those it reports, or those
    // the app asked for.
    virtual CurrentState::ImpulseFullPath getImpulsePath(bool current) const = 0;
    // Whether the manager of its impulse responses is closed: a file tree
    // read for a closed manager is dropped.
    virtual void setIRManagerCoreViewModelClosed(bool closed) = 0;
    virtual bool getIRManagerCoreViewModelClosed() const = 0;

protected:
    ~PedalFiles() = default;
};

// What a screen asks a pedal for beyond what every pedal answers: a
// capability, which the pedal has or has not, rather than its kind. The
// capability lives as long as the pedal.
class Pedal {
public:
    virtual ~Pedal() = default;
    // Its display and time tables; none unless it speaks the byte-opcode protocol.
    virtual PedalDisplay* display() { return nullptr; }
    virtual const PedalDisplay* display() const { return nullptr; }
    // Its files and parameter units; none unless it speaks the JSON protocol.
    virtual PedalFiles* files() { return nullptr; }
};

} // namespace DC
