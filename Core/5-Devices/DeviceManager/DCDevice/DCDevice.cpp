/*
 * Runs one pedal as a device object: builds its parameter records and live state from the model
 * code of its connection, follows connects and disconnects, turns received messages into typed
 * replies, and switches polling on and off. A message enters through processInput, is read into a
 * reply object, is applied to the live state, and goes back to the caller as that reply. Callers,
 * queues and the polling thread share the connection, the pending requests, the remembered reports
 * and the polling state, which are reached through mutexes or atomics. Teardown follows an order:
 * requests stop first, the polling thread ends next, the queues stop last.
 */
#include "DeviceManager/DCDevice/DCDevice.h"
#include "Profiles/ModelProfile.h"

#include "Registry/ValueMapper.h"
#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/Discovery/PresetLoadingManager.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/DCDevice/StoreCommands.h"
#include "DeviceManager/Requests/PresetListRequest.h"
#include "DispatchQueue/DispatchQueue.h"
#include "DispatchQueue/GlobalQueue.h"
#include "EventCenter/DTO.h"
#include "Parsers/JSON_Parser.h"
#include "Json/RapidJson.h"
#include "Logger.h"
#include "Models/PresetOperations.h"
#include "Utils/DroppedException.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <type_traits>
#include <stdexcept>

// One lock for all devices in the process, not one for each. startPolling holds it while it
// changes the state, so whoever holds it keeps polling from being started or resumed on any pedal;
// stopPolling does not take it.
std::mutex readPresetsJQ;

namespace DC {

namespace {

// A free function because the constructors call it for the base class, before any member exists.
// The base is initialised before mMidiDevice, so the connection is still there to be read and is
// moved only afterwards.
DeviceType typeOf(const std::shared_ptr<MidiDevice>& connection)
{
    return connection ? DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint32_t>(connection->fidpid())) : None;
}

void textLog(const std::string& text) { Util::Logger::getInstance().addLog(Util::LoggerTag::Midi, text); }

const std::map<std::int32_t, std::string>& ledColours()
{
    // Allocated once and never freed, so code that still runs while the program exits can go on
    // using the reference.
    static const auto& colours = *new std::map<std::int32_t, std::string>{
        {0, "off"}, {1, "aqua"},  {2, "blue"},   {3, "green"},   {4, "orange"},      {5, "purple"},
        {6, "red"}, {7, "white"}, {8, "yellow"}, {9, "dim red"}, {10, "dim yellow"}, {11, "custom"}};
    return colours;
}

} // namespace

// ---- names

std::string DCDevice::polingStateName(PolingState state, bool prefixed)
{
    // Stays in place for a value that matches none of the cases, such as a number cast to the
    // enumeration.
    const char* name = "UNKNOWN";
    switch (state) {
    case PolingState::INITIAL:
        name = "INITIAL";
        break;
    case PolingState::RUNNING:
        name = "RUNNING";
        break;
    case PolingState::WAIT_PAUSE:
        name = "WAIT_PAUSE";
        break;
    case PolingState::PAUSED:
        name = "PAUSED";
        break;
    case PolingState::WAIT_STOP:
        name = "WAIT_STOP";
        break;
    case PolingState::STOPPED:
        name = "STOPPED";
        break;
    }
    return prefixed ? std::string("POLL::") + name : std::string(name);
}

std::string DCDevice::polingThreadName(unsigned fidpid)
{
    char digits[8];
    // The mask keeps the code to four hex digits, which with the ending zero fit the buffer:
    // 0x1A2B gives "DCDevice::poling(1A2B)", and 0x2B gives "DCDevice::poling(002B)".
    std::snprintf(digits, sizeof digits, "%04X", fidpid & 0xFFFF);
    return std::string("DCDevice::poling(") + digits + ")";
}

// ---- construction

