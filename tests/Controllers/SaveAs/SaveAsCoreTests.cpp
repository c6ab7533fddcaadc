/*
 * Runs the save-as sheet's presenter and interactor on a data manager, a device manager and a
 * store that the tests control. SaveAsCore installs these as the shared ones and later puts the
 * previous managers back. A test usually makes a pedal current, opens a Sheet to get a model, and
 * saves by a row index into that model. What the sheet reports is collected in Heard, and presets
 * sent to the pedal in Pedal::saved. Library work finishes through the main queue and has to be
 * pumped, while pedal saves and folding take effect within the call.
 */
#include "Controllers/Common/LibraryWrites.h"
#include "Controllers/SaveAs/SaveAsInterractor.h"
#include "Controllers/SaveAs/SaveAsPresenter.h"
#include "Core.h"
#include "Core/4-Data/DataManager/LibraryStore.h"
#include "Core/TestSupport/MainQueue.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Device/CurrentState.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Models/DCPreset.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using DC::Events::EventName;
using namespace std::chrono_literals;
using PresetList::NodePtr;

// A pedal that claims to be connected and notes each save as slot and name, so a test can see
// which slot was chosen.
class Pedal : public DC::BaseDevice {
public:
    Pedal(DC::DeviceType type, const std::string& key) : BaseDevice(type)
    {
        setSerialNumber(key);
        mFidpid = DC::DeviceTypes::FidPidFromType(type);
    }
    // The queues are shut down here, while the members of this class still exist; the base
    // destructor would run after they are gone.
    ~Pedal() override { shutdownQueues(); }
    bool isHardwareConnected() const override { return true; }
    void savePreset(int slot, std::shared_ptr<Preset> preset) override
    {
        // A null preset is noted with an empty name, so even such a call leaves an entry.
        saved.emplace_back(slot, preset ? preset->getName() : std::string());
    }
    // Fills the slot list directly, so the preparation of a test does not show up in saved. A null
    // preset leaves the slot empty.
    void putSlot(std::uint16_t slot, std::shared_ptr<PedalPreset> preset) { mPresetList.set(slot, std::move(preset)); }
    std::vector<std::pair<int, std::string>> saved;
};

std::shared_ptr<PedalPreset> slotPreset(const std::string& name, std::int32_t number)
{
    auto preset = std::make_shared<PedalPreset>();
    preset->setName(name, false);
    preset->number = number;
    preset->deviceType = DC::Osmuth;
    return preset;
}

struct Delivered {
    PresetSaveInfo info{Source::UNKNOWN, ""};
    PresetList::NodeList libraryRows;
    std::vector<std::shared_ptr<PedalPreset>> pedalRows;
    // Starts at -2 to differ from the values the tests expect: -1 for no selection and 0 upward
    // for a row.
    std::int32_t selected = -2;
};

struct Heard : SaveAsOutput {
    void modelUpdated(const PresetSaveInfo& info, const PresetList::NodeList& libraryRows,
                      const std::vector<std::shared_ptr<PedalPreset>>& pedalRows, std::int32_t selected) override
    {
        models.push_back({info, libraryRows, pedalRows, selected});
    }
    void libraryModelUpdated(const PresetList::NodeList& libraryRows) override { libraries.push_back(libraryRows); }
    // Outlives any sheet, as the window does.
    std::function<void(const std::string&)> libraryNotSavedNotice() const override
    {
        // The function holds the shared list and not this object, so a refusal that comes late
        // still has somewhere to go.
        return [told = notices](const std::string& reason) { told->push_back(reason); };
    }
    std::vector<Delivered> models;
    std::vector<PresetList::NodeList> libraries;
    std::shared_ptr<std::vector<std::string>> notices = std::make_shared<std::vector<std::string>>();
};

// One opening of the sheet's core.
struct Sheet {
    Sheet()
    {
        // The interactor is left as the owner once this constructor ends. The raw pointer is good
        // for as long as the interactor keeps the presenter.
        auto owned = std::make_shared<SaveAsPresenter>(&interactor);
        presenter = owned.get();
        interactor.setPresenter(owned);
        interactor.start();
    }
    SaveAsInterractor interactor;
    SaveAsPresenter* presenter = nullptr;
};

