// What a screen reader finds in each sheet: every field, button and row it
// can act on carries a name. The sheets open one after another over a main
// window holding the library panel, as the window lays them over itself.

#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Common/Widgets/EventFilteringViews.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetCellModel.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetTableCellView.h"
#include "UI/Controllers/PresetLibrary/ImportPresetsViewController.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"
#include "UI/Controllers/PresetLibrary/RenameBackupViewController.h"
#include "UI/Controllers/PresetLibrary/UploadBackupViewController.h"
#include "UI/Controllers/RightPedalPanel/CreateBackupViewController.h"
#include "UI/Controllers/SaveAs/SaveAsPresenterWrapper.h"
#include "UI/Controllers/SaveAs/SaveAsViewController.h"
#include "UI/Window/MainWindowController.h"

#include "App/UI/ScreenTestSupport.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

// The fields, buttons and rows of a sheet, by their role.
bool isFieldButtonOrRow(QAccessible::Role role)
{
    // Roles left out here, such as plain text or the table itself, are neither counted nor
    // reported, but unnamedBelow() still walks through them to reach their children.
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Row:
    case QAccessible::Cell:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
        return true;
    default:
        return false;
    }
}

std::string roleName(QAccessible::Role role)
{
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    // valueToKey() returns null for a value the enum has no key for, and a std::string must not be
    // built from null, so such a role is shown as its number.
    return key ? key : std::to_string(role);
}

// The shown fields, buttons and rows below `root` without a name, one line
// each, and how many were looked at.
void unnamedBelow(QAccessibleInterface* root, QString& lines, int& seen)
{
    // An invisible element ends the walk for its whole subtree, so hidden controls are neither
    // counted nor reported. A null root also ends here: a widget without an accessible interface
    // then yields an empty list and a count of 0.
    if (!root || !root->isValid() || root->state().invisible)
        return;
    if (isFieldButtonOrRow(root->role())) {
        // Counted before the name is looked at, so `seen` includes the unnamed ones too.
        ++seen;
        // A name made of spaces alone counts as missing.
        if (root->text(QAccessible::Name).trimmed().isEmpty()) {
            // An accessible element need not have a QObject behind it, as with the cells of a
            // table. The line then has an empty class and object name, and the role is what tells
            // the elements apart.
            QObject* object = root->object();
            lines +=
                QStringLiteral("\n  %1 %2 (%3)")
                    .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QString(),
                         object ? object->objectName() : QString(), QString::fromStdString(roleName(root->role())));
        }
    }
    // Goes on below elements already counted, so a button inside a row counts in addition to the
    // row.
    for (int index = 0; index < root->childCount(); ++index)
        unnamedBelow(root->child(index), lines, seen);
}

// Empty when every field, button and row of `sheet` has a name; else the list.
std::string unnamedIn(QWidget* sheet, int& seen)
{
    QString lines;
    // unnamedBelow() only adds to the count. Starting from 0 here lets a test pass the same
    // variable for sheet after sheet.
    seen = 0;
    unnamedBelow(QAccessible::queryAccessibleInterface(sheet), lines, seen);
    return lines.toStdString();
}

// Counts the cells of `table` a screen reader reads, and finds them named.
std::string rowsOf(OrvelTableView* table, int& rows)
{
    // The expected number comes from the table view, not from the accessible tree, so rows that
    // the tree leaves out show up as a difference.
    rows = table->numberOfRows();
    QString lines;
    int seen = 0;
    unnamedBelow(QAccessible::queryAccessibleInterface(table), lines, seen);
    // This is a lower limit only: buttons or fields inside the rows can raise `seen` above `rows`.
    // With 3 rows and 2 elements found, the result reads "only 2 of 3 rows reach the reader", even
    // if both have names.
    if (seen < rows)
        lines += QStringLiteral("\n  only %1 of %2 rows reach the reader").arg(seen).arg(rows);
    return lines.toStdString();
}

bool slidIn(SheetPresentation* presentation)
{
    // A sheet already fully in gives no further signal, so waiting for one would run into the ten
    // second limit and fail. No events are handled between this check and the spy, so the slide
    // cannot end unnoticed in between.
    if (presentation->progress() == 1.0)
        return true;
    QSignalSpy in(presentation, &SheetPresentation::slidIn);
    return in.wait(10000);
}

