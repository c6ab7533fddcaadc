// The library's three sheets on recording delegates: the upload sheet's
// pedal choice, enable rule, question, progress, interrupt, keys and close;
// the rename sheet's fields, rule and reports; the import sheet's rows and
// answers; and the panel's side of them (adapter getters, drops, renames).

#include "App/UI/GuiApplicationScope.h"
#include "BackupRecord/Backup.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "Shell/SheetFlags.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Common/Widgets/Popups/ChoiceListExpandMenu.h"
#include "UI/Controllers/PresetLibrary/ImportPresetsViewController.h"
#include "UI/Controllers/PresetLibrary/LibrarySheetParts.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"
#include "UI/Controllers/PresetLibrary/RenameBackupViewController.h"
#include "UI/Controllers/PresetLibrary/UploadBackupViewController.h"
#include "UI/Controllers/RightPedalPanel/CreateBackupViewController.h"

#include "Controllers/PresetLibrary/PresetLibraryRig.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QAbstractButton>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Every call a sheet makes of a delegate, as text.
class Calls {
public:
    // Sheets report from worker threads as well as from the test's own, so the list is touched
    // under the lock alone.
    void note(std::string call)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // Reading empties the list, so a comparison covers the calls made since the last one, and an
    // empty result means that nothing was told in between.
    std::vector<std::string> taken()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(calls_, {});
    }
    // Looks without taking, which makes it fit for a condition that is asked over and over; the
    // call is still there for taken() afterwards.
    bool has(const std::string& call)
    {
        std::lock_guard lock(mutex_);
        return std::find(calls_.begin(), calls_.end(), call) != calls_.end();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

std::string flag(bool on) { return on ? "1" : "0"; }

// One object stands in for both the panel and the main window. What the sheet tells either goes
// into one list, in the order it happened.
class UploadRecorder : public UploadBackupViewControllerDelegate, public CreateBackupViewControllerDelegate {
public:
    // UploadBackupViewControllerDelegate
    void cancelButtonPressed() override { calls.note("cancel"); }
    void loadButtonPressed(int pedal, int backup, bool presets, bool globals) override
    {
        // The parts are pedal key, backup row, then two digits for presets and globals. Pedal 2
        // and row 4 with presets off and globals on reads "load:2:4:01".
        calls.note("load:" + std::to_string(pedal) + ":" + std::to_string(backup) + ":" + flag(presets) +
                   flag(globals));
    }
    // On a worker thread.
    void interruptButtonPressed(std::function<void()> onCancel) override
    {
        std::lock_guard lock(mutex);
        // The answer is stored before the call is noted, so once a test sees "interrupt" in the
        // list, takeOnCancel() has something to give.
        onCancel_ = std::move(onCancel);
        calls.note("interrupt");
    }
    void backupLoaded(bool) override {}
    QStringList pedalList(UIPedalType type) override
    {
        calls.note("pedalList:" + std::to_string(static_cast<int>(type)));
        return pedals;
    }
    // CreateBackupViewControllerDelegate, as the main window
    void createButtonPressed(const QString&, const QString&) override {}
    void interruptButtonPressed() override {}
    void backupCreated(bool) override {}
    void stopProcess(std::function<void()>) override {}

    // The last interrupt's answer, taken once.
    std::function<void()> takeOnCancel()
    {
        std::lock_guard lock(mutex);
        // Gives an empty function when no interrupt has come or its answer was already taken, so
        // tests can poll it and cannot give one answer twice.
        return std::exchange(onCancel_, {});
    }

    QStringList pedals;
    Calls calls;

private:
    std::mutex mutex;
    std::function<void()> onCancel_;
};

// Two recorders write into one list with their names in front, which shows the order between what
// the adapter and the window are told.
class RenameRecorder : public RenameBackupViewControllerDelegate {
public:
    explicit RenameRecorder(std::string who) : who_(std::move(who)) {}
    void cancelRenameButtonPressed() override { calls->note(who_ + ":cancelRename"); }
    void cancelImportButtonPressed() override { calls->note(who_ + ":cancelImport"); }
    void renameButtonPressed(const QString& name, const QString& description) override
    {
        calls->note(who_ + ":rename:" + name.toStdString() + "|" + description.toStdString());
    }
    void importButtonPressed(const QString& name, const QString& description) override
    {
        calls->note(who_ + ":import:" + name.toStdString() + "|" + description.toStdString());
    }
    // Has to be set before the sheet can report, as the notes go straight through it. The list
    // belongs to the test.
    Calls* calls = nullptr;

private:
    std::string who_;
};

class ImportRecorder : public ImportPresetsViewDelegate {
public:
    void importPressed() override { calls.note("importPressed"); }
    void closeImportPressed() override { calls.note("closeImportPressed"); }
    void showImportDialog(const QString& name) override { calls.note("show:" + name.toStdString()); }
    Calls calls;
};

// A key pressed and released on `widget`, with its text.
void keyClick(QWidget* widget, int key, const QString& text = {})
{
    // sendEvent() delivers at once and to this widget whether or not it has the focus, so the
    // effect can be checked on the next line.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}
void keyClicks(QWidget* widget, const QString& text)
{
    // The key code comes from the upper-case letter and the text from the letter as given: "x" is
    // sent as the X key with the text "x".
    for (const QChar c : text)
        keyClick(widget, c.toUpper().unicode(), QString(c));
}
// click() does nothing on a button that is disabled, so a test that presses UPLOAD this way relies
// on the enable rule too.
void click(QAbstractButton* button) { button->click(); }

// Runs Qt's events until `done` holds; false after a generous limit.
bool until(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is asked before events are run, so one that already holds returns without
    // running any. It is asked again on each turn, which lets it do work of its own, such as
    // pumping another queue. The limit is a minute.
    while (!done()) {
        if (clock.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A window the sheets cover, with the application's main-thread hop and a
// close delay the test steps.
class LibrarySheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        window.resize(1152, 700);
        window.show();
    }

    std::unique_ptr<UploadBackupViewController> uploadSheet(QStringList pedals, UIPedalType type = UIPedalType::osmuth,
                                                            const QString& name = QStringLiteral("Gig backup"))
    {
        // The sheet asks its delegate for the pedals, so the list has to be in place before the
        // sheet gets the delegate and opens.
        upload.pedals = std::move(pedals);
        auto sheet = std::make_unique<UploadBackupViewController>();
        sheet->backupName = name;
        sheet->deviceType = type;
        // Shows up as the 4 in the "load:" calls.
        sheet->backupIndex = 4;
        sheet->setDelegate(&upload);
        sheet->setMainWindowControllerDelegate(&upload);
        // Instead of starting a timer, the work to do after the delay is put aside. A test can
        // look at the sheet during the delay and end it with stepDelays().
        sheet->setCloseDelay([this](QObject*, std::function<void()> work) { delayed.push_back(std::move(work)); });
        sheet->showSelf(&window);
        // Opening the sheet already asks for the pedals. Those calls are thrown away so that a
        // test begins with an empty list.
        upload.calls.taken();
        // The caller owns the sheet although the window is its parent. Destroying it takes it out
        // of the window, so it is not deleted twice.
        return sheet;
    }
    // Asks isHidden() and not isVisible(), so that the answer depends on what was done to the
    // control itself and not on whether its parents are on the screen.
    static bool inForm(const UploadBackupViewController& sheet)
    {
        return sheet.stage() == UploadBackupViewController::Stage::form &&
               sheet.contentHeight() == UploadBackupViewController::formHeight &&
               sheet.topOffset() == UploadBackupViewController::formTopOffset && !sheet.createButton()->isHidden() &&
               !sheet.cancelButton()->isHidden() && !sheet.pedalDropdown()->isHidden() &&
               sheet.progressIndicator()->isHidden() && sheet.cancelBackupButton()->isHidden();
    }
    static bool inProgress(const UploadBackupViewController& sheet)
    {
        return sheet.stage() == UploadBackupViewController::Stage::progress &&
               sheet.contentHeight() == UploadBackupViewController::progressHeight &&
               sheet.topOffset() == UploadBackupViewController::progressTopOffset && sheet.createButton()->isHidden() &&
               sheet.messageTitle()->isHidden() && !sheet.progressIndicator()->isHidden() &&
               !sheet.cancelBackupButton()->isHidden();
    }
    // Runs the close delays asked so far.
    void stepDelays()
    {
        // The list is swapped out first. Work that asks for another delay adds to the new list and
        // waits for the next step, and the list being walked does not change.
        auto due = std::exchange(delayed, {});
        for (auto& work : due)
            work();
    }
    static void key(QWidget& sheet, Qt::Key key) { keyClick(&sheet, key); }

    // The application is declared first because the window below needs it to be made and must be
    // gone before it ends.
    GuiApplicationScope app;
    Platform::ScopedServices platform{[](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); }};
    QWidget window;
    UploadRecorder upload;
    std::vector<std::function<void()>> delayed;
};

// The position of an entry is the key the sheet sends: 0 for no pedal, 1 and 2 for the pedals.
const QStringList kOnePedal{QStringLiteral("Not selected"), QStringLiteral("1 - Osmuth")};
const QStringList kTwoPedals{QStringLiteral("Not selected"), QStringLiteral("1 - Osmuth"),
                             QStringLiteral("2 - Osmuth")};

} // namespace

TEST(LibrarySheetText, NamesAreFittedAndProgressReadsInWholePercent)
{
    GuiApplicationScope app;
    // Ten units a character stand in for real font widths, which makes the results independent of
    // the fonts installed.
    const auto tenEach = [](const QString& text) { return 10.0 * text.size(); };
    // 18 letters measure exactly 180, and a text as wide as the limit is left whole.
    EXPECT_EQ(LibrarySheets::truncateString(QString(18, QLatin1Char('A')), tenEach, 180),
              QString(18, QLatin1Char('A')));
    // 19 letters measure 190 and are cut. 18 would fit, and six fewer are kept: 12 letters and the
    // dots, 150 units. The cut line is thus narrower than the limit.
    EXPECT_EQ(LibrarySheets::truncateString(QString(19, QLatin1Char('A')), tenEach, 180),
              QString(12, QLatin1Char('A')) + QStringLiteral("..."));
    // A character of two code units goes whole.
    const QString accents = QStringLiteral("e\u0301e\u0301e\u0301e\u0301");
    // Leaves the combining accents out of the count, so a letter with its accent measures 10
    // although it is two code units.
    const auto perCharacter = [](const QString& text) { return 10.0 * QString(text).remove(QChar(0x0301)).size(); };
    // Four letters measure 40 against 35. Three would fit, and six fewer than that leaves none, so
    // the dots stand alone.
    EXPECT_EQ(LibrarySheets::truncateString(accents, perCharacter, 35), QStringLiteral("..."));
    // Eight letters measure 80 against 70. Seven would fit and one is kept, together with its
    // accent.
    EXPECT_EQ(LibrarySheets::truncateString(accents + accents, perCharacter, 70), QStringLiteral("e\u0301..."));
    // The name upper-cased, in its quotes, on the question's second line.
    EXPECT_EQ(UploadBackupViewController::questionText(QStringLiteral("gig"), tenEach),
              QStringLiteral("ARE YOU SURE YOU WANT TO UPLOAD\n\u201CGIG\u201D TO THE PEDAL?"));
    struct Case {
        float progress;
        const char* shown;
    };
    // The percent is cut, not rounded, so 0.999 stays at 99% and an upload does not read 100%
    // before it is complete. NaN and infinity have no whole percent and read 0%.
    for (const Case c : {Case{0.456f, "Uploading presets: 45%"}, Case{0.999f, "Uploading presets: 99%"},
                         Case{1.0f, "Uploading presets: 100%"}, Case{0.0f, "Uploading presets: 0%"},
                         Case{std::nanf(""), "Uploading presets: 0%"},
                         Case{std::numeric_limits<float>::infinity(), "Uploading presets: 0%"}})
        EXPECT_EQ(
            UploadBackupViewController::progressText(QStringLiteral("Uploading presets:"), c.progress).toStdString(),
            c.shown);
}

TEST_F(LibrarySheetTest, UploadPedalChoiceAndEnableRule)
{
    // One pedal: chosen, nothing to open.
    {
        auto sheet = uploadSheet(kOnePedal);
        EXPECT_EQ(sheet->pedalDropdown()->value(), 1);
        EXPECT_FALSE(sheet->pedalDropdown()->isEnabled());
        EXPECT_TRUE(sheet->createButton()->isEnabled());
        // Calls the handler itself, since a real click would not get through to a disabled
        // dropdown. It must not open the menu either.
        sheet->pedalDropdown()->containerValueClicked();
        EXPECT_FALSE(sheet->findChild<ChoiceListExpandMenu*>());
        EXPECT_TRUE(UploadBackupViewController::anotherBackupViewIsExist());
        // The flag shared by the sheets is up together with the sheet's own one.
        EXPECT_TRUE(anotherSheetIsExist());
        EXPECT_EQ(sheet->messageTitle()->text(),
                  QStringLiteral("ARE YOU SURE YOU WANT TO UPLOAD\n\u201CGIG BACKUP\u201D TO THE PEDAL?"));
        EXPECT_TRUE(inForm(*sheet));
    }
    // Leaving the block destroyed the sheet without closing it, and that alone clears the flag.
    EXPECT_FALSE(UploadBackupViewController::anotherBackupViewIsExist());
    // No pedal: "Not selected" only, UPLOAD stays off.
    {
        auto sheet = uploadSheet({QStringLiteral("Not selected")});
        EXPECT_EQ(sheet->pedalDropdown()->value(), 0);
        EXPECT_FALSE(sheet->pedalDropdown()->isEnabled());
        EXPECT_FALSE(sheet->createButton()->isEnabled());
    }
    // Two: the menu lists all three; "Not selected" turns UPLOAD off.
    auto sheet = uploadSheet(kTwoPedals);
    // With a real choice the first pedal is taken beforehand, and the dropdown stays open to
    // change.
    EXPECT_EQ(sheet->pedalDropdown()->value(), 1);
    EXPECT_TRUE(sheet->pedalDropdown()->isEnabled());
    sheet->pedalDropdown()->containerValueClicked();
    auto* menu = sheet->findChild<ChoiceListExpandMenu*>();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->rows().size(), 3u);
    // The first argument is the key of the entry, not a text. 0 means no pedal, which counts as
    // not connected.
    sheet->pedalDropdown()->newValueSelected(0, menu);
    EXPECT_FALSE(sheet->pedalConnected());
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    // A choice may come without a menu, and it turns UPLOAD on again just as well.
    sheet->pedalDropdown()->newValueSelected(2, nullptr);
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    // Both boxes off: off; one on again: on.
    EXPECT_TRUE(sheet->presetsCheckbox()->isChecked());
    EXPECT_TRUE(sheet->globalsCheckbox()->isChecked());
    click(sheet->presetsCheckbox());
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    click(sheet->globalsCheckbox());
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    click(sheet->globalsCheckbox());
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    click(sheet->createButton());
    // Pedal 2, backup row 4, presets off and globals on: the choices made above and not the
    // defaults.
    EXPECT_EQ(upload.calls.taken(), (std::vector<std::string>{"load:2:4:01"}));
    EXPECT_TRUE(inProgress(*sheet));
}

