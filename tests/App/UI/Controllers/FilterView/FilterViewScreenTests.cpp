/*
 * Drives the filter popup in a real window with clicks and keys, and checks what its owner is
 * told. The fixture puts the popup over a host window with an offer of two pedal models and four
 * engines; Owner records each filter handed over and each request to close. A choice goes from the
 * focused field to its choice list, then to a chip and the popup's current filter, and reaches the
 * owner on APPLY, while clearing hands over an empty filter. A field must have focus before
 * openChoiceList is called, because the focus decides which list opens.
 */
#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Support/StringExtensions.h"
#include "UI/Common/Widgets/Popups/ChoiceListExpandMenuWithTextField.h"
#include "UI/Common/Widgets/Popups/EditorChoiceMenuItem.h"
#include "UI/Controllers/FilterView/FilterViewController.h"

#include "App/UI/Common/Widgets/PopupTestSupport.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using popuptest::PopupHostTest;

namespace {

// Engines that must look different in the saved screens pass a colour; the others share the
// default.
UIEnginePtr engine(const char* title, const char* name, int value, QColor color = QColor(0xE3, 0xC1, 0x3C))
{
    return std::make_shared<UIEngine>(QString::fromLatin1(title), QString::fromLatin1(name), value, color);
}

// The owner panel: what the popup hands it.
struct Owner : FilterViewControllerDelegate {
    // Both records keep order and number, so a test can tell one report from two. Nothing is
    // deleted here: the popup outlives its request to close, and the tests delete it themselves.
    void detectClickOutside(FilterPopup* popup) override { closed.push_back(popup); }
    void filterUpdate(const UIFilterModel& filter) override { filters.push_back(filter); }
    std::vector<FilterPopup*> closed;
    std::vector<UIFilterModel> filters;
};

// Holds the offer and the engines as members, so that tests can compare chosen engines with the
// very ones offered.
class FilterPopupTest : public PopupHostTest {
protected:
    // A popup over the content with the given offer, shown as the library panel shows it.
    FilterViewController* open(const UIFilterModel& filter, bool hardware = true, bool database = true)
    {
        auto* controller = new FilterViewController;
        // Presses on this button do not count as clicks outside, which the outside-click test
        // relies on.
        controller->ignoreClickView = filterButton;
        controller->setDelegate(&owner);
        controller->setFilter(filter);
        controller->setup(hardware, database);
        // Set after setup, so whatever setup leaves in dataSource gives way to the fixture's
        // offer. The popup shares the object, so a test can add engines to it later.
        controller->dataSource = offer;
        // Qt hides a widget when its parent changes and puts it at the parent's origin, so move
        // and show have to come after this.
        controller->setParent(content);
        controller->move(300, 80);
        controller->show();
        return controller;
    }

    void SetUp() override
    {
        // The base fixture comes first because the button below is created inside its content.
        PopupHostTest::SetUp();
        filterButton = new popuptest::PressTarget(content);
        // The button covers y 40 to 67 and the popup starts at y 80, so neither hides the other
        // from a press.
        filterButton->setGeometry(300, 40, 28, 28);
        filterButton->show();
        offer = std::make_shared<FilterViewDataSource>();
        offer->pedals = {UIPedalType::parrow, UIPedalType::cendralJQ};
        offer->engines[UIPedalType::parrow] = {parrowDigital, parrowTape};
        // Room has the value 0, as Digital has under the other model, so the value alone does not
        // tell engines apart.
        offer->engines[UIPedalType::cendralJQ] = {jqRoom, jqPlate};
    }

    // The rows of the open choice list that are shown, by title.
    static std::vector<QString> shownTitles(ChoiceListExpandMenu* list)
    {
        // rows() also holds the rows a search has hidden. isVisibleTo leaves those out and does
        // not depend on whether the window itself is on screen.
        std::vector<QString> titles;
        for (EditorChoiceMenuItem* row : list->rows())
            if (row->isVisibleTo(list))
                titles.push_back(row->titleLabel()->text());
        return titles;
    }

