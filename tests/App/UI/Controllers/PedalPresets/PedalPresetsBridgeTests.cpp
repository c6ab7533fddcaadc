// The preset list's bridge and adapter over the real core: slot records,
// the rows under a filter, the shortcuts and the commands the adapter sends.

#include "UI/Common/Seams/FileDialogService.h"
#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"

#include "Controllers/PedalPresets/PedalPresetsRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using namespace PresetsTest;

// Writes each report as a short string into one list, so a test can compare the order of different
// kinds of report and not just how many came.
struct RecordingDelegate : PedalPresetsAdapterDelegate {
    void modelUpdate() override { calls.push_back("model"); }
    void presetUpdated(int index) override { calls.push_back("preset:" + std::to_string(index)); }
    void startRenameCell(int row) override { calls.push_back("rename:" + std::to_string(row)); }
    void showPresetReplaceConfirmation(PedalPresetsAdapter*) override { calls.push_back("confirm"); }
    void iconFilterUpdated(bool active) override { calls.push_back(active ? "icon:on" : "icon:off"); }
    void exportFailed() override { calls.push_back("failed"); }
    std::vector<std::string> calls;
};

// The core with a current pedal of `slots` slots, the bridge over its presenter.
struct BridgeRig {
    // The loader callback keeps this object's address, so a rig must stay where it was made and
    // not be copied or moved.
    explicit BridgeRig(int slots)
    {
        device = rig.current(DC::Osmuth, slots);
        bridge = std::make_unique<PedalPresetsPresenterWrapper>(rig.presenter.get());
        adapter = bridge->getAdapter();
        adapter->setDelegate(&delegate);
        adapter->setCurrentDeviceConnected(true);
        bridge->bindShowLoaderAction(
            [this](bool loading) { delegate.calls.push_back(loading ? "loader:on" : "loader:off"); });
        // Sends the present slots through once so that the adapter has rows. The reports this
        // causes are then dropped, and each test starts with an empty record.
        rig.interactor.updateModel(rig.interactor.getModel().presets, false);
        delegate.calls.clear();
    }
    // Gives the slot numbers in row order, so a filter's own order shows: rows for slots 3 and 1
    // give {3, 1}.
    std::vector<int> numbersShown() const
    {
        std::vector<int> numbers;
        for (const auto& row : adapter->getPresetList())
            numbers.push_back(row->presetNumber);
        return numbers;
    }

    // Has to stand before the bridge, which works on this rig's presenter: members go in reverse
    // order, so the presenter outlives it.
    Rig rig;
    std::shared_ptr<Pedal> device;
    std::unique_ptr<PedalPresetsPresenterWrapper> bridge;
    PedalPresetsAdapter* adapter = nullptr;
    RecordingDelegate delegate;
};

TEST(PedalPresetsBridge, LostSlotsFavouritesAndTheOrderOfAListUpdate)
{
    BridgeRig b(3);
    auto slots = b.rig.interactor.getModel().presets;
    // A null entry stands for a slot whose preset is lost. It keeps its row, so the slots after it
    // don't move up.
    slots[1] = nullptr;
    PedalPresetsModel model;
    model.device = b.device;
    model.presets = slots;
    // Slot 1 is given a favourite on purpose although it is lost: its row must still show none.
    // Slot 2 has no entry at all and shows none either.
    model.favoriteSlots = {{0, DC::DCFavoriteSlot{VLColor{255, 0, 0, 255}, 4}}, {1, DC::DCFavoriteSlot{}}};
    b.rig.presenter->modelUpdated(model, 300);
    const auto& rows = b.adapter->getPresetList();
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_TRUE(rows[0]->favoriteSlot);
    EXPECT_EQ(rows[0]->favoriteSlot->favoriteNumber, 4);
    EXPECT_EQ(rows[0]->favoriteSlot->favoriteColor, QColor(255, 0, 0));
    EXPECT_EQ(rows[0]->pedalType, DC::Osmuth);
    EXPECT_EQ(rows[1]->presetName, "PRESET LOST");
    // A lost slot counts as empty and as reserved at once, and its pedal type is -1 and not the
    // current device's.
    EXPECT_TRUE(rows[1]->isEmpty && rows[1]->isReserved);
    EXPECT_EQ(rows[1]->state, 1);
    EXPECT_EQ(rows[1]->pedalType, -1);
    EXPECT_FALSE(rows[1]->favoriteSlot);
    EXPECT_FALSE(rows[2]->favoriteSlot);
    // The rows, then the loader; then the presenter's filter report reloads the rows again.
    EXPECT_EQ(b.delegate.calls, (std::vector<std::string>{"model", "loader:off", "model", "icon:off"}));

    // A single slot numbered -1 gets no favourite.
    auto loose = std::make_shared<PedalPreset>();
    // With -1 there is no slot to look a favourite up by, yet the report still goes out under that
    // number.
    PresetOps::setNumber(*loose, -1);
    b.rig.presenter->presetUpdated(loose);
    EXPECT_EQ(b.delegate.calls.back(), "preset:-1");
}

