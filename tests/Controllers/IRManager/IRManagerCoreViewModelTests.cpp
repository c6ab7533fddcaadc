/*
 * Drives the core view model against a simulated pedal and checks both ends: the trees, created
 * nodes and errors the model reports, and the requests, frames and files that reach the pedal.
 * IRPedal bundles the model with the simulated file system and connection, and its inboxes collect
 * the reports. Much of the work runs in the background, so a step is wrapped in treeAfter or
 * followed by waitFor, and a check that nothing happened usually comes after settleFileSystem or
 * settleConnection. Nodes are addressed by uuid, often one taken from the first tree, because
 * later reports keep the uuids.
 */
#include "EventCenter/DTO.h"

#include "Controllers/IRManager/IRPedal.h"

#include <gtest/gtest.h>

#include <future>

namespace J = PedalSim::JsonSysex;

namespace {

using namespace IRTest;

// Builds the event by hand so that a test can pass it straight to currentStateUpdateSelector. The
// fidpid is read from the same device object, so the two fields agree.
std::shared_ptr<void> stateEvent(const DTO::DevicePtr& device, bool ignoreEditor = false)
{
    auto record = std::make_shared<DTO::CurrentStateUpdatedDTO>();
    record->device = device;
    record->fidpid = device->fidpid();
    record->ignoreEditor = ignoreEditor;
    return record;
}

} // namespace

// ---- the tree

TEST(IRManagerCoreViewModel, TheTreeComesFromThePedalWithTheFactoryContentReadOnly)
{
    IRPedal pedal;
    const auto root = pedal.load();
    EXPECT_EQ(root->path, "/ir");
    // FACTORY and Factory are two folders that differ just in case. A comparison that ignored case
    // would mix up the read-only one with the user's.
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"FACTORY", "Factory", "ROOMS", "hall"}));
    EXPECT_EQ(namesIn(find(root, "/ir/ROOMS")), (std::vector<std::string>{"HALL", "SMALL"}));
    for (const auto& [path, readOnly] : std::vector<std::pair<std::string, bool>>{{"/ir/FACTORY", true},
                                                                                  {"/ir/FACTORY/PLATE", true},
                                                                                  {"/ir/Factory", false},
                                                                                  {"/ir/Factory/COPY", false},
                                                                                  {"/ir/ROOMS/SMALL", false},
                                                                                  {"/ir/hall", false}}) {
        const auto node = find(root, path);
        ASSERT_TRUE(node) << path;
        EXPECT_EQ(node->isFactory, readOnly) << path;
    }
    // Each report is a tree of its own, the same content under the same uuids.
    const auto again = pedal.treeAfter([&] { pedal.model->deviceMemoryUpdated(); });
    EXPECT_NE(again, root);
    EXPECT_EQ(uuidOf(again, "/ir/ROOMS/SMALL"), uuidOf(root, "/ir/ROOMS/SMALL"));
}

TEST(IRManagerCoreViewModel, AFailedListingIsReportedOnceAndThePreviousTreeStays)
{
    IRPedal pedal(1);
    const auto root = pedal.load();
    // The pedal answers the listing request, then nothing more.
    pedal.files()->setOptions(PedalSim::JsonFileSystem::Options{4, 0, -1});
    pedal.model->loadDeviceMemory();
    ASSERT_TRUE(pedal.errors.waitFor(1, kWait));
    // waitFor returns at the first error, so the rest of the listing has to run out before a count
    // of one means anything.
    pedal.settleFileSystem();
    const auto errors = pedal.errors.all();
    ASSERT_EQ(errors.size(), 1u);
    // rfind with start 0 can match only at the very beginning, so this is a prefix test; the text
    // after the prefix is left open.
    EXPECT_EQ(errors[0].rfind("Failed to load folder: ", 0), 0u) << errors[0];
    // The one tree is that of load(). A failed listing must not send out an empty or half-filled
    // one.
    EXPECT_EQ(pedal.treeCount(), 1u);

    // The nodes of the first load are still the model's.
    pedal.files()->setOptions({});
    const auto after = pedal.treeAfter([&] { pedal.model->setActiveIRWithUUID(uuidOf(root, "/ir/hall"), true); });
    EXPECT_EQ(uuidOf(after, "/ir/ROOMS/SMALL"), uuidOf(root, "/ir/ROOMS/SMALL"));
    EXPECT_EQ(activePaths(after), (std::vector<std::string>{"/ir/hall"}));
}