    // Clicks the shown row with that title and waits for its report.
    void choose(FilterViewController& controller, const QString& title)
    {
        // Works on the list of the field that has focus, opening it if need be. A failed ASSERT
        // leaves this helper but not the test that called it.
        ChoiceListExpandMenu* list = controller.openChoiceList();
        ASSERT_NE(list, nullptr);
        // The rows left by a search take their places first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (EditorChoiceMenuItem* row : list->rows())
            if (row->isVisibleTo(list) && row->titleLabel()->text() == title) {
                // A row may or may not carry a button; without one the row itself takes the click.
                QWidget* target = row->button() ? static_cast<QWidget*>(row->button()) : row;
                popuptest::clickWindow(*window, target->mapTo(window.get(), target->rect().center()));
                // The list may be hidden or deleted once the choice is reported. The QPointer
                // turns null on deletion, so the wait ends either way without touching a dead
                // object.
                QPointer<ChoiceListExpandMenu> held(list);
                ASSERT_TRUE(QTest::qWaitFor([&] { return !held || !held->isVisible(); }, 10000));
                return;
            }
        // Reached when the loop found no match, since a match returns from inside it.
        FAIL() << "no shown row " << title.toStdString();
    }

    void press(QWidget* widget)
    {
        // The click is given as a point in the window, so it goes through the window as a user's
        // click does.
        popuptest::clickWindow(*window, widget->mapTo(window.get(), widget->rect().center()));
    }

    Owner owner;
    popuptest::PressTarget* filterButton = nullptr;
    std::shared_ptr<FilterViewDataSource> offer;
    UIEnginePtr parrowDigital = engine("D", "Digital", 0);
    UIEnginePtr parrowTape = engine("T", "Tape", 1);
    UIEnginePtr jqRoom = engine("R", "Room", 0, QColor(0x5A, 0xB4, 0xE6));
    UIEnginePtr jqPlate = engine("P", "Plate", 3, QColor(0xE6, 0x5A, 0x5A));
};

} // namespace

