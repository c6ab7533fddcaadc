/*
 * Sends core objects through DataBaseInterface into a real store and reads them back, to pin what
 * survives, what changes and what is left out. The fixture starts the store, binds it for the core
 * and connects an interface with a library. The interface answers by callback, and a Waiter turns
 * each answer into a blocking result. A tree is rebuilt from node records over presets already in
 * the library, so presets must be loaded before nodes are read. The RealmConversions tests call
 * the conversion functions directly and need no store.
 */
#include "StoreTestSupport.h"

#include "DataBaseInterface.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"
#include "Models/PedalPreset.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"
#include "SystemLayer/OSAL/RealmConversions.h"

using namespace storetest;
using namespace PresetList;

namespace {

std::shared_ptr<Preset> makePreset(const std::string& name, std::int32_t engine = 2)
{
    auto preset = std::make_shared<Preset>();
    preset->setName(name, false);
    preset->engine = engine;
    // The name is pasted into the JSON text without escaping, so it must not contain quotes or
    // backslashes.
    preset->setJsonParameters("{\"0\":{\"info\":{\"name\":\"" + name + "\"}}}");
    return preset;
}

// The core's interface over the test's store, with a library of its own.
class RoundTripTest : public StoreTest {
protected:
    void SetUp() override
    {
        // The store has to be running and bound before the interface is used, as the interface
        // reaches it through the shared binding that TearDown clears.
        ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
        DataBaseInterfaceOSX::init(*store);
        interface = std::make_shared<DataBaseInterface>();
        library = std::make_shared<PresetLibrary>(interface);
        interface->setPresetLibrary(library);
    }
    void TearDown() override { DataBaseBinding::setShared(nullptr); }

    DCError saveCorePresets(std::vector<std::shared_ptr<Preset>> list)
    {
        Waiter<DCError> done;
        interface->savePresets(std::move(list), done.callback());
        return std::get<0>(done.get());
    }
    DCError saveCoreNodes(std::vector<std::shared_ptr<Node>> list)
    {
        Waiter<DCError> done;
        interface->saveNodes(std::move(list), done.callback());
        return std::get<0>(done.get());
    }
    // Loads the presets into the library, then rebuilds the tree over them.
    std::tuple<std::shared_ptr<Node>, std::shared_ptr<BinNode>, DCError> loadTree()
    {
        Waiter<std::vector<std::shared_ptr<Preset>>, DCError> loaded;
        library->getPresetList(loaded.callback());
        // The answer must be in before the nodes are requested: a preset node whose preset the
        // library does not hold is left out of the tree.
        loaded.get();
        Waiter<std::shared_ptr<Node>, std::shared_ptr<BinNode>, DCError> tree;
        interface->getNodeList(tree.callback());
        return tree.get();
    }

    std::shared_ptr<DataBaseInterface> interface;
    std::shared_ptr<PresetLibrary> library;
};

std::vector<std::string> namesOf(const std::shared_ptr<Node>& node)
{
    std::vector<std::string> names;
    for (const auto& child : node->children)
        names.push_back(child->getName());
    return names;
}

} // namespace

TEST_F(RoundTripTest, PresetsKeepIdentifierNameEngineAndDocument)
{
    auto one = makePreset("Clean", 7);
    // A name beyond ASCII and a negative engine show that text and sign pass through unchanged.
    auto two = makePreset("Ünïcode ✓", -3);
    one->deviceType = 4;
    ASSERT_EQ(saveCorePresets({one, two}).code, 0);

    Waiter<std::vector<std::shared_ptr<Preset>>, DCError> read;
    interface->getPresetList(read.callback());
    auto [list, error] = read.get();
    ASSERT_EQ(error.code, 0);
    ASSERT_EQ(list.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& original = i == 0 ? one : two;
        EXPECT_EQ(list[i]->uuid, original->uuid);
        EXPECT_EQ(list[i]->getName(), original->getName());
        EXPECT_EQ(list[i]->engine, original->engine);
        EXPECT_EQ(list[i]->getJsonParameters(), original->getJsonParameters());
        // The device type is not kept with a preset: one was saved with type 4 and still comes
        // back as -1. The type is filled in later from the pedal folder, when the tree is built.
        EXPECT_EQ(list[i]->deviceType, -1);
    }
}