DCDevice::DCDevice(std::shared_ptr<MidiDevice> connection, std::shared_ptr<Process> process)
    : BaseDevice(typeOf(connection), std::move(process)), mMidiDevice(std::move(connection)),
      mRequestQueue(std::make_shared<DispatchQueue>()), mFileSystemQueue(std::make_shared<DispatchQueue>()),
      mCurrentPresetQueue(std::make_shared<DispatchQueue>())
{
    initialise(true);
}

// A connection without a process: initialise then drops the interface observer and leaves out the
// LED records and the LED blinker.
DCDevice::DCDevice(std::shared_ptr<MidiDevice> connection)
    : BaseDevice(typeOf(connection), nullptr), mMidiDevice(std::move(connection)),
      mRequestQueue(std::make_shared<DispatchQueue>()), mFileSystemQueue(std::make_shared<DispatchQueue>()),
      mCurrentPresetQueue(std::make_shared<DispatchQueue>())
{
    initialise(false);
}

// A device without a connection. It does not run initialise, so none of the steps there happen,
// polling setup among them; createVirtualPedal sets the model code and the name afterwards.
DCDevice::DCDevice(DeviceType type)
    : BaseDevice(type), mRequestQueue(std::make_shared<DispatchQueue>()),
      mFileSystemQueue(std::make_shared<DispatchQueue>()), mCurrentPresetQueue(std::make_shared<DispatchQueue>())
{
}

void DCDevice::initialise(bool withProcessParts)
{
    // Comes first because the type, the records, the interface functions and the name below are
    // all worked out from the model code or from mInfo.
    if (mMidiDevice) {
        mFidpid = static_cast<std::uint32_t>(mMidiDevice->fidpid());
        mInfo = CreateDeviceInfo(static_cast<unsigned>(mMidiDevice->fidpid()));
    }
    const DeviceType type = DeviceTypes::DeviceTypeFromFidpid(mFidpid.load());
    if (!withProcessParts)
        mInterfaceObserver.reset();
    fillHistoryRenameTable();

    // The parameter records with this model's value mappers and, for the
    // JQ models, the footswitch LEDs: the live state is built over all of them.
    auto records = JSON_Parser::getMockParametersStructFor(type);
    fillValueMapper(records);
    // The base kept this model's records without mappers; the editor and the
    // screens read the structure, so it holds these (only the constructors
    // run this, before anyone else holds the device).
    mParameterStruct = records;
    // Added after mParameterStruct took its copy, so the LED records reach the live state and the
    // lookup tables below but not the structure that the editor and the screens read.
    if (withProcessParts)
        records = addInterfaceParameters(std::move(records));
    // The state made before this point may already hold a preset. A copy is taken because
    // mCurrentState is replaced below, and the new state has to start from the same preset.
    std::shared_ptr<Preset> preset = mCurrentState ? mCurrentState->currentPresetCopy() : nullptr;
    ParameterList list(records);
    if (preset) {
        std::vector<std::string> presetKeys;
        for (const auto& [key, value] : PresetOps::getParameters(*preset))
            presetKeys.push_back(key);
        // The keys must be bound before the list is moved into the new state; after the move this
        // local list is no longer usable.
        list.bindPresetKeys(presetKeys);
    }
    mCurrentState = std::make_shared<CurrentState>(std::move(list), preset);
    if (preset)
        mCurrentState->setCurrentPreset(preset, Source::UNKNOWN);
    mCurrentState->setDefaultExpression(getDefaultExpressionMap());
    // A model whose history filter cannot be read still gets its device, with an empty filter.
    try {
        mHistoryFilter = JSON_Parser::getHistoryFilter(type);
    } catch (const std::exception&) {
        mHistoryFilter.clear();
    }
    mParameters.clear();
    mParametersByName.clear();
    for (const auto& record : records) {
        mParameters.push_back(record);
        // If two records share an identifier, the later one wins in this table, while mParameters
        // keeps both.
        mParametersByName[record->identifier] = record;
    }
    mInterfaceFunctions = setupInterfaceFunctions();
    mDeviceType = DeviceTypes::DeviceTypeFromFidpid(mFidpid.load());
    setName(DeviceTypes::getName(mDeviceType.load(), false));
    mStorageState = DeviceStorageState::NOT_LOADED;
    if (withProcessParts && mInfo && !mInfo->blinkingLeds.empty())
        mLEDBlincker = std::make_shared<LEDBlincker>(mDeviceType.load());
    // Last on purpose: whatever the polling setup starts finds the state, the tables and the name
    // already in place.
    if (mMidiDevice)
        setupPolingSystem();
}

