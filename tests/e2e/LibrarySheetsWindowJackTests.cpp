// The library's backup and import sheets in the real main window, on the real
// engine and store against a stateful pedal-sim Osmuth over JACK: a stored
// backup is uploaded to the pedal from the backups tab's menu and renamed (an
// interrupt that comes as the upload ends leaves it done, and the sheet says
// so), and a preset file is previewed and imported into a folder of its own.

#include "MainWindowJackSupport.h"

#include "BackupRecord/Backup.h"
#include "BackupManager/BackupManager.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "Json/RapidJson.h"
#include "Models/DCPreset.h"
#include "Models/PedalPreset.h"
#include "SystemLayer/AppNotificationCenter.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Seams/FileDialogService.h"
#include "UI/Common/Widgets/LoaderOverlayView.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Controllers/PresetLibrary/ImportPresetsViewController.h"
#include "UI/Controllers/PresetLibrary/LibrarySheetParts.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"
#include "UI/Controllers/PresetLibrary/RenameBackupViewController.h"
#include "UI/Controllers/PresetLibrary/UploadBackupViewController.h"
#include "PedalPresetsJackSupport.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"
#include "Utils/ThreadPool.h"

#include "App/UI/Common/Widgets/ContextMenu/ContextMenuTestSupport.h"
#include "App/UI/Controllers/PresetLibrary/LibraryStoreTestSupport.h"
#include "Controllers/PresetLibrary/ExchangeMessages.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"

#include "JsonPedal.h"
#include "Models.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>

