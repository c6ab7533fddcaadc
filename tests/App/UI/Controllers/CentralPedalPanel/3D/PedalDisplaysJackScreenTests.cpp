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
#include "DeviceManager/KavrinthDisplayObserver/DisplayTables.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "e2e/EventLoopSupport.h"
#include "e2e/JackTestSupport.h"

#include <QDeadlineTimer>

#include <unistd.h>

#include <cstdio>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        e2e::processEventsOrWait();
    }
    return true;
}

std::string serialFor(int pedal, bool kavrinth)
{
    char text[24];
    std::snprintf(text, sizeof text, "2D%02X%02X7C%02X03", (getpid() >> 7) & 0x7F, getpid() & 0x7F, pedal);
    return std::string(text) + (kavrinth ? "0405" : "");
}

// Which of the segment nodes emit: position, then segment.
using Lit = std::vector<std::vector<bool>>;

Lit litSegments(const SegmentIndicator& display)
{
    Lit lit;
    for (const auto& position : display.segments()) {
        lit.emplace_back();
        for (const auto& node : position)
            lit.back().push_back(node->customMaterial->isEmit);
    }
    return lit;
}

// The segments a text without points lights, by the segment map: a character
// the map lacks leaves its position blank, and no point is lit.
Lit segmentsOf(const std::string& text)
{
    Lit lit(SegmentIndicator::positions, std::vector<bool>(SegmentIndicator::segmentCount, false));
    for (std::size_t i = 0; i < text.size() && i < lit.size(); ++i) {
        const auto symbol = SegmentIndicator::symbols().find(QString(QChar::fromLatin1(text[i])));
        if (symbol == SegmentIndicator::symbols().end())
            continue;
        for (int segment = 0; segment < symbol->second.size() && segment < SegmentIndicator::segmentCount - 1;
             ++segment)
            lit[i][static_cast<std::size_t>(segment)] = symbol->second[segment] == QLatin1Char('1');
    }
    return lit;
}

class DisplaysOnJack : public boardwindow::BoardTest {};

} // namespace

TEST_F(DisplaysOnJack, EachPedalsDisplayTextReachesItsModel)
{
    e2e::PrivateJackServer jack;
    E2E_PRIVATE_JACK_STARTED_OR_SKIP(jack);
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
    auto manager = DeviceManager::create(settings);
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

    // What the Parrow's display shows of its parameter 38 ("SMEAR") in the
    // menu, whichever of its engines has it: the caption, or a value's text.
    std::set<std::string> smear;
    for (const auto& [number, engine] : displayParamMap().at(0x1201))
        if (const auto entry = engine.params.find(38); entry != engine.params.end()) {
            smear.insert(entry->second.caption);
            smear.insert(entry->second.valueTexts.begin(), entry->second.valueTexts.end());
        }
    ASSERT_FALSE(smear.empty());
    const auto segments = std::dynamic_pointer_cast<SegmentIndicator>(parrow->display());
    ASSERT_TRUE(segments);
    std::optional<std::pair<std::string, Lit>> menuShown;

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
            // The segments as this text left them, before a later text changes them.
            if (serial == parrowSerial && !menuShown && smear.count(record.text) != 0)
                menuShown.emplace(record.text, litSegments(*segments));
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
        << "the engine did not find both pedals\n"
        << sim.output();

    // The Parrow JQ's live state names its slot: "0A …" on its screen.
    manager->setCurrentDevice(jqDevice);
    ASSERT_TRUE(pumpUntil(
        [&] {
            const auto& shown = texts[jqSerial];
            return !shown.empty() && shown.back().rfind("0A ", 0) == 0;
        },
        60s))
        <<
        [&] {
            std::string seen;
            for (const auto& text : texts[jqSerial])
                seen += "[" + text + "] ";
            return "the JQ's texts: " + seen +
                   "\nits slots listed: " + std::to_string(jqDevice->getPresetList().size()) +
                   ", its current: " + std::to_string(jqDevice->getCurrentStatePtr()->mCurrentPresetNumber.load()) +
                   "\n";
        }()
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
    if (texts[parrowSerial].empty()) {
        EXPECT_EQ(litSegments(*segments), segmentsOf("")) << "the Parrow lit from the other pedal's text";
    }

    // A parameter frame sent to the Parrow comes back as its control change,
    // the pedal's display turned to its menu: the parameter's caption or
    // value is the Parrow's display text, lit on its segments. The frame goes
    // again until the Parrow, made current, names itself in its texts.
    manager->setCurrentDevice(parrowDevice);
    int value = 3;
    QDeadlineTimer again(0);
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (menuShown)
                return true;
            if (again.hasExpired()) {
                parrowDevice->setParameterHardware("38", value);
                value = value == 3 ? 4 : 3;
                again.setRemainingTime(500);
            }
            return false;
        },
        60s))
        << sim.output();
    const auto& [menuText, lit] = *menuShown;
    ASSERT_EQ(menuText.find_first_of(".,"), std::string::npos);
    EXPECT_EQ(lit, segmentsOf(menuText)) << menuText;
    EXPECT_NE(lit, segmentsOf("")) << menuText;
    b.setPedalDisplay(1, QString::fromStdString(menuText));
    b.selectPedal(1);
    EXPECT_TRUE(scene3d::saveScreen(this->frame(), QStringLiteral("display-on-jack-parrow")));
    EXPECT_TRUE(onMain);

    // Every pedal object goes once the engine has ended and the queued records are delivered.
    std::weak_ptr<DC::BaseDevice> jqGone = jqDevice, parrowGone = parrowDevice;
    jqDevice.reset();
    parrowDevice.reset();
    subscription.reset();
    engineEnd.end();
    EXPECT_TRUE(pumpUntil([&] { return jqGone.expired() && parrowGone.expired(); }, 30s))
        << "a pedal object outlived the engine";
    sim.stop();
}