TEST(IRManagerCoreViewModel, AListingThatEndsAfterCloseReportsNothing)
{
    IRPedal pedal;
    // A silent pedal: the listing ends with an error after its wait.
    PedalSim::Behaviour silent;
    silent.silent = true;
    // Set before loadDeviceMemory, so the listing gets no answer and is still open when close()
    // comes.
    pedal.rig.rig.pedal->setBehaviour(silent);
    pedal.model->loadDeviceMemory();
    // Closed while the pedal is being listed.
    ASSERT_TRUE(pedal.rig.rig.pedal->waitForMessage(
        [](const PedalSim::Message& m) { return m.size() > 8 && m[4] == 0x18 && m[6] == 0x50 && m[7] == 0x00; },
        kWait));
    // The wait above makes sure that the listing is under way. Closing earlier could pass without
    // a request ever going out.
    pedal.model->close();
    // The listing still has to run into its timeout after close(); checking sooner would miss a
    // late report.
    pedal.settleFileSystem();
    EXPECT_EQ(pedal.treeCount(), 0u);
    EXPECT_TRUE(pedal.errors.all().empty());
}

// ---- the active IR

TEST(IRManagerCoreViewModel, OnlyTheFileOfTheChannelsPathIsActive)
{
    const std::vector<std::pair<int, std::vector<std::string>>> cases{
        {0, {}}, {1, {"/ir/FACTORY/PLATE"}}, {2, {"/ir/ROOMS/SMALL"}}};
    for (const auto& [channel, active] : cases) {
        SCOPED_TRACE(channel);
        IRPedal pedal(channel);
        pedal.setImpulse(1, "/ir/FACTORY/PLATE");
        pedal.setImpulse(2, "/ir/ROOMS/SMALL");
        // The impulses are set before load(), so the first tree already has to carry the mark.
        // Channel 0 has none, although both other channels name a file.
        EXPECT_EQ(activePaths(pedal.load()), active);
    }
}

TEST(IRManagerCoreViewModel, StateEventsOfTheCurrentPedalMarkTheActiveIRAgain)
{
    IRPedal pedal(1);
    const DTO::DevicePtr device = pedal.rig.device;
    // Before the first load there is nothing to mark.
    pedal.model->currentStateUpdateSelector(stateEvent(device));
    EXPECT_EQ(pedal.treeCount(), 0u);

    pedal.setImpulse(1, "/ir/FACTORY/PLATE");
    pedal.load();
    // The path moves away from the marked one first, so an event that was wrongly accepted below
    // would show up as a new tree.
    pedal.setImpulse(1, "/ir/hall");
    const auto other = DC::DCDevice::createVirtualPedal(DC::CendralJQ, 0);
    // Four events that must be ignored: one flagged ignoreEditor, one of another device, then,
    // with that other device current, one of the model's own pedal and one of the current device.
    // An event counts only if its device is both the current one and the model's.
    pedal.model->currentStateUpdateSelector(stateEvent(device, true));
    pedal.model->currentStateUpdateSelector(stateEvent(other));
    pedal.rig.events.manager->setCurrentDevice(other);
    pedal.model->currentStateUpdateSelector(stateEvent(device));
    pedal.model->currentStateUpdateSelector(stateEvent(other));
    EXPECT_EQ(pedal.treeCount(), 1u);

    pedal.rig.events.manager->setCurrentDevice(pedal.rig.device);
    pedal.model->currentStateUpdateSelector(stateEvent(device));
    // There is no wait in between, so the report has to be out before the selector returns.
    ASSERT_EQ(pedal.treeCount(), 2u);
    EXPECT_EQ(activePaths(pedal.trees.all().back()), (std::vector<std::string>{"/ir/hall"}));
    // The pedal reports its state again and again: the trees are redrawn
    // only for a change, not under a name being typed.
    pedal.model->currentStateUpdateSelector(stateEvent(device));
    EXPECT_EQ(pedal.treeCount(), 2u);
}