DCDevice::~DCDevice()
{
    // A read of the slots under way ends at its next slot, or at once if it
    // waits for its loading turn.
    if (mPresetLoadingHandler)
        mPresetLoadingHandler->withdraw();
    // runningRequests hands out a copy, so stop() runs without mRequestsMutex held and a request
    // may change the pending list while it ends.
    for (const auto& request : runningRequests())
        request->stop();
    shutdownQueues();
    if (mPolingThread.joinable()) {
        // A thread cannot join itself, and destroying a std::thread that is still joinable ends
        // the program. When the last owner was the polling thread, the thread object is therefore
        // handed to ThreadJoiner instead of being joined here.
        if (mPolingThread.get_id() == std::this_thread::get_id()) {
            // The polling thread let the device go: it ends by itself.
            mPolingState = PolingState::WAIT_STOP;
            DC::ThreadJoiner::adopt(std::move(mPolingThread));
        } else {
            deconstructPolingSystem();
        }
    }
    // Requests may still hold the queues: they end now all the same. Dropped by
    // the last request's finish, a queue ends once that task has returned.
    mRequestQueue->stop();
    mFileSystemQueue->stop();
    mCurrentPresetQueue->stop();
}

// Makes a pedal without hardware, or gives null for the type None. The integer argument is not
// used. The device receives its own shared pointer only here, since none exists while the
// constructor runs.
std::shared_ptr<DCDevice> DCDevice::createVirtualPedal(DeviceType type, int, std::weak_ptr<DeviceHost> host)
{
    if (type == None)
        return nullptr;
    auto device = std::make_shared<DCDevice>(type);
    device->setHost(std::move(host));
    device->setSharedPtr(device);
    device->mIsVirtual = true;
    device->mFidpid = DeviceTypes::FidPidFromType(type);
    device->setName(DeviceTypes::getName(type, true));
    return device;
}

// Gives the JQ models three extra records for their footswitch LEDs; other models get their
// records back unchanged. The value of such a record is a key of ledColours, so 3 in "A_LED" reads
// as "green".
DCDeviceParameters DCDevice::addInterfaceParameters(DCDeviceParameters records) const
{
    if (!DeviceTypes::isJQDevice(DeviceTypes::DeviceTypeFromFidpid(mFidpid.load())))
        return records;
    for (const char* led : {"A_LED", "B_LED", "INFINITE_LED"}) {
        auto record = std::make_shared<DCDeviceParameter>();
        record->identifier = led;
        record->name = led;
        record->description = led;
        record->target = DCParamTarget::USER;
        auto choice = std::make_shared<ChoiceDCParameter>();
        choice->choices = ledColours();
        record->type = choice;
        records.push_back(record);
    }
    return records;
}

// One entry for each expression parameter in the model's profile, all with the same starting
// numbers: -1 and -1 on a JQ model, 0 and 255 on the others. initialise hands the map to the live
// state as its default.
std::map<std::string, ExpressionParam> DCDevice::getDefaultExpressionMap() const
{
    const DeviceType type = mInfo ? mInfo->deviceType : DeviceTypes::DeviceTypeFromFidpid(mFidpid.load());
    const bool jq = DeviceTypes::isJQDevice(type);
    std::map<std::string, ExpressionParam> map;
    for (const std::string_view parameter : profileOf(type).protocol.expressionParameters) {
        const std::string name(parameter);
        map[name] = ExpressionParam{name, false, jq ? -1 : 0, jq ? -1 : 255};
    }
    return map;
}