namespace {

using namespace std::chrono_literals;

// The backup the test stores: slots 3 to 5 of the simulated Osmuth under names of their own.
const std::map<int, std::string> kBackupSlots{{3, "GIG A"}, {4, "GIG B"}, {5, "GIG C"}};

// Drives the main window's library sheets through menus, buttons and text fields, and checks the
// outcome in what a sheet displayed, in the pedal's slots or the simulator's trace, and in what
// reached the disk. Each test sets up the application, a temporary folder, the database and a data
// manager in that order, keeps the window in an inner block, and afterwards undoes the shared
// settings. Work on other threads is awaited by pumping the event loop until a condition holds.
// For the interrupted upload, ProgressHold sits between presenter and window and stops the
// reporting thread at a chosen report.
std::shared_ptr<Backup> osmuthBackup(const std::string& serial)
{
    const auto model = PedalSim::findModel("Osmuth");
    if (!model)
        return nullptr;
    const PedalSim::JsonPedalStore pedal(*model);
    auto backup = std::make_shared<Backup>("Stage rig", "");
    backup->deviceType = DC::Osmuth;
    backup->esn = serial;
    backup->data = std::make_shared<BackupData>();
    for (const auto& [slot, name] : kBackupSlots) {
        // Starts from the simulator's own preset text and swaps nothing but the name: for slot 3,
        // "name":"Preset 3" becomes "name":"GIG A". If the text has no such name the result is
        // null, and the test stops there instead of uploading a backup with factory names.
        std::string text = pedal.presetText(slot);
        const std::string factory = "\"name\":\"Preset " + std::to_string(slot) + "\"";
        const auto at = text.find(factory);
        if (at == std::string::npos)
            return nullptr;
        text.replace(at, factory.size(), "\"name\":\"" + name + "\"");
        // The three maps share the slot number as key and must be filled together: slot 3 gets its
        // document, the name GIG A and the key "3".
        backup->data->presets[slot] = text;
        backup->presetsList[slot] = name;
        backup->presetKeys[slot] = std::to_string(slot);
    }
    return backup;
}

// The names the backup store's index file holds, as the next start reads them.
std::vector<std::string> indexedNames()
{
    const auto& store = BackupManager::shared();
    rapidjson::Document index;
    // Reads the file afresh instead of asking the store, so a rename held in memory alone would
    // not pass. Text that does not parse leaves the document null and gives an empty list; records
    // without a string name are passed over.
    index.Parse(BackupManager::loadIndex(store.getIndexPath()).c_str());
    std::vector<std::string> names;
    if (index.IsObject())
        for (const auto& record : index.GetObject())
            if (record.value.IsObject() && record.value.HasMember("name") && record.value["name"].IsString())
                names.emplace_back(record.value["name"].GetString());
    return names;
}

void rightClickAt(QWidget* widget, QPoint at)
{
    // The point is in the widget's own coordinates. sendEvent returns after the event has been
    // handled, so a menu opened by the click can be looked up right after this call.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    // The buttons still held after a release are none, whereas the press above lists the right
    // button as held.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// The Osmuth pedal folders of the stored library hold a folder of that name.
int storedOsmuthFolders(const std::string& name)
{
    // Asks the stored library, not the list on screen. A folder counts when it has exactly three
    // children, so an import written in part is not found, and one written twice under the same
    // name gives 2. No stored library gives 0.
    const auto root = librarystoretest::storedLibrary();
    int found = 0;
    if (root)
        for (const auto& pedal : root->children)
            if (pedal->getPedalType() == DC::Osmuth)
                for (const auto& child : pedal->children)
                    if (child->getName() == name && child->children.size() == 3)
                        ++found;
    return found;
}

// The library presenter's output, passed through, but for a look at each
// upload report on the core's thread before it goes on.
class ProgressHold : public PresetLibraryViewOutput {
public:
    ProgressHold(std::shared_ptr<PresetLibraryViewOutput> shown, std::function<void(float, bool)> look)
        : shown_(std::move(shown)), look_(std::move(look))
    {
    }
    void updateTripleTree(const PresetList::Columns& tables) override { shown_->updateTripleTree(tables); }
    void updateDataTree(const PresetList::NodeList& rows, std::shared_ptr<const Indexes> indexes) override
    {
        shown_->updateDataTree(rows, std::move(indexes));
    }
    void updateBackupTree(const PresetList::NodeList& rows) override { shown_->updateBackupTree(rows); }
    void updateProgress(const std::string& message, float progress, bool finished) override
    {
        // The look comes first, so a look that blocks also holds the report back from the window.
        look_(progress, finished);
        shown_->updateProgress(message, progress, finished);
    }
    void showPresetsLoader(bool shown) override { shown_->showPresetsLoader(shown); }
    void showPresetsPlaceholder(bool shown) override { shown_->showPresetsPlaceholder(shown); }
    void showBackupsLoader(bool shown) override { shown_->showBackupsLoader(shown); }
    void showBackupsPlaceholder(bool shown) override { shown_->showBackupsPlaceholder(shown); }

private:
    // Shared, so the wrapped output lives as long as this object may pass calls to it.
    std::shared_ptr<PresetLibraryViewOutput> shown_;
    // Must hold a callable, since it is called without a check and an empty std::function throws.
    std::function<void(float, bool)> look_;
};

} // namespace

TEST(LibrarySheetsInTheWindow, UploadsAndRenamesABackupAndImportsAFileIntoAFolder)
{
    // A whole pedal's slots are read, backed up and written message after
    // message: on a server cycling each millisecond, as USB-MIDI frames a
    // pedal's messages, each answer comes within one.
    e2e::PrivateJackServer jack("-1ms", 20000, e2e::PrivateJackServer::kOneMsPeriodFrames);
    E2E_PRIVATE_JACK_STARTED_OR_SKIP(jack);
    E2E_JACK_BACKEND_OR_SKIP(backend);
    // QApplication keeps referring to argc and argv, so they are locals declared ahead of it and
    // outlive it.
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    // Declared before the database, so it is destroyed after it and the files stay in place while
    // the database is open.
    storetest::TempFolder library;
    auto folders = std::make_shared<LinuxDefaultFolderProvider>(library.path() + "/data", library.path() + "/former",
                                                                library.path() + "/tmp");
    DataBase store(folders);
    ASSERT_EQ(store.start(DatabaseStartOption::Default).code, 0);
    DataBaseInterfaceOSX::init(store);
    auto data = std::make_shared<DataManager>();
    const auto previousData = Core::Instance()->dataManager.exchange(data);
    {
        e2e::MainWindowOnJack app(backend, {"--stateful", "--trace"}, "Osmuth:00:0500", 0x1303);
        ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();
        auto* panel = app.screen<PresetLibraryViewController>();
        auto* pedalList = app.screen<RightPedalPanelViewController>();
        ASSERT_TRUE(panel && panel->adapter() && pedalList && e2e::pedalPresetsAdapterOf(pedalList));
        PresetLibraryAdapter* adapter = panel->adapter();
        OrvelTableView* table = panel->mainTableView();
        // The pedal's slots are listed and one of them selected, which takes
        // the export focus from the library once: a selection made in the
        // library afterwards stays.
        ASSERT_TRUE(app.pumpUntil([&] {
            // Both the device and the panel must list all 300 slots, since the panel fills its
            // list separately; the pointer to the selected rows is checked before it is followed.
            const PedalPresetsAdapter* slots = e2e::pedalPresetsAdapterOf(pedalList);
            return app.device->getPresetList().size() == 300 && !slots->getLoadingState() &&
                   slots->getPresetList().size() == 300 && slots->selectedRows() && !slots->selectedRows()->empty();
        })) << app.listState(e2e::pedalPresetsAdapterOf(pedalList)->getPresetList().size(),
                             e2e::pedalPresetsAdapterOf(pedalList)->getLoadingState());

        const auto backup = osmuthBackup(app.serial);
        ASSERT_TRUE(backup);
        // Stored once the store has read its index, as at any later start.
        ASSERT_TRUE(BackupManager::shared().getBackupList());
        ASSERT_TRUE(BackupManager::shared().addBackup(backup));
        panel->tabButtonPressed(1);
        // Gives an index into the tree, or -1. The node type is compared as well, so a group row
        // with the same text is not taken for a backup.
        const auto rowNamed = [&](const QString& wanted) {
            const auto& rows = adapter->backupTree();
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i]->nodeType() == UINodeType::backup && rows[i]->name == wanted)
                    return static_cast<int>(i);
            return -1;
        };
        // The Osmuth group comes folded; its chevron lists the backup.
        ASSERT_TRUE(app.pumpUntil([&] { return adapter->showsBackups() && adapter->backupTree().size() == 1; }));
        // The chevron is named by the node's order value, not by its row index.
        adapter->chevronClicked(static_cast<int>(adapter->backupTree().front()->order),
                                LibraryStructs::TableViewType::main);
        // The row counts are compared too, because rowNamed finds an index in the adapter's tree
        // and chooseFromMenu uses it as a row of the table; until both agree, that could hit
        // another row.
        ASSERT_TRUE(app.pumpUntil([&] {
            return rowNamed(QStringLiteral("Stage rig")) >= 0 &&
                   table->numberOfRows() == static_cast<int>(adapter->backupTree().size());
        }));
        // The backup's row, selected and right-clicked: its menu, then one of its items.
        const auto chooseFromMenu = [&](const QString& backupName, const QString& item) {
            // Makes one attempt and does not wait: it gives false if the backup has no row, no
            // menu opened, or the item is absent or inactive.
            const int row = rowNamed(backupName);
            if (row < 0)
                return false;
            table->selectRowIndexes({row});
            // visualRect is in the viewport's coordinates, so the click goes to the viewport and
            // not to the table around it.
            rightClickAt(table->viewport(), table->visualRect(table->model()->index(row, 0)).center());
            auto* menu = qobject_cast<OrvelContextMenu*>(ContextMenuObserver::shared().openMenu());
            OrvelMenuItem* chosen = menu ? contextmenutest::rowTitled(*menu, item) : nullptr;
            if (!chosen || !chosen->isActive)
                return false;
            chosen->button()->click();
            return true;
        };