TEST_F(RoundTripTest, GetPresetReturnsTheStoredPreset)
{
    auto stored = makePreset("Lead", 5);
    ASSERT_EQ(saveCorePresets({stored}).code, 0);
    Waiter<std::shared_ptr<Preset>, DCError> found;
    interface->getPreset(stored->uuid, found.callback());
    auto [preset, error] = found.get();
    ASSERT_EQ(error.code, 0);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->uuid, stored->uuid);
    EXPECT_EQ(preset->getName(), "Lead");
    EXPECT_EQ(preset->engine, 5);
    EXPECT_EQ(preset->getJsonParameters(), stored->getJsonParameters());

    Waiter<std::shared_ptr<Preset>, DCError> missing;
    // A freshly generated identifier matches no record. The answer is then a null preset with code
    // 100, so callers must check before using it.
    interface->getPreset(CoreTypes::generateUUID(), missing.callback());
    auto [none, notFound] = missing.get();
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(notFound.code, 100);
}

TEST_F(RoundTripTest, LibraryTreeKeepsItsOrderFoldsAndBin)
{
    auto root = std::make_shared<Node>();
    auto bin = std::make_shared<BinNode>();
    auto pedal = std::make_shared<FolderNode>(DC::DeviceType::Cendral);
    pedal->isFolded = false;
    pedal->sortIndex = 3;
    root->addChild(pedal);
    auto x = std::make_shared<FolderNode>(std::string("X"));
    auto y = std::make_shared<FolderNode>(std::string("Y"));
    auto nested = std::make_shared<FolderNode>(std::string("nested"));
    auto pa = makePreset("A"), pb = makePreset("B"), pc = makePreset("C"), px = makePreset("in X"),
         pn = makePreset("in nested"), lost = makePreset("never saved");
    auto a = std::make_shared<PresetNode>(pa), b = std::make_shared<PresetNode>(pb),
         c = std::make_shared<PresetNode>(pc), inX = std::make_shared<PresetNode>(px),
         inNested = std::make_shared<PresetNode>(pn), notLoaded = std::make_shared<PresetNode>(lost);
    // Stored interleaved: folders come first when the tree is rebuilt.
    for (const auto& child : std::vector<std::shared_ptr<Node>>{x, a, y, b, c, notLoaded})
        pedal->addChild(child);
    x->addChild(inX);
    x->addChild(nested);
    nested->addChild(inNested);
    // X is opened while Y keeps its default, which is folded, so both states are seen to survive.
    x->isFolded = false;
    // C is deleted and listed directly in the bin.
    c->setDeleted(true);
    bin->addChild(c);

    // B's document names it otherwise: the library's preset carries its stored name.
    const std::string formerDocument = "{\"info\":{\"name\":\"former B\"}}";
    pb->setJsonParameters(formerDocument);
    // The preset "never saved" is missing from this list, yet its node is saved below. That leaves
    // a node record in the store with no preset behind it.
    ASSERT_EQ(saveCorePresets({pa, pb, pc, px, pn}).code, 0);
    std::vector<std::shared_ptr<Node>> all{root, bin, bin->children[0], pedal,    x, y, nested, a, b,
                                           c,    inX, inNested,         notLoaded};
    ASSERT_EQ(saveCoreNodes(all).code, 0);

    auto [readRoot, readBin, error] = loadTree();
    ASSERT_EQ(error.code, 0);
    ASSERT_NE(readRoot, nullptr);
    EXPECT_EQ(readRoot->uuid, root->uuid);
    EXPECT_EQ(readRoot->nodeType, NodeType::Root);
    ASSERT_EQ(readRoot->children.size(), 1u);
    const auto readPedal = readRoot->children[0];
    EXPECT_EQ(readPedal->uuid, pedal->uuid);
    EXPECT_EQ(readPedal->pedalType, DC::DeviceType::Cendral);
    EXPECT_FALSE(readPedal->isFolded);
    EXPECT_EQ(readPedal->sortIndex, 3);
    EXPECT_EQ(readPedal->parent.lock(), readRoot);
    // Stored as X, A, Y, B, C and the node without a preset. Folders move to the front and both
    // groups keep their own order, giving X, Y, A, B. C drops out as it is listed directly in the
    // bin, and the last one because its preset was not found.
    EXPECT_EQ(namesOf(readPedal), (std::vector<std::string>{"X", "Y", "A", "B"}));
    const auto readX = readPedal->children[0];
    EXPECT_FALSE(readX->isFolded);
    EXPECT_TRUE(readPedal->children[1]->isFolded);
    EXPECT_EQ(readX->castIntoFolderNode()->getFolderType(), FolderType::User);
    // A folder inside a user folder is not part of the library.
    EXPECT_EQ(namesOf(readX), std::vector<std::string>{"in X"});
    // Preset nodes share the library's loaded presets, which take the pedal type.
    const auto readA = readPedal->children[2]->castIntoPresetNode();
    // Compares pointers: the node refers to the library's own object and not to a copy, so a
    // change made through one is seen through the other.
    EXPECT_EQ(readA->preset, library->findPreset(pa->uuid));
    EXPECT_EQ(readA->preset->deviceType, DC::DeviceType::Cendral);
    EXPECT_EQ(readA->uuid, a->uuid);
    // The expected document is produced by the same calls on a separate preset instead of being
    // spelled out. The last check makes sure that naming really changes the document, as the
    // comparison would otherwise prove nothing.
    Preset named;
    named.deviceType = DC::DeviceType::Cendral;
    named.setJsonParameters(formerDocument);
    named.setName("B", true);
    const auto readB = readPedal->children[3]->castIntoPresetNode();
    EXPECT_EQ(readB->preset->getJsonParameters(), named.getJsonParameters());
    EXPECT_NE(named.getJsonParameters(), formerDocument);
    // The bin comes back new and empty.
    ASSERT_NE(readBin, nullptr);
    EXPECT_TRUE(readBin->children.empty());
    EXPECT_EQ(readBin->getName(), "RECENTLY DELETED");

    // What was stored of the deleted preset and of the bin.
    auto map = std::get<1>(nodes(*store));
    // The raw records are read here because the rebuilt tree no longer shows C or the bin's
    // content.
    EXPECT_TRUE(map.at(c->uuid.getString()).directlyInBin);
    EXPECT_TRUE(map.at(c->uuid.getString()).isDeleted);
    EXPECT_FALSE(map.at(a->uuid.getString()).directlyInBin);
    EXPECT_FALSE(map.at(bin->uuid.getString()).parentUUID.has_value());
    EXPECT_FALSE(map.at(root->uuid.getString()).parentUUID.has_value());
    EXPECT_EQ(map.at(bin->uuid.getString()).name, "RECENTLY DELETED");
    EXPECT_EQ(map.at(x->uuid.getString()).folderTypeRaw, FolderType::User);
    // A pedal folder is not a user folder and is stored with folder type -1.
    EXPECT_EQ(map.at(pedal->uuid.getString()).folderTypeRaw, -1);
}

