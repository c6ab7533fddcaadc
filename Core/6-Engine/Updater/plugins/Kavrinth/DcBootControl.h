#pragma once

// The bootloader of the Kavrinth-platform pedals (family 0x12), driven over
// the updater's MIDI connection: into the boot code, the product check, the
// acknowledged firmware messages and back to the application. The JQ models
// use its acknowledged writes for their multi-part firmware. Every operation
// is one request and one awaited reply (or none); results are return values.

#include "DcMidiData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Updater {

class MidiConnection;

// A device's identity: family and product bytes, 0 while unknown.
struct DcIdentiyInfo {
    DcIdentiyInfo() = default;
    DcIdentiyInfo(std::int32_t family, std::int32_t product) : family(family), product(product) {}
    // From a universal identity reply.
    explicit DcIdentiyInfo(const DcMidiData& reply) { fromIdentData(reply); }

    // Family from byte 8 of the reply, product from byte 10.
    void fromIdentData(const DcMidiData& reply);
    std::int32_t getFidpid() const { return family * 65536 + product; }
    std::int32_t getShortFidpid() const { return family * 256 + product; }
    bool isEmpty() const { return family == 0 || product == 0; }
    // Family and product back to 0; the version text stays.
    void clear() { family = product = 0; }

    std::string version;
    std::int32_t family = 0;
    std::int32_t product = 0;
};

// One code bank as the boot code reports it.
struct DcCodeBankInfo {
    // Reads the bank reply; a reply of neither form leaves the size at -1.
    void init(const DcMidiData& reply);
    void clear() { *this = DcCodeBankInfo{}; }
    bool isOk() const { return codeSize != -1; }

    bool present = false;
    std::int32_t codeSize = -1;
    std::string codeVersion;
    bool active = false;
};

struct DcBootCodeInfo {
    void setBank(int index, const DcCodeBankInfo& bank) { (index == 0 ? bank0 : bank1) = bank; }
    void setVersion(const std::string& text) { bootVersion = text; }
    bool isOk() const { return bank1.isOk() || bank0.isOk(); }

    DcCodeBankInfo bank0;
    DcCodeBankInfo bank1;
    std::string bootVersion;
};

class DcBootControl {
public:
    static constexpr const char* kPrivateResetPartial = "F0 00 01 55 vv vv 1B F7";
    static constexpr const char* kFUGood = "F0 00 01 55 42 0C 00 F7";
    static constexpr const char* kFUBad = "F0 00 01 55 42 0C 01 F7";
    static constexpr const char* kFUFailed = "F0 00 01 55 42 0C 02 F7";
    static constexpr const char* kFUResponcePattern = "F0 00 01 55 42 0C .. F7";

    // Nothing in the application turns the blind mode on; tests may.
    DcBootControl(std::shared_ptr<MidiConnection> connection, DcIdentiyInfo own, bool blind = false);

    // True when an identity reply came; with an own identity `info` takes the reply's.
    bool identify(DcIdentiyInfo& info);
    // True when the boot code answered the bank request.
    bool isBootcode();
    // The private reset of the own identity; empty when the device did not identify itself.
    DcMidiData makePrivateResetCmd();
    // True when the device runs its boot code, at once or after a restart into it.
    bool enableBootcode();
    // `value` holds the product's high nibble in its second byte and its low nibble in its first.
    bool checkPid(int value);
    // Sends without waiting; always true.
    bool writeMidi(DcMidiData& message);
    // Sets byte 8 of the message to 03 and sends it; true only for the good
    // acknowledgement. A message of fewer than 9 bytes is not sent: false.
    bool writeFirmwareUpdateMsg(DcMidiData& message, int timeoutMs);
    // The message as it is; true only when the reply reads the prefix and 00 F7.
    bool writeFirmwareUpdateMsgJQ(DcMidiData& message, const std::string& prefix, int timeoutMs);
    // The same for impulse-response messages, whose good reply ends in 45 F7.
    bool writeFirmwareUpdateMsgJQIR(DcMidiData& message, const std::string& prefix, int timeoutMs);
    // Restarts into the application; true once it announced itself, `info` (if any) taking its identity.
    bool exitBoot(DcIdentiyInfo* info);
    void setMidiOutSafeMode() {}
    bool isBlindMode() const { return blind_; }
    // True when a bank reported its code.
    bool getBootCodeInfo(DcBootCodeInfo& info);
    // Empty on success, else "Failed to access boot code information".
    std::string getBankInfoString();
    bool activateBank(int bank);
    // True when the private reset could be made; sends nothing.
    bool privateReset();
    int countResponcePattern(const std::string&, const std::string&, int) { return 0; }

private:
    // Sends the request and waits for a reply that fits the pattern; the
    // reply, when one came and `reply` is given, goes there.
    bool exchange(const DcMidiData& request, const std::string& pattern, int timeoutMs, DcMidiData* reply = nullptr);
    bool writeJQ(DcMidiData& message, const std::string& prefix, int timeoutMs, const std::string& goodEnd);

    std::shared_ptr<MidiConnection> connection_;
    bool blind_ = false;
    DcIdentiyInfo own_;
};

} // namespace Updater
