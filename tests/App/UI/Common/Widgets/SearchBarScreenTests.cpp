/*
 * Drives a search bar with key and mouse events and checks the suggestion popup below it and the
 * reports its owner receives. The fixture installs an Owner as the delegate: an edit makes the bar
 * ask for candidates, the owner answers at once through updateSuggested, and the popup's rows are
 * then compared with the text typed. The owner logs reports in order, so tests clear the log just
 * before the key they examine. The rows are widgets kept in a pool and reused from one list to the
 * next. The last test needs no bar and compares a row's text widget with a QLineEdit pixel by
 * pixel.
 */
#include "Shell/ControllerFactory.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/SearchBarView.h"
#include "UI/Common/Widgets/SuggestionsWindow.h"
#include "UI/Common/Widgets/SuggestionsWindowController.h"
#include "UI/Controllers/FilterView/FilterViewController.h"
#include "UI/Controllers/FilterView/FilterViewPresenterWrapper.h"

#include "App/UI/Common/Widgets/PopupTestSupport.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The owner: answers every text change with fixed candidates and writes
// down what the bar reports, in order.
struct Owner : SearchBarViewDelegate {
    void searchPatternUpdated(const QString& text) override { log.push_back("text:" + text.toStdString()); }
    // The text is ignored and the full lists are handed back, so any narrowing seen in the popup
    // was done on the widget's side. The bar must be set before the delegate is installed, or the
    // question goes unanswered.
    void autocompleteUpdated(const QString&) override
    {
        if (bar)
            bar->updateSuggested(pedals, effects);
    }
    void searchBarWantShowFilter(FilterPopup* popup) override { filters.push_back(popup); }
    void searchPatternPedalUpdated(std::shared_ptr<UIPedalModel> pedal) override
    {
        log.push_back(pedal ? "pedal:" + UIPedalTypeHelper::getName(pedal->pedalType).toStdString() : "pedal:none");
    }
    void searchPatternEffectUpdated(std::shared_ptr<UIPresetModel> effect) override
    {
        chosenEffect = effect;
        log.push_back(effect ? "effect:" + effect->engineName.toStdString() : "effect:none");
    }
    void setCurrentSearchCategory(SearchCategory category) override
    {
        log.push_back("category:" + std::to_string(static_cast<int>(category)));
    }

    SearchBarView* bar = nullptr;
    std::vector<std::shared_ptr<UINode>> pedals;
    std::vector<std::shared_ptr<UINode>> effects;
    std::vector<std::string> log;
    // Popups handed over by the bar, kept as plain pointers; the test that asks for them deletes
    // them.
    std::vector<FilterPopup*> filters;
    std::shared_ptr<UIPresetModel> chosenEffect;
};

std::shared_ptr<UIPresetModel> effect(const char* name, const char* letter, QColor color)
{
    return std::make_shared<UIPresetModel>(QString::fromLatin1(name), QString::fromLatin1(letter), color);
}

// What each row of the popup shows: the header's title, or the model's name.
std::vector<std::string> rowTexts(const std::vector<SuggestionEntry>& entries)
{
    std::vector<std::string> texts;
    for (const SuggestionEntry& entry : entries) {
        if (entry.contains(kSuggestionCategory))
            texts.push_back(entry.value(kSuggestionCategory).toString().toStdString());
        // A key missing from the entry gives a null node, the cast fails and no text is added. An
        // entry of an unknown kind would therefore make the list shorter than the rows.
        const auto node = entry.value(kSuggestionEffect).value<std::shared_ptr<UINode>>();
        if (const auto model = std::dynamic_pointer_cast<UIPresetModel>(node))
            texts.push_back(model->engineName.toStdString());
        const auto pedalNode = entry.value(kSuggestionPedal).value<std::shared_ptr<UINode>>();
        if (const auto model = std::dynamic_pointer_cast<UIPedalModel>(pedalNode))
            texts.push_back(UIPedalTypeHelper::getName(model->pedalType).toStdString());
    }
    return texts;
}

class SearchBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The filter button's popups come from the shared screen factory, as the
        // shell hands them to the bar's owner; the factory then starts nothing.
        ControllerFactory::setStartup({});
        ASSERT_TRUE(app.hasGui());
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("host"));
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, OrvelColors::activePanelControl());
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        bar = new SearchBarView(window.get());
        bar->setGeometry(16, 16, 288, 32);
        filterScreens.filterView = [] { return ControllerFactory::shared().createFilterViewRouter(); };
        // The bar is given a function that returns the address of filterScreens, so this member
        // has to outlive the bar.
        bar->setFilterScreens(FilterPopup::searchBarScreens([this] { return &filterScreens; }));
        elsewhere = new popuptest::PressTarget(window.get());
        elsewhere->setGeometry(16, 300, 100, 40);
        owner.bar = bar;
        bar->setDelegate(&owner);
        // Reverb stands between the two delays, so a search for "del" has to drop an entry from
        // the middle and keep the order of the others.
        owner.effects = {delay, effect("Reverb", "R", QColor(0x5A, 0xB4, 0xE6)), dualDelay};
        ASSERT_TRUE(screentest::showAndExpose(*window, QRect(100, 100, 320, 400)));
        // Keyboard focus takes effect in an active window only, so being exposed is not enough for
        // the edits that follow.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 10000));
    }

    // Members are destroyed in reverse order, which would take the owner and filterScreens away
    // before the window. Resetting the window here deletes the bar while both still exist.
    void TearDown() override { window.reset(); }

    // Starts an edit: the popup opens.
    void beginEditing()
    {
        // The bar starts disabled, and a disabled field cannot take the focus that opens the
        // popup. The popup controller is null until the first edit, hence the check before it is
        // used. A failed ASSERT leaves this helper only, not the test that called it.
        bar->setIsEnabled(true);
        bar->searchTextField()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(popup());
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup()->isOpen(); }, 10000));
    }

    SuggestionsWindowController* popup() const { return bar->suggestionsController(); }
    void key(Qt::Key which) { QTest::keyClick(bar->searchTextField(), which); }

    screentest::Application app;
    std::unique_ptr<QWidget> window;
    // What the bar's owner would be handed by the shell: the filter popup only.
    SubScreens filterScreens;
    SearchBarView* bar = nullptr;
    popuptest::PressTarget* elsewhere = nullptr;
    Owner owner;
    std::shared_ptr<UIPresetModel> delay = effect("Delay", "D", QColor(0xF0, 0xC9, 0x1F));
    std::shared_ptr<UIPresetModel> dualDelay = effect("Dual Delay", "2", QColor(0xE6, 0x5A, 0x5A));
};

} // namespace

TEST_F(SearchBarTest, StartsDisabledAndOffersByNameOnEditing)
{
    EXPECT_FALSE(bar->searchTextField()->isEnabled());
    EXPECT_FALSE(bar->filterButton()->isEnabled());
    EXPECT_EQ(bar->searchTextField()->placeholderText(), QStringLiteral("Search"));
    EXPECT_FALSE(bar->categoryButton()->isVisible());
    EXPECT_EQ(popup(), nullptr);
    beginEditing();
    EXPECT_TRUE(bar->filterButton()->isEnabled());
    // With an empty field the name header stands alone, although the owner has three effects to
    // offer.
    EXPECT_EQ(rowTexts(popup()->suggestions()), std::vector<std::string>{"BY NAME"});
    EXPECT_EQ(popup()->window()->width(), bar->searchTextField()->width());
    EXPECT_EQ(bar->searchTextField()->suggestionsWindow, popup()->window());
    EXPECT_EQ(popup()->window()->accessibleName(), QStringLiteral("Suggestions"));
    // The popup is a window of its own with its geometry in screen coordinates, so the field's
    // lower left corner is converted to match. The list starts 2 below it.
    const QPoint below = bar->searchTextField()->mapToGlobal(QPoint(0, bar->searchTextField()->height()));
    EXPECT_EQ(popup()->window()->geometry().topLeft(), below + QPoint(0, 2));
    // A radius above and below one header of 24.
    EXPECT_EQ(popup()->window()->height(), 24 + 2 * 3);
}

