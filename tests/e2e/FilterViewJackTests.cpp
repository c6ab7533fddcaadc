// The filter popup's core half and bridge on the real engine: two pedals of
// pedal-sim over JACK and a library read back from a store of its own.

#include "PlatformServices.h"
#include "Core.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackTestSupport.h"
#include "Models/DCPreset.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"
#include "UI/Controllers/FilterView/FilterViewPresenterWrapper.h"
#include "UI/Controllers/FilterView/FilterViewRouter.h"

#include "App/SystemLayer/StoreTestSupport.h"
#include "Core/TestSupport/MainQueue.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <string>

namespace {

using namespace std::chrono_literals;

// Builds a small preset library, stores it, reads it back through a second DataManager, connects
// three simulated pedals and compares what the filter popup's presenter offers for each
// combination of the two sources. cendralJQPreset makes the nodes to store, and loadRoot turns the
// library's callback into a blocking wait, used once before writing and once for reading back.
// Both the data manager and the device manager are placed in Core before the router is made, and
// the previous ones return there before the test's own are let go.
std::shared_ptr<PresetList::PresetNode> cendralJQPreset(const std::string& name)
{
    auto preset = std::make_shared<Preset>();
    // The JSON carries the product and an empty name; the name the preset is to have is given
    // separately below.
    preset->setJsonParameters(
        "{\"0\":{\"info\":{\"product\":\"Cendral JQ\",\"name\":\"\",\"format\":1},\"state\":{}}}");
    preset->setName(name, true);
    return std::make_shared<PresetList::PresetNode>(preset);
}

// The library's root once the data manager's library has loaded it.
std::shared_ptr<PresetList::Node> loadRoot(DataManager& data)
{
    // The callback stays registered when this function returns, even after a timeout, so the
    // promise and the flag are shared with it instead of living on the stack.
    auto loaded = std::make_shared<std::promise<std::shared_ptr<PresetList::Node>>>();
    auto once = std::make_shared<std::atomic<bool>>(false);
    data.getPresetLibrary()->getPresetList()->onNext([loaded, once](std::shared_ptr<PresetList::Node> root) {
        // Only the first call sees false from the exchange and fulfils the promise. A later update
        // of the list would otherwise set it a second time, which throws.
        if (!once->exchange(true))
            loaded->set_value(root);
    });
    // The request follows the subscription, so an answer that comes at once is not missed.
    data.getPresetLibrary()->getLinkedLibraryNodesRequest();
    auto future = loaded->get_future();
    // This wait blocks the thread and runs no event loop, so the root must be delivered during the
    // request or from another thread. After 20 s the result is null, which the callers check.
    if (future.wait_for(20s) != std::future_status::ready)
        return nullptr;
    return future.get();
}

class FilterViewOnJack : public storetest::StoreTest {
protected:
    // The binding is shared beyond this fixture, so it is cleared after each test and not left for
    // the next one.
    void TearDown() override { DataBaseBinding::setShared(nullptr); }
};

} // namespace

