/*
 * Plays the device end of a MIDI conversation: it records what arrives, decides on the answers and
 * hands them to the attached link. receive offers a message to the installed handlers and, if none
 * takes it, to the built-in identity, serial-number and updater replies, which are made from the
 * current configuration. One mutex guards configuration, behaviour, handlers, link and record; it
 * is released before a handler or the link is called. The waiting methods sleep until receive has
 * recorded something that fits. A configuration gets in only through validate, and the reply
 * builders rely on that.
 */
#include "SimPedal.h"

#include <stdexcept>

namespace PedalSim {

namespace {

constexpr unsigned char kSerialCode = 0x21;
constexpr std::uint8_t kKavrinthFamily = 0x12;
constexpr std::size_t kKavrinthSerialSize = 8;
constexpr std::size_t kMinSerialSize = 6;

// An id of 7F in the request addresses every device; any other must equal the pedal's own.
bool isIdentityRequestFor(const Message& m, std::uint8_t deviceId)
{
    return m.size() == 6 && m[0] == kSysEx && m[1] == 0x7E && (m[2] == 0x7F || m[2] == deviceId) && m[3] == 0x06 &&
           m[4] == 0x01 && m[5] == kEnd;
}

// Compares with the reported product, so a pedal in boot mode does not take the request that
// serialRequest builds for its normal mode: model 1303 then expects 43 instead of 03.
bool isSerialRequestFor(const Message& m, const PedalConfig& config)
{
    return m.size() == 8 && m[0] == kSysEx && m[1] == 0x00 && m[2] == 0x01 && m[3] == 0x55 &&
           m[4] == config.model.family() && m[5] == reportedProduct(config) && m[6] == kSerialCode && m[7] == kEnd;
}

bool isRecoveryLoader(const Model& model)
{
    return model.fidpid == 0x1301 || model.fidpid == 0x1302 || model.fidpid == 0x1501;
}

// Spoils a finished reply in one respect. Length removes the byte before the closing F7, so the
// frame still ends properly but is one byte short. Manufacturer overwrites the byte at
// manufacturerEnd, the last of the three manufacturer bytes, turning 55 into 54.
Message corrupted(Message reply, Corruption corruption, std::size_t manufacturerEnd)
{
    switch (corruption) {
    case Corruption::None:
        break;
    case Corruption::Length:
        if (reply.size() >= 2)
            reply.erase(reply.end() - 2);
        break;
    case Corruption::Manufacturer:
        if (reply.size() > manufacturerEnd)
            reply[manufacturerEnd] = 0x54;
        break;
    }
    return reply;
}

} // namespace

// Returns the first fault found as text, or nothing when the configuration is usable. The
// constructor and setConfig throw that text.
std::optional<std::string> validate(const PedalConfig& config)
{
    if (config.model.fidpid == 0)
        return "no model";
    if (config.deviceId > 0x7F)
        return "the device id must be 0 to 7F";
    if (config.firmware.size() != 4)
        return "the firmware must be four digits";
    for (char c : config.firmware)
        if (c < '0' || c > '9')
            return "the firmware must be four digits";
    // An empty DSP version is allowed; updaterReply then reports the firmware digits in its place.
    if (!config.dsp.empty()) {
        if (config.dsp.size() != 4)
            return "the DSP version must be four digits";
        for (char c : config.dsp)
            if (c < '0' || c > '9')
                return "the DSP version must be four digits";
    }
    // The serial number travels inside a SysEx frame, where a byte with the high bit set would be
    // read as a status byte.
    for (unsigned char b : config.serial)
        if (b > 0x7F)
            return "every serial-number byte must be 00 to 7F";
    if (config.model.family() == kKavrinthFamily) {
        if (config.serial.size() != kKavrinthSerialSize)
            return "a serial number of family 12 has exactly 8 bytes";
    } else if (config.serial.size() < kMinSerialSize) {
        return "a serial number has at least 6 bytes";
    }
    return std::nullopt;
}

// The product byte for the current mode. In boot mode 1303 reports 43 and 1502 reports 42, but the
// recovery-loader models all report 41, so 1302 gives 41 and not 42. Requests are matched against
// this value and replies carry it.
std::uint8_t reportedProduct(const PedalConfig& config)
{
    if (!config.boot)
        return config.model.product();
    if (isRecoveryLoader(config.model))
        return 0x41;
    return static_cast<std::uint8_t>(config.model.product() + 0x40);
}

std::string bootPortName(const Model& model)
{
    // This family keeps its normal port name in boot mode, so the test comes before all the
    // others.
    if (model.family() == kKavrinthFamily)
        return usbPortName(model);
    if (isRecoveryLoader(model))
        return "Velmora_Recover MIDI 1";
    // The bootloaders name their ports with the word their maker gives the model.
    switch (model.fidpid) {
    case 0x1902:
        return "HOLM Update MIDI 1";
    case 0x1503:
        return "Wendle Update MIDI 1";
    case 0x1801:
    case 0x1802:
        return "CendralJQ Update MIDI 1";
    default:
        break;
    }
    std::string word;
    for (char c : model.name)
        if (c != ' ')
            word.push_back(c);
    return word + " Update MIDI 1";
}

// Puts the low 14 bits of the seed into the last two bytes, seven bits each: seed 300 ends in 02
// 2C. Seeds 16384 apart therefore give the same number. Family 12 gets two more zeros after the
// model bytes, which makes the 8 bytes validate demands.
Message defaultSerial(const Model& model, unsigned seed)
{
    Message serial{static_cast<unsigned char>(model.family() & 0x7F),
                   static_cast<unsigned char>(model.product() & 0x7F),
                   0x00,
                   0x00,
                   static_cast<unsigned char>((seed >> 7) & 0x7F),
                   static_cast<unsigned char>(seed & 0x7F)};
    if (model.family() == kKavrinthFamily)
        serial.insert(serial.begin() + 2, {0x00, 0x00});
    return serial;
}

// The masks keep the message well formed for any argument: the channel is cut to 0 to 15, and both
// data bytes to seven bits. Channel 2 gives the status byte B2.
Message controlChange(std::uint8_t controller, std::uint8_t value, std::uint8_t channel)
{
    return {static_cast<unsigned char>(0xB0 | (channel & 0x0F)), static_cast<unsigned char>(controller & 0x7F),
            static_cast<unsigned char>(value & 0x7F)};
}

Message programChange(std::uint8_t program, std::uint8_t channel)
{
    return {static_cast<unsigned char>(0xC0 | (channel & 0x0F)), static_cast<unsigned char>(program & 0x7F)};
}

Message bankSelect(std::uint8_t bank, std::uint8_t channel) { return controlChange(0, bank, channel); }

Message identityRequest(std::uint8_t deviceId) { return {kSysEx, 0x7E, deviceId, 0x06, 0x01, kEnd}; }

Message serialRequest(const Model& model)
{
    return {kSysEx, 0x00, 0x01, 0x55, model.family(), model.product(), kSerialCode, kEnd};
}

SimPedal::SimPedal(PedalConfig config, Behaviour behaviour) : behaviour_(behaviour)
{
    if (auto fault = validate(config))
        throw std::invalid_argument(*fault);
    config_ = std::move(config);
}

PedalConfig SimPedal::config() const
{
    std::lock_guard lock(mutex_);
    return config_;
}

void SimPedal::setConfig(PedalConfig config)
{
    // Checked before anything is stored, so a refused configuration leaves the old one in force.
    if (auto fault = validate(config))
        throw std::invalid_argument(*fault);
    std::lock_guard lock(mutex_);
    config_ = std::move(config);
}

Behaviour SimPedal::behaviour() const
{
    std::lock_guard lock(mutex_);
    return behaviour_;
}

void SimPedal::setBehaviour(Behaviour behaviour)
{
    std::lock_guard lock(mutex_);
    behaviour_ = behaviour;
    // Forgets earlier answers, so a behaviour that answers once gets its one identity and one
    // serial reply afresh.
    answeredIdentity_ = false;
    answeredSerial_ = false;
}

void SimPedal::addHandler(Handler handler)
{
    std::lock_guard lock(mutex_);
    // Shared ownership lets receive copy the list cheaply and run the handlers without the lock,
    // even while another is being added.
    handlers_.push_back(std::make_shared<Handler>(std::move(handler)));
}

void SimPedal::addFirstHandler(Handler handler)
{
    std::lock_guard lock(mutex_);
    // Goes before those already installed, and so can take a message away from them.
    handlers_.insert(handlers_.begin(), std::make_shared<Handler>(std::move(handler)));
}

bool SimPedal::send(const Message& message, Milliseconds delay)
{
    std::shared_ptr<PedalLink> link;
    {
        std::lock_guard lock(mutex_);
        // The pedal holds its link weakly. The pointer gained here keeps the link alive through
        // transmit, which runs without the lock so that it may call back into the pedal.
        link = link_.lock();
    }
    if (!link)
        return false;
    link->transmit(message, delay);
    return true;
}

bool SimPedal::replug(std::optional<std::string> portName, Milliseconds after)
{
    std::shared_ptr<PedalLink> link;
    {
        std::lock_guard lock(mutex_);
        link = link_.lock();
    }
    return link && link->replug(*this, std::move(portName), after);
}

// Always 17 bytes, with the firmware as ASCII digits: "0133" becomes 30 31 33 33 just before F7.
Message SimPedal::identityReply() const
{
    const PedalConfig c = config();
    Message reply{kSysEx,           0x7E, c.deviceId,         0x06, 0x02, 0x00, 0x01, 0x55,
                  c.model.family(), 0x00, reportedProduct(c), 0x00};
    reply.insert(reply.end(), c.firmware.begin(), c.firmware.end());
    reply.push_back(kEnd);
    return reply;
}

Message SimPedal::serialReply() const
{
    const PedalConfig c = config();
    Message reply{kSysEx, 0x00, 0x01, 0x55, c.model.family(), reportedProduct(c)};
    // Family 0x12 answers in its short form: no reply code, the serial number right after the model.
    if (c.model.family() != kKavrinthFamily)
        reply.insert(reply.end(), {kSerialCode, 0x00});
    reply.insert(reply.end(), c.serial.begin(), c.serial.end());
    reply.push_back(kEnd);
    return reply;
}

// Answers the requests that share the manufacturer and model header. The byte at index 6 and the
// exact length pick the reply; anything else returns empty and stays unanswered.
std::optional<Message> SimPedal::updaterReply(const Message& m) const
{
    const PedalConfig c = config();
    const std::uint8_t family = c.model.family();
    const std::uint8_t product = reportedProduct(c);
    if (m.size() < 8 || m[0] != kSysEx || m[1] != 0x00 || m[2] != 0x01 || m[3] != 0x55 || m[4] != family ||
        m[5] != product || m.back() != kEnd)
        return std::nullopt;
    const Message head{kSysEx, 0x00, 0x01, 0x55, family, product};
    // The DSP version: 22 bytes, the version at 8 to 11, the valid flag at 20.
    if (m.size() == 9 && m[6] == 0x42 && (m[7] == 0x08 || m[7] == 0x09) && (family == 0x13 || family == 0x15)) {
        // The reply repeats the request's own selector, 08 or 09, and the digits are the same for
        // both.
        const std::string digits = c.dsp.empty() ? c.firmware : c.dsp;
        Message reply = head;
        reply.insert(reply.end(), {0x42, m[7]});
        for (std::size_t i = 0; i < 4; ++i)
            reply.push_back(static_cast<unsigned char>(i < digits.size() ? digits[i] : '0'));
        reply.insert(reply.end(), 8, 0x00);
        reply.insert(reply.end(), {0x01, kEnd});
        return reply;
    }
    // The recovery loader tells which of the two models it serves.
    if (m.size() == 8 && m[6] == 0x2F && family == 0x13 && product == 0x41) {
        Message reply = head;
        reply.insert(reply.end(),
                     {0x2F, 0x00, 0x13, 0x00, static_cast<unsigned char>(c.model.fidpid == 0x1302 ? 2 : 1), kEnd});
        return reply;
    }
    // The boot code's version: 39 for a beta or 00, then major, tens, units.
    if (m.size() == 8 && m[6] == 0x32 && c.bootcode.size() == 4) {
        // These digits go out as plain values, not as ASCII: "0123" becomes 00 01 02 03, and
        // "9012" becomes 39 00 01 02.
        Message reply = head;
        reply.push_back(0x32);
        reply.push_back(c.bootcode[0] == '9' ? 0x39 : 0x00);
        for (std::size_t i = 1; i < 4; ++i)
            reply.push_back(static_cast<unsigned char>(c.bootcode[i] - '0'));
        reply.push_back(kEnd);
        return reply;
    }
    // The bootloader's version: beta flag, major, tens, units.
    if (m.size() == 8 && m[6] == 0x2E && c.boot) {
        // Given only in boot mode, and taken from the firmware setting: "0133" becomes 00 01 03
        // 03. A leading 9 is sent as 09 here, where the boot code's reply has 39.
        Message reply = head;
        reply.push_back(0x2E);
        reply.push_back(c.firmware[0] == '9' ? 0x09 : 0x00);
        for (std::size_t i = 1; i < 4; ++i)
            reply.push_back(static_cast<unsigned char>(c.firmware[i] - '0'));
        reply.push_back(kEnd);
        return reply;
    }
    return std::nullopt;
}

void SimPedal::receive(const Message& message, std::chrono::steady_clock::time_point sentAt)
{
    std::vector<std::shared_ptr<Handler>> handlers;
    Behaviour behaviour;
    PedalConfig config;
    {
        // Recording and copying happen under one lock, so the whole message is handled with the
        // handlers, behaviour and configuration in force on its arrival. It is recorded before any
        // answer, hence a waiting caller sees it even from a silent pedal.
        std::lock_guard lock(mutex_);
        received_.push_back(Received{sentAt, message});
        handlers = handlers_;
        behaviour = behaviour_;
        config = config_;
    }
    recorded_.notify_all();

    std::vector<Message> answers;
    bool taken = false;
    for (const auto& handler : handlers) {
        // The first handler that returns a value ends the search. An empty list also counts as
        // taken and suppresses the built-in reply; only an empty optional passes the message on.
        if (auto result = (*handler)(message, *this)) {
            answers = std::move(*result);
            taken = true;
            break;
        }
    }
    if (!taken) {
        if (isIdentityRequestFor(message, config.deviceId)) {
            {
                std::lock_guard lock(mutex_);
                // Tested and set under the same lock, so two messages arriving on different
                // threads cannot both get the single answer.
                if (behaviour.silent || (behaviour.once && answeredIdentity_))
                    return;
                answeredIdentity_ = true;
            }
            // Only the identity and serial replies are ever corrupted. The index is that of the
            // last manufacturer byte: 7 here, 3 in the serial reply.
            answers.push_back(corrupted(identityReply(), behaviour.corruption, 7));
        } else if (isSerialRequestFor(message, config)) {
            {
                std::lock_guard lock(mutex_);
                if (behaviour.silent || (behaviour.once && answeredSerial_))
                    return;
                answeredSerial_ = true;
            }
            answers.push_back(corrupted(serialReply(), behaviour.corruption, 3));
        } else if (auto reply = updaterReply(message)) {
            answers.push_back(std::move(*reply));
        }
    }
    // Handlers have run by now, with any effects of their own; a silent pedal merely discards what
    // they returned.
    if (behaviour.silent)
        return;
    // Each answer gets the same delay, counted from its own send, so several do not add up.
    for (const auto& answer : answers)
        send(answer, behaviour.delay);
}

// One link at a time. Attaching the current link again succeeds, and a link that has been
// destroyed no longer blocks a new one.
bool SimPedal::attach(const std::shared_ptr<PedalLink>& link)
{
    std::lock_guard lock(mutex_);
    auto current = link_.lock();
    if (current && current != link)
        return false;
    link_ = link;
    return true;
}

void SimPedal::detach(const PedalLink* link)
{
    std::lock_guard lock(mutex_);
    // A late detach from a former link must not cut off the one that has replaced it.
    if (link_.lock().get() == link)
        link_.reset();
}

bool SimPedal::isAttached() const
{
    std::lock_guard lock(mutex_);
    return !link_.expired();
}

std::vector<Received> SimPedal::received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

std::size_t SimPedal::receivedCount() const
{
    std::lock_guard lock(mutex_);
    return received_.size();
}

void SimPedal::clearReceived()
{
    std::lock_guard lock(mutex_);
    received_.clear();
}

// Messages recorded before the call count as well. match runs with the mutex held, so arriving
// messages wait for it. The result is a copy, empty when the limit passes without a match.
std::optional<Received> SimPedal::waitForMessage(const std::function<bool(const Message&)>& match,
                                                 Milliseconds limit) const
{
    std::unique_lock lock(mutex_);
    // Remembers how far the search has come, so that a wake-up tests the new messages and not the
    // whole record again.
    std::size_t checked = 0;
    std::optional<Received> found;
    recorded_.wait_for(lock, limit, [&] {
        if (checked > received_.size()) // cleared meanwhile
            checked = 0;
        for (; checked < received_.size(); ++checked)
            if (match(received_[checked].bytes)) {
                found = received_[checked];
                return true;
            }
        return false;
    });
    return found;
}

std::optional<Received> SimPedal::waitForMessage(const Message& exact, Milliseconds limit) const
{
    return waitForMessage([&exact](const Message& m) { return m == exact; }, limit);
}

bool SimPedal::waitForMatches(const std::function<bool(const Message&)>& match, std::size_t count,
                              Milliseconds limit) const
{
    std::unique_lock lock(mutex_);
    return recorded_.wait_for(lock, limit, [&] {
        // Counted from the start at each wake-up, so messages removed by clearReceived no longer
        // contribute. A count of 0 is met at once.
        std::size_t n = 0;
        for (const auto& received : received_)
            n += match(received.bytes) ? 1 : 0;
        return n >= count;
    });
}

// Compares with the record as it stands, not with a running total: after clearReceived the count
// begins again at zero.
bool SimPedal::waitForCount(std::size_t count, Milliseconds limit) const
{
    std::unique_lock lock(mutex_);
    return recorded_.wait_for(lock, limit, [&] { return received_.size() >= count; });
}

} // namespace PedalSim