        // Rename: the sheet has the backup's texts; RENAME keeps the new ones, also on disk.
        ASSERT_TRUE(chooseFromMenu(QStringLiteral("Stage rig"), QStringLiteral("Rename")));
        // The sheet exists before it has slid in; a progress of 1.0 marks the end of the slide,
        // and the fields are used from then on.
        ASSERT_TRUE(app.pumpUntil([&] {
            return app.controller->renameBackupController &&
                   app.controller->renameBackupController->presentation()->progress() == 1.0;
        })) << "no rename sheet slid in";
        // A QPointer turns null when the sheet is deleted, which is bound to happen while the test
        // still holds it.
        QPointer<RenameBackupViewController> rename =
            qobject_cast<RenameBackupViewController*>(app.controller->renameBackupController.data());
        EXPECT_EQ(rename->nameTextView()->toPlainText(), QStringLiteral("Stage rig"));
        rename->nameTextView()->setPlainText(QStringLiteral("Gig backup"));
        rename->descriptionTextView()->setPlainText(QStringLiteral("Saturday"));
        rename->renameButton()->click();
        // The old name has to be gone as well, so a renamed copy beside the original would not
        // pass.
        ASSERT_TRUE(app.pumpUntil([&] {
            return !app.controller->renameBackupController && rowNamed(QStringLiteral("Gig backup")) >= 0 &&
                   rowNamed(QStringLiteral("Stage rig")) < 0;
        })) << "the renamed backup is not shown";
        EXPECT_EQ(indexedNames(), std::vector<std::string>{"Gig backup"});

