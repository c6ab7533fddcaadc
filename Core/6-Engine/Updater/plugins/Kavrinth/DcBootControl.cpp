#include "DcBootControl.h"

#include "DcMidiTrigger.h"
#include "HexUtil.h"
#include "Updater/Connection.h"
#include "Updater/Timing.h"

namespace Updater {

namespace {

using ms = std::chrono::milliseconds;

constexpr const char* kIdentityRequest = "F0 7E vv 06 01 F7";
constexpr const char* kIdentityReply = "F0 7E .. 06 02 00 01 55";
constexpr const char* kBlindIdentityReply = "F0 7E .. 06";
constexpr const char* kEnableRequest = "F0 00 01 55 42 11 F7";
constexpr const char* kEnableReply = "F0 00 01 55 42 11 .. F7";
constexpr const char* kRestartRequest = "F0 00 01 55 42 01 F7";
constexpr const char* kBankReply = "F0 00 01 55 42 0[89] .. ..";
constexpr const char* kProductCheck = "F0 00 01 55 42 0D 02 00 0F 0F 0F 0F 08 F7";
constexpr const char* kProductReply = "F0 00 01 55 42 0D 02 00 0F 0F 0F 0F 08 0%1 0%2 .. .. F7";
constexpr const char* kMaker = "F0 00 01 55";

// The reply has exactly the pattern's length and fits it nibble by nibble.
bool fitsExactly(const DcMidiData& reply, const std::string& pattern)
{
    std::vector<HexUtil::DcChar> matchers;
    HexUtil::pattern(pattern, matchers);
    if (reply.length() * 2 != matchers.size())
        return false;
    for (unsigned i = 0; i < reply.length(); ++i)
        if (matchers[2 * i] != static_cast<char>(reply[static_cast<int>(i)] >> 4) ||
            matchers[2 * i + 1] != static_cast<char>(reply[static_cast<int>(i)] & 0x0F))
            return false;
    return true;
}

Timing::Kavrinth limits() { return Timing::current().kavrinth; }

} // namespace

void DcIdentiyInfo::fromIdentData(const DcMidiData& reply)
{
    family = reply.length() > 8 ? reply[8] : 0;
    product = reply.length() > 10 ? reply[10] : 0;
}

void DcCodeBankInfo::init(const DcMidiData& reply)
{
    clear();
    if (fitsExactly(reply, "F0 00 01 55 42 0[89] 02 F7"))
        return;
    if (!fitsExactly(reply, "F0 00 01 55 42 0[89] .. .. .. .. .. .. .. .. .. .. .. .. .. F7"))
        return;
    present = true;
    codeVersion = reply.toAsciiString(6, 4);
    std::int64_t size = 0;
    for (int i = 0; i < 8; ++i)
        size = (size << 4) | (reply[10 + i] & 0x0F);
    codeSize = static_cast<std::int32_t>(size);
    active = reply[18] == 0x01;
}

DcBootControl::DcBootControl(std::shared_ptr<MidiConnection> connection, DcIdentiyInfo own, bool blind)
    : connection_(std::move(connection)), blind_(blind), own_(std::move(own))
{
}

bool DcBootControl::exchange(const DcMidiData& request, const std::string& pattern, int timeoutMs, DcMidiData* reply)
{
    if (!connection_)
        return false;
    auto trigger = std::make_shared<DcMidiTrigger>(pattern);
    if (!connection_->sendAndWait(request.data(), trigger, timeoutMs, false))
        return false;
    if (!reply)
        return true;
    return trigger->dequeue(*reply);
}

bool DcBootControl::identify(DcIdentiyInfo& info)
{
    DcMidiData request;
    request.setData(kIdentityRequest, 0x7F);
    if (!connection_)
        return false;
    auto trigger = std::make_shared<DcMidiTrigger>(blind_ ? kBlindIdentityReply : kIdentityReply);
    if (!connection_->sendAndWait(request.data(), trigger, limits().identify, false))
        return false;
    if (own_.isEmpty())
        return true;
    DcMidiData reply;
    if (!trigger->dequeue(reply))
        return false;
    if (blind_)
        info = own_;
    else
        info.fromIdentData(reply);
    return true;
}

bool DcBootControl::isBootcode()
{
    return exchange(DcMidiData("F0 00 01 55 42 08 F7"), blind_ ? kMaker : kBankReply, limits().bootcodeCheck);
}

DcMidiData DcBootControl::makePrivateResetCmd()
{
    DcIdentiyInfo scratch;
    if (!identify(scratch))
        return {};
    DcMidiData reset;
    reset.setData(kPrivateResetPartial, own_.family, own_.product);
    return reset;
}

bool DcBootControl::enableBootcode()
{
    if (isBootcode())
        return true;
    const DcMidiData reset = makePrivateResetCmd();
    if (reset.length() == 0)
        return false;
    const auto timing = limits();
    auto trigger = std::make_shared<DcMidiTrigger>(kEnableReply);
    connection_->sendWithoutResponse(reset.data());
    Timing::sleep(timing.afterPrivateReset);
    DcMidiData reply;
    bool answered = false;
    const DcMidiData enable(kEnableRequest);
    for (int poll = 0; poll < timing.enablePolls && !answered; ++poll) {
        connection_->sendAndWait(enable.data(), trigger, timing.enablePoll, false);
        Timing::sleep(timing.betweenPolls);
        answered = trigger->dequeue(reply);
    }
    if (blind_)
        return true;
    const DcMidiData restart(kRestartRequest);
    std::vector<std::uint8_t> any;
    if (answered && reply == "F0 00 01 55 42 11 00 F7") {
        if (isBootcode())
            return true;
        return connection_->sendAndWait(restart.data(), &any, timing.restart);
    }
    if (answered && (reply == "F0 00 01 55 42 11 01 F7" || reply == "F0 00 01 55 42 11 02 F7"))
        return false;
    connection_->sendAndWait(restart.data(), &any, timing.restart);
    return false;
}

bool DcBootControl::checkPid(int value)
{
    const auto high = static_cast<std::uint8_t>((value / 256) % 256);
    const auto low = static_cast<std::uint8_t>(value % 256);
    return exchange(DcMidiData(kProductCheck), buildString(kProductReply, {high, low}), limits().productCheck);
}

bool DcBootControl::writeMidi(DcMidiData& message)
{
    if (connection_)
        connection_->sendWithoutResponse(message.data());
    return true;
}

bool DcBootControl::writeFirmwareUpdateMsg(DcMidiData& message, int timeoutMs)
{
    if (message.length() < 9)
        return false;
    message[8] = 0x03;
    DcMidiData reply;
    if (!exchange(message, blind_ ? kMaker : kFUResponcePattern, timeoutMs, &reply))
        return false;
    if (blind_) {
        if (reply.match("F0 00 01 55 42 00"))
            reply = DcMidiData(kFUGood);
        else if (reply.match("F0 00 01 55 42 01"))
            reply = DcMidiData(kFUBad);
        else if (reply.match("F0 00 01 55 42 02"))
            reply = DcMidiData(kFUFailed);
    }
    return reply == kFUGood;
}

bool DcBootControl::writeJQ(DcMidiData& message, const std::string& prefix, int timeoutMs, const std::string& goodEnd)
{
    DcMidiData reply;
    if (!exchange(message, prefix, timeoutMs, &reply))
        return false;
    return reply.toString() == prefix + goodEnd;
}

bool DcBootControl::writeFirmwareUpdateMsgJQ(DcMidiData& message, const std::string& prefix, int timeoutMs)
{
    return writeJQ(message, prefix, timeoutMs, " 00 F7");
}

bool DcBootControl::writeFirmwareUpdateMsgJQIR(DcMidiData& message, const std::string& prefix, int timeoutMs)
{
    return writeJQ(message, prefix, timeoutMs, " 45 F7");
}

bool DcBootControl::exitBoot(DcIdentiyInfo* info)
{
    DcMidiData reply;
    if (!exchange(DcMidiData(kRestartRequest), blind_ ? kBlindIdentityReply : kIdentityReply, limits().exitBoot,
                  info ? &reply : nullptr))
        return false;
    if (info)
        info->fromIdentData(reply);
    return true;
}

bool DcBootControl::getBootCodeInfo(DcBootCodeInfo& info)
{
    if (!isBootcode())
        return false;
    DcIdentiyInfo scratch;
    if (identify(scratch))
        info.setVersion(scratch.version);
    for (int bank = 0; bank < 2; ++bank) {
        DcMidiData reply;
        DcCodeBankInfo record;
        if (exchange(DcMidiData(bank == 0 ? "F0 00 01 55 42 08 F7" : "F0 00 01 55 42 09 F7"), kBankReply,
                     limits().bankInfo, &reply))
            record.init(reply);
        info.setBank(bank, record);
    }
    return info.isOk();
}

std::string DcBootControl::getBankInfoString()
{
    DcBootCodeInfo info;
    return getBootCodeInfo(info) ? std::string() : std::string("Failed to access boot code information");
}

bool DcBootControl::activateBank(int bank)
{
    if (blind_ || (bank != 0 && bank != 1) || !isBootcode())
        return false;
    const int limit = limits().activate;
    const char* first = bank == 0 ? "F0 00 01 55 42 02 F7" : "F0 00 01 55 42 03 F7";
    const char* firstReply = bank == 0 ? "F0 00 01 55 42 02 00 F7" : "F0 00 01 55 42 03 00 F7";
    const char* second = bank == 0 ? "F0 00 01 55 42 05 F7" : "F0 00 01 55 42 04 F7";
    const char* secondReply = bank == 0 ? "F0 00 01 55 42 05 00 F7" : "F0 00 01 55 42 04 00 F7";
    return exchange(DcMidiData(first), firstReply, limit) && exchange(DcMidiData(second), secondReply, limit);
}

bool DcBootControl::privateReset() { return makePrivateResetCmd().length() != 0; }

} // namespace Updater
