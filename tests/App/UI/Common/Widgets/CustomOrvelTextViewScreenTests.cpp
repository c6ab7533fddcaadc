/*
 * Drives the in-place renaming of a label with synthesized keys, pastes and clicks. The fixture
 * puts one editor in the host window and collects the names it reports, so a test can compare the
 * box, the label and the reports. startRename opens the box, and Return, keypad Enter, Escape, an
 * outside press, cancelRename or a second rename closes it. textView() is null once no rename is
 * open, which is how the tests tell open from closed. The last test adds TypeAhead, a shared
 * object that holds keys until a name field opens or its patience runs out.
 */
#include "UI/Common/Support/TypeAhead.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Widgets/CustomOrvelTextView.h"

#include "App/UI/Common/Widgets/PopupTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

using popuptest::clickWindow;
using popuptest::PopupHostTest;

namespace {

// Reports are kept in order of arrival, so a test can check the latest name and also that no extra
// report came.
struct Names : OrvelTextViewDelegate {
    void orvelTextViewDidChange(const QString& text) override { reported.push_back(text); }
    std::vector<QString> reported;
};

// A key that types `text`, as the keyboard sends it.
void type(QWidget* widget, const QString& text, Qt::Key key = Qt::Key_unknown,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // sendEvent delivers before it returns, so the caller can check the result on its next line.
    // The release goes to the same pointer even when the press ended the rename, so the box has to
    // outlive its own key press.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

class RenameTest : public PopupHostTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the editor is created as a child of content, which
        // comes from the base fixture.
        PopupHostTest::SetUp();
        editor = new CustomOrvelTextView(content);
        editor->setGeometry(200, 300, 220, 28);
        editor->show();
        editor->setDelegate(&names);
        // The delegate is already set here, yet setting the string is not reported: the tests
        // expect the first report to come from a rename.
        editor->setString(QStringLiteral("CLEAN TONE"));
    }

    // Opens a rename and types `typed` over the whole name.
    void retype(const QString& typed)
    {
        // The rename opens with the whole name selected, so the first key replaces it. With an
        // empty `typed` the box opens and still holds the old name.
        editor->startRename(false);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(editor->textView());
        for (const QChar c : typed)
            type(editor->textView(), QString(c));
    }
    QString boxText() const
    {
        return editor->textView() ? editor->textView()->toPlainText() : QStringLiteral("<none>");
    }
    void pressReturn(Qt::Key key = Qt::Key_Return) { type(editor->textView(), QStringLiteral("\r"), key); }

    CustomOrvelTextView* editor = nullptr;
    Names names;
};

} // namespace

TEST_F(RenameTest, TypingFollowsTheRuleAndTheLimitOfThePedal)
{
    const struct {
        bool filter, jq, kavrinth, folder;
        QString typed;
        QString entered;
    } cases[] = {
        {true, false, false, false, QStringLiteral("ab"), QStringLiteral("AB")},
        {true, true, false, false, QStringLiteral("a!"), QStringLiteral("A")},
        {true, false, false, false, QStringLiteral("a!"), QStringLiteral("A!")},
        {true, false, false, false, QStringLiteral("\u00e9a\t"), QStringLiteral("A")},
        {false, true, false, false, QStringLiteral("abcdefghijklm"), QStringLiteral("abcdefghijkl")},
        {false, false, true, false, QStringLiteral("abcdefghijklmnopq"), QStringLiteral("abcdefghijklmnop")},
        {false, true, false, true, QStringLiteral("abcdefghijk"), QStringLiteral("abcdefghij")},
        {false, false, false, true, QStringLiteral("abcdefghijklmnopqrst"), QStringLiteral("abcdefghijklmnopqrst")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // One editor serves all the cases, so each case sets all four flags; otherwise a flag
        // would carry over from the case before.
        editor->needFilter = c.filter;
        editor->isCendralJQ = c.jq;
        editor->isKavrinth = c.kavrinth;
        editor->isFolder = c.folder;
        retype(c.typed);
        EXPECT_EQ(boxText(), c.entered);
        editor->cancelRename();
    }
}

TEST_F(RenameTest, PastesPassOnlyWhenEveryCharacterDoes)
{
    editor->needFilter = true;
    // A paste is judged as a whole, unlike typing: "a$b" enters nothing rather than "AB". The last
    // case would pass the filter and is stopped by disablePaste alone.
    const struct {
        bool disablePaste;
        QString pasted;
        QString entered;
    } cases[] = {
        {false, QStringLiteral("ab"), QStringLiteral("AB")},
        {false, QStringLiteral("a$b"), QString()},
        {false, QStringLiteral("Ab"), QStringLiteral("AB")},
        {false, QStringLiteral("A\tB"), QString()},
        {true, QStringLiteral("AB"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        editor->disablePaste = c.disablePaste;
        // This only opens the box. The old name is then cleared so that the box holds nothing but
        // what the paste let in.
        retype(QString());
        editor->textView()->clear();
        QGuiApplication::clipboard()->setText(c.pasted);
        editor->textView()->paste();
        EXPECT_EQ(boxText(), c.entered);
        editor->cancelRename();
    }
}

TEST_F(RenameTest, EndingReportsTheNameAsTypedOrNothing)
{
    // The box opens over the label with the whole name selected.
    editor->startRename(false);
    ASSERT_TRUE(editor->textView());
    EXPECT_TRUE(editor->textField()->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), editor->textView());
    EXPECT_EQ(editor->textView()->textCursor().selectedText(), "CLEAN TONE");
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("rename-editor")));
    // Unchanged, Return still reports it.
    pressReturn();
    EXPECT_FALSE(editor->textView());
    // The exact one-element list also proves that opening the box reported nothing.
    EXPECT_EQ(names.reported, std::vector<QString>{"CLEAN TONE"});

    // Edge spaces are kept; keypad Enter ends alike.
    retype(QStringLiteral(" LEAD "));
    pressReturn(Qt::Key_Enter);
    EXPECT_EQ(names.reported.back(), " LEAD ");

    // Spaces only, blank names not allowed: nothing, the label keeps its text.
    retype(QStringLiteral("   "));
    pressReturn();
    // The two reports are "CLEAN TONE" and " LEAD ". The label below still reads "CLEAN TONE", so
    // reporting a non-blank name does not by itself change the label.
    EXPECT_EQ(names.reported.size(), 2u);
    EXPECT_EQ(editor->textField()->text(), "CLEAN TONE");
    EXPECT_FALSE(editor->textField()->isHidden());

    // Blank names allowed, no previous name: the label empties and it is reported.
    editor->startRename(true);
    editor->textView()->clear();
    pressReturn();
    EXPECT_EQ(names.reported.back(), "");
    EXPECT_EQ(editor->textField()->text(), "");

    // Escape: nothing reported.
    editor->setString(QStringLiteral("CLEAN TONE"));
    retype(QStringLiteral("X"));
    type(editor->textView(), QString(QChar(0x1b)), Qt::Key_Escape);
    EXPECT_FALSE(editor->textView());
    EXPECT_EQ(names.reported.size(), 3u);
    EXPECT_EQ(editor->textField()->text(), "CLEAN TONE");
}

