// The central pedal panel on the real engine against pedal-sim over JACK
// (a stateful, tracing Osmuth and a Parrow): its core with a recording
// controller lists both pedals, sends ten changes of one pass as one SET
// frame, and shows a Parrow change and its display at its place.

#include "Controllers/CentralPedalPanel/CentralPedalPanelInterractor.h"
#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "EditorWindowJackSupport.h"
#include "EventLoopSupport.h"
#include "JackTestSupport.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelPresenterWrapper.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelRouter.h"

#include "App/SystemLayer/StoreTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>

#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

using namespace std::chrono_literals;

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count())
            return false;
        e2e::processEventsOrWait();
    }
    return true;
}

std::size_t countLines(const std::string& text, const std::string& prefix)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
        count += at == 0 || text[at - 1] == '\n' ? 1 : 0;
    return count;
}

// The clock's pauses, which the test may hold: a held pause lasts until it
// is released, so changes sent meanwhile all fall into the next pass.
class HeldSleeper : public CentralPanelSleeper {
public:
    void pause(std::chrono::milliseconds period) override
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, period, [this] { return woken; });
        resting = held;
        changed.notify_all();
        changed.wait(lock, [this] { return !held || woken; });
        resting = false;
    }
    void waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                 std::chrono::milliseconds period, const std::function<bool()>& done) override
    {
        condition.wait_for(lock, period, done);
    }
    void wake() override
    {
        std::lock_guard lock(mutex);
        woken = true;
        changed.notify_all();
    }
    // Returns once the output thread rests in a held pause.
    bool hold()
    {
        std::unique_lock lock(mutex);
        held = true;
        return changed.wait_for(lock, 20s, [&] { return resting; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        held = false;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool resting = false;
    bool held = false;
    bool woken = false;
};

// What the bridge tells its controller, as lines.
class RecordingController : public QObject, public CentralPedalPanelControllerInput {
public:
    void setPedalList(const QList<CentralPedalModelData>& list) override
    {
        pedals = list;
        std::string names;
        for (const auto& record : list)
            names += (names.empty() ? "" : ",") + record.pedalName.toStdString();
        lines.push_back("list:" + names);
    }
    void setCurrentPedal(int index) override { lines.push_back("current:" + std::to_string(index)); }
    void setPedalConnection(int, bool) override {}
    void setPresentationStyle(PedalPresentationStyle) override {}
    void setSingleParameter(const QString& id, qint64 value, int index, bool) override
    {
        lines.push_back("param:" + std::to_string(index) + ":" + id.toStdString() + "=" + std::to_string(value));
    }
    void setCurrentStateForPedal(const QMap<QString, qint64>&, int) override {}
    void setParam12ForPedal(const QStringList&, int) override {}
    void setPedalDisplay(int index, const QString& text) override
    {
        lines.push_back("display:" + std::to_string(index) + ":" + text.toStdString());
    }
    void setInterfaceInfo(int, const QMap<QString, qint64>&) override {}
    void activeControlUpdated(const QString&, qint64) override {}

    bool hasPrefix(const std::string& prefix) const
    {
        for (const auto& line : lines)
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    QList<CentralPedalModelData> pedals;
    std::vector<std::string> lines;
};

class CentralPanelOnJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        E2E_JACK_BACKEND_OR_SKIP(jack);
        backend = jack;
        QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.path()));
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")).clear();
        char text[16];
        std::snprintf(text, sizeof text, "2E%02X%02X7C0103", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
        osmuthSerial = std::string(text);
        parrowSerial = std::string(text) + "0405";
        std::snprintf(text, sizeof text, "2D%02X%02X7C0103", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
        secondParrowSerial = std::string(text) + "0405";
        std::vector<std::string> arguments{"--stateful", "--trace"};
        for (const auto& pedal : pedals())
            arguments.push_back(pedal);
        sim = std::make_unique<e2e::SimProcess>(arguments);
        ASSERT_TRUE(sim->waitReady(15s)) << "pedal-sim did not get ready";
        platform.emplace([this](PlatformServices& services) {
            services.midi = backend;
            services.mainThread = OSAL::mainThreadHook();
        });
        auto settings = DeviceManagerSettingsDefault();
        settings.scanPeriod = 100ms;
        settings.scannerStartDelay = 0ms;
        settings.detectorStartDelay = 0ms;
        settings.replyWait = 250ms;
        settings.esnTimeoutMs = 1000;
        manager = DeviceManager::create(settings);
        previous = Core::Instance()->deviceManager.exchange(manager);
    }

    // The simulator's pedals: an Osmuth and a Parrow.
    virtual std::vector<std::string> pedals() const
    {
        return {"Osmuth:00:0500:" + osmuthSerial, "Parrow:00:0500:" + parrowSerial};
    }

    void TearDown() override
    {
        sim.reset();
        if (manager) {
            Core::Instance()->deviceManager.store(previous);
            manager->terminate();
            manager.reset();
        }
        // Events queued for the main thread hold their pedals (see MainWindowOnJack).
        OSAL::releaseMainThreadWork();
        platform.reset();
    }

    // Both pedals connected, a loaded machine given time to list them.
    void waitForPedals()
    {
        ASSERT_TRUE(pumpUntil(
            [&] {
                const auto osmuth = manager->getDevice(osmuthSerial);
                const auto parrow = manager->getDevice(parrowSerial);
                return osmuth && parrow && osmuth->getState() == DeviceConnectionState::Connected &&
                       parrow->getState() == DeviceConnectionState::Connected;
            },
            120s))
            << "the engine did not find both pedals";
    }

    int argc = 1;
    char name[10] = "e2e_tests";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    storetest::TempFolder folder;
    decltype(MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack)) backend;
    std::string osmuthSerial;
    std::string parrowSerial;
    std::string secondParrowSerial;
    std::unique_ptr<e2e::SimProcess> sim;
    std::optional<Platform::ScopedServices> platform;
    std::shared_ptr<DeviceManager> manager;
    std::shared_ptr<DeviceManager> previous;
};

