/*
 * Drives the text field, text view and button inside one real window and checks how they handle
 * letter spacing, focus, typed and pasted text, icons and tint. The fixture builds a fresh window
 * for each test and hands over only once it is exposed and active, because the focus checks depend
 * on that. Typed keys are sent straight to a widget, while clicks go through the window handle so
 * that whatever watches the whole window meets them too. Results are read back through the widgets
 * themselves, and the last test saves a picture of them together.
 */
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"

#include "App/UI/ScreenTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A font keeps its letter spacing in steps of 1/64 point.
constexpr double kFontSpacingStep = 1.0 / 64;

// A key that types `text`, as the keyboard sends it.
void type(QWidget* widget, const QString& text, Qt::Key key = Qt::Key_unknown)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// A click on the window at `at`, seen first by the window as a real one is.
void clickWindow(QWidget& window, QPoint at)
{
    // `at` is in window coordinates, so a point inside a child has to be mapped with mapTo()
    // first.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
}

// Each call makes an icon with a cacheKey of its own, while copies of one icon share it. The swap
// test relies on this to tell which icon the button holds.
QIcon filled(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Counts only the gains of focus; the loss handler is empty because no test reads it.
struct FocusReports : OrvelTextFieldDelegate {
    int became = 0;
    void textFieldBecomeFirstResponder(OrvelTextField*) override { ++became; }
    void textFieldResignFirstResponder(OrvelTextField*) override {}
};

class TextControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test meets the null
        // widget pointers.
        ASSERT_TRUE(app.hasGui());
        window = std::make_unique<QWidget>();
        window->setFont(OrvelFont::getFont(OrvelFontType::regular, 13));
        // The children inherit this palette. The tint test later expects the button to fall back
        // to the ButtonText colour set here.
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, OrvelColors::activePanelControl());
        palette.setColor(QPalette::Text, OrvelColors::defaultTextColor());
        palette.setColor(QPalette::ButtonText, OrvelColors::defaultTextColor());
        palette.setColor(QPalette::Base, OrvelColors::inactivePanelControl());
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(window.get());
        // The outside clicks at (410, 250) need this margin: in a window of 420 by 260 it begins
        // at x 404 and y 244, so the point hits the window and no child.
        column->setContentsMargins(16, 16, 16, 16);
        field = new OrvelTextField(window.get());
        field->setObjectName(QStringLiteral("presetName"));
        view = new OrvelTextView(window.get());
        view->setObjectName(QStringLiteral("renameEditor"));
        button = OrvelButton::createDefaultButton(window.get());
        other = new QLineEdit(window.get());
        other->setObjectName(QStringLiteral("otherField"));
        column->addWidget(field);
        column->addWidget(view);
        column->addWidget(button);
        column->addWidget(other);
        ASSERT_TRUE(screentest::showAndExpose(*window, QRect(0, 0, 420, 260)));
        window->activateWindow();
        // focusWidget() is null while the window is inactive, so the focus tests must not start
        // earlier. The wait gives up after 10 seconds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 10000));
    }

    // Declared before the window so that it is destroyed after it: widgets must not outlive the
    // application. The raw pointers below are children of the window and are deleted with it.
    screentest::Application app;
    std::unique_ptr<QWidget> window;
    OrvelTextField* field = nullptr;
    OrvelTextView* view = nullptr;
    OrvelButton* button = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

