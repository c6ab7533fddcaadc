/*
 * Keeps the last reported time, name, engine and control change of one pedal and turns them into
 * the text its display would show. Each locking public operation takes a Hold, changes state and
 * may call a draw function. The draw functions assume the mutex is held, pick a text and end in
 * publish, which stores it and queues the event. The mutex is not recursive, so draw functions
 * must not call a public operation that locks; the three global ones called from drawMode are
 * empty and lock nothing.
 */
#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"

#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Device/DeviceHost.h"
#include "ParameterTables/TimeMappings.h"
#include "EventCenter/Events.h"

namespace DC {

// Holds the mutex for one operation. A device manager that a publish kept
// alive is let go only after the mutex is released, so that its end, should
// this have been its last reference, never runs under the lock.
class KavrinthDisplayObserver::Hold {
public:
    explicit Hold(const KavrinthDisplayObserver& observer) : lock_(observer.mutex_), observer_(observer) {}
    ~Hold()
    {
        // The pointer is moved out while the mutex still guards it. As a local, it is destroyed at
        // the end of this body, after unlock, so the two lines must keep this order.
        const auto host = std::move(observer_.publishedOn_); // released after the unlock
        lock_.unlock();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    std::unique_lock<std::mutex> lock_;
    const KavrinthDisplayObserver& observer_;
};

namespace {

constexpr std::uint8_t engineSelect = 19;

// The model's engines in the shared table, which lives as long as the
// process: every pedal of a model reads the one table.
const DisplayEngines& enginesOf(std::uint32_t fidpid)
{
    // A model without tables gets this empty map, so the reference member always has something to
    // bind to and each engine lookup simply finds nothing.
    static const DisplayEngines none;
    const auto& map = displayParamMap();
    const auto found = map.find(fidpid);
    return found != map.end() ? found->second : none;
}

} // namespace

// The table lookup reads fidpid_, which works because members are initialised in the order of
// their declaration and fidpid_ is declared before engines.
KavrinthDisplayObserver::KavrinthDisplayObserver(DeviceType type)
    : bus_(nullptr), fidpid_(static_cast<std::uint16_t>(DeviceTypes::FidPidFromType(type))), engines(enginesOf(fidpid_))
{
}

KavrinthDisplayObserver::KavrinthDisplayObserver(DeviceType type, Events::EventBus& bus)
    : bus_(&bus), fidpid_(static_cast<std::uint16_t>(DeviceTypes::FidPidFromType(type))), engines(enginesOf(fidpid_))
{
}

KavrinthDisplayObserver::~KavrinthDisplayObserver() = default;

void KavrinthDisplayObserver::setDevice(const std::shared_ptr<BaseDevice>& pedal)
{
    Hold hold(*this);
    device = pedal;
}

void KavrinthDisplayObserver::setName(const std::string& text)
{
    Hold hold(*this);
    // An unchanged name publishes nothing. A new one that arrives in another mode is only stored,
    // and drawn when the mode turns to Name or displayName is called.
    if (text == name)
        return;
    name = text;
    if (mode == KavrinthDisplayMode::Name)
        drawName();
}

void KavrinthDisplayObserver::pushMode(KavrinthDisplayMode value)
{
    Hold hold(*this);
    mode = value;
    drawMode();
}

void KavrinthDisplayObserver::pushTimeFormat(TimeFormat value)
{
    // Stores the format without redrawing; the next drawTime uses it.
    Hold hold(*this);
    format = value;
}

TimeFormat KavrinthDisplayObserver::getFormat() const
{
    Hold hold(*this);
    return format;
}

void KavrinthDisplayObserver::pushEngine(int value)
{
    Hold hold(*this);
    engine = value;
}

void KavrinthDisplayObserver::pushCC(const std::vector<std::uint8_t>& message)
{
    // The bytes at index 1 and 2 are read below, so a shorter message is dropped before the lock
    // is taken. The status byte is not examined.
    if (message.size() < 3)
        return;
    Hold hold(*this);
    // An engine change returns here, so it never becomes the menu parameter and leaves the shown
    // text as it was.
    if (message[1] == engineSelect) {
        engine = message[2];
        return;
    }
    // With no table for the engine, the control change leaves menuParam, menuValue and
    // valueChanged untouched.
    if (engines.find(engine) == engines.end())
        return;
    menuParam = message[1];
    if (menuValue != message[2])
        valueChanged = true;
    menuValue = message[2];
    if (mode == KavrinthDisplayMode::MenuParam)
        drawMenuParam();
    else if (mode == KavrinthDisplayMode::MenuParamValue)
        drawMenuParamValue();
}

void KavrinthDisplayObserver::setTime(float value, bool show)
{
    Hold hold(*this);
    time = value;
    if (show)
        drawTime();
}

std::string KavrinthDisplayObserver::getDisplayText() const
{
    Hold hold(*this);
    return displayText;
}

#define ORVEL_LOCKED(PUBLIC, PRIVATE)                                                                                  \
    void KavrinthDisplayObserver::PUBLIC()                                                                             \
    {                                                                                                                  \
        Hold hold(*this);                                                                                              \
        PRIVATE();                                                                                                     \
    }
// Each public name locks once and then runs its private counterpart. The four unit variants draw
// in their own unit, whatever format holds.
ORVEL_LOCKED(updateTime, drawTime)
ORVEL_LOCKED(displayTime, drawTime)
ORVEL_LOCKED(displayName, drawName)
ORVEL_LOCKED(displayMenuParam, drawMenuParam)
ORVEL_LOCKED(displayMenuParamValue, drawMenuParamValue)
ORVEL_LOCKED(displayMS, drawMS)
ORVEL_LOCKED(displayHZ, drawHZ)
ORVEL_LOCKED(displayBPM, drawBPM)
ORVEL_LOCKED(displaySEC, drawSEC)
#undef ORVEL_LOCKED

// ---- Drawing; the mutex is held ----

void KavrinthDisplayObserver::drawMode()
{
    switch (mode) {
    case KavrinthDisplayMode::Time:
        drawTime();
        break;
    case KavrinthDisplayMode::Name:
        drawName();
        break;
    case KavrinthDisplayMode::MenuParam:
        drawMenuParam();
        break;
    case KavrinthDisplayMode::Global:
        displayGlobal();
        break;
    case KavrinthDisplayMode::GlobalParam:
        displayGlobalParam();
        break;
    case KavrinthDisplayMode::GlobalParamValue:
        displayGloabalParamValue();
        break;
    default: // MenuParamValue shows its value with the next control change
        break;
    }
}

void KavrinthDisplayObserver::drawTime()
{
    // The time starts at -1, so nothing is drawn until setTime has brought a value of zero or
    // more.
    if (time < 0.0f)
        return;
    switch (format) {
    case TimeFormat::MS:
        drawMS();
        break;
    case TimeFormat::HZ:
        drawHZ();
        break;
    case TimeFormat::BPM:
        drawBPM();
        break;
    case TimeFormat::SEC:
        drawSEC();
        break;
    default:
        break;
    }
}

void KavrinthDisplayObserver::drawName() { publish(name); }

// Looks up the engine first, then the CC number within it, and returns null when either is absent.
// The pointer leads into the process-wide table, so it does not depend on this observer's
// lifetime.
const EngineParamMap* KavrinthDisplayObserver::currentParam() const
{
    const auto selected = engines.find(engine);
    if (selected == engines.end())
        return nullptr;
    const auto entry = selected->second.params.find(menuParam);
    return entry != selected->second.params.end() ? &entry->second : nullptr;
}

void KavrinthDisplayObserver::drawMenuParam()
{
    // A caption is drawn only after a control change brought a differing value. The flag is used
    // up here even when the parameter has no entry.
    if (!valueChanged)
        return;
    valueChanged = false;
    if (const auto* entry = currentParam())
        publish(entry->caption);
}

void KavrinthDisplayObserver::drawMenuParamValue()
{
    const auto* entry = currentParam();
    // The number of texts is the limit, not highestValue. With the two texts PRESET and GLOBAL,
    // value 1 shows GLOBAL and value 2 leaves the display alone.
    if (!entry || menuValue < 0 || static_cast<std::size_t>(menuValue) >= entry->valueTexts.size())
        return;
    publish(entry->valueTexts[static_cast<std::size_t>(menuValue)]);
}

void KavrinthDisplayObserver::drawMS() { publish(Mappings::floatToMS(time, "mS")); }

void KavrinthDisplayObserver::drawHZ() { publish(Mappings::floatToHZ(time, "Hz")); }

void KavrinthDisplayObserver::drawBPM() { publish(Mappings::floatToBPM(time, "BPM")); }

void KavrinthDisplayObserver::drawSEC()
{
    // Seconds only for a pedal that is still there; the model code is the
    // one taken when the observer was built, so the pedal is not asked.
    if (device.expired())
        return;
    publish(Mappings::floatToSec(time, fidpid_, " S", "mS"));
}

void KavrinthDisplayObserver::publish(const std::string& text)
{
    auto record = std::make_shared<DTO::EventDisplayDTO>();
    const auto pedal = device.lock();
    record->device = pedal;
    record->text = text;
    // Stored before any of the returns below, so getDisplayText gives the new text even when no
    // event can go out.
    displayText = text;
    // A bus given at construction takes precedence and needs no pedal. Otherwise the pedal's
    // manager supplies the bus, and without a pedal or a manager no event is sent.
    if (bus_) {
        Events::publish<Events::EventName::DisplayUpdate>(*bus_, std::move(record));
        return;
    }
    auto host = pedal ? pedal->host() : nullptr;
    if (!host)
        return;
    Events::publish<Events::EventName::DisplayUpdate>(host->bus(), std::move(record));
    // Handed over only after the publish, which still needs the manager's bus; Hold then releases
    // it outside the mutex.
    publishedOn_ = std::move(host);
}

} // namespace DC
