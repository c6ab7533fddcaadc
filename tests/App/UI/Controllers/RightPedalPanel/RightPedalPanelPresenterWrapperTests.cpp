/*
 * Runs the panel's presenter wrapper between a real router and two recorders, one for what the
 * controller is told and one for what the preset list is told. WrapperRig wires them up and makes
 * pedals current. Reports from the core cross a main-thread queue that moves when the test pumps
 * it, so checks on them wait with pump first. Calls made straight on the wrapper, such as a search
 * text or a page change, are checked at once without pumping.
 */
#include "UI/Controllers/RightPedalPanel/RightPedalPanelPresenterWrapper.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelRouter.h"

#include "Controllers/RightPedalPanel/RightPedalPanelPresenter.h"
#include "UI/Common/Models/UIFilterModel.h"
#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Controllers/RightPedalPanel/Common/RightPanelDeviceInfoModel.h"

#include "App/UI/Controllers/RightPedalPanel/RecordingSearchFilter.h"
#include "Controllers/RightPedalPanel/RightPedalPanelRig.h"

#include <gtest/gtest.h>

#include <QObject>

using namespace RightPanelTest;
using DC::Events::EventName;

namespace {

// One object is passed for both arguments of linkController, which is why it derives from QObject
// as well as the controller interface. Most reports are appended, so tests can check their order;
// suggestions keeps just the latest list.
class RecordingController : public QObject, public RightPedalPanelControllerInput {
public:
    void deviceInfoModelUpdated(std::shared_ptr<RightPanelDeviceInfoModel> model) override { models.push_back(model); }
    void awailableFirmwareVersionUpdated(const QString& version, bool ready) override
    {
        // The flag is folded into the text, so a single comparison checks both: "1.10(beta)"
        // reported as ready is kept as "1.10(beta):ready", and as the bare version otherwise.
        versions.push_back(version + (ready ? ":ready" : ""));
    }
    void showUpdater() override { ++updaterShown; }
    void updateModeButtons(int index) override { modes.push_back(index); }
    void writeButtonState(bool state) override { writeStates.push_back(state); }
    void updateSuggestionsList(const QList<std::shared_ptr<UINode>>& effects) override { suggestions = effects; }
    void deviceChannelUpdated(const QString& channel) override { channels.push_back(channel); }
    void showHistoryPage() override { pages.push_back("history"); }
    void showPresetPage() override { pages.push_back("presets"); }

    std::vector<std::shared_ptr<RightPanelDeviceInfoModel>> models;
    QStringList versions;
    int updaterShown = 0;
    std::vector<int> modes;
    std::vector<bool> writeStates;
    QList<std::shared_ptr<UINode>> suggestions;
    QStringList channels;
    QStringList pages;
};

// Members are destroyed in reverse order of declaration. The router is built with the address of
// filter, so filter stands before it and outlives it.
struct WrapperRig {
    WrapperRig()
    {
        // The repository is a shared static instance. It is put in place before any pedal is made
        // current and removed by the destructor, or the next test would get this rig's answers.
        Updater::FirmwareRepository::setInstance(repository);
        wrapper()->linkController(&controller, &controller);
    }
    ~WrapperRig() { Updater::FirmwareRepository::setInstance(nullptr); }

    RightPedalPanelPresenterWrapper* wrapper()
    {
        // The cast is unchecked and goes through router, so this must not be called once a test
        // has reset the router.
        return static_cast<RightPedalPanelPresenterWrapper*>(router->getPresenter());
    }
    bool pump(const std::function<bool()>& done) { return main.pumpUntil(done, generous); }
    // Returns true once a model arrives beyond those counted before the change, so it also works
    // for a second pedal in the same test. The rig holds the device until the end of the test.
    bool makeCurrent(const std::shared_ptr<DC::BaseDevice>& device)
    {
        devices.push_back(device);
        const auto before = controller.models.size();
        recorder.manager->setCurrentDevice(device);
        return pump([&] { return controller.models.size() > before; });
    }

    DeviceTest::EventRecorder recorder;
    TestMainQueue main;
    std::shared_ptr<AnsweringRepository> repository = std::make_shared<AnsweringRepository>();
    RecordingSearchFilter filter;
    std::unique_ptr<RightPedalPanelRouter> router = std::make_unique<RightPedalPanelRouter>(&filter);
    RecordingController controller;
    std::vector<std::shared_ptr<DC::BaseDevice>> devices;
};

} // namespace