TEST_F(LibrarySheetTest, KavrinthBackupsNeverRestoreGlobals)
{
    for (const UIPedalType type : {UIPedalType::cendral, UIPedalType::tessaly, UIPedalType::parrow}) {
        SCOPED_TRACE(static_cast<int>(type));
        auto sheet = uploadSheet(kOnePedal, type);
        EXPECT_TRUE(sheet->globalsCheckbox()->isHidden());
        // Hiding the box is not enough, because its check mark is what gets sent. It has to be off
        // as well, which gives the 0 at the end of "load:1:4:10".
        EXPECT_FALSE(sheet->globalsCheckbox()->isChecked());
        sheet->upload();
        EXPECT_EQ(upload.calls.taken(), (std::vector<std::string>{"load:1:4:10"}));
        sheet->interruptBackup();
        std::function<void()> answer;
        // The sheet asks for the interrupt on a worker thread, so the answer is not there at once.
        // The condition takes it as soon as it comes and keeps it in `answer`.
        ASSERT_TRUE(until([&] { return bool(answer = upload.takeOnCancel()); }));
        answer();
        ASSERT_TRUE(until([&] { return inForm(*sheet); }));
        // Going back to the form shows its controls again, and the globals box must be left out of
        // that for these types.
        EXPECT_TRUE(sheet->globalsCheckbox()->isHidden());
    }
}