class SaveAsCore : public ::testing::Test {
protected:
    // The new managers are swapped in while the members are initialised, and the old ones are kept
    // for the destructor. This relies on the declaration order below: devices before
    // previousDevices, data before previousData.
    SaveAsCore()
        : devices(DeviceManager::create(DeviceManagerSettingsDefault())),
          previousDevices(Core::Instance()->deviceManager.exchange(devices)), data(std::make_shared<DataManager>()),
          previousData(Core::Instance()->dataManager.exchange(data))
    {
        DataBaseBinding::setShared(store);
        SaveAsPresenter::setOutput(&heard);
    }
    ~SaveAsCore() override
    {
        // The output is detached first, so that nothing is reported to heard during the teardown.
        // The device manager is ended before the previous one returns.
        SaveAsPresenter::setOutput(nullptr);
        devices->terminate();
        Core::Instance()->deviceManager.store(previousDevices);
        Core::Instance()->dataManager.store(previousData);
        DataBaseBinding::setShared(nullptr);
    }

    std::shared_ptr<Pedal> makeCurrent(DC::DeviceType type, std::shared_ptr<Preset> preset, Source source)
    {
        // The counter gives keys P1, P2 and so on, so several pedals in one test do not collide in
        // the device list.
        auto device = std::make_shared<Pedal>(type, "P" + std::to_string(++keys));
        device->setSharedPtr(device);
        if (preset)
            device->getCurrentStatePtr()->setCurrentPreset(preset, source);
        devices->addDeviceToList(device->getKey(), device);
        devices->setCurrentDevice(device);
        return device;
    }
    // Opens a sheet and waits for its first model.
    const Delivered& open(Sheet& sheet)
    {
        // The number is taken before the request, so a model from an earlier sheet does not end
        // the wait. The returned reference points into heard.models and becomes invalid when the
        // next model makes the vector grow; read it before another sheet is opened.
        const std::size_t before = heard.models.size();
        sheet.interactor.initialRequest();
        EXPECT_TRUE(main.pumpUntil([&] { return heard.models.size() > before; }, 30s));
        return heard.models.back();
    }
    std::shared_ptr<PresetLibrary> library() { return data->getPresetLibrary(); }
    // The library's tree, loaded (empty) once.
    NodePtr libraryRoot()
    {
        // A tree that is already loaded is returned as it is. Otherwise the subscription is made
        // before the request, so the announcement cannot be missed.
        if (!library()->getRoot()) {
            bool announced = false;
            auto subscription = DC::Events::subscribeMessages(
                library()->getEventBus(), {EventName::NodeListUpdate},
                [&](const DC::Events::Message&) { announced = true; }, DC::Events::Delivery::MainThread);
            library()->getLinkedLibraryNodesRequest();
            EXPECT_TRUE(main.pumpUntil([&] { return announced; }, 30s));
        }
        return library()->getRoot();
    }
    std::shared_ptr<PresetList::FolderNode> pedalFolder(DC::DeviceType type, const std::vector<std::string>& names)
    {
        auto folder = std::make_shared<PresetList::FolderNode>(type);
        libraryRoot()->addChild(folder);
        for (const auto& name : names) {
            auto preset = std::make_shared<Preset>();
            preset->setName(name, false);
            preset->deviceType = type;
            folder->addChild(std::make_shared<PresetList::PresetNode>(preset));
        }
        // Presets of an unfolded folder count as rows: with two presets the sheet shows three
        // rows, the folder at 0 and the presets at 1 and 2.
        folder->isFolded = false;
        return folder;
    }
    // Saves into the library and waits for the node to be selected (event 14).
    NodePtr saveToLibrary(Sheet& sheet, const std::string& name, std::int32_t row)
    {
        // Stays null when no node is selected within 30 seconds, so callers check the result. row
        // counts in the libraryRows of the sheet's own model, with folders and presets numbered
        // together.
        NodePtr selected;
        auto subscription = DC::Events::subscribeMessages(
            library()->getEventBus(), {EventName::SetNodeSelected},
            [&](const DC::Events::Message& message) {
                // Keeps the first selected node, so a later selection cannot replace the one this
                // save caused.
                if (!selected)
                    selected = message.record<EventName::SetNodeSelected>().node;
            },
            DC::Events::Delivery::MainThread);
        PresetSaveInfo info(Source::APP, name);
        info.index = row;
        sheet.presenter->savePreset(info);
        EXPECT_TRUE(main.pumpUntil([&] { return selected != nullptr; }, 30s));
        return selected;
    }

