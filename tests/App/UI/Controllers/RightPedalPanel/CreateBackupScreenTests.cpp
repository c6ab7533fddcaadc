// The create backup sheet: its two layouts, keys, results and stop, on a
// recording adapter and a recording main window; and the main window's side
// of it (the sheet it lays over itself, keeps and forgets).

#include "UI/Controllers/RightPedalPanel/CreateBackupViewController.h"

#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "Shell/SheetFlags.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Window/MainWindowController.h"

#include "App/UI/ScreenTestSupport.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace {

// Records what the sheet asks of either delegate; the stop completion is
// kept for the test to run.
class Recorder : public CreateBackupViewControllerDelegate {
public:
    void cancelButtonPressed() override
    {
        // Recorded before the hook runs, so the call is on the list even when the hook closes the
        // sheet.
        note("cancel");
        if (onCancel)
            onCancel();
    }
    void createButtonPressed(const QString& name, const QString& description) override
    {
        // Name and description are joined untrimmed with a bar: "  Gig" and "Live set!" are
        // recorded as "create:  Gig|Live set!".
        note("create:" + name.toStdString() + "|" + description.toStdString());
    }
    void interruptButtonPressed() override { note("interrupt"); }
    void backupCreated(bool success) override { note(success ? "created:true" : "created:false"); }
    // Called on the engine's global queue.
    void stopProcess(std::function<void()> completion) override
    {
        // Both the call and its completion are stored under one lock, so a test that sees "stop"
        // on the list can count on the completion being there to take.
        std::lock_guard lock(mutex);
        calls.push_back("stop");
        stopped = std::move(completion);
    }

    std::vector<std::string> taken()
    {
        std::lock_guard lock(mutex);
        // Reading empties the list, so each check sees just the calls made since the last one.
        return std::exchange(calls, {});
    }
    bool asked(const std::string& call)
    {
        std::lock_guard lock(mutex);
        // Leaves the list as it is, so a test can poll this and still compare the whole sequence
        // with taken() afterwards.
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    std::function<void()> takeStopCompletion()
    {
        std::lock_guard lock(mutex);
        // The completion is moved out and the lock released before the caller runs it, so it may
        // call back into this recorder without deadlock.
        return std::exchange(stopped, {});
    }

    // Not covered by the mutex: the tests set it, and the click that triggers it happens on their
    // own thread.
    std::function<void()> onCancel;

private:
    void note(std::string call)
    {
        // The mutex is not recursive, so a caller must not already hold it.
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    // Guards the call list and the stop completion, which the engine's queue and the test's thread
    // both touch.
    std::mutex mutex;
    std::vector<std::string> calls;
    std::function<void()> stopped;
};

// A window the sheets cover, with the main-thread hop of the application.
class BackupSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(0x2C, 0x2D, 0x30));
        // The palette shows only with background filling switched on, which follows; together they
        // give the saved pictures a plain dark backdrop.
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        ASSERT_TRUE(screentest::showAndExpose(window, {100, 100, 900, 700}));
    }

    // A sheet over the window, slid in, its delegates the recorders.
    std::unique_ptr<CreateBackupViewController> openSheet()
    {
        auto sheet = std::make_unique<CreateBackupViewController>();
        // Both delegates are set before the sheet is shown, so even its earliest call would be
        // recorded.
        sheet->setMainWindowControllerDelegate(&mainWindow);
        sheet->setPedalPresetsAdapterDelegate(&adapter);
        // The spy is created before the sheet starts to move, so the end of the slide cannot be
        // missed.
        QSignalSpy slid(sheet->presentation(), &SheetPresentation::slidIn);
        sheet->showSelf(&window);
        // An ASSERT macro returns without a value and would not compile in a function that returns
        // a sheet, hence the non-fatal check.
        EXPECT_TRUE(slid.wait(10000));
        return sheet;
    }
    static bool slideOut(CreateBackupViewController& sheet)
    {
        // A sheet that has already slid out has sent its signal; waiting for another would run
        // into the ten-second limit and report failure.
        if (sheet.presentation()->progress() == 0 && sheet.state() == CreateBackupViewController::State::closing)
            return true;
        QSignalSpy out(sheet.presentation(), &SheetPresentation::slidOut);
        return out.wait(10000);
    }
    static void type(QWidget* field, const QString& text)
    {
        // Typing adds to what the field holds: two blanks followed later by "Gig" leave "  Gig".
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    static bool inProgressLayout(const CreateBackupViewController& sheet)
    {
        // isHidden() asks about the widget's own flag, whatever its parents' state, so the layout
        // can be judged even when the sheet itself is not on screen.
        return sheet.contentHeight() == CreateBackupViewController::progressHeight &&
               sheet.topOffset() == CreateBackupViewController::progressTopOffset && sheet.nameView()->isHidden() &&
               sheet.descriptionView()->isHidden() && sheet.createButton()->isHidden() &&
               sheet.cancelButton()->isHidden() && sheet.infoLabel()->isHidden() &&
               !sheet.progressIndicator()->isHidden() && !sheet.inProgressTextField()->isHidden() &&
               !sheet.cancelBackupButton()->isHidden();
    }
    static bool inEnteringLayout(const CreateBackupViewController& sheet)
    {
        // The reverse of the progress check for each control, so both can never hold at once. A
        // failed sheet fits neither, since it shows CANCEL but not CREATE.
        return sheet.contentHeight() == CreateBackupViewController::enteringHeight &&
               sheet.topOffset() == CreateBackupViewController::enteringTopOffset && !sheet.nameView()->isHidden() &&
               !sheet.descriptionView()->isHidden() && !sheet.createButton()->isHidden() &&
               !sheet.cancelButton()->isHidden() && !sheet.infoLabel()->isHidden() &&
               sheet.progressIndicator()->isHidden() && sheet.inProgressTextField()->isHidden() &&
               sheet.cancelBackupButton()->isHidden();
    }
    // Lets the queued main-thread work run.
    static void settle()
    {
        // Several rounds, because work run in one round may queue more for the next. It does not
        // wait for work that another thread has yet to post; qWaitFor serves for that.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    screentest::Application app;
    // Calls the sheet sends to the main thread arrive through this hook as queued events, so a
    // test must process events before it sees their effect.
    Platform::ScopedServices platform{[](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); }};
    QWidget window;
    // Two recorders of one type, so that a test can tell which delegate was called and that the
    // other was left alone.
    Recorder mainWindow;
    Recorder adapter;
};

