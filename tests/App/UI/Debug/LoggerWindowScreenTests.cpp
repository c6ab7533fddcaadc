#include "UI/Debug/LoggerWindow.h"
#include "UI/Debug/LogTextView.h"

#include "App/UI/ScreenTestSupport.h"
#include "Logger.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScrollBar>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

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

// A run that logs more than the log keeps: the window stays within the same
// bound, keeps the newest whole lines and says that earlier ones were dropped;
// one opened afterwards says so at once.
TEST_F(LogWindowTest, ARunThatLogsMoreThanTheBoundKeepsTheNewestLinesAndSaysSo)
{
    auto& log = Util::Logger::getInstance();
    auto* ticks = new LogTickSource;
    LoggerWindow window(nullptr, ticks);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(screentest::showAndExpose(window, QRect(40, 40, 800, 500)));
    EXPECT_EQ(window.textView()->maximumCharacterCount(), qsizetype(Util::Logger::byteCapacity));
    if (log.droppedCount() == 0) {
        EXPECT_TRUE(window.droppedNote()->isHidden());
    }
    const std::string text(999, 'x');
    std::size_t logged = 0;
    int added = 0;
    while (logged < Util::Logger::byteCapacity + Util::Logger::byteCapacity / 2) {
        // About a tick's worth of poll replies at a time.
        for (int i = 0; i < 100; ++i, ++added) {
            log.addLog(Util::LoggerTag::Debug, text + std::to_string(added % 10));
            logged += text.size() + 9;
        }
        Q_EMIT ticks->tick();
    }
    EXPECT_LE(window.textView()->characterCount(), qsizetype(Util::Logger::byteCapacity));
    EXPECT_GT(window.textView()->droppedLines(), 0);
    const QString shown = window.textView()->toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("[DBG] xxx"))) << shown.left(20).toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("x%1\n\n").arg((added - 1) % 10)));
    EXPECT_TRUE(window.droppedNote()->isVisible());
    EXPECT_EQ(window.droppedNote()->text(),
              QStringLiteral("EARLIER LINES WERE DROPPED: THE LOG KEEPS ITS NEWEST 4 MB"));
    EXPECT_EQ(window.droppedNote()->accessibleName(), window.droppedNote()->text());
    screentest::saveScreen(window, QStringLiteral("log-window-dropped"));

    LoggerWindow later(nullptr, new LogTickSource);
    later.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(screentest::showAndExpose(later, QRect(40, 40, 800, 500)));
    EXPECT_TRUE(later.droppedNote()->isVisible());
    EXPECT_LE(later.textView()->toPlainText().size(), qsizetype(Util::Logger::byteCapacity));
    EXPECT_TRUE(later.textView()->toPlainText().startsWith(QStringLiteral("[DBG] xxx")));
}

TEST_F(LogWindowTest, TheOwnTimerAppendsWithinATickAndTheViewKeepsTheNewestLines)
{
    LoggerWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(window.textView()->maximumBlockCount(), LoggerWindow::maximumLines);
    Util::Logger::getInstance().addLog(Util::LoggerTag::Midi, "later");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.textView()->toPlainText() == "[MIDI] later\n\n"; }, 20000));
}

namespace {

// A view of `limit` lines in DejaVu Sans Mono, shown, and where the text's
// line `line`, column `column` is on its viewport.
struct ShownLogView {
    explicit ShownLogView(int limit, QSize size = QSize(400, 200)) : view(limit)
    {
        QFont mono(QStringLiteral("DejaVu Sans Mono"), 12);
        mono.setStyleHint(QFont::Monospace);
        view.setFont(mono);
        view.resize(size);
        view.show();
    }
    QPoint at(int line, int column) const
    {
        const QFontMetrics metrics(view.font());
        const int first = view.verticalScrollBar()->value();
        return QPoint(LogTextView::textMargin + metrics.horizontalAdvance(QString(column, u'x')),
                      LogTextView::textMargin + (line - first) * metrics.lineSpacing() + metrics.lineSpacing() / 2);
    }
    LogTextView view;
};

} // namespace