    TestMainQueue main;
    // A store that takes every write until a test has it refuse.
    std::shared_ptr<librarytest::LibraryStore> store = std::make_shared<librarytest::LibraryStore>();
    std::shared_ptr<DeviceManager> devices;
    std::shared_ptr<DeviceManager> previousDevices;
    std::shared_ptr<DataManager> data;
    std::shared_ptr<DataManager> previousData;
    Heard heard;
    int keys = 0;
};

std::shared_ptr<Preset> livePreset(const std::string& name, DC::DeviceType type)
{
    auto preset = std::make_shared<Preset>();
    preset->setName(name, false);
    preset->deviceType = type;
    // A value the tests can find again, to see that the content of the current preset was taken
    // over.
    preset->engine = 2;
    return preset;
}

std::vector<std::string> childNames(const NodePtr& folder)
{
    std::vector<std::string> names;
    for (const auto& child : folder->children)
        names.push_back(child->getName());
    return names;
}

} // namespace

TEST_F(SaveAsCore, WithoutACurrentPedalAnEmptyModelComesAtOnce)
{
    Sheet sheet;
    const std::size_t before = heard.models.size();
    sheet.interactor.initialRequest();
    // Checked without pumping: with no pedal there is no tree to wait for, and the model is there
    // when the call returns.
    ASSERT_EQ(heard.models.size(), before + 1);
    const auto& model = heard.models.back();
    EXPECT_EQ(model.info.source, Source::APP);
    EXPECT_EQ(model.info.name, "New preset");
    EXPECT_TRUE(model.libraryRows.empty());
    EXPECT_TRUE(model.pedalRows.empty());
    EXPECT_EQ(model.selected, -1);
    // A library save has nothing to store.
    PresetSaveInfo info(Source::APP, "X");
    info.index = 0;
    sheet.presenter->savePreset(info);
}

TEST_F(SaveAsCore, ATreeAnnouncedBeforeTheRequestIsIgnoredAndTheSheetWaitsForItsOwn)
{
    libraryRoot();
    Sheet sheet;
    bool announced = false;
    auto subscription = DC::Events::subscribeMessages(
        library()->getEventBus(), {EventName::NodeListUpdate}, [&](const DC::Events::Message&) { announced = true; },
        DC::Events::Delivery::MainThread);
    DC::Events::publish<EventName::NodeListUpdate>(library()->getEventBus(),
                                                   DTO::NodeListUpdatedDTO{library()->getRoot(), library()->getBin()});
    // Once this test's own subscriber has heard the announcement, the sheet had its chance to
    // react as well. The request made afterwards must then yield exactly one model.
    ASSERT_TRUE(main.pumpUntil([&] { return announced; }, 30s));
    subscription.reset();
    makeCurrent(DC::Osmuth, livePreset("Lead", DC::Osmuth), Source::UNKNOWN);
    const std::size_t before = heard.models.size();
    const auto& model = open(sheet);
    EXPECT_EQ(heard.models.size(), before + 1);
    // Nowhere counts as the library.
    EXPECT_EQ(model.info.source, Source::APP);
    EXPECT_EQ(model.info.name, "Lead");
}

TEST_F(SaveAsCore, ANewPedalFolderIsShownAndAttachedWithTheRootWhenSavedInto)
{
    makeCurrent(DC::Osmuth, livePreset("Lead", DC::Osmuth), Source::APP);
    const NodePtr root = libraryRoot();
    // A folder of another pedal type lies in the library to show that the rows are limited to the
    // current pedal's type.
    pedalFolder(DC::Tobb, {"Other"});
    Sheet sheet;
    const auto& model = open(sheet);
    ASSERT_EQ(model.libraryRows.size(), 1u);
    const NodePtr folder = model.libraryRows[0];
    EXPECT_EQ(folder->nodeType, PresetList::PedalFolder);
    EXPECT_EQ(folder->getPedalType(), DC::Osmuth);
    // The library has no Osmuth folder yet, so the sheet offers one that belongs to no tree.
    // Merely opening the sheet must leave the library unchanged; the save attaches both the folder
    // and the preset.
    EXPECT_TRUE(folder->isParentNull());

    const NodePtr saved = saveToLibrary(sheet, "Lead", 0);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->parent.lock(), folder);
    EXPECT_EQ(folder->parent.lock(), root);
    // A preset in the library has no slot on a pedal, which the number -1 expresses.
    EXPECT_EQ(saved->castIntoPresetNode()->preset->number, -1);
    EXPECT_EQ(saved->getName(), "Lead");
}

