/*
 * Runs one legacy pedal: builds its parameter records and state, sends its small commands and
 * shuts its threads and queues down. The constructor fills the records, mappers and maps before it
 * starts the background work, and attachTimeMapper completes the time parameter once a shared
 * pointer owns the pedal. Methods that talk to the pedal take the device through connection(),
 * which gives null after stopInteractions has removed it. Preset reads are bracketed by
 * beginPresetRead and endPresetRead, so that a shutdown can wait for one that is still running.
 */
#include "DeviceManager/Legacy/LegacyPedal.h"

#include "Registry/ValueMapper.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/Discovery/PresetLoadingManager.h"
#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"
#include "DeviceManager/Legacy/LegacyMidiCommand.h"
#include "DeviceManager/Legacy/LegacyProtocol.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "ParameterTables/ValueObserverCore.h"
#include "EventCenter/DTO.h"
#include "Parsers/JSON_Parser.h"
#include "Utils/DCChrono.h"
#include "Utils/DroppedException.h"

#include <chrono>

namespace DC {

namespace {

// The longest time stopInteractions waits for a running preset read, in milliseconds.
constexpr int StopWaitMs = 2000;

// The map is allocated once and never freed, so it stays valid for code that still runs while
// static objects are destroyed at exit. The keys are the values an LED parameter takes;
// updateBypassState uses 0 and 8, off and yellow.
const std::map<std::int32_t, std::string>& ledChoices()
{
    static const auto& choices = *new std::map<std::int32_t, std::string>{
        {0, "off"}, {1, "aqua"},  {2, "blue"},   {3, "green"},   {4, "orange"},      {5, "purple"},
        {6, "red"}, {7, "white"}, {8, "yellow"}, {9, "dim red"}, {10, "dim yellow"}, {11, "custom"},
    };
    return choices;
}

// Without a connection the type is None. The constructor calls this for its base, which is
// initialised before the members, so the pointer has not been moved away yet.
DeviceType typeOf(const std::shared_ptr<MidiDevice>& connection)
{
    return connection ? DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint32_t>(connection->fidpid())) : None;
}

} // namespace

// ---- construction ----

LegacyPedal::LegacyPedal(std::shared_ptr<MidiDevice> connection, std::shared_ptr<Process> process)
    : BaseDevice(typeOf(connection), std::move(process)), midiDevice(std::move(connection)),
      timeValueObserver(std::make_unique<ValueObserverCore>())
{
    mCreationDate = DCChrono::timeNow();
    // The constructor's argument has been moved into midiDevice by now, so only the member may be
    // read here. Without a device the code is 0.
    const auto code = static_cast<std::uint16_t>(midiDevice ? midiDevice->fidpid() : 0);
    const DeviceType type = DeviceTypes::DeviceTypeFromFidpid(code);
    mInfo = CreateDeviceInfo(static_cast<unsigned>(code));
    mFidpid = code;
    mDeviceType = type;
    setName(DeviceTypes::getName(type, false));
    mInterfaceObserver = InterfaceObserverFactory::createInterfaceObserver(type);
    mGlobals = Globals(code);
    mTimeParameter = DeviceTypes::timeParameterOf(type);
    if (midiDevice)
        setSerialNumber(midiDevice->serialNumber());

    // Must exist before setupDisplayModes, which uses it without a null check.
    displayObserver = std::make_shared<KavrinthDisplayObserver>(type);
    interfaceFunctions = setupInterfaceFunctions();

    mEditorInfo = JSON_Parser::getEditorJson(type);
    fillHistoryRenameTable();

    auto records = JSON_Parser::getMockParametersStructFor(type);
    setupDisplayModes(code);
    fillValueMapper(records);
    // After the mappers: the LED records get none.
    addInterfaceParameters(records);
    mParameterStruct = records;

    ParameterList list = makeParameterList(records, type);
    // Gives effect_type the id "19", the same id updateActiveControlValueFromCurrentState leaves
    // out.
    list.addPresetId("effect_type", "19");
    mCurrentState = std::make_shared<CurrentState>(std::move(list), nullptr);
    mStorageState = DeviceStorageState::NOT_LOADED;

    mParameters.clear();
    mParametersByName.clear();
    // The list keeps the order of the records; the map finds them by identifier, and if two share
    // one, the later record wins there.
    for (const auto& record : records) {
        mParameters.push_back(record);
        mParametersByName[record->identifier] = record;
    }
    if (mInfo && !mInfo->blinkingLeds.empty())
        mLEDBlincker = std::make_shared<LEDBlincker>(type);

    // Updates and the history thread start last, when the records, state and maps above are in
    // place. A member filled below this point could be missed by work that already runs.
    startParameterUpdate();
    restoreCacheFromDB();
    startHistoryUpdateThread();
}

