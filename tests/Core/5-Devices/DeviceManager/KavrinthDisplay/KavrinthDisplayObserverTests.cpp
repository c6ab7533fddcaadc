/*
 * Drives a display observer with control changes, modes, names and times, and compares both the
 * texts it publishes on a bus and the text it reports as shown. Most behaviour sits in a table of
 * cases, each run on a fresh observer: a setup whose output is thrown away, then the steps under
 * test. Later tests cover engine selection, the time format, the pedal named in each record,
 * lifetime and concurrent calls. Reading the capture first waits until everything already pushed
 * has been delivered, so an empty result means nothing was published. Each capture is declared
 * before its observer because it owns the bus.
 */
#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"

#include "Core/5-Devices/DeviceManager/Device/DeviceTestSupport.h"
#include "Core/5-Devices/DeviceManager/KavrinthDisplay/DisplayCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using DC::KavrinthDisplayMode;
using DC::KavrinthDisplayObserver;
using DC::TimeFormat;
using KavrinthDisplayTest::DisplayCapture;

namespace {

using Steps = std::function<void(KavrinthDisplayObserver&)>;

// Builds a three-byte control change on the first MIDI channel. Number and value are cast to a
// byte without a range check, so callers must stay within 0 to 127. In these tests CC 19 selects
// the engine.
void cc(KavrinthDisplayObserver& observer, int number, int value)
{
    observer.pushCC({0xB0, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(value)});
}

// Lets the tests pass mode numbers they have no name for, such as 9 or -1.
KavrinthDisplayMode modeNumber(int number) { return static_cast<KavrinthDisplayMode>(number); }

// published and text are separate checks: a step that publishes nothing must also leave the
// earlier display text standing.
struct Case {
    const char* name;
    DC::DeviceType type;
    Steps setup; // what it publishes is not looked at
    Steps act;
    std::vector<std::string> published; // by `act`, in order
    std::string text;                   // getDisplayText() afterwards
};

const Case cases[] = {
    {"new observer, Time with no time yet",
     DC::Parrow,
     [](auto&) {},
     [](auto& o) { o.pushMode(KavrinthDisplayMode::Time); },
     {},
     ""},
    {"a new name once, the same name never",
     DC::Parrow,
     [](auto&) {},
     [](auto& o) {
         o.setName("ECHOES");
         o.setName("ECHOES");
     },
     {"ECHOES"},
     "ECHOES"},
    {"a name in another mode is kept for Name",
     DC::Parrow,
     [](auto& o) { o.pushMode(modeNumber(5)); },
     [](auto& o) {
         // The two calls together publish the name once, not once each.
         o.setName("ECHOES");
         o.pushMode(KavrinthDisplayMode::Name);
     },
     {"ECHOES"},
     "ECHOES"},
    {"two-byte control change",
     DC::Parrow,
     [](auto& o) {
         cc(o, 19, 5);
         o.pushMode(KavrinthDisplayMode::MenuParamValue);
     },
     [](auto& o) {
         // The message has no value byte. The mode is the one that shows values, so reading the
         // missing byte as some number could put a text on the bus.
         o.pushCC({0xB0, 38});
     },
     {},
     ""},
    {"unknown engine ignores every control change until a known one",
     DC::Parrow,
     [](auto& o) { o.pushMode(KavrinthDisplayMode::MenuParam); },
     [](auto& o) {
         cc(o, 19, 12);
         cc(o, 38, 4); // ignored: had it been kept, the next value would count as a change
         cc(o, 19, 5);
         // With no value accepted so far the comparison is against 0, so this is no change. The 3
         // that follows is the first change and gives the single caption.
         cc(o, 38, 0);
         cc(o, 38, 3);
     },
     {"SMEAR"},
     "SMEAR"},
    {"an engine past the twelve on a Tessaly, then the phaser",
     DC::Tessaly,
     [](auto& o) { o.pushMode(KavrinthDisplayMode::MenuParam); },
     [](auto& o) {
         cc(o, 19, 12);
         cc(o, 70, 1); // ignored
         cc(o, 19, 4);
         cc(o, 70, 0); // no change from the value before
         cc(o, 70, 1);
     },
     {"MIDICL"},
     "MIDICL"},
    {"an engine past the twelve on a Cendral, then the bloom",
     DC::Cendral,
     [](auto& o) { o.pushMode(KavrinthDisplayMode::MenuParam); },
     [](auto& o) {
         cc(o, 19, 12);
         cc(o, 70, 1);
         cc(o, 19, 5);
         cc(o, 70, 0);
         cc(o, 70, 1);
     },
     {" HOLD "},
     " HOLD "},
    {"phaser bar to its end, past it nothing",
     DC::Tessaly,
     [](auto& o) {
         cc(o, 19, 4);
         o.pushMode(KavrinthDisplayMode::MenuParamValue);
     },
     [](auto& o) {
         // The bar has 18 texts, 0 to 17. The value 18 publishes nothing and leaves the full bar
         // as the display text.
         cc(o, 45, 0);
         cc(o, 45, 17);
         cc(o, 45, 18);
         cc(o, 23, 0); // the phaser has no boost
     },
     {"[     ", "}}}}}}"},
     "}}}}}}"},
    {"value texts by index, the same text again, past the end nothing",
     DC::Parrow,
     [](auto& o) {
         cc(o, 19, 5);
         o.pushMode(KavrinthDisplayMode::MenuParamValue);
     },
     [](auto& o) {
         // One text stands before the bar in this list, so value 3 is the bar's third step, "}
         // ", and 19 is the first value past the end. Unlike a repeated name, a repeated value is
         // published again.
         cc(o, 38, 3);
         cc(o, 38, 3);
         cc(o, 38, 19);
     },
     {"}     ", "}     "},
     "}     "},
    {"captions only for a changed value",
     DC::Parrow,
     [](auto& o) {
         cc(o, 19, 5);
         o.pushMode(KavrinthDisplayMode::MenuParam);
         cc(o, 38, 3);
     },
     [](auto& o) {
         // Setup left the value at 3, so 4 is a change and shows the caption. CC 47 then brings
         // the same 4 and publishes nothing.
         cc(o, 38, 4);
         cc(o, 47, 4);
     },
     {"SMEAR"},
     "SMEAR"},
    {"entering MenuParam shows a caption only after a change",
     DC::Parrow,
     [](auto& o) {
         cc(o, 19, 5);
         o.pushMode(KavrinthDisplayMode::MenuParamValue);
         cc(o, 38, 3);
     },
     [](auto& o) {
         // The change made during setup is still pending, so the first push shows its caption.
         // That uses it up, and the second push is silent.
         o.pushMode(KavrinthDisplayMode::MenuParam);
         o.pushMode(KavrinthDisplayMode::MenuParam);
     },
     {"SMEAR"},
     "SMEAR"},
    {"a CC the engine lacks is kept as the parameter and shows nothing",
     DC::Parrow,
     [](auto& o) {
         cc(o, 19, 5);
         o.pushMode(KavrinthDisplayMode::MenuParamValue);
         cc(o, 38, 3);
     },
     [](auto& o) {
         cc(o, 49, 4);
         o.pushMode(KavrinthDisplayMode::MenuParam); // the caption of CC 49, which REVS lacks
     },
     {},
     "}     "},
    {"modes that draw nothing are stored",
     DC::Parrow,
     [](auto& o) { cc(o, 19, 5); },
     [](auto& o) {
         // The value differs on every round, so silence cannot be put down to an unchanged value.
         // The single text expected comes from the 3 sent after MenuParamValue is entered.
         int value = 1;
         for (int mode : {2, 5, 6, 7, 8, 9, -1}) {
             o.pushMode(modeNumber(mode));
             cc(o, 38, value++);
         }
         o.pushMode(KavrinthDisplayMode::MenuParamValue);
         cc(o, 38, 3);
     },
     {"}     "},
     "}     "},
    {"a time shown later in MS",
     DC::Parrow,
     [](auto&) {},
     [](auto& o) {
         // With false the time is stored but not shown; entering Time then draws it. With true it
         // is shown at once, whatever the mode.
         o.setTime(350, false);
         o.pushMode(KavrinthDisplayMode::Time);
     },
     {"350mS"},
     "350mS"},
    {"a time with true replaces the name",
     DC::Parrow,
     [](auto& o) { o.setName("ECHOES"); },
     [](auto& o) { o.setTime(350, true); },
     {"350mS"},
     "350mS"},
    {"the other formats; a negative time or an unknown format shows nothing",
     DC::Tessaly,
     [](auto&) {},
     [](auto& o) {
         // 1000 / 400 gives 2.50 Hz and 60000 / 500 gives 120 BPM. The calls after that publish
         // nothing, so 120BPM stays as the display text even when Time is entered.
         o.pushTimeFormat(TimeFormat::HZ);
         o.setTime(400, true);
         o.pushTimeFormat(TimeFormat::BPM);
         o.setTime(500, true);
         o.setTime(-1, true);
         o.pushTimeFormat(static_cast<TimeFormat>(5));
         o.setTime(500, true);
         o.pushMode(KavrinthDisplayMode::Time);
     },
     {"2.50Hz", "120BPM"},
     "120BPM"},
    {"seconds before setDevice show no time",
     DC::Cendral,
     [](auto& o) { o.pushTimeFormat(TimeFormat::SEC); },
     [](auto& o) {
         o.setTime(1500, true);
         o.pushMode(KavrinthDisplayMode::Time);
     },
     {},
     ""},
    {"a model without tables shows names and times only",
     DC::Osmuth,
     [](auto& o) { o.pushMode(KavrinthDisplayMode::MenuParamValue); },
     [](auto& o) {
         cc(o, 19, 0);
         cc(o, 21, 1);
         o.setTime(350, true);
     },
     {"350mS"},
     "350mS"},
};

} // namespace

