// The engine on a JACK server of the test's own against a stateful Parrow JQ
// and a Parrow in pedal-sim: the display texts reach, on the main thread, a
// board holding both pedals, as the central panel hands them on, and the
// Parrow JQ's screen shows its slot's.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/CNJQIndicator.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/SegmentIndicator.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"

#include "BoardWindow.h"

#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "e2e/JackTestSupport.h"

#include <QDeadlineTimer>

#include <unistd.h>

#include <cstdio>
#include <thread>

using namespace std::chrono_literals;

namespace {

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

std::string serialFor(int pedal, bool kavrinth)
{
    char text[24];
    std::snprintf(text, sizeof text, "2D%02X%02X7C%02X03", (getpid() >> 7) & 0x7F, getpid() & 0x7F, pedal);
    return std::string(text) + (kavrinth ? "0405" : "");
}

class DisplaysOnJack : public boardwindow::BoardTest {};

} // namespace

TEST_F(DisplaysOnJack, EachPedalsDisplayTextReachesItsModel)
{
    e2e::PrivateJackServer jack;
    if (!jack.started()) {
        if (e2e::jackRequired())
            FAIL() << "no private JACK server could be started, and ORVEL_REQUIRE_JACK is 1\n" << jack.output();
        GTEST_SKIP() << "no JACK server could be started";
    }
    // The server answered a client before it counted as started.
    auto backend = MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack);
    platform.reset();
    platform.emplace([&](PlatformServices& services) {
        services.mainThread = OSAL::mainThreadHook();
        services.midi = backend;
    });

    const std::string jqSerial = serialFor(1, false), parrowSerial = serialFor(2, true);
    e2e::SimProcess sim({"--stateful", "--trace", "Parrow JQ:00:0500:" + jqSerial, "Parrow:00:0500:" + parrowSerial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    auto settings = DeviceManagerSettingsDefault();
    settings.scanPeriod = 100ms;
    settings.scannerStartDelay = 0ms;
    settings.detectorStartDelay = 0ms;
    settings.replyWait = 250ms;
    settings.esnTimeoutMs = 1000;
    auto manager = std::make_shared<DeviceManager>(settings);
    const auto previous = Core::Instance()->deviceManager.exchange(manager);
    // The engine ends before the simulator and the JACK server, however the test ends.
    struct EngineEnd {
        std::shared_ptr<DeviceManager>& manager;
        std::shared_ptr<DeviceManager> previous;
        ~EngineEnd() { end(); }
        void end()
        {
            if (!manager)
                return;
            Core::Instance()->deviceManager.store(previous);
            manager->terminate();
            manager.reset();
            // Display records still queued for the main thread hold their pedals:
            // delivered (to no one now), they let the pedals and their queues go.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    } engineEnd{manager, previous};

    auto& b = open();
    const auto jq = Pedal3DFactory::createPedal(PedalType3D::ParrowJQ, 22, {});
    const auto parrow = Pedal3DFactory::createPedal(PedalType3D::Parrow, 3, {});
    show({jq, parrow});

    // The observer the central panel is: each pedal's text, on the main thread, to its place on the board.
    const auto mainThread = std::this_thread::get_id();
    bool onMain = true;
    std::map<std::string, std::vector<std::string>> texts;
    auto subscription = DC::Events::subscribe<DC::Events::EventName::DisplayUpdate>(
        manager->eventBus,
        [&](const DTO::EventDisplayDTO& record) {
            onMain = onMain && std::this_thread::get_id() == mainThread;
            if (!record.device)
                return;
            const std::string serial = record.device->getSerialNumber();
            texts[serial].push_back(record.text);
            b.setPedalDisplay(serial == jqSerial ? 0 : 1, QString::fromStdString(record.text));
        },
        DC::Events::Delivery::MainThread);

    std::shared_ptr<DC::BaseDevice> jqDevice, parrowDevice;
    // Both pedals found: the texts of each go to its own model on the board.
    ASSERT_TRUE(pumpUntil(
        [&] {
            jqDevice = manager->getDevice(jqSerial);
            parrowDevice = manager->getDevice(parrowSerial);
            return jqDevice && parrowDevice && jqDevice->getState() == DeviceConnectionState::Connected &&
                   parrowDevice->getState() == DeviceConnectionState::Connected;
        },
        60s))
        << "the engine did not find both pedals\n" << sim.output();

    // The Parrow JQ's live state names its slot: "0A …" on its screen.
    manager->setCurrentDevice(jqDevice);
    ASSERT_TRUE(pumpUntil(
        [&] {
            const auto& shown = texts[jqSerial];
            return !shown.empty() && shown.back().rfind("0A ", 0) == 0;
        },
        60s))
        << sim.output();
    const auto screen = std::dynamic_pointer_cast<CNJQIndicator>(jq->display());
    ASSERT_TRUE(screen);
    const QImage jqFrame = this->frame();
    const QImage texture = screen->display()->textureList.at(G3D::TextureType::Diffuse)->texture()->read();
    // Buffer dot (15, c) is texel (255 - 2c, 33): the "0" lit across its middle rows, the gap after it dark.
    for (const int column : {0, 5, 11})
        EXPECT_EQ(texture.pixel(255 - 2 * column, 33), qRgba(0, 255, 0, 255)) << column;
    EXPECT_EQ(texture.pixel(255 - 2 * 12, 33), qRgba(0, 0, 0, 255));
    EXPECT_TRUE(scene3d::saveScreen(jqFrame, QStringLiteral("display-on-jack-jq")));

    EXPECT_TRUE(onMain);
    EXPECT_TRUE(texts[parrowSerial].empty() || !texts[parrowSerial].back().empty());
    const auto segments = std::dynamic_pointer_cast<SegmentIndicator>(parrow->display());
    ASSERT_TRUE(segments);
    if (texts[parrowSerial].empty()) {
        for (const auto& position : segments->segments())
            for (const auto& node : position)
                EXPECT_FALSE(node->customMaterial->isEmit) << "the Parrow lit from the other pedal's text";
    }

    // Every pedal object goes once the engine has ended and the queued records are delivered.
    std::weak_ptr<DC::BaseDevice> jqGone = jqDevice, parrowGone = parrowDevice;
    jqDevice.reset();
    parrowDevice.reset();
    subscription.reset();
    engineEnd.end();
    EXPECT_TRUE(pumpUntil([&] { return jqGone.expired() && parrowGone.expired(); }, 30s)) << "a pedal object outlived the engine";
    sim.stop();
}
