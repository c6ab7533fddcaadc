/*
 * Checks the adapter that stands between the save-as presenter and the sheet, first on its own
 * with hand-made rows, then behind the bridge that feeds it. Sheet acts as the adapter's delegate
 * and writes down callbacks as short strings, so a test can compare both which came and in what
 * order. The adapter tests feed one model through modelUpdated, then change the storage or the row
 * and read the outcome from the SaveInfo and the last recorded call. The bridge tests turn core
 * nodes into rows, then pump a TestMainQueue to show when a model arrives and when it is dropped.
 */
#include "Controllers/SaveAs/SaveAsInterractor.h"
#include "Controllers/SaveAs/SaveAsPresenter.h"
#include "Core/TestSupport/MainQueue.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"
#include "Models/PedalPreset.h"
#include "Models/PresetEngine.h"
#include "UI/Controllers/SaveAs/SaveAsAdapter.h"
#include "UI/Controllers/SaveAs/SaveAsPresenterWrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using D = DestinationFieldType;

// The button's flag is folded into the recorded text, so comparing the list checks the state along
// with the order.
struct Sheet : SaveAsAdapterDelegate {
    void modelUpdateComplete() override { calls.push_back("complete"); }
    void libraryModelUpdated() override { calls.push_back("library"); }
    void storageChanged() override { calls.push_back("storage"); }
    void updateSaveButtonState(bool enabled) override { calls.push_back(enabled ? "save on" : "save off"); }
    std::vector<std::string> calls;
};

// The tests pick these rows by index: 0 pedal, 1 folder, 2 preset, 3 bin. A changed order would
// change the expected kinds below.
std::vector<std::shared_ptr<UINode>> libraryRows()
{
    auto pedal = std::make_shared<UIPedalModel>(UIPedalType::osmuth);
    auto folder = std::make_shared<UIFolderModel>();
    auto preset = std::make_shared<UIPresetModel>();
    auto bin = std::make_shared<UIBinModel>();
    return {pedal, folder, preset, bin};
}

// The rows are blank because the adapter tests depend on how many slots exist, not on what is in
// them.
std::vector<PedalPresetCellModelPtr> pedalRows(int count)
{
    std::vector<PedalPresetCellModelPtr> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(std::make_shared<PedalPresetCellModel>());
    return rows;
}

// The fixed number 9 is what the bridge test later expects to find on the converted row.
std::shared_ptr<PresetList::PresetNode> presetNode(const std::string& name, DC::DeviceType type)
{
    auto preset = std::make_shared<Preset>();
    preset->setName(name, false);
    preset->deviceType = type;
    preset->number = 9;
    return std::make_shared<PresetList::PresetNode>(preset);
}

} // namespace

TEST(SaveAsAdapter, APedalPresetInNoSlotOpensOnTheFirstLibraryRow)
{
    SaveAsAdapter adapter;
    Sheet sheet;
    adapter.setDelegate(&sheet);
    // The preset comes from the pedal but -1 names no slot, so the adapter turns to library row 0,
    // a pedal row. That is a valid target, hence "save on".
    adapter.modelUpdated(std::make_shared<SaveInfo>(UISource::pedal, "Lead"), libraryRows(), pedalRows(2), -1);
    // This is fetched once and read again after the storage changes below, so the later checks
    // need the adapter to update this same SaveInfo in place.
    const auto info = adapter.getSaveInfo();
    EXPECT_EQ(info->source, UISource::library);
    EXPECT_EQ(info->selectIndex, 0);
    EXPECT_EQ(info->destinationType, D::libraryPedal);
    // The opening position is recorded after the fallback: it reads library row 0, not the pedal
    // and -1 that were passed in.
    EXPECT_EQ(adapter.originalPresetInfo().index, 0);
    EXPECT_EQ(adapter.originalPresetInfo().source, UISource::library);
    EXPECT_EQ(sheet.calls, (std::vector<std::string>{"complete", "save on"}));

    // Back and forth between the storages: the opening row comes back, the
    // other storage opens on its first row.
    adapter.setSource(UISource::pedal);
    EXPECT_EQ(adapter.getSelectIndex(), 0);
    EXPECT_EQ(info->destinationType, D::pedalPreset);
    // Two slots give rows 0 and 1, so 2 is one past the end and counts as no destination.
    adapter.setSelectedIndex(2);
    EXPECT_EQ(adapter.getUpdatedDestinationFieldType(), D::zeroCase);
    // Cleared so that the empty value checked below shows that setSource leaves no kind pending,
    // even though destinationType moves from zeroCase to libraryPedal.
    adapter.clearUpdatedDestinationType();
    adapter.setSource(UISource::library);
    EXPECT_EQ(adapter.getSelectIndex(), 0);
    EXPECT_EQ(info->destinationType, D::libraryPedal);
    EXPECT_FALSE(adapter.getUpdatedDestinationFieldType());
    EXPECT_EQ(sheet.calls.back(), "save on");
}

