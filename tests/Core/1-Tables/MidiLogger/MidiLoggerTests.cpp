/*
 * Runs real loggers and checks the records that reach their output. A context object's log member
 * starts a stream or logs at once; when the record is built, the owner's collectLogData fills its
 * section, extra contexts follow, and the current logger passes the result to its output. The
 * small context types here supply known values for that. The current logger is state shared by the
 * whole process, so each test makes its own and releases it before it ends.
 */
#include "LogTestSupport.h"

#include "Utils/DroppedException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace MidiLog;
using MidiLogTest::RecordingLogger;

namespace {

struct Pedal : LogContext<Context::Device> {
    std::string serial = "00AB12";
    int presetNumber = 7;
    // Counts the calls of collectLogData, so a test can tell whether a record was built at all. It
    // is mutable because that method is const.
    mutable int collected = 0;

    void collectLogData(MidiLogEntry& e) const override
    {
        ++collected;
        e.pedal.emplace();
        e.pedal->serial = serial;
        e.pedal->presetNumber = presetNumber;
        e.pedal->deviceType = DC::Ruvenna;
    }
};

struct Command : LogContext<Context::MidiCommand> {
    int cmd = 2;
    void collectLogData(MidiLogEntry& e) const override
    {
        e.midiCommand.emplace();
        e.midiCommand->type = MidiCommandDataType::RC;
        e.midiCommand->cmd = cmd;
    }
};

// A context that also fills the pedal section, to show which one wins.
struct PedalOverride : LogContext<Context::MidiDevice> {
    // emplace builds a new section in place of one already there. Just the serial is set
    // afterwards, so the other fields return to their defaults and nothing from the earlier
    // section survives.
    void collectLogData(MidiLogEntry& e) const override
    {
        e.pedal.emplace();
        e.pedal->serial = "OVERRIDE";
    }
};

struct Preset : LogContext<Context::Preset> {
    std::string name = "Lead";
    void collectLogData(MidiLogEntry& e) const override
    {
        e.preset.emplace();
        e.preset->name = name;
        e.preset->number = 3;
    }
};

// Fills the state section and, when current is set, lets that preset add its own. The pointer is
// not owned: null means no preset section, and a preset it points to must live as long as records
// are made. Calling the preset's collectLogData directly leaves the record's context as
// CurrentState.
struct CurrentState : LogContext<Context::CurrentState> {
    const Preset* current = nullptr;
    void collectLogData(MidiLogEntry& e) const override
    {
        e.state.emplace();
        e.state->source = StateSource::DEVICE;
        e.state->dirty = true;
        if (current)
            current->collectLogData(e);
    }
};

// Names no context and overrides nothing, so its records show what the logger fills in by itself.
struct Plain : ILogContext {};

} // namespace

TEST(MidiLogger, StreamLogsOneRecordWhenItEnds)
{
    RecordingLogger rec;
    Pedal pedal;
    {
        auto stream = pedal.log.opPresetWrite();
        stream << "slot " << 4;
        // Text is gathered in the stream, and the record is made when the stream is destroyed at
        // the end of the block.
        EXPECT_TRUE(rec.records.empty());
    }
    ASSERT_EQ(rec.records.size(), 1u);
    EXPECT_EQ(rec.records[0].message, "slot 4");
    EXPECT_EQ(rec.records[0].operation, Operation::PresetWrite);
    EXPECT_EQ(rec.records[0].context, Context::Device);
    EXPECT_FALSE(rec.records[0].isError);

    // The returned stream is a temporary that dies at the end of this statement, so a call without
    // text still logs one record, with an empty message.
    pedal.log.opPedalMarkedDirty();
    ASSERT_EQ(rec.records.size(), 2u);
    EXPECT_EQ(rec.records[1].message, "");

    // A moved-from stream does not flush; the stream it moved to does, once.
    {
        auto source = pedal.log.opPresetRead();
        source << "moved";
        // At the closing brace target is destroyed first and logs, then source, which must stay
        // silent. The count goes from 2 to 3; a second flush would make it 4.
        auto target = std::move(source);
    }
    ASSERT_EQ(rec.records.size(), 3u);
    EXPECT_EQ(rec.records[2].message, "moved");
}