// Makes a pedal without a connection: no records are built and no thread is started here.
LegacyPedal::LegacyPedal(DeviceType type) : BaseDevice(type), mGlobals(static_cast<std::uint16_t>(mFidpid.load()))
{
    mTimeParameter = DeviceTypes::timeParameterOf(type);
}

// Does much of what stopInteractions does, for a pedal destroyed without that call; after it,
// these stops run a second time. It neither waits for a preset read nor closes the device.
LegacyPedal::~LegacyPedal()
{
    // A preset read that still runs ends at its next step.
    stopRequested = true;
    shutdownQueues();
    presetQueue.stop();
    parameterQueue.stop();
    // A pedal let go without stopInteractions still ends its sender first.
    stopSender();
    {
        std::lock_guard sweep(sweepControlMutex);
        stopTimeSweep();
    }
    stopHistoryUpdateThread();
    if (mPresetLoadCancel)
        mPresetLoadCancel->cancel({});
}

void LegacyPedal::attachTimeMapper()
{
    if (mTimeParameter.empty() || !displayObserver)
        return;
    // shared_from_this throws while no shared pointer owns the object, so this can't be done in
    // the constructor. It has to be called after it, when mParametersByName is filled too.
    const auto self = std::static_pointer_cast<LegacyPedal>(shared_from_this());
    const auto code = static_cast<std::uint16_t>(mFidpid.load());
    const auto it = mParametersByName.find(mTimeParameter);
    if (it != mParametersByName.end() && it->second)
        it->second->displayMapper = ValueMapperFactory::createTimeMapper(code, mTimeParameter, self);
}

void LegacyPedal::setupDisplayModes(std::uint16_t fidpid)
{
    const auto& modes = legacyProtocolOf(fidpid).displayModes;
    displayModes.clear();
    for (const auto& mode : modes)
        displayModes.emplace_back(mode.name);
    // The first mode of the protocol sets the time format shown at the start; a protocol without
    // modes leaves the observer's format alone.
    if (!modes.empty())
        displayObserver->pushTimeFormat(timeFormatShown(modes.front().shows));
}

// Appends one choice parameter per LED, with default 0, off. Their identifiers must match the
// names updateBypassState writes to.
void LegacyPedal::addInterfaceParameters(DCDeviceParameters& records)
{
    for (const char* led : {"A_LED", "B_LED", "C_LED"}) {
        auto record = std::make_shared<DCDeviceParameter>();
        record->identifier = led;
        record->name = led;
        record->description = led;
        record->target = DCParamTarget::USER;
        record->defaultValue = 0;
        record->protocolId = -1;
        auto kind = std::make_shared<ChoiceDCParameter>();
        kind->choices = ledChoices();
        record->type = kind;
        records.push_back(record);
    }
}

// TAP and C press the same footswitch.
std::map<std::string, LegacyPedal::InterfaceFunction> LegacyPedal::setupInterfaceFunctions()
{
    return {
        {"A", createButtonFunction(FootswitchA)},
        {"B", createButtonFunction(FootswitchB)},
        {"C", createButtonFunction(FootswitchC)},
        {"TAP", createButtonFunction(FootswitchC)},
    };
}

// A press is the code's 0 then its 127, kept together on the port.
LegacyPedal::InterfaceFunction LegacyPedal::createButtonFunction(std::uint8_t code)
{
    // The function holds a bare pointer to the pedal and must not be called after the pedal is
    // gone. Its int argument is ignored.
    return [this, code](int) {
        auto down = std::make_shared<LegacyButtonCommand>(code, 0);
        auto up = std::make_shared<LegacyButtonCommand>(code, 127);
        for (const auto& edge : {down, up}) {
            edge->replyExpected = false;
            edge->fidpid = static_cast<std::uint16_t>(mFidpid.load());
        }
        // The device is fetched once, so both edges go to the same one even if stopInteractions
        // removes it in between.
        const auto device = connection();
        if (!device)
            return;
        // The reservation spans both sends, so that no other traffic comes between press and
        // release. It may come back empty, hence the test before the call.
        const auto release = device->reserveForLongTransition();
        device->send(down);
        device->send(up);
        if (release)
            release();
    };
}

// ---- connection ----

std::shared_ptr<MidiDevice> LegacyPedal::connection() const
{
    // Returns a copy of the pointer taken under the lock. The caller's copy keeps the device alive
    // even if the pedal drops its own meanwhile.
    std::lock_guard lock(mConnectionMutex);
    return midiDevice;
}