TEST(KavrinthDisplayObserver, EdgeCases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayCapture capture;
        KavrinthDisplayObserver observer(c.type, capture.bus);
        c.setup(observer);
        // Drains what setup published; without this it would be counted as output of act.
        capture.take();
        c.act(observer);
        EXPECT_EQ(capture.texts(), c.published);
        EXPECT_EQ(observer.getDisplayText(), c.text);
    }
}

TEST(KavrinthDisplayObserver, EngineSelectPublishesNothingInAnyMode)
{
    DisplayCapture capture;
    KavrinthDisplayObserver observer(DC::Parrow, capture.bus);
    // Gives the observer a time, so that a redraw on engine selection would have something to
    // publish in Time mode.
    observer.setTime(350, false);
    for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(mode);
        observer.pushMode(modeNumber(mode));
        // Entering a mode may itself publish, so that output is removed before the engine is
        // selected.
        capture.take();
        cc(observer, 19, 5);
        EXPECT_TRUE(capture.texts().empty());
    }
    cc(observer, 38, 3); // in mode 8: nothing
    observer.pushMode(KavrinthDisplayMode::MenuParamValue);
    // Shows that the silent engine selection did take effect: value 4 is looked up in the list of
    // engine 5.
    cc(observer, 38, 4);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"}[    "});
}

