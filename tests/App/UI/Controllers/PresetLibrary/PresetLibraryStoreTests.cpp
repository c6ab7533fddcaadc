// The library panel's core over the real store in a temporary folder: each
// operation, made through the presenter, is still there after the store is
// closed, opened again and the tree reloaded; the router's release; and a
// drop interrupted between its two writes.

#include "Controllers/PresetLibrary/PresetExchangeFile.h"
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "Core.h"
#include "DataBaseInterface.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Models/DCPreset.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryRouter.h"

#include "App/SystemLayer/StoreTestSupport.h"
#include "App/UI/Controllers/PresetLibrary/LibraryStoreTestSupport.h"
#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <future>

using namespace PresetList;
using namespace storetest;
using DC::Events::EventName;

namespace {

// An upper limit, not a delay: each wait ends as soon as its condition holds, so only a failing
// run spends the whole time.
constexpr auto kWait = std::chrono::milliseconds(20000);

// Stands in for the panel and only counts how often the tree was rebuilt. The count never goes
// back, so a test notes it before an operation and waits for a higher value.
struct Rows : PresetLibraryViewOutput {
    void updateTripleTree(const Columns&) override {}
    void updateDataTree(const NodeList&, std::shared_ptr<const Indexes>) override { ++trees; }
    void updateBackupTree(const NodeList&) override {}
    void updateProgress(const std::string&, float, bool) override {}
    void showPresetsLoader(bool) override {}
    void showPresetsPlaceholder(bool) override {}
    void showBackupsLoader(bool) override {}
    void showBackupsPlaceholder(bool) override {}
    int trees = 0;
};

// The name is pasted into the JSON unescaped, so it must not contain quotes or backslashes. It is
// also set on the preset itself, with the same text in both places.
std::shared_ptr<Preset> makePreset(DC::DeviceType type, const std::string& name)
{
    auto preset = std::make_shared<Preset>();
    preset->deviceType = type;
    preset->setJsonParameters("{\"info\":{\"name\":\"" + name + "\"}}");
    preset->setName(name, false);
    return preset;
}

// The preset takes its model from the folder, so the folder has to know its pedal type by now.
// Live is built from a name only, and is put under Osmuth before Solo is added to it.
std::shared_ptr<PresetNode> presetIn(const NodePtr& folder, const std::string& name)
{
    auto node = std::make_shared<PresetNode>(makePreset(folder->getPedalType(), name));
    folder->addChild(node);
    return node;
}

// The tree as text: kind, model, name and identifier of each node, a
// preset's identifier, name and document, children indented.
void dump(const NodePtr& node, int depth, std::string& out)
{
    // Identifiers and the order of children are part of the text, so two equal dumps mean the same
    // nodes in the same order. The folded state and the sort index are not, and a test that
    // depends on folding has to check it separately.
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::to_string(node->nodeType) + " " +
           std::to_string(node->getPedalType()) + " " + node->getName() + " " + node->uuid.getString();
    if (node->nodeType == PresetLeaf)
        if (const auto preset = node->castIntoPresetNode()->preset)
            out += " preset " + preset->uuid.getString() + " " + preset->getName() + " " + preset->getJsonParameters();
    out += "\n";
    for (const auto& child : node->children)
        dump(child, depth + 1, out);
}
// A null root gives an empty string, which differs from the dump of any tree, so a load that
// returns nothing fails a comparison instead of crashing it.
std::string dump(const NodePtr& root)
{
    std::string out;
    if (root)
        dump(root, 0, out);
    return out;
}

// Looks at direct children only and returns the first match, or null when there is none. Solo, for
// example, is found from Live but not from the Osmuth folder.
NodePtr childNamed(const NodePtr& node, const std::string& name)
{
    for (const auto& child : node->children)
        if (child->getName() == name)
            return child;
    return nullptr;
}

// One run of the program over the store's folder: the store opened, an
// engine data manager over it, the library core loaded.
class Session {
public:
    // The order matters: the store is open before it becomes the shared one, and the data and
    // device managers are in Core before the interactor links to the library. The managers found
    // in Core are kept so the destructor can put them back.
    explicit Session(const std::shared_ptr<LinuxDefaultFolderProvider>& folders) : store(folders)
    {
        EXPECT_EQ(store.start(DatabaseStartOption::Default).code, 0);
        DataBaseInterfaceOSX::init(store);
        previousData = Core::Instance()->dataManager.exchange(data);
        previousDevices = Core::Instance()->deviceManager.exchange(devices);
        interactor->linkToPresetLibrary();
        interactor->setPresenter(presenter);
        presenter->setOutput(rows);
        interactor->start();
    }
    // Undoes the constructor with the store closed near the end: the interactor stops asking
    // first, then the flush waits for writes already asked for. Closing earlier could lose them,
    // and the tests that reopen the folder compare exactly what was written.
    ~Session()
    {
        interactor->stop();
        flush();
        Core::Instance()->dataManager.store(previousData);
        Core::Instance()->deviceManager.store(previousDevices);
        devices->terminate();
        store.close();
        DataBaseBinding::setShared(nullptr);
    }