TEST_F(LibrarySheetTest, ProgressThenAFinishedReportClosesAfterTheDelayAndTheSlide)
{
    auto sheet = uploadSheet(kOnePedal);
    // The slide has to be over before the upload starts; otherwise the later check that the sheet
    // has not begun to leave would compare with a moving value.
    ASSERT_TRUE(until([&] { return sheet->presentation()->progress() == 1.0; }));
    sheet->upload();
    upload.calls.taken();
    auto report = sheet->getUpdateCallback();
    // From another thread, as the library reports.
    std::thread([&] { report(QStringLiteral("Uploading presets:"), 0.456f, false); }).join();
    ASSERT_TRUE(until([&] { return !sheet->inProgressTextField()->text().isEmpty(); }));
    EXPECT_EQ(sheet->inProgressTextField()->text(), QStringLiteral("Uploading presets: 45%"));
    // The text shows whole percent but the value keeps its fraction. The tolerance covers 0.456
    // held as a float.
    EXPECT_NEAR(sheet->progressValue(), 45.6, 1e-4);
    report(QStringLiteral("Done:"), 1.0f, true);
    // A finished report does not close the sheet; it asks for the delay, which the fixture has put
    // aside.
    ASSERT_TRUE(until([&] { return !delayed.empty(); }));
    EXPECT_EQ(sheet->inProgressTextField()->text(), QStringLiteral("Done: 100%"));
    EXPECT_EQ(sheet->progressIndicator()->value(), 100);
    // Waits for the delay, then slides out; only then is it gone.
    EXPECT_TRUE(UploadBackupViewController::anotherBackupViewIsExist());
    EXPECT_DOUBLE_EQ(sheet->presentation()->progress(), 1.0);
    bool out = false;
    // Connected before the delay is stepped, so the end of the slide cannot slip past.
    QObject::connect(sheet->presentation(), &SheetPresentation::slidOut, [&out] { out = true; });
    stepDelays();
    // The slide has begun and the flag is still up: this sheet blocks others until it is out of
    // the window. The rename sheet lets go earlier, as its slide starts.
    EXPECT_TRUE(UploadBackupViewController::anotherBackupViewIsExist());
    ASSERT_TRUE(until([&] { return out; }));
    EXPECT_EQ(sheet->parentWidget(), nullptr);
    EXPECT_FALSE(UploadBackupViewController::anotherBackupViewIsExist());
    // A second finished report changes nothing; no delegate was told.
    report(QStringLiteral("Done:"), 1.0f, true);
    EXPECT_TRUE(until([&] { return true; }));
    stepDelays();
    EXPECT_TRUE(upload.calls.taken().empty());
}

