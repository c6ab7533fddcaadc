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
    bool subCodeReplies = false;    // replies carry 0C before the status byte
    std::uint8_t userLoader = 0x00; // the loader byte that selects the application
};

// Every JSON-protocol model the updater programs over MIDI, in model-code order.
const std::vector<UpdateModel>& updateModels();
std::optional<UpdateModel> updateModel(std::uint16_t fidpid);

// Faults of one pedal, counted over the firmware messages it receives (1 is the first).
struct FirmwareFaults {
    int silentAfter = 0;     // answers no firmware message after the Nth
    int nack = 0;            // answers the Nth with status 01
    int fail = 0;            // answers the Nth and every later one with status 02
    int wrong = 0;           // answers the Nth naming another family
    int vanish = 0;          // its ports vanish at the Nth, for good
    bool refuseBoot = false; // a Kavrinth model refuses to enter its bootloader (status 01)
};

// The Kavrinth-platform models (family 0x12) are updated through their
// bootloader: the private reset F0 00 01 55 12 PRD 1B F7 restarts the pedal
// into it on the same ports, where it answers the enable request 42 11, the
// bank requests 42 08 and 42 09, the product check 42 0D, every firmware
// message (byte 8 = 03) with 42 0C and its status, and the identity request
// with its product plus 0x40; 42 01 returns it to its application, which
// announces itself with an identity reply, once its image is whole (or
// nothing was written yet) and leaves it in the bootloader otherwise.
//
// The JQ models (family 0x18) take firmware parts in their application:
// every message of a code part (byte 6 'C') is answered F0 00 01 55 18 PRD
// 43 00 F7, every impulse-response message (byte 6 'P') ... 50 45 F7, and the
// reset 1B 09 58 re-plugs the pedal, with the version its parts announced
// when every announced part arrived whole.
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

    // A Ruvenna-family pedal (family 0x13) told "loader.set.dfu" (1C 01) and
    // "reset" leaves the bus for USB DFU mode; the caller brings it back on
    // its application ports once its boot code is written.
    bool inDfuMode() const;
    // The boot code written: the pedal reports `bootcode` (four digits) from now on.
    void leaveDfuMode(SimPedal& pedal, const std::string& bootcode);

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
// A Kavrinth test image: the header F0 00 01 55 12 PRD 20 naming the
// version, then data messages F0 00 01 55 42 0E with their index (two 7-bit
// bytes), 00 (byte 8, which the updater sets to 03), the count of data
// messages (two 7-bit bytes), the version's four digits and data, F7.
std::vector<Message> kavrinthTestImage(const Model& model, const std::string& version, int dataMessages,
                                       int dataBytes = 32);
// A JQ code part: the header F0 00 01 55 18 PRD 43 KIND, the count of data
// messages (three 7-bit bytes), the version's four digits, F7; then data
// messages F0 00 01 55 18 PRD 43 01 KIND with their index (two 7-bit bytes)
// and data, F7. KIND is '#' (bootloader), '%' (tables), '$' (UI code), '"'
// (user code) or '&' (root file system).
std::vector<Message> jqTestPart(const Model& model, char kind, const std::string& version, int dataMessages,
                                int dataBytes = 32);
// A JQ impulse-response file: a text message naming "/ir/NAME", the payload
// in frames of `frameSize` bytes (F0 00 01 55 18 PRD 50 01, the length in two
// 7-bit bytes, the payload packed 8 to 7, F7) and a closing text message.
std::vector<Message> jqTestIr(const Model& model, const std::string& name, int payloadBytes, int frameSize = 512);
// What a JQ pedal recorded: a code part's messages, an impulse response's payload.
std::string recordedPartPath(const std::string& dir, const PedalConfig& config, char kind);
std::string recordedIrPath(const std::string& dir, const PedalConfig& config, const std::string& name);

// The messages back to back, as a ".syx" file holds them.
std::vector<unsigned char> fileBytes(const std::vector<Message>& messages);

} // namespace PedalSim
