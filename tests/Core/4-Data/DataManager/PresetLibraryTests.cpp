/*
 * Drives PresetLibrary through a DataBaseInterface on top of the in-memory LibraryStore: loading,
 * caching, announcing, saving, failing and selecting. A request goes from the library through the
 * interface's queue to the store, and its completion comes back to update the library and announce
 * the tree on the library's bus. Tests therefore wait, with drain or a promise, before they look
 * at the library or the store's log. Bus events are delivered on a queue of their own, so Listener
 * collects them under a lock and offers bounded waits. Each test gets a new store, interface and
 * library.
 */
#include "LibraryStore.h"

#include "DataBaseInterface.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "EventCenter/Events.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using namespace PresetList;
using namespace std::chrono_literals;
using librarytest::LibraryStore;
using librarytest::ok;

namespace {

// Collects what the library's bus delivers; deliveries that come after the
// test has let it go land in the state it shares with the callbacks.
class Listener {
public:
    // The mutex guards both lists. Each callback appends under it and then signals changed, on
    // which both waits sleep.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<DTO::NodeListUpdatedDTO> updates;
        std::vector<std::shared_ptr<Node>> selected;
    };

    explicit Listener(PresetLibrary& library)
    {
        using DC::Events::EventName;
        auto& bus = library.getEventBus();
        // The capture copies the shared pointer and not this, so a callback that runs late never
        // touches a destroyed Listener.
        updateSubscription = DC::Events::subscribe<EventName::NodeListUpdate>(
            bus,
            [state = state](const DTO::NodeListUpdatedDTO& record) {
                std::lock_guard lock(state->mutex);
                state->updates.push_back(record);
                state->changed.notify_all();
            },
            DC::Events::Delivery::BusQueue);
        selectSubscription = DC::Events::subscribe<EventName::SetNodeSelected>(
            bus,
            [state = state](const DTO::SetNodeSelectedDTO& record) {
                std::lock_guard lock(state->mutex);
                state->selected.push_back(record.node);
                state->changed.notify_all();
            },
            DC::Events::Delivery::BusQueue);
    }

    // Returns the number found when the wait ends, which may be higher than asked, or lower after
    // five seconds without enough deliveries, so callers must check it. A test that expects
    // exactly 3 shows that three came and that no fourth had arrived by then.
    std::size_t waitUpdates(std::size_t atLeast)
    {
        std::unique_lock lock(state->mutex);
        state->changed.wait_for(lock, 5s, [&] { return state->updates.size() >= atLeast; });
        return state->updates.size();
    }
    // Gives out a copy, so the caller can walk it while deliveries go on.
    std::vector<DTO::NodeListUpdatedDTO> updates()
    {
        std::lock_guard lock(state->mutex);
        return state->updates;
    }
    // Waits for the first selection only; the list may still grow after the copy is returned.
    // After five seconds without one the copy is empty.
    std::vector<std::shared_ptr<Node>> waitSelected()
    {
        std::unique_lock lock(state->mutex);
        state->changed.wait_for(lock, 5s, [&] { return !state->selected.empty(); });
        return state->selected;
    }

private:
    std::shared_ptr<State> state = std::make_shared<State>();
    DC::Events::Subscription updateSubscription;
    DC::Events::Subscription selectSubscription;
};

std::shared_ptr<Preset> makePreset(const std::string& name)
{
    auto preset = std::make_shared<Preset>();
    preset->setName(name, false);
    return preset;
}

class PresetLibraryTest : public ::testing::Test {
protected:
    // The library takes the interface in its constructor, so the interface has to exist first and
    // is told of its library afterwards.
    void SetUp() override
    {
        DataBaseBinding::setShared(store);
        interface = std::make_shared<DataBaseInterface>();
        library = std::make_shared<PresetLibrary>(interface);
        interface->setPresetLibrary(library);
    }
    // Clears the shared binding, so that it no longer names this test's store.
    void TearDown() override { DataBaseBinding::setShared(nullptr); }