void LegacyPedal::sendTask(const std::shared_ptr<PortTask>& task)
{
    if (const auto device = connection())
        device->send(task);
}

std::shared_ptr<MidiDevice> LegacyPedal::getMidiDevice() { return connection(); }

bool LegacyPedal::isHardwareConnected() const
{
    // A virtual pedal has no hardware, whatever its connection says. For others, device state 0
    // means connected, as in getState.
    if (mIsVirtual.load())
        return false;
    const auto device = connection();
    return device && device->getState() == 0;
}

DeviceConnectionState LegacyPedal::getState()
{
    const auto device = connection();
    if (!device)
        return DeviceConnectionState::Disconnected;
    return device->getState() == 0 ? DeviceConnectionState::Connected : DeviceConnectionState::Disconnected;
}

std::shared_ptr<MidiDeviceInfo> LegacyPedal::getConnectionInfo()
{
    const auto device = connection();
    if (!device)
        return nullptr;
    return std::make_shared<MidiDeviceInfo>(device->getConnectionInfo());
}

bool LegacyPedal::isUpdateRequired()
{
    const auto device = connection();
    if (!device || !mInfo)
        return false;
    // Firmware equal to the minimum is new enough; only an older version asks for an update.
    return device->version() < mInfo->minimumFirmware;
}

void LegacyPedal::setVersion(const Version& version) { mVersion = version; }

// Each call needs a matching endPresetRead, on failure too; otherwise the waits run to their
// limit. The flag is no counter, so two overlapping reads would count as ended when the first one
// ends.
void LegacyPedal::beginPresetRead()
{
    std::lock_guard lock(presetReadMutex);
    presetReadRunning = true;
}

void LegacyPedal::endPresetRead()
{
    {
        // The inner scope frees the mutex before the notification, so a woken thread can take it
        // at once.
        std::lock_guard lock(presetReadMutex);
        presetReadRunning = false;
    }
    presetReadEnded.notify_all();
}

bool LegacyPedal::waitForPresetReadEnd(std::chrono::milliseconds limit)
{
    std::unique_lock lock(presetReadMutex);
    // True when no read runs, at once if there was none; false when the limit passes first. The
    // predicate also covers wake-ups without a notification.
    return presetReadEnded.wait_for(lock, limit, [this] { return !presetReadRunning; });
}

// Safe to call more than once; never from the sender thread.
void LegacyPedal::stopInteractions()
{
    // A second caller waits here until the first has finished, so for it too the pedal is stopped
    // on return.
    std::lock_guard stopping(stopMutex);
    // Set before the wait below, since it is what makes a running read end early.
    stopRequested = true;
    // A read waiting for another pedal's loading turn ends at once.
    if (mPresetLoadingHandler)
        mPresetLoadingHandler->withdraw();
    {
        // Only a read that runs is waited for, and at most this long.
        std::unique_lock lock(presetReadMutex);
        // The result is not looked at: after the limit the shutdown goes on, read or no read.
        presetReadEnded.wait_for(lock, std::chrono::milliseconds(StopWaitMs), [this] { return !presetReadRunning; });
    }
    stopSender();
    {
        std::lock_guard sweep(sweepControlMutex);
        stopTimeSweep();
    }
    std::shared_ptr<MidiDevice> device;
    {
        std::lock_guard lock(mConnectionMutex);
        // Taken out under the lock but closed outside it, so connection() is not held up by a slow
        // close and gives null from here on. A repeated call finds null and closes nothing twice.
        device.swap(midiDevice);
    }
    if (device)
        device->close();
    // No work of the pedal runs once this returns.
    stopHistoryUpdateThread();
    shutdownQueues();
    presetQueue.stop();
    parameterQueue.stop();
}

bool LegacyPedal::runsOnThisThread() const
{
    // Adds the two queues stopped here to what the base knows. A further queue would have to be
    // added here, in stopInteractions and in the destructor.
    return BaseDevice::runsOnThisThread() || presetQueue.isCurrent() || parameterQueue.isCurrent();
}

// ---- small pedal operations ----

void LegacyPedal::setEditorMode()
{
    if (!connection())
        return;
    // The observer learns its pedal before the command goes out, so it is ready when the pedal
    // starts to report.
    if (displayObserver)
        displayObserver->setDevice(self());
    auto command = std::make_shared<LegacySetEditorMode>();
    command->replyExpected = false;
    sendTask(command);
}

