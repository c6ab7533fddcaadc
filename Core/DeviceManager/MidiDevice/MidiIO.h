#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The one seam between the engine and a MIDI service. The application runs it
// over RtMidi (ALSA or JACK); unit tests run it over an in-process back end.
// Nothing here throws: problems go to the error callback and to return values.
namespace MidiIO {

enum class ErrorType {
    Warning,
    DebugWarning,
    Unspecified,
    NoDevicesFound,
    InvalidDevice,
    MemoryError,
    InvalidParameter,
    InvalidUse,
    DriverError,
    SystemError,
    ThreadError,
};

using Message = std::vector<unsigned char>;
// Time stamp in seconds since the previous message, and the message bytes.
using InputCallback = std::function<void(double timeStamp, const Message& message)>;
using ErrorCallback = std::function<void(ErrorType type, const std::string& text)>;

class Port {
public:
    virtual ~Port() = default;
    virtual unsigned getPortCount() = 0;
    virtual std::string getPortName(unsigned index) = 0;
    // Opens the port at `index` of this direction's list; false on any problem.
    virtual bool openPort(unsigned index, const std::string& portName) = 0;
    virtual void closePort() = 0;
    virtual bool isPortOpen() const = 0;
    virtual void setErrorCallback(ErrorCallback callback) = 0;
};

class Input : public Port {
public:
    virtual void ignoreTypes(bool sysex, bool timing, bool sensing) = 0;
    virtual void setCallback(InputCallback callback) = 0;
    virtual void cancelCallback() = 0;
};

class Output : public Port {
public:
    // False when the message could not be handed to the service.
    virtual bool sendMessage(const Message& message) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string name() const = 0;
    // Empty when the service cannot be reached (no ALSA sequencer, no JACK server).
    virtual std::unique_ptr<Input> createInput(const std::string& clientName, unsigned queueLimit) = 0;
    virtual std::unique_ptr<Output> createOutput(const std::string& clientName) = 0;
};

enum class RtMidiApi { Alsa, Jack };

// RtMidi over the chosen API.
std::shared_ptr<Backend> makeRtMidiBackend(RtMidiApi api);
// "jack" chooses JACK; anything else ALSA.
RtMidiApi rtMidiApiFromSetting(const std::string& value);

// The back end the engine opens its ports on. Set by the application (or a
// test) before the engine starts; defaults to RtMidi over ALSA.
void setBackend(std::shared_ptr<Backend> backend);
std::shared_ptr<Backend> backend();

} // namespace MidiIO