TEST(IRManagerCoreViewModel, FollowsAnImpulseChosenOnThePedal)
{
    IRPedal pedal(1);
    pedal.setImpulse(1, "/ir/FACTORY/PLATE");
    pedal.model->start();
    EXPECT_EQ(activePaths(pedal.load()), (std::vector<std::string>{"/ir/FACTORY/PLATE"}));
    // No state event is handed to the model here; the turn of the knob has to reach it over the
    // connection. The value is JSON text, so the raw string holds the inner quotes as part of it.
    ASSERT_TRUE(pedal.rig.rig.responder->turnKnob(*pedal.rig.rig.pedal, "[1]IMPULSE", R"("/ir/hall")"));
    // Waits for a matching tree and not for a number of trees, since other reports may come before
    // the one with the new mark.
    EXPECT_TRUE(pedal.trees.waitForOne(
        [](const NodePtr& root) { return activePaths(root) == std::vector<std::string>{"/ir/hall"}; }, kWait));
}

TEST(IRManagerCoreViewModel, ChoosingTheActiveIRSendsItsPathToThePedal)
{
    IRPedal pedal(2);
    pedal.setMachineTypes();
    pedal.setImpulse(2, "/ir/ROOMS/HALL");
    const auto root = pedal.load();
    ASSERT_EQ(activePaths(root), (std::vector<std::string>{"/ir/ROOMS/HALL"}));
    const auto sets = [&] { return pedal.rig.frames(PresetFlowRig::is(J::Set, PresetFlow::kState)); };

    // A folder is no IR.
    pedal.model->setActiveIRWithUUID(uuidOf(root, "/ir/ROOMS"), true);
    pedal.model->setActiveIRWithUUID("no such node", true);
    // Gives a wrongly sent frame time to reach the pedal before the two checks for nothing.
    pedal.settleConnection();
    EXPECT_EQ(pedal.treeCount(), 1u);
    EXPECT_TRUE(sets().empty());

    const auto chosen =
        pedal.treeAfter([&] { pedal.model->setActiveIRWithUUID(uuidOf(root, "/ir/ROOMS/SMALL"), true); });
    EXPECT_EQ(activePaths(chosen), (std::vector<std::string>{"/ir/ROOMS/SMALL"}));
    // The tree and the frame are separate results, so the frame gets a wait of its own. Settling
    // afterwards lets the pedal take the value before it is read back.
    ASSERT_TRUE(pedal.rig.waitForFrames(PresetFlowRig::is(J::Set, PresetFlow::kState), 1, kWait));
    pedal.settleConnection();
    const auto frame = sets().front();
    const std::string sent(frame.data.begin(), frame.data.end());
    // Looks for key and value together, so the same path under another key would not pass.
    EXPECT_NE(sent.find(R"("IMPULSE":"/ir/ROOMS/SMALL")"), std::string::npos) << sent;
    EXPECT_EQ(pedal.pedalImpulse(2), "/ir/ROOMS/SMALL");
    EXPECT_EQ(pedal.pedalImpulse(1), "/ir/FACTORY/PLATE");

    // Cleared: no mark left, and the path still goes to the pedal.
    const auto cleared =
        pedal.treeAfter([&] { pedal.model->setActiveIRWithUUID(uuidOf(root, "/ir/ROOMS/HALL"), false); });
    // SMALL carried the mark and HALL is the node passed with false, yet no file is marked
    // afterwards: clearing empties the mark even when another file is named.
    EXPECT_TRUE(activePaths(cleared).empty());
    // Two in all, because the frame of the first choice is counted too.
    ASSERT_TRUE(pedal.rig.waitForFrames(PresetFlowRig::is(J::Set, PresetFlow::kState), 2, kWait));
    pedal.settleConnection();
    EXPECT_EQ(pedal.pedalImpulse(2), "/ir/ROOMS/HALL");
}

// ---- folders