    // Every request queued so far, and those their completions queued, has run.
    void drain()
    {
        // A completion may queue a further request behind the marker, as the preset load does when
        // it goes on to ask for the tree, so one round is not enough. The marker is asked of the
        // interface and not of the library, whose clearDatabase also forgets the cached presets.
        // Each round leaves a clearDataBase entry in the store's log.
        for (int i = 0; i < 3; ++i) {
            std::promise<void> done;
            interface->clearDataBase([&done] { done.set_value(); });
            ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
        }
    }

    std::shared_ptr<LibraryStore> store = std::make_shared<LibraryStore>();
    std::shared_ptr<DataBaseInterface> interface;
    std::shared_ptr<PresetLibrary> library;
};

} // namespace

TEST_F(PresetLibraryTest, LoadsPresetsBeforeTheTreeEvenWhenThePresetLoadFails)
{
    // One round loads well and one fails with DCErrorNoDatabase. Both must ask for the presets and
    // then for the tree, because a failed preset load may not keep the tree from being shown.
    for (DCError error : {ok(), DCErrorMake(DCErrorNoDatabase)}) {
        store->calls.clear();
        store->presetError = error;
        // Each round needs a new library, since one that has its tree does not ask the store for
        // it again.
        library = std::make_shared<PresetLibrary>(interface);
        library->getLinkedLibraryNodesRequest();
        drain();
        std::vector<std::string> loads;
        // Takes out the entries that drain itself left, so that only the loads are compared, in
        // their order.
        std::copy_if(store->calls.begin(), store->calls.end(), std::back_inserter(loads),
                     [](const std::string& call) { return call != "clearDataBase"; });
        EXPECT_EQ(loads, (std::vector<std::string>{"getPresetList", "getNodeList"})) << error.code;
        EXPECT_NE(library->getRoot(), nullptr);
    }
}

TEST_F(PresetLibraryTest, LoadedPresetsAreKeyedByIdentifierAndTheLaterOfTwoStays)
{
    // Identifiers that share their first eight bytes, are shorter than eight,
    // are a prefix of another, hold bytes above 0x7F, or come twice.
    struct Case {
        const char* uuid;
        const char* name;
    };
    const std::vector<Case> stored = {
        {"ABCDEFGH-0002", "second"},
        {"ABCDEFGH-0001", "first"},
        {"ABC", "short"},
        {"ABCDEFGH", "prefix"},
        {"\xC3\xA9T\xC3\xA9-1", "high"},
        {"ABCDEFGH-0001", "first again"},
        {"ABC\x01", "short one"},
        {"", "empty"},
        {"ABC", "short again"},
    };
    for (const auto& entry : stored) {
        auto preset = std::make_shared<Preset>(CoreTypes::UUID(entry.uuid));
        preset->setName(entry.name, false);
        store->stored.push_back(preset);
    }
    std::promise<void> loaded;
    // The cache is examined right after this callback, so the library has to fill it before it
    // calls back.
    library->getPresetList([&loaded](std::vector<std::shared_ptr<Preset>>, DCError) { loaded.set_value(); });
    ASSERT_EQ(loaded.get_future().wait_for(5s), std::future_status::ready);

    std::vector<std::pair<std::string, std::string>> held;
    for (const auto& [uuid, preset] : library->getPresets())
        held.emplace_back(uuid.text(), preset->getName());
    // Nine presets went in and seven remain, since ABC and ABCDEFGH-0001 each came twice. The
    // order is by bytes read as unsigned: the empty identifier first, a prefix before whatever it
    // begins, and the one starting with 0xC3 last. Read as signed, that byte would be negative and
    // come before the letter A.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"", "empty"},
        {"ABC", "short again"},
        {"ABC\x01", "short one"},
        {"ABCDEFGH", "prefix"},
        {"ABCDEFGH-0001", "first again"},
        {"ABCDEFGH-0002", "second"},
        {"\xC3\xA9T\xC3\xA9-1", "high"},
    };
    EXPECT_EQ(held, expected);
    EXPECT_EQ(library->findPreset(CoreTypes::UUID("ABC"))->getName(), "short again");
}