TEST_F(LibrarySheetTest, ReturnUploadsOnlyWhileUploadShowsAndEscapeCancelsInTheFormOnly)
{
    // Return while UPLOAD is off: nothing, and the keys still listen.
    auto off = uploadSheet({QStringLiteral("Not selected")});
    // With no pedal UPLOAD is disabled, and Return follows the button's rule and does not go round
    // it.
    key(*off, Qt::Key_Return);
    EXPECT_TRUE(upload.calls.taken().empty());
    EXPECT_TRUE(off->listensToKeys());
    // Escape in the form: CANCEL, the window told, the sheet gone at once.
    key(*off, Qt::Key_Escape);
    EXPECT_EQ(upload.calls.taken(), (std::vector<std::string>{"cancel"}));
    // CANCEL in the form does not wait for a slide: the parent is gone when the key returns.
    EXPECT_EQ(off->parentWidget(), nullptr);
    EXPECT_FALSE(UploadBackupViewController::anotherBackupViewIsExist());
    // Keys no longer reach it.
    key(*off, Qt::Key_Escape);
    EXPECT_TRUE(upload.calls.taken().empty());

    auto sheet = uploadSheet(kOnePedal);
    key(*sheet, Qt::Key_Return);
    // Both boxes are on by default, hence the 11.
    EXPECT_EQ(upload.calls.taken(), (std::vector<std::string>{"load:1:4:11"}));
    EXPECT_TRUE(inProgress(*sheet));
    // Return that starts an upload also stops the keys, so the Escape below finds nobody listening
    // and the upload goes on.
    EXPECT_FALSE(sheet->listensToKeys());
    key(*sheet, Qt::Key_Escape);
    EXPECT_TRUE(upload.calls.taken().empty());
    EXPECT_EQ(sheet->parentWidget(), &window);

    // Escape in the progress stage only stops the keys.
    auto other = uploadSheet(kOnePedal);
    // Started directly and not by Return, so the keys still listen in the progress stage and the
    // Escape below does arrive.
    other->upload();
    upload.calls.taken();
    key(*other, Qt::Key_Escape);
    EXPECT_FALSE(other->listensToKeys());
    EXPECT_TRUE(upload.calls.taken().empty());
    EXPECT_TRUE(inProgress(*other));
}

TEST_F(LibrarySheetTest, AnInterruptBringsTheFormBackAndNoLateReportShowsOrCloses)
{
    auto sheet = uploadSheet(kTwoPedals);
    // Pedal 2 and globals off both differ from what a new sheet has, so the checks after the
    // interrupt can tell a kept choice from a fresh form.
    sheet->pedalDropdown()->newValueSelected(2, nullptr);
    click(sheet->globalsCheckbox());
    // Interrupted at once, before any report.
    sheet->upload();
    click(sheet->cancelBackupButton());
    // The button goes off with the first click, so one upload is not interrupted twice. It comes
    // on again with the form, ready for the next upload.
    EXPECT_FALSE(sheet->cancelBackupButton()->isEnabled());
    ASSERT_TRUE(until([&] { return upload.calls.has("interrupt"); }));
    // Reports before the answer are shown, and go when the form comes back.
    auto report = sheet->getUpdateCallback();
    report(QStringLiteral("Uploading presets:"), 0.3f, false);
    // The answer is taken on the test's thread, as the lambda is made, and given on another, as
    // the library may do. The sheet has to bring its form back on the main thread.
    std::thread([answer = upload.takeOnCancel()] { answer(); }).join();
    ASSERT_TRUE(until([&] { return inForm(*sheet); }));
    EXPECT_EQ(sheet->descriptionTextField()->text(), QStringLiteral("UPLOAD INTERRUPTED"));
    EXPECT_FALSE(sheet->descriptionTextField()->isHidden());
    // The notice has a colour of its own, which sets it apart from an ordinary description.
    EXPECT_EQ(sheet->descriptionTextField()->palette().color(QPalette::Text), QColor(0xF2, 0x55, 0x6F));
    EXPECT_TRUE(sheet->inProgressTextField()->text().isEmpty());
    // Text and bar are both reset, so the 30 percent reported before the answer does not show when
    // the next upload begins.
    EXPECT_EQ(sheet->progressIndicator()->value(), 0);
    EXPECT_TRUE(sheet->cancelBackupButton()->isEnabled());
    // The choice and boxes as they were; the keys stay stopped.
    EXPECT_EQ(sheet->pedalDropdown()->value(), 2);
    EXPECT_FALSE(sheet->globalsCheckbox()->isChecked());
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    EXPECT_TRUE(UploadBackupViewController::anotherBackupViewIsExist());
    // The stopped upload's last report, finished, neither shows nor closes.
    report(QStringLiteral("Done:"), 1.0f, true);
    EXPECT_TRUE(until([&] { return true; }));
    stepDelays();
    EXPECT_TRUE(inForm(*sheet));
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_TRUE(sheet->inProgressTextField()->text().isEmpty());
    // The next UPLOAD clears the notice.
    sheet->upload();
    EXPECT_TRUE(sheet->descriptionTextField()->text().isEmpty());
    EXPECT_TRUE(inProgress(*sheet));
}