TEST_F(SearchBarTest, TypingOffersMatchingEffectsAndTheKeysChooseOne)
{
    beginEditing();
    // "del" begins "Delay" but stands inside "Dual Delay", so a match may lie anywhere in the
    // name. The same list for "DEL" shows that case does not count.
    QTest::keyClicks(bar->searchTextField(), QStringLiteral("del"));
    const std::vector<std::string> expected{"BY NAME", "BY EFFECT", "Delay", "Dual Delay"};
    EXPECT_EQ(rowTexts(popup()->suggestions()), expected);
    EXPECT_EQ(popup()->rowViews().size(), 4u);
    EXPECT_EQ(popup()->rowViews()[2]->height(), 28);
    bar->searchTextField()->clear();
    QTest::keyClicks(bar->searchTextField(), QStringLiteral("DEL"));
    EXPECT_EQ(rowTexts(popup()->suggestions()), expected);

    // Headers can be selected too: the first press takes "BY NAME", the second "BY EFFECT" and the
    // third "Delay", at index 2.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    auto* selected = qobject_cast<HighlightingView*>(popup()->selectedView());
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->isHighlighted);
    EXPECT_TRUE(screentest::saveScreen(*popup()->window(), QStringLiteral("search-suggestions")));
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("search-bar")));
    owner.log.clear();
    key(Qt::Key_Return);
    // The whole log is compared: the category comes before the effect, and there is no "text:"
    // entry even though the choice empties the field.
    EXPECT_EQ(owner.log, (std::vector<std::string>{"category:3", "effect:Delay"}));
    EXPECT_EQ(owner.chosenEffect, delay);
    EXPECT_TRUE(bar->searchTextField()->text().isEmpty());
    EXPECT_FALSE(bar->categoryButton()->isVisible());
    // Open again, rebuilt for the empty field without new candidates.
    EXPECT_TRUE(popup()->isOpen());
    EXPECT_EQ(rowTexts(popup()->suggestions()), std::vector<std::string>{"BY NAME"});

    // Up with nothing selected picks the last row.
    QTest::keyClicks(bar->searchTextField(), QStringLiteral("ab"));
    // No effect contains "ab", yet two rows remain: the name header and the effect header, which
    // stays while the owner has effects to offer. There are no pedals, so no pedal header is
    // added.
    ASSERT_EQ(popup()->rowViews().size(), 2u);
    key(Qt::Key_Up);
    EXPECT_EQ(popup()->selectedView(), popup()->rowViews().back());
    key(Qt::Key_Up);
    EXPECT_EQ(popup()->selectedView(), popup()->rowViews().front());
    key(Qt::Key_Up);
    EXPECT_EQ(popup()->selectedView(), popup()->rowViews().front()) << "no wrap-around";

    owner.log.clear();
    key(Qt::Key_Return);
    // The selection is on the name header, so Return searches for the typed text itself. Unlike
    // the choice of an effect, this keeps the text in the field and shows the category button.
    EXPECT_EQ(owner.log, (std::vector<std::string>{"category:1", "text:ab"}));
    EXPECT_TRUE(bar->categoryButton()->isVisible());
    EXPECT_EQ(bar->categoryButton()->text(), QStringLiteral("NAME"));
    EXPECT_EQ(bar->searchTextField()->text(), QStringLiteral("ab"));
}

// A list longer than the screen has room for: the window stops at the
// screen's bottom, showing the rows that fit whole; the others are kept, and
// the keys still reach them.
TEST_F(SearchBarTest, ALongListShowsTheRowsThatFitAboveTheScreensBottom)
{
    // These are added after SetUp, which works because the owner hands over its current list at
    // the next text change.
    for (int i = 0; i < 200; ++i)
        owner.effects.push_back(effect(("Delay " + std::to_string(i)).c_str(), "D", QColor(0xF0, 0xC9, 0x1F)));
    beginEditing();
    QTest::keyClicks(bar->searchTextField(), QStringLiteral("d"));
    const auto rows = popup()->rowViews();
    ASSERT_EQ(rows.size(), popup()->suggestions().size());
    // "d" matches the 200 added effects, "Delay" and "Dual Delay" but not "Reverb"; with the two
    // headers that makes 204 rows.
    ASSERT_GT(rows.size(), 200u);

    const QRect screen = popup()->window()->screen()->availableGeometry();
    const QRect frame = popup()->window()->geometry();
    EXPECT_LE(frame.bottom(), screen.bottom());
    // Counts the unbroken run of visible rows from the top; the loop further down then proves that
    // no row after the run is shown.
    std::size_t shown = 0;
    while (shown < rows.size() && rows[shown]->isVisible())
        ++shown;
    ASSERT_GT(shown, 2u);
    ASSERT_LT(shown, rows.size());
    for (std::size_t i = shown; i < rows.size(); ++i)
        EXPECT_FALSE(rows[i]->isVisible()) << i;
    // A radius above the first row and below the last one shown; the next would not fit.
    const int radius = 3;
    // QRect::bottom() is the last pixel inside, so 1 is added to get the edge. For a list of two
    // headers and one effect the last row ends at 3 + 24 + 24 + 28 = 79, and the radius makes the
    // window 82 high.
    EXPECT_EQ(frame.height(), rows[shown - 1]->geometry().bottom() + 1 + radius);
    EXPECT_GT(frame.y() + rows[shown]->geometry().bottom() + 1 + radius, screen.bottom() + 1);

    // Up with nothing selected still picks the last row, hidden as it is.
    key(Qt::Key_Up);
    EXPECT_EQ(popup()->selectedView(), rows.back());
    ASSERT_TRUE(popup()->selectedSuggestion());
    EXPECT_EQ(rowTexts({*popup()->selectedSuggestion()}), std::vector<std::string>{"Delay 199"});

    // A short list again: the window shrinks to it.
    bar->searchTextField()->clear();
    QTest::keyClicks(bar->searchTextField(), QStringLiteral("rev"));
    EXPECT_EQ(rowTexts(popup()->suggestions()), (std::vector<std::string>{"BY NAME", "BY EFFECT", "Reverb"}));
    EXPECT_EQ(popup()->window()->height(), 2 * radius + 24 + 24 + 28);
    for (auto* row : popup()->rowViews())
        EXPECT_TRUE(row->isVisible());
}