TEST_F(RoundTripTest, ARecordListedTwiceIsShownOnceWhereItIsFirstListed)
{
    // Lists as a damaged store may hold them: a preset twice in its pedal
    // folder, a user folder twice, a preset of that folder also in the pedal
    // folder, and a pedal folder under the root twice.
    ASSERT_EQ(saveCorePresets({makePreset("Lead"), makePreset("Solo")}).code, 0);
    Waiter<std::vector<std::shared_ptr<Preset>>, DCError> loaded;
    library->getPresetList(loaded.callback());
    // The presets come back in the order they were saved, so presets[0] is Lead and presets[1] is
    // Solo. Their generated identifiers are needed to link the node records below.
    const auto presets = std::get<0>(loaded.get());
    ASSERT_EQ(presets.size(), 2u);
    // Builds a leaf record by hand and links it to its preset through presetUUID. The records are
    // written straight to the store, so the repeated list entries do not have to pass through the
    // core's node objects.
    auto presetRecordFor = [](const std::string& id, const std::string& parent, const std::shared_ptr<Preset>& p) {
        auto record = nodeRecord(id, NodeType::PresetLeaf, DC::Osmuth, parent);
        record.presetUUID = p->uuid.getString();
        record.name = p->getName();
        return record;
    };
    auto root = nodeRecord("ROOT-0000-0000-00001", NodeType::Root, -1, std::nullopt,
                           {"PEDAL-0000-0000-0001", "PEDAL-0000-0000-0001"});
    // Read in order, this list gives Lead, then Live with Solo inside, and then three repeats that
    // are skipped. Solo has its place in Live by the time the pedal folder's own entry for it is
    // reached.
    auto pedal = nodeRecord("PEDAL-0000-0000-0001", NodeType::PedalFolder, DC::Osmuth, "ROOT-0000-0000-00001",
                            {"LEAD-0000-0000-00001", "LIVE-0000-0000-00001", "LEAD-0000-0000-00001",
                             "LIVE-0000-0000-00001", "SOLO-0000-0000-00001"});
    auto live = nodeRecord("LIVE-0000-0000-00001", NodeType::UserFolder, DC::Osmuth, "PEDAL-0000-0000-0001",
                           {"SOLO-0000-0000-00001", "SOLO-0000-0000-00001"});
    live.name = "Live";
    const auto lead = presetRecordFor("LEAD-0000-0000-00001", "PEDAL-0000-0000-0001", presets[0]);
    const auto solo = presetRecordFor("SOLO-0000-0000-00001", "LIVE-0000-0000-00001", presets[1]);
    ASSERT_EQ(saveNodes(*store, {root, pedal, live, lead, solo}).code, 0);

    auto [readRoot, readBin, error] = loadTree();
    ASSERT_EQ(error.code, 0);
    ASSERT_EQ(readRoot->children.size(), 1u);
    const auto readPedal = readRoot->children[0];
    // The folder first, as folders always are; Solo stays in it, where it was first met.
    EXPECT_EQ(namesOf(readPedal), (std::vector<std::string>{"Live", "Lead"}));
    EXPECT_EQ(namesOf(readPedal->children[0]), std::vector<std::string>{"Solo"});
    // The parent link must agree with the place in the tree, so it leads to Live and not to the
    // pedal folder.
    EXPECT_EQ(readPedal->children[0]->children[0]->parent.lock(), readPedal->children[0]);
}

