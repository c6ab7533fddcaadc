// What a screen reader meets with pedals shown: the main window as the
// application builds it on the engine, over a JACK server of the test's own
// against three simulated pedals, then the log and the MIDI console opened
// from it. No element a user acts on is without a name in any of the three,
// hidden ones included, the log and the console read as frames, and the
// console's table of devices lists each pedal by name.

#include "App/UI/AccessibleScan.h"
#include "App/UI/Controllers/CentralPedalPanel/3D/Scene3DSupport.h"
#include "App/UI/ScreenTestSupport.h"
#include "e2e/MainWindowJackSupport.h"

#include "UI/Controllers/DebugMidiController/DebugMidiControllerViewController.h"
#include "UI/Controllers/PedalPicker/CollectionViewFiles/PedalPickerPedalView.h"
#include "UI/Controllers/PedalPicker/PedalPickerViewController.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"
#include "UI/Debug/LoggerWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QTableView>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;
using accessiblescan::unnamedIn;

class AccessibleWindowsOnJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The central panel's 3D view shares its contexts, as in the application.
        scene3d::ensureApplication();
        jack.emplace();
        E2E_PRIVATE_JACK_STARTED_OR_SKIP(*jack);
        // The window and the engine end, in that order, before the server, on every path.
        window = std::make_unique<e2e::MainWindowOnJack>(
            MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack),
            std::vector<std::string>{"--stateful", "Parrow:01:0190:" + e2e::windowSerialFor(0x1201, "2F"),
                                     "Ruvenna:02:0500:" + e2e::windowSerialFor(0x1304, "30")},
            "Osmuth:00:0500", 0x1303);
        ASSERT_TRUE(window->found) << "the engine did not find the pedal\n" << window->discoveryReport();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window.get()));
        auto* strip = window->screen<PedalPickerViewController>();
        ASSERT_TRUE(strip);
        ASSERT_TRUE(window->pumpUntil([&] { return strip->pedalViews().size() == 3; }))
            << "the three pedals were not all shown\n"
            << window->discoveryReport();
        auto* presets = window->screen<PedalPresetsViewController>();
        ASSERT_TRUE(presets);
        ASSERT_TRUE(window->pumpUntil([&] { return presets->tableView()->numberOfRows() > 0; }));
    }

    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window->window.get() && top->isVisible())
                top->close();
        window.reset();
        jack.reset();
    }

    std::optional<e2e::PrivateJackServer> jack;
    std::unique_ptr<e2e::MainWindowOnJack> window;
};

} // namespace

TEST_F(AccessibleWindowsOnJack, NoElementAUserActsOnIsUnnamedInTheMainWindowTheLogAndTheConsole)
{
    MainWindowController* controller = window->controller;
    const QString inMain = unnamedIn(window->window.get());
    EXPECT_TRUE(inMain.isEmpty()) << "main window, without a name:" << inMain.toStdString();
    EXPECT_TRUE(screentest::saveScreen(*window->window, "accessible-main-window-three-pedals"));

    controller->showLogWindow();
    ASSERT_TRUE(controller->loggerWindow);
    LoggerWindow* log = controller->loggerWindow;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(log));
    const QString inLog = unnamedIn(log);
    EXPECT_TRUE(inLog.isEmpty()) << "log, without a name:" << inLog.toStdString();
    QAccessibleInterface* logFrame = QAccessible::queryAccessibleInterface(log);
    EXPECT_EQ(logFrame->role(), QAccessible::Window);
    EXPECT_EQ(logFrame->text(QAccessible::Name), QStringLiteral("Log"));

    controller->toggleDebugMidiView();
    ASSERT_TRUE(controller->debugMidiViewWindow);
    QWidget* console = controller->debugMidiViewWindow;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(console));
    auto* screen = console->findChild<DebugMidiControllerViewController*>();
    ASSERT_TRUE(screen && screen->tableViewDevices);
    QTableView* devices = screen->tableViewDevices;
    // The console finds the pedals after it opened, on its own scan.
    ASSERT_TRUE(window->pumpUntil([&] { return devices->model()->rowCount() >= 3; }))
        << "the console listed " << devices->model()->rowCount() << " devices";
    const QString inConsole = unnamedIn(console);
    EXPECT_TRUE(inConsole.isEmpty()) << "console, without a name:" << inConsole.toStdString();
    QAccessibleInterface* consoleFrame = QAccessible::queryAccessibleInterface(console);
    EXPECT_EQ(consoleFrame->role(), QAccessible::Window);
    EXPECT_EQ(consoleFrame->text(QAccessible::Name), QStringLiteral("MIDI Console"));

    // Each pedal is a row of the table a reader walks, its hidden headers
    // named by the column and the row rather than by numbers.
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(devices)->tableInterface();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), devices->model()->rowCount());
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
        if (QAccessibleInterface* cell = table->cellAt(row, 0))
            rows << cell->text(QAccessible::Name);
    for (const char* model : {"Osmuth", "Parrow", "Ruvenna"})
        EXPECT_TRUE(rows.filter(QString::fromLatin1(model)).size() == 1)
            << model << " in " << rows.join(QStringLiteral(", ")).toStdString();
    int headers = 0;
    for (const QAccessibleInterface* element : accessiblescan::elementsOf(devices))
        if (element->role() == QAccessible::ColumnHeader || element->role() == QAccessible::RowHeader) {
            ++headers;
            bool number = false;
            element->text(QAccessible::Name).toInt(&number);
            EXPECT_FALSE(number) << "a header read as " << element->text(QAccessible::Name).toStdString();
        }
    EXPECT_GT(headers, 0);
    EXPECT_TRUE(screentest::saveScreen(*console, "accessible-console-three-pedals"));
}