TEST_F(SearchBarTest, EscapeTogglesThePopupAndBackspaceInAnEmptyFieldResets)
{
    beginEditing();
    key(Qt::Key_Escape);
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_FALSE(bar->suggestionsShown());
    key(Qt::Key_Escape);
    EXPECT_TRUE(popup()->isOpen());
    EXPECT_TRUE(bar->suggestionsShown());

    QTest::keyClicks(bar->searchTextField(), QStringLiteral("d"));
    owner.log.clear();
    // One press empties the one-letter field. That is an ordinary text change, so the category and
    // the chosen items are not reported.
    key(Qt::Key_Backspace);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"text:"})) << "Backspace with text only deletes";
    // The field is clear: its "BY NAME" row goes with the popup.
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_FALSE(bar->suggestionsShown());
    // Typing again brings it back.
    QTest::keyClicks(bar->searchTextField(), QStringLiteral("d"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup()->isOpen(); }, 10000));
    EXPECT_EQ(rowTexts(popup()->suggestions()).front(), "BY NAME");
    key(Qt::Key_Backspace);
    EXPECT_FALSE(popup()->isOpen());
    owner.log.clear();
    // The field is already empty, so there is nothing to delete and the search is reset instead:
    // category 0, an empty text, then a null pedal and a null effect, which the owner logs as
    // "none".
    key(Qt::Key_Backspace);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"category:0", "text:", "pedal:none", "effect:none"}));
    EXPECT_FALSE(popup()->isOpen());
}

TEST_F(SearchBarTest, PressesOutsideClosePopupButOnlyThoseInItsWindowAreSwallowed)
{
    beginEditing();
    // In the bar's window, outside the field being edited: closed and swallowed.
    popuptest::clickWindow(*window, elsewhere->geometry().center());
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_EQ(elsewhere->left, 0);

    // In another window: closed, and the press reaches that window.
    key(Qt::Key_Escape);
    // Escape reopens the popup that the press above closed; without this the check after the
    // second press would hold without testing anything.
    ASSERT_TRUE(popup()->isOpen());
    popuptest::PressTarget other;
    ASSERT_TRUE(screentest::showAndExpose(other, QRect(700, 100, 200, 100)));
    popuptest::clickWindow(other, QPoint(50, 50));
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_EQ(other.left, 1);
}