        // Upload to: the one pedal is chosen; UPLOAD shows the core's reports, then the sheet goes.
        ASSERT_TRUE(app.pumpUntil([&] { return adapter->currentDeviceConnected(); }));
        // The menu is tried once, hence the wait for the connected pedal just above.
        ASSERT_TRUE(chooseFromMenu(QStringLiteral("Gig backup"), QStringLiteral("Upload to")));
        ASSERT_TRUE(app.pumpUntil([&] {
            return app.controller->uploadBackupController &&
                   app.controller->uploadBackupController->presentation()->progress() == 1.0;
        })) << "no upload sheet slid in";
        QPointer<UploadBackupViewController> upload =
            qobject_cast<UploadBackupViewController*>(app.controller->uploadBackupController.data());
        EXPECT_EQ(upload->backupName, QStringLiteral("Gig backup"));
        // Position 1 holds the label "1 - Osmuth", so the pedals start behind an entry at position
        // 0.
        EXPECT_EQ(upload->pedalDropdown()->value(), 1);
        EXPECT_EQ(upload->pedalDropdown()->choiceTexts().at(1), QStringLiteral("1 - Osmuth"));
        EXPECT_FALSE(upload->pedalDropdown()->isEnabled());
        upload->globalsCheckbox()->click();
        // What the sheet shows after each report the adapter relays.
        std::vector<std::string> shown;
        // Takes the place of the sheet's own callback but calls it first, then reads the text in a
        // step of its own on the main thread, when the sheet has been handed the report. The
        // pointer is checked there, as the sheet may be gone by then.
        adapter->setProgrssCallback([sheet = upload->getUpdateCallback(), upload,
                                     &shown](const QString& message, float progress, bool finished) {
            sheet(message, progress, finished);
            performOnMainThread([upload, &shown] {
                if (upload)
                    shown.push_back(upload->inProgressTextField()->text().toStdString());
            });
        });
        upload->createButton()->click();
        // Checked without pumping: the click itself has to change the stage.
        EXPECT_EQ(upload->stage(), UploadBackupViewController::Stage::progress);
        // A sheet counts as gone when it is deleted or when it has lost its parent, whichever is
        // seen first.
        ASSERT_TRUE(app.pumpUntil([&] { return !upload || !upload->parentWidget(); })) << "the upload sheet stayed";
        // Three presets give thirds, and the percentage is cut, not rounded: 2/3 shows as 66%. The
        // globals box was clicked before, and no report for globals is expected among these.
        EXPECT_EQ(shown, (std::vector<std::string>{"Uploading presets: 33%", "Uploading presets: 66%",
                                                   "Uploading presets: 100%", "Done: 100%"}));
        // The pedal's slots, read again after the upload, are the backup's.
        ASSERT_TRUE(app.pumpUntil([&] {
            // Looks at the whole list anew on each round; a slot that is absent or null counts as
            // not yet read, so the wait simply goes on.
            const auto slots = app.device->getPresetList();
            return slots.size() == 300 && std::all_of(kBackupSlots.begin(), kBackupSlots.end(), [&](const auto& slot) {
                       const auto it = slots.find(slot.first);
                       return it != slots.end() && it->second && it->second->getName() == slot.second;
                   });
        })) << "the pedal's slots are not the backup's";