// Every element below `root` a user types into or presses, with its name.
void collectControls(QAccessibleInterface* root, std::vector<std::pair<QString, QString>>& found)
{
    // Ends the descent at a null or invalid child, which an accessibility tree may hand out.
    if (!root || !root->isValid())
        return;
    const QAccessible::Role role = root->role();
    // An invisible element is left out of the list, but its children are still visited below.
    if (!root->state().invisible &&
        (role == QAccessible::EditableText || role == QAccessible::PushButton || role == QAccessible::CheckBox))
        found.emplace_back(root->object() ? root->object()->objectName() : QString(), root->text(QAccessible::Name));
    for (int index = 0; index < root->childCount(); ++index)
        collectControls(root->child(index), found);
}

TEST_F(BackupSheetTest, AScreenReaderFindsEveryFieldAndButtonByName)
{
    auto sheet = openSheet();
    std::vector<std::pair<QString, QString>> controls;
    collectControls(QAccessible::queryAccessibleInterface(sheet.get()), controls);
    // The map serves lookup by object name; at() throws, and so fails the test, when a field is
    // missing. The loop below walks the list instead, since the map would drop elements that share
    // an object name.
    const std::map<QString, QString> named(controls.begin(), controls.end());
    EXPECT_EQ(named.at(QStringLiteral("nameTextView")).toStdString(), "Backup name (required)");
    EXPECT_EQ(named.at(QStringLiteral("descriptionTextView")).toStdString(), "Backup description (optional)");
    for (const auto& [object, name] : controls)
        EXPECT_FALSE(name.trimmed().isEmpty()) << object.toStdString() << " has no name";
    EXPECT_TRUE(screentest::saveScreen(window, "backup-sheet-accessible"));
}