    NodePtr load()
    {
        // Taken before the load is asked for, so a rebuild left over from an earlier operation
        // does not count as this one.
        const int before = rows->trees;
        presenter->initialDataLoad();
        EXPECT_TRUE(main.pumpUntil([&] { return rows->trees > before; }, kWait));
        return interactor->getModel().root;
    }
    // Pumps until the rows were rebuilt, then until every write asked so far is in.
    void settle(int before)
    {
        // The count passed in has to be read before the operation. If it were read afterwards, a
        // rebuild that had already happened would be included and the wait would run to its limit.
        EXPECT_TRUE(main.pumpUntil([&] { return rows->trees > before; }, kWait));
        flush();
    }
    void flush()
    {
        std::promise<void> done;
        // Saves an empty list purely for its answer: it is queued behind the earlier writes, so
        // once it is answered they are done. The wait below does not pump the main queue, so the
        // answer must not depend on that queue.
        data->getPresetLibrary()->saveNodesToDatabase({}, [&](DCError) { done.set_value(); });
        EXPECT_EQ(done.get_future().wait_for(kWait), std::future_status::ready);
    }
    // Gives the position in the presenter's flat list, or -1 for a node that has no row. Positions
    // shift with every insert, removal or fold, so the tests look a row up again right before each
    // call.
    int rowOf(const NodePtr& node) const
    {
        const auto& list = presenter->getFlatNodes();
        const auto at = std::find(list.begin(), list.end(), node);
        return at == list.end() ? -1 : static_cast<int>(at - list.begin());
    }