TEST_F(RenameTest, APressOutsideEndsLikeReturnAndOneInsideDoesNot)
{
    retype(QStringLiteral("HALL"));
    // The editor covers x 200 to 419 and y 300 to 327, so its centre is inside and (900, 650) is
    // well outside. The right button shows that ending does not depend on a left press.
    clickWindow(*window, editor->geometry().center(), Qt::RightButton);
    ASSERT_TRUE(editor->textView());
    clickWindow(*window, QPoint(900, 650), Qt::RightButton);
    EXPECT_FALSE(editor->textView());
    EXPECT_EQ(names.reported, std::vector<QString>{"HALL"});
    // The click monitors go with the rename, so a later press cannot end one that is already over.
    EXPECT_TRUE(editor->monitorClicks.empty());
}

TEST_F(RenameTest, AReplacementIsShownAsItIsAndASecondRenameClosesTheFirst)
{
    editor->needFilter = true;
    editor->isCendralJQ = true;
    editor->startRename(false, QStringLiteral("Preset 3"));
    // The lower-case letters survive although the filter is on, so the rule applies to what is
    // entered and not to the replacement name.
    EXPECT_EQ(boxText(), "Preset 3");
    OrvelTextView* first = editor->textView();
    editor->startRename(false);
    EXPECT_NE(editor->textView(), first);
    // The first box is hidden but must still exist here, since the test reads it through its old
    // pointer.
    EXPECT_TRUE(first->isHidden());
    EXPECT_TRUE(names.reported.empty());
    editor->cancelRename();
    EXPECT_TRUE(names.reported.empty());
    EXPECT_FALSE(editor->textField()->isHidden());
}

// A name field on its way (a new folder's opens once the folder is made)
// takes what is typed meanwhile, Return included, and the window's shortcuts
// do not fire; a field that does not come leaves the keys to the focus.
TEST_F(RenameTest, KeysTypedWhileTheFieldIsOnItsWayAreItsFirstInput)
{
    auto* other = new QLineEdit(content);
    other->setGeometry(200, 400, 220, 28);
    other->show();
    other->setFocus();
    int shortcuts = 0;
    auto* action = new QAction(window.get());
    // The typed text starts with R, so this shortcut would fire if a held key got through to the
    // window.
    action->setShortcut(QKeySequence(Qt::Key_R));
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, [&] { ++shortcuts; });
    QLineEdit elsewhere;

    TypeAhead::shared().hold();
    EXPECT_TRUE(TypeAhead::shared().isHolding());
    QTest::keyClicks(other, QStringLiteral("RIFFS"));
    type(&elsewhere, QStringLiteral("x"), Qt::Key_X);
    EXPECT_EQ(elsewhere.text(), "x") << "another window's keys pass";
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(other->text(), "");
    EXPECT_EQ(shortcuts, 0);
    editor->startRename(false);
    // The field opened; it takes the keys once its opener has set it up.
    ASSERT_TRUE(editor->textView());
    // The held keys are delivered from the event loop and not inside startRename, so the test has
    // to let the loop run. The 10 seconds are only an upper bound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !TypeAhead::shared().isHolding(); }, 10000));
    EXPECT_FALSE(editor->textView()) << "Return ended the rename";
    // Exactly one report shows that the held keys were played once, with Return last.
    ASSERT_EQ(names.reported.size(), 1u);
    EXPECT_EQ(names.reported.back(), "RIFFS");

    // None comes within the patience: the keys go where the focus is.
    other->setFocus();
    // With a patience of 10 ms the hold runs out during the wait below, and "ab" then lands in the
    // focused line edit.
    TypeAhead::shared().hold(std::chrono::milliseconds(10));
    QTest::keyClicks(other, QStringLiteral("ab"));
    EXPECT_EQ(other->text(), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return other->text() == "ab"; }, 10000));
    EXPECT_FALSE(TypeAhead::shared().isHolding());
    // Nothing held: a rename opens on the name as it always does.
    editor->startRename(false);
    ASSERT_TRUE(editor->textView());
    EXPECT_EQ(editor->textView()->textCursor().selectedText(), editor->textField()->text());
    editor->cancelRename();
}