TEST_F(LogWindowTest, TheViewAppendsAtTheEndAndKeepsTheNewestLines)
{
    struct Case {
        int limit;
        std::vector<QString> appends;
        QString text;
        int lines;
        qsizetype characters = std::numeric_limits<qsizetype>::max();
        qsizetype dropped = 0;
    };
    const std::vector<Case> cases{
        {10, {}, "", 1},
        {10, {"one"}, "one", 1},
        // A tick's text joins the last line, then starts new ones.
        {10, {"one\n\n", "two", " more\n"}, "one\n\ntwo more\n", 4},
        {10, {"\n\n\n"}, "\n\n\n", 4},
        // Over the limit, the oldest lines go, in one append or over several.
        {3, {"1\n2\n3\n4\n5"}, "3\n4\n5", 3, std::numeric_limits<qsizetype>::max(), 2},
        {3, {"1\n", "2\n", "3\n", "4\n"}, "3\n4\n", 3, std::numeric_limits<qsizetype>::max(), 2},
        {1, {"1\n2"}, "2", 1, std::numeric_limits<qsizetype>::max(), 1},
        // Past the characters, whole lines go from the start; the newest
        // line stays, however long.
        {10, {"aa\nbb\ncc"}, "bb\ncc", 2, 5, 1},
        {10, {"ab\n", "cd\n", "ef"}, "ef", 1, 4, 2},
        {10, {"1234567"}, "1234567", 1, 3, 0},
        {2, {"a\nb\nc\ndddd"}, "dddd", 1, 5, 3},
        // The blank lines after a dropped line go with it.
        {10, {"[DBG] a\n\n[DBG] b\n\n"}, "[DBG] b\n\n", 3, 12, 2},
    };
    for (const Case& test : cases) {
        LogTextView view(test.limit, test.characters);
        QSignalSpy dropped(&view, &LogTextView::linesDropped);
        for (const QString& text : test.appends)
            view.appendText(text);
        EXPECT_EQ(view.toPlainText(), test.text) << test.limit << " " << test.appends.size();
        EXPECT_EQ(view.blockCount(), test.lines) << test.text.toStdString();
        EXPECT_EQ(view.characterCount(), test.text.size());
        EXPECT_EQ(view.droppedLines(), test.dropped) << test.text.toStdString();
        EXPECT_EQ(dropped.isEmpty(), test.dropped == 0);
    }
    LogTextView replaced(10);
    replaced.appendText(QStringLiteral("old\nlines"));
    replaced.setPlainText(QStringLiteral("new"));
    EXPECT_EQ(replaced.toPlainText(), "new");
    EXPECT_FALSE(replaced.hasSelection());
}

TEST_F(LogWindowTest, TheViewFollowsTheEndUnlessScrolledUpAndKeepsWhatIsInSight)
{
    ShownLogView shown(100);
    LogTextView& view = shown.view;
    QString lines;
    for (int line = 0; line < 60; ++line)
        lines += QStringLiteral("line %1\n").arg(line);
    view.appendText(lines);
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 10000));
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), bar->maximum());
    view.appendText(QStringLiteral("more\nmore\n"));
    EXPECT_EQ(bar->value(), bar->maximum());

    // Scrolled up, the same lines stay in sight while new ones come, and
    // while the limit takes lines off the top.
    bar->setValue(30);
    view.appendText(QStringLiteral("a\nb\n"));
    EXPECT_EQ(bar->value(), 30);
    QString many;
    for (int line = 0; line < 50; ++line)
        many += QStringLiteral("later %1\n").arg(line);
    const int before = view.blockCount();
    view.appendText(many);
    const int dropped = before + 50 - 100;
    ASSERT_GT(dropped, 0);
    EXPECT_EQ(view.blockCount(), 100);
    EXPECT_EQ(bar->value(), 30 - dropped);
    screentest::saveScreen(view, QStringLiteral("log-view-scrolled"));
}