TEST_F(LibrarySheetTest, AnUnansweredInterruptStillClosesOnTheFinishedReport)
{
    // A pedal that left: the library reports it as finished and never answers the interrupt.
    auto sheet = uploadSheet(kOnePedal);
    sheet->upload();
    sheet->interruptBackup();
    ASSERT_TRUE(until([&] { return upload.calls.has("interrupt"); }));
    // The interrupt's answer is left untaken, and the finished flag alone has to end the stage. If
    // the sheet waited for both, it would stay open with its button disabled.
    sheet->getUpdateCallback()(QStringLiteral("DEVICE NOT CONNECTED"), 0.0f, true);
    // Finished with progress 0 still asks for the close delay: the flag decides, not the percent.
    ASSERT_TRUE(until([&] { return !delayed.empty(); }));
    bool out = false;
    QObject::connect(sheet->presentation(), &SheetPresentation::slidOut, [&out] { out = true; });
    stepDelays();
    ASSERT_TRUE(until([&] { return out; }));
    EXPECT_EQ(sheet->parentWidget(), nullptr);
    EXPECT_FALSE(UploadBackupViewController::anotherBackupViewIsExist());
}

TEST_F(LibrarySheetTest, AClosedPedalsKeyEndsTheUploadThroughTheLibrary)
{
    // The real library core behind the bridge, a panel and its adapter: the
    // Osmuth backup in row 1 and no pedal of its model.
    LibraryTest::Rig rig;
    PresetLibraryPresenterWrapper bridge(rig.presenter);
    // The panel's side of the sheet, as the panel forwards it.
    struct Panel : UploadBackupViewControllerDelegate {
        void cancelButtonPressed() override {}
        void loadButtonPressed(int pedal, int backup, bool presets, bool globals) override
        {
            // Uploads go through the adapter, while the interrupt goes to the bridge directly.
            bridge->getAdapter()->uploadSelectedBackup(pedal, backup, presets, globals);
        }
        void interruptButtonPressed(std::function<void()> onCancel) override
        {
            bridge->cancelBackup(std::move(onCancel));
        }
        void backupLoaded(bool) override {}
        QStringList pedalList(UIPedalType) override { return bridge->getAdapter()->getPedalList(); }
        // Set below, once the struct exists, and needed before the sheet is given this delegate.
        PresetLibraryPresenterWrapper* bridge = nullptr;
    } panel;
    panel.bridge = &bridge;
    auto root = std::make_shared<PresetList::FolderNode>(DC::Osmuth);
    root->nodeType = PresetList::NodeType::Root;
    auto pedal = LibraryTest::pedalFolder(root, DC::Osmuth);
    // An unfolded pedal lists its backups, so the tree gets two rows: the pedal in 0 and the
    // backup in 1.
    pedal->isFolded = false;
    auto backup = std::make_shared<Backup>("Gig backup", "");
    backup->deviceType = DC::Osmuth;
    pedal->addChild(std::make_shared<PresetList::BackupNode>(backup));
    rig.presenter->backupLibraryUpdated(root);
    ASSERT_TRUE(until([&] {
        // Two queues take part: the rig's own, turned here, and Qt's, turned by until(). Waiting
        // on one of them alone would leave the rows undelivered.
        rig.main.pumpOnce();
        return bridge.getAdapter()->backupTree().size() == 2;
    }));
    // The adapter takes the backup to upload from the menu's rows, so row 1 is set as if the menu
    // had been opened on it.
    bridge.getAdapter()->selectedNodesForMenu =
        LibraryStructs::SelectedNodesSet(LibraryStructs::TableViewType::main, {1});
    // No pedal is connected, so the list holds the placeholder and nothing else. The choice of
    // pedal 1 below has to be put into the dropdown by hand.
    EXPECT_EQ(panel.pedalList(UIPedalType::osmuth), QStringList{QStringLiteral("Not selected")});

    auto sheet = std::make_unique<UploadBackupViewController>();
    sheet->backupName = QStringLiteral("Gig backup");
    sheet->deviceType = UIPedalType::osmuth;
    sheet->backupIndex = 1;
    // The sheet keeps a pointer to the panel. Being declared later, it is destroyed before the
    // panel, the bridge and the rig.
    sheet->setDelegate(&panel);
    sheet->setCloseDelay([this](QObject*, std::function<void()> work) { delayed.push_back(std::move(work)); });
    // Links the library's reports to this sheet; without it the failure below would not reach it.
    bridge.getAdapter()->setProgrssCallback(sheet->getUpdateCallback());
    sheet->showSelf(&window);
    // The pedal of key 1 is gone by the time UPLOAD is pressed.
    sheet->pedalDropdown()->setupChoiceControl({{0, QStringLiteral("Not selected")}, {1, QStringLiteral("1 - Osmuth")}},
                                               1);
    sheet->choiceFieldSelectValue(1);
    sheet->upload();
    // Asked before either queue has been turned again, so upload and interrupt meet in the library
    // with no report between them.
    sheet->interruptBackup();
    ASSERT_TRUE(until([&] {
        rig.main.pumpOnce();
        return !delayed.empty();
    }));
    // The upload ended, failed, before the interrupt was answered: its end is shown.
    EXPECT_EQ(sheet->inProgressTextField()->text(), QStringLiteral("DEVICE NOT CONNECTED 0%"));
    bool out = false;
    QObject::connect(sheet->presentation(), &SheetPresentation::slidOut, [&out] { out = true; });
    stepDelays();
    ASSERT_TRUE(until([&] { return out; }));
    EXPECT_FALSE(UploadBackupViewController::anotherBackupViewIsExist());

    // Without the interrupt the report shows.
    auto shown = std::make_unique<UploadBackupViewController>();
    shown->backupIndex = 1;
    shown->setDelegate(&panel);
    shown->setCloseDelay([this](QObject*, std::function<void()> work) { delayed.push_back(std::move(work)); });
    // The adapter keeps one callback, so the second sheet has to put its own in place of the first
    // one's.
    bridge.getAdapter()->setProgrssCallback(shown->getUpdateCallback());
    shown->showSelf(&window);
    // The labels are left empty because the key alone goes to the library.
    shown->pedalDropdown()->setupChoiceControl({{0, QString()}, {1, QString()}}, 1);
    shown->choiceFieldSelectValue(1);
    shown->upload();
    ASSERT_TRUE(until([&] {
        rig.main.pumpOnce();
        return !delayed.empty();
    }));
    // The same text as with the interrupt: asking for one does not change how a failed upload
    // ends.
    EXPECT_EQ(shown->inProgressTextField()->text(), QStringLiteral("DEVICE NOT CONNECTED 0%"));
    stepDelays();
}