TEST_F(CentralPanelOnJack, CoreListsSendsOneFramePerPassAndShowsTheParrow)
{
    auto sleeper = std::make_shared<HeldSleeper>();
    auto router = std::make_unique<CentralPedalPanelRouter>(sleeper);
    RecordingController recorder;
    router->wrapper()->linkController(&recorder, &recorder);
    waitForPedals();
    ASSERT_TRUE(pumpUntil([&] { return recorder.pedals.size() == 2; }));
    // In the order they were found, which is the order their answers were
    // read in: on a loaded machine either may come first.
    const auto placeOf = [&](const std::string& serial) {
        for (qsizetype i = 0; i < recorder.pedals.size(); ++i)
            if (recorder.pedals[i].esn.toStdString() == serial)
                return static_cast<int>(i);
        return -1;
    };
    const int parrowPlace = placeOf(parrowSerial);
    ASSERT_NE(placeOf(osmuthSerial), -1);
    ASSERT_NE(parrowPlace, -1);
    const std::string parrowAt = std::to_string(parrowPlace);

    // Ten changes in one pass: one SET frame, of the last value.
    ASSERT_TRUE(sleeper->hold());
    for (int value = 31; value <= 40; ++value)
        router->wrapper()->sendParameterChange(QStringLiteral("Drive"), value, QString::fromStdString(osmuthSerial));
    sleeper->release();
    ASSERT_TRUE(waitForLine(*sim, "set Drive 40"));
    EXPECT_EQ(countLines(sim->output(), "set Drive "), 1u) << sim->output();

    // A change of the Parrow comes back at its place, with its display; the
    // pedal takes it as a parameter frame.
    const auto seen = [&] {
        std::string all;
        for (const auto& line : recorder.lines)
            all += line + "\n";
        return all;
    };
    router->wrapper()->sendParameterChange(QStringLiteral("14"), 77, QString::fromStdString(parrowSerial));
    ASSERT_TRUE(waitForLine(*sim, "param 14 77"));
    EXPECT_TRUE(pumpUntil([&] { return recorder.hasPrefix("param:" + parrowAt + ":14=77"); }, 30s)) << seen();
    EXPECT_TRUE(pumpUntil([&] { return recorder.hasPrefix("display:" + parrowAt + ":"); }, 30s)) << seen();
    router.reset();
}

// Two Parrows on the simulator.
class TwoParrowsOnJack : public CentralPanelOnJack {
protected:
    std::vector<std::string> pedals() const override
    {
        return {"Parrow:00:0500:" + parrowSerial, "Parrow:01:0500:" + secondParrowSerial};
    }
};

// The effect types of two pedals changed one right after the other, within
// the wait for rest: each pedal is sent its own.
TEST_F(TwoParrowsOnJack, EachPedalGetsItsOwnEffectType)
{
    auto router = std::make_unique<CentralPedalPanelRouter>(CentralPanelSleeper::standard());
    RecordingController recorder;
    router->wrapper()->linkController(&recorder, &recorder);
    std::shared_ptr<DC::BaseDevice> first;
    std::shared_ptr<DC::BaseDevice> second;
    ASSERT_TRUE(pumpUntil(
        [&] {
            first = manager->getDevice(parrowSerial);
            second = manager->getDevice(secondParrowSerial);
            return first && second && first->getState() == DeviceConnectionState::Connected &&
                   second->getState() == DeviceConnectionState::Connected;
        },
        120s))
        << "the engine did not find both Parrows";
    ASSERT_TRUE(pumpUntil([&] { return recorder.pedals.size() == 2; }));

    // Two positions of the selector that neither pedal holds now.
    const auto held = [](const std::shared_ptr<DC::BaseDevice>& device) {
        const auto values = device->getCurrentStateIDs();
        const auto found = values.find("19");
        return found == values.end() ? -1 : found->second;
    };
    int one = 0;
    while (one == held(first) || one == held(second))
        ++one;
    int other = one + 1;
    while (other == held(first) || other == held(second))
        ++other;
    // What the pedals are sent for them: the pedal's own number of the
    // selector position.
    const auto onTheWire = [](int position) { return position >= 7 ? position - 7 : position + 5; };
    const std::int32_t sentOne = onTheWire(one);
    const std::int32_t sentOther = onTheWire(other);
    const std::size_t since = sim->output().size();
    router->wrapper()->sendParameterChange(QStringLiteral("19"), one, QString::fromStdString(parrowSerial));
    router->wrapper()->sendParameterChange(QStringLiteral("19"), other, QString::fromStdString(secondParrowSerial));
    for (const int value : {sentOne, sentOther})
        EXPECT_TRUE(pumpUntil([&] {
            return sim->output().find("\nparam 19 " + std::to_string(value) + "\n", since) != std::string::npos;
        })) << "no pedal was sent the effect type "
            << value << "\n"
            << sim->output().substr(since);
    EXPECT_EQ(countLines(sim->output().substr(since), "param 19 "), 2u) << sim->output().substr(since);
    router.reset();
    // The pedals read their presets one after the other: the test ends once
    // both have, so that neither is left waiting for its turn at the end.
    EXPECT_TRUE(pumpUntil(
        [&] {
            return first->mStorageState.load() == DC::DeviceStorageState::LOADED &&
                   second->mStorageState.load() == DC::DeviceStorageState::LOADED;
        },
        240s))
        << "the Parrows' presets were not read";
}

} // namespace