// ---- interface functions

std::map<std::string, DCDevice::InterfaceFunction> DCDevice::setupInterfaceFunctions()
{
    std::map<std::string, InterfaceFunction> functions;
    // Without mInfo the profile of None is asked. emplace keeps the first button when two share a
    // name.
    for (const auto& button : profileOf(mInfo ? mInfo->deviceType : None).protocol.interfaceButtons)
        functions.emplace(std::string(button.name), button.kind == InterfaceButton::Kind::ChannelButton
                                                        ? createCNJQButtonFunction(button.controller)
                                                        : createButtonFunction(button.controller));
    return functions;
}

bool DCDevice::hasInterfaceFunction(const std::string& name) const { return mInterfaceFunctions.count(name) != 0; }

// False means that no function has this name and nothing was called. True says only that the
// function ran, not that the pedal answered.
bool DCDevice::runInterfaceFunction(const std::string& name, std::int32_t value)
{
    const auto it = mInterfaceFunctions.find(name);
    if (it == mInterfaceFunctions.end())
        return false;
    it->second(value);
    return true;
}

void DCDevice::sendControlChange(int cc, int value)
{
    // With no connection the message is dropped without an error.
    if (auto midi = connection())
        midi->send(std::make_shared<MidiCC>(cc, value));
}

// ---- connection

std::shared_ptr<MidiDevice> DCDevice::connection() const
{
    // The lock covers only the copy of the pointer. The caller's copy keeps the connection object
    // alive even if stopInteractions takes the member away meanwhile, so a method should fetch it
    // once, test it, and go on using that copy.
    std::lock_guard lock(mMidiDeviceMutex);
    return mMidiDevice;
}

std::shared_ptr<MidiDevice> DCDevice::getMidiDevice() { return connection(); }

DeviceConnectionState DCDevice::getState()
{
    const auto midi = connection();
    if (!midi)
        return DeviceConnectionState::Disconnected;
    // Only state 0 counts as connected; any other number reads as disconnected.
    return midi->getState() == 0 ? DeviceConnectionState::Connected : DeviceConnectionState::Disconnected;
}

bool DCDevice::isHardwareConnected() const
{
    const auto midi = connection();
    return midi && midi->getState() == 0;
}

std::shared_ptr<MidiDeviceInfo> DCDevice::getConnectionInfo()
{
    const auto midi = connection();
    return midi ? std::make_shared<MidiDeviceInfo>(midi->getConnectionInfo()) : nullptr;
}

bool DCDevice::isUpdateRequired()
{
    const auto midi = connection();
    if (!midi)
        return false;
    const auto info = mInfo ? mInfo : CreateDeviceInfo(static_cast<unsigned>(midi->fidpid()));
    // Firmware equal to the minimum passes; only a lower version needs the update. Without a
    // connection or an info record the answer is false.
    return info && midi->version() < info->minimumFirmware;
}

void DCDevice::connectionStateChanged(DeviceConnectionState state)
{
    textLog("Connection state changed");
    // A pedal below its minimum firmware gets none of the handling below, for either state:
    // nothing is read from it, and mConnectionChanged is not set.
    if (isUpdateRequired())
        return;
    if (state == DeviceConnectionState::Disconnected) {
        textLog("\t\tDisconnected");
        mStorageState = DeviceStorageState::UNDEFINED;
        log.opPedalStorageStateChanged(*this) << "UNDEFINED";
        log.opDisconnected(*this);
        stopPolling();
    } else {
        textLog("\t\tConnected");
        log.opConnected(*this);
        loadInfo();
        mCurrentStateFailures = 0;
        // A pedal back after it went is read as when it first came: what
        // the working copy's edits marked changed was changed against the
        // pedal as it was then, which may hold anything now, and a WRITE
        // would store it over that. The slots' own edits stay marked.
        if (connectedBefore()) {
            textLog("\t\tRead again from the pedal");
            startAnew();
            // The first pass compares what it finds with nothing, as at the
            // first connection: whatever the pedal holds is announced.
            std::lock_guard comparison(mPresetReadMutex);
            mLastPolledState.clear();
        }
        // Comes after loadInfo, so the buffer size is sent before the state is asked for, and
        // after the block above has released mPresetReadMutex.
        loadCurrentState();
        subscribeToUpdates();
    }
    mConnectionChanged = true;
}