    // Members are built in this order and destroyed in reverse, so the main queue outlives
    // everything that may post to it, and the store outlives the data manager. The presenter is
    // built from the interactor and has to stay below it.
    TestMainQueue main;
    DataBase store;
    std::shared_ptr<DataManager> data = std::make_shared<DataManager>();
    std::shared_ptr<DataManager> previousData;
    std::shared_ptr<DeviceManager> devices = DeviceManager::create(DeviceManagerSettingsDefault());
    std::shared_ptr<DeviceManager> previousDevices;
    std::shared_ptr<PresetLibraryInterractor> interactor = std::make_shared<PresetLibraryInterractor>();
    std::shared_ptr<PresetLibraryPresenter> presenter = std::make_shared<PresetLibraryPresenter>(interactor);
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

class LibraryStoreTest : public StoreTest {
protected:
    // An Osmuth folder (open) with Lead, Clean, Crunch and a folder Live
    // holding Solo, and a Parrow folder with P1, as a first run stores them.
    void storeStartingTree()
    {
        // Lives only as long as this function. The store is closed again on return, so each test
        // opens the folder itself and reads back what was written rather than sharing nodes in
        // memory.
        Session first(folders);
        first.load();
        const auto root = first.interactor->getModel().root;
        ASSERT_TRUE(root);
        auto osmuth = std::make_shared<FolderNode>(DC::Osmuth);
        root->addChild(osmuth);
        // The open state is stored with the folder. The later tests need it, since they address
        // Lead, Clean and the others by row and a folded folder shows none of its children.
        osmuth->isFolded = false;
        for (const char* name : {"Lead", "Clean", "Crunch"})
            presetIn(osmuth, name);
        auto live = std::make_shared<FolderNode>(std::string("Live"));
        osmuth->addChild(live);
        presetIn(live, "Solo");
        auto parrow = std::make_shared<FolderNode>(DC::Parrow);
        root->addChild(parrow);
        presetIn(parrow, "P1");
        std::promise<void> stored;
        // The answer may come more than once, and a second set_value on a promise throws.
        // exchange(true) returns false only the first time. The flag is shared and captured by
        // value, so a call arriving after this function has returned still finds it and leaves the
        // local promise alone.
        auto once = std::make_shared<std::atomic<bool>>(false);
        first.data->getPresetLibrary()->addLibraryNodes(root, [&, once](DCError) {
            if (!once->exchange(true))
                stored.set_value();
        });
        ASSERT_EQ(stored.get_future().wait_for(kWait), std::future_status::ready);
        // The first answer releases the wait above, but further writes may still be under way;
        // this waits for them too.
        first.flush();
    }
};

} // namespace

TEST_F(LibraryStoreTest, EveryOperationThroughThePresenterSurvivesAReopen)
{
    storeStartingTree();
    std::string before;
    std::string liveId;
    {
        Session session(folders);
        const auto root = session.load();
        ASSERT_TRUE(root);
        const auto osmuth = root->children.at(0);
        ASSERT_EQ(osmuth->getPedalType(), DC::Osmuth);
        ASSERT_FALSE(osmuth->isFolded);
        const auto& presenter = session.presenter;
        // Read again before every operation below, because settle waits for the count to pass this
        // value. With an old value it would return at once, before the new rows are there.
        int trees = session.rows->trees;

        presenter->newEmptyFolder(session.rowOf(osmuth));
        session.settle(trees);
        // A new folder goes in at the front of the folder it is made in. The node is kept and used
        // through the following steps, so these operations have to change the tree in place rather
        // than replace it.
        const auto made = osmuth->children.front();
        ASSERT_EQ(made->getName(), "New folder");

        trees = session.rows->trees;
        presenter->rename(session.rowOf(made), "Songs");
        session.settle(trees);

        trees = session.rows->trees;
        // Copying is not waited for separately: the count was read before it, and the wait comes
        // after the paste, which is what changes the tree.
        presenter->copy({session.rowOf(childNamed(osmuth, "Lead"))}, PresetLeaf);
        presenter->paste(session.rowOf(made), PresetLeaf);
        session.settle(trees);
        ASSERT_EQ(made->children.size(), 1u);

        trees = session.rows->trees;
        presenter->duplicate({session.rowOf(childNamed(osmuth, "Clean"))});
        session.settle(trees);
        ASSERT_TRUE(childNamed(osmuth, "Clean (1)"));

        trees = session.rows->trees;
        // Dropping on a row puts the preset after it. Songs, Lead, Clean, Clean (1), Crunch, Live
        // becomes Songs, Lead, Crunch, Clean, Clean (1), Live, which is the order expected after
        // the reopen once Live has been removed.
        presenter->startDragSession({session.rowOf(childNamed(osmuth, "Crunch"))}, false);
        presenter->reorder(session.rowOf(childNamed(osmuth, "Lead")));
        session.settle(trees);

        trees = session.rows->trees;
        presenter->switchFolded(session.rowOf(made)); // opens Songs
        session.settle(trees);
        ASSERT_FALSE(made->isFolded);

        trees = session.rows->trees;
        // Has to be read before the removal, since the folder can no longer be found in the tree
        // afterwards. The record checks at the end use it to look for leftovers.
        liveId = childNamed(osmuth, "Live")->uuid.getString();
        presenter->moveToDeleted({session.rowOf(childNamed(osmuth, "Live"))});
        session.settle(trees);
        ASSERT_FALSE(childNamed(osmuth, "Live"));
        EXPECT_EQ(childNamed(root->children.at(1), "P1")->getName(), "P1");

        // Taken while the session still runs. The block then ends, which flushes and closes the
        // store, so the second session can only get the tree from disk.
        before = dump(root);
    }
    Session reopened(folders);
    const auto root = reopened.load();
    EXPECT_EQ(dump(root), before);
    const auto osmuth = root->children.at(0);
    const std::vector<std::string> expected{"Songs", "Lead", "Crunch", "Clean", "Clean (1)"};
    std::vector<std::string> names;
    for (const auto& child : osmuth->children)
        names.push_back(child->getName());
    EXPECT_EQ(names, expected);
    // Checked on its own because the dump does not show folding: Songs was opened by switchFolded
    // and must come back open.
    EXPECT_FALSE(osmuth->children.front()->isFolded);
    // The removed folder's records are gone; its preset record stays.
    Waiter<NodeRealmObject, NodeRecordMap, DCError> nodes;
    reopened.store.getNodeList(nodes.callback());
    const auto records = std::get<1>(nodes.get());
    int presetRecords = 0;
    for (const auto& [id, record] : records) {
        EXPECT_NE(id, liveId);
        // A record without a parent is compared as an empty string, so it passes; what must not
        // remain is a child that still points to the removed folder.
        EXPECT_NE(record.parentUUID.value_or(""), liveId);
        presetRecords += record.nodeTypeRaw == PresetLeaf ? 1 : 0;
    }
    // The starting tree has five preset nodes. The paste and the duplicate make seven, and
    // removing Live takes Solo's node away, which leaves six.
    EXPECT_EQ(presetRecords, 6); // Lead, Clean, Crunch, Clean (1), the paste in Songs and P1
}

TEST_F(LibraryStoreTest, WritesTheStoreRefusesAreReportedAndTheLibraryShowsWhatItHolds)
{
    storeStartingTree();
    const std::string exchange = temp.path() + "/lead.syx";
    std::string held;
    {
        Session session(folders);
        const auto root = session.load();
        ASSERT_TRUE(root);
        const auto& presenter = session.presenter;
        std::vector<std::string> reasons;
        presenter->registerLibraryNotSavedCallback([&](std::string reason) { reasons.push_back(reason); });
        std::vector<bool> imports;
        presenter->registerImportPresetsFromFileCompletedCallback([&](bool stored) { imports.push_back(stored); });
        // The file is read off the main thread; its preview comes with this count.
        bool fileRead = false;
        presenter->registerImportPresetsFromFileSummaryCallback([&](int, int) { fileRead = true; });
        // A function rather than a stored node, because every refused write replaces the whole
        // tree. A node kept from before would belong to the old tree and have no row any more.
        const auto osmuth = [&] { return session.interactor->getModel().root->children.at(0); };
        const auto row = [&](const std::string& name) {
            const auto found = name == "OSMUTH" ? osmuth() : childNamed(osmuth(), name);
            return found ? session.rowOf(found) : -1;
        };
        // A file to import: a whole Osmuth preset, as a pedal sends it.
        {
            auto whole = std::make_shared<Preset>();
            whole->deviceType = DC::Osmuth;
            whole->setJsonParameters(OsmuthDefaultPresets().front());
            whole->setName("Imported", true);
            const auto file = PresetExchangeFile::exportNodes({std::make_shared<PresetNode>(whole)});
            ASSERT_FALSE(file.bytes.empty());
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement and is complete on disk before the import opens it.
            std::ofstream(exchange, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.bytes.data()),
                       static_cast<std::streamsize>(file.bytes.size()));
        }
        // Read while writes still succeed, and compared with the loaded tree first, so that every
        // later mismatch comes from a refused change and not from the starting state.
        const std::string stored = dump(librarystoretest::storedLibrary());
        ASSERT_EQ(dump(root), stored);

        // Declared after the session, so it is destroyed before it and is gone by the time the
        // session flushes and closes.
        StoreRefusesWrites refusal;
        ASSERT_TRUE(refusal.refusing);
        // Each change is reported once and the tree read again from the
        // store: the rows show what it holds, not the change.
        const auto refused = [&](const char* change, const std::function<void()>& make) {
            SCOPED_TRACE(change);
            const std::size_t before = reasons.size();
            // Holding the old root keeps its address in use, so the comparison with the new root
            // cannot be fooled by a new tree allocated at the same place.
            const auto shown = session.interactor->getModel().root;
            make();
            // All four conditions are needed. The text alone could already match before the change
            // was made, a new root shows that the tree was read again, and a row for Lead shows
            // that the rows were rebuilt from it with Osmuth open.
            ASSERT_TRUE(session.main.pumpUntil(
                [&] {
                    const auto now = session.interactor->getModel().root;
                    return reasons.size() > before && now != shown && dump(now) == stored &&
                           session.rowOf(childNamed(osmuth(), "Lead")) >= 0;
                },
                kWait))
                << "reasons " << reasons.size() - before << ", tree read again "
                << (session.interactor->getModel().root != shown) << ", Lead's row "
                << session.rowOf(childNamed(osmuth(), "Lead")) << ", Osmuth folded " << osmuth()->isFolded << "\n"
                << dump(session.interactor->getModel().root);
            session.flush();
            // The wait above is content with at least one report; this asks for exactly one, so a
            // change whose failure is announced twice fails here.
            EXPECT_EQ(reasons.size(), before + 1);
            EXPECT_NE(reasons.back().find("SQLite: "), std::string::npos) << reasons.back();
            EXPECT_EQ(dump(session.interactor->getModel().root), stored);
        };
        // The dragged presets are handed to the data manager first, as copyFromPedalPresets
        // receives only the target row and not the presets themselves.
        refused("drop", [&] {
            session.data->setDraggedPresets({makePreset(DC::Osmuth, "Dropped")});
            presenter->copyFromPedalPresets(row("OSMUTH"));
        });
        // An import takes two calls: the path starts the reading, and the overload with two flags
        // carries it out. The second must wait for the preview, since the file is read on another
        // thread.
        refused("import", [&] {
            presenter->importPresetsFromFile(exchange);
            ASSERT_TRUE(session.main.pumpUntil([&] { return fileRead; }, kWait)) << "the file was not read";
            presenter->importPresetsFromFile(true, true);
        });
        // Told on the main thread once the last write of the import has been answered.
        ASSERT_TRUE(session.main.pumpUntil([&] { return !imports.empty(); }, kWait));
        EXPECT_EQ(imports, std::vector<bool>{false});
        // The row is looked up inside the function, so it is the row in the tree left by the
        // refusal before it.
        refused("rename", [&] { presenter->rename(row("Clean"), "Renamed"); });
        refused("rename of a folder", [&] { presenter->rename(row("Live"), "Renamed"); });
        refused("new folder", [&] { presenter->newEmptyFolder(row("OSMUTH")); });
        refused("delete", [&] { presenter->moveToDeleted({row("Crunch")}); });
        held = dump(session.interactor->getModel().root);
    }
    Session reopened(folders);
    EXPECT_EQ(dump(reopened.load()), held);
}