TEST_F(BackupSheetTest, TheNameAloneTurnsCreateOnAndReturnCreatesAsCreateDoes)
{
    auto sheet = openSheet();
    // The first flag covers backup sheets, the second any sheet; an open backup sheet must raise
    // both.
    EXPECT_TRUE(CreateBackupViewController::anotherBackupViewIsExist());
    EXPECT_TRUE(anotherSheetIsExist());
    EXPECT_EQ(sheet->headerTextField()->text(), QStringLiteral("CREATE BACKUP"));
    EXPECT_TRUE(inEnteringLayout(*sheet));
    // The window's focus (the virtual display has no window manager to activate it).
    EXPECT_EQ(window.focusWidget(), sheet->nameTextView());
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    EXPECT_TRUE(screentest::saveScreen(window, "backup-sheet"));

    // Return without a name is the field's own: nothing is created, nothing typed.
    QTest::keyClick(sheet->nameTextView(), Qt::Key_Return);
    EXPECT_TRUE(adapter.taken().empty());
    EXPECT_EQ(sheet->nameTextView()->toPlainText(), QString());
    // The description never turns CREATE on, nor off.
    type(sheet->descriptionTextView(), QStringLiteral("Live set"));
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    // Blanks are a name.
    type(sheet->nameTextView(), QStringLiteral("  "));
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    type(sheet->descriptionTextView(), QStringLiteral("!"));
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    // Tab goes round the sheet: description, CANCEL, CREATE, the name again.
    sheet->nameTextView()->setFocus();
    // Tab passes over disabled buttons, so CREATE is part of this round only because the blanks
    // typed above turned it on.
    for (QWidget* next :
         {static_cast<QWidget*>(sheet->descriptionTextView()), static_cast<QWidget*>(sheet->cancelButton()),
          static_cast<QWidget*>(sheet->createButton()), static_cast<QWidget*>(sheet->nameTextView())}) {
        ASSERT_TRUE(window.focusWidget());
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(window.focusWidget(), next) << next->objectName().toStdString();
    }

    type(sheet->nameTextView(), QStringLiteral("Gig"));
    QTest::keyClick(sheet->nameTextView(), Qt::Key_Return);
    // Kept for comparison with the click further down, which must produce the same call.
    const auto byReturn = adapter.taken();
    EXPECT_EQ(byReturn, (std::vector<std::string>{"create:  Gig|Live set!"}));
    EXPECT_TRUE(inProgressLayout(*sheet));
    EXPECT_EQ(sheet->state(), CreateBackupViewController::State::creating);
    // Creating concerns the adapter alone; the main window is not told.
    EXPECT_TRUE(mainWindow.taken().empty());
    // A second Return in the progress layout creates nothing more.
    QTest::keyClick(sheet->nameTextView(), Qt::Key_Return);
    EXPECT_TRUE(adapter.taken().empty());

    // CREATE does the same.
    auto clicked = openSheet();
    type(clicked->nameTextView(), QStringLiteral("  Gig"));
    type(clicked->descriptionTextView(), QStringLiteral("Live set!"));
    QTest::mouseClick(clicked->createButton(), Qt::LeftButton);
    // The same text was entered in a different order and in fewer pieces, yet the recorded call
    // must match the one made by Return.
    EXPECT_EQ(adapter.taken(), byReturn);
    EXPECT_TRUE(inProgressLayout(*clicked));
}

TEST_F(BackupSheetTest, ProgressShowsItsValueAndTextAndSuccessStaysTwoSeconds)
{
    auto sheet = openSheet();
    type(sheet->nameTextView(), QStringLiteral("Before gig"));
    // The recorder starts no real backup, so the test plays the engine's part and sends the
    // progress and the result itself.
    sheet->create();
    sheet->backupProgressUpdated(0.42f, QStringLiteral("Backup presets: 42%"));
    settle();
    // Progress comes in as a fraction and is shown as a whole percentage: 0.42 becomes 42.
    EXPECT_EQ(sheet->progressIndicator()->value(), 42);
    EXPECT_EQ(sheet->inProgressTextField()->text(), QStringLiteral("Backup presets: 42%"));
    EXPECT_TRUE(screentest::saveScreen(window, "backup-sheet-progress"));

    sheet->backupProgressUpdated(1.0f, QStringLiteral("Done: 100%"));
    QElapsedTimer clock;
    // Started before the result is sent, so the time measured covers the whole pause. It also
    // includes the slide, which is why only a lower bound is checked below.
    clock.start();
    sheet->backupCreated(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->state() == CreateBackupViewController::State::finished; }, 10000));
    // Finished does not mean gone: during the pause the sheet is still fully slid in and still
    // counts as open.
    EXPECT_DOUBLE_EQ(sheet->presentation()->progress(), 1.0);
    EXPECT_TRUE(CreateBackupViewController::anotherBackupViewIsExist());
    EXPECT_TRUE(slideOut(*sheet));
    EXPECT_GE(clock.elapsed(), CreateBackupViewController::successCloseMs);
    // The last progress stayed to the end; the sheet has left the window.
    EXPECT_EQ(sheet->progressIndicator()->value(), 100);
    EXPECT_EQ(sheet->inProgressTextField()->text(), QStringLiteral("Done: 100%"));
    // Closing takes the sheet out of the window without deleting it here, as the test owns it, so
    // its widgets can still be read.
    EXPECT_EQ(sheet->parentWidget(), nullptr);
    EXPECT_FALSE(CreateBackupViewController::anotherBackupViewIsExist());
    EXPECT_TRUE(mainWindow.taken().empty());
}