TEST_F(SaveAsCore, NamesAreMadeUniqueInTheFolderByTheModelsRule)
{
    // present holds the names already in the folder, name is what the user enters, and saved is
    // what must come out. The first free number is taken: with "Lead" and "Lead (1)" present an
    // Osmuth gets "Lead (2)", while a Tessaly writes the number without brackets. The comparison
    // is case-sensitive, so "lead" does not block "Lead".
    const struct {
        DC::DeviceType type;
        std::vector<std::string> present;
        std::string name;
        std::string saved;
    } cases[] = {
        {DC::Osmuth, {"Lead", "Lead (1)"}, "Lead", "Lead (2)"},
        {DC::Tessaly, {"Lead", "Lead 1"}, "Lead", "Lead 2"},
        // Whole names, exactly.
        {DC::Osmuth, {"lead"}, "Lead", "Lead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        makeCurrent(c.type, livePreset("Live", c.type), Source::APP);
        const auto folder = pedalFolder(c.type, c.present);
        Sheet sheet;
        const auto& model = open(sheet);
        ASSERT_FALSE(model.libraryRows.empty());
        // The row is looked up and not assumed, and its distance from the start is the index that
        // the save expects.
        const auto at = std::find(model.libraryRows.begin(), model.libraryRows.end(), NodePtr(folder));
        ASSERT_NE(at, model.libraryRows.end());
        const NodePtr saved = saveToLibrary(sheet, c.name, static_cast<std::int32_t>(at - model.libraryRows.begin()));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->getName(), c.saved);
        EXPECT_EQ(saved->parent.lock(), NodePtr(folder));
        EXPECT_EQ(folder->children.size(), c.present.size() + 1);
        // Two of the cases use an Osmuth. Without this removal the third would find the first
        // one's folder among its rows too.
        libraryRoot()->remove(folder);
    }
}

TEST_F(SaveAsCore, SavingOverALibraryPresetOfTheSameNameTakesTheCurrentPresetsContent)
{
    auto live = livePreset("Crunch", DC::Osmuth);
    // The gain value marks the current preset's content; finding it in the library preset
    // afterwards proves that the parameters were copied.
    live->setJsonParameters(R"({"name":"Crunch","gain":7})");
    makeCurrent(DC::Osmuth, live, Source::APP);
    const auto folder = pedalFolder(DC::Osmuth, {"Crunch"});
    const NodePtr existing = folder->children[0];
    const auto identifier = existing->castIntoPresetNode()->preset->uuid;
    Sheet sheet;
    const auto& model = open(sheet);
    // Row 0 is the folder and row 1 its preset, so saving at index 1 aims at the preset itself.
    ASSERT_EQ(model.libraryRows.size(), 2u);
    ASSERT_EQ(model.libraryRows[1], existing);

    const NodePtr saved = saveToLibrary(sheet, "Crunch", 1);
    // The same name at a preset's row replaces the content in place: node and uuid stay, so
    // whatever refers to the preset by its uuid still finds it.
    EXPECT_EQ(saved, existing);
    EXPECT_EQ(folder->children.size(), 1u);
    const auto preset = existing->castIntoPresetNode()->preset;
    EXPECT_EQ(preset->uuid, identifier);
    EXPECT_EQ(preset->getName(), "Crunch");
    EXPECT_EQ(preset->number, -1);
    EXPECT_EQ(preset->engine, 2);
    EXPECT_NE(preset->getJsonParameters().find("\"gain\":7"), std::string::npos) << preset->getJsonParameters();

    // One character more makes a new preset beside it.
    Sheet again;
    open(again);
    // The index still points at a preset, but the name differs, so the new preset goes into that
    // preset's folder.
    const NodePtr added = saveToLibrary(again, "Crunch!", 1);
    EXPECT_NE(added, existing);
    EXPECT_EQ(childNames(folder), (std::vector<std::string>{"Crunch", "Crunch!"}));
}