TEST(SaveAsAdapter, ALibraryPresetNotAmongTheRowsKeepsSaveDisabled)
{
    SaveAsAdapter adapter;
    Sheet sheet;
    adapter.setDelegate(&sheet);
    // The same -1 with a library source gets no fallback to row 0, unlike the pedal case above:
    // the kind stays zeroCase until a row is chosen.
    adapter.modelUpdated(std::make_shared<SaveInfo>(UISource::library, "Lead"), libraryRows(), {}, -1);
    EXPECT_EQ(adapter.getSaveInfo()->destinationType, D::zeroCase);
    EXPECT_EQ(sheet.calls.back(), "save off");
    // The pedal has no rows: its first row is nothing to save into.
    adapter.setSource(UISource::pedal);
    EXPECT_EQ(adapter.getSaveInfo()->destinationType, D::zeroCase);
    EXPECT_EQ(sheet.calls.back(), "save off");
}

TEST(SaveAsAdapter, ChoosingRowsSetsTheKindAndWhatTheSheetMustRedraw)
{
    SaveAsAdapter adapter;
    Sheet sheet;
    adapter.setDelegate(&sheet);
    adapter.modelUpdated(std::make_shared<SaveInfo>(UISource::library, "Lead"), libraryRows(), pedalRows(1), 2);
    EXPECT_EQ(adapter.getSaveInfo()->destinationType, D::libraryPreset);

    // Row 3 is the bin, 4 is one past the end and -1 is no choice; all three give zeroCase. Run in
    // this order, 4 and -1 follow a zeroCase, so they cover the step where the kind stays the
    // same.
    const struct {
        int row;
        D kind;
        bool enabled;
    } cases[] = {{1, D::libraryFolder, true}, {0, D::libraryPedal, true}, {3, D::zeroCase, false},
                 {4, D::zeroCase, false},     {-1, D::zeroCase, false},   {2, D::libraryPreset, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Without this, a kind left pending by the previous case would hide whether the present
        // step set one.
        adapter.clearUpdatedDestinationType();
        // Copied before the selection, since setSelectedIndex overwrites destinationType.
        const D before = adapter.getSaveInfo()->destinationType;
        adapter.setSelectedIndex(c.row);
        EXPECT_EQ(adapter.getSaveInfo()->destinationType, c.kind);
        EXPECT_EQ(sheet.calls.back(), c.enabled ? "save on" : "save off");
        if (before == c.kind)
            EXPECT_FALSE(adapter.getUpdatedDestinationFieldType());
        else
            EXPECT_EQ(adapter.getUpdatedDestinationFieldType(), c.kind);
    }
    // A choice of the same kind leaves an uncleared change as it was.
    adapter.setSelectedIndex(1);
    adapter.setSelectedIndex(1);
    EXPECT_EQ(adapter.getUpdatedDestinationFieldType(), D::libraryFolder);

    adapter.setSelectedIndex(-1);
    EXPECT_FALSE(adapter.getLibrarySelected());
    EXPECT_FALSE(adapter.getPedalSelectedModel());
    adapter.setSelectedIndex(0);
    EXPECT_TRUE(adapter.getLibrarySelected());
    // One slot exists, so index 0 is valid in the pedal list too. The lookup uses the shared index
    // and does not need the pedal to be the current source.
    EXPECT_TRUE(adapter.getPedalSelectedModel());

    // New library rows keep the choice, whatever now stands there.
    adapter.libraryModelUpdated({std::make_shared<UIPresetModel>()});
    EXPECT_EQ(adapter.getSelectIndex(), 0);
    EXPECT_EQ(adapter.getSaveInfo()->destinationType, D::libraryPedal);
    // "library" being last means that new rows bring no save button report after them.
    EXPECT_EQ(sheet.calls.back(), "library");
    // A raw value outside the enum gives an empty optional instead of a made-up kind.
    EXPECT_FALSE(makeDestinationFieldType(5));
    EXPECT_EQ(makeDestinationFieldType(3), D::pedalPreset);
}

TEST(SaveAsBridge, NodesBecomeRowsByKind)
{
    auto root = std::make_shared<PresetList::Node>();
    auto pedal = std::make_shared<PresetList::FolderNode>(DC::Halvorn);
    root->addChild(pedal);
    auto user = std::make_shared<PresetList::FolderNode>("Leads");
    user->setFolderType(PresetList::FolderType::User);
    pedal->addChild(user);
    auto preset = presetNode("Crunch", DC::Halvorn);
    user->addChild(preset);
    // Only this folder is unfolded, so its row is expected open while the pedal's row is expected
    // closed.
    user->isFolded = false;
    auto unnamed = presetNode("", DC::Halvorn);
    pedal->addChild(unnamed);
    auto bin = std::make_shared<PresetList::BinNode>();

    // The nodes come as a flat list, and order is the place in that list: preset is 2, root 3,
    // unnamed 4. Six nodes give five rows, so from the root on a row's index is one less than its
    // order.
    const auto rows = SaveAsPresenterWrapper::convertLibraryPresenterModel({pedal, user, preset, root, unnamed, bin});
    ASSERT_EQ(rows.size(), 5u);
    const auto* pedalRow = dynamic_cast<UIPedalModel*>(rows[0].get());
    ASSERT_NE(pedalRow, nullptr);
    EXPECT_EQ(pedalRow->pedalType, UIPedalType::halvorn);
    EXPECT_TRUE(pedalRow->logo);
    EXPECT_TRUE(pedalRow->lightContent);
    // Levels are counted from below the root: pedal 0, user folder 1, preset 2.
    EXPECT_EQ(pedalRow->levelNode, 0);
    EXPECT_EQ(pedalRow->count, 2);
    EXPECT_FALSE(pedalRow->isOpen);
    const auto* userRow = dynamic_cast<UIFolderModel*>(rows[1].get());
    ASSERT_NE(userRow, nullptr);
    EXPECT_EQ(userRow->name, "Leads");
    EXPECT_EQ(userRow->levelNode, 1);
    EXPECT_TRUE(userRow->isOpen);
    EXPECT_EQ(userRow->folderType, UIFolderType::namedFolder);
    const auto* presetRow = dynamic_cast<UIPresetModel*>(rows[2].get());
    ASSERT_NE(presetRow, nullptr);
    EXPECT_EQ(presetRow->levelNode, 2);
    EXPECT_EQ(presetRow->number, 9);
    EXPECT_EQ(presetRow->order, 2);
    // The badge gets the engine's letter, as the library's rows show it; its
    // name, which does not fit there, is kept beside it.
    const PresetEngine engine = Engine::getEngine(preset->getEngine(), DC::Halvorn);
    // If the letter were empty, the comparison below could pass with an empty badge.
    ASSERT_FALSE(engine.letter.empty());
    EXPECT_EQ(presetRow->engine, QString::fromStdString(engine.letter));
    EXPECT_EQ(presetRow->engineName, QString::fromStdString(engine.name));
    // The root gives no row, yet keeps its place in the numbering.
    EXPECT_EQ(rows[3]->order, 4);
    // An empty preset name becomes a missing name, not an empty string.
    EXPECT_FALSE(rows[3]->name);
    EXPECT_EQ(rows[4]->nodeType(), UINodeType::bin);
    EXPECT_EQ(rows[4]->name, "RECENTLY DELETED");

    // The shade over the pedal's colour is its model's: light on the black
    // Osmuth, dark on the pale Ruvenna.
    for (const auto& [type, light] : {std::pair{DC::Osmuth, true}, std::pair{DC::Ruvenna, false}}) {
        auto folder = std::make_shared<PresetList::FolderNode>(type);
        const auto row =
            std::dynamic_pointer_cast<UIPedalModel>(SaveAsPresenterWrapper::convertNodeFromCPPtoUI(folder));
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->logo);
        EXPECT_EQ(row->lightContent, light) << type;
    }

    // Empty slot positions make no rows.
    auto slot = std::make_shared<PedalPreset>();
    slot->setName("Clean", false);
    slot->number = 4;
    // The number comes from the preset itself, 4, and not from its position 1 in the list.
    const auto cells = SaveAsPresenterWrapper::parseDeviceModel({nullptr, slot, nullptr});
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0]->presetName, "Clean");
    EXPECT_EQ(cells[0]->presetNumber, 4);
    EXPECT_EQ(cells[0]->engine, QString::fromStdString(slot->getPresetEngine().letter));
}