void LegacyPedal::enablePCNotifications()
{
    const auto device = connection();
    if (!device)
        return;
    // The same layout as a LegacySetGlobals frame: 01, then field 2, then the value 1 twice.
    auto command = std::make_shared<LegacyAbstractCommand>(Bytes{MidiProtocol::Opcode::SetGlobals, 1, 2, 1, 1});
    command->fidpid = static_cast<std::uint16_t>(mFidpid.load());
    command->replyExpected = false;
    device->send(command);
    // Blocks the calling thread for 100 ms after the send.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void LegacyPedal::engagePedal()
{
    if (const auto device = connection())
        device->send(std::make_shared<MidiCC>(102, 127));
}

void LegacyPedal::updateBypassState(bool isBypassed)
{
    // Recorded even when no LED can be updated below.
    bypassed = isBypassed ? 1 : 0;
    static const char* const leds[] = {"A_LED", "B_LED", "C_LED"};
    const int footswitch = activeFootswitch.load();
    if (footswitch < 0 || footswitch > 2 || !mCurrentState)
        return;
    // With footswitch 1 active, an engaged pedal sets B_LED to 8, yellow, and a bypassed one sets
    // it to 0, off. The state is written first, so the preset copy sent with the notice is taken
    // after the change.
    const int value = isBypassed ? 0 : 8;
    mCurrentState->setGlobalValue(leds[footswitch], value);
    notifySingleParameterUpdated(leds[footswitch], value, false, Source::DEVICE, mCurrentState->currentPresetCopy());
}

void LegacyPedal::setPresetParamsToCurrentState(const Values&, Source)
{
    notifyCurrentState("DC::LegacyPedal::setPresetParamsToCurrentState", false, false);
}

void LegacyPedal::startListenCurrentState() { listening = true; }

void LegacyPedal::stopListenCurrentState()
{
    listening = false;
    if (const auto device = connection())
        device->flushQueue();
}

void LegacyPedal::deviceBecomeCurrent()
{
    BaseDevice::deviceBecomeCurrent();
    if (timeValueObserver)
        timeValueObserver->push(currentTimeText());
    setEditorMode();
}

void LegacyPedal::loadInitialDataIfNeed()
{
    // The exchange reads and clears the flag in one step, so of several callers only one loads;
    // the others return until the flag is set again.
    if (!initialDataNeeded.exchange(false))
        return;
    setEditorMode();
    loadCurrentState();
}

void LegacyPedal::loadPreset(std::uint16_t index)
{
    const auto device = connection();
    if (!device)
        return;
    auto request = std::make_shared<LegacyGetPresetCommand>(index);
    request->callback = [](std::shared_ptr<MidiCommand>) {};
    // Slots count from 0, so the index equal to slotCount lies just past the last one and stands
    // for the working copy. It is noted before the send, ahead of a possible reply.
    if (mInfo && index == mInfo->slotCount)
        noteWorkingCopyAsked(*request);
    device->send(request);
}

ValueObserverCore* LegacyPedal::getTimeValueObserver() { return timeValueObserver.get(); }

// ---- names and the active control ----

std::string LegacyPedal::getParameterName(const std::string& id)
{
    // The fallback is the name from the current state, or the id itself when the state has none.
    // An entry in the rename table takes precedence over both.
    std::string fallback = id;
    if (mCurrentState) {
        if (const auto name = mCurrentState->nameForIndex(id))
            fallback = *name;
    }
    const auto entry = mHistoryRenameTable.find(id);
    if (entry == mHistoryRenameTable.end())
        return fallback;
    if (entry->second.nameVariations && mCurrentState) {
        const auto& variations = *entry->second.nameVariations;
        // The name can depend on the value of another parameter. If that parameter or a label for
        // its value is missing, the plain history name is used.
        if (const auto cell = mCurrentState->getParameterValue(variations.source)) {
            const auto label = variations.variations.find(cell->load());
            if (label != variations.variations.end())
                return label->second;
        }
    }
    return entry->second.historyName;
}

void LegacyPedal::updateActiveControlValueFromCurrentState()
{
    const std::string control = getActiveControl();
    // No active control means nothing to publish; "19" is the effect_type id set in the
    // constructor.
    if (control.empty() || control == "19")
        return;
    auto record = std::make_shared<DTO::ActiveControlDTO>();
    record->controlName = control;
    if (mCurrentState) {
        // When the state has no value for the control, the record is still published, with its
        // value left at the default.
        if (const auto cell = mCurrentState->getParameterValue(control))
            record->value = cell->load();
    }
    record->deviceType = static_cast<int>(mDeviceType.load());
    record->deviceSerial = getSerialNumber();
    publish<Events::EventName::ActiveControlUpdated>(record);
}

} // namespace DC