void DCDevice::loadInfo()
{
    // The JQ models are not sent a buffer size; the others are told 1024.
    if (DCPayload::isJQModel(mFidpid.load()))
        return;
    const auto midi = connection();
    if (!midi)
        return;
    auto command = std::make_shared<SetBufferSizeCommand>(1024);
    command->callback = [](std::shared_ptr<MidiCommand>) {};
    midi->send(command);
}

void DCDevice::stopInteractions()
{
    // A read waiting for another pedal's loading turn ends at once.
    if (mPresetLoadingHandler)
        mPresetLoadingHandler->withdraw();
    std::shared_ptr<MidiDevice> midi;
    // The connection is moved out under the lock, so connection() gives null to everyone else from
    // here on, while the slow close runs unlocked. A virtual pedal, or a second call, leaves midi
    // null and goes straight to the queues.
    if (!isVirtual()) {
        std::lock_guard lock(mMidiDeviceMutex);
        midi = std::move(mMidiDevice);
        mMidiDevice.reset();
    }
    if (midi) {
        for (const auto& request : runningRequests())
            request->stop();
        // Told to end before the connection closes and joined after: a poll
        // that waits for its answer on the polling thread ends with the close,
        // rather than wait out an answer that no longer comes (at quit the
        // input is stopped first; an unplugged pedal answers nothing).
        askPolingThreadToEnd();
        midi->close();
        deconstructPolingSystem();
    }
    // No work of the device runs once this returns.
    shutdownQueues();
    mRequestQueue->stop();
    mFileSystemQueue->stop();
    mCurrentPresetQueue->stop();
}

bool DCDevice::runsOnThisThread() const
{
    return BaseDevice::runsOnThisThread() || mRequestQueue->isCurrent() || mFileSystemQueue->isCurrent() ||
           mCurrentPresetQueue->isCurrent();
}

std::unique_ptr<Updater::UpdaterSetup> DCDevice::getUpdaterSetup()
{
    auto setup = std::make_unique<Updater::UpdaterSetup>();
    setup->fidpid = static_cast<std::uint16_t>(fidpid());
    setup->deviceName = getName();
    setup->allDevices = false;
    // Without a connection the setup still comes back, with the model code and the name but no
    // serial number from a pedal.
    if (const auto midi = connection()) {
        const std::string serial = midi->serialNumber();
        setup->serialNumber.assign(serial.begin(), serial.end());
        midi->fill(*setup);
    }
    return setup;
}

// ---- preset slots

std::vector<std::shared_ptr<Request>> DCDevice::runningRequests() const
{
    std::lock_guard lock(mRequestsMutex);
    return mPendingRequests;
}

// ---- input

std::shared_ptr<MidiCommand> DCDevice::repeatedReport(const MidiCommand& command)
{
    // Only SET frames are compared, byte for byte, with the last one remembered for the same
    // target. Two equal STATE reports in a row share one reply object, so a holder of that reply
    // should not change it; a single differing byte makes the second be read afresh.
    if (command.cmd != CMD::SET)
        return nullptr;
    std::lock_guard lock(mReadReportsMutex);
    const auto it = mReadReports.find(static_cast<std::uint8_t>(command.tgt));
    return it != mReadReports.end() && it->second.payload == command.payload ? it->second.reply : nullptr;
}