TEST_F(FilterPopupTest, ShowsTheChipsOfTheFilterAndOffersOnlyWhatIsNotChosen)
{
    UIFilterModel filter;
    // Both offered models are chosen, which leaves the pedal field nothing to offer, and one of
    // the four engines is.
    filter.setPedalTypes({UIPedalType::parrow, UIPedalType::cendralJQ});
    filter.appendEngine(jqRoom);
    FilterViewController* popup = open(filter);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    ASSERT_TRUE(popup->pedalNameTagViewCollection);
    ASSERT_TRUE(popup->presetTypeTagViewCollection);
    // These references are read again after the clicks below, so they have to follow the
    // collections as chips come and go.
    const auto& pedals = popup->pedalNameTagViewCollection->tags();
    const auto& engines = popup->presetTypeTagViewCollection->tags();
    ASSERT_EQ(pedals.size(), 2u);
    ASSERT_EQ(engines.size(), 1u);
    EXPECT_EQ(pedals[0]->size(), QSize(68, 24));
    EXPECT_EQ(pedals[0]->accessibleName(), QStringLiteral("Parrow"));
    EXPECT_EQ(pedals[1]->accessibleName(), QStringLiteral("Cendral JQ"));
    // The first chip is 68 wide and a gap of 8 follows, so the second starts at 76.
    EXPECT_EQ(pedals[1]->geometry().topLeft(), QPoint(76, 0));
    EXPECT_EQ(engines[0]->height(), 28);
    // The badge, the gaps and the name's whole width.
    const double nameWidth = StringExtensions::width(QStringLiteral("Room"), popup->height(),
                                                     OrvelFont::getFont(OrvelFontType::regular, 14), 0.7f);
    EXPECT_EQ(engines[0]->prefferedWidth(), nameWidth + 45);
    EXPECT_EQ(popup->width(), FilterViewController::popupWidth);

    // Everything a user acts on in the popup has a name for a screen reader.
    std::vector<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(popup)};
    int interactive = 0;
    while (!pending.empty()) {
        // Walks the accessibility tree with a stack of its own. An invisible element is dropped
        // before its children are pushed, so its whole subtree is left out.
        QAccessibleInterface* element = pending.back();
        pending.pop_back();
        if (!element || element->state().invisible)
            continue;
        const QAccessible::Role role = element->role();
        if (role == QAccessible::PushButton || role == QAccessible::EditableText) {
            ++interactive;
            EXPECT_FALSE(element->text(QAccessible::Name).isEmpty())
                << (element->object() ? element->object()->objectName().toStdString() : std::string("?"));
        }
        for (int i = 0; i < element->childCount(); ++i)
            pending.push_back(element->child(i));
    }
    // A lower bound, so further named controls may be added without breaking the test.
    EXPECT_GE(interactive, 7) << "two fields, two buttons and three chips";

    // No pedal left to offer: the pedal field opens nothing.
    popup->pedalNameLabel->setFocus();
    EXPECT_EQ(popup->openChoiceList(), nullptr);

    // The engines of the chosen models in their order; Room is chosen, and
    // so is any engine equal to it.
    popup->dataSource->engines[UIPedalType::parrow].push_back(engine("R", "Room", 0, QColor(0x5A, 0xB4, 0xE6)));
    // The offer now runs Digital, Tape, the second Room, Room, Plate. Both Rooms drop out, the
    // added one by its equal content since it is another object, and three rows are left.
    popup->presetTypeLabel->setFocus();
    ChoiceListExpandMenu* list = popup->openChoiceList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->id, QStringLiteral("presetType"));
    EXPECT_EQ(shownTitles(list), (std::vector<QString>{"Digital", "Tape", "Plate"}));
    EXPECT_EQ(popup->presetTypeLabel->parentWidget()->parentWidget(), list) << "the field sits in the search row";
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("filter-popup-list")));

    choose(*popup, QStringLiteral("Plate"));
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("filter-popup")));
    EXPECT_EQ(popup->presetTypeLabel->parentWidget(), popup->presetTypeTextFieldContainer.data())
        << "the field is back in its row";
    // Plate has joined Room as a chip, and the popup's filter has changed, without a word to the
    // owner.
    ASSERT_EQ(engines.size(), 2u);
    EXPECT_TRUE(owner.filters.empty()) << "the owner hears nothing before APPLY";

    // Removing a pedal chip keeps the engines chosen meanwhile.
    pedals[0]->clickOnTag();
    // The removed chip was the parrow one. Room and Plate stay in the order they were chosen.
    EXPECT_EQ(popup->currentFilter().pedalTypes(), std::vector<UIPedalType>{UIPedalType::cendralJQ});
    EXPECT_EQ(popup->currentFilter().enginesTypes(), (std::vector<UIEnginePtr>{jqRoom, jqPlate}));

    // One press gives the owner two reports: the finished filter and the request to close.
    press(popup->applyButton);
    ASSERT_EQ(owner.filters.size(), 1u);
    EXPECT_EQ(owner.filters[0].pedalTypes(), std::vector<UIPedalType>{UIPedalType::cendralJQ});
    EXPECT_EQ(owner.filters[0].enginesTypes(), (std::vector<UIEnginePtr>{jqRoom, jqPlate}));
    EXPECT_EQ(owner.closed, std::vector<FilterPopup*>{popup});
    // The owner only noted the request to close, so the popup is still there to be deleted.
    delete popup;
}

