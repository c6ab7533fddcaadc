#include "UI/Debug/LoggerWindow.h"

#include "App/UI/ScreenTestSupport.h"
#include "Logger.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class LogWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        // What earlier tests left in the process-wide log is read and set aside.
        Util::Logger::getInstance().getAll();
    }

    screentest::Application app;
};

} // namespace

TEST_F(LogWindowTest, ShowsTheLogOnceThenAppendsWhatIsAddedEachTick)
{
    auto& log = Util::Logger::getInstance();
    log.addLog(Util::LoggerTag::Midi, "Received:", std::vector<std::uint8_t>{0xF0, 0x7E, 0xF7});
    log.addLog(Util::LoggerTag::Debug, "scan started");

    auto* ticks = new LogTickSource;
    LoggerWindow window(nullptr, ticks);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(screentest::showAndExpose(window, QRect(40, 40, 800, 500)));
    EXPECT_EQ(window.size(), QSize(800, 500));
    EXPECT_TRUE(window.textView()->isReadOnly());
    EXPECT_EQ(window.textView()->toPlainText(), "[MIDI] Received: F0 7E F7\n\n[DBG] scan started\n\n");
    const QFontInfo shown(window.textView()->font());
    EXPECT_EQ(shown.family(), "DejaVu Sans Mono");
    EXPECT_TRUE(shown.fixedPitch());

    // Nothing new: a tick changes nothing, and what was shown is not repeated.
    Q_EMIT ticks->tick();
    EXPECT_EQ(window.textView()->toPlainText(), "[MIDI] Received: F0 7E F7\n\n[DBG] scan started\n\n");
    log.addLog(Util::LoggerTag::Midi, "Sent:", std::vector<std::uint8_t>{0xF0, 0x00, 0x01, 0xF7});
    Q_EMIT ticks->tick();
    EXPECT_EQ(window.textView()->toPlainText(),
              "[MIDI] Received: F0 7E F7\n\n[DBG] scan started\n\n[MIDI] Sent: F0 00 01 F7\n\n");
    screentest::saveScreen(window, QStringLiteral("log-window"));

    // Typing edits nothing.
    window.textView()->setFocus();
    QTest::keyClicks(window.textView(), QStringLiteral("typed"));
    QTest::keyClick(window.textView(), Qt::Key_Backspace);
    EXPECT_EQ(window.textView()->toPlainText(),
              "[MIDI] Received: F0 7E F7\n\n[DBG] scan started\n\n[MIDI] Sent: F0 00 01 F7\n\n");

    // COPY and Ctrl+C copy the whole text, not only a selection. Other
    // programs are told of each change of the clipboard and may read it at
    // once: none of those changes leaves it empty.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QStringList toldOf;
    const auto told = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                                       [&] { toldOf << QGuiApplication::clipboard()->text(); });
    QTest::mouseClick(window.copyButton(), Qt::LeftButton);
    QObject::disconnect(told);
    EXPECT_EQ(toldOf, QStringList{window.textView()->toPlainText()});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), window.textView()->toPlainText());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(window.textView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), window.textView()->toPlainText());
    // The filter buttons are not shown.
    for (const char* name : {"processButton", "midiButton"}) {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->isVisible());
    }
}

TEST_F(LogWindowTest, TwoWindowsShareOneReadPositionAndAnEmptyViewCopiesEmptyText)
{
    auto* firstTicks = new LogTickSource;
    auto* secondTicks = new LogTickSource;
    LoggerWindow first(nullptr, firstTicks);
    LoggerWindow second(nullptr, secondTicks);
    first.setAttribute(Qt::WA_DeleteOnClose, false);
    second.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(screentest::showAndExpose(first, QRect(40, 40, 800, 500)));
    EXPECT_TRUE(first.textView()->toPlainText().isEmpty());

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    first.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");

    Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, "one");
    Q_EMIT secondTicks->tick();
    Q_EMIT firstTicks->tick();
    Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, "two");
    Q_EMIT firstTicks->tick();
    Q_EMIT secondTicks->tick();
    EXPECT_EQ(second.textView()->toPlainText(), "[DBG] one\n\n");
    EXPECT_EQ(first.textView()->toPlainText(), "[DBG] two\n\n");
}

TEST_F(LogWindowTest, TheOwnTimerAppendsWithinATickAndTheViewKeepsTheNewestLines)
{
    LoggerWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(window.textView()->maximumBlockCount(), LoggerWindow::maximumLines);
    Util::Logger::getInstance().addLog(Util::LoggerTag::Midi, "later");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.textView()->toPlainText() == "[MIDI] later\n\n"; }, 20000));
}
