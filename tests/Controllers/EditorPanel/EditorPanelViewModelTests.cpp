// The editor panel's view model against virtual pedals of the real kinds on a
// device manager of the test's own.

#include "Controllers/EditorPanel/EditorPanelRig.h"

#include "DeviceManager/Device/CurrentState.h"
#include "Registry/ValueMapper.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace EditorPanelTest;
using DC::Events::EventName;

namespace {

// The rig keeps the pedal and stops its interactions at the end. Two pedals in one rig need
// different serials, unless the test means the same pedal coming back as a new object.
std::shared_ptr<DC::DCDevice> ruvenna(ViewModelRig& rig, const std::string& serial = "RUV-1")
{
    return rig.keep(Recording<DC::DCDevice>::make(DC::Ruvenna, serial));
}

// Puts the change on the bus alone; the pedal's own state is not touched, so what a control shows
// afterwards came through the view model.
void publishSingleParameter(ViewModelRig& rig, const std::shared_ptr<DC::BaseDevice>& device, const std::string& name,
                            int value)
{
    DTO::DeviceSingleParameterUpdatedDTO record;
    record.device = device;
    record.name = name;
    record.value = value;
    DC::Events::publish<EventName::SingleParamaterUpdated>(rig.bus(), std::move(record));
}

// The state may name just a few parameters; the tests rely on the others keeping their values.
void publishState(ViewModelRig& rig, const std::shared_ptr<DC::BaseDevice>& device,
                  std::map<std::string, std::int32_t> state, bool ignoreEditor = false)
{
    DTO::CurrentStateUpdatedDTO record;
    record.device = device;
    record.state = std::move(state);
    record.ignoreEditor = ignoreEditor;
    DC::Events::publish<EventName::CurrentStateUpdate>(rig.bus(), std::move(record));
}

// Recording<LegacyPedal> and Recording<DCDevice> are unrelated types. Splitting each into a base
// pointer and its shared calls lets one table hold both.
template <class Kind>
std::pair<std::shared_ptr<DC::BaseDevice>, std::shared_ptr<Calls>>
recorded(const std::shared_ptr<Recording<Kind>>& device)
{
    return {device, device->calls};
}

TEST(EditorPanelViewModel, BuildsOneModelPerDeviceAndShowsItAgainOnLaterEditorInfo)
{
    ViewModelRig rig;
    EXPECT_EQ(EditorPanelViewModelAccessor::getInstance().getViewModel(), rig.viewModel.get());
    const auto pedal = ruvenna(rig);
    // Gives null when the editor does not appear in time, so the result is asserted before use.
    const auto model = rig.makeCurrent(pedal);
    ASSERT_TRUE(model);
    ASSERT_TRUE(controlOf(model, "Spring"));

    // A changed parameter list does not rebuild the cached model.
    DTO::EditorInfoDTO record;
    record.device = pedal;
    DC::Events::publish<EventName::EditorInfoUpdated>(rig.bus(), std::move(record));
    // The first showing came from makeCurrent, the second from this event.
    ASSERT_TRUE(rig.main.pumpUntil([&] { return rig.shownCount("RUV-1") == 2; }, EditorTest::generous));
    EXPECT_EQ(rig.viewModel->getEditorModel("RUV-1"), model);
    EXPECT_EQ(rig.viewModel->cachedDeviceIds(), std::vector<std::string>{"RUV-1"});
    // The other screens read the same model through the seam it installed.
    ASSERT_EQ(EditorModels::installed(), rig.viewModel.get());
    EXPECT_EQ(EditorModels::installed()->getEditorModel("RUV-1"), model);

    // Event 11 of a pedal that is not current builds nothing.
    const auto other = ruvenna(rig, "RUV-2");
    DTO::EditorInfoDTO foreign;
    foreign.device = other;
    DC::Events::publish<EventName::EditorInfoUpdated>(rig.bus(), std::move(foreign));
    // A later state for the current pedal serves as a marker. Once its value lands, the event
    // before it has been handled, and only then does a missing RUV-2 model prove anything.
    publishState(rig, pedal, {{"Reverb Decay", 31}});
    ASSERT_TRUE(
        rig.main.pumpUntil([&] { return controlOf(model, "Reverb Decay")->value == 31; }, EditorTest::generous));
    EXPECT_EQ(rig.viewModel->getEditorModel("RUV-2"), nullptr);
}

TEST(EditorPanelViewModel, APedalWithoutAnIdGetsNoEditor)
{
    ViewModelRig rig;
    const auto pedal = rig.keep(Recording<DC::DCDevice>::make(DC::Ruvenna, ""));
    const auto named = ruvenna(rig);
    // Set directly, because makeCurrent would wait until its timeout for an editor that is not
    // going to be shown.
    rig.recorder.manager->setCurrentDevice(pedal);
    // The next pedal's editor is shown: the first one's would have come before.
    ASSERT_TRUE(rig.makeCurrent(named));
    EXPECT_EQ(rig.shownCount(""), 0u);
    EXPECT_EQ(rig.viewModel->cachedDeviceIds(), std::vector<std::string>{"RUV-1"});
}

TEST(EditorPanelViewModel, SingleParametersGoLowerCasedAndIgnoredStatesChangeNothing)
{
    ViewModelRig rig;
    const auto pedal = ruvenna(rig);
    const auto model = rig.makeCurrent(pedal);
    ASSERT_TRUE(model);
    const auto spring = controlOf(model, "Spring");
    const auto decay = controlOf(model, "Reverb Decay");

    // "SPRING" reaches the control filed as "Spring" only as "spring".
    publishSingleParameter(rig, pedal, "SPRING", 77);
    ASSERT_TRUE(rig.main.pumpUntil([&] { return spring->value == 77; }, EditorTest::generous));

    // A state marked as not for the editor, then one that is: only the second lands.
    publishState(rig, pedal, {{"Spring", 10}}, true);
    publishState(rig, pedal, {{"Reverb Decay", 20}});
    // Once the second state has landed, the first has been passed over too, so Spring still at 77
    // shows that its 10 was ignored and not merely late.
    ASSERT_TRUE(rig.main.pumpUntil([&] { return decay->value == 20; }, EditorTest::generous));
    EXPECT_EQ(spring->value, 77);
}

TEST(EditorPanelViewModel, ExpressionUpdatesKeepTheirNamesAndApplyOneOrTheMap)
{
    ViewModelRig rig;
    const auto pedal = ruvenna(rig);
    const auto model = rig.makeCurrent(pedal);
    ASSERT_TRUE(model);
    // Fills both forms of the update, the single parameter under its name and the map, so that a
    // test can send either or both.
    const auto publish = [&](const std::string& name, ExpressionParam one, std::map<std::string, ExpressionParam> all) {
        DTO::ExpresstionParameterUpdatedDTO record;
        record.device = pedal;
        record.name = name;
        record.parameter = one;
        record.parameters = std::move(all);
        DC::Events::publish<EventName::SingleExpressionParamaterUpdated>(rig.bus(), std::move(record));
    };
    // Looks the name up exactly as spelled, and gives -1 when there is no such expression.
    const auto heelOf = [&](const std::string& name) {
        const auto all = model->getExpressions();
        const auto found = all.find(name);
        return found == all.end() ? -1 : found->second.heel;
    };

    publish("", {}, {{"Spring", {"Spring", true, 10, 200}}, {"Reverb Decay", {"Reverb Decay", true, 11, 200}}});
    ASSERT_TRUE(rig.main.pumpUntil([&] { return heelOf("Spring") == 10 && heelOf("Reverb Decay") == 11; },
                                   EditorTest::generous));
    publish("Spring", {"Spring", true, 40, 200}, {});
    ASSERT_TRUE(rig.main.pumpUntil([&] { return heelOf("Spring") == 40; }, EditorTest::generous));
    // A single update leaves the other expressions as they were.
    EXPECT_EQ(heelOf("Reverb Decay"), 11);
    // Unlike single parameters, expression names are not lower-cased on the way, so no second
    // entry appears.
    EXPECT_EQ(heelOf("spring"), -1);

    // With both, only the map counts.
    publish("Spring", {"Spring", true, 50, 200}, {{"Reverb Decay", {"Reverb Decay", true, 12, 200}}});
    ASSERT_TRUE(rig.main.pumpUntil([&] { return heelOf("Reverb Decay") == 12; }, EditorTest::generous));
    // The 50 came in the same record as the map that has just landed, so it was dropped and the
    // earlier 40 stands.
    EXPECT_EQ(heelOf("Spring"), 40);
}

TEST(EditorPanelViewModel, AnEmptyDeviceListDropsEveryEditorInOrderThenShowsNone)
{
    ViewModelRig rig;
    // B-2 is shown before A-1 on purpose: the removals expected below then follow the order of the
    // ids and not the order in which the editors were made.
    const auto second = ruvenna(rig, "B-2");
    const auto first = ruvenna(rig, "A-1");
    ASSERT_TRUE(rig.makeCurrent(second));
    ASSERT_TRUE(rig.makeCurrent(first));

    const auto publishList = [&](std::vector<std::shared_ptr<DC::BaseDevice>> list) {
        DTO::DeviceListUpdatedDTO record;
        record.deviceList.assign(list.begin(), list.end());
        DC::Events::publish<EventName::DeviceListUpdate>(rig.bus(), std::move(record));
    };
    // Forgets the two showings made by makeCurrent, so that what follows comes from the lists
    // alone.
    rig.shown.clear();
    publishList({first, second});
    publishList({});
    // The removals come before the showing, so when something has been shown, removed is complete.
    ASSERT_TRUE(rig.main.pumpUntil([&] { return !rig.shown.empty(); }, EditorTest::generous));
    EXPECT_EQ(rig.removed, (std::vector<std::string>{"A-1", "B-2"}));
    // The empty id asks the panel to show no editor. It is the only entry, so the full list
    // published first caused no showing.
    EXPECT_EQ(rig.shown, std::vector<std::string>{""});
    EXPECT_TRUE(rig.viewModel->cachedDeviceIds().empty());
}

TEST(EditorPanelViewModel, TheTobbGetsItsTime2SnapChoice)
{
    EditorPanelViewModel::Parameters list{EditorTest::parameter("Time")};
    EditorPanelViewModel::addVirtualParameters(DC::Ruvenna, list);
    // A Ruvenna has no such extra parameter, so the list stays as it was.
    EXPECT_EQ(list.size(), 1u);
    EditorPanelViewModel::addVirtualParameters(DC::Tobb, list);
    ASSERT_EQ(list.size(), 2u);
    // The new record goes to the end of the list, after the pedal's own parameters.
    const auto& snap = *list.back();
    EXPECT_EQ(snap.identifier, "Time 2 snap");
    EXPECT_EQ(snap.description, "Time 2");
    const auto choices = std::dynamic_pointer_cast<ChoiceDCParameter>(snap.type);
    ASSERT_TRUE(choices);
    EXPECT_EQ(choices->choices.at(2), "golden ratio");
    ASSERT_TRUE(snap.displayMapper);
    // The choices 1 to 4 have a text of their own; 0 and the numbers on either side of the range,
    // -1 and 5, all read as "0".
    for (const auto& [value, text] : std::vector<std::pair<int, std::string>>{
             {-1, "0"}, {0, "0"}, {1, "76"}, {2, "128"}, {3, "180"}, {4, "255"}, {5, "0"}})
        EXPECT_EQ(snap.displayMapper->map(value, 3), text) << value;

    // The Tobb's editor binds its snap list to that record.
    ViewModelRig rig;
    const auto model = rig.makeCurrent(rig.keep(Recording<DC::DCDevice>::make(DC::Tobb, "TOBB-1")));
    ASSERT_TRUE(model);
    const auto list2 = controlOf(model, "Time 2 snap");
    ASSERT_TRUE(list2 && list2->param);
    // The text depends on the choice and not on the second argument: 2 gives "128" with 0 here as
    // it did with 3 above.
    EXPECT_EQ(list2->param->displayMapper->map(2, 0), "128");
}

TEST(EditorPanelViewModel, AssignmentsGoThroughTheKindOfTheModel)
{
    struct Case {
        const char* name;
        // Takes the rig as an argument because each case runs on its own, and the pedal must be
        // made while that rig exists.
        std::function<std::pair<std::shared_ptr<DC::BaseDevice>, std::shared_ptr<Calls>>(ViewModelRig&)> make;
        // Whether an assignment made in the editor is sent on to the pedal for this kind.
        bool sends;
    };
    const std::vector<Case> cases{
        {"Parrow",
         [](ViewModelRig& rig) { return recorded(rig.keep(Recording<DC::LegacyPedal>::make(DC::Parrow, "P"))); }, true},
        {"Cendral JQ",
         [](ViewModelRig& rig) { return recorded(rig.keep(Recording<DC::DCDevice>::make(DC::CendralJQ, "C"))); }, true},
        {"Tobb", [](ViewModelRig& rig) { return recorded(rig.keep(Recording<DC::DCDevice>::make(DC::Tobb, "T"))); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewModelRig rig;
        const auto [device, calls] = c.make(rig);
        const auto model = rig.makeCurrent(device);
        ASSERT_TRUE(model);
        ASSERT_FALSE(model->getControlList().empty());
        // Which control it is does not matter, so the first one filed is used and its own id is
        // expected back.
        const auto control = model->getControlList().begin()->second.front();
        control->setAssignement(1);
        // The assignment leaves in the model's output pass. Without waiting for it, the empty list
        // expected for the Tobb would prove nothing.
        ASSERT_TRUE(model->waitForOutputPass(EditorTest::generous));
        // The pedal adds to the list under this mutex, so it is read under it as well.
        std::lock_guard lock(calls->mutex);
        if (c.sends)
            EXPECT_EQ(calls->assignments, std::vector<std::string>{control->controlId + "=1"});
        else
            EXPECT_TRUE(calls->assignments.empty());
    }
}

TEST(EditorPanelViewModel, JQAssignmentsNeedACurrentPresetAndArePublishedAsFourNames)
{
    ViewModelRig rig;
    const auto pedal = rig.keep(Recording<DC::DCDevice>::make(DC::CendralJQ, "CJQ"));
    std::atomic<int> published{0};
    std::vector<std::string> names;
    std::mutex namesMutex;
    auto subscription = DC::Events::subscribe<EventName::Param12Updated>(
        rig.bus(),
        [&](const DTO::Param12UpdatedDTO& record) {
            // The handler runs on the bus's queue while the test reads from its own thread. The
            // names are stored before the count goes up, so a count above 0 means they are there.
            std::lock_guard lock(namesMutex);
            names = record.names;
            ++published;
        },
        DC::Events::Delivery::BusQueue);
    // A pedal that has no current preset yet.
    pedal->mCurrentState = std::make_shared<CurrentState>(ParameterList{}, nullptr);
    const auto model = rig.makeCurrent(pedal);
    ASSERT_TRUE(model);
    ASSERT_FALSE(pedal->getCurrentPreset());
    // Four slots, the last left empty. They are set once and serve both halves of the test.
    pedal->setParametersAssignment({"[1]Mix", "[1]Decay", "[2]Mix", ""});
    // Registered after the view model: when it hears an event 2, the view model has handled it.
    std::atomic<int> states{0};
    auto after = DC::Events::subscribe<EventName::CurrentStateUpdate>(
        rig.bus(), [&](const DTO::CurrentStateUpdatedDTO&) { ++states; }, DC::Events::Delivery::BusQueue);
    // An empty state is enough, as it is the event itself that makes the view model look at the
    // assignments.
    publishState(rig, pedal, {});
    ASSERT_TRUE(rig.main.pumpUntil([&] { return states.load() > 0; }, EditorTest::generous));
    // Nothing has been published by the time the view model is known to have handled the state, so
    // the names were held back for want of a preset.
    EXPECT_EQ(published.load(), 0);

    auto preset = std::make_shared<Preset>();
    preset->deviceType = DC::CendralJQ;
    // The preset goes into the state object already in place; the only thing that differs from the
    // first attempt is that there is now a current preset.
    pedal->getCurrentStatePtr()->setCurrentPreset(preset, Source::DEVICE);
    ASSERT_TRUE(pedal->getCurrentPreset());
    publishState(rig, pedal, {});
    ASSERT_TRUE(rig.main.pumpUntil([&] { return published.load() > 0; }, EditorTest::generous));
    // Both subscriptions end before the names are checked, while the variables their handlers
    // write to still exist.
    subscription.reset();
    after.reset();
    std::lock_guard lock(namesMutex);
    // The empty slot is published too, so each name keeps its position.
    EXPECT_EQ(names, (std::vector<std::string>{"[1]Mix", "[1]Decay", "[2]Mix", ""}));
}

TEST(EditorPanelViewModel, EngineChangesOnATessalyReadTheEditStateOnceAfterTheLast)
{
    ViewModelRig rig;
    const auto pedal = rig.keep(Recording<DC::LegacyPedal>::make(DC::Tessaly, "TES"));
    ASSERT_TRUE(rig.makeCurrent(pedal));
    for (int value : {1, 2, 3})
        publishSingleParameter(rig, pedal, "19", value);
    // The recording pedal counts a call to loadPreset as a read of the edit state, so this waits
    // for the read that follows the burst.
    ASSERT_TRUE(rig.main.pumpUntil([&] { return pedal->calls->stateReadCount() >= 1; }, EditorTest::generous));
    // A later change reads again: a second read of the burst would have come first.
    publishSingleParameter(rig, pedal, "19", 4);
    ASSERT_TRUE(rig.main.pumpUntil([&] { return pedal->calls->stateReadCount() >= 2; }, EditorTest::generous));
    // One read for the three quick changes and one for the last. A read for each change would have
    // made it 4.
    EXPECT_EQ(pedal->calls->stateReadCount(), 2);
}

} // namespace

namespace {

TEST(EditorPanelViewModel, APedalPluggedInAgainGetsAnEditorBoundToItsNewObject)
{
    ViewModelRig rig;
    const auto first = ruvenna(rig);
    const auto old = rig.makeCurrent(first);
    ASSERT_TRUE(old);
    // Another pedal becomes current in between, as when the Ruvenna has been unplugged. The first
    // editor stays cached under RUV-1 meanwhile.
    ASSERT_TRUE(rig.makeCurrent(rig.keep(Recording<DC::LegacyPedal>::make(DC::Parrow, "PAR"))));

    // The Ruvenna comes back as a new object under the same id.
    const auto again = ruvenna(rig);
    again->setCurrentStateParameter("Spring", 5, Source::DEVICE);
    const auto model = rig.makeCurrent(again);
    ASSERT_TRUE(model);
    // The id is the same but the object is not, so the cached model, bound to the old object, must
    // not be handed out again.
    EXPECT_NE(model, old);
    // Only the replaced editor is taken away; the Parrow's stays.
    EXPECT_EQ(rig.removed, std::vector<std::string>{"RUV-1"});
    EXPECT_EQ(rig.viewModel->getEditorModel("RUV-1"), model);

    // Moves the new model's control. The wait below compares device objects and not ids, so an
    // event from the old Ruvenna would not satisfy it.
    controlOf(model, "Spring")->setValueToDevice(87, true);
    EXPECT_TRUE(rig.waitForParameterEvent(again, "Spring", 87));

    // Shown again as the same object, the model stays.
    rig.removed.clear();
    // Pedals are kept in the order they were made: 0 is the first Ruvenna, 1 the Parrow and 2 the
    // Ruvenna that came back.
    ASSERT_EQ(rig.makeCurrent(rig.devices[1]) != nullptr, true);
    EXPECT_EQ(rig.makeCurrent(again), model);
    EXPECT_TRUE(rig.removed.empty());
}

TEST(EditorPanelViewModel, TypedEntryFindsTheJsonPedalsFiledNames)
{
    ViewModelRig rig;
    const auto pedal = ruvenna(rig);
    // Gives Spring a value in the pedal's state, which the typed entry starts from.
    pedal->setCurrentStateParameter("Spring", 12, Source::DEVICE);
    const auto model = rig.makeCurrent(pedal);
    ASSERT_TRUE(model);
    const auto spring = std::dynamic_pointer_cast<Editor::Knob>(controlOf(model, "Spring"));
    ASSERT_TRUE(spring);

    // Starting the edit creates the value editor, so it has to come before the text is read or
    // set.
    spring->startEdit();
    ASSERT_TRUE(spring->valueEditor);
    EXPECT_FALSE(spring->getText().empty());
    // The typed text travels the whole way: the control turns "40" into a value and the pedal
    // announces 40 under the filed name.
    spring->setText("40");
    EXPECT_TRUE(rig.waitForParameterEvent(pedal, "Spring", 40));

    // Matched whatever the case; none for a name no control is filed under.
    EXPECT_TRUE(EditorPanelViewModel::getValueEditor("SPRING", nullptr, model, pedal));
    // The whole name has to match; the beginning of one is not enough.
    EXPECT_FALSE(EditorPanelViewModel::getValueEditor("Sprin", nullptr, model, pedal));
}

} // namespace