TEST(MidiLogger, ErrorShortcutsLogAtOnceWithMessageOrAtStreamEnd)
{
    RecordingLogger rec;
    Pedal pedal;
    Command command;

    // With a message the record is complete and is logged within the call. The extra context comes
    // after the message and adds its section.
    pedal.log.opError_DeviceLost("gone", command);
    ASSERT_EQ(rec.records.size(), 1u);
    EXPECT_TRUE(rec.records[0].isError);
    EXPECT_EQ(rec.records[0].message, "gone");
    EXPECT_EQ(rec.records[0].operation, Operation::DeviceLost);
    EXPECT_TRUE(rec.records[0].midiCommand.has_value());

    {
        // Without a message the call returns a stream, so the count stays at 1 until the block
        // ends.
        auto stream = pedal.log.opError_PedalLoadManyPresets(command);
        stream << "late";
        EXPECT_EQ(rec.records.size(), 1u);
    }
    ASSERT_EQ(rec.records.size(), 2u);
    EXPECT_TRUE(rec.records[1].isError);
    EXPECT_EQ(rec.records[1].message, "late");

    // error() names no operation, and the record carries Info with the error flag set.
    pedal.log.error() << "oops";
    ASSERT_EQ(rec.records.size(), 3u);
    EXPECT_EQ(rec.records[2].operation, Operation::Info);
    EXPECT_TRUE(rec.records[2].isError);
    EXPECT_EQ(rec.records[2].message, "oops");

    pedal.log.opError(Operation::ResponseTimedOut, std::string("Timeout"), command);
    ASSERT_EQ(rec.records.size(), 4u);
    EXPECT_EQ(rec.records[3].operation, Operation::ResponseTimedOut);
    EXPECT_EQ(rec.records[3].message, "Timeout");
    EXPECT_TRUE(rec.records[3].isError);
    ASSERT_TRUE(rec.records[3].midiCommand.has_value());
    EXPECT_EQ(rec.records[3].midiCommand->cmd, 2);
}

TEST(MidiLogger, OwnerSectionFirstThenExtraContextsInOrder)
{
    RecordingLogger rec;
    Pedal pedal;
    Command command;
    PedalOverride other;

    pedal.log.opSend(command) << "";
    ASSERT_EQ(rec.records.size(), 1u);
    ASSERT_TRUE(rec.records[0].pedal.has_value());
    EXPECT_EQ(rec.records[0].pedal->serial, "00AB12");
    EXPECT_TRUE(rec.records[0].midiCommand.has_value());

    // The contexts write after the owner and in argument order. Both pedal and other fill the
    // pedal section, so the later one, other, wins.
    pedal.log.opSend(command, other);
    ASSERT_EQ(rec.records.size(), 2u);
    EXPECT_EQ(rec.records[1].pedal->serial, "OVERRIDE");
    // The later object replaces the whole section, defaults included.
    EXPECT_EQ(rec.records[1].pedal->presetNumber, -1);
    // The context comes from the object whose log was called, not from the last one to write a
    // section, so it is not the MidiDevice of other.
    EXPECT_EQ(rec.records[1].context, Context::Device);
}

TEST(MidiLogger, RecordOfContextThatFillsNothing)
{
    RecordingLogger rec;
    Plain plain;
    // The two readings enclose the log call, so the record's time must lie between them. Equal
    // times are allowed, as the clock may not advance between the calls.
    const auto before = logNow();
    plain.log.op(Operation::Debug, "text", {});
    const auto after = logNow();
    ASSERT_EQ(rec.records.size(), 1u);
    const auto& e = rec.records[0];
    EXPECT_EQ(e.context, Context::Unspecified);
    EXPECT_EQ(e.operation, Operation::Debug);
    EXPECT_EQ(e.message, "text");
    EXPECT_FALSE(e.deviceManager || e.midiDevice || e.pedal || e.midiCommand || e.preset || e.state);
    EXPECT_LE(before, e.time);
    EXPECT_LE(e.time, after);
}

TEST(MidiLogger, CurrentStateCarriesItsPreset)
{
    RecordingLogger rec;
    Preset preset;
    CurrentState state;
    state.log.opStateSetParam();
    // The preset is attached between two log calls on the same object. collectLogData runs for
    // each record, so the second sees the change and the first has no preset section.
    state.current = &preset;
    state.log.opStateSetParam();
    ASSERT_EQ(rec.records.size(), 2u);
    EXPECT_EQ(rec.records[0].context, Context::CurrentState);
    EXPECT_TRUE(rec.records[0].state.has_value());
    EXPECT_FALSE(rec.records[0].preset.has_value());
    ASSERT_TRUE(rec.records[1].preset.has_value());
    EXPECT_EQ(rec.records[1].preset->name, "Lead");
}