TEST_F(SearchBarTest, TheFilterButtonTintsAndHandsANewPopupEachTime)
{
    bar->setIsEnabled(true);
    bar->updateFilterIcon(true);
    EXPECT_EQ(bar->filterButton()->contentTintColor(), QColor(0xF0, 0xC9, 0x1F));
    const QImage drawn = bar->filterButton()->grab().toImage();
    // One pixel of the exact colour is enough, since smoothed edges are blended with what lies
    // behind them. rgb() leaves the alpha out of the comparison.
    bool tinted = false;
    for (int y = 0; y < drawn.height() && !tinted; ++y)
        for (int x = 0; x < drawn.width() && !tinted; ++x)
            tinted = drawn.pixelColor(x, y).rgb() == QColor(0xF0, 0xC9, 0x1F).rgb();
    EXPECT_TRUE(tinted) << "the image is drawn in the accent colour";
    bar->updateFilterIcon(false);
    EXPECT_FALSE(bar->filterButton()->contentTintColor());

    QTest::mouseClick(bar->filterButton(), Qt::LeftButton);
    QTest::mouseClick(bar->filterButton(), Qt::LeftButton);
    ASSERT_EQ(owner.filters.size(), 2u);
    // Both popups are still alive here, so a reused address cannot make two of them look like one.
    EXPECT_NE(owner.filters[0], owner.filters[1]);
    for (FilterPopup* popup : owner.filters) {
        auto* made = dynamic_cast<FilterViewController*>(popup);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->ignoreClickView.data(), bar->filterButton());
        EXPECT_NE(made->presenter, nullptr);
        delete made;
    }
}

namespace {

// What a row shows: the texts among its parts that are shown, the engine
// chip's letter with them, and which chip shows.
std::vector<std::string> shownParts(const HighlightingView& row)
{
    std::vector<std::string> shown;
    // Direct children only: a deeper search would also find the letter inside the engine chip and
    // list it as a text of its own. The parts come in child order, which expectedParts has to
    // follow.
    for (QWidget* part : row.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Asks whether the part would show if the row did, so a part counts as hidden only when it
        // was hidden within the row.
        if (!part->isVisibleTo(&row))
            continue;
        if (auto* text = qobject_cast<SuggestionTextView*>(part))
            shown.push_back(text->text().toStdString());
        else if (part->objectName() == QStringLiteral("engineChip"))
            shown.push_back("chip " + part->findChild<SuggestionTextView*>()->text().toStdString());
        else
            shown.push_back(part->objectName().toStdString());
    }
    return shown;
}

// What the row of an entry must show, and nothing else.
std::vector<std::string> expectedParts(const SuggestionEntry& entry)
{
    if (entry.contains(kSuggestionCategory))
        return {entry.value(kSuggestionCategory).toString().toStdString()};
    if (const auto effect =
            std::dynamic_pointer_cast<UIPresetModel>(entry.value(kSuggestionEffect).value<std::shared_ptr<UINode>>()))
        return {effect->engineName.toStdString(), "chip " + effect->engine.toStdString()};
    // Precondition: an entry that is neither a header nor an effect holds a pedal, as the pointer
    // is used at once.
    const auto pedal =
        std::dynamic_pointer_cast<UIPedalModel>(entry.value(kSuggestionPedal).value<std::shared_ptr<UINode>>());
    return {UIPedalTypeHelper::getName(pedal->pedalType).toStdString(), "pedalChip"};
}

} // namespace

TEST_F(SearchBarTest, RowsAreReusedAndShowOnlyTheLastKeystrokesEntries)
{
    const auto pedalType = uiPedalTypeFromRawValue(0);
    const QString pedalName = UIPedalTypeHelper::getName(pedalType);
    owner.pedals = {std::make_shared<UIPedalModel>(pedalType, std::nullopt, QColor(90, 90, 90))};
    // Texts that turn effect rows into pedal rows and headers and back; the
    // last burst is typed at once, each key overtaking the list before it.
    const QString pedalPrefix = pedalName.left(3).toLower();
    // "reverbx" lists "Reverb" up to its sixth letter and loses it at the "x", so a row just
    // filled has to be given up again.
    const std::vector<QString> steps{QStringLiteral("del"), pedalPrefix, QStringLiteral("l"), QStringLiteral("reverbx"),
                                     QStringLiteral("d")};
    beginEditing();
    std::vector<HighlightingView*> seen;
    std::size_t longest = 0;
    for (const QString& typed : steps) {
        // With the old text selected, the first key replaces it. The field is not empty between
        // two steps, which would close the popup.
        bar->searchTextField()->selectAll();
        QTest::keyClicks(bar->searchTextField(), typed);
        const auto& entries = popup()->suggestions();
        ASSERT_EQ(bar->searchTextField()->text(), typed);
        const auto rows = popup()->rowViews();
        ASSERT_EQ(rows.size(), entries.size()) << typed.toStdString();
        longest = std::max(longest, rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_TRUE(rows[i]->isVisibleTo(popup()->contentView()));
            EXPECT_EQ(shownParts(*rows[i]), expectedParts(entries[i])) << typed.toStdString() << " row " << i;
        }
        // Rows of an earlier, longer list are hidden.
        for (HighlightingView* row : popup()->rowPool()) {
            // rowViews() holds the rows in use and rowPool() those made so far, so the difference
            // is the rows left over from a longer list.
            if (std::find(rows.begin(), rows.end(), row) == rows.end()) {
                EXPECT_FALSE(row->isVisibleTo(popup()->contentView()));
            }
        }
        for (HighlightingView* row : rows)
            if (std::find(seen.begin(), seen.end(), row) == seen.end())
                seen.push_back(row);
    }
    // The pedal header stays at the end although no pedal matches "d".
    EXPECT_EQ(rowTexts(popup()->suggestions()),
              (std::vector<std::string>{"BY NAME", "BY EFFECT", "Delay", "Dual Delay", "BY PEDAL"}));
    // No row is made while one made before is free.
    EXPECT_EQ(popup()->rowPool().size(), longest);
    // Counting the distinct widgets seen over the steps gives the same number, so no row was
    // replaced by a new one on the way.
    EXPECT_EQ(seen.size(), longest);
    EXPECT_TRUE(screentest::saveScreen(*popup()->window(), QStringLiteral("search-suggestions-reused")));
}

