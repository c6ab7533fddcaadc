// The keys of the menu's commands reach them from any window of the
// application, not only from the main window that holds the menu bar.

#include "Supporting/MenuController.h"
#include "UI/Common/Seams/AppNotifications.h"

#include "App/UI/ScreenTestSupport.h"

#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

TEST(MenuShortcuts, TheCommandsKeysWorkFromAnotherWindowOfTheApplication)
{
    screentest::Application app;
    QWidget main;
    auto* bar = new QMenuBar(&main);
    MenuController menu{bar};
    ASSERT_TRUE(screentest::showAndExpose(main, QRect(0, 0, 400, 200)));
    // Another window (the IR manager's place) has the keyboard.
    QWidget other;
    auto* button = new QPushButton(QStringLiteral("Button"), &other);
    (new QVBoxLayout(&other))->addWidget(button);
    ASSERT_TRUE(screentest::showAndExpose(other, QRect(420, 0, 300, 200)));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 10000));
    button->setFocus();

    using namespace NotificationName;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString posted;
    } cases[] = {
        {Qt::Key_Q, Qt::ControlModifier, quitOrvel},
        {Qt::Key_S, Qt::ControlModifier, saveCurrentPreset},
        {Qt::Key_Z, Qt::ControlModifier, undoPedalHistory},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, redoPedalHistory},
    };
    QObject observer;
    std::vector<QString> heard;
    for (const QString& name : {quitOrvel, saveCurrentPreset, undoPedalHistory, redoPedalHistory})
        AppNotificationCenter::defaultCenter().addObserver(
            &observer, name, [&heard](const AppNotification& note) { heard.push_back(note.name); });
    // Undo and Redo answer only while there is a step to take, as the top
    // panel says.
    for (const auto& item : {QStringLiteral("undoMenuItem"), QStringLiteral("redoMenuItem")}) {
        heard.clear();
        QTest::keyClick(button, Qt::Key_Z,
                        item == QLatin1String("undoMenuItem") ? Qt::ControlModifier
                                                              : Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(heard.empty()) << item.toStdString();
        AppNotificationCenter::defaultCenter().post(
            historyChangeState, {}, {{QStringLiteral("menuItem"), item}, {QStringLiteral("enabled"), true}});
    }
    for (const auto& c : cases) {
        heard.clear();
        QTest::keyClick(button, c.key, c.modifiers);
        EXPECT_EQ(heard, std::vector<QString>{c.posted}) << c.posted.toStdString();
    }
    AppNotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_TRUE(screentest::saveScreen(other, "menu-keys-other-window"));
}