TEST_F(SaveAsCore, APedalSaveGoesToTheChosenRowsSlotWhateverTheGapsBeforeIt)
{
    // The same object is the current preset and the content of slot 2. Its uuid, set below as the
    // source id, lets the sheet find the row to select.
    auto current = slotPreset("Third", 2);
    auto device = makeCurrent(DC::Osmuth, current, Source::DEVICE);
    device->putSlot(0, slotPreset("First", 0));
    // The gap makes rows and slots differ: slots 0 and 2 are shown as rows 0 and 1. Saving at row
    // 1 must therefore reach slot 2.
    device->putSlot(1, nullptr);
    device->putSlot(2, current);
    device->getCurrentStatePtr()->setSourcePresetId(PresetOps::uuid(*current));
    Sheet sheet;
    const auto& model = open(sheet);
    EXPECT_EQ(model.info.source, Source::DEVICE);
    ASSERT_EQ(model.pedalRows.size(), 2u);
    // Position 2 of the slot list is the second row shown.
    EXPECT_EQ(model.selected, 1);

    // Starts as true, so the final check passes only if a record for this device has really
    // cleared it.
    bool badge = true;
    bool heardBadge = false;
    auto subscription = DC::Events::subscribeMessages(
        devices->eventBus, {EventName::PresetChangedBadgeUpdated},
        [&](const DC::Events::Message& message) {
            const auto& record = message.record<EventName::PresetChangedBadgeUpdated>();
            if (record.device == device) {
                badge = record.isChanged;
                heardBadge = true;
            }
        },
        DC::Events::Delivery::MainThread);
    PresetSaveInfo info(Source::DEVICE, "LEAD 2");
    info.index = 1;
    sheet.presenter->savePreset(info);
    ASSERT_EQ(device->saved.size(), 1u);
    EXPECT_EQ(device->saved[0], (std::pair<int, std::string>{2, "LEAD 2"}));
    ASSERT_TRUE(main.pumpUntil([&] { return heardBadge; }, 30s));
    EXPECT_FALSE(badge);

    // A row beyond the shown ones saves nothing.
    info.index = 2;
    sheet.presenter->savePreset(info);
    EXPECT_EQ(device->saved.size(), 1u);
}

TEST_F(SaveAsCore, FoldingChangesTheLibrarysOwnNodeAndSendsTheRowsAtOnce)
{
    makeCurrent(DC::Osmuth, livePreset("Lead", DC::Osmuth), Source::APP);
    const auto folder = pedalFolder(DC::Osmuth, {"A", "B"});
    Sheet sheet;
    ASSERT_EQ(open(sheet).libraryRows.size(), 3u);
    // Folding hides the two presets and leaves one row; unfolding brings back three. The folder
    // checked is the library's own, so the state is not kept in a copy.
    sheet.presenter->switchFolded(0);
    EXPECT_TRUE(folder->isFolded);
    ASSERT_EQ(heard.libraries.size(), 1u);
    EXPECT_EQ(heard.libraries.back().size(), 1u);
    sheet.presenter->switchFolded(0);
    EXPECT_FALSE(folder->isFolded);
    EXPECT_EQ(heard.libraries.back().size(), 3u);
    // Opening a preset row changes nothing.
    sheet.presenter->openNode(1);
    // Still the two reports of the two folding calls.
    EXPECT_EQ(heard.libraries.size(), 2u);
}

TEST_F(SaveAsCore, ASheetClosedBeforeTheTreeCameHearsNothingMore)
{
    libraryRoot();
    makeCurrent(DC::Osmuth, livePreset("Lead", DC::Osmuth), Source::APP);
    const std::size_t before = heard.models.size();
    {
        Sheet sheet;
        sheet.interactor.initialRequest();
        // The answer is delivered when the main queue is pumped, which has not happened since the
        // request, so the sheet leaves before its tree comes.
        sheet.interactor.unsubscribeAll();
    }
    // A later announcement reaches no sheet; a new sheet still gets its own.
    Sheet next;
    open(next);
    // One model more belongs to the new sheet; an answer to the closed one would make it two.
    EXPECT_EQ(heard.models.size(), before + 1);
}

namespace {

// What the store holds: an Osmuth folder and no preset, built anew at each read.
std::shared_ptr<PresetList::Node> storedTree(PresetLibrary&)
{
    // Because the nodes are new at each read, a node held from before a reload is not part of the
    // tree after it. Tests find the folder again through the root.
    auto root = std::make_shared<PresetList::Node>();
    root->addChild(std::make_shared<PresetList::FolderNode>(DC::Osmuth));
    return root;
}

} // namespace