        // Once more, interrupted as the last preset's report comes in: the
        // restore ends anyway, and the sheet shows that end, not an interrupt.
        ASSERT_TRUE(chooseFromMenu(QStringLiteral("Gig backup"), QStringLiteral("Upload to")));
        // The first sheet may still be held for a moment, so the controller must also differ from
        // it.
        ASSERT_TRUE(app.pumpUntil([&] {
            return app.controller->uploadBackupController && app.controller->uploadBackupController != upload &&
                   app.controller->uploadBackupController->presentation()->progress() == 1.0;
        })) << "no second upload sheet slid in";
        QPointer<UploadBackupViewController> again =
            qobject_cast<UploadBackupViewController*>(app.controller->uploadBackupController.data());
        // Clicked just when ticked, so the globals are left out whichever state the new sheet
        // opens with. The last preset's report then is the one that reaches full progress.
        if (again->globalsCheckbox()->isChecked())
            again->globalsCheckbox()->click();
        // The core's thread stops at the last preset's report until the interrupt has reached the core.
        const auto presenter = PresetLibraryPresenterWrapper::live()->getLibraryPresenter();
        // Kept so that the window's own output can be put back once the holder has done its work.
        const auto shownOutput = presenter->getOutput();
        std::atomic<bool> atLastPreset{false};
        std::promise<void> interrupted;
        // Let go in any case, so that a failed step leaves no thread waiting.
        struct LetGo {
            std::promise<void>& promise;
            bool done = false;
            void operator()()
            {
                // A promise may be set once and throws the second time, and both the explicit call
                // and the destructor come through here.
                if (!std::exchange(done, true))
                    promise.set_value();
            }
            // A failed ASSERT leaves the test by return, and then this is what frees the waiting
            // thread. letGo is declared after the promise, so the promise still exists when this
            // runs.
            ~LetGo() { (*this)(); }
        } letGo{interrupted};
        // The future is shared because a std::function needs a callable that can be copied, which
        // a plain future is not.
        auto holding = std::make_shared<ProgressHold>(
            shownOutput, [&atLastPreset, go = interrupted.get_future().share()](float progress, bool finished) {
                // Reports at 1/3 and 2/3 pass; the one at 3/3 that is not yet marked finished
                // waits. The exchange lets this happen once, and the finished report goes through.
                if (!finished && progress >= 1.0f && !atLastPreset.exchange(true))
                    go.wait();
            });
        presenter->setOutput(holding);
        // Drops the texts of the first upload, which would otherwise satisfy the check for "Done:
        // 100%" below.
        shown.clear();
        adapter->setProgrssCallback(
            [sheet = again->getUpdateCallback(), again, &shown](const QString& message, float progress, bool finished) {
                sheet(message, progress, finished);
                performOnMainThread([again, &shown] {
                    if (again)
                        shown.push_back(again->inProgressTextField()->text().toStdString());
                });
            });
        // The first upload sent the same names, so the search further down starts at this length
        // of the trace and sees the second upload alone.
        const std::size_t traced = app.sim.output().size();
        again->createButton()->click();
        // The cancel button is pressed once the reporting thread is known to be held, which fixes
        // the order of the two events instead of leaving it to timing.
        ASSERT_TRUE(app.pumpUntil([&] { return atLastPreset.load(); }));
        again->cancelBackupButton()->click();
        // Any cancel job handed to Qt's global pool has run before the held thread is let go. The
        // held report must itself not run on that pool, or this wait would not end.
        QThreadPool::globalInstance()->waitForDone();
        letGo();
        bool formShown = false;
        ASSERT_TRUE(app.pumpUntil([&] {
            // Remembered across rounds, because the form might be shown briefly and be gone again
            // by the time the sheet leaves.
            formShown = formShown || (again && again->stage() == UploadBackupViewController::Stage::form);
            return !again || !again->parentWidget();
        })) << "the upload sheet stayed";
        // The holder refers to locals of this block, so the former output returns before they go
        // out of scope.
        presenter->setOutput(shownOutput);
        EXPECT_FALSE(formShown) << "the sheet said the upload was interrupted";
        // Stops here on an empty list, as back() needs an element.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), "Done: 100%");
        // Every slot of the backup reached the pedal.
        for (const auto& [slot, slotName] : kBackupSlots)
            EXPECT_NE(app.sim.output().find(e2e::traced(slotName), traced), std::string::npos) << slotName;