TEST(KavrinthDisplayObserver, StartsInMillisecondsAndKeepsTheFormat)
{
    DisplayCapture capture;
    KavrinthDisplayObserver observer(DC::Parrow, capture.bus);
    EXPECT_EQ(observer.getFormat(), TimeFormat::MS);
    observer.pushTimeFormat(TimeFormat::BPM);
    EXPECT_EQ(observer.getFormat(), TimeFormat::BPM);
    EXPECT_TRUE(capture.texts().empty());
}

TEST(KavrinthDisplayObserver, PayloadNamesThePedalGivenToSetDevice)
{
    DisplayCapture capture;
    KavrinthDisplayObserver observer(DC::Cendral, capture.bus);
    observer.pushTimeFormat(TimeFormat::SEC);
    observer.setName("BEFORE");
    const auto before = capture.take();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_FALSE(before[0].named);

    auto pedal = DeviceTest::makeDevice(DC::Cendral);
    observer.setDevice(pedal);
    // In the seconds format 1500 ms reads as 1.50 S, while 312.7 ms is shown in milliseconds,
    // rounded to 313.
    observer.setTime(1500, true);
    observer.setTime(312.7f, true);
    const auto after = capture.take();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].text, "+1.50 S");
    EXPECT_EQ(after[1].text, "313mS");
    EXPECT_EQ(after[0].device.lock(), pedal);

    // A pedal that is gone: the texts name none, and seconds are not shown.
    pedal.reset();
    observer.setName("AFTER");
    observer.setTime(1500, true);
    const auto gone = capture.take();
    // One record for two calls: the name was published, the time was not.
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].text, "AFTER");
    EXPECT_FALSE(gone[0].named);
    EXPECT_EQ(observer.getDisplayText(), "AFTER");
}

