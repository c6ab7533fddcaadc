#pragma once

// The typed layer over the event bus: the catalogue pairs each event with its
// record at compile time, and publish / subscribe check the record's type.
//
//     auto subscription = DC::Events::subscribe<EventName::DisplayUpdate>(
//         bus, [](const DTO::EventDisplayDTO& record) { ... }, Delivery::MainThread);
//     DC::Events::publish<EventName::DisplayUpdate>(bus, record);
//
// Events without a record are published without one, and their callbacks
// take no argument.

#include "EventCenter/DTO.h"
#include "EventCenter/EventBus.h"
#include "EventCenter/EventName.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace DC::Events {

// The record of an event that carries none.
struct NoRecord {};

// The catalogue. An event that is not listed has no traits, so neither
// publish nor subscribe compile for it.
template <EventName E>
struct EventTraits;

#define ORVEL_EVENT_RECORD(EVENT, RECORD)                                                                              \
    template <>                                                                                                        \
    struct EventTraits<EventName::EVENT> {                                                                             \
        using Record = RECORD;                                                                                         \
    };

ORVEL_EVENT_RECORD(DeviceListUpdate, DTO::DeviceListUpdatedDTO)
ORVEL_EVENT_RECORD(DeviceConnectionUpdated, DTO::DeviceConnectionUpdatedDTO)
ORVEL_EVENT_RECORD(CurrentStateUpdate, DTO::CurrentStateUpdatedDTO)
ORVEL_EVENT_RECORD(CurrentPresetUpdate, DTO::CurrentPresetUpdatedDTO)
ORVEL_EVENT_RECORD(PresetListUpdate, DTO::DevicePresetListUpdatedDTO)
ORVEL_EVENT_RECORD(PedalHistoryUpdate, DTO::HistoryUpdatedDTO)
ORVEL_EVENT_RECORD(SingleHistoryAdded, DTO::SingleHistoryAddedDTO)
ORVEL_EVENT_RECORD(SingleHistoryRewrited, DTO::SingleHistoryRewritedDTO)
ORVEL_EVENT_RECORD(CurrentDeviceChanges, DTO::CurrentDeviceChangedDTO)
ORVEL_EVENT_RECORD(DeviceStartLoadPreset, NoRecord)
ORVEL_EVENT_RECORD(EditorInfoUpdated, DTO::EditorInfoDTO)
ORVEL_EVENT_RECORD(SingleParamaterUpdated, DTO::DeviceSingleParameterUpdatedDTO)
ORVEL_EVENT_RECORD(NodeListUpdate, DTO::NodeListUpdatedDTO)
ORVEL_EVENT_RECORD(SetNodeSelected, DTO::SetNodeSelectedDTO)
ORVEL_EVENT_RECORD(SingleExpressionParamaterUpdated, DTO::ExpresstionParameterUpdatedDTO)
ORVEL_EVENT_RECORD(DisplayUpdate, DTO::EventDisplayDTO)
ORVEL_EVENT_RECORD(InterfaceInformationUpdate, DTO::InterfaceInformationUpdatedDTO)
ORVEL_EVENT_RECORD(BackupListUpdate, NoRecord)
ORVEL_EVENT_RECORD(PresetSelection, DTO::PresetSelectedDTO)
ORVEL_EVENT_RECORD(ProfileEvent100, DTO::ProfilerEventDTO)
ORVEL_EVENT_RECORD(ProfileEvent102, DTO::ProfilerPortDTO)
ORVEL_EVENT_RECORD(EventPrompt, DTO::EventPromptDTO)
ORVEL_EVENT_RECORD(PedalPanelEvent202, DTO::ShowUpdaterDTO)
ORVEL_EVENT_RECORD(DragSessionStarted, DTO::DragSessionDTO)
ORVEL_EVENT_RECORD(DragSessionEnded, DTO::DragSessionDTO)
ORVEL_EVENT_RECORD(LRPanelGotFocus, DTO::LRGotFocusDTO)
ORVEL_EVENT_RECORD(DropBackupOnPedalEvent, NoRecord)
ORVEL_EVENT_RECORD(DropPresetOnPedal, DTO::CurrentPresetUpdatedDTO)
ORVEL_EVENT_RECORD(CopyBufferUpdated, DTO::CopyBufferUpdatedDTO)
ORVEL_EVENT_RECORD(PresetChangedBadgeUpdated, DTO::PresetChangedBadgeDTO)
ORVEL_EVENT_RECORD(EditorPanelClearCache, NoRecord)
ORVEL_EVENT_RECORD(TimeFormatUpdated, DTO::TimeFormatUpdated)
ORVEL_EVENT_RECORD(ActiveControlUpdated, DTO::ActiveControlDTO)
ORVEL_EVENT_RECORD(WriteButtonState, DTO::WriteButtonStateDTO)
ORVEL_EVENT_RECORD(PresetStateUpdate, DTO::UpdatePresetStateDTO)
ORVEL_EVENT_RECORD(DevicePresetLoadedToVector, DTO::PatchOrBackupLoadedToVectorDTO)
ORVEL_EVENT_RECORD(PresetLoadedToVector, DTO::PatchOrBackupLoadedToVectorDTO)
ORVEL_EVENT_RECORD(PresetsLoadedFromFile, DTO::PatchOrBackupLoadedFromFileDTO)
ORVEL_EVENT_RECORD(PresetsNotWritten, DTO::PresetsNotWrittenDTO)
ORVEL_EVENT_RECORD(DeviceChannelChanged, DTO::DeviceChannelChangedDTO)
ORVEL_EVENT_RECORD(Param12Updated, DTO::Param12UpdatedDTO)