TEST_F(LibrarySheetTest, RenameFieldsRuleAndReports)
{
    Calls calls;
    RenameRecorder owner("window");
    RenameRecorder adapter("adapter");
    // One list for both, so the comparisons below also check who was told first.
    owner.calls = adapter.calls = &calls;
    const auto open = [&](const QString& name, const QString& description) {
        auto sheet = std::make_unique<RenameBackupViewController>();
        // The texts are handed over before showSelf(), which puts them into the fields.
        sheet->backupName = name;
        sheet->backupDescription = description;
        sheet->setMainWindowControllerDelegate(&owner);
        sheet->setPresetLibraryAdapterDelegate(&adapter);
        sheet->showSelf(&window);
        return sheet;
    };
    auto sheet = open(QStringLiteral("Old"), QStringLiteral("Before the tour"));
    EXPECT_EQ(sheet->nameTextView()->toPlainText(), QStringLiteral("Old"));
    EXPECT_EQ(sheet->descriptionTextView()->toPlainText(), QStringLiteral("Before the tour"));
    // The name has the focus when the sheet opens, so typing changes it without a click.
    EXPECT_EQ(window.focusWidget(), sheet->nameTextView());
    EXPECT_TRUE(sheet->renameButton()->isEnabled());
    EXPECT_TRUE(RenameBackupViewController::anotherBackupViewIsExist());
    EXPECT_TRUE(anotherSheetIsExist());
    // The name alone decides RENAME.
    sheet->nameTextView()->clear();
    EXPECT_FALSE(sheet->renameButton()->isEnabled());
    sheet->descriptionTextView()->clear();
    // Text in the description does not help: with an empty name RENAME stays off.
    keyClicks(sheet->descriptionTextView(), QStringLiteral("x"));
    EXPECT_FALSE(sheet->renameButton()->isEnabled());
    // Return while off is a line break, which is text.
    keyClick(sheet->nameTextView(), Qt::Key_Return);
    EXPECT_EQ(sheet->nameTextView()->toPlainText(), QStringLiteral("\n"));
    EXPECT_TRUE(sheet->renameButton()->isEnabled());
    EXPECT_TRUE(calls.taken().empty());
    sheet->nameTextView()->clear();
    keyClicks(sheet->nameTextView(), QStringLiteral("G"));
    EXPECT_TRUE(sheet->renameButton()->isEnabled());
    // Blanks go as typed; Return renames as RENAME does.
    sheet->nameTextView()->setPlainText(QStringLiteral("  Gig backup "));
    // The description still reads "x" in the report: the key was used up by RENAME and added no
    // line break.
    keyClick(sheet->descriptionTextView(), Qt::Key_Return);
    // The adapter gets the new texts before the window is told to close the sheet. The adapter
    // forgets its row on cancel, so the order matters.
    EXPECT_EQ(calls.taken(), (std::vector<std::string>{"adapter:rename:  Gig backup |x", "window:cancelRename"}));
    // The window here only records, so the sheet is still open and a second press reports the same
    // again.
    click(sheet->renameButton());
    EXPECT_EQ(calls.taken(), (std::vector<std::string>{"adapter:rename:  Gig backup |x", "window:cancelRename"}));
    click(sheet->cancelButton());
    EXPECT_EQ(calls.taken(), (std::vector<std::string>{"window:cancelRename"}));

    // Escape in a field closes it telling nobody; the flag goes as the slide starts.
    auto escaped = open(QString(), QString());
    EXPECT_EQ(escaped->nameTextView()->toPlainText(), QString());
    EXPECT_FALSE(escaped->renameButton()->isEnabled());
    bool out = false;
    QObject::connect(escaped->presentation(), &SheetPresentation::slidOut, [&out] { out = true; });
    keyClick(escaped->descriptionTextView(), Qt::Key_Escape);
    // The flag is down while the sheet is still sliding out, unlike the upload sheet, which keeps
    // its flag until the slide ends.
    EXPECT_FALSE(RenameBackupViewController::anotherBackupViewIsExist());
    ASSERT_TRUE(until([&] { return out; }));
    EXPECT_EQ(escaped->parentWidget(), nullptr);
    EXPECT_TRUE(calls.taken().empty());

    // Import mode reports through the import operations.
    auto imports = open(QStringLiteral("Set"), QString());
    // Set after the sheet was opened and still in force, because the mode is looked at when the
    // sheet reports.
    imports->importMode = true;
    imports->rename();
    imports->cancel();
    // The first two come from rename() and the third from cancel(). Nothing follows the bar
    // because the description is empty.
    EXPECT_EQ(calls.taken(),
              (std::vector<std::string>{"adapter:import:Set|", "window:cancelImport", "window:cancelImport"}));
}