// After a refused write the store's thread reads the tree again while the
// rows still show the tree before it, and the import then opens a folder of
// those rows: nothing of the tree read is folded, and its open folder stays
// the library's open folder.
TEST_F(LibraryStoreTest, AFolderOpenedWhileTheTreeIsReadAgainFoldsNothingOfTheTreeRead)
{
    storeStartingTree();
    Session session(folders);
    const auto shown = session.load();
    ASSERT_TRUE(shown);
    const auto library = session.data->getPresetLibrary();
    std::promise<void> readAgain;
    auto once = std::make_shared<std::atomic<bool>>(false);
    // Delivery on the bus queue lets the test learn of the new tree without pumping the main
    // queue. Pumping here would also bring the update to the interactor and end the very state
    // this test needs.
    auto probe = DC::Events::subscribe<EventName::NodeListUpdate>(
        library->getEventBus(),
        [&, once](const DTO::NodeListUpdatedDTO&) {
            if (!once->exchange(true))
                readAgain.set_value();
        },
        DC::Events::Delivery::BusQueue);
    library->reloadFromStore();
    ASSERT_EQ(readAgain.get_future().wait_for(kWait), std::future_status::ready);
    const auto read = library->getRoot();
    // The library already has the new tree while the interactor still shows the old one. Both
    // checks are asserted because the rest means nothing outside this gap.
    ASSERT_NE(read, shown);
    ASSERT_EQ(session.interactor->getModel().root, shown); // the rows have not heard of it yet

    // The node passed in belongs to the old tree on purpose: its counterpart in the new tree is a
    // different object at the same position.
    session.interactor->setFolded(shown->children.at(0), false);
    ASSERT_TRUE(session.main.pumpUntil([&] { return session.interactor->getModel().root == read; }, kWait));
    const auto osmuth = read->children.at(0);
    EXPECT_FALSE(osmuth->isFolded);
    // Compares node identity, not names: the library must point to the folder of the tree just
    // read and not to the old one that was passed to setFolded.
    EXPECT_EQ(library->getOpenedFolder(), osmuth);
    EXPECT_GE(session.rowOf(childNamed(osmuth, "Lead")), 0);
}

