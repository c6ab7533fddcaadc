/*
 * Runs the preset library over a real store through several simulated launches: the first builds
 * and saves a tree, the later ones load it and compare order, folds and deletions. Each launch is
 * a LibraryRun with its own interface and library, while the fixture's store stays the same and
 * carries the data between them. The store is reached through a shared binding, which SetUp
 * installs after starting the store and TearDown clears. Saves and loads answer by callback, so
 * the helpers block on promises for at most ten seconds.
 */
#include "StoreTestSupport.h"

#include "DataBaseInterface.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"

#include <atomic>

using namespace storetest;
using namespace PresetList;

namespace {

std::shared_ptr<PresetNode> presetNode(const std::string& name)
{
    auto preset = std::make_shared<Preset>();
    // The parameters have to be set before the name: setName() with true also writes the name into
    // the document, which starts with an empty one.
    preset->setJsonParameters("{\"0\":{\"info\":{\"product\":\"Cendral\",\"name\":\"\",\"format\":1},\"state\":{}}}");
    preset->setName(name, true);
    return std::make_shared<PresetNode>(preset);
}

std::vector<std::string> namesOf(const std::shared_ptr<Node>& node)
{
    std::vector<std::string> names;
    for (const auto& child : node->children)
        names.push_back(child->getName());
    return names;
}

// The library as a later run of the program sees it: a fresh interface and
// library over the same store, loaded the way the library panel loads it.
class LibraryRun {
public:
    LibraryRun() : interface(std::make_shared<DataBaseInterface>()), library(std::make_shared<PresetLibrary>(interface))
    {
        interface->setPresetLibrary(library);
    }

    std::shared_ptr<Node> load()
    {
        // Held by shared pointers because the subscription can outlive this call, for example
        // after a timeout.
        auto loaded = std::make_shared<std::promise<std::shared_ptr<Node>>>();
        // The list can announce its tree more than once, and setting a promise twice throws.
        // exchange() returns false just for the first caller, so later announcements are ignored.
        auto once = std::make_shared<std::atomic<bool>>(false);
        library->getPresetList()->onNext([loaded, once](std::shared_ptr<Node> root) {
            if (!once->exchange(true))
                loaded->set_value(root);
        });
        // Requested after subscribing, so that the announcement cannot come before there is a
        // listener.
        library->getLinkedLibraryNodesRequest();
        auto future = loaded->get_future();
        if (future.wait_for(10s) != std::future_status::ready) {
            ADD_FAILURE() << "the tree was never announced";
            return nullptr;
        }
        return future.get();
    }

    // Waits for both steps of a save with sub-objects; gives their codes.
    std::vector<int> addLibraryNodes(const std::shared_ptr<Node>& node)
    {
        // The callback shares ownership of these three, so a call arriving after the wait has
        // timed out still finds them alive.
        auto codes = std::make_shared<std::vector<int>>();
        auto mutex = std::make_shared<std::mutex>();
        auto done = std::make_shared<std::promise<void>>();
        library->addLibraryNodes(node, [codes, mutex, done](DCError error) {
            std::lock_guard lock(*mutex);
            codes->push_back(error.code);
            // Compared with exactly 2, so a further call would add its code without setting the
            // promise again.
            if (codes->size() == 2)
                done->set_value();
        });
        EXPECT_EQ(done->get_future().wait_for(10s), std::future_status::ready);
        // Locked again because after a timeout the callback may still be adding codes while the
        // vector is copied.
        std::lock_guard lock(*mutex);
        return *codes;
    }

    // Must stay declared before library: members are built in declaration order, and the library's
    // initialiser uses the interface.
    std::shared_ptr<DataBaseInterface> interface;
    std::shared_ptr<PresetLibrary> library;
};

class PresetLibraryStoreTest : public StoreTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
        DataBaseInterfaceOSX::init(*store);
    }
    void TearDown() override { DataBaseBinding::setShared(nullptr); }
};

} // namespace

TEST_F(PresetLibraryStoreTest, TreeOrderFoldsAndDeletionsSurviveARestart)
{
    std::string rootId;
    {
        LibraryRun first;
        auto root = first.load();
        ASSERT_NE(root, nullptr);
        // An empty store gives a new, empty root.
        EXPECT_TRUE(root->children.empty());
        rootId = root->uuid.getString();

        auto cendral = std::make_shared<FolderNode>(DC::DeviceType::Cendral);
        auto osmuth = std::make_shared<FolderNode>(DC::DeviceType::Osmuth);
        // Both pedal folders are saved open, so a folded one after the restart gets its state from
        // the load, not from here.
        cendral->isFolded = false;
        osmuth->isFolded = false;
        root->addChild(cendral);
        root->addChild(osmuth);
        auto live = std::make_shared<FolderNode>(std::string("Live"));
        auto home = std::make_shared<FolderNode>(std::string("Home"));
        cendral->addChild(live);
        // Index 0 puts Home ahead of Live. In the same way Dirty at index 1 turns Lead, Clean into
        // Lead, Dirty, Clean.
        cendral->addChild(home, 0);
        auto lead = presetNode("Lead"), clean = presetNode("Clean"), dirty = presetNode("Dirty");
        live->addChild(lead);
        live->addChild(clean);
        live->addChild(dirty, 1);
        auto loose = presetNode("Loose");
        cendral->addChildPreset(loose, cendral);
        EXPECT_EQ(namesOf(cendral), (std::vector<std::string>{"Home", "Live", "Loose"}));

        // Into the bin: one preset inside a user folder, one directly in the pedal folder.
        auto bin = first.library->getBin();
        ASSERT_NE(bin, nullptr);
        for (const auto& gone : {std::shared_ptr<Node>(clean), std::shared_ptr<Node>(loose)}) {
            // The nodes are marked and added to the bin without a call that takes them out of
            // their folders; Clean is still listed under Live after the restart.
            gone->setDeleted(true);
            bin->addChild(gone);
        }
        EXPECT_EQ(first.addLibraryNodes(root), (std::vector<int>{0, 0}));
    }

    // The first run's interface and library went out of scope above, so what is found here comes
    // from the store.
    LibraryRun second;
    auto root = second.load();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->uuid.getString(), rootId);
    ASSERT_EQ(root->children.size(), 2u);
    auto cendral = root->children[0];
    EXPECT_EQ(cendral->pedalType, DC::DeviceType::Cendral);
    // A preset the bin lists directly under its pedal folder is not rebuilt.
    EXPECT_EQ(namesOf(cendral), (std::vector<std::string>{"Home", "Live"}));
    auto live = cendral->children[1];
    EXPECT_EQ(namesOf(live), (std::vector<std::string>{"Lead", "Dirty", "Clean"}));
    EXPECT_FALSE(live->children[0]->isDeleted);
    EXPECT_TRUE(live->children[2]->isDeleted);
    EXPECT_EQ(live->children[0]->castIntoPresetNode()->preset->deviceType, DC::DeviceType::Cendral);
    // The first announcement left one pedal folder open and stored the other folded.
    EXPECT_FALSE(cendral->isFolded);
    EXPECT_TRUE(root->children[1]->isFolded);
    EXPECT_EQ(second.library->getOpenedFolder(), cendral);

    // Give the folding's store a moment behind the tree load, then look again.
    {
        Waiter<std::vector<std::shared_ptr<Preset>>, DCError> behind;
        second.interface->getPresetList(behind.callback());
        behind.get();
    }
    LibraryRun third;
    auto again = third.load();
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->children.size(), 2u);
    EXPECT_TRUE(again->children[1]->isFolded);
    EXPECT_FALSE(again->children[0]->isFolded);
}