TEST(MidiLogger, CopiedAndMovedContextsLogAsThemselves)
{
    RecordingLogger rec;
    Pedal original;
    // A log member has to collect from the object it now sits in. If copying carried over a link
    // to the original, the records would show serial 00AB12 instead of the names given below.
    Pedal copy = original;
    copy.serial = "COPY";
    copy.log.opConnected();
    Pedal moved = std::move(copy);
    moved.serial = "MOVED";
    moved.log.opConnected();
    Pedal assigned;
    // Assignment is checked separately because it goes through an operator and not a constructor.
    assigned = original;
    assigned.serial = "ASSIGNED";
    assigned.log.opConnected();
    ASSERT_EQ(rec.records.size(), 3u);
    EXPECT_EQ(rec.records[0].pedal->serial, "COPY");
    EXPECT_EQ(rec.records[1].pedal->serial, "MOVED");
    EXPECT_EQ(rec.records[2].pedal->serial, "ASSIGNED");
    // original is never logged, so a call counted here would come from a copy still tied to it.
    EXPECT_EQ(original.collected, 0);
}

TEST(MidiLogger, DisabledOrMissingLoggerBuildsNothing)
{
    Pedal pedal;
    {
        RecordingLogger rec;
        rec.logger->setEnabled(false);
        EXPECT_FALSE(rec.logger->isEnabled());
        pedal.log.opInfo() << "dropped";
        pedal.log.opError_Info("dropped");
        EXPECT_TRUE(rec.records.empty());
        // A disabled logger does not even ask the context for its data, so a log call then skips
        // the work of collectLogData.
        EXPECT_EQ(pedal.collected, 0);
    }
    // From here on the test needs a process without a current logger. rec has released its own,
    // but one made elsewhere may still be alive, and then the checks below would not test the
    // missing case.
    if (MidiLogger::coreInstanceLog())
        GTEST_SKIP() << "another logger of this process is alive";
    EXPECT_NO_THROW(pedal.log.opInfo() << "nothing");
    EXPECT_NO_THROW(pedal.log.opError_Info("nothing"));
    EXPECT_NO_THROW(coreLog.opStarted() << "nothing");
    EXPECT_EQ(pedal.collected, 0);
}

TEST(MidiLogger, LatestLiveLoggerIsTheCurrentOne)
{
    // May be null. Holding it keeps a logger that was already current alive until the last
    // comparison.
    const auto before = MidiLogger::coreInstanceLog();
    auto first = MidiLogger::make();
    EXPECT_EQ(MidiLogger::coreInstanceLog(), first);
    auto second = MidiLogger::make();
    EXPECT_EQ(MidiLogger::coreInstanceLog(), second);
    second.reset();
    EXPECT_EQ(MidiLogger::coreInstanceLog(), first);
    auto third = MidiLogger::make();
    // Dropping an older logger leaves the newest one current, whereas dropping second above
    // brought first back.
    first.reset();
    EXPECT_EQ(MidiLogger::coreInstanceLog(), third);
    third.reset();
    EXPECT_EQ(MidiLogger::coreInstanceLog(), before);
}

// A logger is listed only once it is whole: one thread making and dropping
// loggers while another looks the current one up is clean under ThreadSanitizer.
TEST(MidiLogger, LoggersMadeWhileAnotherThreadLooksThemUp)
{
    // Stays alive throughout, so the reader always finds a logger, even between two rounds of the
    // loop.
    auto kept = MidiLogger::make();
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load())
            EXPECT_NE(MidiLogger::coreInstanceLog(), nullptr);
    });
    for (int i = 0; i < 200; ++i) {
        auto made = MidiLogger::make();
        made->setEnabled(true);
    }
    done.store(true);
    // The reader must have finished before the last check, as it could still hold a reference to a
    // logger dropped by the loop and so keep it current. Joining is also required before reader
    // and done go out of scope.
    reader.join();
    EXPECT_EQ(MidiLogger::coreInstanceLog(), kept);
}

