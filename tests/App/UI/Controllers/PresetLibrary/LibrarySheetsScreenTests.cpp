// The library's three sheets as the main window lays them over itself for
// the library panel: the upload sheet's form, progress and interrupted form,
// the rename sheet and the import preview, each saved as a picture.

#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Common/Widgets/LoaderOverlayView.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Controllers/PresetLibrary/ImportPresetsViewController.h"
#include "UI/Controllers/PresetLibrary/LibrarySheetParts.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"
#include "UI/Controllers/PresetLibrary/RenameBackupViewController.h"
#include "UI/Controllers/PresetLibrary/UploadBackupViewController.h"
#include "UI/Window/MainWindowController.h"

#include "App/UI/ScreenTestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Answers the upload sheet as the library would: one pedal, and the
// interrupt confirmed at once.
class Library : public UploadBackupViewControllerDelegate {
public:
    void cancelButtonPressed() override {}
    void loadButtonPressed(int, int, bool, bool) override { ++uploads; }
    // The answer is given inside the call, so an interrupt needs no second step from the test
    // before the form can come back.
    void interruptButtonPressed(std::function<void()> onCancel) override { onCancel(); }
    void backupLoaded(bool) override {}
    QStringList pedalList(UIPedalType) override
    {
        // The position in the list is the pedal's key: 0 is the placeholder and 1 the one pedal
        // there is.
        return {QStringLiteral("Not selected"), QStringLiteral("1 - Osmuth")};
    }
    int uploads = 0;
};

// Waits until the sheet stands fully over the window, so that a picture does not catch it halfway.
// The progress is asked first, because a signal that has already been sent would leave the spy
// waiting until its ten seconds are over.
bool slidIn(SheetPresentation* presentation)
{
    if (presentation->progress() == 1.0)
        return true;
    QSignalSpy in(presentation, &SheetPresentation::slidIn);
    return in.wait(10000);
}

class LibrarySheetsScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        panel = new PresetLibraryViewController;
        // The panel gets its bridge before the window loads its screens, since the window asks for
        // the panel from then on.
        panel->presenter = &bridge;
        controller = new MainWindowController;
        controller->setTerminate([] {});
        MainWindowController::Screens screens;
        // The factory hands out the one panel the fixture made, so that the tests can reach it; it
        // suits a single window.
        screens.presetLibrary = [this] { return panel; };
        screens.sheets = MainWindowController::shellSheets();
        controller->setScreens(std::move(screens));
        controller->viewDidLoad();
        // From here the unique_ptr owns the window, and `controller` is a plain second pointer to
        // it that dangles once TearDown has reset the window.
        window.reset(controller);
        ASSERT_TRUE(screentest::showAndExpose(*controller, QRect(0, 0, 1152, 700)));

        // Two backups in the backups tab, the second selected.
        auto pedal = std::make_shared<UIPedalModel>(UIPedalType::osmuth);
        // The pedal's row comes first, so the two backups land in rows 1 and 2.
        PresetLibraryAdapter::Rows rows{pedal};
        for (const char* name : {"Rehearsal", "Gig backup for the long summer tour"}) {
            auto row = std::make_shared<UIBackupModel>();
            row->name = QString::fromLatin1(name);
            row->pedalType = UIPedalType::osmuth;
            row->descriptionBackup = QStringLiteral("Every slot before the tour");
            rows.push_back(row);
        }
        adapter()->updateBackupTree(rows);
        // The new rows reach the adapter's tree later, through Qt's events. Selecting row 2 has to
        // wait until all three are there, the pedal and two backups, or the selection would point
        // at nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return adapter()->backupTree().size() == 3; }, 10000));
        adapter()->storeSelectedRows({2}, LibraryStructs::TableViewType::main);
    }
    void TearDown() override
    {
        // The window goes first. Sheets given up with deleteLater() are destroyed when their
        // deferred delete is delivered, so that is forced before the flags are read. A flag still
        // set here would mean a sheet outlived its test.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(UploadBackupViewController::anotherBackupViewIsExist());
        EXPECT_FALSE(RenameBackupViewController::anotherBackupViewIsExist());
    }
    PresetLibraryAdapter* adapter() { return bridge.getAdapter(); }

    // Members are destroyed in reverse order: the window before the bridge its panel points to,
    // and the application last, as Qt's widgets need it.
    screentest::Application app;
    Platform::ScopedServices platform{[](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); }};
    PresetLibraryPresenterWrapper bridge{nullptr};
    PresetLibraryViewController* panel = nullptr;
    MainWindowController* controller = nullptr;
    std::unique_ptr<QWidget> window;
    Library library;
};

} // namespace

