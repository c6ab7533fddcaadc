/*
 * Drives the MIDI console through simulated keys and clicks and reads the results back from its
 * widgets. The fixture wires router, presenter and view controller together, with no device
 * manager and with a fixed clock, so log lines have a known time. Devices enter through the
 * interactor's devicesChanged, and a typed command then passes from the entry field to the chosen
 * device's log and the list of recent commands. The steps of the long test build on each other, so
 * the lists, selection and field text left by one are the start of the next.
 */
#include "UI/Controllers/DebugMidiController/DebugMidiControllerPresenterWrapper.h"
#include "UI/Controllers/DebugMidiController/DebugMidiControllerRouter.h"
#include "UI/Controllers/DebugMidiController/DebugMidiControllerViewController.h"

#include "App/UI/ScreenTestSupport.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace {

// 14:05:07 local time, in milliseconds since 1970.
std::int64_t fixedMoment()
{
    // tm_year counts from 1900 and tm_mon from 0. The -1 lets mktime work out whether summer time
    // applies, so the clock reads 14:05:07 in any local zone. mktime gives seconds, hence the
    // factor 1000.
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 14;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    return std::int64_t(std::mktime(&local)) * 1000;
}

QString rowText(QTableView* table, int row) { return table->model()->index(row, 0).data().toString(); }

// The console as the screen factory assembles it, without a device manager:
// its device list is filled by hand.
class ConsoleScreen : public ::testing::Test {
protected:
    // The presenter must be in place before viewDidLoad runs. A failed ASSERT here also keeps the
    // test body from running on a half-built screen.
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        // The first callable stands for the device manager and yields none; the second is the
        // clock behind the times in the log.
        router = std::make_unique<DebugMidiControllerRouter>([] { return nullptr; }, [] { return fixedMoment(); });
        // The window is the parent and deletes the screen, so the fixture keeps only a plain
        // pointer.
        screen = new DebugMidiControllerViewController(&window);
        screen->presenter = dynamic_cast<DebugMidiControllerPresenterWrapper*>(router->getPresenter());
        ASSERT_TRUE(screen->presenter);
        screen->viewDidLoad();
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(screen);
        ASSERT_TRUE(screentest::showAndExpose(window, QRect(60, 60, 560, 420)));
    }

    // A failed ASSERT leaves only this helper, and the calling test goes on.
    void selectDevice(int row)
    {
        screen->tableViewDevices->selectRow(row);
        ASSERT_EQ(screen->tableViewDevices->selectionModel()->selectedRows().size(), 1);
    }

    // Members are built in this order and destroyed in reverse. The application must come first
    // because no widget may exist without it, and the router goes before the window and its
    // screen.
    screentest::Application app;
    QWidget window;
    std::unique_ptr<DebugMidiControllerRouter> router;
    DebugMidiControllerViewController* screen = nullptr;
};

} // namespace