// A row's text is drawn where and as a frameless read-only field with its
// cursor at the end draws it, to the pixel, and is named after what it
// shows: in the row fonts and sizes, left-aligned and centred, fitting and
// too wide (the field scrolls to keep its cursor in sight), and after a
// change of text.
TEST(SuggestionText, IsDrawnAsAFieldDrawsIt)
{
    screentest::Application app;
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette dark = host.palette();
    dark.setColor(QPalette::Window, QColor(0x13, 0x14, 0x15));
    host.setPalette(dark);
    host.resize(400, 100);
    struct Case {
        const char* text;
        OrvelFontType font;
        QSize size;
        bool centred;
    };
    const QColor colour = QColor::fromRgbF(1, 1, 1, 0.8f);
    for (const Case& c : std::vector<Case>{
             {"BY EFFECT", OrvelFontType::bold, {264, 24}, false},
             {"Dual Delay", OrvelFontType::regular, {236, 28}, false},
             {"Tape Delay", OrvelFontType::regular, {216, 28}, false},
             {"A name far too long for the room a suggestion row has for it", OrvelFontType::regular, {216, 28}, false},
             {"D", OrvelFontType::regular, {20, 20}, true},
             {"2", OrvelFontType::regular, {20, 20}, true},
             {"Wm", OrvelFontType::regular, {20, 20}, true},
             {"Ünïcode ñ", OrvelFontType::regular, {236, 28}, false}}) {
        // The last case has accented letters, each more than one byte in UTF-8, so the text must
        // be decoded as such.
        const QString text = QString::fromUtf8(c.text);
        QLineEdit field(&host);
        field.setFrame(false);
        field.setReadOnly(true);
        field.setTextMargins(0, 0, 0, 0);
        QPalette colours = field.palette();
        colours.setColor(QPalette::Base, Qt::transparent);
        colours.setColor(QPalette::Text, colour);
        field.setPalette(colours);
        field.setFont(OrvelFont::getFont(c.font, 11));
        field.setAlignment(c.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        field.resize(c.size);
        // setText() leaves the cursor at the end, so a text wider than the field is shown scrolled
        // to its last letters. The row's widget has to show the same part.
        field.setText(text);

        SuggestionTextView drawn(&host);
        drawn.setFont(OrvelFont::getFont(c.font, 11));
        drawn.setColor(colour);
        drawn.setCentred(c.centred);
        drawn.resize(c.size);
        // Another text is set and drawn first, so anything kept from that drawing has to be
        // renewed when the real text arrives.
        drawn.setText(QStringLiteral("Shimmer"));
        drawn.grab();
        drawn.setText(text);
        EXPECT_EQ(drawn.accessibleName(), text) << c.text;
        // Images of different formats compare as unequal, so both are brought to one format and
        // only their size and pixels decide.
        EXPECT_TRUE(drawn.grab().toImage().convertToFormat(QImage::Format_RGB32) ==
                    field.grab().toImage().convertToFormat(QImage::Format_RGB32))
            << c.text;
    }
}
