/*
 * Feeds hand-made log entries to the filters and output combinators and checks which entries pass
 * or arrive. No logger takes part: the helpers build an entry from a context, an operation and an
 * error flag, and a test calls the filter or output on it directly. The tests go from single
 * filters to the ways of joining them, and end with the combination that engineFilter builds.
 */
#include "LogTestSupport.h"

#include <gtest/gtest.h>

using namespace MidiLog;
using MidiLogTest::engineFilter;

namespace {

// Sets the three fields passed in and leaves the rest at the defaults of MidiLogEntry. A case that
// depends on a pedal or preset section has to add it with withPedal or withPreset.
MidiLogEntry record(Context c, Operation o, bool error = false)
{
    MidiLogEntry e;
    e.context = c;
    e.operation = o;
    e.isError = error;
    return e;
}

// An empty section is enough here, because the cases below depend on its presence and not on its
// contents. Taking the entry by value lets the call wrap the temporary that record returns.
MidiLogEntry withPedal(MidiLogEntry e)
{
    e.pedal.emplace();
    return e;
}

MidiLogEntry withPreset(MidiLogEntry e)
{
    e.preset.emplace();
    return e;
}

// Gives a filter with a fixed answer that counts how often it is asked. It holds calls by
// reference, so copies made by a combinator still count into the same variable, and that variable
// must outlive them.
Filter counting(bool result, int& calls)
{
    return [result, &calls](const MidiLogEntry&) {
        ++calls;
        return result;
    };
}

} // namespace

TEST(LogFilters, ReadyMadeFilters)
{
    struct Case {
        const char* name;
        const Filter& filter;
        MidiLogEntry entry;
        bool expected;
    };
    // A context that says nothing about the record, so in the rows using it the operation or the
    // error flag decides the result.
    const Context U = Context::Unspecified;
    // Many rows come in pairs, one entry that passes and a close one that doesn't. The presets
    // filter is reached in three ways: the operation PedalApplyBackup under Core, the Preset
    // context, or a preset section on a CurrentState record. PresetWrite on a bare Device record
    // is not enough. The pedal filter likewise takes the Device context or a pedal section on a
    // DeviceManager record.
    const Case cases[] = {
        {"all", Filters.all, record(U, Operation::Unspecified), true},
        {"none", Filters.none, record(U, Operation::Info), false},
        {"errors", Filters.errors, record(U, Operation::Send, true), true},
        {"errors", Filters.errors, record(U, Operation::Send), false},
        {"debug", Filters.debug, record(U, Operation::Debug), true},
        {"debug", Filters.debug, record(U, Operation::Info), false},
        {"info", Filters.info, record(U, Operation::Info), true},
        {"noisy", Filters.noisy, record(U, Operation::PollingForStateChanges), true},
        {"noisy", Filters.noisy, record(U, Operation::DeviceScanStarted), true},
        {"noisy", Filters.noisy, record(U, Operation::QueueSend), true},
        {"noisy", Filters.noisy, record(U, Operation::QueueReceive), true},
        {"noisy", Filters.noisy, record(U, Operation::FlushSend), true},
        {"noisy", Filters.noisy, record(U, Operation::Send), false},
        {"exchange", Filters.exchange, record(U, Operation::ResponseTimedOut), true},
        {"exchange", Filters.exchange, record(U, Operation::WaitingForResponse), true},
        {"exchange", Filters.exchange, record(U, Operation::QueueSend), false},
        {"queueing", Filters.queueing, record(U, Operation::FlushSend), true},
        {"queueing", Filters.queueing, record(U, Operation::Send), false},
        {"connection", Filters.connection, record(U, Operation::Disconnected), true},
        {"connection", Filters.connection, record(U, Operation::DeviceLost), false},
        {"pedal", Filters.pedal, record(Context::Device, Operation::Info), true},
        {"pedal", Filters.pedal, withPedal(record(Context::DeviceManager, Operation::DeviceFound)), true},
        {"pedal", Filters.pedal, record(Context::MidiDevice, Operation::Info), false},
        {"deviceManager", Filters.deviceManager, record(Context::DeviceManager, Operation::Send), true},
        {"presets", Filters.presets, record(Context::Core, Operation::PedalApplyBackup), true},
        {"presets", Filters.presets, record(Context::Preset, Operation::Info), true},
        {"presets", Filters.presets, withPreset(record(Context::CurrentState, Operation::Info)), true},
        {"presets", Filters.presets, record(Context::Device, Operation::PresetWrite), false},
        {"currentState", Filters.currentState, record(Context::CurrentState, Operation::Info), true},
        {"currentState", Filters.currentState, record(Context::Device, Operation::StateSetParam), false},
    };
    // One EXPECT serves the whole table, so the message has to identify the row. The two "errors"
    // rows print the same name and operation, and there the expected value tells them apart.
    for (const auto& c : cases)
        EXPECT_EQ(c.filter(c.entry), c.expected) << c.name << " op " << static_cast<int>(c.entry.operation);
}

