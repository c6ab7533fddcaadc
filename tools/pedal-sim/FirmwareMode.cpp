/*
 * Plays the device side of a firmware update for a simulated pedal: it takes the image messages a
 * host sends, answers them in one of three protocols, applies the configured faults and changes
 * the version the pedal reports once an image is installed. FirmwareResponder::install picks the
 * protocol and registers a handler that leads to State::handle, which returns nullopt for a
 * message it leaves to others, an empty list for one it takes without an answer, or the replies.
 * Messages must arrive in sequence for an image to become whole, and except in the short form's
 * application a whole image takes effect at a later restart command. The free functions towards
 * the end build test images in the same layouts and name the record files.
 */
#include "FirmwareMode.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>

namespace PedalSim {

const std::vector<UpdateModel>& updateModels()
{
    using F = UpdateForm;
    // Each row holds the model's id, its update form, whether its replies carry an extra 0x0C
    // before the status, and the loader number that leads from the bootloader back to the
    // application. A Short model's application takes a file without replies and can be sent to a
    // bootloader; a Long model's application answers each message itself. Families 0x12 and 0x18
    // have no row, as install() gives them protocols of their own.
    static const std::vector<UpdateModel> table{
        {0x1301, F::Short, true, 0x00}, // Gallowby
        {0x1302, F::Short, true, 0x00}, // Tindle
        {0x1303, F::Short, true, 0x03}, // Osmuth
        {0x1304, F::Short, true, 0x00}, // Ruvenna
        {0x1305, F::Short, true, 0x00}, // Halvorn
        {0x1501, F::Short, true, 0x00}, // Rubrix
        {0x1502, F::Short, true, 0x00}, // Kelvane
        {0x1503, F::Long, false, 0x00}, // Wendle
        {0x1601, F::Short, true, 0x00}, // Ostrel
        {0x1701, F::Long, false, 0x00}, // Nimbrel
        {0x1702, F::Long, false, 0x00}, // Dunmarch
        {0x1703, F::Long, false, 0x00}, // Tobb
        {0x1704, F::Long, false, 0x00}, // Quor
        {0x1705, F::Long, false, 0x00}, // Lirra
        {0x1706, F::Long, false, 0x00}, // Moorvale
        {0x1707, F::Long, false, 0x00}, // Wexley
        {0x1901, F::Long, false, 0x00}, // Hathervane
        {0x1902, F::Long, false, 0x00}, // Holm
        {0x1903, F::Long, false, 0x00}, // Essendra
        {0x1904, F::Long, false, 0x00}, // Tivik
        {0x1905, F::Long, false, 0x00}, // Caspen
        {0x3001, F::Long, true, 0x00},  // Fennix
    };
    return table;
}

// Linear search by id; the caller gets a copy of the row, or nullopt for a model without one,
// which install() accepts only for families 0x12 and 0x18.
std::optional<UpdateModel> updateModel(std::uint16_t fidpid)
{
    for (const auto& model : updateModels())
        if (model.fidpid == fidpid)
            return model;
    return std::nullopt;
}

namespace {

constexpr std::uint8_t kLoaderCommand = 0x1C;
constexpr std::uint8_t kRestartCommand = 0x1B;
constexpr std::uint8_t kBootLoader = 0x02;
constexpr std::uint8_t kDfuLoader = 0x01;
// Shared by isHeader and testImage, so the header that is built and the header that is recognised
// keep the same length.
constexpr std::size_t kHeaderSize = 25;

// Checks the frame, not the command. The minimum of 8 bytes lets callers read m[6] and m[7]
// without a further check, but at exactly 8 bytes m[7] is the closing 0xF7, so longer forms need
// their own size test.
bool isMakers(const Message& m, std::uint8_t family, std::uint8_t product)
{
    return m.size() >= 8 && m[0] == 0xF0 && m[1] == 0x00 && m[2] == 0x01 && m[3] == 0x55 && m[4] == family &&
           m[5] == product && m.back() == 0xF7;
}

// Length alone is not enough: a data message may also be 25 bytes long, but it carries 0x01 in
// byte 7.
bool isHeader(const Message& m) { return m.size() == kHeaderSize && (m[7] == 0x0C || m[7] == 0x20); }

// Two upper-case digits per byte with no separator, so 0x0A 0xF3 becomes "0AF3".
std::string hexText(const Message& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

} // namespace

// Everything the handler works on. The three protocols keep their image fields side by side and
// `kind` decides which are used; the fault settings, the counters and recordDir are common to all
// three.
struct FirmwareResponder::State {
    enum class Kind { Json, Kavrinth, JQ } kind = Kind::Json;
    UpdateModel model;
    FirmwareFaults faults;
    std::string recordDir;