TEST_F(FilterPopupTest, TypingNarrowsThePedalListAndClearHandsAnEmptyFilter)
{
    FilterViewController* popup = open(UIFilterModel{});
    popup->pedalNameLabel->setFocus();
    ChoiceListExpandMenu* list = popup->openChoiceList();
    ASSERT_NE(list, nullptr);
    // The titles shown are not the spoken names: the row reads CendralJQ, while a screen reader
    // hears Cendral JQ.
    EXPECT_EQ(shownTitles(list), (std::vector<QString>{"Parrow", "CendralJQ"}));
    // A screen reader hears each model's own name, as the pedal picker gives it.
    std::vector<QString> spoken;
    for (EditorChoiceMenuItem* row : list->rows()) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(row);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->role(), QAccessible::MenuItem);
        spoken.push_back(element->text(QAccessible::Name));
    }
    EXPECT_EQ(spoken, (std::vector<QString>{"Parrow", "Cendral JQ"}));
    ASSERT_TRUE(popup->pedalNameLabel->hasFocus()) << "typing goes into the lent field";
    // The text is matched without regard to case and inside the title, so "jq" finds CendralJQ and
    // hides Parrow.
    QTest::keyClicks(popup->pedalNameLabel, QStringLiteral("jq"));
    EXPECT_EQ(shownTitles(list), std::vector<QString>{"CendralJQ"});

    choose(*popup, QStringLiteral("CendralJQ"));
    EXPECT_EQ(popup->currentFilter().pedalTypes(), std::vector<UIPedalType>{UIPedalType::cendralJQ});
    EXPECT_EQ(popup->pedalNameTagViewCollection->tags().size(), 1u);
    EXPECT_EQ(popup->pedalNameLabel->text(), QStringLiteral("jq")) << "the field keeps what was typed";

    // With a pedal chosen, only its engines are on offer.
    popup->presetTypeLabel->setFocus();
    ASSERT_NE(popup->openChoiceList(), nullptr);
    // Asking again while the list is open gives that same list, so it can be read here and clicked
    // below.
    EXPECT_EQ(shownTitles(popup->openChoiceList()), (std::vector<QString>{"Room", "Plate"}));
    choose(*popup, QStringLiteral("Room"));

    // Clearing does not wait for APPLY: it hands over an empty, inactive filter and asks to close
    // at once.
    press(popup->clearButton);
    ASSERT_EQ(owner.filters.size(), 1u);
    EXPECT_FALSE(owner.filters[0].isActive);
    EXPECT_TRUE(owner.filters[0].pedalTypes().empty());
    EXPECT_TRUE(owner.filters[0].enginesTypes().empty());
    EXPECT_EQ(owner.closed.size(), 1u);
    // Clearing may empty the field or take it away altogether; both count.
    EXPECT_TRUE(popup->pedalNameLabel == nullptr || popup->pedalNameLabel->text().isEmpty());
    delete popup;
}

TEST_F(FilterPopupTest, AClickOutsideClosesAndHandsNothingButTheFilterButtonAndTheListDoNot)
{
    FilterViewController* popup = open(UIFilterModel{});
    // The button lies outside the popup, so a press there would close it were it not named as the
    // view to ignore.
    press(filterButton);
    EXPECT_TRUE(owner.closed.empty()) << "the search bar's filter button is ignored";

    popup->presetTypeLabel->setFocus();
    ChoiceListExpandMenu* list = popup->openChoiceList();
    ASSERT_NE(list, nullptr);
    QWidget* searchRow = list->findChild<QWidget*>(QStringLiteral("searchRow"));
    ASSERT_NE(searchRow, nullptr);
    // The point is 12 pixels in from the right end of the search row. The list counts as part of
    // the popup, so a press there must neither close the popup nor the list.
    popuptest::clickWindow(*window, searchRow->mapTo(window.get(), QPoint(searchRow->width() - 12, 16)));
    EXPECT_TRUE(owner.closed.empty()) << "a press in the open list";
    EXPECT_EQ(popup->openChoiceList(), list);
    choose(*popup, QStringLiteral("Tape"));
    // No pedal is chosen, and the engines of the offered models can still be picked.
    EXPECT_EQ(popup->currentFilter().enginesTypes(), std::vector<UIEnginePtr>{parrowTape});

    popuptest::clickWindow(*window, QPoint(900, 600));
    EXPECT_EQ(owner.closed, std::vector<FilterPopup*>{popup});
    // Tape was chosen in the popup, but closing by a click outside drops it instead of handing it
    // over.
    EXPECT_TRUE(owner.filters.empty()) << "the owner keeps the filter it had";
    delete popup;
}

// With the database flag off the pedal row is not built at all, so its pointer is null rather than
// its view hidden. The engine row stays.
TEST_F(FilterPopupTest, TheConnectedPedalsListShowsNoPedalRow)
{
    FilterViewController* popup = open(UIFilterModel{}, true, false);
    EXPECT_FALSE(popup->pedalNameStackView);
    EXPECT_TRUE(popup->presetTypeStackView);
    EXPECT_TRUE(popup->presetTypeStackView->isVisible());
    EXPECT_TRUE(screentest::saveScreen(*popup, QStringLiteral("filter-popup-connected")));
    delete popup;
}