TEST(PedalPresetsBridge, APresentersReportsReachTheBridgeThatRegisteredAndNothingOnceItHasGone)
{
    BridgeRig b(3);
    // A second bridge, made later, over a presenter of its own.
    PedalPresetsPresenter other(&b.rig.interactor);
    auto later = std::make_unique<PedalPresetsPresenterWrapper>(&other);
    RecordingDelegate laterDelegate;
    later->getAdapter()->setDelegate(&laterDelegate);

    b.rig.presenter->modelUpdated(PedalPresetsModel{}, 300);
    ASSERT_FALSE(b.delegate.calls.empty());
    EXPECT_EQ(b.delegate.calls.front(), "model");
    EXPECT_TRUE(laterDelegate.calls.empty());
    other.modelUpdated(PedalPresetsModel{}, 300);
    ASSERT_FALSE(laterDelegate.calls.empty());
    EXPECT_EQ(laterDelegate.calls.front(), "model");

    // The count is taken before the first bridge goes. Its presenter lives on in the rig and still
    // reports, and neither report may end up at the bridge that is left.
    const auto heard = laterDelegate.calls.size();
    b.bridge.reset();
    b.rig.presenter->modelUpdated(PedalPresetsModel{}, 300);
    b.rig.presenter->dragSessionUpdated(true);
    EXPECT_EQ(laterDelegate.calls.size(), heard);
}

TEST(PedalPresetsAdapter, RowsFollowTheFilterAndStatesTheSlots)
{
    BridgeRig b(16);
    struct Case {
        // No value means no filter and shows all rows, while an empty list is a filter that
        // matches nothing and shows none.
        std::optional<std::vector<int>> filter;
        std::vector<int> shown;
    };
    std::vector<int> all(16);
    std::iota(all.begin(), all.end(), 0);
    // {3, 1} shows that rows keep the filter's order and aren't sorted. Slot 16 lies just outside
    // 0 to 15, and a filter with nothing but such a slot shows all rows.
    for (const Case& c :
         {Case{std::vector<int>{}, {}}, Case{std::vector<int>{15}, {15}}, Case{std::vector<int>{3, 1}, {3, 1}},
          Case{std::vector<int>{16}, all}, Case{std::nullopt, all}}) {
        b.adapter->filterUpdated(c.filter, c.filter.has_value());
        EXPECT_EQ(b.numbersShown(), c.shown);
    }
    b.delegate.calls.clear();
    // Slot 2 gets its new state. Slot 40 has no row, so nothing is changed for it, but the
    // delegate is told all the same and must cope with an index outside the list.
    b.adapter->presetStateUpdated({{2, 1}, {40, 2}});
    EXPECT_EQ(b.adapter->getPresetList()[2]->state, 1);
    EXPECT_EQ(b.delegate.calls, (std::vector<std::string>{"preset:2", "preset:40"}));
}