        // File > Import of three presets, as a folder: the preview, then the
        // folder in the Osmuth folder and the library tab.
        const std::string file = library.path() + "/Live set.syx";
        {
            // Binary mode, and the messages are written one after another with nothing between
            // them, so one file carries three presets.
            std::ofstream out(file, std::ios::binary);
            for (const char* preset : {"Verse", "Chorus", "Bridge"}) {
                auto document = std::make_shared<Preset>();
                document->deviceType = DC::Osmuth;
                document->setJsonParameters(OsmuthDefaultPresets().front());
                document->setName(preset, true);
                const auto message = ExchangeMessages::jsonMessage(0x1303, document->getJsonParameters());
                out.write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
            }
        }
        // Answers in place of a file dialog. It refers to the local path, which is why the answer
        // is cleared before the block ends.
        FileDialogService::setOpenAnswer(
            [&](const FileDialogService::OpenRequest&) { return QStringList{QString::fromStdString(file)}; });
        // Used for both imports: posts the notification, waits for the sheet to finish sliding in
        // and gives null if it does not.
        const auto openPreview = [&]() -> ImportPresetsViewController* {
            AppNotificationCenter::defaultCenter().post(NotificationName::importPresets);
            const bool in = app.pumpUntil([&] {
                return app.controller->importPresetsController &&
                       app.controller->importPresetsController->presentation()->progress() == 1.0;
            });
            return in ? qobject_cast<ImportPresetsViewController*>(app.controller->importPresetsController.data())
                      : nullptr;
        };
        QPointer<ImportPresetsViewController> preview = openPreview();
        ASSERT_TRUE(preview) << "no import preview slid in";
        // The suggested folder name is the file's name without its extension, in capitals: "Live
        // set.syx" gives LIVE SET.
        EXPECT_EQ(preview->importAsFolderNameTextField()->text(), QStringLiteral("LIVE SET"));
        // The three presets and the pedal's row above them.
        EXPECT_EQ(preview->tableView()->numberOfRows(), 4);
        preview->importAsFolderButton()->click();
        preview->importButton()->click();
        ASSERT_TRUE(app.pumpUntil([&] {
            const auto& rows = adapter->dataTree();
            return !app.controller->importPresetsController && !adapter->showsBackups() &&
                   std::any_of(rows.begin(), rows.end(),
                               [](const auto& row) { return row->name == QStringLiteral("LIVE SET"); });
        })) << "the imported folder is not shown";
        // Every write asked so far is in before the store is read.
        const auto flushed = [&] {
            // Saves an empty set of nodes and waits for its callback. An answer that does not come
            // within 60 seconds gives false instead of a hang.
            std::promise<void> written;
            data->getPresetLibrary()->saveNodesToDatabase({}, [&](DCError) { written.set_value(); });
            return written.get_future().wait_for(60s) == std::future_status::ready;
        };
        ASSERT_TRUE(flushed());
        EXPECT_EQ(storedOsmuthFolders("LIVE SET"), 1);