bool finished(QVariantAnimation* animation)
{
    // No animation at all counts as finished. A stopped one must return here too, since its
    // finished() signal has already gone out and wait() would not see another.
    if (!animation || animation->state() == QAbstractAnimation::Stopped)
        return true;
    QSignalSpy done(animation, &QAbstractAnimation::finished);
    return done.wait(10000);
}

struct NoBackup : CreateBackupViewControllerDelegate {
    void cancelButtonPressed() override {}
    void createButtonPressed(const QString&, const QString&) override {}
    void interruptButtonPressed() override {}
    void backupCreated(bool) override {}
    // Runs the completion at once, as there is no process to stop and the caller's next step hangs
    // on it.
    void stopProcess(std::function<void()> completion) override { completion(); }
};

struct SaveAsHost : SaveAsViewDelegate {
    void savePressed() override {}
    void closePressed() override {}
};

class EverySheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp() skips the test body, but TearDown() still runs. It copes with
        // a window that was never set, since resetting an empty unique_ptr does nothing.
        ASSERT_TRUE(app.hasGui());
        panel = new PresetLibraryViewController;
        panel->presenter = &bridge;
        controller = new MainWindowController;
        // The first test calls quitOrvel(), so the terminate step is replaced by an empty one that
        // leaves the test process running.
        controller->setTerminate([] {});
        MainWindowController::Screens screens;
        // Hands out the panel made above instead of a new one, so the tests can pass that same
        // pointer to the controller's button methods.
        screens.presetLibrary = [this] { return panel; };
        screens.sheets = MainWindowController::shellSheets();
        controller->setScreens(std::move(screens));
        controller->viewDidLoad();
        // From here `window` owns the controller. `controller` stays as a plain pointer to the
        // same object and is dangling once TearDown() has reset `window`.
        window.reset(controller);
        ASSERT_TRUE(screentest::showAndExpose(*controller, QRect(0, 0, 1152, 700)));

        // A backup of an Osmuth, selected in the backups tab.
        auto pedal = std::make_shared<UIPedalModel>(UIPedalType::osmuth);
        auto backup = std::make_shared<UIBackupModel>();
        backup->name = QStringLiteral("Rehearsal");
        backup->pedalType = UIPedalType::osmuth;
        backup->descriptionBackup = QStringLiteral("Every slot before the tour");
        adapter()->updateBackupTree({pedal, backup});
        // qWaitFor() keeps handling events while it checks, so an update that arrives through the
        // event loop gets in. The selection below needs both rows to be there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return adapter()->backupTree().size() == 2; }, 10000));
        // Row 0 is the pedal and row 1 the backup, so this selects the backup that the upload and
        // rename sheets are opened for.
        adapter()->storeSelectedRows({1}, LibraryStructs::TableViewType::main);
    }
    void TearDown() override
    {
        // The window goes first, while the application, the services and `bridge` still exist:
        // fixture members are destroyed only after TearDown(), and the panel holds a pointer to
        // `bridge`.
        window.reset();
        // Objects given to deleteLater() wait for an event loop, and none runs after the test
        // body. Sending these events now deletes them before the application goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    PresetLibraryAdapter* adapter() { return bridge.getAdapter(); }

    // An Osmuth folder with two presets, as an import file gives them.
    static PresetLibraryAdapter::Rows importRows()
    {
        auto pedal = std::make_shared<UIPedalModel>(UIPedalType::osmuth);
        PresetLibraryPresenterWrapper::setupPedalLogoBackground(*pedal);
        // The folder is open with two presets in it, so the import sheet's table has 1 + 2 = 3
        // rows, the number the test expects.
        pedal->isOpen = true;
        pedal->count = 2;
        PresetLibraryAdapter::Rows rows{pedal};
        int number = 0;
        for (const char* name : {"Morning Hall", "Tape Echo"}) {
            auto preset =
                std::make_shared<UIPresetModel>(QStringLiteral("Hall"), QStringLiteral("H"), QColor(0x4077B6));
            preset->name = QString::fromLatin1(name);
            preset->levelNode = 1;
            // Raised before use, so the presets are numbered 1 and 2, not from 0.
            preset->number = ++number;
            preset->pedalType = UIPedalType::osmuth;
            rows.push_back(preset);
        }
        return rows;
    }

    // Members are built in this order and destroyed in reverse, so the application is there before
    // the services and the bridge and outlives both.
    screentest::Application app;
    Platform::ScopedServices platform{[](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); }};
    PresetLibraryPresenterWrapper bridge{nullptr};
    PresetLibraryViewController* panel = nullptr;
    MainWindowController* controller = nullptr;
    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_F(EverySheet, EachSheetsFieldsButtonsAndRowsAreNamed)
{
    int seen = 0;
    int rows = 0;

    // Upload a backup to the pedal.
    controller->uploadBackupButtonPressed(panel);
    // qobject_cast gives null if the controller holds no sheet or one of another class, and the
    // ASSERT below stops the test before it is used. The QPointer turns null by itself when the
    // sheet is destroyed.
    QPointer<UploadBackupViewController> upload =
        qobject_cast<UploadBackupViewController*>(controller->uploadBackupController.data());
    ASSERT_TRUE(upload);
    ASSERT_TRUE(slidIn(upload->presentation()));
    EXPECT_EQ(unnamedIn(upload, seen), "") << "upload backup";
    // An empty list alone would also come from a sheet in which nothing was found. The minimum
    // count shows that the walk did reach the sheet's controls.
    EXPECT_GE(seen, 3);
    EXPECT_TRUE(screentest::saveScreen(*controller, "sheet-accessible-upload"));
    QTest::mouseClick(upload->cancelButton(), Qt::LeftButton);
    // Removes the sheet without waiting for it to slide out, unlike the rename and import sheets.
    // If the click had already destroyed it, the QPointer would be null and the delete would do
    // nothing.
    delete upload.data();

    // Rename a backup.
    controller->renameBackupButtonPressed(panel);
    QPointer<RenameBackupViewController> rename =
        qobject_cast<RenameBackupViewController*>(controller->renameBackupController.data());
    ASSERT_TRUE(rename);
    ASSERT_TRUE(slidIn(rename->presentation()));
    EXPECT_EQ(unnamedIn(rename, seen), "") << "rename backup";
    EXPECT_GE(seen, 4);
    {
        QSignalSpy out(rename->presentation(), &SheetPresentation::slidOut);
        QTest::mouseClick(rename->cancelButton(), Qt::LeftButton);
        // The next sheet opens only after this one has slid out, and wait() runs the event loop
        // that the slide needs to move on.
        ASSERT_TRUE(out.wait(10000));
    }

    // Import presets from a file: its rows too.
    adapter()->importAsFolderName = QStringLiteral("LIVE SET");
    // The sheet is asked for through the panel's adapter, not by a call on the controller. That it
    // then sits in importPresetsController shows that the request passed from the panel to the
    // main window.
    adapter()->showImportDialog(importRows());
    QPointer<ImportPresetsViewController> import =
        qobject_cast<ImportPresetsViewController*>(controller->importPresetsController.data());
    ASSERT_TRUE(import);
    ASSERT_TRUE(slidIn(import->presentation()));
    EXPECT_EQ(unnamedIn(import, seen), "") << "import presets";
    // The whole sheet was walked just above. This second walk starts at the table, so that its
    // count can be held against the number of rows.
    EXPECT_EQ(rowsOf(import->tableView(), rows), "") << "import presets";
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(screentest::saveScreen(*controller, "sheet-accessible-import"));
    {
        QSignalSpy out(import->presentation(), &SheetPresentation::slidOut);
        QTest::mouseClick(import->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(out.wait(10000));
    }

    // Create a backup of the pedal.
    {
        // Declared before the sheet, so it is destroyed after it: the sheet holds a pointer to it
        // for both delegates. This sheet is owned by the test and ends with the block, before the
        // quit alert appears.
        NoBackup nobody;
        auto create = std::make_unique<CreateBackupViewController>();
        create->setMainWindowControllerDelegate(&nobody);
        create->setPedalPresetsAdapterDelegate(&nobody);
        QSignalSpy slid(create->presentation(), &SheetPresentation::slidIn);
        create->showSelf(controller);
        ASSERT_TRUE(slid.wait(10000));
        EXPECT_EQ(unnamedIn(create.get(), seen), "") << "create backup";
        EXPECT_GE(seen, 4);
    }

    // The confirmation before quitting.
    controller->quitOrvel();
    // Has to be an ASSERT, since back() on an empty list is undefined.
    ASSERT_EQ(controller->shownAlerts().size(), 1);
    EXPECT_EQ(unnamedIn(controller->shownAlerts().back(), seen), "") << "quit confirmation";
    EXPECT_GE(seen, 2);
    EXPECT_TRUE(screentest::saveScreen(*controller, "sheet-accessible-alert"));
}

// The save-as sheet with its destination list open, on a pedal's slots and
// on the library's rows.
TEST_F(EverySheet, TheSaveAsSheetsFieldsButtonsAndRowsAreNamed)
{
    auto slotRows = [] {
        std::vector<PedalPresetCellModelPtr> slots;
        for (int i = 0; i < 3; ++i) {
            auto slot = std::make_shared<PedalPresetCellModel>();
            slot->presetNumber = i;
            slot->presetName = QStringLiteral("Slot %1").arg(i);
            slot->engine = QStringLiteral("R");
            slot->color = QColor(Qt::magenta);
            slot->pedalType = static_cast<int>(UIPedalType::osmuth);
            // The last of slots 0, 1 and 2 is marked empty, so the walk also covers how an empty
            // slot is named.
            slot->isEmpty = i == 2;
            slots.push_back(slot);
        }
        return slots;
    };
    auto libraryRows = [] {
        auto pedal = std::make_shared<UIPedalModel>(UIPedalType::osmuth, std::nullopt, QColor(Qt::red));
        pedal->count = 2;
        auto folder = std::make_shared<UIFolderModel>();
        folder->name = QStringLiteral("Songs");
        auto preset = std::make_shared<UIPresetModel>();
        preset->name = QStringLiteral("Lead");
        preset->engine = QStringLiteral("S");
        return std::vector<std::shared_ptr<UINode>>{pedal, folder, preset};
    };

    // Each round passes both lists to modelUpdated(), and the source in SaveInfo decides which one
    // the table shows.
    for (const UISource source : {UISource::pedal, UISource::library}) {
        SCOPED_TRACE(source == UISource::pedal ? "pedal" : "library");
        SaveAsPresenterWrapper saveBridge;
        SaveAsHost host;
        // Declared after the bridge and the host, so it is destroyed before them and its pointers
        // to both stay valid for its whole life.
        SaveAsViewController sheet;
        sheet.presenter = &saveBridge;
        saveBridge.linkController(&sheet);
        sheet.setDelegate(&host);
        sheet.resize(1152, 700);
        sheet.viewDidLoad();
        ASSERT_TRUE(screentest::showAndExpose(sheet, QRect(0, 0, 1152, 700)));
        saveBridge.getAdapter()->modelUpdated(std::make_shared<SaveInfo>(source, QStringLiteral("Lead")), libraryRows(),
                                              slotRows(), 1);
        // Opens the destination list. Its table is checked only once the animation has ended and
        // the table is no longer hidden, because the walk skips invisible elements.
        sheet.updateExpandStateView();
        ASSERT_TRUE(finished(sheet.destinationAnimation()));
        ASSERT_FALSE(sheet.tableView()->isHidden());

        int seen = 0;
        EXPECT_EQ(unnamedIn(&sheet, seen), "");
        EXPECT_GE(seen, 3);
        int rows = 0;
        EXPECT_EQ(rowsOf(sheet.tableView(), rows), "");
        EXPECT_EQ(rows, 3);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(sheet.tableView());
        ASSERT_TRUE(table && table->tableInterface());
        // Rows count from 0, so this is the second row: the slot with index 1, or the folder
        // "Songs" that follows the pedal in the library list.
        QAccessibleInterface* second = table->tableInterface()->cellAt(1, 0);
        ASSERT_TRUE(second);
        // A slot reads as its cell shows it: its number and its preset's name.
        const QString slotName =
            PedalPresetTableCellView::slotLabel(1, static_cast<int>(UIPedalType::osmuth)) + QStringLiteral(" Slot 1");
        EXPECT_EQ(second->text(QAccessible::Name), source == UISource::pedal ? slotName : QStringLiteral("Songs"));
        EXPECT_TRUE(screentest::saveScreen(sheet, source == UISource::pedal ? "sheet-accessible-save-as-pedal"
                                                                            : "sheet-accessible-save-as-library"));
    }
}