TEST_F(LibrarySheetTest, ImportSheetRowsAndAnswers)
{
    LibraryTest::Rig rig;
    PresetLibraryPresenterWrapper bridge(rig.presenter);
    auto* adapter = bridge.getAdapter();
    ImportRecorder host;
    // The adapter tells this delegate to open the import dialog, and the sheets below report to
    // the same object, so one list covers the whole way.
    adapter->setImportDelegate(&host);
    // Three presets read from "Live set.syx": the proposed name goes with the rows.
    auto read = std::make_shared<PresetList::FolderNode>(DC::Osmuth);
    for (const char* name : {"One", "Two", "Three"})
        LibraryTest::presetIn(read, name);
    adapter->importAsFolderName = QStringLiteral("LIVE SET");
    rig.presenter->presetsLoadedFromFile(read);
    // The host is asked within the call, so no events have to run first.
    EXPECT_EQ(host.calls.taken(), (std::vector<std::string>{"show:LIVE SET"}));
    // The proposed name is used up by the dialog, so it cannot turn up in the next import.
    EXPECT_TRUE(adapter->importAsFolderName.isEmpty());

    const auto open = [&] {
        auto sheet = std::make_unique<ImportPresetsViewController>();
        sheet->importAsFolderName = QStringLiteral("LIVE SET");
        sheet->setDelegate(&host);
        sheet->presenter = &bridge;
        // Loading and showing are separate steps, which lets the test see the sheet filled but not
        // yet placed in the window.
        sheet->viewDidLoad();
        return sheet;
    };
    auto sheet = open();
    EXPECT_EQ(sheet->importAsFolderNameTextField()->text(), QStringLiteral("LIVE SET"));
    EXPECT_FALSE(sheet->importAsFolderButton()->isChecked());
    // The rows come as it slides in.
    EXPECT_EQ(sheet->tableView()->numberOfRows(), 0);
    EXPECT_EQ(sheet->presentation()->progress(), 0.0);
    sheet->showSelf(&window);
    // The rows are there when showSelf() returns: one for the pedal and three for the presets.
    // Nothing has to be pumped.
    ASSERT_EQ(sheet->tableView()->numberOfRows(), 4);
    std::vector<int> heights;
    for (int row = 0; row < 4; ++row)
        heights.push_back(sheet->heightOfRow(sheet->tableView(), row));
    // The pedal's row is 42 high and the presets' rows 34.
    EXPECT_EQ(heights, (std::vector<int>{42, 34, 34, 34}));
    // A cell carries its identifier as object name, which shows which kind of cell was made for a
    // row.
    EXPECT_EQ(sheet->tableView()->viewAtRow(0)->objectName(), QStringLiteral("PedalTableCellView"));
    EXPECT_EQ(sheet->tableView()->viewAtRow(3)->objectName(), QStringLiteral("PresetTableCellView"));

    // IMPORT with the box off, then on; the library takes the decision first.
    sheet->import();
    // Closed once the library has answered (the window's sheet says how far
    // an import is meanwhile: PresetLibraryBridgeInTheWindow).
    EXPECT_TRUE(rig.pumpUntil([&] { return host.calls.has("importPressed"); }));
    EXPECT_EQ(host.calls.taken(), (std::vector<std::string>{"importPressed"}));
    EXPECT_FALSE(sheet->isImporting());
    // With the box off no folder name is left behind, and the presets do not go into a folder of
    // their own.
    EXPECT_TRUE(rig.interactor->importFolderName.empty());
    auto boxed = open();
    boxed->showSelf(&window);
    click(boxed->importAsFolderButton());
    EXPECT_TRUE(boxed->importAsFolderButton()->isChecked());
    rig.interactor->importFolderName = "Live set";
    boxed->import();
    EXPECT_TRUE(rig.pumpUntil([&] { return host.calls.has("importPressed"); }));
    host.calls.taken();
    // CANCEL and Escape confirm nothing; Escape closes on the next turn.
    auto cancelled = open();
    cancelled->showSelf(&window);
    // Put in by hand, so that the check after cancel() has something that must have been cleared.
    rig.interactor->importFolderName = "Live set";
    cancelled->cancel();
    EXPECT_TRUE(rig.interactor->importFolderName.empty());
    // CANCEL tells the host within the call, so no waiting is needed.
    EXPECT_EQ(host.calls.taken(), (std::vector<std::string>{"closeImportPressed"}));
    auto escaped = open();
    escaped->showSelf(&window);
    rig.interactor->importFolderName = "Live set";
    keyClick(escaped.get(), Qt::Key_Escape);
    // The decision is dropped at once, but the host hears of it a turn later. Until then the sheet
    // is still handling its key press and must not be taken away.
    EXPECT_TRUE(rig.interactor->importFolderName.empty());
    EXPECT_TRUE(host.calls.taken().empty());
    ASSERT_TRUE(until([&] { return host.calls.has("closeImportPressed"); }));
}