TEST_F(LogWindowTest, TheViewSelectsByMouseAndKeyboardAndTheSelectionOutlivesTheLimit)
{
    ShownLogView shown(4);
    LogTextView& view = shown.view;
    view.appendText(QStringLiteral("[MIDI] Received: F0 7E F7\nsecond line\n"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 10000));
    EXPECT_FALSE(view.hasSelection());

    // A drag from "Received" to the middle of the next line.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, shown.at(0, 7));
    QTest::mouseMove(view.viewport(), shown.at(1, 6));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, shown.at(1, 6));
    EXPECT_EQ(view.selectedText(), "Received: F0 7E F7\nsecond");
    screentest::saveScreen(view, QStringLiteral("log-view-selection"));

    // A double click takes a word.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, shown.at(1, 9));
    EXPECT_EQ(view.selectedText(), "line");

    // Shift with the keys extends from the cursor; without Shift it moves it.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_FALSE(view.hasSelection());
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), "se");
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), "second line");

    // The oldest line goes: what was selected stays selected.
    view.appendText(QStringLiteral("third\nfourth\n"));
    EXPECT_EQ(view.toPlainText(), "second line\nthird\nfourth\n");
    EXPECT_EQ(view.selectedText(), "second line");
    // A selection whose start went keeps what is left of it.
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    view.appendText(QStringLiteral("fifth\n"));
    EXPECT_EQ(view.selectedText(), "third");

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.selectedText(), view.toPlainText());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    view.copySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view.toPlainText());
    // Typing edits nothing.
    QTest::keyClicks(&view, QStringLiteral("typed"));
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(view.toPlainText(), "third\nfourth\nfifth\n");
}

TEST_F(LogWindowTest, AScreenReaderReadsTheLinesInSightTheCaretsLineAndTheSelection)
{
    ShownLogView shown(5);
    LogTextView& view = shown.view;
    view.appendText(QStringLiteral("first line\nsecond one\nthird"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 10000));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->role(), QAccessible::EditableText);
    EXPECT_TRUE(reader->state().readOnly);
    EXPECT_TRUE(reader->state().multiLine);
    EXPECT_EQ(reader->childCount(), 0) << "no empty elements under the text";
    QAccessibleTextInterface* text = reader->textInterface();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->characterCount(), 27);
    EXPECT_EQ(text->text(0, text->characterCount()), view.toPlainText());

    // The caret's line as the caret moves; a word of it and the line before.
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(text->cursorPosition(), 11);
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end), "second one\n");
    EXPECT_EQ(std::pair(start, end), std::pair(11, 22));
    EXPECT_EQ(text->textAtOffset(13, QAccessible::WordBoundary, &start, &end), "second");
    EXPECT_EQ(std::pair(start, end), std::pair(11, 17));
    EXPECT_EQ(text->textBeforeOffset(13, QAccessible::LineBoundary, &start, &end), "first line\n");
    EXPECT_EQ(text->textAfterOffset(13, QAccessible::LineBoundary, &start, &end), "third");
    EXPECT_EQ(text->textAfterOffset(23, QAccessible::LineBoundary, &start, &end), "");

    // The lines in sight: a point on the third line's second character is
    // its offset, and that character's box holds the point.
    const QPoint onScreen = view.viewport()->mapToGlobal(shown.at(2, 1));
    EXPECT_EQ(text->offsetAtPoint(onScreen), 23);
    EXPECT_TRUE(text->characterRect(23).contains(onScreen));
    EXPECT_EQ(text->offsetAtPoint(view.viewport()->mapToGlobal(QPoint(-5, -5))), -1);

    // Past the limit the offsets start at the first line kept.
    view.appendText(QStringLiteral("\nfourth\nfifth\nsixth"));
    EXPECT_EQ(text->characterCount(), view.toPlainText().size());
    EXPECT_EQ(text->text(0, text->characterCount()), view.toPlainText());
    EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), "second one\n");

    view.selectAll();
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, text->characterCount()));
    text->setSelection(0, 0, 6);
    EXPECT_EQ(view.selectedText(), "second");
}