TEST_F(LibrarySheetsScreenTest, TheUploadSheetsFormProgressAndInterruptedForm)
{
    // The window fills the sheet from the selected backup, with the panel as
    // its delegate and its progress through the adapter.
    controller->uploadBackupButtonPressed(panel);
    UploadBackupViewController* made =
        qobject_cast<UploadBackupViewController*>(controller->uploadBackupController.data());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->backupName, QStringLiteral("Gig backup for the long summer tour"));
    EXPECT_EQ(made->deviceType, UIPedalType::osmuth);
    EXPECT_EQ(made->delegate(), static_cast<UploadBackupViewControllerDelegate*>(panel));
    EXPECT_EQ(made->parentWidget(), controller);
    // CANCEL takes the sheet out of the window and clears the flag but does not destroy it. The
    // test therefore deletes it, after copying the name that the next sheet is to show.
    QTest::mouseClick(made->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(made->parentWidget(), nullptr);
    EXPECT_FALSE(UploadBackupViewController::anotherBackupViewIsExist());
    const QString name = made->backupName;
    delete made;

    // The pictures with one pedal to choose.
    auto* sheet = new UploadBackupViewController(controller);
    // This sheet is made by hand, so the window is told of it here. Its name, type, delegate and
    // progress callback are set before showSelf(), which opens the form with them.
    controller->uploadBackupController = sheet;
    sheet->backupName = name;
    sheet->deviceType = UIPedalType::osmuth;
    sheet->setDelegate(&library);
    adapter()->setProgrssCallback(sheet->getUpdateCallback());
    sheet->showSelf(controller);
    ASSERT_TRUE(slidIn(sheet->presentation()));
    // The name has 35 characters and does not fit the line, so it is cut, with the dots inside the
    // closing quote.
    EXPECT_TRUE(sheet->messageTitle()->text().endsWith(QStringLiteral("...\u201D TO THE PEDAL?")));
    // The middle of the content lies at 294 in the form and again in the progress stage below. The
    // stages have their own heights and top offsets, so a change to one height needs its offset
    // changed with it.
    EXPECT_EQ(sheet->contentContainer()->y() + sheet->contentContainer()->height() / 2, 294);
    EXPECT_TRUE(screentest::saveScreen(*controller, "upload-form"));

    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_EQ(library.uploads, 1);
    // 0.456 is 45.6 percent and reads 45%, cut and not rounded. The report arrives through the
    // main thread's events, hence the wait for a text.
    adapter()->updateProgress(QStringLiteral("Uploading presets:"), 0.456f, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->inProgressTextField()->text().isEmpty(); }, 10000));
    EXPECT_EQ(sheet->inProgressTextField()->text(), QStringLiteral("Uploading presets: 45%"));
    EXPECT_EQ(sheet->contentContainer()->y() + sheet->contentContainer()->height() / 2, 294);
    EXPECT_TRUE(screentest::saveScreen(*controller, "upload-progress"));

    QTest::mouseClick(sheet->cancelBackupButton(), Qt::LeftButton);
    // The delegate agrees at once, yet the form comes back on a later turn of the events.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->stage() == UploadBackupViewController::Stage::form; }, 10000));
    EXPECT_EQ(sheet->descriptionTextField()->text(), QStringLiteral("UPLOAD INTERRUPTED"));
    EXPECT_TRUE(screentest::saveScreen(*controller, "upload-interrupted"));
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(UploadBackupViewController::anotherBackupViewIsExist());
}