TEST_F(RoundTripTest, EmptyStoreGivesAPlainRootAndCode103)
{
    auto [root, bin, error] = loadTree();
    // An empty store is reported by code 103 together with a placeholder root, not by a null
    // pointer. That root has type -1 and an empty identifier, so the code is what tells it from a
    // stored root.
    EXPECT_EQ(error.code, 103);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->nodeType, -1);
    EXPECT_EQ(root->uuid.getString(), "");
    EXPECT_TRUE(root->children.empty());
    EXPECT_EQ(bin->getName(), "RECENTLY DELETED");
}

TEST_F(RoundTripTest, SortIndexKeepsItsLow16Bits)
{
    // 65536 is 0x10000, whose low 16 bits are 0. -1 has all bits set, which reads as 65535. 65535
    // is the largest value that comes back unchanged.
    for (auto [stored, expected] : {std::pair<std::int64_t, int>{65536, 0}, {-1, 65535}, {65535, 65535}}) {
        auto root = nodeRecord("ROOT-0000-0000-00001", 0, -1, std::nullopt, {"FOLDER-0000-0000-0001"});
        auto folder = nodeRecord("FOLDER-0000-0000-0001", 1, 5, "ROOT-0000-0000-00001");
        folder.sortIndex = stored;
        // Each pass saves under the same identifiers, so the records are replaced and the root
        // still has a single child.
        ASSERT_EQ(saveNodes(*store, {root, folder}).code, 0);
        Waiter<std::shared_ptr<Node>, std::shared_ptr<BinNode>, DCError> tree;
        interface->getNodeList(tree.callback());
        auto readRoot = std::get<0>(tree.get());
        ASSERT_EQ(readRoot->children.size(), 1u);
        EXPECT_EQ(readRoot->children[0]->sortIndex, expected) << stored;
    }
}