TEST(PedalPresetsAdapter, CommandsActOnTheSlotsTheRowsShow)
{
    BridgeRig b(16);
    b.rig.presenter->searchTextChanged("Slot 7");
    ASSERT_EQ(b.numbersShown(), std::vector<int>{7});
    EXPECT_TRUE(b.adapter->isFilterActive());

    // Exporting the one row shown reads slot 7, not slot 0.
    b.device->takeAsked();
    b.adapter->storeSelectedRows({0});
    b.adapter->exportPresets();
    b.adapter->readFromPedal();
    EXPECT_EQ(b.device->takeAsked(), (std::vector<std::string>{"export:7,", "read:7"}));

    // The active slot selects the row that shows it; a hidden one selects nothing.
    b.adapter->selectionUpdated(7);
    EXPECT_EQ(b.adapter->selectedRows(), std::vector<int>{0});
    b.adapter->selectionUpdated(3);
    EXPECT_FALSE(b.adapter->selectedRows());

    b.rig.presenter->searchTextChanged("");
    ASSERT_EQ(b.numbersShown().size(), 16u);
    // Ctrl+R on two rows renames the first; a paste asks first, and only a confirmation pastes.
    b.adapter->storeSelectedRows({9, 4});
    b.delegate.calls.clear();
    b.adapter->rename(true);
    b.adapter->paste();
    EXPECT_EQ(b.delegate.calls, (std::vector<std::string>{"rename:4", "confirm"}));
    // The target is remembered while the question is open, and a refusal puts it back to -1.
    EXPECT_EQ(b.adapter->pasteTargetRow(), 4);
    b.adapter->confirmPresetReplace(false);
    EXPECT_EQ(b.adapter->pasteTargetRow(), -1);

    // A rename keeps every character.
    b.adapter->renameCell(2, QString::fromUtf8("Grüße ☂"));
    EXPECT_EQ(b.rig.slot(2)->getName(), "Grüße ☂");

    // Two drag starts without an end send one.
    b.rig.clear();
    b.adapter->startDragSession();
    b.adapter->startDragSession();
    // Publishes an event of another kind after the drag starts. It is checked first, so the drag
    // events are counted after something later has come through.
    b.rig.interactor.activatePreset(0);
    ASSERT_EQ(b.rig.publishedOf<EventName::LRPanelGotFocus>(1).size(), 1u);
    EXPECT_EQ(b.rig.publishedOf<EventName::DragSessionStarted>(0).size(), 1u);
}