TEST(IRManagerCoreViewModel, FoldersAreMadeAtTheTopLevelUnderValidNames)
{
    IRPedal pedal;
    // No tree yet, or nothing left of the name: nothing is sent.
    EXPECT_EQ(pedal.createFolder("New Folder"), "");
    pedal.load();
    // The two bytes are one accented letter in UTF-8, which leaves no character for the name. An
    // empty return value means that no folder was made.
    EXPECT_EQ(pedal.createFolder("\xC3\xA9"), "");
    pedal.settleFileSystem();
    EXPECT_EQ(pedal.requestsOf("mkdir"), 0);

    const std::string first = pedal.createFolder("New Folder");
    const std::string second = pedal.createFolder("New Folder");
    ASSERT_TRUE(pedal.created.waitFor(2, kWait));
    const auto created = pedal.created.all();
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].first->getName(), "NEW FOLDER");
    EXPECT_EQ(created[0].first->uuid.getString(), first);
    // A folder name holds at most 10 characters. NEW FOLDER is already 10 long, so the suffix
    // replaces its last two: NEW FOLD plus " 1" is 10 again.
    EXPECT_EQ(created[1].first->getName(), "NEW FOLD 1");
    EXPECT_EQ(created[1].first->path, "/ir/NEW FOLD 1");
    EXPECT_EQ(created[1].first->uuid.getString(), second);
    EXPECT_TRUE(created[0].second && created[1].second);
    EXPECT_TRUE(pedal.files()->isFolder("/ir/NEW FOLDER"));
    EXPECT_TRUE(pedal.files()->isFolder("/ir/NEW FOLD 1"));

    // A uuid chosen beforehand, and no report of the new node.
    const std::string chosen = "0B6C3D2A-4E5F-4A1B-8C7D-112233445566";
    EXPECT_EQ(pedal.createFolder("Plates", chosen, false), chosen);
    pedal.settleFileSystem();
    EXPECT_EQ(pedal.created.all().size(), 2u);
    const auto root = pedal.trees.all().back();
    EXPECT_EQ(uuidOf(root, "/ir/PLATES"), chosen);
    EXPECT_EQ(find(root, "/ir/PLATES")->nodeType, PresetList::UserFolder);
}

TEST(IRManagerCoreViewModel, AFolderThePedalRefusesIsNotAdded)
{
    IRPedal pedal;
    // FACTORY, Factory, ROOMS and 57 more: the pedal holds 60.
    for (int i = 0; i < 57; ++i)
        pedal.files()->addFolder("/ir/F" + std::to_string(i));
    pedal.load();
    const std::size_t before = pedal.treeCount();
    EXPECT_EQ(pedal.createFolder("Extra"), "");
    // This limit is the pedal's own: the request goes out and is refused, whereas a name with
    // nothing left in it sends no request.
    EXPECT_EQ(pedal.requestsOf("mkdir"), 1);
    // A refusal is still followed by one tree, so the receiver ends up with the real state.
    ASSERT_EQ(pedal.treeCount(), before + 1);
    const auto root = pedal.trees.all().back();
    EXPECT_EQ(root->children.size(), 61u) << "60 folders and hall";
    EXPECT_FALSE(find(root, "/ir/EXTRA"));
    EXPECT_TRUE(pedal.created.all().empty());
}

// ---- rename