namespace {

// A pedal that owns its observer and hands itself in, as the byte-opcode pedal does.
class OwningPedal : public DeviceTest::TestKind {
public:
    OwningPedal(DC::DeviceType type, DC::Events::EventBus& bus)
        : TestKind(type), observer(std::make_shared<KavrinthDisplayObserver>(type, bus))
    {
    }
    // The pedal owns the observer, and the observer is handed the pedal through setDevice. If it
    // kept a strong pointer, the two would hold each other and neither would be freed.
    std::shared_ptr<KavrinthDisplayObserver> observer;
};

} // namespace

TEST(KavrinthDisplayObserver, ReleasedPedalFreesItsObserver)
{
    DisplayCapture capture;
    auto pedal = std::make_shared<OwningPedal>(DC::Parrow, capture.bus);
    pedal->setSharedPtr(pedal);
    pedal->observer->setDevice(pedal);
    pedal->observer->setName("OWNED");
    // Besides fetching the record, this waits for the bus, so the name event is no longer queued
    // when the pedal is released.
    const auto shown = capture.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].device.lock(), pedal);

    // Weak pointers, so that the test itself keeps neither object alive once pedal is reset.
    std::weak_ptr<KavrinthDisplayObserver> observer = pedal->observer;
    std::weak_ptr<DC::BaseDevice> device = pedal;
    pedal.reset();
    EXPECT_TRUE(device.expired());
    EXPECT_TRUE(observer.expired());
}

// Control changes, mode messages, times and names from three threads at once,
// as the control-change thread, the SysEx queue and a screen send them.
TEST(KavrinthDisplayObserver, CallsFromThreeThreads)
{
    DisplayCapture capture;
    auto pedal = DeviceTest::makeDevice(DC::Tessaly);
    KavrinthDisplayObserver observer(DC::Tessaly, capture.bus);
    observer.setDevice(pedal);
    constexpr int rounds = 300;
    // Holds each thread until all three have arrived, so that their loops overlap.
    std::latch start(3);
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        start.arrive_and_wait();
        for (int i = 0; i < rounds; ++i) {
            // i % 13 also yields 12, which is no known engine, so the ignoring state is entered
            // and left while the other threads run.
            cc(observer, 19, i % 13);
            cc(observer, 21 + i % 3, i % 8);
        }
    });
    threads.emplace_back([&] {
        start.arrive_and_wait();
        for (int i = 0; i < rounds; ++i) {
            observer.pushMode(modeNumber(i % 5));
            observer.pushEngine(i % 12);
            observer.setTime(static_cast<float>(100 + i), i % 2 == 0);
        }
    });
    threads.emplace_back([&] {
        start.arrive_and_wait();
        for (int i = 0; i < rounds; ++i) {
            observer.setName("NAME" + std::to_string(i % 4));
            observer.pushTimeFormat(static_cast<TimeFormat>(1 + i % 4));
            // Alternates between the pedal and none, so the device changes while other threads
            // publish.
            observer.setDevice(i % 2 ? pedal : nullptr);
            (void)observer.getDisplayText();
            (void)observer.getFormat();
        }
    });
    for (auto& thread : threads)
        thread.join();
    // All threads are joined by now, so the end state is known. Name mode makes the next name
    // visible, and LAST differs from NAME0 to NAME3, so it cannot be dropped as a repeat.
    observer.pushMode(KavrinthDisplayMode::Name);
    observer.setName("LAST");
    const auto texts = capture.texts();
    ASSERT_FALSE(texts.empty());
    // Pushes are made under the observer's lock, so the bus delivers them in
    // the order the texts were set.
    EXPECT_EQ(texts.back(), "LAST");
    EXPECT_EQ(observer.getDisplayText(), "LAST");
}