TEST_F(LibraryStoreTest, AResetEmptiesTheTreeInMemoryAndInTheStore)
{
    storeStartingTree();
    {
        Session session(folders);
        const auto root = session.load();
        ASSERT_EQ(root->children.size(), 2u);
        session.presenter->resetDataBase();
        // An empty tree is not enough: the root must be a new one, and the interactor and the
        // library must share it, or the rows would show a different tree from the one later writes
        // go to.
        ASSERT_TRUE(session.main.pumpUntil(
            [&] {
                const auto now = session.interactor->getModel().root;
                return now && now != root && now->children.empty() &&
                       session.data->getPresetLibrary()->getRoot() == now;
            },
            kWait));
        session.flush();
        EXPECT_TRUE(session.data->getPresetLibrary()->getPresets().empty());
    }
    Session reopened(folders);
    const auto root = reopened.load();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->children.empty());
}

TEST_F(LibraryStoreTest, RecordsMarkedInTheBinLoadWithAnEmptyBinAndStay)
{
    storeStartingTree();
    // A preset's record as an earlier version kept it in the bin.
    ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
    Waiter<NodeRealmObject, NodeRecordMap, DCError> read;
    store->getNodeList(read.callback());
    auto records = std::get<1>(read.get());
    // Picks whichever preset record comes first, as any of them will do. The iterator points into
    // the local map, which has to stay alive until its key is used again at the end.
    const auto marked = std::find_if(records.begin(), records.end(),
                                     [](const auto& entry) { return entry.second.nodeTypeRaw == PresetLeaf; });
    ASSERT_NE(marked, records.end());
    marked->second.directlyInBin = true;
    ASSERT_EQ(saveNodes(*store, {marked->second}).code, 0);
    // Closed before the session opens the same folder with a store of its own.
    store->close();

    Session session(folders);
    session.load();
    const auto bin = session.interactor->getModel().bin;
    ASSERT_TRUE(bin);
    EXPECT_TRUE(bin->children.empty());
    // An empty bin has no row, so its index is -1 even though the model does have a bin node.
    EXPECT_EQ(session.presenter->getBinIndex(), -1);
    Waiter<NodeRealmObject, NodeRecordMap, DCError> again;
    session.store.getNodeList(again.callback());
    const auto kept = std::get<1>(again.get());
    const auto found = kept.find(marked->first);
    ASSERT_NE(found, kept.end());
    // Loading must not clean up the mark: the record is still there and still flagged, although
    // nothing in the tree shows it.
    EXPECT_TRUE(found->second.directlyInBin);
}