void DCDevice::rememberReport(const MidiCommand& command, std::shared_ptr<MidiCommand> reply)
{
    std::lock_guard lock(mReadReportsMutex);
    // One report is kept per target, and a newer one replaces it.
    mReadReports[static_cast<std::uint8_t>(command.tgt)] = {command.payload, std::move(reply)};
}

std::shared_ptr<MidiCommand> DCDevice::processInput(std::shared_ptr<MidiCommand> command)
{
    if (!command)
        return nullptr;
    // Read once, so that a whole message is handled for one model even if the atomic changes
    // meanwhile.
    const std::uint32_t model = mFidpid.load();
    // A report that repeats the last of its target was read, and checked,
    // when it first came: it is applied from what it was read into.
    const auto repeated = repeatedReport(*command);
    // Anything else may change what polling compares: counted once applied.
    struct CountedOnReturn {
        // The destructor runs on every way out, including a refusal and an exception, and after
        // the values were applied. The release order lets a thread that reads the new count with
        // acquire also see those values. A repeated report is not counted.
        std::atomic<std::uint64_t>* count;
        ~CountedOnReturn()
        {
            if (count)
                count->fetch_add(1, std::memory_order_release);
        }
    } counted{repeated ? nullptr : &mFreshReports};
    // Every reader of what the pedal sent refuses a text nested too deeply;
    // the message is refused here once, and said in the log. The text
    // follows the index and length pairs of a reply that has them.
    const auto& payload = command->payload;
    // A payload that starts with "{" is checked from byte 0, any other from byte 4. The min keeps
    // the start inside a short payload: three bytes give offset 3 and an empty text.
    const std::size_t text = payload.empty() || payload.front() == '{' ? 0 : std::min<std::size_t>(4, payload.size());
    if (!repeated) {
        if (const auto at = JsonDepth::tooDeepAt(
                std::string_view(reinterpret_cast<const char*>(payload.data()) + text, payload.size() - text));
            at != std::string_view::npos) {
            MidiLog::coreLog.opError_Receive("Refused a message from the pedal: " + JsonDepth::refusal(at));
            return nullptr;
        }
    }
    // The report read from its text, or as it was read before.
    auto report = [&]<class Reply>(std::type_identity<Reply>) {
        if (repeated)
            return std::static_pointer_cast<Reply>(repeated);
        auto reply = std::make_shared<Reply>(*command, model);
        reply->fidpid = static_cast<std::uint16_t>(model);
        rememberReport(*command, reply);
        return reply;
    };
    try {
        const bool set = command->cmd == CMD::SET;
        const bool ack = command->cmd == CMD::ACK;
        switch (command->tgt) {
        case TGT::STATE:
            if (set) {
                auto reply = report(std::type_identity<GetStateCommand>{});
                // A report without values changes nothing but is still returned, so the caller
                // gets its answer.
                if (!reply->getState().empty())
                    applyStateReport(reply);
                return reply;
            }
            break;
        case TGT::CONFIG:
            if (set) {
                auto reply = report(std::type_identity<GetConfigCommand>{});
                // CONFIG and MISC draw on the same skip counter. In a skipped round the values are
                // not applied and mConfigReceived is left alone, yet the reply is returned as
                // usual.
                if (!consumeSkipRound(mPollSkipRounds)) {
                    updateStateWithConfig(reply->getConfig(), {});
                    mConfigReceived = true;
                }
                return reply;
            }
            if (ack)
                return std::make_shared<SetConfigParamCommand>(*command);
            return nullptr;
        case TGT::MISC:
            if (set) {
                auto reply = report(std::type_identity<GetMiscCommand>{});
                if (!consumeSkipRound(mPollSkipRounds))
                    updateStateWithConfig(reply->getConfig(), {});
                return reply;
            }
            if (ack)
                return std::make_shared<SetMiscParamCommand>(*command);
            return nullptr;
        case TGT::USER: {
            const auto type = mInfo ? mInfo->deviceType : DeviceTypes::DeviceTypeFromFidpid(model);
            // Some models answer a user read with a GET frame, and their profile says so. Such a
            // frame is never taken as a repeat, because only SET frames are compared, so it is
            // read directly and given its model code here.
            if (set || (command->cmd == CMD::GET && profileOf(type).protocol.answersUserRead)) {
                auto reply = set ? report(std::type_identity<GetUserCommand>{})
                                 : std::make_shared<GetUserCommand>(*command, model);
                if (!set)
                    reply->fidpid = static_cast<std::uint16_t>(model);
                updateStateWithConfig(reply->values, mInfo ? mInfo->ledParameters : std::map<std::string, bool>{});
                updatePresetSelectionFromPedal(reply->values);
                return reply;
            }
            return nullptr;
        }
        case TGT::PRESET:
            if (set) {
                // A preset does not go through the report helper: it is read anew from each
                // message.
                auto reply = std::make_shared<GetPresetCommand>(*command);
                applyCurrentPresetReply(*reply);
                return reply;
            }
            break;
        case TGT::INFO:
            if (!ack && command->cmd != CMD::NACK)
                return std::make_shared<GetInfoCommand>(*command);
            break;
        case TGT::STORE:
            if (set)
                return std::make_shared<GetPOSCommand>(*command);
            break;
        default:
            break;
        }
        // Reached by the targets that break out of the switch, so a plain ACK or NACK for STATE,
        // PRESET, INFO or STORE is passed on as it came. CONFIG, MISC and USER return earlier: a
        // NACK for them gives null, and so does an ACK for USER.
        if (ack || command->cmd == CMD::NACK)
            return command;
    } catch (const std::exception&) {
        // A message that fails to read is logged and dropped; the caller sees null, as for a
        // message nobody handles.
        logDroppedException("DCDevice::processInput");
    }
    return nullptr;
}