TEST(RightPanelDeviceInfoModel, AFreshRecordIsEmpty)
{
    const RightPanelDeviceInfoModel model;
    for (const QString* text : {&model.name, &model.chField, &model.inField, &model.outField, &model.esnField,
                                &model.firmwareVersion, &model.latestFirmwareVersion})
        EXPECT_TRUE(text->isEmpty());
    EXPECT_FALSE(model.isConnected);
    EXPECT_FALSE(model.hasAvailableVersion);
    EXPECT_TRUE(model.displayModes.isEmpty());
    // Index 0 is the default even with no modes in the list, so the index alone does not say that
    // a mode exists.
    EXPECT_EQ(model.displayModeSelected, 0);
}

TEST(RightPanelBridge, TheCurrentPedalReachesTheControllerOnTheMainThread)
{
    WrapperRig rig;
    // Set before the pedal becomes current, so that the firmware request finds it. The parts 1, 10
    // and true come back as "1.10(beta)".
    rig.repository->answer = version(1, 10, true);
    auto pedal = makePedal(DC::Osmuth, "Osmuth", true);
    ASSERT_TRUE(rig.makeCurrent(pedal));
    const auto& model = *rig.controller.models.back();
    EXPECT_EQ(model.name, "Osmuth");
    EXPECT_TRUE(model.isConnected);
    EXPECT_EQ(model.chField, "1");
    EXPECT_EQ(model.inField, "Osmuth port-1");
    EXPECT_EQ(model.outField, "Osmuth port-2");
    EXPECT_EQ(model.esnField, "Osmuth-esn");
    EXPECT_EQ(model.firmwareVersion, "1.05");
    // The first model carries a placeholder, since the repository's answer comes later and by
    // another call, awailableFirmwareVersionUpdated.
    EXPECT_EQ(model.latestFirmwareVersion, ". . .");
    EXPECT_FALSE(model.hasAvailableVersion);
    ASSERT_TRUE(rig.pump([&] { return !rig.controller.versions.isEmpty(); }));
    EXPECT_EQ(rig.controller.versions, QStringList{"1.10(beta):ready"});

    DC::Events::publish<EventName::DeviceChannelChanged>(rig.recorder.manager->eventBus,
                                                         DTO::DeviceChannelChangedDTO{pedal, 3});
    DC::Events::publish<EventName::TimeFormatUpdated>(rig.recorder.manager->eventBus, DTO::TimeFormatUpdated{pedal, 1});
    DC::Events::publish<EventName::WriteButtonState>(rig.recorder.manager->eventBus,
                                                     DTO::WriteButtonStateDTO{pedal, true});
    // The write state is published last, so waiting for it is enough: the channel and the display
    // mode published before it are expected to have arrived by then.
    ASSERT_TRUE(rig.pump([&] { return !rig.controller.writeStates.empty(); }));
    EXPECT_EQ(rig.controller.channels, QStringList{"3"});
    EXPECT_EQ(rig.controller.modes, std::vector<int>{1});

    rig.wrapper()->controllerPressedShowHistory();
    rig.wrapper()->controllerPressedShowPresets();
    EXPECT_EQ(rig.controller.pages, (QStringList{"history", "presets"}));
}

TEST(RightPanelBridge, SuggestionsBecomePresetModelsOfTheEngines)
{
    WrapperRig rig;
    ASSERT_TRUE(rig.makeCurrent(makePedal(DC::ParrowJQ, "Parrow JQ")));
    rig.wrapper()->autocompleteUpdated("rev");
    ASSERT_EQ(rig.controller.suggestions.size(), 2);
    EXPECT_EQ(RightPedalPanelPresenterWrapper::uiEffectsListRP(), rig.controller.suggestions);
    // The expected values are read from the engine catalogue of the same pedal type and not
    // written out here. The lookup by engineRawValue uses at(), which throws if a suggestion names
    // an engine the pedal lacks.
    const auto catalogue = Engine::getEngineList().at(DC::ParrowJQ);
    for (const auto& node : rig.controller.suggestions) {
        const auto model = std::dynamic_pointer_cast<UIPresetModel>(node);
        ASSERT_NE(model, nullptr);
        const auto& engine = catalogue.at(model->engineRawValue);
        EXPECT_EQ(model->engineName.toStdString(), engine.name);
        EXPECT_EQ(model->engine.toStdString(), engine.letter);
        // The catalogue holds colour channels from 0 to 255 and QColor returns them from 0 to 1,
        // so a channel of 51 is compared as 0.2. The tolerance absorbs the rounding.
        EXPECT_NEAR(model->color.redF(), engine.color.r / 255.0, 1e-6);
        EXPECT_NEAR(model->color.greenF(), engine.color.g / 255.0, 1e-6);
        EXPECT_NEAR(model->color.blueF(), engine.color.b / 255.0, 1e-6);
        EXPECT_NEAR(model->color.alphaF(), engine.color.a / 255.0, 1e-6);
    }
    // Empty text must clear the earlier two suggestions, not leave them standing.
    rig.wrapper()->autocompleteUpdated("");
    EXPECT_TRUE(rig.controller.suggestions.isEmpty());
}