TEST(IRManagerCoreViewModel, RenamesFollowThePedalsAnswer)
{
    IRPedal pedal;
    const auto root = pedal.load();
    const std::string hall = uuidOf(root, "/ir/ROOMS/HALL");
    const std::string small = uuidOf(root, "/ir/ROOMS/SMALL");

    // The same name exactly: nothing is sent.
    pedal.model->renameNodeOnDevice(hall, "HALL");
    pedal.model->renameNodeOnDevice("no such node", "X");
    pedal.settleFileSystem();
    EXPECT_TRUE(pedal.fileRequests().empty());
    // No tree either. A name that is turned down further below does bring one.
    EXPECT_EQ(pedal.treeCount(), 1u);

    // The node does not clash with itself: one move to the same path.
    auto tree = pedal.treeAfter([&] { pedal.model->renameNodeOnDevice(hall, "hall"); });
    auto requests = pedal.fileRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].cmd, "move");
    EXPECT_EQ(requests[0].src, "/ir/ROOMS/HALL");
    EXPECT_EQ(requests[0].dst, "/ir/ROOMS/HALL");
    EXPECT_EQ(find(tree, "/ir/ROOMS/HALL")->getName(), "HALL");

    // Refused: the old name is back.
    pedal.files()->refuseNextCommands(1);
    tree = pedal.treeAfter([&] { pedal.model->renameNodeOnDevice(small, "Tiny"); });
    // The request shows that the new name did go out, so it is the refusal that brings the old one
    // back.
    EXPECT_EQ(pedal.fileRequests().back().dst, "/ir/ROOMS/TINY");
    ASSERT_TRUE(find(tree, "/ir/ROOMS/SMALL"));
    EXPECT_EQ(find(tree, "/ir/ROOMS/SMALL")->getName(), "SMALL");
    EXPECT_FALSE(find(tree, "/ir/ROOMS/TINY"));
    // ... and the user is told.
    ASSERT_TRUE(pedal.errors.waitFor(1));
    EXPECT_EQ(pedal.errors.all().back(),
              "SMALL was not renamed TINY: the pedal refused the new name or did not answer");

    // Nothing left of the name: nothing sent, the tree again with the old name, and why.
    const std::size_t sent = pedal.fileRequests().size();
    tree = pedal.treeAfter([&] { pedal.model->renameNodeOnDevice(small, "__"); });
    EXPECT_EQ(pedal.fileRequests().size(), sent);
    EXPECT_EQ(find(tree, "/ir/ROOMS/SMALL")->getName(), "SMALL");
    ASSERT_TRUE(pedal.errors.waitFor(2));
    EXPECT_EQ(pedal.errors.all().back(), "\"__\": The name has no character the pedal can store");

    tree = pedal.treeAfter([&] { pedal.model->renameNodeOnDevice(small, "Tiny"); });
    // The node keeps its uuid under the new path, so a selection held by uuid still points at it.
    EXPECT_EQ(find(tree, "/ir/ROOMS/TINY")->uuid.getString(), small);
    EXPECT_TRUE(pedal.files()->exists("/ir/ROOMS/TINY"));
    EXPECT_EQ(pedal.errors.all().size(), 2u) << "a rename the pedal took reports nothing";
}

TEST(IRManagerCoreViewModel, ARenamedFolderTakesItsFilesAlong)
{
    IRPedal pedal(1);
    const auto root = pedal.load();
    const std::string rooms = uuidOf(root, "/ir/ROOMS");
    const auto tree = pedal.treeAfter([&] { pedal.model->renameNodeOnDevice(rooms, "Halls"); });
    ASSERT_TRUE(find(tree, "/ir/HALLS"));
    EXPECT_EQ(namesIn(find(tree, "/ir/HALLS")), (std::vector<std::string>{"HALL", "SMALL"}));
    EXPECT_TRUE(find(tree, "/ir/HALLS/SMALL"));
    EXPECT_TRUE(pedal.files()->exists("/ir/HALLS/SMALL"));

    // A file in it goes to the pedal under the path the pedal has.
    pedal.setMachineTypes();
    // The uuid comes from the tree before the rename, where the file was /ir/ROOMS/SMALL. Sending
    // that old path would name a file the pedal no longer has.
    pedal.model->setActiveIRWithUUID(uuidOf(root, "/ir/ROOMS/SMALL"), true);
    ASSERT_TRUE(pedal.rig.waitForFrames(PresetFlowRig::is(J::Set, PresetFlow::kState), 1, kWait));
    pedal.settleConnection();
    EXPECT_EQ(pedal.pedalImpulse(1), "/ir/HALLS/SMALL");
}

// ---- delete