TEST_F(TextControlsTest, FieldAndButtonApplyTheirSpacingOnEveryTextSet)
{
    // Set on an empty text: only stored.
    field->addCharacterSpacing(0.7f);
    EXPECT_FLOAT_EQ(field->kernValue(), 0.7f);
    EXPECT_EQ(field->font().letterSpacing(), 0);

    field->setStringValue(QStringLiteral("CLEAN TONE"));
    // The type matters as much as the number: QFont reads spacing as a percentage by default, and
    // 0.7 percent would pile the letters on each other.
    EXPECT_EQ(field->font().letterSpacingType(), QFont::AbsoluteSpacing);
    // 0.7 is 44.8 steps of 1/64, so the font can hold only a neighbour such as 45/64 = 0.703125. A
    // tolerance of one step covers rounding either way.
    EXPECT_NEAR(field->font().letterSpacing(), 0.7, kFontSpacingStep);
    field->setStringValue(QStringLiteral("LEAD"));
    EXPECT_NEAR(field->font().letterSpacing(), 0.7, kFontSpacingStep);
    EXPECT_EQ(field->stringValue(), QStringLiteral("LEAD"));
    field->changeAttributedString(QStringLiteral("RHYTHM"));
    EXPECT_EQ(field->text(), QStringLiteral("RHYTHM"));
    EXPECT_NEAR(field->font().letterSpacing(), 0.7, kFontSpacingStep);

    button->addCharacterSpacing(1.2f);
    button->setStringValue(QStringLiteral("WRITE"));
    EXPECT_EQ(button->font().letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_NEAR(button->font().letterSpacing(), 1.2, kFontSpacingStep);
    EXPECT_TRUE(button->isFlat());
}

TEST_F(TextControlsTest, FieldTellsItsDelegateWhenItTakesTheFocus)
{
    FocusReports reports;
    // Moves the focus away first, since a widget that already has it gets no new focus event and
    // the count would stay at 0.
    other->setFocus();
    field->setOrvelDelegate(&reports);
    field->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(reports.became, 1);
    other->setFocus();
    // The field belongs to the fixture and outlives `reports`, so the pointer is taken back before
    // the test returns.
    field->setOrvelDelegate(nullptr);
    field->setFocus();
    EXPECT_EQ(reports.became, 1);
}

TEST_F(TextControlsTest, AnOutsidePressEndsEditingOnceAndOnlyForTheSameIdentifier)
{
    // Another text object has the focus: an outside press leaves it alone.
    other->setFocus();
    clickWindow(*window, QPoint(410, 250));
    EXPECT_EQ(QApplication::focusWidget(), other);
    // Still watching: a press that ended nothing does not use up the watch, which the later steps
    // need.
    EXPECT_FALSE(field->monitorClicks.empty());

    // A press inside the field is no outside press.
    field->setFocus();
    clickWindow(*window, field->mapTo(window.get(), QPoint(5, 5)));
    EXPECT_EQ(QApplication::focusWidget(), field);

    // The field itself: editing ends, and the field stops watching.
    clickWindow(*window, QPoint(410, 250));
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(field->monitorClicks.empty());

    // Taking the focus again does not renew the watch, so the same outside press now leaves the
    // field focused.
    field->setFocus();
    clickWindow(*window, QPoint(410, 250));
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(TextControlsTest, TypingFollowsThePresetNameRule)
{
    const struct {
        bool filter;
        bool jq;
        QString typed;
        QString entered;
    } cases[] = {
        {true, false, QStringLiteral("a"), QStringLiteral("A")},
        {true, true, QStringLiteral("q"), QStringLiteral("Q")},
        {true, true, QStringLiteral("!"), QString()},
        {true, false, QStringLiteral("!"), QStringLiteral("!")},
        {true, true, QStringLiteral(" "), QStringLiteral(" ")},
        {true, true, QStringLiteral("+"), QStringLiteral("+")},
        {true, false, QStringLiteral("7"), QStringLiteral("7")},
        {true, false, QStringLiteral("\u00e9"), QString()},
        {true, false, QStringLiteral("\u00c9"), QString()},
        {false, true, QStringLiteral("a"), QStringLiteral("a")},
        {false, true, QStringLiteral("\u00e9"), QStringLiteral("\u00e9")},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, for example "! filtered jq".
        SCOPED_TRACE(c.typed.toStdString() + (c.filter ? " filtered" : "") + (c.jq ? " jq" : ""));
        view->clear();
        view->needFilter = c.filter;
        view->isCendralJQ = c.jq;
        type(view, c.typed);
        EXPECT_EQ(view->toPlainText(), c.entered);
    }

    // Return does not break a preset name into lines.
    view->clear();
    view->needFilter = true;
    type(view, QStringLiteral("\r"), Qt::Key_Return);
    EXPECT_EQ(view->toPlainText(), QString());

    // Deleting a selection is an empty replacement: allowed.
    view->setPlainText(QStringLiteral("AB"));
    view->selectAll();
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(view->toPlainText(), QString());

    // A change of attributes only is refused under the rule, not without it.
    EXPECT_FALSE(view->shouldChangeText(std::nullopt));
    // std::nullopt means that no replacement text exists, unlike the empty string of a deletion.
    view->needFilter = false;
    EXPECT_TRUE(view->shouldChangeText(std::nullopt));
}

TEST_F(TextControlsTest, APastePassesOnlyWhenEveryCharacterDoes)
{
    // A paste is taken whole or refused whole: under jq "a!" leaves nothing, not "A", and "!a"
    // shows that the position of the bad character is irrelevant. disablePaste refuses even text
    // that would pass.
    const struct {
        bool jq;
        bool disablePaste;
        QString pasted;
        QString entered;
    } cases[] = {
        {false, false, QStringLiteral("clean"), QStringLiteral("CLEAN")},
        {false, false, QStringLiteral("Clean"), QStringLiteral("CLEAN")},
        {false, false, QStringLiteral("CLEAN"), QStringLiteral("CLEAN")},
        {false, false, QStringLiteral("a!"), QStringLiteral("A!")},
        {true, false, QStringLiteral("a!"), QString()},
        {true, false, QStringLiteral("!a"), QString()},
        {false, false, QStringLiteral("a$b"), QString()},
        {false, false, QStringLiteral("caf\u00e9"), QString()},
        {false, true, QStringLiteral("CLEAN"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        view->clear();
        view->needFilter = true;
        view->isCendralJQ = c.jq;
        view->disablePaste = c.disablePaste;
        QGuiApplication::clipboard()->setText(c.pasted);
        view->paste();
        EXPECT_EQ(view->toPlainText(), c.entered);
    }
}

TEST_F(TextControlsTest, TheViewSpacesItsWholeTextWithItsFontAndColour)
{
    view->setPlainText(QStringLiteral("AMBIENT PAD"));
    view->addCharacterSpacing(0.7f);
    // Each fragment is a run of one format. The text has no line break, so the first block holds
    // all of it.
    for (QTextBlock::iterator it = view->document()->begin().begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        // The character format keeps the spacing as a double, without the font's 1/64 steps, so
        // the tolerance can be far tighter.
        EXPECT_NEAR(format.fontLetterSpacing(), 0.7, 1e-6);
        EXPECT_EQ(format.fontLetterSpacingType(), QFont::AbsoluteSpacing);
        EXPECT_EQ(format.foreground().color(), QColor::fromRgbF(1, 1, 1, 0.8f));
        EXPECT_EQ(format.font().family(), view->font().family());
    }
    // Typing afterwards does not apply it again, and an empty view only stores it.
    view->clear();
    view->addCharacterSpacing(2);
    EXPECT_FLOAT_EQ(view->kernValue(), 2.f);
}

TEST_F(TextControlsTest, TheButtonSwapsToItsAlternateImageAndBack)
{
    const QIcon main = filled(OrvelColors::yellowAccent1());
    const QIcon alternate = filled(OrvelColors::redCrl9());

    // Without an alternate image a write changes nothing.
    button->setIcon(main);
    button->setToggleState(false);
    EXPECT_EQ(button->icon().cacheKey(), main.cacheKey());
    EXPECT_TRUE(button->mainStoredImage().isNull());

    button->setAlternateImage(alternate);
    button->setToggleState(false);
    EXPECT_EQ(button->icon().cacheKey(), alternate.cacheKey());
    EXPECT_EQ(button->mainStoredImage().cacheKey(), main.cacheKey());
    // A repeated write must not store the alternate icon as the main one, or `true` could no
    // longer bring the main icon back.
    button->setToggleState(false);
    EXPECT_EQ(button->icon().cacheKey(), alternate.cacheKey());
    EXPECT_EQ(button->mainStoredImage().cacheKey(), main.cacheKey());
    button->setToggleState(true);
    EXPECT_EQ(button->icon().cacheKey(), main.cacheKey());
}

TEST_F(TextControlsTest, TheTitleTakesTheTintAndLosesItWhenCleared)
{
    // An empty title: nothing changes.
    button->setContentTintColor(OrvelColors::redCrl9());
    EXPECT_FALSE(button->titleColor().has_value());

    // The tint given while the title was empty was kept, and it takes effect as soon as a title
    // arrives.
    button->setStringValue(QStringLiteral("DELETE"));
    ASSERT_TRUE(button->titleColor().has_value());
    EXPECT_EQ(*button->titleColor(), OrvelColors::redCrl9());
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), OrvelColors::redCrl9());

    button->setContentTintColor(std::nullopt);
    EXPECT_FALSE(button->titleColor().has_value());
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), window->palette().color(QPalette::ButtonText));
}

TEST_F(TextControlsTest, DrawsTheControls)
{
    // The field and the button take their spacing before the text, but the view needs its text
    // first, because spacing on an empty view is only stored.
    field->addCharacterSpacing(0.7f);
    field->setStringValue(QStringLiteral("PRESET NAME"));
    view->setPlainText(QStringLiteral("AMBIENT PAD"));
    view->addCharacterSpacing(0.7f);
    button->addCharacterSpacing(0.7f);
    button->setStringValue(QStringLiteral("WRITE"));
    button->setContentTintColor(OrvelColors::yellowAccent1());
    other->setText(QStringLiteral("plain field"));
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("text-controls")));
}