TEST(MidiLogger, StreamLooksTheLoggerUpAgainWhenItEnds)
{
    // Held by pointer so that it can be destroyed in the middle of the test.
    auto rec = std::make_unique<RecordingLogger>();
    std::vector<MidiLogEntry> seen;
    rec->logger->setOutput([&](const MidiLogEntry& e) { seen.push_back(e); });
    Pedal pedal;
    {
        auto stream = pedal.log.opInfo();
        stream << "first";
        // A new logger takes over before the stream ends: the record goes to it.
        auto replacement = MidiLogger::make();
        std::vector<MidiLogEntry> replaced;
        replacement->setOutput([&](const MidiLogEntry& e) { replaced.push_back(e); });
        replacement->setEnabled(true);
        rec.reset();
        {
            // Moving into s ends the stream here, while replacement and replaced still exist. Left
            // alone, stream would end last in the outer block, because it was declared first, and
            // the new logger would be gone by then.
            auto s = std::move(stream);
        }
        EXPECT_EQ(replaced.size(), 1u);
    }
    EXPECT_TRUE(seen.empty());
}

TEST(MidiLogger, CoreLogUsesTheCoreContext)
{
    RecordingLogger rec;
    coreLog.opStarted() << "Core Started";
    ASSERT_EQ(rec.records.size(), 1u);
    EXPECT_EQ(rec.records[0].context, Context::Core);
    EXPECT_EQ(rec.records[0].operation, Operation::Started);
    EXPECT_EQ(rec.records[0].message, "Core Started");
}

TEST(MidiLogger, DroppedExceptionIsAnErrorOfTheCoreLog)
{
    RecordingLogger rec;
    try {
        throw std::runtime_error("boom");
    } catch (...) {
        // Has to be called inside the handler: it is given just the place, and takes the text
        // "boom" from the exception being handled.
        logDroppedException("a queued task");
    }
    ASSERT_EQ(rec.records.size(), 1u);
    EXPECT_EQ(rec.records[0].context, Context::Core);
    EXPECT_TRUE(rec.records[0].isError);
    EXPECT_EQ(rec.records[0].message, "a queued task: dropped an exception: boom");
}

TEST(MidiLogger, FailingOutputOrContextDoesNotReachTheCaller)
{
    struct Throwing : LogContext<Context::Device> {
        void collectLogData(MidiLogEntry&) const override { throw std::runtime_error("bad"); }
    };
    RecordingLogger rec;
    Throwing throwing;
    // collectLogData throws while the record is being made, so the logger has to catch it before
    // it gets out to the code that logs.
    EXPECT_NO_THROW(throwing.log.opInfo() << "x");
    // The record that could not be made is replaced by an engine error naming what was dropped.
    ASSERT_EQ(rec.records.size(), 1u);
    EXPECT_EQ(rec.records[0].context, Context::Core);
    EXPECT_TRUE(rec.records[0].isError);
    EXPECT_EQ(rec.records[0].message, "MidiLog::MidiLogger::log: dropped an exception: bad");
    rec.records.clear();

    // A failing output is not reported to itself (and does not hang the logger).
    rec.logger->setOutput([](const MidiLogEntry&) { throw std::runtime_error("sink"); });
    Pedal pedal;
    EXPECT_NO_THROW(pedal.log.opInfo() << "x");
    EXPECT_NO_THROW(pedal.log.opError_Info("x"));
    // The logger still works afterwards.
    rec.logger->setOutput([&](const MidiLogEntry& e) { rec.records.push_back(e); });
    pedal.log.opInfo();
    // records was cleared above and the failing output stored nothing, so the one entry is from
    // the last call.
    EXPECT_EQ(rec.records.size(), 1u);
}

TEST(MidiLogger, ThreadsLogConcurrentlyWhileOutputIsReplaced)
{
    auto logger = MidiLogger::make();
    std::atomic<int> a{0}, b{0};
    logger->setOutput([&](const MidiLogEntry&) { ++a; });
    logger->setEnabled(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            // Each thread has its own Pedal, because collected is a plain int and sharing it would
            // be a data race. The logger is not passed in; the log calls find the current one.
            Pedal pedal;
            for (int i = 0; i < 500; ++i)
                pedal.log.opSend() << i;
        });
    // Replaces the output while the threads may be logging. How the records divide between a and b
    // depends on timing, so the sum is what can be checked.
    logger->setOutput([&](const MidiLogEntry&) { ++b; });
    for (auto& t : threads)
        t.join();
    // 4 threads with 500 records each give 2000. A smaller sum means a record was lost in the
    // switch, a larger one that it was delivered twice.
    EXPECT_EQ(a + b, 2000);
}