TEST(IRManagerCoreViewModel, DeletesLeaveTheFactoryContentAndFollowThePedalsAnswer)
{
    IRPedal pedal;
    const auto root = pedal.load();

    auto tree = pedal.treeAfter([&] {
        // Four uuids, one request: both factory nodes and the unknown one are skipped, and they do
        // not keep the list from reaching SMALL in third place.
        pedal.model->deleteNodesOnDevice({uuidOf(root, "/ir/FACTORY/PLATE"), "no such node",
                                          uuidOf(root, "/ir/ROOMS/SMALL"), uuidOf(root, "/ir/FACTORY")});
    });
    auto requests = pedal.fileRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].cmd, "remove");
    EXPECT_EQ(requests[0].src, "/ir/ROOMS/SMALL");
    EXPECT_FALSE(find(tree, "/ir/ROOMS/SMALL"));
    EXPECT_TRUE(find(tree, "/ir/FACTORY/PLATE"));
    EXPECT_FALSE(pedal.files()->exists("/ir/ROOMS/SMALL"));

    // Refused: the node stays.
    pedal.files()->refuseNextCommands(1);
    tree = pedal.treeAfter([&] { pedal.model->deleteNodesOnDevice({uuidOf(root, "/ir/ROOMS/HALL")}); });
    // The refused request counts as well: SMALL's removal and this one make 2.
    EXPECT_EQ(pedal.requestsOf("remove"), 2);
    EXPECT_TRUE(find(tree, "/ir/ROOMS/HALL"));

    // A folder goes with its files: one remove, and its files are no longer the model's.
    tree = pedal.treeAfter([&] { pedal.model->deleteNodesOnDevice({uuidOf(root, "/ir/ROOMS")}); });
    // ROOMS still holds HALL here. A single further request, 3 in all, shows that the file is not
    // removed on its own.
    EXPECT_EQ(pedal.requestsOf("remove"), 3);
    EXPECT_FALSE(find(tree, "/ir/ROOMS"));
    EXPECT_FALSE(pedal.files()->exists("/ir/ROOMS/HALL"));
    const std::size_t reports = pedal.treeCount();
    // This uuid from the first tree must find nothing now; otherwise the model would mark a file
    // that is gone.
    pedal.model->setActiveIRWithUUID(uuidOf(root, "/ir/ROOMS/HALL"), true);
    EXPECT_EQ(pedal.treeCount(), reports);
}

TEST(IRManagerCoreViewModel, DestroyingTheModelWaitsForTheRemovalUnderWay)
{
    IRPedal pedal;
    const auto root = pedal.load();
    auto reported = std::make_shared<std::atomic<bool>>(false);
    // Registered after load(), so the first listing does not set the flag. The callback shares
    // ownership of the flag, which the test still reads once the model is destroyed.
    pedal.model->registerDeviceMemoryUpdatedCallback([reported](NodePtr) { reported->store(true); });

    pedal.files()->holdNextAnswer();
    // Lets the held answer go if an ASSERT leaves the test early; otherwise the model's
    // destruction would wait on an answer that stays held. Being declared after the pedal, it runs
    // before the pedal is destroyed.
    struct Release {
        std::shared_ptr<PedalSim::JsonFileSystem> files;
        ~Release() { files->releaseHeldAnswer(); }
    } release{pedal.files()};
    pedal.model->deleteNodesOnDevice({uuidOf(root, "/ir/hall"), uuidOf(root, "/ir/ROOMS/SMALL")});
    ASSERT_TRUE(pedal.files()->waitUntilHolding(kWait));

    // Becomes true just before the answer is released, so a reset() that returns earlier makes the
    // task give false.
    std::atomic<bool> answered{false};
    auto destroyed = std::async(std::launch::async, [&] {
        pedal.model.reset();
        return answered.load();
    });
    // Destruction has begun.
    while (!pedal.rig.device->getIRManagerCoreViewModelClosed())
        std::this_thread::yield();
    // Without the loop above, the answer could be released before reset() has begun, and no
    // waiting would be tested. The flag has to be set before the release, or the task could still
    // read false after a correct wait.
    answered = true;
    pedal.files()->releaseHeldAnswer();
    EXPECT_TRUE(destroyed.get()) << "returned before the pedal answered";
    pedal.settleFileSystem();
    EXPECT_FALSE(reported->load());
    // The second removal was never sent.
    EXPECT_EQ(pedal.requestsOf("remove"), 1);
}
