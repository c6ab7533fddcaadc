// The save-as sheet in the real main window on the real engine against a
// stateful pedal-sim Osmuth over JACK, with the library in a SQLite store of
// the test's own: SAVE drops the sheet in; a save of an edited preset into
// slot 5 reaches the pedal, which goes to that slot, shown in the top panel,
// while the slot left keeps what the pedal holds for it; one into the
// Osmuth's library folder reaches the store, and that folder folds at its
// chevron; CANCEL saves nothing; each close lets SAVE open a sheet again.

#include "MainWindowJackSupport.h"

#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "EventCenter/Events.h"
#include "Models/PedalPreset.h"
#include "SystemLayer/AppNotificationCenter.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Controllers/PedalPresets/PedalPresetsAdapter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/PedalTableCellView.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelViewController.h"
#include "UI/Controllers/SaveAs/SaveAsViewController.h"
#include "UI/Common/Widgets/Popups/DropDownMenu.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlFace.h"
#include "UI/Controllers/EditorPanel/EditorControls/DropDownControl/DropDownControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"

#include <QLabel>

#include <QAbstractAnimation>
#include <QApplication>
#include <QVariantAnimation>

#include <algorithm>
#include <future>

#include <signal.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Whether the store holds a preset of that name in the Osmuth's pedal folder.
bool storedInOsmuthFolder(DataBase& store, const std::string& name)
{
    std::promise<std::pair<NodeRecordMap, std::vector<PresetRealmObject>>> read;
    auto future = read.get_future();
    store.getNodeList([&](NodeRealmObject, NodeRecordMap nodes, DCError) {
        store.getPresetList([&, nodes](std::vector<PresetRealmObject> presets, DCError) {
            read.set_value({nodes, presets});
        });
    });
    if (future.wait_for(120s) != std::future_status::ready)
        return false;
    const auto [nodes, presets] = future.get();
    for (const auto& [id, node] : nodes) {
        if (node.nodeTypeRaw != 3 || !node.presetUUID || !node.parentUUID)
            continue;
        const auto named = std::find_if(presets.begin(), presets.end(), [&](const PresetRealmObject& preset) {
            return preset.uuid == node.presetUUID && preset.presetName == name;
        });
        const auto parent = nodes.find(*node.parentUUID);
        if (named != presets.end() && parent != nodes.end() && parent->second.nodeTypeRaw == 1 &&
            parent->second.pedalTypeRaw == static_cast<std::int64_t>(DC::Osmuth))
            return true;
    }
    return false;
}

// The store's preset of that name: its engine and its document; none when absent.
std::optional<PresetRealmObject> storedPreset(DataBase& store, const std::string& name)
{
    std::promise<std::vector<PresetRealmObject>> read;
    auto future = read.get_future();
    store.getPresetList([&](std::vector<PresetRealmObject> presets, DCError) { read.set_value(presets); });
    if (future.wait_for(120s) != std::future_status::ready)
        return std::nullopt;
    for (const auto& preset : future.get())
        if (preset.presetName == name)
            return preset;
    return std::nullopt;
}

// Names the preset, turns the open sheet to the library and picks the pedal
// folder of the model, as a user does before SAVE.
::testing::AssertionResult chooseLibraryFolder(SaveAsViewController* sheet, const QString& name, UIPedalType pedal)
{
    sheet->presetNameTextView()->setPlainText(name);
    sheet->newValueSelected(0, nullptr);
    if (sheet->adapter()->getSaveInfo()->source != UISource::library)
        return ::testing::AssertionFailure() << "the sheet did not turn to the library";
    const auto& rows = sheet->adapter()->getLibraryModel();
    int folderRow = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->nodeType() == UINodeType::pedal && rows[i]->pedalType == pedal)
            folderRow = static_cast<int>(i);
    if (folderRow < 0)
        return ::testing::AssertionFailure() << "no such pedal folder in " << rows.size() << " library rows";
    sheet->singleClickCell(folderRow);
    return ::testing::AssertionSuccess();
}

} // namespace