TEST(SaveAsBridge, AModelOnItsWayToTheMainThreadReachesTheBridgeItWasGivenToOrNothing)
{
    TestMainQueue main;
    for (const bool firstGoes : {false, true}) {
        SCOPED_TRACE(firstGoes);
        Sheet firstSheet;
        Sheet laterSheet;
        auto first = std::make_unique<SaveAsPresenterWrapper>();
        first->getAdapter()->setDelegate(&firstSheet);
        first->modelUpdated(PresetSaveInfo(Source::APP, "A"), {}, {}, -1);
        // A sheet opened before the hop is the presenter's output now.
        SaveAsPresenterWrapper later;
        later.getAdapter()->setDelegate(&laterSheet);
        // The queued model now has no bridge to go to, so the pump below must run it without
        // touching the destroyed object or falling back to the later bridge.
        if (firstGoes)
            first.reset();
        main.pumpUntil([&] { return main.pending() == 0; }, 30s);
        EXPECT_TRUE(laterSheet.calls.empty());
        if (!firstGoes) {
            ASSERT_FALSE(firstSheet.calls.empty());
            EXPECT_EQ(firstSheet.calls.front(), "complete");
        }
    }
}

TEST(SaveAsBridge, TheFirstModelTakesOneMainQueueHopAndIsDroppedOnceTheSheetClosed)
{
    TestMainQueue main;
    for (const bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst);
        SaveAsInterractor interactor;
        auto presenter = std::make_shared<SaveAsPresenter>(&interactor);
        interactor.setPresenter(presenter);
        SaveAsPresenterWrapper bridge(presenter.get());
        Sheet sheet;
        bridge.getAdapter()->setDelegate(&sheet);

        SaveAsModel model;
        model.libraryModel.root = std::make_shared<PresetList::Node>();
        auto folder = std::make_shared<PresetList::FolderNode>(DC::Osmuth);
        folder->addChild(presetNode("A", DC::Osmuth));
        // An unfolded folder lists its child; this is where the second of the two rows expected
        // below comes from.
        folder->isFolded = false;
        model.libraryModel.root->children.push_back(folder);
        model.saveInfo = PresetSaveInfo(Source::APP, "A");
        presenter->modelUpdated(model);
        // Still empty before the pump: the presenter's call does not reach the adapter directly.
        EXPECT_TRUE(sheet.calls.empty());
        // Here the bridge stays alive and merely lets go of its references, where the test above
        // destroys it.
        if (closeFirst)
            bridge.clearReferences();
        main.pumpUntil([&] { return main.pending() == 0; }, 30s);
        if (closeFirst) {
            EXPECT_TRUE(sheet.calls.empty());
            continue;
        }
        // No pedal, so no current preset to find among the rows.
        ASSERT_EQ(sheet.calls, (std::vector<std::string>{"complete", "save off"}));
        // The folder and its preset; the root again gives no row.
        EXPECT_EQ(bridge.getAdapter()->getLibraryModel().size(), 2u);

        // A preset row opens (nothing), a folder row folds: its rows come back at once.
        bridge.getAdapter()->doubleClick(1);
        EXPECT_EQ(sheet.calls.size(), 2u);
        bridge.getAdapter()->doubleClick(0);
        // The fold lands on the core's own node, and no pump is needed before the rows come back.
        EXPECT_TRUE(folder->isFolded);
        EXPECT_EQ(sheet.calls.back(), "library");
    }
}