TEST_F(PresetLibraryTest, TreeNodesShareTheCachedPresets)
{
    auto stored = makePreset("Clean");
    store->stored = {stored};
    store->tree = [](PresetLibrary& owner) {
        auto root = std::make_shared<Node>();
        auto folder = std::make_shared<FolderNode>(DC::Osmuth);
        root->addChild(folder);
        // Takes the preset from the library's own cache, which works only when the presets were
        // loaded before the tree. With an empty cache begin would have nothing to point at.
        folder->addChild(std::make_shared<PresetNode>(owner.getPresets().begin()->second));
        return root;
    };
    Listener listener(*library);
    library->getLinkedLibraryNodesRequest();
    drain();
    auto root = library->getRoot();
    ASSERT_NE(root, nullptr);
    auto node = root->children.at(0)->children.at(0)->castIntoPresetNode();
    // Compares pointers, not contents: node and cache hold one and the same Preset, so a change
    // made through either shows in both.
    EXPECT_EQ(node->preset, library->findPreset(stored->uuid));
    ASSERT_EQ(listener.waitUpdates(1), 1u);

    // A second request with presets in the cache only asks for the tree, which
    // is loaded: nothing more is asked and the same tree is announced.
    library->getLinkedLibraryNodesRequest();
    library->getNodeList();
    // The first load announced once and each of the two requests above once more, which makes
    // three announcements for a single load.
    EXPECT_EQ(listener.waitUpdates(3), 3u);
    EXPECT_EQ(store->count("getNodeList"), 1);
    EXPECT_EQ(store->count("getPresetList"), 1);
    for (const auto& update : listener.updates()) {
        EXPECT_EQ(update.root, root);
        EXPECT_EQ(update.bin, library->getBin());
    }
}

TEST_F(PresetLibraryTest, ALoadRequestedWhileOneIsPendingIsNotIssuedAgain)
{
    std::promise<void> presetsGo, treeGo;
    // The gates let the test decide how long a load stays pending. The second request below comes
    // while the preset load is unanswered, and two more come while the tree load is.
    store->presetGate = presetsGo.get_future().share();
    store->treeGate = treeGo.get_future().share();
    store->stored = {makePreset("one")};
    Listener listener(*library);

    library->getLinkedLibraryNodesRequest();
    library->getLinkedLibraryNodesRequest();
    presetsGo.set_value();
    // The tree load is now on its way (or about to be): more requests add none.
    EXPECT_TRUE(store->waitFor("getNodeList"));
    EXPECT_EQ(store->count("getNodeList"), 1);
    library->getNodeList();
    library->getLinkedLibraryNodesRequest();
    // Must come before drain: a held load blocks the queue in which drain's own requests wait.
    treeGo.set_value();
    drain();
    EXPECT_EQ(store->count("getPresetList"), 1);
    EXPECT_EQ(store->count("getNodeList"), 1);
    const auto root = library->getRoot();
    ASSERT_NE(root, nullptr);
    // Afterwards the tree is announced, never swapped.
    library->getLinkedLibraryNodesRequest();
    library->getNodeList();
    drain();
    // Nodes handed out earlier stay part of the library's tree, because later requests keep this
    // root and do not build another.
    EXPECT_EQ(library->getRoot(), root);
    EXPECT_EQ(store->count("getNodeList"), 1);
    // The tree's arrival and the two later requests.
    EXPECT_EQ(listener.waitUpdates(3), 3u);
    for (const auto& update : listener.updates())
        EXPECT_EQ(update.root, root);
}

