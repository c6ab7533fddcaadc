#pragma once

// The update modes of the JSON-protocol pedals, from the pedals' own update
// protocol: loader selection and restarts that move a pedal between its
// application and its bootloader (on the bootloader's ports), firmware
// messages taken silently, answered or refused, and the image installed once
// all of it arrived in order.
//
// Test images are of the simulator's own format: a header
// F0 00 01 55 FAM PRD 43 0C (or 20), sixteen bytes, F7, whose bytes 8 to 10
// hold the number of data messages (7 bits each, high first) and bytes 11 to
// 14 the version as the updater reads it (units, tens, major, '9' for a beta
// or '0'); then data messages F0 00 01 55 FAM PRD 43 01 with their index in
// two 7-bit bytes and any data, F7.
//
// In its bootloader a pedal answers every firmware message (addressed to the
// bootloader's product or the application's) and goes back to its
// application on the user loader and "reset" with a whole image, or with
// nothing written yet; a pedal whose image is half written, or that was found
// in its bootloader, stays there.

#include "SimPedal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PedalSim {

// How a model's application takes firmware: the short form goes through its
// bootloader ("loader.set.boot", "reset") and takes files in its application
// without replies; the long form answers in its application and restarts on
// 1B 02 00.
enum class UpdateForm { Short, Long };

struct UpdateModel {
    std::uint16_t fidpid = 0;
    UpdateForm form = UpdateForm::Short;
    bool subCodeReplies = false; // replies carry 0C before the status byte
    std::uint8_t userLoader = 0x00; // the loader byte that selects the application
};

// Every JSON-protocol model the updater programs over MIDI, in model-code order.
const std::vector<UpdateModel>& updateModels();
std::optional<UpdateModel> updateModel(std::uint16_t fidpid);

// Faults of one pedal, counted over the firmware messages it receives (1 is the first).
struct FirmwareFaults {
    int silentAfter = 0; // answers no firmware message after the Nth
    int nack = 0;        // answers the Nth with status 01
    int fail = 0;        // answers the Nth and every later one with status 02
    int wrong = 0;       // answers the Nth naming another family
    int vanish = 0;      // its ports vanish at the Nth, for good
};

class FirmwareResponder {
public:
    // Installs the responder as the pedal's next handler; empty for a model
    // without an update mode. With `recordDir` every image taken whole is
    // written there (recordPath).
    static std::shared_ptr<FirmwareResponder> install(SimPedal& pedal, FirmwareFaults faults = {},
                                                      std::string recordDir = {});

    // From the next firmware message on.
    void setFaults(FirmwareFaults faults);
    // Images taken whole so far.
    int completedImages() const;
    // Firmware messages received so far.
    int firmwareMessages() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Where the responder writes the pedal's last image taken whole.
std::string recordPath(const std::string& dir, const PedalConfig& config);

// A test image: the header with `version` (four digits as the pedal reports
// them: beta marker, major, tens, units) and `dataMessages` data messages of
// `dataBytes` bytes each.
std::vector<Message> testImage(const Model& model, const std::string& version, int dataMessages, int dataBytes = 32,
                               std::uint8_t headerByte7 = 0x0C, std::uint8_t product = 0);
// The messages back to back, as a ".syx" file holds them.
std::vector<unsigned char> fileBytes(const std::vector<Message>& messages);

} // namespace PedalSim