// ---- remaining operations

std::string DCDevice::getTimeUnits(const std::string& name)
{
    // The model's own unit table is searched first, by the name as given. Only when it has no
    // entry is the name turned into a preset parameter id for the value mapper.
    for (const auto& [parameter, unit] : DCPayload::protocolOf(mFidpid.load()).parameterUnits)
        if (name == parameter)
            return std::string(unit);
    const std::string id = mCurrentState ? mCurrentState->presetParameterId(name) : name;
    return ValueMapperFactory::getUnits(static_cast<std::uint16_t>(mFidpid.load()), id);
}

std::string DCDevice::getParameterName(const std::string& id)
{
    std::string name = id;
    // Two lookups in a row: the live state turns the id into a name, then the rename table may
    // replace that name with the one shown in the history. An id neither knows comes back as it
    // is.
    if (mCurrentState)
        if (const auto known = mCurrentState->nameForIndex(id))
            name = *known;
    const auto renamed = mHistoryRenameTable.find(name);
    return renamed == mHistoryRenameTable.end() ? name : renamed->second.historyName;
}

void DCDevice::updateActiveControlValueFromCurrentState()
{
    const std::string active = getActiveControl();
    if (active.empty() || active == "19" || !mCurrentState)
        return;
    auto record = std::make_shared<DTO::ActiveControlDTO>();
    record->controlName = active;
    const auto values = mCurrentState->getCurrentStatePresetIDMap();
    const auto value = values.find(active);
    // A control without a value in the live state is published as 0, which receivers cannot tell
    // from a real 0.
    record->value = value == values.end() ? 0 : value->second;
    record->deviceType = static_cast<int>(mDeviceType.load());
    record->deviceSerial = getSerialNumber();
    publish<Events::EventName::ActiveControlUpdated>(record);
}

void DCDevice::collectLogData(MidiLog::MidiLogEntry& entry) const
{
    BaseDevice::collectLogData(entry);
    if (!entry.pedal)
        return;
    // The cast carries over the bare number, so both enumerations must give the same number to the
    // same state.
    entry.pedal->pollingState = static_cast<MidiLog::PollingState>(mPolingState.load());
    // Zero means that no poll has been marked yet; the field is then left unset rather than
    // showing the start of the clock's epoch.
    if (mLastPollingTime.load() != 0)
        entry.pedal->lastPolled = getLastPollingTime();
}