        // The same file once more, CANCEL: nothing is added.
        preview = openPreview();
        ASSERT_TRUE(preview);
        preview->cancelButton()->click();
        ASSERT_TRUE(app.pumpUntil([&] { return !app.controller->importPresetsController; }));
        // Flushed before counting, so that a write wrongly started by the cancelled import would
        // be in the store and show up.
        ASSERT_TRUE(flushed());
        EXPECT_EQ(storedOsmuthFolders("LIVE SET"), 1);
        FileDialogService::setOpenAnswer({});
    }
    // The window and its engine ended with the block above, so they are done with the test's data
    // manager when the former one returns.
    Core::Instance()->dataManager.store(previousData);
    // The database is a local of this test, so the shared binding must be cleared before it is
    // destroyed.
    DataBaseBinding::setShared(nullptr);
}

TEST(LibrarySheetsInTheWindow, ALargeFileIsReadWithTheWindowAnsweringAndItsPresetsTakeItsModel)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    storetest::TempFolder library;
    auto folders = std::make_shared<LinuxDefaultFolderProvider>(library.path() + "/data", library.path() + "/former",
                                                                library.path() + "/tmp");
    DataBase store(folders);
    ASSERT_EQ(store.start(DatabaseStartOption::Default).code, 0);
    DataBaseInterfaceOSX::init(store);
    auto data = std::make_shared<DataManager>();
    const auto previousData = Core::Instance()->dataManager.exchange(data);
    {
        e2e::MainWindowOnJack app(backend, {"--stateful"}, "Osmuth:00:0500", 0x1303);
        ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();
        auto* panel = app.screen<PresetLibraryViewController>();
        ASSERT_TRUE(panel && panel->adapter());
        PresetLibraryAdapter* adapter = panel->adapter();

        // An Osmuth file as large as is read: a preset whose document names
        // no model, one with a bell in its name, one cut short, some 64 MiB of
        // tiny globals entries, and a last preset.
        const auto document = [](const std::string& preset, const std::string& product) {
            // Builds on the first default preset. The 8 is the length of "Osmuth" with its quotes,
            // so an empty product leaves an empty string in the document. Both texts must be
            // present, since replace throws when given the position of a failed search.
            std::string text = OsmuthDefaultPresets().front();
            text.replace(text.find("\"Osmuth\""), 8, "\"" + product + "\"");
            const std::string factory = "\"name\":\"Clean Jangle\"";
            text.replace(text.find(factory), factory.size(), "\"name\":\"" + preset + "\"");
            return ExchangeMessages::jsonMessage(0x1303, text);
        };
        const std::string file = library.path() + "/Big set.syx";
        {
            std::ofstream out(file, std::ios::binary);
            const auto put = [&](const std::vector<std::uint8_t>& bytes) {
                out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            };
            put(document("VERSE", ""));
            put(document("BELL\\u0007", "Osmuth"));
            // Half of the message is kept, so its closing F7 is gone and the next byte in the file
            // starts another message.
            auto cut = document("CUT", "Osmuth");
            cut.resize(cut.size() / 2);
            put(cut);
            // The length is given because the bytes contain zeros, at the first of which a plain C
            // string would end. With the 7 characters of JSON and the F7, one entry is 23 bytes.
            std::string tiny = std::string("\xF0\x00\x01\x55\x13\x03\x39\x7F\x01\x02\x01\x00\x00\x00\x00", 15);
            tiny += "{\"x\":1}\xF7";
            std::string block;
            // Stops at the first size of at least 1 MiB: 45591 entries, or 1048593 bytes. Written
            // 62 times, that is a little over 62 MiB without building it all in memory.
            while (block.size() < (1u << 20))
                block += tiny;
            for (int i = 0; i < 62; ++i)
                out << block;
            // Placed behind the bulk, so finding it in the preview shows that the reading went
            // through to the end.
            put(document("CHORUS", "Osmuth"));
        }
        FileDialogService::setOpenAnswer(
            [&](const FileDialogService::OpenRequest&) { return QStringList{QString::fromStdString(file)}; });
        // The window's own timer keeps firing while the file is read, and the
        // library shows how far the read has come.
        QStringList readingTexts;
        // A timer fires when the event loop runs, so a read that blocked the main thread would
        // leave no texts behind. Ticks with the loader hidden or its text empty are not recorded.
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const QString text = panel->loaderOverlayPresets()->textField()->text();
            if (!text.isEmpty() && panel->loaderOverlayPresets()->isVisible())
                readingTexts << text;
        });
        ticks.start(5);
        AppNotificationCenter::defaultCenter().post(NotificationName::importPresets);
        ASSERT_TRUE(app.pumpUntil([&] {
            return app.controller->importPresetsController &&
                   app.controller->importPresetsController->presentation()->progress() == 1.0;
        })) << "no import preview slid in";
        ticks.stop();
        ASSERT_FALSE(readingTexts.isEmpty()) << "the window did not answer while the file was read";
        // Each text recorded must be the full phrase with a number of one to three digits, such as
        // "Reading file: 7%".
        for (const auto& text : readingTexts)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^Reading file: \\d{1,3}%$")).match(text).hasMatch())
                << text.toStdString();
        // The text is cleared after the read, so the next use of the loader does not begin with an
        // old percentage.
        EXPECT_TRUE(panel->loaderOverlayPresets()->textField()->text().isEmpty());

        QPointer<ImportPresetsViewController> preview =
            qobject_cast<ImportPresetsViewController*>(app.controller->importPresetsController.data());
        // The message cut short is the one skipped and the bell is the one name changed; the tiny
        // entries count as neither.
        EXPECT_EQ(preview->summaryTextField()->text(), QStringLiteral("1 preset was skipped, 1 name was changed"));
        EXPECT_TRUE(preview->summaryTextField()->isVisible());
        // One row for the pedal and three for presets; asserted, because the elements are indexed
        // right after.
        ASSERT_EQ(adapter->importDataModel.size(), 4u);
        // A single pedal row means that VERSE, whose document names no model, was put with the
        // Osmuth presets.
        EXPECT_EQ(adapter->importDataModel[0]->pedalType, UIPedalType::osmuth);
        QStringList names;
        // Starts at 1 to pass over the pedal row; a row without a name would show up as an empty
        // string and fail the comparison.
        for (std::size_t i = 1; i < adapter->importDataModel.size(); ++i)
            names << adapter->importDataModel[i]->name.value_or(QString());
        EXPECT_EQ(names, (QStringList{QStringLiteral("VERSE"), QStringLiteral("BELL?"), QStringLiteral("CHORUS")}));
        // Here the folder button is left alone, so the presets are expected directly under the
        // pedal in the store.
        preview->importButton()->click();
        ASSERT_TRUE(app.pumpUntil([&] { return !app.controller->importPresetsController; }));

        // In the store they are Osmuth presets, and no folder of no model was made.
        std::promise<void> written;
        data->getPresetLibrary()->saveNodesToDatabase({}, [&](DCError) { written.set_value(); });
        ASSERT_EQ(written.get_future().wait_for(60s), std::future_status::ready);
        const auto root = librarystoretest::storedLibrary();
        ASSERT_TRUE(root);
        std::vector<std::string> stored;
        for (const auto& pedal : root->children) {
            // A preset kept without a model would show up as a pedal folder of type None.
            EXPECT_NE(pedal->getPedalType(), DC::None);
            if (pedal->getPedalType() == DC::Osmuth)
                for (const auto& child : pedal->children)
                    stored.push_back(child->getName());
        }
        // Compared as a list, so the order of the file has to survive the import as well.
        EXPECT_EQ(stored, (std::vector<std::string>{"VERSE", "BELL?", "CHORUS"}));
        // The answer refers to the path declared in this block, so it is cleared while that path
        // still exists.
        FileDialogService::setOpenAnswer({});
    }
    Core::Instance()->dataManager.store(previousData);
    DataBaseBinding::setShared(nullptr);
}