TEST(PedalPresetsAdapter, ShortcutsFollowTheCellsAndTheConnection)
{
    BridgeRig b(4);
    // The blank flag is set on the preset itself, so the model has to be sent again before the
    // rows know of it.
    PresetOps::setBlank(*b.rig.slot(1), true);
    b.rig.interactor.updateModel(b.rig.interactor.getModel().presets, false);
    // With something to paste, a flag that is off below is off because of the selection or the
    // connection and not because the buffer is empty.
    b.adapter->copyBufferNotEmptyUpdated(true);
    using Flags = PedalPresetsAdapter::ShortcutFlags;
    EXPECT_EQ(b.adapter->getShortcutsEnabled({0}), (Flags{true, true, true}));
    EXPECT_EQ(b.adapter->getShortcutsEnabled({1}), (Flags{false, false, false}));
    // One slot with content is enough: the blank slot 1 alone switches the flags off, but together
    // with slot 2 they are on.
    EXPECT_EQ(b.adapter->getShortcutsEnabled({1, 2}), (Flags{true, true, true}));
    // The menu of one slot, of an empty one and of two.
    bool several = true;
    EXPECT_EQ(b.adapter->menuFlags({0}, &several), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(several);
    EXPECT_EQ(b.adapter->menuFlags({1}), (std::vector<bool>{false, false, false, false}));
    // With two slots only the second flag stays on, although each of the two slots has content.
    EXPECT_EQ(b.adapter->menuFlags({0, 2}, &several), (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(several);
    b.adapter->setCurrentDeviceConnected(false);
    EXPECT_EQ(b.adapter->getShortcutsEnabled({0}), (Flags{false, false, false}));
    EXPECT_EQ(b.adapter->menuFlags({0}), (std::vector<bool>{false, false, false, false}));
    // Clears the earlier requests, so an empty answer after the double click can only mean that it
    // asked for nothing.
    b.device->takeAsked();
    b.adapter->doubleClickRow(2);
    EXPECT_TRUE(b.device->takeAsked().empty()) << "a disconnected pedal loads nothing";
}

} // namespace

namespace {

struct RecordingSheet : QObject, PedalPresetsBackupAdapterDelegate {
    void backupProgressUpdated(float progressValue, const QString& message) override
    {
        // Rounded to whole percent, so that 0.5 gives "50" and the comparison doesn't depend on
        // how a float is printed.
        calls.push_back("progress:" + std::to_string(std::lround(progressValue * 100)) + ":" + message.toStdString());
    }
    void backupCreated(bool success) override { calls.push_back(success ? "created:true" : "created:false"); }
    std::vector<std::string> calls;
};

// The open backup sheet hears the job's reports through the adapter on the
// main thread; the interrupt answers false at once; a stop before any
// backup never answers; a sheet that has gone hears nothing.
TEST(PedalPresetsAdapter, TheOpenBackupSheetHearsTheJobAndNothingOnceItHasGone)
{
    BridgeRig b(3);
    auto sheet = std::make_unique<RecordingSheet>();
    b.adapter->setBackupDelegate(sheet.get());
    // Plays a backup that hands out its cancel handle, reports half way, marks the handle finished
    // and returns no backup. The null result is what the sheet hears as "created:false".
    b.device->backupScript = [](auto& progress, std::shared_ptr<CancelHandle>& cancel) -> std::shared_ptr<Backup> {
        cancel = std::make_shared<CancelHandle>();
        progress("Backup presets: 50%", 0.5f);
        cancel->markAsFinished();
        return nullptr;
    };
    // Before any backup a stop never answers.
    bool answered = false;
    // The callback refers to a local variable, which is checked again after the backup below: a
    // job that starts later must not answer a stop asked for before it.
    b.adapter->stopProcess([&] { answered = true; });
    EXPECT_FALSE(answered);
    b.adapter->createButtonPressed(QStringLiteral("Name"), QString());
    // The reports wait on the main thread's queue, so the sheet hears nothing until the rig pumps
    // it.
    ASSERT_TRUE(b.rig.main.pumpUntil([&] { return sheet->calls.size() == 2; }, kWait));
    EXPECT_FALSE(answered);
    EXPECT_EQ(sheet->calls, (std::vector<std::string>{"progress:50:Backup presets: 50%", "created:false"}));

    b.adapter->interruptButtonPressed();
    // A third report, although the job is already over: the interrupt gives its own answer and
    // doesn't depend on a running backup.
    ASSERT_TRUE(b.rig.main.pumpUntil([&] { return sheet->calls.size() == 3; }, kWait));
    EXPECT_EQ(sheet->calls.back(), "created:false");

    sheet.reset();
    // Nobody told the adapter that the sheet was leaving, yet it no longer holds it. The two calls
    // after this pass by returning without reaching a destroyed object.
    EXPECT_EQ(b.adapter->backupDelegate(), nullptr);
    b.adapter->interruptButtonPressed();
    b.adapter->backupProgressUpdated(0.1f, QStringLiteral("late"));
}

} // namespace

TEST(PedalPresetsAdapter, TheSavePanelNamesTheFileAndAFailedWriteIsSaid)
{
    BridgeRig b(4);
    std::vector<FileDialogService::SaveRequest> asked;
    std::optional<QString> answer;
    // Takes the place of the save dialog. It notes what was asked and returns the current answer,
    // where no value means the user cancelled, so the test can change the answer between calls.
    FileDialogService::setSaveAnswer([&](const FileDialogService::SaveRequest& request) {
        asked.push_back(request);
        return answer;
    });
    // Cancelled: nothing written, nothing said.
    b.adapter->showSaveDialog(QStringLiteral("Osmuth presets"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Export preset(s)");
    EXPECT_EQ(asked[0].extension, "syx");
    // The extension is added to the suggested name, which is passed in without one.
    EXPECT_EQ(asked[0].suggestedName, "Osmuth presets.syx");
    EXPECT_TRUE(b.delegate.calls.empty());
    // A folder that is not there: the write fails and the view hears of it.
    answer = QStringLiteral("/nonexistent-folder-of-orvel/out.syx");
    b.adapter->showSaveDialog(QStringLiteral("x"));
    EXPECT_EQ(b.delegate.calls, std::vector<std::string>{"failed"});
    // The answer function refers to this test's local variables, but it is set on the service as a
    // whole and would outlive them, so it has to be taken back before the test ends.
    FileDialogService::setSaveAnswer(nullptr);
}