TEST_F(BackupSheetTest, AFailureStaysWithItsReasonUntilCancel)
{
    struct Case {
        const char* lastMessage;
        const char* shown;
    };
    // A last message that already tells of the failure is kept with its reason; an ordinary
    // progress line such as "Backup presets: 12%" would mislead and gives way to plain "Backup
    // failed".
    for (const Case c : {Case{"Backup failed: 3 slots not read", "Backup failed: 3 slots not read"},
                         Case{"Backup presets: 12%", "Backup failed"}}) {
        SCOPED_TRACE(c.lastMessage);
        auto sheet = openSheet();
        // CANCEL merely tells the main window, so the hook stands in for it and does the closing.
        // It refers to this round's sheet and is therefore cleared before the round ends.
        mainWindow.onCancel = [&sheet] { sheet->close({}); };
        type(sheet->nameTextView(), QStringLiteral("Lost"));
        sheet->create();
        sheet->backupProgressUpdated(0.12f, QString::fromLatin1(c.lastMessage));
        sheet->backupCreated(false);
        // The result is applied through the event loop, so the state is waited for rather than
        // read at once.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return sheet->state() == CreateBackupViewController::State::failed; }, 10000));
        // A late report changes nothing of it.
        sheet->backupProgressUpdated(0.5f, QStringLiteral("Backup presets: 50%"));
        settle();
        EXPECT_EQ(sheet->inProgressTextField()->text(), QString::fromLatin1(c.shown));
        EXPECT_FALSE(sheet->cancelButton()->isHidden());
        EXPECT_TRUE(sheet->cancelBackupButton()->isHidden());
        EXPECT_FALSE(sheet->createButton()->isVisible());
        EXPECT_DOUBLE_EQ(sheet->presentation()->progress(), 1.0);
        EXPECT_TRUE(CreateBackupViewController::anotherBackupViewIsExist());
        // Compared as strings, since comparing two char pointers would compare addresses. The
        // picture is taken just for the case that keeps its reason.
        if (c.shown == std::string(c.lastMessage)) {
            EXPECT_TRUE(screentest::saveScreen(window, "backup-sheet-failed"));
        }
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        EXPECT_EQ(mainWindow.taken(), std::vector<std::string>{"cancel"});
        EXPECT_TRUE(slideOut(*sheet));
        mainWindow.onCancel = nullptr;
    }
}

TEST_F(BackupSheetTest, CancelBackupBringsTheEntryBackThenTheStopsResultCloses)
{
    auto sheet = openSheet();
    type(sheet->nameTextView(), QStringLiteral("Stopped"));
    sheet->create();
    // Throws away the recorded "create" call, so the list compared at the end holds nothing but
    // the stop and what follows.
    adapter.taken();
    QTest::mouseClick(sheet->cancelBackupButton(), Qt::LeftButton);
    // The button goes off while the stop is pending, so a second click cannot ask for another.
    EXPECT_FALSE(sheet->cancelBackupButton()->isEnabled());
    EXPECT_EQ(sheet->state(), CreateBackupViewController::State::stopping);
    // The stop is requested from another thread, so the recorder is polled until the call arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return adapter.asked("stop"); }, 10000));
    // The adapter answers from the backup's thread, here the test's.
    auto stopped = adapter.takeStopCompletion();
    ASSERT_TRUE(stopped);
    stopped();
    // The interrupt is asked for once the stop has answered, never before; it too arrives by way
    // of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return adapter.asked("interrupt"); }, 10000));
    // The entry layout returns with the sheet still fully in, and the stop button is ready for use
    // again.
    EXPECT_TRUE(inEnteringLayout(*sheet));
    EXPECT_TRUE(sheet->cancelBackupButton()->isEnabled());
    EXPECT_DOUBLE_EQ(sheet->presentation()->progress(), 1.0);
    // The interrupt's failure closes it at once, telling nobody.
    sheet->backupCreated(false);
    // In the failure test the same false result kept the sheet open with a message. Here it
    // follows a requested stop, so the sheet leaves by itself.
    EXPECT_TRUE(slideOut(*sheet));
    EXPECT_EQ(sheet->parentWidget(), nullptr);
    EXPECT_TRUE(mainWindow.taken().empty());
    EXPECT_EQ(adapter.taken(), (std::vector<std::string>{"stop", "interrupt"}));
}