TEST(LogFilters, BuildersOverContextsAndOperations)
{
    const auto dev = record(Context::Device, Operation::Send);
    EXPECT_TRUE(_Filters::any(std::vector<Context>{Context::Core, Context::Device})(dev));
    EXPECT_FALSE(_Filters::any(std::vector<Context>{Context::Core})(dev));
    // An empty list matches nothing. The element type is written out because empty braces alone
    // wouldn't say whether contexts, operations or filters are meant.
    EXPECT_FALSE(_Filters::any(std::vector<Context>{})(dev));
    EXPECT_TRUE(_Filters::any({Operation::Receive, Operation::Send})(dev));
    EXPECT_FALSE(_Filters::any(std::vector<Operation>{})(dev));
    EXPECT_TRUE(_Filters::is(Context::Device)(dev));
    EXPECT_TRUE(_Filters::is(Operation::Send)(dev));
    EXPECT_FALSE(_Filters::is(Operation::Receive)(dev));
    // With two arguments both must match. The next two lines break one half each: the right
    // context with Receive, then the right operation with Core.
    EXPECT_TRUE(_Filters::is(Context::Device, Operation::Send)(dev));
    EXPECT_FALSE(_Filters::is(Context::Device, Operation::Receive)(dev));
    EXPECT_FALSE(_Filters::is(Context::Core, Operation::Send)(dev));
}

TEST(LogFilters, AnyAndEveryStopEarlyAndHandleEmptyLists)
{
    const auto e = record(Context::Core, Operation::Info);
    // The empty cases follow the usual logic: any has nothing that accepts and gives false, every
    // has nothing that refuses and gives true.
    EXPECT_FALSE(_Filters::any(std::vector<Filter>{})(e));
    EXPECT_TRUE(_Filters::every({})(e));

    int first = 0, second = 0, third = 0;
    // The first filter refuses, so any goes on; the second accepts, so it stops. The third would
    // accept too, and its count of 0 is what proves the early stop.
    EXPECT_TRUE(_Filters::any({counting(false, first), counting(true, second), counting(true, third)})(e));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 0);

    first = second = third = 0;
    // The mirror case: the first accepts, the second refuses and settles the result, and the third
    // is not asked.
    EXPECT_FALSE(_Filters::every({counting(true, first), counting(false, second), counting(false, third)})(e));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 0);
}

TEST(LogFilters, NegationAndOperators)
{
    const auto e = record(Context::Core, Operation::Info);
    // Negating an empty Filter gives one that accepts, shown with negate and with the operator on
    // two unlike records.
    EXPECT_TRUE(_Filters::negate(Filter{})(e));
    EXPECT_TRUE((!Filter{})(record(Context::Device, Operation::Send)));
    EXPECT_FALSE((!Filters.info)(e));
    // For this Core/Info record, info and all accept while none and debug refuse, so the four
    // lines cover true and false results of both operators.
    EXPECT_TRUE((Filters.info && Filters.all)(e));
    EXPECT_FALSE((Filters.info && Filters.none)(e));
    EXPECT_TRUE((Filters.none || Filters.info)(e));
    EXPECT_FALSE((Filters.none || Filters.debug)(e));
}