    // Guards the state that changes while messages arrive, since the responder's public methods
    // read and set it too. `kind`, `model` and `recordDir` are set before the handler is
    // registered and do not change after that, so `kind` is read without the lock.
    mutable std::mutex mutex;
    std::optional<std::uint8_t> loader; // the loader last selected
    // Counts firmware messages over the responder's whole life. Neither a new image nor setFaults
    // resets it, so the message numbers in the faults count from the start, resent messages
    // included.
    int received = 0;
    int completed = 0;
    // The image under way.
    std::vector<Message> image;
    // Data messages announced by the header, which is not counted itself; -1 while there is no
    // usable image.
    int expected = -1;
    std::string version;
    bool complete = false;
    // The application image is whole: false once the bootloader has begun to
    // overwrite it, and for a pedal found in its bootloader.
    bool applicationIntact = true;
    // Off the bus in USB DFU mode.
    bool inDfu = false;

    // Takes one firmware message into the image; true once it is complete.
    void take(const Message& m)
    {
        // A header starts afresh at any moment, even in the middle of an image, and is the way
        // back after a sequence error.
        if (isHeader(m)) {
            image = {m};
            // Three 7-bit groups, highest first: 0x00 0x02 0x2C gives 2 * 128 + 44 = 300 data
            // messages.
            expected = (m[8] << 14) | (m[9] << 7) | m[10];
            // The version travels last character first: '5' '0' '1' '0' in bytes 11 to 14 gives
            // "0105". The leading character becomes '0' unless it is '9'.
            version = {static_cast<char>(m[14] == '9' ? '9' : '0'), static_cast<char>(m[13]), static_cast<char>(m[12]),
                       static_cast<char>(m[11])};
            // An image announced with no data messages is whole with its header alone.
            complete = expected == 0;
            return;
        }
        if (expected < 0 || complete)
            return;
        // A message too short to hold an index gets -1, which can't match the expected index and
        // so drops the image.
        const int index = m.size() > 10 ? (m[8] << 7) | m[9] : -1;
        // The header takes slot 0 of `image`, so the next index is one less than the size: with
        // the header and two data messages stored, index 2 is due.
        const int next = static_cast<int>(image.size()) - 1;
        // Both the index and the bytes must match the last message taken. The same index with
        // other content counts as out of order.
        if (index == next - 1 && image.back() == m)
            return; // sent again after a lost reply: taken already
        if (index != next) {
            expected = -1; // out of order: this image cannot be installed
            image.clear();
            return;
        }
        image.push_back(m);
        if (static_cast<int>(image.size()) - 1 == expected)
            complete = true;
    }