TEST_F(BackupSheetTest, EscapeClosesWithoutACallAndTheFlagGoesAsTheSlideStarts)
{
    auto sheet = openSheet();
    type(sheet->nameTextView(), QStringLiteral("Kept"));
    QTest::keyClick(sheet->nameTextView(), Qt::Key_Escape);
    EXPECT_EQ(sheet->state(), CreateBackupViewController::State::closing);
    // The state turns to closing at the key press, while the slide has only begun.
    EXPECT_EQ(sheet->presentation()->animation()->state(), QAbstractAnimation::Running);
    // Both flags drop at the start of the slide, so a new sheet may be requested while this one is
    // still moving out.
    EXPECT_FALSE(CreateBackupViewController::anotherBackupViewIsExist());
    EXPECT_FALSE(anotherSheetIsExist());
    EXPECT_TRUE(slideOut(*sheet));
    EXPECT_EQ(sheet->parentWidget(), nullptr);
    EXPECT_TRUE(adapter.taken().empty());
    EXPECT_TRUE(mainWindow.taken().empty());
    // A result after it has gone does nothing.
    sheet->backupCreated(false);
    settle();
    // The sheet object still exists, so the late result does reach it; it must not turn the state
    // to failed.
    EXPECT_EQ(sheet->state(), CreateBackupViewController::State::closing);
}

// The main window's side: the sheet covers it and is wired to the panel's
// adapter (none here); it keeps a sheet that closed itself until the next
// request, and CANCEL makes it forget the sheet once it has slid out.
TEST_F(BackupSheetTest, TheMainWindowKeepsTheSheetUntilTheNextRequestAndForgetsItAfterCancel)
{
    MainWindowController controller;
    // An empty handler, so that nothing the controller does can end the test process.
    controller.setTerminate([] {});
    MainWindowController::Screens screens;
    // Only the sheets are supplied; the other screens keep their default values.
    screens.sheets = MainWindowController::shellSheets();
    controller.setScreens(std::move(screens));
    ASSERT_TRUE(screentest::showAndExpose(controller, {100, 100, 1200, 800}));
    controller.createBackupButtonPressed(nullptr);
    // A QPointer turns null when its object is destroyed, which is how the test sees the
    // controller let go of a sheet. The cast gives null if another kind of sheet was opened.
    QPointer<CreateBackupViewController> first =
        qobject_cast<CreateBackupViewController*>(controller.createBackupController.data());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parentWidget(), &controller);
    EXPECT_EQ(first->geometry(), controller.rect());
    EXPECT_TRUE(CreateBackupViewController::anotherBackupViewIsExist());
    // The sheet is already on its way in, but the slide advances through events and none have run
    // since, so the spy is still in time.
    QSignalSpy in(first->presentation(), &SheetPresentation::slidIn);
    ASSERT_TRUE(in.wait(10000));

    QTest::keyClick(first->nameTextView(), Qt::Key_Escape);
    EXPECT_TRUE(slideOut(*first));
    // The closed sheet has left the window and has no parent, yet the controller still points to
    // it.
    EXPECT_EQ(controller.createBackupController, first);
    EXPECT_EQ(first->parentWidget(), nullptr);

    controller.createBackupButtonPressed(nullptr);
    QPointer<CreateBackupViewController> second =
        qobject_cast<CreateBackupViewController*>(controller.createBackupController.data());
    ASSERT_TRUE(second && second != first);
    // The new request replaces the old sheet, but its deletion may wait for the event loop, so
    // events are run until the pointer clears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 10000)) << "the closed sheet stayed";
    QSignalSpy secondIn(second->presentation(), &SheetPresentation::slidIn);
    ASSERT_TRUE(secondIn.wait(10000));
    // CANCEL goes through the controller, unlike Escape above, and that is what makes it drop the
    // sheet at the end of the slide.
    QTest::mouseClick(second->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(CreateBackupViewController::anotherBackupViewIsExist());
    EXPECT_EQ(controller.createBackupController, second) << "kept while it slides out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 10000));
    EXPECT_TRUE(controller.createBackupController.isNull());
}

} // namespace