TEST_F(ConsoleScreen, TypedCommandsAreLoggedForTheChosenDeviceAndKeptAsRecentCommands)
{
    const auto pedal = DeviceFactory::createVirtualPedal(DC::Osmuth, 0);
    pedal->setName("Osmuth");
    const auto unnamed = DeviceFactory::createVirtualPedal(DC::Parrow, 0);
    unnamed->setName("");
    router->interactor()->devicesChanged({pedal, unnamed});
    ASSERT_EQ(screen->tableViewDevices->model()->rowCount(), 2);
    EXPECT_EQ(rowText(screen->tableViewDevices, 0), "Osmuth");
    EXPECT_EQ(rowText(screen->tableViewDevices, 1), "empty name");
    EXPECT_EQ(screen->tableViewDevices->rowHeight(0), 22);

    // Typed digits are raised to capitals and split into pairs, with no space after the last pair.
    QTest::keyClicks(screen->textFieldCommand, QStringLiteral("f07e7f"));
    EXPECT_EQ(screen->textFieldCommand->toPlainText(), "F0 7E 7F");
    // Neither key is a hex digit, so the text stays as it was.
    QTest::keyClicks(screen->textFieldCommand, QStringLiteral("g,"));
    EXPECT_EQ(screen->textFieldCommand->toPlainText(), "F0 7E 7F");

    // No device chosen: nothing is handed over.
    QTest::mouseClick(screen->sendButton, Qt::LeftButton);
    EXPECT_EQ(screen->tableViewRecentCommands->model()->rowCount(), 0);

    selectDevice(0);
    QTest::mouseClick(screen->sendButton, Qt::LeftButton);
    // The time is the fixed clock's minute and second without leading zeros: 14:05:07 gives 5m:7s.
    EXPECT_EQ(screen->textFieldInfo->toPlainText(), "->NOT SENT:[5m:7s] F0 7E 7F");
    // Why it reads so is said under the log, and to a screen reader with it.
    ASSERT_TRUE(screen->notSentReason);
    EXPECT_TRUE(screen->notSentReason->isVisible());
    EXPECT_TRUE(screen->notSentReason->text().contains(QStringLiteral("sends none of them")));
    EXPECT_EQ(screen->textFieldInfo->accessibleDescription(), screen->notSentReason->text());
    ASSERT_EQ(screen->tableViewRecentCommands->model()->rowCount(), 1);
    EXPECT_EQ(rowText(screen->tableViewRecentCommands, 0), "F07E7F");
    EXPECT_EQ(screen->tableViewRecentCommands->rowHeight(0), 22);
    // After sending, the field holds the command written out again, now with a space after every
    // byte, the last included.
    EXPECT_EQ(screen->textFieldCommand->toPlainText(), "F0 7E 7F ");
    EXPECT_EQ(router->interactor()->lastBytes(), (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F}));

    // The same bytes typed otherwise: logged again, listed once.
    screen->textFieldCommand->setPlainText(QStringLiteral("F07E7F"));
    QTest::mouseClick(screen->sendButton, Qt::LeftButton);
    EXPECT_EQ(screen->tableViewRecentCommands->model()->rowCount(), 1);
    // The log keeps the text as it was typed, while the recent list compares by bytes and so finds
    // the command already there.
    EXPECT_EQ(screen->textFieldInfo->toPlainText(), "->NOT SENT:[5m:7s] F0 7E 7F\n->NOT SENT:[5m:7s] F07E7F");

    screen->textFieldCommand->clear();
    QTest::keyClicks(screen->textFieldCommand, QStringLiteral("f07e0001f7"));
    QTest::mouseClick(screen->sendButton, Qt::LeftButton);
    ASSERT_EQ(screen->tableViewRecentCommands->model()->rowCount(), 2);
    EXPECT_EQ(screen->textFieldCommand->toPlainText(), "F0 7E 00 01 F7 ");

    // Choosing a recent command loads it into the entry field.
    screen->tableViewRecentCommands->selectRow(0);
    EXPECT_EQ(screen->textFieldCommand->toPlainText(), "F0 7E 7F ");
    screen->textFieldNamingRecentCommands->setPlainText(QStringLiteral("Identity"));
    QTest::mouseClick(screen->renameButton, Qt::LeftButton);
    EXPECT_EQ(rowText(screen->tableViewRecentCommands, 0), "Identity");
    // Renaming writes the list's last command into the entry field.
    EXPECT_EQ(screen->textFieldCommand->toPlainText(), "F0 7E 00 01 F7 ");
    EXPECT_EQ(screen->textFieldNamingRecentCommands->toPlainText(), "Identity");

    // The other device keeps a log of its own.
    selectDevice(1);
    // The log follows the selected device, and nothing was sent to this one.
    EXPECT_EQ(screen->textFieldInfo->toPlainText(), "");
    // Back to the first device, so that the picture shows a filled log.
    selectDevice(0);
    screentest::saveScreen(window, QStringLiteral("midi-console"));

    // Removing the selected command: the next one moves into its row.
    QTest::mouseClick(screen->removeButton, Qt::LeftButton);
    ASSERT_EQ(screen->tableViewRecentCommands->model()->rowCount(), 1);
    EXPECT_EQ(rowText(screen->tableViewRecentCommands, 0), "F07E0001F7");
    // No new selection is made before this click: row 0 stays selected and now holds the second
    // command.
    QTest::mouseClick(screen->removeButton, Qt::LeftButton);
    EXPECT_EQ(screen->tableViewRecentCommands->model()->rowCount(), 0);
    // Emptying the list leaves the entry field's text alone.
    EXPECT_EQ(screen->textFieldCommand->toPlainText(), "F0 7E 00 01 F7 ");
    // With nothing selected, RENAME and REMOVE do nothing.
    QTest::mouseClick(screen->renameButton, Qt::LeftButton);
    QTest::mouseClick(screen->removeButton, Qt::LeftButton);
}

TEST_F(ConsoleScreen, TheEntryFieldTakesPastesAsTheyAreAndDeletesAsUsual)
{
    auto* field = screen->textFieldCommand;
    QTest::keyClicks(field, QStringLiteral("F0 "));
    QTest::keyClicks(field, QStringLiteral("7"));
    EXPECT_EQ(field->toPlainText(), "F0 7");
    // The first Backspace takes the "7" and the second the space. The filter must not put the
    // space back, or the user could never delete past it.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->toPlainText(), "F0");
    field->clear();
    QMimeData pasted;
    pasted.setText(QStringLiteral("f0 7e"));
    // Pasted text skips the treatment of typed keys: it keeps its small letters, where typing
    // would give capitals.
    field->insertFromMimeData(&pasted);
    EXPECT_EQ(field->toPlainText(), "f0 7e");
    // The naming field is not filtered.
    QTest::keyClicks(screen->textFieldNamingRecentCommands, QStringLiteral("id?"));
    EXPECT_EQ(screen->textFieldNamingRecentCommands->toPlainText(), "id?");

    // Every button needs a name for screen readers; a failure prints the object name to tell which
    // one lacks it.
    for (QPushButton* button : screen->findChildren<QPushButton*>())
        EXPECT_FALSE(button->accessibleName().isEmpty()) << button->objectName().toStdString();
    for (QWidget* view :
         {static_cast<QWidget*>(screen->tableViewDevices), static_cast<QWidget*>(field),
          static_cast<QWidget*>(screen->textFieldInfo), static_cast<QWidget*>(screen->tableViewRecentCommands),
          static_cast<QWidget*>(screen->textFieldNamingRecentCommands)})
        EXPECT_FALSE(view->accessibleName().isEmpty()) << view->objectName().toStdString();
}