TEST_F(LibrarySheetTest, ThePanelsSideFillsTheSheetsAndRelaysProgress)
{
    LibraryTest::Rig rig;
    PresetLibraryPresenterWrapper bridge(rig.presenter);
    auto* adapter = bridge.getAdapter();
    // Without a selection or rows: empty and -1; progress without a callback does nothing.
    EXPECT_EQ(adapter->getSelectedBackupName(), QString());
    EXPECT_EQ(adapter->getSelectedBackupDescription(), QString());
    EXPECT_EQ(adapter->getActiveBackupPedalType(), UIPedalType::undefined);
    // -1 stands for "no backup", since 0 is a real row.
    EXPECT_EQ(adapter->getBackupIndex(), -1);
    adapter->updateProgress(QStringLiteral("x"), 0.5f, false);

    // Backup rows: the Osmuth folder, then "Gig" (with a description) and "Rehearsal".
    auto root = std::make_shared<PresetList::FolderNode>(DC::Osmuth);
    root->nodeType = PresetList::NodeType::Root;
    auto folder = LibraryTest::pedalFolder(root, DC::Osmuth);
    folder->isFolded = false;
    std::vector<std::shared_ptr<Backup>> backups;
    for (const char* name : {"Gig", "Rehearsal"}) {
        // "Gig" alone gets a description, so the checks can tell an empty one from one that was
        // not updated.
        auto backup = std::make_shared<Backup>(name, name[0] == 'G' ? "Before the tour" : "");
        backup->deviceType = DC::Osmuth;
        folder->addChild(std::make_shared<PresetList::BackupNode>(backup));
        // The test keeps the backups the library works on, so it can read after a rename which of
        // them was changed.
        backups.push_back(backup);
    }
    rig.presenter->backupLibraryUpdated(root);
    ASSERT_TRUE(until([&] {
        rig.main.pumpOnce();
        return adapter->backupTree().size() == 3;
    }));
    // With several rows selected the lowest one speaks for all: row 1, which is "Gig".
    adapter->storeSelectedRows({1, 2}, LibraryStructs::TableViewType::main);
    EXPECT_EQ(adapter->getSelectedBackupName(), QStringLiteral("Gig"));
    EXPECT_EQ(adapter->getSelectedBackupDescription(), QStringLiteral("Before the tour"));
    EXPECT_EQ(adapter->getActiveBackupPedalType(), UIPedalType::osmuth);
    adapter->storeSelectedRows({2}, LibraryStructs::TableViewType::main);
    EXPECT_EQ(adapter->getSelectedBackupDescription(), QString());
    // There are three rows, 0 to 2, so row 7 does not exist and gives an empty name.
    adapter->storeSelectedRows({7}, LibraryStructs::TableViewType::main);
    EXPECT_EQ(adapter->getSelectedBackupName(), QString());

    // A drop of row 2 opens the sheet for it although row 1 is selected, and
    // the dragged values are reset afterwards.
    struct Panel : PresetLibraryAdapterDelegate {
        void applyBackup(const QString& name, UIPedalType type) override
        {
            // The indexes are read inside the call, because the dragged ones are reset when it
            // returns. The note reads name, type, dragged row and backup row.
            seen.push_back(name.toStdString() + ":" + std::to_string(static_cast<int>(type)) + ":" +
                           std::to_string(adapter->getDraggedBackupIndex()) + ":" +
                           std::to_string(adapter->getBackupIndex()));
        }
        void renameBackup(const QString&, const QString&) override {}
        // Hands the row back to the adapter as the real panel does, so a drop runs the full round
        // from the bridge to applyBackup().
        void dropBackupOnPedal(int row) override { adapter->uploadTo(row); }
        void modelUpdated() override {}
        void iconFilterUpdated(bool) override {}
        void unselectTableView(const LibraryStructs::SelectedNodesSet&) override {}
        void startRenameNode(const LibraryStructs::SelectedNode&) override {}
        void setSelectedNodes(const LibraryStructs::SelectedNodesSet&) override {}
        void dragSessionUpdated(bool) override {}
        void selectionUpdated(bool) override {}
        void backupDeteted(const QList<int>&) override {}
        void presetDeteted(const QList<int>&) override {}
        void showPresetsPlaceholderText(bool) override {}
        void showBackupsPlaceholderText(bool) override {}
        void currentDeviceConnectionUpdated(bool) override {}
        void autocompleteUpdated(const Rows&, const Rows&) override {}
        void activateLibraryTab() override {}
        PresetLibraryAdapter* adapter = nullptr;
        std::vector<std::string> seen;
    } panel;
    panel.adapter = adapter;
    adapter->setDelegate(&panel);
    adapter->storeSelectedRows({1}, LibraryStructs::TableViewType::main);
    bridge.dropBackupOnPedal(2);
    // Without a row the name comes from the selection, and the dragged row is -1.
    adapter->uploadTo();
    // The drop gives row 2 for both indexes. The second call gives "Gig" from selected row 1 but
    // -1 as backup row: that index comes from a drag or the menu, not from the selected rows.
    EXPECT_EQ(panel.seen, (std::vector<std::string>{"Rehearsal:4:2:2", "Gig:4:-1:-1"}));
    EXPECT_EQ(adapter->getDraggedBackupIndex(), -1);
    EXPECT_EQ(adapter->getDraggedBackupName(), QString());
    EXPECT_EQ(adapter->getDraggedBackupPedalType(), UIPedalType::undefined);
    // The menu's rows decide the index while it is open.
    adapter->selectedNodesForMenu = LibraryStructs::SelectedNodesSet(LibraryStructs::TableViewType::main, {2, 1});
    // The menu's rows {2, 1} are sorted too, so the lower one is used.
    EXPECT_EQ(adapter->getBackupIndex(), 1);
    EXPECT_EQ(adapter->getPedalList(), QStringList{QStringLiteral("Not selected")});

    // Progress goes to the newest callback, on the calling thread.
    std::vector<std::string> got;
    adapter->setProgrssCallback([&](const QString& m, float, bool) { got.push_back("first:" + m.toStdString()); });
    // Replaces the first callback; the two are not both called.
    adapter->setProgrssCallback([&](const QString& m, float, bool) { got.push_back("second:" + m.toStdString()); });
    adapter->updateProgress(QStringLiteral("Done:"), 1.0f, true);
    // No events were run since the report, so it was passed on within the call. A sheet's callback
    // has to make the hop to the main thread itself.
    EXPECT_EQ(got, (std::vector<std::string>{"second:Done:"}));

    // A rename sends the index of the first row selected when the sheet was
    // asked for, the texts as typed, though the selection went meanwhile;
    // nothing once that sheet was confirmed or cancelled, or for none.
    adapter->storeSelectedRows({2, 1}, LibraryStructs::TableViewType::main);
    // Notes the row for the sheet that is about to open. The selection can change while the user
    // types, and the row noted here still holds.
    adapter->renameBackup(adapter->getSelectedBackupName(), QString());
    adapter->storeSelectedRows({}, LibraryStructs::TableViewType::main);
    adapter->renameButtonPressed(QStringLiteral("Gig backup "), QStringLiteral("new"));
    // The blank at the end is kept: neither the adapter nor the library trims the name.
    EXPECT_EQ(backups[0]->name, "Gig backup ");
    EXPECT_EQ(backups[1]->name, "Rehearsal");
    // The row was used up by the first confirmation, so a repeated one finds nothing to rename.
    adapter->renameButtonPressed(QStringLiteral("Other"), QString());
    adapter->storeSelectedRows({2}, LibraryStructs::TableViewType::main);
    adapter->renameBackup(adapter->getSelectedBackupName(), QString());
    // Cancelling gives up the noted row, so "Other" does not reach "Rehearsal" in row 2.
    adapter->cancelRenameButtonPressed();
    adapter->renameButtonPressed(QStringLiteral("Other"), QString());
    adapter->renameBackup(QString(), QString());
    adapter->storeSelectedRows({}, LibraryStructs::TableViewType::main);
    // The sheet is asked for again with nothing selected. This later request counts, so a row from
    // the one before it must not be renamed by the confirmation that follows.
    adapter->renameBackup(QString(), QString());
    adapter->renameButtonPressed(QStringLiteral("Other"), QString());
    EXPECT_EQ(backups[0]->name, "Gig backup ");
    EXPECT_EQ(backups[1]->name, "Rehearsal");
}