TEST(RightPanelBridge, FiltersAndSearchTextReachThePresetList)
{
    WrapperRig rig;
    UIFilterModel model;
    model.setPedalTypes({UIPedalType::parrow});
    model.appendEngine(std::make_shared<UIEngine>("R", "Reverse", 4, QColor(Qt::red)));
    model.setTags({std::make_shared<Tag>()});

    rig.wrapper()->updatePresetFilter(model.wrapper());
    EXPECT_EQ(rig.filter.filterCalls, 1);
    // The model has the type parrow set, yet the list is told no pedal types; the engines are what
    // arrives.
    EXPECT_TRUE(rig.filter.filterPedalTypes.empty());
    ASSERT_EQ(rig.filter.filterEngines.size(), 1u);
    // The core engine takes its id from the third argument of UIEngine, its name from the second
    // and its letter from the first.
    EXPECT_EQ(rig.filter.filterEngines[0].id, 4);
    EXPECT_EQ(rig.filter.filterEngines[0].name, "Reverse");
    EXPECT_EQ(rig.filter.filterEngines[0].letter, "R");

    rig.wrapper()->updateNodeFilter(model.wrapper());
    EXPECT_EQ(rig.filter.nodeFilterCalls, 1);
    ASSERT_EQ(rig.filter.nodeEngines.size(), 1u);
    EXPECT_EQ(rig.filter.nodeEngines[0].name, "Reverse");
    EXPECT_TRUE(rig.filter.nodeTags.empty());

    rig.wrapper()->searchTextChanged("  Lead 2 ");
    // Spaces at both ends are passed on untouched.
    EXPECT_EQ(rig.filter.searchText(), "  Lead 2 ");
    EXPECT_EQ(rig.filter.searchCalls, 1);
}

TEST(RightPanelBridge, ReportsAfterTheBridgeWentAreDropped)
{
    WrapperRig rig;
    auto pedal = makePedal(DC::Osmuth, "Osmuth", false);
    // This test reports straight to the presenter and skips makeCurrent, so it has to keep the
    // device alive itself.
    rig.devices.push_back(pedal);
    rig.router->presenter()->deviceUpdated(pedal);
    ASSERT_EQ(rig.main.pending(), 1u);
    rig.router.reset();
    EXPECT_EQ(RightPedalPanelPresenterWrapper::presenterWrapperRightPedalPanel(), nullptr);
    // The queued report still runs, hence the 1, but by then the static wrapper pointer is null
    // and nothing reaches the controller.
    EXPECT_EQ(rig.main.pumpOnce(), 1);
    EXPECT_TRUE(rig.controller.models.empty());
}

// The pedal read while it was still connecting, reported after the reading of
// its connection: the panel keeps showing it connected.
TEST(RightPanelBridge, AModelReadBeforeTheShownOneIsDropped)
{
    WrapperRig rig;
    const auto connecting = makePedal(DC::Osmuth, "Osmuth", false);
    const auto connected = makePedal(DC::Osmuth, "Osmuth", true);
    // The order of these two createModel calls is what the test rests on: the first model is the
    // older reading, although it is delivered second.
    const auto earlier = RightPedalPanelPresenter::createModel(*connecting);
    const auto later = RightPedalPanelPresenter::createModel(*connected);
    rig.wrapper()->deviceUpdated(*later);
    rig.wrapper()->deviceUpdated(*earlier);
    ASSERT_EQ(rig.controller.models.size(), 1u);
    EXPECT_TRUE(rig.controller.models.back()->isConnected);
    // A later reading still replaces it.
    rig.wrapper()->deviceUpdated(*RightPedalPanelPresenter::createModel(*connecting));
    // The same unconnected pedal is read afresh here, so its model is newer than the shown one and
    // is accepted. The age of the reading decides, not its content.
    ASSERT_EQ(rig.controller.models.size(), 2u);
    EXPECT_FALSE(rig.controller.models.back()->isConnected);
}