TEST_F(RoundTripTest, PedalPresetCacheBlocksSurvive)
{
    auto block = std::make_shared<PresetCacheEntry>();
    // Offset and checksum both lie above the largest signed 32-bit value, 2147483647, so a signed
    // conversion on the way would show as a different number.
    block->offset = 0x80000000u;
    block->crc = 0xDEADBEEFu;
    block->size = 4;
    block->complete = true;
    // The slots are filled out of order, yet the records below come out as 1, 2, 3.
    for (int slot : {3, 1, 2}) {
        auto preset = std::make_shared<PedalPreset>();
        preset->number = slot;
        preset->deviceType = 3;
        preset->engine = slot * 10;
        preset->setName("slot " + std::to_string(slot), false);
        preset->setJsonParameters("{\"n\":" + std::to_string(slot) + "}");
        block->slots[slot] = preset;
    }
    // A slot holding a null preset produces no record: four slots give three records.
    block->slots[4] = nullptr;

    const auto records = initRealmCacheFrom("00C0FFEE", block);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].presetKey, "00C0FFEE1");
    EXPECT_EQ(records[2].presetKey, "00C0FFEE3");
    EXPECT_EQ(records[1].presetId, 2);

    Waiter<DCError> saved;
    interface->saveCache("00C0FFEE", block, saved.callback());
    ASSERT_EQ(std::get<0>(saved.get()).code, 0);
    Waiter<std::shared_ptr<PedalPresetCache>, DCError> read;
    interface->getCache("00C0FFEE", read.callback());
    auto [cache, error] = read.get();
    ASSERT_EQ(error.code, 0);
    EXPECT_EQ(cache->esn, "00C0FFEE");
    ASSERT_EQ(cache->blocks.size(), 1u);
    const auto& readBlock = cache->blocks.begin()->second;
    EXPECT_EQ(readBlock->offset, 0x80000000u);
    EXPECT_EQ(readBlock->crc, 0xDEADBEEFu);
    EXPECT_EQ(readBlock->size, 4u);
    // The complete flag is not stored. It was true on saving and reads back as false, so a cache
    // from the store does not count as complete by itself.
    EXPECT_FALSE(readBlock->complete);
    ASSERT_EQ(readBlock->slots.size(), 3u);
    for (int slot : {1, 2, 3}) {
        const auto& preset = readBlock->slots.at(slot);
        const auto& original = block->slots.at(slot);
        EXPECT_EQ(preset->uuid, original->uuid);
        EXPECT_EQ(preset->getName(), original->getName());
        EXPECT_EQ(preset->getJsonParameters(), original->getJsonParameters());
        EXPECT_EQ(preset->engine, original->engine);
        // Unlike presets read from the preset list, cached pedal presets keep their device type.
        EXPECT_EQ(preset->deviceType, 3);
        EXPECT_FALSE(preset->isBlank);
    }

    Waiter<std::shared_ptr<PedalPresetCache>, DCError> other;
    interface->getCache("NOTHING", other.callback());
    auto [empty, emptyError] = other.get();
    // An unknown serial is no error: the answer is an empty cache carrying the requested serial,
    // with code 0.
    EXPECT_EQ(emptyError.code, 0);
    EXPECT_EQ(empty->esn, "NOTHING");
    EXPECT_TRUE(empty->blocks.empty());
}

TEST(RealmConversions, CacheReadGroupsByOffsetFirstRecordDecides)
{
    PedalPresetRealmObject first;
    // makeKey() also sets the slot number, which is how the preset is later found in slot 1.
    first.makeKey("S", 1);
    first.offset = 0;
    first.size = 8;
    first.presetName = "first";
    // The copy has the same offset and slot but another size and name. The block keeps the size of
    // the first record, 8, while the preset in slot 1 is replaced by the later one.
    PedalPresetRealmObject sameOffset = first;
    sameOffset.size = 2;
    sameOffset.presetName = "replaces";
    const auto cache = cacheInitFrom("S", {first, sameOffset});
    ASSERT_EQ(cache->blocks.size(), 1u);
    EXPECT_EQ(cache->blocks.at(0)->size, 8u);
    EXPECT_EQ(cache->blocks.at(0)->slots.at(1)->getName(), "replaces");
}

TEST(RealmConversions, PedalsAndSingleNodes)
{
    // The combined number is split into its two bytes: 0x1201 gives 0x12, which is 18, as fid and
    // 0x01 as pid. Converting back joins them again.
    const auto pedal = initRealmPedalFrom({"00AB", 0x1201});
    EXPECT_EQ(pedal.esn, "00AB");
    EXPECT_EQ(pedal.fid, 18);
    EXPECT_EQ(pedal.pid, 1);
    EXPECT_EQ(pedalInitFrom(pedal).fidpid, 0x1201);

    auto folder = std::make_shared<FolderNode>(std::string("Mine"));
    folder->addChild(std::make_shared<Node>());
    // The text is too short for an identifier and ends up as an empty string. The record still
    // lists the child, so the number of entries matches the number of children.
    folder->children[0]->uuid = CoreTypes::UUIDFromString("short");
    const auto record = initRealmNodeFrom(folder);
    EXPECT_EQ(record.childsUUID, std::vector<std::string>{""});
    EXPECT_EQ(record.folderTypeRaw, FolderType::User);
    EXPECT_EQ(record.name, "Mine");
    // Its parent is gone: stored without one.
    EXPECT_FALSE(record.parentUUID.has_value());
    EXPECT_FALSE(record.presetUUID.has_value());
    // The conversion fills in the children's identifiers but not the list of child records.
    EXPECT_TRUE(record.children.empty());
}