// A Parrow's effect type picked in the editor's list, then SAVE into the
// library: the store keeps the preset with the engine picked, in its engine
// and in its document, with the time the knob stands for in that engine's
// table; the library's row has that engine.
TEST(SaveAsInTheWindow, AParrowsPickedEffectTypeIsWhatTheLibraryStores)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    e2e::LibraryStoreOfTheTest library;
    ASSERT_TRUE(library.opened);
    DataBase& store = library.store;
    auto data = std::make_shared<DataManager>();
    const auto previousData = Core::Instance()->dataManager.exchange(data);
    e2e::MainWindowOnJack app(backend, {"--stateful", "--trace"}, "Parrow:00:0300", 0x1201);
    ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();

    // EFFECT TYPE, Pattern, once the pedal's working copy is in.
    ASSERT_TRUE(app.pumpUntil([&] { return app.device->history().size() >= 1; })) << "no working copy read";
    DropDownControlView* type = nullptr;
    ASSERT_TRUE(app.pumpUntil([&] {
        for (auto* view : app.window->findChildren<DropDownControlView*>())
            if (view->isVisible() && view->name->text() == QStringLiteral("EFFECT TYPE"))
                type = view;
        return type != nullptr;
    })) << "no EFFECT TYPE list";
    e2e::clickWidget(type->mainContainer);
    DropDownMenu* menu = nullptr;
    ASSERT_TRUE(app.pumpUntil([&] { return (menu = type->menu()) != nullptr; })) << "the list did not open";
    const std::size_t since = app.sim.output().size();
    bool picked = false;
    for (EditorDropDownMenuItem* row : menu->rows())
        if (!picked && row->linkedChoice.title == QStringLiteral("Pattern")) {
            row->button()->click();
            picked = true;
        }
    ASSERT_TRUE(picked) << "no Pattern in the list";
    EXPECT_TRUE(app.pumpUntilTrace([&](const std::string& text) {
        return text.find("param 19 4\n", since) != std::string::npos;
    })) << app.sim.output().substr(since);
    EXPECT_TRUE(app.pumpUntil([&] { return type->mainContainer->middleText == QStringLiteral("Pattern"); }));
    ASSERT_TRUE(app.pumpUntil([&] {
        const auto current = app.device->getCurrentPreset();
        return current && current->getJsonParameters().find("\"effect_type\":11,") != std::string::npos;
    }));

    // SAVE, Library, the Parrow's folder, "PATTERN ONE", SAVE.
    std::shared_ptr<PresetList::Node> selectedNode;
    auto selection = DC::Events::subscribeMessages(
        data->getPresetLibrary()->getEventBus(), {DC::Events::EventName::SetNodeSelected},
        [&](const DC::Events::Message& message) {
            selectedNode = message.record<DC::Events::EventName::SetNodeSelected>().node;
        },
        DC::Events::Delivery::MainThread);
    auto* top = app.screen<PresetTopPanelViewController>();
    ASSERT_TRUE(top);
    ASSERT_TRUE(app.pumpUntil([&] { return top->buttonSave()->isEnabled(); }));
    e2e::clickWidget(top->buttonSave());
    SaveAsViewController* sheet = nullptr;
    ASSERT_TRUE(app.pumpUntil([&] {
        sheet = qobject_cast<SaveAsViewController*>(app.controller->saveAsController.data());
        return sheet && sheet->presentation()->progress() == 1 && sheet->adapter() &&
               sheet->adapter()->getSaveInfo()->source != UISource::undefined;
    })) << "no sheet slid in";
    ASSERT_TRUE(chooseLibraryFolder(sheet, QStringLiteral("PATTERN ONE"), UIPedalType::parrow));
    e2e::clickWidget(sheet->saveButton());
    ASSERT_TRUE(app.pumpUntil([&] { return selectedNode != nullptr; })) << "the library selected nothing";
    EXPECT_EQ(selectedNode->getName(), "PATTERN ONE");
    const auto* row = dynamic_cast<const PresetList::PresetNode*>(selectedNode.get());
    ASSERT_TRUE(row) << "the library selected no preset";
    EXPECT_EQ(row->getEngine(), 11);
    selection.reset();

    std::optional<PresetRealmObject> stored;
    ASSERT_TRUE(app.pumpUntil([&] { return (stored = storedPreset(store, "PATTERN ONE")).has_value(); }));
    EXPECT_EQ(stored->engine, 11);
    const std::string json = stored->json ? *stored->json : std::string();
    for (const char* member : {"\"effect_type\":11", "\"Type encoder\":11", "\"time\":60"})
        EXPECT_NE(json.find(member), std::string::npos) << member << " in " << json;

    Core::Instance()->dataManager.store(previousData);
}