    // Called once an image is whole and before install(), which clears the messages. The image is
    // counted even with no record folder set; with one, a later image of the same pedal replaces
    // the earlier file.
    void record(const PedalConfig& config)
    {
        ++completed;
        if (recordDir.empty())
            return;
        std::ofstream out(recordPath(recordDir, config), std::ios::binary | std::ios::trunc);
        const auto bytes = fileBytes(image);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Installs a complete image: the version the pedal reports from now on.
    bool install(PedalConfig& config)
    {
        // Fails without changing anything when no whole image is waiting, and callers use that
        // result to decide whether the pedal may leave its bootloader.
        if (!complete || version.size() != 4)
            return false;
        // Changes the caller's copy of the config; the pedal reports the new version once the
        // caller passes it to setConfig.
        config.firmware = version;
        // Resetting these makes a second restart find nothing to install, so one image is applied
        // once.
        complete = false;
        expected = -1;
        image.clear();
        return true;
    }

    // Counts a firmware message and applies the faults to its reply status;
    // empty when no reply goes out (silent, vanished). With the lock held.
    std::optional<std::uint8_t> faultStatus(SimPedal& pedal, std::unique_lock<std::mutex>& lock, bool& wrong)
    {
        const int n = ++received;
        wrong = faults.wrong == n;
        if (faults.vanish == n) {
            lock.unlock();
            pedal.replug(std::nullopt, Milliseconds(0));
            return std::nullopt;
        }
        // With silentAfter = 3, messages 1 to 3 are answered and the fourth and later ones are
        // not; 0 turns the fault off.
        if (faults.silentAfter > 0 && n > faults.silentAfter)
            return std::nullopt;
        std::uint8_t status = 0x00;
        if (faults.nack == n)
            status = 0x01;
        // `fail` lasts from its message onwards, while `nack` hits a single one. Tested last, 0x02
        // wins where both apply.
        if (faults.fail > 0 && n >= faults.fail)
            status = 0x02;
        return status;
    }

    // ---- the Kavrinth bootloader ----
    std::vector<Message> kavImage;
    // Number of messages announced by the image itself. This protocol stores no header, so the
    // image is whole when kavImage.size() equals this; -1 means no usable image.
    int kavExpected = -1;
    std::string kavVersion;

    static bool isKavrinthBoot(const Message& m, std::uint8_t command)
    {
        return m.size() >= 7 && m[0] == 0xF0 && m[1] == 0x00 && m[2] == 0x01 && m[3] == 0x55 && m[4] == 0x42 &&
               m[5] == command && m.back() == 0xF7;
    }

    // In the application, the reset message is the one thing handled here. In the bootloader, the
    // queries get fixed answers, 0x0E messages build the image and 0x01 returns to the
    // application. Other messages with the bootloader's 0x42 prefix are taken without an answer.
    std::optional<std::vector<Message>> handleKavrinth(const Message& m, SimPedal& pedal)
    {
        PedalConfig config = pedal.config();
        const std::uint8_t product = config.model.product();
        std::unique_lock lock(mutex);
        if (!config.boot) {
            // The private reset: the bootloader starts on the same ports.
            if (m == Message{0xF0, 0x00, 0x01, 0x55, 0x12, product, 0x1B, 0xF7}) {
                config.boot = true;
                applicationIntact = true;
                pedal.setConfig(config);
                return std::vector<Message>{};
            }
            return std::nullopt;
        }
        // The identity, serial-number and version requests are the built-in answers'.
        if (m.size() < 6 || m[0] != 0xF0 || m[1] != 0x00 || m[2] != 0x01 || m[3] != 0x55 || m[4] != 0x42)
            return std::nullopt;
        const Message head{0xF0, 0x00, 0x01, 0x55, 0x42};
        auto reply = [&](std::initializer_list<unsigned char> tail) {
            Message r = head;
            r.insert(r.end(), tail);
            return std::vector<Message>{r};
        };
        if (isKavrinthBoot(m, 0x11) && m.size() == 7)
            return reply({0x11, static_cast<unsigned char>(faults.refuseBoot ? 0x01 : 0x00), 0xF7});
        if ((isKavrinthBoot(m, 0x08) || isKavrinthBoot(m, 0x09)) && m.size() == 7) {
            if (m[5] == 0x09)
                return reply({0x09, 0x02, 0xF7}); // bank 1 holds no code
            // The version's first character is left out: "0105" is reported as 1, 0, 5.
            // config.firmware must hold at least four characters here.
            const auto& v = config.firmware;
            Message bank = head;
            bank.insert(bank.end(),
                        {0x08, static_cast<unsigned char>(v[1] - '0'), static_cast<unsigned char>(v[2] - '0'),
                         static_cast<unsigned char>(v[3] - '0'), 0x00});
            // The code size as eight nibbles: 0x00012000.
            bank.insert(bank.end(), {0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0xF7});
            return std::vector<Message>{bank};
        }
        // The product number goes out as two nibbles, since SysEx data bytes must stay below 0x80:
        // 0x1A becomes 0x01 0x0A.
        if (isKavrinthBoot(m, 0x0D) && m.size() == 14)
            return reply({0x0D, 0x02, 0x00, 0x0F, 0x0F, 0x0F, 0x0F, 0x08, static_cast<unsigned char>(product >> 4),
                          static_cast<unsigned char>(product & 0x0F), 0x00, 0x00, 0xF7});
        if (isKavrinthBoot(m, 0x01) && m.size() == 7) {
            // Back to the application with a whole image, or with nothing written.
            if (kavExpected >= 0 && static_cast<int>(kavImage.size()) == kavExpected) {
                config.firmware = kavVersion;
                // Recorded before kavImage is cleared, and after the version is set.
                record(config, kavImage);
                kavImage.clear();
                kavExpected = -1;
                applicationIntact = true;
            } else if (!applicationIntact) {
                // An overwritten application can't start, so the pedal stays in the bootloader and
                // gives no answer until a whole image has arrived.
                return std::vector<Message>{};
            }
            config.boot = false;
            pedal.setConfig(config);
            // The new config is in place before the identity reply is made, so the announcement
            // comes from the application and not from the bootloader.
            lock.unlock();
            // The application announces itself.
            return std::vector<Message>{pedal.identityReply()};
        }
        if (m.size() >= 15 && m[5] == 0x0E && m[8] == 0x03) {
            bool wrong = false;
            const auto status = faultStatus(pedal, lock, wrong);
            if (!status)
                return std::vector<Message>{};
            // A message that got an error status or a wrong reply is not stored, so the host has
            // to send it again. With nack = 3 the third message is refused, and its repeat is
            // number 4 and is taken.
            if (*status == 0x00 && !wrong) {
                applicationIntact = false;
                const int index = (m[6] << 7) | m[7];
                // Index 0 restarts the image. Each message carries the total in bytes 9 and 10 and
                // the version in bytes 11 to 14, here in reading order, but they are read from
                // this one alone.
                if (index == 0) {
                    kavImage.clear();
                    kavExpected = (m[9] << 7) | m[10];
                    kavVersion = {static_cast<char>(m[11]), static_cast<char>(m[12]), static_cast<char>(m[13]),
                                  static_cast<char>(m[14])};
                }
                if (kavExpected >= 0 && index == static_cast<int>(kavImage.size()))
                    kavImage.push_back(m);
                else if (kavExpected >= 0 && !(index + 1 == static_cast<int>(kavImage.size()) && kavImage.back() == m))
                    kavExpected = -1; // out of order: this image cannot be installed
            }
            // The status reflects the faults, not the sequence: after an out-of-order message the
            // replies still say 0x00, and the loss shows when the 0x01 command fails to start the
            // application.
            return reply({static_cast<unsigned char>(wrong ? 0x0D : 0x0C), *status, 0xF7});
        }
        return std::vector<Message>{};
    }

    // ---- the JQ models' parts ----
    struct Part {
        int expected = -1;
        std::string version;
        std::vector<Message> messages;
        // The extra one is the part's header, kept as the first message: a part announcing 3 data
        // messages is whole at 4.
        bool whole() const { return expected >= 0 && static_cast<int>(messages.size()) == expected + 1; }
    };
    // Keyed by the kind byte of the part's header. Parts collect here until the restart command
    // installs or drops them together.
    std::map<char, Part> parts;
    char currentPart = 0;
    std::string irName;
    std::vector<unsigned char> irPayload;

    // Takes three things: the restart that installs the collected parts, 'C' messages with
    // firmware parts, and 'P' messages with IR files. The latter two share one fault counter and
    // one reply layout.
    std::optional<std::vector<Message>> handleJQ(const Message& m, SimPedal& pedal)
    {
        PedalConfig config = pedal.config();
        const std::uint8_t family = config.model.family();
        const std::uint8_t product = config.model.product();
        if (!isMakers(m, family, product) || m.size() < 8)
            return std::nullopt;
        std::unique_lock lock(mutex);
        if (m[6] == kRestartCommand && m.size() == 10 && m[7] == 0x09 && m[8] == 0x58) {
            // The new version is taken over only if there is at least one part and each of them is
            // whole; otherwise the pedal restarts with its old version. With several parts, the
            // version comes from the one with the highest kind byte, as the map is walked in key
            // order.
            bool announced = !parts.empty();
            std::string version;
            for (const auto& [kind, part] : parts) {
                announced = announced && part.whole();
                version = part.version;
            }
            if (announced) {
                config.firmware = version;
                pedal.setConfig(config);
            }
            // Cleared whether or not the parts were installed, so an update cut short must begin
            // again with its headers after the restart.
            parts.clear();
            currentPart = 0;
            lock.unlock();
            pedal.replug(usbPortName(config.model), Milliseconds(50));
            return std::vector<Message>{};
        }
        // The file system's own 'P' requests (a JSON "cmd", the next listing
        // part) are not firmware.
        const bool irFrame = m[6] == 'P' && m[7] == 0x01 && m.size() > 11;
        // The test for 0x00 in byte 7 must come first: in an 8-byte message that byte is 0xF7,
        // which stops the check before a text range is formed past the end.
        const bool irText =
            m[6] == 'P' && m[7] == 0x00 && std::string(m.begin() + 8, m.end() - 1).find("\"cmd\"") == std::string::npos;
        if (m[6] != 'C' && !irFrame && !irText)
            return std::nullopt;
        bool wrong = false;
        const auto status = faultStatus(pedal, lock, wrong);
        if (!status)
            return std::vector<Message>{};
        const bool ir = m[6] == 'P';
        // A refused message leaves the part or IR file unchanged, so the host can send the same
        // one again.
        if (*status == 0x00 && !wrong)
            ir ? takeIr(m, config) : takePart(m, config);
        Message reply{0xF0,
                      0x00,
                      0x01,
                      0x55,
                      static_cast<unsigned char>(wrong ? family + 1 : family),
                      product,
                      static_cast<unsigned char>(ir ? 0x50 : 0x43)};
        // An IR message that is accepted is answered with 0x45 in place of 0x00; error statuses
        // are the same for both sorts.
        reply.push_back(ir && *status == 0x00 ? 0x45 : *status);
        reply.push_back(0xF7);
        return std::vector<Message>{reply};
    }

    // Byte 7 tells the two layouts apart: 0x01 marks a data message, with the part's kind in byte
    // 8, and another value is itself the kind in a header. A part can therefore not have 0x01 as
    // its kind.
    void takePart(const Message& m, const PedalConfig& config)
    {
        if (m[7] != 0x01 && m.size() >= 16) {
            currentPart = static_cast<char>(m[7]);
            Part& part = parts[currentPart];
            // A repeated header throws away what this part had collected; the other parts are
            // kept.
            part = Part{};
            part.expected = (m[8] << 14) | (m[9] << 7) | m[10];
            part.version = {static_cast<char>(m[14] == '9' ? '9' : '0'), static_cast<char>(m[13]),
                            static_cast<char>(m[12]), static_cast<char>(m[11])};
            part.messages.push_back(m);
        } else if (m[7] == 0x01 && m.size() >= 12 && parts.count(static_cast<char>(m[8]))) {
            Part& part = parts[static_cast<char>(m[8])];
            const int index = (m[9] << 7) | m[10];
            // Size 1 is the header alone, so index 0 is due then. A repeat of the last message has
            // index + 2 == size and is passed over if its bytes match. Anything else makes the
            // part unusable until its header comes again.
            if (index + 1 == static_cast<int>(part.messages.size()))
                part.messages.push_back(m);
            else if (!(index + 2 == static_cast<int>(part.messages.size()) && part.messages.back() == m))
                part.expected = -1;
        }
        if (const auto found = parts.find(currentPart);
            found != parts.end() && found->second.whole() && !recordDir.empty())
            writeFile(recordedPartPath(recordDir, config, currentPart), fileBytes(found->second.messages));
    }

    // An IR file is a text naming its path, then packed frames, then a text without "/ir/" that
    // closes it. The state between them is irName, which is empty when no file is open.
    void takeIr(const Message& m, const PedalConfig& config)
    {
        if (m[7] == 0x00 && m.size() > 9 && m[8] == '{') {
            const std::string text(m.begin() + 8, m.end() - 1);
            const auto at = text.find("/ir/");
            if (at != std::string::npos) {
                // Takes what lies between "/ir/" and the next quote: {"path":"/ir/abc"} gives abc.
                irName = text.substr(at + 4, text.find('"', at + 4) - at - 4);
                // Drops the frames of a file that was never closed, so they can't run into the new
                // one.
                irPayload.clear();
            } else if (!irName.empty()) {
                ++completed;
                if (!recordDir.empty())
                    writeFile(recordedIrPath(recordDir, config, irName), irPayload);
                irName.clear();
            }
        } else if (m[7] == 0x01 && m.size() > 11) {
            // The payload starts at byte 10, after the frame's two count bytes, which are not
            // checked against it.
            std::vector<unsigned char> packed(m.begin() + 10, m.end() - 1);
            // Each group of up to eight bytes holds the high bits of the up to seven that follow,
            // the first one's in bit 6. The group 0x40 0x0B thus gives 0x8B. A last group may be
            // shorter.
            for (std::size_t start = 0; start < packed.size(); start += 8)
                for (std::size_t k = 1; k < 8 && start + k < packed.size(); ++k)
                    irPayload.push_back(
                        static_cast<unsigned char>(packed[start + k] | ((packed[start] >> (7 - k)) & 1 ? 0x80 : 0x00)));
        }
    }

    // Replaces an existing file. A path that can't be opened raises no exception, as a stream just
    // enters its failed state by default.
    static void writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    void record(const PedalConfig& config, const std::vector<Message>& messages)
    {
        ++completed;
        if (!recordDir.empty())
            writeFile(recordPath(recordDir, config), fileBytes(messages));
    }

    // Entry point for each message. What follows the two branches is the JSON models' protocol:
    // select a loader, restart, and take image messages in the bootloader or the application.
    std::optional<std::vector<Message>> handle(const Message& m, SimPedal& pedal)
    {
        if (kind == Kind::Kavrinth)
            return handleKavrinth(m, pedal);
        if (kind == Kind::JQ)
            return handleJQ(m, pedal);
        PedalConfig config = pedal.config();
        const std::uint8_t family = config.model.family();
        const std::uint8_t product = reportedProduct(config);
        // The bootloader also takes firmware addressed to its application.
        if (!isMakers(m, family, product) && !(config.boot && isMakers(m, family, config.model.product())))
            return std::nullopt;
        std::unique_lock lock(mutex);
        const std::uint8_t command = m[6];
        if (command == kLoaderCommand && m.size() == 9) {
            // Only remembered here; the restart command that follows acts on it.
            loader = m[7];
            return std::vector<Message>{};
        }
        if (command == kRestartCommand && m.size() == 10 && m[7] == 0x09 && m[8] == 0x58)
            return restart(pedal, config);
        if (command == kRestartCommand && m.size() == 10 && m[7] == 0x02 && m[8] == 0x00 &&
            model.form == UpdateForm::Long && !config.boot) {
            // The long form restarts into whatever image it holds.
            install(config);
            pedal.setConfig(config);
            lock.unlock();
            pedal.replug(usbPortName(config.model), Milliseconds(50));
            return std::vector<Message>{};
        }
        if ((command != 0x42 && command != 0x43) || m.size() < 10)
            return std::nullopt;

        const int n = ++received;
        // This fault comes before the split below, so it also strikes a short-form application;
        // silence, error statuses and wrong replies reach only pedals that answer.
        if (faults.vanish == n) {
            lock.unlock();
            pedal.replug(std::nullopt, Milliseconds(0));
            return std::vector<Message>{};
        }
        const bool answers = config.boot || model.form == UpdateForm::Long;
        if (!answers) {
            // The short form's application takes the file without replies.
            take(m);
            if (complete) {
                // The order matters: record() needs the messages that install() clears. Here the
                // new version is reported at once, with no restart.
                record(config);
                install(config);
                pedal.setConfig(config);
            }
            return std::vector<Message>{};
        }
        if (faults.silentAfter > 0 && n > faults.silentAfter)
            return std::vector<Message>{};
        std::uint8_t status = 0x00;
        if (faults.nack == n)
            status = 0x01;
        if (faults.fail > 0 && n >= faults.fail)
            status = 0x02;
        Message reply{0xF0, 0x00, 0x01, 0x55, family, product, command};
        // The reply looks like one from another family, for hosts that check whom an answer comes
        // from.
        if (faults.wrong == n)
            reply[4] = static_cast<std::uint8_t>(family + 1);
        // With this byte a reply is 10 bytes long, without it 9; the status is next to last in
        // both.
        if (model.subCodeReplies)
            reply.push_back(0x0C);
        reply.push_back(status);
        reply.push_back(0xF7);
        if (status == 0x00 && faults.wrong != n) {
            // Set by the first message the bootloader accepts, so from then on a restart needs a
            // whole image. A long-form application keeps running from its old image meanwhile.
            if (config.boot)
                applicationIntact = false;
            take(m);
            if (complete)
                record(config);
        }
        return std::vector<Message>{reply};
    }

    // Runs with the caller's lock held. What happens depends on the loader selected before and on
    // whether the pedal is in its bootloader; a combination not covered below changes nothing but
    // the selection.
    std::optional<std::vector<Message>> restart(SimPedal& pedal, PedalConfig config)
    {
        // Reading the selection also clears it, so each restart needs a new one, and a restart
        // without one is taken with no effect.
        const auto selected = std::exchange(loader, std::nullopt);
        if (!selected)
            return std::vector<Message>{};
        if (!config.boot && config.model.family() == 0x13 && *selected == kDfuLoader) {
            inDfu = true;
            pedal.replug(std::nullopt, Milliseconds(0));
            return std::vector<Message>{};
        }
        if (!config.boot && model.form == UpdateForm::Short && *selected == kBootLoader) {
            config.boot = true;
            pedal.setConfig(config);
            pedal.replug(bootPortName(config.model), Milliseconds(50));
            return std::vector<Message>{};
        }
        // userLoader comes from the model's table row: 0x03 for one model, 0x00 for the others.
        if (config.boot && *selected == model.userLoader) {
            // Back to the application only with a whole image.
            if (install(config))
                applicationIntact = true;
            else if (!applicationIntact)
                return std::vector<Message>{};
            config.boot = false;
            pedal.setConfig(config);
            pedal.replug(usbPortName(config.model), Milliseconds(50));
        }
        return std::vector<Message>{};
    }
};

// Returns null for a model with no table row outside families 0x12 and 0x18. The caller must keep
// the returned object, since it owns the state; once it is gone, the handler leaves every message
// to others.
std::shared_ptr<FirmwareResponder> FirmwareResponder::install(SimPedal& pedal, FirmwareFaults faults,
                                                              std::string recordDir)
{
    const std::uint8_t family = pedal.config().model.family();
    const auto model = updateModel(pedal.config().model.fidpid);
    if (!model && family != 0x12 && family != 0x18)
        return nullptr;
    auto responder = std::make_shared<FirmwareResponder>();
    responder->state_ = std::make_shared<State>();
    if (model)
        responder->state_->model = *model;
    if (family == 0x12)
        responder->state_->kind = State::Kind::Kavrinth;
    if (family == 0x18)
        responder->state_->kind = State::Kind::JQ;
    responder->state_->faults = faults;
    responder->state_->recordDir = std::move(recordDir);
    // A pedal that starts in its bootloader has no application to go back to, so it needs a whole
    // image before it can leave.
    responder->state_->applicationIntact = !pedal.config().boot;
    // The weak pointer keeps the pedal's handler from prolonging the state's life, while lock()
    // holds the state for the length of one message.
    std::weak_ptr<State> weak = responder->state_;
    // Registered last, when the state is fully set up, because messages can reach it from here on.
    pedal.addHandler([weak](const Message& m, SimPedal& p) -> std::optional<std::vector<Message>> {
        if (auto state = weak.lock())
            return state->handle(m, p);
        return std::nullopt;
    });
    return responder;
}

// Applies from the next message on. The message count runs on, so the new numbers must allow for
// what has already been received.
void FirmwareResponder::setFaults(FirmwareFaults faults)
{
    std::lock_guard lock(state_->mutex);
    state_->faults = faults;
}

// Counts whole firmware images and closed IR files; the JQ firmware parts are not included.
int FirmwareResponder::completedImages() const
{
    std::lock_guard lock(state_->mutex);
    return state_->completed;
}

bool FirmwareResponder::inDfuMode() const
{
    std::lock_guard lock(state_->mutex);
    return state_->inDfu;
}

// Ends DFU mode with a new bootcode and the pedal in its application. Only the config changes: the
// firmware version stays, and no replug is made here.
void FirmwareResponder::leaveDfuMode(SimPedal& pedal, const std::string& bootcode)
{
    std::lock_guard lock(state_->mutex);
    state_->inDfu = false;
    PedalConfig config = pedal.config();
    config.bootcode = bootcode;
    config.boot = false;
    pedal.setConfig(config);
}

int FirmwareResponder::firmwareMessages() const
{
    std::lock_guard lock(state_->mutex);
    return state_->received;
}

// Spaces are dropped from the model name, so "AB C" with serial bytes 01 02 gives
// DIR/ABC-0102.syx. recordedPartPath and recordedIrPath cut off the last four characters, so the
// extension must keep that length.
std::string recordPath(const std::string& dir, const PedalConfig& config)
{
    std::string word;
    for (char c : config.model.name)
        if (c != ' ')
            word.push_back(c);
    return dir + "/" + word + "-" + hexText(config.serial) + ".syx";
}

// Builds an image that State::take accepts if headerByte7 is 0x0C or 0x20, the values isHeader
// knows. A product of 0 means the model's own, and a version that isn't four characters long
// becomes "0105".
std::vector<Message> testImage(const Model& model, const std::string& version, int dataMessages, int dataBytes,
                               std::uint8_t headerByte7, std::uint8_t product)
{
    const std::uint8_t family = model.family();
    const std::uint8_t pid = product ? product : model.product();
    Message header{0xF0, 0x00, 0x01, 0x55, family, pid, 0x43, headerByte7};
    header.push_back(static_cast<unsigned char>((dataMessages >> 14) & 0x7F));
    header.push_back(static_cast<unsigned char>((dataMessages >> 7) & 0x7F));
    header.push_back(static_cast<unsigned char>(dataMessages & 0x7F));
    const std::string v = version.size() == 4 ? version : "0105";
    header.insert(header.end(),
                  {static_cast<unsigned char>(v[3]), static_cast<unsigned char>(v[2]), static_cast<unsigned char>(v[1]),
                   static_cast<unsigned char>(v[0] == '9' ? '9' : '0')});
    // Fifteen bytes are set so far; zeros fill up to 24 and the 0xF7 makes 25.
    header.resize(kHeaderSize - 1, 0x00);
    header.push_back(0xF7);
    std::vector<Message> image{header};
    for (int i = 0; i < dataMessages; ++i) {
        Message data{0xF0,
                     0x00,
                     0x01,
                     0x55,
                     family,
                     pid,
                     0x43,
                     0x01,
                     static_cast<unsigned char>((i >> 7) & 0x7F),
                     static_cast<unsigned char>(i & 0x7F)};
        for (int k = 0; k < dataBytes; ++k)
            data.push_back(static_cast<unsigned char>((i * 31 + k * 7) & 0x7F));
        data.push_back(0xF7);
        image.push_back(std::move(data));
    }
    return image;
}

// The first message carries just the version and is not addressed to 0x42, so the bootloader does
// not store it. The data messages each repeat the total and the version, which handleKavrinth
// reads from index 0.
std::vector<Message> kavrinthTestImage(const Model& model, const std::string& version, int dataMessages, int dataBytes)
{
    const std::string v = version.size() == 4 ? version : "0105";
    Message header{0xF0, 0x00, 0x01, 0x55, model.family(), model.product(), 0x20};
    header.insert(header.end(), v.begin(), v.end());
    header.push_back(0xF7);
    std::vector<Message> image{header};
    for (int i = 0; i < dataMessages; ++i) {
        Message data{0xF0,
                     0x00,
                     0x01,
                     0x55,
                     0x42,
                     0x0E,
                     static_cast<unsigned char>((i >> 7) & 0x7F),
                     static_cast<unsigned char>(i & 0x7F),
                     0x00,
                     static_cast<unsigned char>((dataMessages >> 7) & 0x7F),
                     static_cast<unsigned char>(dataMessages & 0x7F)};
        data.insert(data.end(), v.begin(), v.end());
        for (int k = 0; k < dataBytes; ++k)
            data.push_back(static_cast<unsigned char>((i * 13 + k * 5) & 0x7F));
        data.push_back(0xF7);
        image.push_back(std::move(data));
    }
    return image;
}

// Matches takePart: a 16-byte header, the shortest it accepts, then data messages with the kind in
// byte 8 and the index in bytes 9 and 10. The kind must not be 0x01, which marks data.
std::vector<Message> jqTestPart(const Model& model, char kind, const std::string& version, int dataMessages,
                                int dataBytes)
{
    const std::string v = version.size() == 4 ? version : "0105";
    const unsigned char f = model.family();
    const unsigned char p = model.product();
    Message header{0xF0,
                   0x00,
                   0x01,
                   0x55,
                   f,
                   p,
                   'C',
                   static_cast<unsigned char>(kind),
                   static_cast<unsigned char>((dataMessages >> 14) & 0x7F),
                   static_cast<unsigned char>((dataMessages >> 7) & 0x7F),
                   static_cast<unsigned char>(dataMessages & 0x7F),
                   static_cast<unsigned char>(v[3]),
                   static_cast<unsigned char>(v[2]),
                   static_cast<unsigned char>(v[1]),
                   static_cast<unsigned char>(v[0] == '9' ? '9' : '0'),
                   0xF7};
    std::vector<Message> part{header};
    for (int i = 0; i < dataMessages; ++i) {
        Message data{0xF0,
                     0x00,
                     0x01,
                     0x55,
                     f,
                     p,
                     'C',
                     0x01,
                     static_cast<unsigned char>(kind),
                     static_cast<unsigned char>((i >> 7) & 0x7F),
                     static_cast<unsigned char>(i & 0x7F)};
        for (int k = 0; k < dataBytes; ++k)
            data.push_back(static_cast<unsigned char>((i * 17 + k * 3 + kind) & 0x7F));
        data.push_back(0xF7);
        part.push_back(std::move(data));
    }
    return part;
}

// The counterpart of takeIr: an opening text with the path, the packed frames and a closing text.
// frameSize counts bytes before packing and must be above zero, since the loop advances by it. The
// name must hold no quote, where takeIr would end it.
std::vector<Message> jqTestIr(const Model& model, const std::string& name, int payloadBytes, int frameSize)
{
    const unsigned char f = model.family();
    const unsigned char p = model.product();
    auto text = [&](const std::string& json) {
        Message m{0xF0, 0x00, 0x01, 0x55, f, p, 'P', 0x00};
        m.insert(m.end(), json.begin(), json.end());
        m.push_back(0xF7);
        return m;
    };
    std::vector<Message> file{text("{\"path\":\"/ir/" + name + "\"}")};
    for (int start = 0; start < payloadBytes; start += frameSize) {
        const int count = std::min(frameSize, payloadBytes - start);
        Message frame{0xF0,
                      0x00,
                      0x01,
                      0x55,
                      f,
                      p,
                      'P',
                      0x01,
                      static_cast<unsigned char>((count >> 7) & 0x7F),
                      static_cast<unsigned char>(count & 0x7F)};
        // Packs seven bytes into eight. For the first seven, 0B 30 55 7A 9F C4 E9, the last three
        // have their high bit set, so the group is 07 followed by 0B 30 55 7A 1F 44 69.
        for (int g = 0; g < count; g += 7) {
            const int n = std::min(7, count - g);
            unsigned char top = 0;
            std::vector<unsigned char> low;
            for (int k = 0; k < n; ++k) {
                const auto byte = static_cast<unsigned char>((start + g + k) * 37 + 11);
                if (byte & 0x80)
                    top |= static_cast<unsigned char>(1u << (6 - k));
                low.push_back(byte & 0x7F);
            }
            frame.push_back(top);
            frame.insert(frame.end(), low.begin(), low.end());
        }
        frame.push_back(0xF7);
        file.push_back(std::move(frame));
    }
    // Contains neither "/ir/" nor "cmd", so handleJQ takes it as part of the IR file and takeIr
    // closes the file with it.
    file.push_back(text("{\"done\":1}"));
    return file;
}

std::string recordedPartPath(const std::string& dir, const PedalConfig& config, char kind)
{
    const std::string base = recordPath(dir, config);
    char suffix[16];
    // The cast keeps a kind of 0x80 or above at two digits where char is signed. Kind 0x41 gives
    // "-part41.syx", which fits the buffer with its terminator.
    std::snprintf(suffix, sizeof suffix, "-part%02X.syx", static_cast<unsigned char>(kind));
    return base.substr(0, base.size() - 4) + suffix;
}

std::string recordedIrPath(const std::string& dir, const PedalConfig& config, const std::string& name)
{
    const std::string base = recordPath(dir, config);
    return base.substr(0, base.size() - 4) + "-ir-" + name + ".bin";
}

// Joins the messages with nothing in between; each keeps its own 0xF0 and 0xF7, which mark the
// borders in the file.
std::vector<unsigned char> fileBytes(const std::vector<Message>& messages)
{
    std::vector<unsigned char> bytes;
    for (const auto& m : messages)
        bytes.insert(bytes.end(), m.begin(), m.end());
    return bytes;
}

} // namespace PedalSim