TEST_F(LibraryStoreTest, ADropKilledBetweenItsTwoWritesLeavesEveryEarlierNodeAndPreset)
{
    storeStartingTree();
    std::string before;
    {
        Session session(folders);
        // The session is a temporary of this block and has closed the store before the fork, so
        // the child inherits no open store or running session.
        before = dump(session.load());
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string folder = dataFolder();
        // The probe runs as a program of its own on the same folder. execl returns only on
        // failure, and _exit then ends the child without running the exit handlers or the rest of
        // the tests copied from the parent. The cast gives the variadic call a null of pointer
        // type.
        execl(LIBRARY_DROP_PROBE_PATH, LIBRARY_DROP_PROBE_PATH, folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Only death by SIGKILL counts. A probe that ends normally, or could not be started and gave
    // 127, fails here with its status shown.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "probe status " << status;

    Session session(folders);
    EXPECT_EQ(dump(session.load()), before);
    // Every preset node still has its preset; the dropped presets are in, without nodes.
    Waiter<NodeRealmObject, NodeRecordMap, DCError> nodes;
    session.store.getNodeList(nodes.callback());
    Waiter<std::vector<PresetRealmObject>, DCError> presets;
    session.store.getPresetList(presets.callback());
    const auto records = std::get<0>(presets.get());
    const auto hasPreset = [&](const std::string& id) {
        return std::any_of(records.begin(), records.end(), [&](const PresetRealmObject& p) { return p.uuid == id; });
    };
    const auto nodeRecords = std::get<1>(nodes.get());
    for (const auto& [id, record] : nodeRecords)
        if (record.nodeTypeRaw == PresetLeaf) {
            // Asserted before the identifier is dereferenced below, since a preset node's record
            // may lack it.
            ASSERT_TRUE(record.presetUUID);
            EXPECT_TRUE(hasPreset(*record.presetUUID));
        }
    const auto dropped = std::count_if(records.begin(), records.end(), [](const PresetRealmObject& p) {
        // rfind with position 0 tests for a prefix: it gives 0 for a name that starts with the
        // word and npos otherwise. Records without a name are skipped first.
        return p.presetName && p.presetName->rfind("Dropped", 0) == 0;
    });
    EXPECT_EQ(dropped, 2);
}

TEST(LibraryRouter, AfterReleaseNoEventReachesTheCoreAndBothEnd)
{
    TestMainQueue main;
    auto devices = DeviceManager::create(DeviceManagerSettingsDefault());
    auto previousDevices = Core::Instance()->deviceManager.exchange(devices);
    auto data = std::make_shared<DataManager>();
    auto previousData = Core::Instance()->dataManager.exchange(data);

    // Weak pointers, so that the test itself does not keep the two alive and expired() tells
    // whether anything else still does.
    std::weak_ptr<PresetLibraryInterractor> interactor;
    std::weak_ptr<PresetLibraryPresenter> presenter;
    int drags = 0;
    {
        auto router = std::make_unique<PresetLibraryRouter>();
        interactor = router->getInterractor();
        presenter = router->getLibraryPresenter();
        auto* bridge = dynamic_cast<PresetLibraryPresenterWrapper*>(router->getPresenter());
        ASSERT_TRUE(bridge);
        EXPECT_EQ(bridge->getLibraryPresenter(), presenter.lock());
        EXPECT_EQ(interactor.lock()->getPresenter(), presenter.lock());
        EXPECT_EQ(presenter.lock()->getInterractor(), interactor.lock());
        presenter.lock()->registerDragSessionUpdatedCallback([&](bool) { ++drags; });
        // One event is first seen to arrive. Without that, a count that stays the same later could
        // also mean that the subscription never worked.
        DC::Events::publish<EventName::DragSessionEnded>(devices->eventBus, DTO::DragSessionDTO{});
        ASSERT_TRUE(main.pumpUntil([&] { return drags == 1; }, kWait));
        // Published while the router lives, delivered after it went.
        DC::Events::publish<EventName::DragSessionEnded>(devices->eventBus, DTO::DragSessionDTO{});
        auto node = std::make_shared<DTO::NodeListUpdatedDTO>();
        DC::Events::publish<EventName::NodeListUpdate>(data->getPresetLibrary()->getEventBus(), node);
    }
    // Checked with events possibly still waiting for delivery: neither those nor the subscriptions
    // may hold on to the core.
    EXPECT_TRUE(interactor.expired());
    EXPECT_TRUE(presenter.expired());
    DC::Events::publish<EventName::DragSessionEnded>(devices->eventBus, DTO::DragSessionDTO{});
    // Whatever reaches the main thread now finds nothing.
    std::promise<void> delivered;
    auto last = DC::Events::subscribe<EventName::DragSessionEnded>(
        devices->eventBus, [&](const DTO::DragSessionDTO&) {}, DC::Events::Delivery::MainThread);
    // Published after the other events and delivered on the bus queue, this one marks that the bus
    // has got past them. Only then does the single pump below run what they left for the main
    // thread.
    auto probe = DC::Events::subscribe<EventName::DragSessionStarted>(
        devices->eventBus, [&](const DTO::DragSessionDTO&) { delivered.set_value(); }, DC::Events::Delivery::BusQueue);
    DC::Events::publish<EventName::DragSessionStarted>(devices->eventBus, DTO::DragSessionDTO{});
    ASSERT_EQ(delivered.get_future().wait_for(kWait), std::future_status::ready);
    main.pumpOnce();
    // Still the one event from before the release; the one published just before the router went
    // and the one after it must not have reached the callback.
    EXPECT_EQ(drags, 1);

    // Core is shared by the whole test program, so the previous managers go back in before this
    // test's own device manager is ended.
    Core::Instance()->dataManager.store(previousData);
    Core::Instance()->deviceManager.store(previousDevices);
    devices->terminate();
}