TEST(SaveAsInTheWindow, SavesIntoASlotAndIntoTheLibraryAndCancelSavesNothing)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    // The library first, as the application has it before any pedal.
    e2e::LibraryStoreOfTheTest library;
    ASSERT_TRUE(library.opened);
    DataBase& store = library.store;
    auto data = std::make_shared<DataManager>();
    const auto previousData = Core::Instance()->dataManager.exchange(data);
    e2e::MainWindowOnJack app(backend, {"--stateful", "--trace", "--knob=Drive=99"}, "Osmuth:00:0500", 0x1303);
    ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();

    int closed = 0;
    QObject listener;
    AppNotificationCenter::defaultCenter().addObserver(&listener, NotificationName::saveAsClosed,
                                                       [&closed](const AppNotification&) { ++closed; });
    auto* top = app.screen<PresetTopPanelViewController>();
    ASSERT_TRUE(top);
    // The sheet offers the slots read so far: it opens once slot 5 is in.
    ASSERT_TRUE(app.pumpUntil([&] {
        const auto slots = app.device->getPresetList();
        const auto five = slots.find(5);
        return five != slots.end() && five->second && top->buttonSave()->isEnabled();
    }));

    // SAVE: the sheet drops in over the veil and gets its model.
    const auto openSheet = [&]() -> SaveAsViewController* {
        if (!app.pumpUntil([&] { return top->buttonSave()->isEnabled(); }))
            return nullptr;
        e2e::clickWidget(top->buttonSave());
        SaveAsViewController* sheet = qobject_cast<SaveAsViewController*>(app.controller->saveAsController.data());
        if (!sheet)
            return nullptr;
        // In place, with the core's first model.
        const bool in = app.pumpUntil([&] {
            return sheet->presentation()->progress() == 1 && sheet->adapter() &&
                   sheet->adapter()->getSaveInfo()->source != UISource::undefined;
        });
        return in ? sheet : nullptr;
    };
    // The preset the pedal plays is edited on the pedal: its slot shows the
    // change, and so does the top panel.
    auto* list = app.screen<PedalPresetsViewController>();
    ASSERT_TRUE(list);
    const int left = app.device->getCurrentStatePtr()->mCurrentPresetNumber.load();
    ASSERT_GE(left, 0);
    ASSERT_NE(left, 5);
    const QString leftName = top->presetNameLabel()->text();
    const auto rowShown = [&](int number) -> PedalPresetCellModelPtr {
        for (const auto& row : list->adapter()->getPresetList())
            if (row && row->presetNumber == number)
                return row;
        return nullptr;
    };
    // Turned once the pedal's slot is read and the device takes changes made
    // on the pedal, which it holds off for a moment after the pedal first
    // names its preset.
    const auto json = std::dynamic_pointer_cast<DC::DCDevice>(app.device);
    ASSERT_TRUE(json);
    ASSERT_TRUE(app.pumpUntil([&] {
        return top->changedBadge()->isHidden() && rowShown(left) && json->reportedPresetNumber() == left &&
               !json->isSelectionSettling();
    }));
    ASSERT_TRUE(app.sim.signal(SIGUSR1));
    ASSERT_TRUE(app.pumpUntil([&] {
        const auto row = rowShown(left);
        return top->changedBadge()->isVisible() && row && row->isChanged;
    })) << "the edit on the pedal is not shown";

    SaveAsViewController* sheet = openSheet();
    ASSERT_TRUE(sheet) << "no sheet slid in";
    ASSERT_FALSE(sheet->adapter()->getPedalModel().empty());
    EXPECT_EQ(sheet->presentation()->veilColor(), QColor::fromRgbF(0, 0, 0, 0.7f));

    // Pedal, slot 5, "LEAD 2", SAVE: the pedal stores it; the sheet slides out.
    sheet->presetNameTextView()->setPlainText(QStringLiteral("LEAD 2"));
    if (sheet->adapter()->getSaveInfo()->source != UISource::pedal)
        sheet->newValueSelected(1, nullptr);
    const auto& slots = sheet->adapter()->getPedalModel();
    int row = -1;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i]->presetNumber == 5)
            row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    sheet->singleClickCell(row);
    std::size_t mark = app.sim.output().size();
    e2e::clickWidget(sheet->saveButton());
    EXPECT_TRUE(app.pumpUntilTrace([&](const std::string& text) {
        return text.find("in: F0", mark) != std::string::npos &&
               text.find(e2e::traced("LEAD 2"), mark) != std::string::npos;
    })) << app.sim.output().substr(mark);
    EXPECT_TRUE(app.pumpUntil([&] { return closed == 1 && !app.controller->saveAsController; }));
    EXPECT_TRUE(app.pumpUntil([&] {
        const auto held = app.device->getPresetList();
        const auto five = held.find(5);
        return five != held.end() && five->second && five->second->getName() == "LEAD 2";
    }));
    // The pedal is on slot 5 now, which the top panel shows; the slot left
    // shows what the pedal holds for it, without the edit saved into slot 5.
    EXPECT_TRUE(app.pumpUntil([&] {
        return top->presetNameLabel()->text() == QStringLiteral("LEAD 2") &&
               top->labelNumberPreset()->text() == QStringLiteral("05") && top->changedBadge()->isHidden();
    })) << top->presetNameLabel()->text().toStdString()
        << " " << top->labelNumberPreset()->text().toStdString();
    EXPECT_EQ(app.device->getCurrentStatePtr()->mCurrentPresetNumber.load(), 5);
    EXPECT_TRUE(app.pumpUntil([&] {
        const auto row = rowShown(left);
        return row && !row->isChanged && row->presetName == leftName;
    })) << "the slot left keeps the saved edit";
    // The pedal itself reports slot 5 as the one it plays.
    EXPECT_TRUE(app.pumpUntil([&] { return json->reportedPresetNumber() == 5; })) << json->reportedPresetNumber();

    // Library, the Osmuth's pedal folder, "LEAD 2", SAVE: the store holds it
    // in that folder, and the library selects it.
    std::shared_ptr<PresetList::Node> selectedNode;
    auto selection = DC::Events::subscribeMessages(
        data->getPresetLibrary()->getEventBus(), {DC::Events::EventName::SetNodeSelected},
        [&](const DC::Events::Message& message) {
            selectedNode = message.record<DC::Events::EventName::SetNodeSelected>().node;
        },
        DC::Events::Delivery::MainThread);
    sheet = openSheet();
    ASSERT_TRUE(sheet) << "SAVE did not open a sheet after the slot save";
    ASSERT_TRUE(chooseLibraryFolder(sheet, QStringLiteral("LEAD 2"), UIPedalType::osmuth));
    e2e::clickWidget(sheet->saveButton());
    ASSERT_TRUE(app.pumpUntil([&] { return selectedNode != nullptr; })) << "the library selected nothing";
    EXPECT_EQ(selectedNode->getName(), "LEAD 2");
    EXPECT_TRUE(app.pumpUntil([&] { return closed == 2 && !app.controller->saveAsController; }));
    EXPECT_TRUE(app.pumpUntil([&] { return storedInOsmuthFolder(store, "LEAD 2"); }));
    selection.reset();

    // The Osmuth's folder, with "LEAD 2" in it, folds and unfolds at its chevron.
    sheet = openSheet();
    ASSERT_TRUE(sheet) << "SAVE did not open a sheet after the library save";
    sheet->newValueSelected(0, nullptr);
    const auto leadShown = [&] {
        const auto& rows = sheet->adapter()->getLibraryModel();
        return std::any_of(rows.begin(), rows.end(), [](const std::shared_ptr<UINode>& row) {
            return row->nodeType() == UINodeType::preset && row->name == QStringLiteral("LEAD 2");
        });
    };
    sheet->updateExpandStateView();
    ASSERT_TRUE(app.pumpUntil([&] {
        const auto* animation = sheet->destinationAnimation();
        return !animation || animation->state() == QAbstractAnimation::Stopped;
    }));
    const auto chevronOfTheOsmuth = [&]() -> OrvelButton* {
        const auto& rows = sheet->adapter()->getLibraryModel();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->nodeType() == UINodeType::pedal && rows[i]->pedalType == UIPedalType::osmuth)
                if (auto* cell = qobject_cast<PedalTableCellView*>(sheet->tableView()->viewAtRow(static_cast<int>(i))))
                    return cell->shevronButton();
        return nullptr;
    };
    for (const bool shownBefore : {leadShown(), !leadShown()}) {
        OrvelButton* chevron = chevronOfTheOsmuth();
        ASSERT_TRUE(chevron) << "no chevron on the Osmuth's folder";
        e2e::clickWidget(chevron);
        EXPECT_TRUE(app.pumpUntil([&] { return leadShown() != shownBefore; })) << "the chevron did not fold or unfold";
    }

    // CANCEL: nothing reaches the pedal, the sheet goes.
    sheet->presetNameTextView()->setPlainText(QStringLiteral("NOT SAVED"));
    mark = app.sim.output().size();
    e2e::clickWidget(sheet->cancelButton());
    EXPECT_TRUE(app.pumpUntil([&] { return closed == 3 && !app.controller->saveAsController; }));
    EXPECT_EQ(app.sim.output().find(e2e::traced("NOT SAVED"), mark), std::string::npos);
    EXPECT_FALSE(storedInOsmuthFolder(store, "NOT SAVED"));

    AppNotificationCenter::defaultCenter().removeObserver(&listener);
    Core::Instance()->dataManager.store(previousData);
}