CurrentState::ImpulseFullPath DCDevice::getImpulsePath(bool current) const
{
    return mCurrentState ? mCurrentState->getImpulsePath(current) : CurrentState::ImpulseFullPath{};
}

void DCDevice::setParametersAssignment(const ParametersAssignment2Ch& assignment)
{
    std::lock_guard lock(mAssignmentMutex);
    mParametersAssignment = assignment;
}

ParametersAssignment2Ch DCDevice::parametersAssignment() const
{
    std::lock_guard lock(mAssignmentMutex);
    return mParametersAssignment;
}

std::optional<BaseDevice::KnobAssignment> DCDevice::jqKnobAssignment() const
{
    if (!DeviceTypes::isJQDevice(mDeviceType.load()))
        return std::nullopt;
    // One copy is taken under the lock, so the four knobs come from the same assignment even if
    // another thread sets a new one meanwhile.
    const auto a = parametersAssignment();
    return KnobAssignment{a.p1Channel1, a.p2Channel1, a.p1Channel2, a.p2Channel2};
}

// ---- polling thread

void DCDevice::logPolingState(PolingState state) { log.opPollingStatusChanged(*this) << polingStateName(state, true); }

// Moves to the new state only from one of the listed states. If another thread changes the state
// first, the exchange fails and loads the new value, and the loop tests that against the list
// again: a pause that meets WAIT_STOP gives up and returns false. Only the caller whose change
// took effect gets true, so a change is logged once.
bool DCDevice::changePolingState(std::initializer_list<PolingState> from, PolingState to)
{
    PolingState current = mPolingState.load();
    while (std::find(from.begin(), from.end(), current) != from.end()) {
        if (mPolingState.compare_exchange_weak(current, to))
            return true;
    }
    return false;
}

void DCDevice::startPolling()
{
    std::lock_guard lock(readPresetsJQ);
    // WAIT_STOP and STOPPED are not listed, so polling that was told to end cannot be resumed
    // here. Starting from WAIT_PAUSE takes back a pause that has not yet taken hold.
    if (changePolingState({PolingState::INITIAL, PolingState::WAIT_PAUSE, PolingState::PAUSED}, PolingState::RUNNING))
        logPolingState(PolingState::RUNNING);
}

// Only asks for the pause and returns at once; a poll under way may still be finishing.
void DCDevice::stopPolling()
{
    if (changePolingState({PolingState::INITIAL, PolingState::RUNNING, PolingState::PAUSED}, PolingState::WAIT_PAUSE))
        logPolingState(PolingState::WAIT_PAUSE);
}

void DCDevice::askPolingThreadToEnd()
{
    if (changePolingState({PolingState::INITIAL, PolingState::RUNNING, PolingState::WAIT_PAUSE, PolingState::PAUSED},
                          PolingState::WAIT_STOP))
        logPolingState(PolingState::WAIT_STOP);
    // Called even when the state did not change, so that a thread already told to stop is woken as
    // well.
    wakePolingThread();
}

void DCDevice::deconstructPolingSystem()
{
    askPolingThreadToEnd();
    // The mutex keeps two callers from joining the same thread: the second waits, then finds it no
    // longer joinable. The polling thread itself skips the join.
    std::lock_guard join(mPolingJoinMutex);
    if (mPolingThread.joinable() && mPolingThread.get_id() != std::this_thread::get_id())
        mPolingThread.join();
}

void DCDevice::markLastPollingTime()
{
    // Kept as a plain count of microseconds so that it fits an atomic; getLastPollingTime turns it
    // back into a time point.
    mLastPollingTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
}

MidiLog::LogTimePoint DCDevice::getLastPollingTime() const
{
    return MidiLog::LogTimePoint(std::chrono::microseconds(mLastPollingTime.load()));
}

} // namespace DC