TEST_F(PresetLibraryTest, AFailedTreeLoadGivesAnEmptyRootAndBinAndIsAnnounced)
{
    // The store sends a root and a bin along with the error. Whichever root the library ends up
    // with, it has to be an empty one of kind Root.
    store->treeError = DCErrorMake(DCErrorNoRoot);
    Listener listener(*library);
    library->getNodeList();
    drain();
    auto root = library->getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->nodeType, NodeType::Root);
    EXPECT_TRUE(root->children.empty());
    ASSERT_NE(library->getBin(), nullptr);
    EXPECT_TRUE(library->getBin()->children.empty());
    // A failure is announced like a good load, so a listener waiting for its first tree is not
    // left waiting.
    ASSERT_EQ(listener.waitUpdates(1), 1u);
    EXPECT_EQ(listener.updates()[0].root, root);
    EXPECT_EQ(listener.updates()[0].bin, library->getBin());
}

TEST_F(PresetLibraryTest, ObservablesMadeBeforeLoadingFollowEveryAnnouncement)
{
    // Taken while there is no tree, so this observable can only get its value from a later
    // announcement.
    auto early = library->getPresetList();
    std::vector<std::shared_ptr<Node>> seen;
    early->onNext([&seen](std::shared_ptr<Node> root) { seen.push_back(root); });
    // Nothing is announced before a tree is loaded.
    library->notifyNodeListUpdated();
    EXPECT_TRUE(seen.empty());

    library->getNodeList();
    drain();
    library->notifyNodeListUpdated();
    // One from the load and one from the explicit call; the call made before there was a tree
    // added none. The size is read straight after notifyNodeListUpdated, so handlers have to run
    // before that call returns.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], library->getRoot());

    int lateCalls = 0;
    auto late = library->getPresetList();
    EXPECT_EQ(late->getValue(), library->getRoot());
    // An observable made once the tree is there already holds the root but does not follow the
    // library. Its handler runs neither on subscribing nor on the next announcement, while the
    // early one receives its third. onNext returns the observable it was called on.
    EXPECT_EQ(late->onNext([&lateCalls](std::shared_ptr<Node>) { ++lateCalls; }), late);
    library->notifyNodeListUpdated();
    EXPECT_EQ(lateCalls, 0);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(PresetLibraryTest, TheFirstAnnouncementLeavesOnePedalFolderOpen)
{
    std::vector<std::shared_ptr<FolderNode>> folders;
    store->tree = [&folders](PresetLibrary&) {
        auto root = std::make_shared<Node>();
        // Two of the three start open. The first open one, Osmuth, stays so, Lirra gets folded,
        // and Quor was folded already.
        for (auto [type, folded] : {std::pair{DC::Osmuth, false}, {DC::Quor, true}, {DC::Lirra, false}}) {
            auto folder = std::make_shared<FolderNode>(type);
            folder->isFolded = folded;
            root->addChild(folder);
            // Keeps the pointers, so the test can look at the same folders after the library has
            // changed them.
            folders.push_back(folder);
        }
        return root;
    };
    library->getNodeList();
    drain();
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_FALSE(folders[0]->isFolded);
    EXPECT_TRUE(folders[1]->isFolded);
    EXPECT_TRUE(folders[2]->isFolded);
    EXPECT_EQ(library->getOpenedFolder(), folders[0]);
    // Only the folder whose state changed is written: one save, with Lirra's identifier alone.
    ASSERT_EQ(store->savedNodes.size(), 1u);
    EXPECT_EQ(store->savedNodes[0], std::vector<std::string>{folders[2]->uuid.getString()});

    // Later announcements fold nothing.
    folders[2]->isFolded = false;
    library->notifyNodeListUpdated();
    drain();
    EXPECT_FALSE(folders[2]->isFolded);
}

TEST_F(PresetLibraryTest, SavingNodesWithTheirPresets)
{
    Listener listener(*library);
    library->getNodeList();
    drain();
    // Announcements are counted from here on: the load may announce more than once.
    const std::size_t loaded = listener.waitUpdates(1);
    ASSERT_GE(loaded, 1u);

    std::vector<int> results;
    std::mutex resultsMutex;
    // Codes are kept in order of arrival, so results shows how often the callback ran as well as
    // what it was told, with 0 for success. The callback may run on another thread than the test,
    // hence the lock.
    auto collect = [&](DCError error) {
        std::lock_guard lock(resultsMutex);
        results.push_back(error.code);
    };

    // An empty list: one successful call and an announcement.
    library->saveNodesWithSubObjecs({}, collect);
    drain();
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_GE(listener.waitUpdates(loaded + 1), loaded + 1);

    // One preset node: two successful calls, and the preset lands in the cache.
    results.clear();
    // The baseline for the next count. An announcement from the step before may still arrive after
    // it is read, and can only raise the count, which is why the check asks for at least three
    // more and not for exactly three.
    const std::size_t beforePreset = listener.updates().size();
    auto preset = makePreset("Lead");
    auto node = std::make_shared<PresetNode>(preset);
    library->saveNodesWithSubObjecs({node}, collect);
    drain();
    EXPECT_EQ(results, (std::vector<int>{0, 0}));
    EXPECT_EQ(library->findPreset(preset->uuid), preset);
    // Each of the two calls follows an announcement; the stored presets add one.
    EXPECT_GE(listener.waitUpdates(beforePreset + 3), beforePreset + 3);

    // A user folder with no presets of its own is stored without an error.
    results.clear();
    // Cleared so that index 0 below is this call's first save and not one from an earlier step.
    store->savedNodes.clear();
    auto folder = std::make_shared<FolderNode>(std::string("Empty"));
    library->addLibraryNodes(folder, collect);
    drain();
    EXPECT_EQ(results, (std::vector<int>{0, 0}));
    ASSERT_FALSE(store->savedNodes.empty());
    EXPECT_EQ(store->savedNodes[0], std::vector<std::string>{folder->uuid.getString()});

    // A failing first step reports its error once.
    results.clear();
    store->nodesError = DCErrorMake(DCErrorUndefined);
    // The node is the one that was saved without trouble above, so only the store's changed answer
    // can make this call fail.
    library->saveNodesWithSubObjecs({node}, collect);
    drain();
    EXPECT_EQ(results, std::vector<int>{DCErrorUndefined});
}

TEST_F(PresetLibraryTest, AddLibraryNodesStoresTheWholeSubtreeAndItsPresets)
{
    auto folder = std::make_shared<FolderNode>(std::string("Set"));
    auto a = makePreset("a"), b = makePreset("b");
    folder->addChild(std::make_shared<PresetNode>(a));
    folder->addChild(std::make_shared<PresetNode>(b));
    std::vector<int> results;
    std::mutex resultsMutex;
    library->addLibraryNodes(folder, [&](DCError error) {
        std::lock_guard lock(resultsMutex);
        results.push_back(error.code);
    });
    drain();
    ASSERT_GE(store->savedNodes.size(), 2u);
    // The first write holds the folder and both of its preset nodes, three identifiers in one go.
    EXPECT_EQ(store->savedNodes[0].size(), 3u);
    EXPECT_EQ(results, (std::vector<int>{0, 0}));
    EXPECT_EQ(library->findPreset(a->uuid), a);
    EXPECT_EQ(library->findPreset(b->uuid), b);
}

TEST_F(PresetLibraryTest, FailuresLeaveTheCacheAsItWas)
{
    auto preset = makePreset("x");
    // A preset enters the cache only once the store has accepted it; otherwise the library would
    // offer a preset that was never written. The same preset is then saved again with the error
    // taken away.
    store->presetsError = DCErrorMake(DCErrorUndefined);
    std::promise<int> saved;
    library->savePresets({preset}, [&saved](DCError error) { saved.set_value(error.code); });
    EXPECT_EQ(saved.get_future().get(), DCErrorUndefined);
    EXPECT_EQ(library->findPreset(preset->uuid), nullptr);

    store->presetsError = ok();
    std::promise<int> again;
    library->savePresets({preset}, [&again](DCError error) { again.set_value(error.code); });
    EXPECT_EQ(again.get_future().get(), 0);
    std::promise<int> removed;
    library->removeObjects({preset->uuid}, [&removed](DCError error) { removed.set_value(error.code); });
    EXPECT_EQ(removed.get_future().get(), 0);
    // The removal succeeds, yet the cached preset stays. A caller of removeObjects cannot take a
    // later findPreset as proof that the object is still stored.
    EXPECT_EQ(library->findPreset(preset->uuid), preset);

    // getPreset calls back only when found.
    store->stored = {preset};
    std::promise<std::shared_ptr<Preset>> found;
    library->getPreset(preset->uuid, [&found](std::shared_ptr<Preset> p, DCError) { found.set_value(p); });
    EXPECT_EQ(found.get_future().get(), preset);
    bool missingCalled = false;
    library->getPreset(CoreTypes::generateUUID(),
                       [&missingCalled](std::shared_ptr<Preset>, DCError) { missingCalled = true; });
    // By the end of drain the store has answered DCErrorNotFound, so a callback would have come by
    // now. Whoever calls getPreset cannot wait for its callback without a time limit.
    drain();
    EXPECT_FALSE(missingCalled);

    // A failed preset list hands over what came and keeps the cache.
    store->presetError = DCErrorMake(DCErrorNoDatabase);
    // The error comes with an empty list. Were the cache refilled from it, the preset would be
    // lost.
    store->stored = {};
    std::promise<int> listed;
    library->getPresetList(
        [&listed](std::vector<std::shared_ptr<Preset>>, DCError error) { listed.set_value(error.code); });
    EXPECT_EQ(listed.get_future().get(), DCErrorNoDatabase);
    EXPECT_EQ(library->findPreset(preset->uuid), preset);

    // A reset is no failure: the emptied store's presets are forgotten too, so
    // that the next load reads what the store holds.
    std::promise<void> cleared;
    library->clearDatabase([&cleared] { cleared.set_value(); });
    EXPECT_EQ(cleared.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(library->findPreset(preset->uuid), nullptr);
}

TEST_F(PresetLibraryTest, PrepareNodeToSaveAndSelection)
{
    // The tree has folders for Osmuth and Cendral and none for Tindle, so that both outcomes can
    // be tried.
    store->tree = [](PresetLibrary&) {
        auto root = std::make_shared<Node>();
        root->addChild(std::make_shared<FolderNode>(DC::Osmuth));
        root->addChild(std::make_shared<FolderNode>(DC::Cendral));
        return root;
    };
    auto node = std::make_shared<PresetNode>(makePreset("p"));
    // The node's own pedalType is what picks the folder to save it under.
    node->pedalType = DC::Cendral;
    // No tree yet: nothing.
    EXPECT_TRUE(library->prepareNodeToSave(node).empty());
    EXPECT_TRUE(library->prepareNodeToSave(nullptr).empty());
    library->getNodeList();
    drain();
    auto cendral = library->getRoot()->children[1];
    // More than a query: the call hooks the node under the folder of its pedal type, as the parent
    // link and the folder's last child show. The list names the folder first and then the node.
    auto list = library->prepareNodeToSave(node);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], cendral);
    EXPECT_EQ(list[1], node);
    EXPECT_EQ(node->parent.lock(), cendral);
    EXPECT_EQ(cendral->children.back(), node);
    auto tindle = std::make_shared<PresetNode>(makePreset("t"));
    tindle->pedalType = DC::Tindle;
    // With no Tindle folder in the tree there is nowhere to put the node, and the answer is an
    // empty list.
    EXPECT_TRUE(library->prepareNodeToSave(tindle).empty());
    EXPECT_EQ(PresetLibrary::findPedalFolderNode(DC::Osmuth, library->getRoot()->children),
              library->getRoot()->children[0]);

    Listener listener(*library);
    // If a null selection were announced, it would be the first entry in the list below, which
    // must hold the node alone.
    library->setSelectedNode(nullptr);
    library->setSelectedNode(node);
    EXPECT_EQ(listener.waitSelected(), std::vector<std::shared_ptr<Node>>{node});
}