TEST_F(LibrarySheetsScreenTest, TheRenameSheetAndTheImportPreview)
{
    controller->renameBackupButtonPressed(panel);
    RenameBackupViewController* rename =
        qobject_cast<RenameBackupViewController*>(controller->renameBackupController.data());
    ASSERT_TRUE(rename);
    ASSERT_TRUE(slidIn(rename->presentation()));
    EXPECT_EQ(rename->nameTextView()->toPlainText(), QStringLiteral("Gig backup for the long summer tour"));
    EXPECT_EQ(rename->descriptionTextView()->toPlainText(), QStringLiteral("Every slot before the tour"));
    EXPECT_EQ(controller->focusWidget(), rename->nameTextView());
    EXPECT_TRUE(screentest::saveScreen(*controller, "rename-backup"));
    // CANCEL: the window slides it out and forgets it.
    QPointer<RenameBackupViewController> held(rename);
    // The spy is set before the click, so the end of the slide cannot be missed. The flag falls
    // with the click itself; the window's pointer is checked after the slide.
    QSignalSpy out(rename->presentation(), &SheetPresentation::slidOut);
    QTest::mouseClick(rename->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(RenameBackupViewController::anotherBackupViewIsExist());
    ASSERT_TRUE(out.wait(10000));
    EXPECT_FALSE(controller->renameBackupController);

    // The rows read from "Live set.syx", through the adapter as the library hands them over.
    auto pedal = std::make_shared<UIPedalModel>(UIPedalType::osmuth);
    PresetLibraryPresenterWrapper::setupPedalLogoBackground(*pedal);
    pedal->isOpen = true;
    pedal->count = 3;
    PresetLibraryAdapter::Rows rows{pedal};
    int number = 0;
    for (const char* name : {"Morning Hall", "Tape Echo", "Shimmer Pad"}) {
        auto preset = std::make_shared<UIPresetModel>(QStringLiteral("Hall"), QStringLiteral("H"), QColor(0x4077B6));
        preset->name = QString::fromLatin1(name);
        preset->levelNode = 1;
        preset->number = ++number;
        preset->pedalType = UIPedalType::osmuth;
        rows.push_back(preset);
    }
    // While the file is read the library list shows how far the read has come.
    adapter()->importPresetsFromFileProgress(0.456);
    LoaderOverlayView* reading = panel->loaderOverlayPresets();
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->textField()->text(), QStringLiteral("Reading file: 45%"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading->isVisible(); }, 10000));
    EXPECT_TRUE(screentest::saveScreen(*controller, "import-reading"));
    adapter()->importAsFolderName = QStringLiteral("LIVE SET");
    // The read left two messages out and cleaned one name.
    adapter()->importPresetsFromFileSummary(2, 1);
    // The folder name and the summary counts are handed over before this call, because the sheet
    // it opens shows both.
    adapter()->showImportDialog(rows);
    ImportPresetsViewController* import =
        qobject_cast<ImportPresetsViewController*>(controller->importPresetsController.data());
    ASSERT_TRUE(import);
    EXPECT_EQ(import->importAsFolderNameTextField()->text(), QStringLiteral("LIVE SET"));
    ASSERT_TRUE(slidIn(import->presentation()));
    // One pedal row and its three presets.
    EXPECT_EQ(import->tableView()->numberOfRows(), 4);
    // Each count picks its own wording: 2 gives "presets were", 1 gives "name was".
    EXPECT_EQ(import->summaryTextField()->text(), QStringLiteral("2 presets were skipped, 1 name was changed"));
    EXPECT_TRUE(import->summaryTextField()->isVisible());
    // The read is over: the list's indicator has no text any more.
    EXPECT_TRUE(reading->textField()->text().isEmpty());
    EXPECT_TRUE(screentest::saveScreen(*controller, "import-preview"));
    QSignalSpy gone(import->presentation(), &SheetPresentation::slidOut);
    QTest::mouseClick(import->importButton(), Qt::LeftButton);
    ASSERT_TRUE(gone.wait(10000));
    // The window forgets the sheet after the slide, which lets the loop below open a new one from
    // the same rows.
    EXPECT_FALSE(controller->importPresetsController);

    // Return presses IMPORT, the sheet's default button, as a click does: from the
    // sheet itself and from its check box.
    for (const bool fromBox : {false, true}) {
        adapter()->showImportDialog(rows);
        import = qobject_cast<ImportPresetsViewController*>(controller->importPresetsController.data());
        ASSERT_TRUE(import);
        ASSERT_TRUE(slidIn(import->presentation()));
        QWidget* target = import;
        if (fromBox) {
            import->importAsFolderButton()->setFocus(Qt::TabFocusReason);
            target = import->importAsFolderButton();
        }
        // Return is sent to the target itself, so the second pass shows that a focused check box
        // does not keep the key.
        QSignalSpy closed(import->presentation(), &SheetPresentation::slidOut);
        QTest::keyClick(target, Qt::Key_Return);
        ASSERT_TRUE(closed.wait(10000)) << "from the check box: " << fromBox;
        EXPECT_FALSE(controller->importPresetsController);
    }
}