#undef ORVEL_EVENT_RECORD

template <EventName E>
using RecordOf = typename EventTraits<E>::Record;

template <EventName E>
inline constexpr bool hasRecord = !std::is_same_v<RecordOf<E>, NoRecord>;

// ---- Publishing ----

// The payload a push of E carries: the record itself, shared by every delivery.
template <EventName E>
requires hasRecord<E> Payload payloadOf(std::shared_ptr<RecordOf<E>> record) { return record; }

template <EventName E>
requires hasRecord<E>
void publish(EventBus& bus, std::shared_ptr<RecordOf<E>> record) { bus.pushEvent(E, payloadOf<E>(std::move(record))); }

template <EventName E>
requires hasRecord<E>
void publish(EventBus& bus, RecordOf<E> record) { publish<E>(bus, std::make_shared<RecordOf<E>>(std::move(record))); }

template <EventName E>
requires(!hasRecord<E>) void publish(EventBus& bus) { bus.pushEvent(E, nullptr); }

// A payload of E as its record; none for an empty payload.
template <EventName E>
const RecordOf<E>* recordOf(const Payload& payload)
{
    return static_cast<const RecordOf<E>*>(payload.get());
}

// ---- Subscribing ----

namespace detail {

// A push of a record event that came without its record (only the untyped
// pushEvent can make one): reported, and not delivered.
void reportMissingRecord(EventName name);

} // namespace detail

// Calls `callback` with each push of E, on the bus queue or the main thread.
// Record events: callback(const Record&); events without one: callback().
template <EventName E, class Callback>
Subscription subscribe(EventBus& bus, Callback callback, Delivery delivery)
{
    if constexpr (hasRecord<E>) {
        static_assert(std::is_invocable_v<Callback&, const RecordOf<E>&>,
                      "the callback must take the event's record (const Record&)");
        return bus.subscribe(
            {E},
            [callback = std::move(callback)](EventName, const Payload& payload) mutable {
                if (!payload) {
                    detail::reportMissingRecord(E);
                    return;
                }
                callback(*static_cast<const RecordOf<E>*>(payload.get()));
            },
            delivery);
    } else {
        static_assert(std::is_invocable_v<Callback&>, "the event carries no record: the callback takes no argument");
        return bus.subscribe(
            {E}, [callback = std::move(callback)](EventName, const Payload&) mutable { callback(); }, delivery);
    }
}

// One push of any event, as a subscriber to several events receives it. Its
// record is read with record<E>(), which checks that the push is one of E.
class Message {
public:
    Message(EventName name, Payload payload) : name_(name), payload_(std::move(payload)) {}

    EventName name() const { return name_; }
    int id() const { return static_cast<int>(name_); }

    template <EventName E>
    requires hasRecord<E>
    bool is() const { return name_ == E && payload_ != nullptr; }

    // Throws std::logic_error when the push is not one of E or has no record.
    template <EventName E>
    requires hasRecord<E>
    const RecordOf<E>& record() const
    {
        if (!is<E>())
            throw std::logic_error("event " + std::to_string(id()) + " read as event " +
                                   std::to_string(static_cast<int>(E)));
        return *static_cast<const RecordOf<E>*>(payload_.get());
    }

private:
    EventName name_;
    Payload payload_;
};

// Calls `callback` with each push of any of `names`, as a Message.
template <class Callback>
Subscription subscribeMessages(EventBus& bus, const std::vector<EventName>& names, Callback callback, Delivery delivery)
{
    static_assert(std::is_invocable_v<Callback&, const Message&>, "the callback must take a const Message&");
    return bus.subscribe(
        names,
        [callback = std::move(callback)](EventName name, const Payload& payload) mutable {
            callback(Message(name, payload));
        },
        delivery);
}

} // namespace DC::Events