// A full disk: the save is told once, although the sheet closed at SAVE as it
// does, nothing is selected, and the library, read again, shows no row for it.
TEST_F(SaveAsCore, ALibrarySaveTheStoreRefusesIsToldAndLeavesNoRow)
{
    // Set before the first load, so that the tree in memory and the one read after the refusal
    // have the same shape.
    store->tree = storedTree;
    makeCurrent(DC::Osmuth, livePreset("Lead", DC::Osmuth), Source::APP);
    libraryRoot();
    bool selected = false;
    auto subscription = DC::Events::subscribeMessages(
        library()->getEventBus(), {EventName::SetNodeSelected}, [&](const DC::Events::Message&) { selected = true; },
        DC::Events::Delivery::MainThread);
    // Taken after the first load; a higher count later means that the library has been read again.
    const int treeReads = store->count("getNodeList");
    // Both kinds of write are refused, so the outcome does not depend on which one the save tries
    // first.
    store->nodesError = store->presetsError =
        DCErrorMakeWithDetail(DCErrorUndefined, "SQLite: database or disk is full");
    {
        Sheet sheet;
        ASSERT_EQ(open(sheet).libraryRows.size(), 1u);
        PresetSaveInfo info(Source::APP, "Lead");
        info.index = 0;
        sheet.presenter->savePreset(info);
    }
    ASSERT_TRUE(main.pumpUntil(
        [&] {
            // Three things have to be over: the notice was given, a new read was started, and its
            // tree has landed. Looking earlier could find the old tree.
            return !heard.notices->empty() && store->count("getNodeList") > treeReads && !library()->reloadPending();
        },
        30s));
    // One more round lets a second notice or a late selection arrive before their absence is
    // checked.
    main.pumpOnce();
    EXPECT_EQ(*heard.notices, std::vector<std::string>{"SQLite: database or disk is full"});
    const auto root = library()->getRoot();
    // The folder comes from the stored tree; its empty list of children shows that the refused
    // preset did not stay.
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_TRUE(root->children[0]->children.empty());
    EXPECT_FALSE(selected);
}

// While the library is read again after a refused write, a save would be
// hidden by the tree that lands: it is refused at once, with the library
// panel's words, and nothing is stored; once the tree is in place the next
// save is kept.
TEST_F(SaveAsCore, ALibrarySaveWhileTheLibraryIsReadAgainIsRefusedLikeThePanelsEdits)
{
    store->tree = storedTree;
    makeCurrent(DC::Osmuth, livePreset("Lead", DC::Osmuth), Source::APP);
    libraryRoot();
    Sheet sheet;
    const auto rows = open(sheet).libraryRows;
    ASSERT_EQ(rows.size(), 1u);
    std::promise<void> release;
    // The tree read waits for this gate, which holds the library in its reloading state until
    // release is set. The gate must be there before the reload begins.
    store->treeGate = release.get_future().share();
    library()->reloadFromStore();
    const int writes = store->count("saveNodes") + store->count("savePresets");

    PresetSaveInfo info(Source::APP, "Lead");
    info.index = 0;
    sheet.presenter->savePreset(info);
    // Nothing was pumped since the save, so the refusal has to be given within the call itself.
    EXPECT_EQ(*heard.notices, std::vector<std::string>{LibraryWrites::kWhileReloading});
    EXPECT_TRUE(rows[0]->children.empty());

    release.set_value();
    ASSERT_TRUE(main.pumpUntil([&] { return !library()->reloadPending(); }, 30s));
    // Whatever was asked before this write has run once it is answered.
    std::promise<void> flushed;
    // This write serves as a marker: when it is answered, a write left over from the refused save
    // would have been counted. The total may therefore rise by exactly one, the marker itself.
    library()->saveNodesToDatabase({std::make_shared<PresetList::Node>()}, [&](DCError) { flushed.set_value(); });
    ASSERT_EQ(flushed.get_future().wait_for(30s), std::future_status::ready);
    EXPECT_EQ(store->count("saveNodes") + store->count("savePresets"), writes + 1);
    // The first sheet's rows belong to the replaced tree, so the next save goes through a new
    // sheet with rows of the current one.
    Sheet again;
    open(again);
    const NodePtr saved = saveToLibrary(again, "Lead", 0);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->parent.lock(), library()->getRoot()->children.at(0));
    // The one notice is the earlier refusal; the successful save adds none.
    EXPECT_EQ(heard.notices->size(), 1u);
}