TEST(LogFilters, CombinatorsKeepCopies)
{
    Filter f = Filters.info;
    Filter combined = _Filters::any({f});
    // If combined referred to f instead of holding a copy, it would now behave like none and
    // refuse the record below.
    f = Filters.none;
    EXPECT_TRUE(combined(record(Context::Core, Operation::Info)));

    int calls = 0;
    Output out = [&](const MidiLogEntry&) { ++calls; };
    Output routed = Filters.all >> out;
    // Emptying out must not affect routed, which has its own copy. That copy still counts into
    // calls, since the lambda captured the variable by reference.
    out = nullptr;
    routed(record(Context::Core, Operation::Info));
    EXPECT_EQ(calls, 1);
}

TEST(LogFilters, Outputs)
{
    std::vector<int> order;
    const auto e = record(Context::Core, Operation::Info);
    // Neither call has anything to observe. An exception from noop or from an empty parallel would
    // fail the test.
    Outputs::noop()(e);
    Outputs::parallel({})(e);
    // Outputs run in list order, so the result is {1, 2} and not merely the same two numbers.
    Outputs::parallel(
        {[&](const MidiLogEntry&) { order.push_back(1); }, [&](const MidiLogEntry&) { order.push_back(2); }})(e);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    order.clear();
    // Both ways of putting a filter before an output are tried with the same Info record: debug
    // refuses it and order stays empty, info lets it through and 3 is added.
    Output out = [&](const MidiLogEntry&) { order.push_back(3); };
    (Filters.debug >> out)(e);
    EXPECT_TRUE(order.empty());
    Outputs::filtered(Filters.info, out)(e);
    EXPECT_EQ(order, (std::vector<int>{3}));
}

TEST(LogFilters, EngineConfiguration)
{
    // A record passes when at least one of the listed filters accepts it and noisy does not. The
    // noisy part is a veto over the whole list, errors and Core records included.
    const Filter f = engineFilter();
    struct Case {
        MidiLogEntry entry;
        bool passes;
    };
    // The first row is an error, which the list accepts, but QueueSend is noisy and the veto wins;
    // with Send the same error passes. Core/QueueSend is dropped in the same way.
    // CurrentDeviceChanged from DeviceManager matches nothing in the list until a pedal section is
    // added. Under Device, PollingForStateChanges is noisy and PollingFoundStateChanges is not.
    const Case cases[] = {
        {record(Context::MidiDevice, Operation::QueueSend, true), false},
        {record(Context::MidiDevice, Operation::Send, true), true},
        {record(Context::MidiDevice, Operation::Send), false},
        {record(Context::Core, Operation::Started), true},
        {record(Context::Core, Operation::QueueSend), false},
        {record(Context::Core, Operation::Receive), true},
        {record(Context::MidiCommand, Operation::Stopped), true},
        {record(Context::MidiDevice, Operation::Connected), true},
        {record(Context::MidiDevice, Operation::Info), true},
        {record(Context::DeviceManager, Operation::Debug), true},
        {record(Context::DeviceManager, Operation::DeviceScanStarted), false},
        {record(Context::DeviceManager, Operation::CurrentDeviceChanged), false},
        {withPedal(record(Context::DeviceManager, Operation::CurrentDeviceChanged)), true},
        {record(Context::Device, Operation::PollingForStateChanges), false},
        {record(Context::Device, Operation::PollingFoundStateChanges), true},
        {record(Context::CurrentState, Operation::StateSetParam), true},
        {withPreset(record(Context::MidiDevice, Operation::Receive)), true},
        {record(Context::Unspecified, Operation::PedalApplyBackup), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f(c.entry), c.passes) << "context " << static_cast<int>(c.entry.context) << " op "
                                        << static_cast<int>(c.entry.operation);
}