TEST_F(FilterViewOnJack, OffersEachModelOfThePedalsAndOfTheFilledFoldersOnce)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    TestMainQueue main;

    // The library: Cendral JQ presets and an empty Tessaly folder, stored, then read back.
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    DataBaseInterfaceOSX::init(*store);
    {
        // The first manager is destroyed at the end of this block. What the second one loads
        // therefore comes from the store and not from nodes still held in memory.
        DataManager first;
        const auto root = loadRoot(first);
        ASSERT_NE(root, nullptr);
        auto jq = std::make_shared<PresetList::FolderNode>(DC::DeviceType::CendralJQ);
        jq->addChild(cendralJQPreset("LEAD"));
        jq->addChild(cendralJQPreset("PAD"));
        root->addChild(std::make_shared<PresetList::FolderNode>(DC::DeviceType::Tessaly));
        root->addChild(jq);
        std::promise<void> stored;
        std::atomic<int> steps{0};
        first.getPresetLibrary()->addLibraryNodes(root, [&](DCError error) {
            EXPECT_EQ(error.code, 0);
            // The completion is expected twice, and the first call is not the end. Testing for
            // exactly 2 also means that a third call would not fulfil the promise again.
            if (++steps == 2)
                stored.set_value();
        });
        ASSERT_EQ(stored.get_future().wait_for(20s), std::future_status::ready);
    }
    auto data = std::make_shared<DataManager>();
    ASSERT_NE(loadRoot(*data), nullptr);
    const auto previousData = Core::Instance()->dataManager.exchange(data);

    // A Parrow and two Cendral JQs, found by the engine.
    char serialText[16];
    // The three serials share this stem of 10 digits and differ in their tails. Process 4660 gives
    // "2C24347C01", so the Parrow becomes "2C24347C01030405" and the Cendral JQs "2C24347C0106"
    // and "2C24347C0107".
    std::snprintf(serialText, sizeof serialText, "2C%02X%02X7C01", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    const std::string parrowSerial = std::string(serialText) + "030405";
    const std::string jqSerial = std::string(serialText) + "06";
    const std::string secondJqSerial = std::string(serialText) + "07";
    e2e::SimProcess sim(
        {"Parrow:00:0500:" + parrowSerial, "CendralJQ:01:0500:" + jqSerial, "CendralJQ:02:0500:" + secondJqSerial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";
    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    auto settings = DeviceManagerSettingsDefault();
    settings.scanPeriod = 100ms;
    settings.scannerStartDelay = 0ms;
    settings.detectorStartDelay = 0ms;
    settings.replyWait = 250ms;
    settings.esnTimeoutMs = 1000;
    auto manager = DeviceManager::create(settings);
    const auto previousDevices = Core::Instance()->deviceManager.exchange(manager);
    // The outcome is kept rather than asserted here, so that a timeout still goes through the
    // restoring and stopping at the end before the test fails.
    const bool found = main.pumpUntil(
        [&] {
            const auto parrow = manager->getDevice(parrowSerial);
            const auto jq = manager->getDevice(jqSerial);
            const auto secondJq = manager->getDevice(secondJqSerial);
            return parrow && jq && secondJq && parrow->getState() == DeviceConnectionState::Connected &&
                   jq->getState() == DeviceConnectionState::Connected &&
                   secondJq->getState() == DeviceConnectionState::Connected;
        },
        30s);

    if (found) {
        FilterViewRouter router;
        auto* bridge = dynamic_cast<FilterViewPresenterWrapper*>(router.getPresenter());
        ASSERT_NE(bridge, nullptr);

        // The first flag asks for the connected pedals' models and the second for those of the
        // library's folders. With both set, Cendral JQ comes from two pedals and a folder and must
        // still appear once.
        const auto offer = bridge->dataSourceRequest(true, true);
        EXPECT_EQ(offer->pedals, (std::vector<UIPedalType>{UIPedalType::parrow, UIPedalType::cendralJQ}))
            << "each once, in model order, the two Cendral JQs once; the empty Tessaly folder offers nothing";
        ASSERT_EQ(offer->engines.size(), 2u);
        const auto catalogue = Engine::getEngineList();
        for (const UIPedalType type : offer->pedals) {
            const auto& engines = offer->engines.at(type);
            // The cast relies on both enumerations giving a model the same numeric value.
            const auto& source = catalogue.at(static_cast<DC::DeviceType>(type));
            ASSERT_EQ(engines.size(), source.size());
            // The offered engines are walked by index and the catalogue by iterator, in step; the
            // size check above keeps the iterator from running past the end.
            auto id = source.begin();
            for (std::size_t i = 0; i < engines.size(); ++i, ++id) {
                EXPECT_EQ(engines[i]->value, id->first) << "ascending engine id";
                EXPECT_EQ(engines[i]->fullName.toStdString(), id->second.name);
                EXPECT_EQ(engines[i]->titleWord.toStdString(), id->second.letter);
            }
        }

        // With the library alone the Parrow disappears, as no folder holds presets for it.
        const auto stored = bridge->dataSourceRequest(false, true);
        EXPECT_EQ(stored->pedals, std::vector<UIPedalType>{UIPedalType::cendralJQ});
        const auto hardware = bridge->dataSourceRequest(true, false);
        EXPECT_EQ(hardware->pedals, (std::vector<UIPedalType>{UIPedalType::parrow, UIPedalType::cendralJQ}));
        EXPECT_TRUE(bridge->dataSourceRequest(false, false)->pedals.empty());

        // Every request makes engines of its own, equal to the last ones.
        const auto again = bridge->dataSourceRequest(true, true);
        const auto& first = offer->engines.at(UIPedalType::cendralJQ);
        const auto& second = again->engines.at(UIPedalType::cendralJQ);
        ASSERT_FALSE(first.empty());
        ASSERT_EQ(first.size(), second.size());
        // The first comparison is between pointers, so it proves separate objects; the next one
        // compares their contents.
        EXPECT_NE(first[0], second[0]);
        EXPECT_TRUE(first[0]->isEqualTo(*second[0]));
        router.close();
    }

    // Core gets its previous managers back before this engine is terminated, and the simulator
    // stops last, so the pedals do not vanish while the engine is still running.
    Core::Instance()->deviceManager.store(previousDevices);
    Core::Instance()->dataManager.store(previousData);
    manager->terminate();
    manager.reset();
    data.reset();
    sim.stop();
    // Reported only now, when the shared state is already restored.
    ASSERT_TRUE(found) << "the engine did not find both pedals";
}
