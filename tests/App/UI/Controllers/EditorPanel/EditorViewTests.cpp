// The editor view builder, its pages and panel states, the tab bars,
// containers, groups and switcher, and the editor panel with its cache, on
// hand-built editor models and on the layouts the editor factory makes.

#include "EditorViewSupport.h"

#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Controllers/EditorPanel/EditorControls/EditorSwitch.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/TabBar.h"
#include "UI/Controllers/EditorPanel/EditorControls/View.h"
#include "UI/Controllers/EditorPanel/EditorPage.h"
#include "UI/Controllers/EditorPanel/EditorPanelViewController.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include "App/UI/GuiApplicationScope.h"
#include "App/SystemLayer/StoreTestSupport.h"
#include "Core/6-Engine/Editor/EditorModelFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QMap>
#include <QSettings>

#include <gtest/gtest.h>

using Editor::ConstraintSource;
using Editor::ViewType;
using namespace editorview;

namespace {

// Every call draws a fresh random id, so sibling containers can be told apart without naming them.
// A size of -1 leaves that side open: {0, -1} below yields a width pin of 0 and no height pin.
// With both defaults the node ends up with no pins.
std::shared_ptr<Editor::View> container(Editor::Size size = {}, std::vector<Editor::Constraint> constraints = {})
{
    auto node = std::make_shared<Editor::View>(randomString(8), ViewType::Container);
    node->size = size;
    node->constraints = std::move(constraints);
    return node;
}

// Takes constraints but no size, so a label made here keeps the node's default size. Tests that
// need a particular weight, colour or enabled state set it on the returned node before the model
// is shown.
std::shared_ptr<Editor::Label> label(const std::string& text, std::vector<Editor::Constraint> constraints = {})
{
    auto node = std::make_shared<Editor::Label>(randomString(8), text);
    node->constraints = std::move(constraints);
    return node;
}

// A control view standing in for the control classes that come later: it
// records the node it was bound to and whether it had a parent by then.
class StandInControl : public QWidget, public EditorNodeView {
public:
    void setup(const std::shared_ptr<UIEditorView>& model) override
    {
        bound = model;
        hadParentAtSetup = parentWidget() != nullptr;
    }
    std::shared_ptr<UIEditorView> bound;
    bool hadParentAtSetup = false;
};

// Lists stand-ins under the given class names for the scope.
class StandIns {
public:
    explicit StandIns(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            listed.push_back(QString::fromLatin1(name));
            // Each request gets a new widget, so two nodes of the same kind do not share one
            // record of what they were bound to.
            NibLoadable::registerMaker(listed.back(), [] { return new StandInControl; });
        }
    }
    ~StandIns()
    {
        for (const QString& name : listed)
            NibLoadable::registerMaker(name, nullptr);
    }

private:
    std::vector<QString> listed;
};

// The locals of a test body are destroyed before the fixture's members, so views made there go
// while the application and the main queue still exist. Of the two members, the queue goes first
// and the application last, in reverse order of declaration.
class EditorViewTest : public ::testing::Test {
protected:
    // Builds the model into an editor, shown at the panel's size, its first
    // page selected.
    std::unique_ptr<EditorView> show(const std::shared_ptr<Editor::EditorModel>& model, QSize size = {784, 256})
    {
        auto view = build(model);
        view->resize(size);
        view->show();
        // The first page is selected by a turn of the main queue, not by build(). Without this the
        // selected index would still be -1 and no page would sit in the tab area, so geometry
        // checks right after show() would fail.
        settle(main);
        return view;
    }

    GuiApplicationScope app;
    TestMainQueue main;
};

// ---- the builder

TEST_F(EditorViewTest, NodesArePlacedByTheirConstraintsAndFixedSizes)
{
    // The parent of all the rows below: fixed at 200 x 100 and pinned to the top left corner, so
    // each expected rectangle can be worked out from a right edge of 200 and a bottom edge of 100.
    auto top = container({200, 100},
                         {Editor::Constraint(ConstraintSource::Left, 0), Editor::Constraint(ConstraintSource::Top, 0)});
    auto free = container();
    auto zeroWide = container({0, -1});
    Editor::Constraint elsewhere(ConstraintSource::Left, 5);
    elsewhere.viewId = "sibling";
    // Neither constraint may leave a pin: the first names another view as its target, the second
    // has a source made from the number 6. With both sides of the size open as well, the pins must
    // come out empty.
    auto misdirected = container({-1, -1}, {elsewhere, Editor::Constraint(static_cast<ConstraintSource>(6), 3)});
    // An inset from the far edge is subtracted: x = 200 - 10 - 50 = 140. The bottom inset below
    // works the same way: y = 100 - 10 - 20 = 70.
    auto rightInset = container(
        {50, 20}, {Editor::Constraint(ConstraintSource::Right, 10), Editor::Constraint(ConstraintSource::Top, 0)});
    auto bottomInset = container(
        {50, 20}, {Editor::Constraint(ConstraintSource::Bottom, 10), Editor::Constraint(ConstraintSource::Left, 0)});
    // Centre constraints are offsets from the parent's middle, sign included: x = (200 - 40) / 2 +
    // 10 = 90 and y = (100 - 10) / 2 - 5 = 40.
    auto centred = container({40, 10}, {Editor::Constraint(ConstraintSource::CenterX, 10),
                                        Editor::Constraint(ConstraintSource::CenterY, -5)});
    // Two opposite edges give the width, 200 - 10 - 30 = 160. Vertically there is a top of 5 but
    // neither a bottom nor a height, and an empty container has nothing to fill it with, so the
    // height is 0.
    auto stretched = container({-1, -1}, {Editor::Constraint(ConstraintSource::Left, 10),
                                          Editor::Constraint(ConstraintSource::Right, 30),
                                          Editor::Constraint(ConstraintSource::Top, 5)});
    // The two edges alone would ask for a width of 200 - 20 - 20 = 160. The fixed width of 60
    // holds and the left edge places the view, so it sits at x = 20 and the right inset has no
    // effect.
    auto fixedWins = container(
        {60, 10}, {Editor::Constraint(ConstraintSource::Left, 20), Editor::Constraint(ConstraintSource::Right, 20)});
    top->childs = {free, zeroWide, misdirected, rightInset, bottomInset, centred, stretched, fixedWins};
    auto view = show(EditorTest::modelWith("Ruvenna", {top}));

    QWidget* built = placed(view->pages()[0]->container, 0);
    ASSERT_TRUE(dynamic_cast<View*>(built));
    EXPECT_EQ(built->geometry(), QRect(0, 0, 200, 100));

    struct Row {
        const char* what;
        // The position in the list of children given to the parent above. Inserting a child there
        // without renumbering the rows would check the wrong view.
        int index;
        std::function<void(const EditorPins&)> pins;
        QRect geometry;
    };
    const std::vector<Row> rows{
        {"no size, no constraints", 0, [](const EditorPins& p) { EXPECT_TRUE(p.empty()); }, {}},
        {"width 0",
         1,
         [](const EditorPins& p) {
             // A fatal assertion inside a lambda returns from the lambda alone. It protects the
             // dereference on the next line, while the loop carries on with the other rows.
             ASSERT_TRUE(p.width);
             EXPECT_EQ(*p.width, 0);
             EXPECT_FALSE(p.height);
         },
         {}},
        {"another target, source 6", 2, [](const EditorPins& p) { EXPECT_TRUE(p.empty()); }, {}},
        {"right 10", 3, [](const EditorPins& p) { EXPECT_EQ(p.right, 10); }, QRect(140, 0, 50, 20)},
        {"bottom 10", 4, [](const EditorPins& p) { EXPECT_EQ(p.bottom, 10); }, QRect(0, 70, 50, 20)},
        {"centres", 5, [](const EditorPins&) {}, QRect(90, 40, 40, 10)},
        {"both edges", 6, [](const EditorPins&) {}, QRect(10, 5, 160, 0)},
        {"fixed size over a second edge", 7, [](const EditorPins&) {}, QRect(20, 0, 60, 10)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QWidget* child = placed(built, row.index);
        ASSERT_TRUE(child);
        const auto pins = pinsOf(child);
        ASSERT_TRUE(pins);
        row.pins(*pins);
        // A null rectangle means the row checks pins and no geometry. QRect counts as null when
        // both width and height are 0, so the stretched row, 160 wide and 0 high, is still
        // compared.
        if (!row.geometry.isNull()) {
            EXPECT_EQ(child->geometry(), row.geometry);
        }
    }
}

TEST_F(EditorViewTest, TheControlPanelBuildsOnlyItsKindsAndAPageBuildsEveryNodeAsAContainer)
{
    // Declared ahead of the model and the view so that the makers are in place when show() builds.
    // Labels are not in the list, so they come out as real QLabel widgets.
    StandIns standIns{"RadialSliderControlView", "ToggleButtons", "ButtonControl", "DropDownControlView"};
    auto model = EditorTest::modelWith("Ruvenna", {});
    model->controlPanel = container();
    auto panelKnob = EditorTest::control<Editor::Knob>("Mix");
    auto panelToggle = EditorTest::control<Editor::ToggleButton>("");
    // The knob comes first on purpose: as the control panel leaves it out, the label moves up to
    // position 0 and the toggle to position 1, and the layout counts two items rather than three.
    model->controlPanel->childs = {panelKnob, label("LOGO"), panelToggle};

    // A knob placed directly in the tab: a plain container of its children.
    auto pageKnob = EditorTest::control<Editor::Knob>("Spring");
    // The child shows which way the knob was built. A knob control would not hold this label,
    // whereas a container puts it at position 0 of its own layout.
    pageKnob->childs = {label("INSIDE")};
    // In a container: the knob, the button and the list are built, the knob
    // bound after its insertion and the button before it.
    auto panel = container();
    auto knob = EditorTest::control<Editor::Knob>("Time");
    auto button = EditorTest::control<Editor::Button>("Bypass");
    panel->childs = {knob, button, EditorTest::control<Editor::List>("Speed")};
    model->tabs[0]->views = {pageKnob, panel};
    auto view = show(model);

    // The control panel: the label and the toggle, no knob.
    ASSERT_EQ(view->controlPanel->layout()->count(), 2);
    EXPECT_TRUE(qobject_cast<QLabel*>(placed(view->controlPanel, 0)));
    auto* toggle = dynamic_cast<StandInControl*>(placed(view->controlPanel, 1));
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->objectName(), "ToggleButtons");
    EXPECT_TRUE(std::dynamic_pointer_cast<UIEditorToggleButton>(toggle->bound));
    EXPECT_TRUE(toggle->hadParentAtSetup);

    QWidget* page = view->pages()[0]->container;
    QWidget* asContainer = placed(page, 0);
    ASSERT_TRUE(dynamic_cast<View*>(asContainer));
    auto* inside = qobject_cast<QLabel*>(placed(asContainer, 0));
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->text(), "INSIDE");

    QWidget* built = placed(page, 1);
    ASSERT_EQ(built->layout()->count(), 3);
    auto* knobView = dynamic_cast<StandInControl*>(placed(built, 0));
    auto* buttonView = dynamic_cast<StandInControl*>(placed(built, 1));
    auto* listView = dynamic_cast<StandInControl*>(placed(built, 2));
    ASSERT_TRUE(knobView && buttonView && listView);
    EXPECT_EQ(listView->objectName(), "DropDownControlView");
    // Compares ids because the view is bound to a wrapper, not to the core node itself. The
    // wrapper carries the node's id over as a QString.
    EXPECT_EQ(knobView->bound->viewId, QString::fromStdString(knob->viewId));
    EXPECT_TRUE(knobView->hadParentAtSetup);
    // The button is in a layout by now, but the flag was taken during setup(), when it had no
    // parent yet. Moving its binding after the insertion would turn this to true.
    EXPECT_FALSE(buttonView->hadParentAtSetup);
}

TEST_F(EditorViewTest, ImagesKeepTheirProportionsAndLabelsTheirWeightAndState)
{
    auto wide = std::make_shared<Editor::ImageView>("wide", "ruvenna_editor_logo"); // 140 x 50
    // With one side given, the other follows from the picture's 140 x 50: a width of 98 gives 98 *
    // 50 / 140 = 35, and the height of 20 on the next node gives 20 * 140 / 50 = 56. With neither
    // side given, the picture's own size is used.
    wide->size = Editor::Size(98, -1);
    auto tall = std::make_shared<Editor::ImageView>("tall", "ruvenna_editor_logo");
    tall->size = Editor::Size(-1, 20);
    auto natural = std::make_shared<Editor::ImageView>("natural", "ruvenna_editor_logo");
    auto missing = std::make_shared<Editor::ImageView>("missing", "no_such_image");
    missing->size = Editor::Size(40, -1);
    auto bold = label("BOLD");
    bold->weight = 2;
    auto plain = label("PLAIN");
    auto disabled = label("DISABLED");
    // An alpha of 204 out of 255 is 0.8, the value expected once the label is enabled again.
    disabled->textColor = VLColor{255, 255, 255, 204};
    disabled->isEnabled = false;
    auto holder = container({300, 200});
    holder->childs = {wide, tall, natural, missing, bold, plain, disabled};
    auto view = show(EditorTest::modelWith("Ruvenna", {holder}));
    QWidget* built = placed(view->pages()[0]->container, 0);

    EXPECT_EQ(placed(built, 0)->size(), QSize(98, 35));
    EXPECT_EQ(placed(built, 1)->size(), QSize(56, 20));
    EXPECT_EQ(placed(built, 2)->size(), QSize(140, 50));
    auto* empty = dynamic_cast<EditorImage*>(placed(built, 3));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->hasImage());
    // Without a picture there are no proportions to derive a height from, so the width of 40 stays
    // the sole fixed side. The view itself is still built and keeps its place among the children.
    EXPECT_FALSE(pinsOf(empty)->height);

    auto* boldLabel = qobject_cast<QLabel*>(placed(built, 4));
    auto* plainLabel = qobject_cast<QLabel*>(placed(built, 5));
    auto* disabledLabel = qobject_cast<QLabel*>(placed(built, 6));
    ASSERT_TRUE(boldLabel && plainLabel && disabledLabel);
    EXPECT_TRUE(boldLabel->font().bold());
    EXPECT_EQ(boldLabel->font().family(), "Roboto Condensed");
    EXPECT_EQ(boldLabel->font().pixelSize(), 12);
    EXPECT_FALSE(plainLabel->font().bold());
    EXPECT_FALSE(disabledLabel->isEnabled());
    // The disabled alpha of 0.5 takes the place of the colour's own 0.8 and is not multiplied with
    // it: a product would be 0.4, outside the tolerance.
    EXPECT_NEAR(disabledLabel->palette().color(QPalette::WindowText).alphaF(), 0.5, 0.01);

    disabled->setEnabled(true);
    disabled->onNameChanged("RENAMED");
    // Both changes are made on the core node and reach the label through the main queue, so the
    // label is read after the queue has been run.
    settle(main);
    EXPECT_TRUE(disabledLabel->isEnabled());
    EXPECT_NEAR(disabledLabel->palette().color(QPalette::WindowText).alphaF(), 0.8, 0.01);
    EXPECT_EQ(disabledLabel->text(), "RENAMED");
}

TEST_F(EditorViewTest, AGroupShowsOneStateAtATimeAndOnlyItsLabelChildren)
{
    auto group = std::make_shared<Editor::Group>("group");
    group->size = Editor::Size(200, 100);
    for (int state = 0; state < 3; ++state) {
        auto root = container();
        root->childs = {label("STATE " + std::to_string(state))};
        // States are keyed by their number written as text, which is how setState(2) on the node
        // finds "2". The node starts on state 0 without being told.
        group->states[std::to_string(state)] = root;
    }
    // The second child is there to be ignored: a group's direct children are shown when they are
    // labels, while other content belongs in a state.
    group->childs = {label("CAPTION", {Editor::Constraint(ConstraintSource::Top, 2)}), container({10, 10})};
    auto view = show(EditorTest::modelWith("Ruvenna", {group}));

    auto* groupView = dynamic_cast<EditorGroup*>(placed(view->pages()[0]->container, 0));
    ASSERT_TRUE(groupView);
    EXPECT_EQ(groupView->stateNames(), (QStringList{"0", "1", "2"}));
    // Only the state shown is built so far.
    EXPECT_EQ(groupView->states().keys(), QStringList{"0"});
    // A state that has been built stays in states() after another replaces it, so being listed
    // there does not mean being shown. The one on display is recognised by having the group itself
    // as its parent.
    auto shownState = [&] {
        QStringList shown;
        for (auto state = groupView->states().cbegin(); state != groupView->states().cend(); ++state)
            if (state.value()->parentWidget() == groupView)
                shown << state.key();
        return shown;
    };
    EXPECT_EQ(shownState(), QStringList{"0"});
    EXPECT_EQ(groupView->currentState()->geometry(), groupView->rect());
    // The caption, not the other child.
    const auto captions = groupView->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(captions.size(), 1);
    EXPECT_EQ(captions[0]->text(), "CAPTION");
    EXPECT_EQ(groupView->findChildren<View*>(QString(), Qt::FindDirectChildrenOnly).size(), 0);

    group->setState(2);
    settle(main);
    EXPECT_EQ(shownState(), QStringList{"2"});
    // State 0 is kept after it leaves the display, and state 1, not asked for so far, is still not
    // built.
    EXPECT_EQ(groupView->states().keys(), (QStringList{"0", "2"}));
    EXPECT_EQ(groupView->currentState()->findChild<QLabel*>()->text(), "STATE 2");
    // No state has the key "7". The group then shows none at all instead of keeping the previous
    // one, and currentState() is null, so callers have to check it.
    group->setState(7);
    settle(main);
    EXPECT_TRUE(shownState().isEmpty());
    EXPECT_FALSE(groupView->currentState());
    // A state shown again comes back pinned to the group's edges.
    groupView->setState(QStringLiteral("1"));
    // The repeat must leave state 1 shown once and still pinned. These calls go straight to the
    // view, not through the node, so the results can be read without running the queue.
    groupView->setState(QStringLiteral("1"));
    EXPECT_EQ(shownState(), QStringList{"1"});
    EXPECT_EQ(pinsOf(groupView->currentState())->left, 0);
}

// A state first shown while the editor assigns P1 or P2 shows its knob in that
// mode, as the knobs built before it do.
TEST_F(EditorViewTest, AGroupsStateBuiltLaterTakesTheEditorsMode)
{
    struct Case {
        Editor::State mode;
        RadialSliterType look;
    };
    for (const Case c : {Case{Editor::State::Normal, RadialSliterType::DEFAULT},
                         Case{Editor::State::AssignP1, RadialSliterType::ASSIGN1},
                         Case{Editor::State::AssignP2, RadialSliterType::ASSIGN2}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto group = std::make_shared<Editor::Group>("group");
        group->size = Editor::Size(200, 100);
        group->states["0"] = container();
        group->states["0"]->childs = {label("EMPTY")};
        auto holder = container();
        auto knob = std::make_shared<Editor::Knob>("knob");
        knob->size = Editor::Size(70, 75);
        knob->isAssignable = true;
        holder->childs = {knob};
        group->states["1"] = holder;
        auto model = EditorTest::modelWith("Ruvenna", {group});
        auto view = show(model);
        auto* groupView = dynamic_cast<EditorGroup*>(placed(view->pages()[0]->container, 0));
        ASSERT_TRUE(groupView);
        // The case depends on state 1 not being built yet. If it existed already, the mode would
        // reach its knob as an ordinary change and the late build would go untested.
        ASSERT_FALSE(groupView->states().contains(QStringLiteral("1")));

        // The mode is set before the state is switched, so the knob is created when the editor is
        // already in that mode.
        model->setState(c.mode);
        group->setState(1);
        settle(main);
        ASSERT_TRUE(groupView->currentState());
        auto* shown = groupView->currentState()->findChild<RadialSliderControlView*>();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->sliderType, c.look);
        // The view goes before the next round builds a new one, and the turns after it clear out
        // queued notices and deferred deletions while this round's model and group are still
        // alive.
        view.reset();
        settle(main);
    }
}

TEST_F(EditorViewTest, ACustomCentralPanelReplacesTabsAndPages)
{
    auto model = EditorTest::modelWith("Cendral JQ", {container()});
    model->isCustomCentralPanel = true;
    // Pinned to all four edges with insets of 0 and no fixed size, so the view must cover the
    // custom panel exactly, whatever size the panel has.
    model->centralView = container(
        {-1, -1}, {Editor::Constraint(ConstraintSource::Left, 0), Editor::Constraint(ConstraintSource::Right, 0),
                   Editor::Constraint(ConstraintSource::Top, 0), Editor::Constraint(ConstraintSource::Bottom, 0)});
    model->centralView->childs = {label("CENTRAL")};
    auto view = show(model);

    // The tab area and the bottom tabs are made transparent, which isVisible() would not reveal,
    // so the check reads the alpha.
    EXPECT_DOUBLE_EQ(viewAlpha(view->tabsContainer), 0);
    EXPECT_DOUBLE_EQ(viewAlpha(view->bottomTab), 0);
    EXPECT_TRUE(view->customCentralPanel->isVisible());
    EXPECT_TRUE(view->tabs().isEmpty());
    EXPECT_TRUE(view->pages().isEmpty());
    EXPECT_EQ(view->selectedPageIndex(), -1);
    EXPECT_EQ(view->customCentralPanel->findChild<QLabel*>()->text(), "CENTRAL");
    EXPECT_EQ(placed(view->customCentralPanel, 0)->geometry(), view->customCentralPanel->rect());
    // It goes through every panel state without pages.
    view->updateUIDependsOnState(ResizableCustomViewState::fullScreen);
    view->updateUIDependsOnState(ResizableCustomViewState::collapsed);
    view->updateUIDependsOnState(ResizableCustomViewState::defaultState);
    settle(main);
    // The search goes through all levels, so a page left anywhere inside the stack or the tab area
    // after the three state changes would be found.
    EXPECT_TRUE(view->verticalStack->findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(view->tabsContainer->findChildren<QWidget*>().isEmpty());
}

// ---- pages and panel states

std::shared_ptr<Editor::EditorModel> modelWithTabs(int count)
{
    auto model = EditorTest::modelWith("Ruvenna", {});
    // The fixture's model comes with a tab of its own. Clearing it makes the number of tabs
    // exactly the count asked for, numbered from 0.
    model->tabs.clear();
    for (int number = 0; number < count; ++number) {
        auto tab = std::make_shared<Editor::Tab>();
        tab->name = "TAB " + std::to_string(number);
        tab->icon = "tab_icon_control";
        tab->views = {container({300, -1}, {Editor::Constraint(ConstraintSource::Top, 0),
                                            Editor::Constraint(ConstraintSource::Bottom, 0),
                                            Editor::Constraint(ConstraintSource::Left, 0)})};
        model->tabs[number] = tab;
    }
    return model;
}

TEST_F(EditorViewTest, PagesAreSelectedOnTheNextTurnAndMarkTheirTab)
{
    auto model = modelWithTabs(3);
    // Uses build() directly, because show() runs the queue and the moment before the first
    // selection would be gone.
    auto view = build(model);
    // Nothing until the main queue turns.
    EXPECT_EQ(view->selectedPageIndex(), -1);
    view->resize(784, 256);
    view->show();
    settle(main);
    ASSERT_EQ(view->pages().size(), 3);
    ASSERT_EQ(view->tabs().size(), 3);
    EXPECT_EQ(view->selectedPageIndex(), 0);
    EXPECT_EQ(view->pages()[0]->parentWidget(), view->tabsContainer);
    EXPECT_EQ(view->pages()[0]->geometry(), view->tabsContainer->rect());
    EXPECT_EQ(view->tabs()[1]->name(), "TAB 1");

    // With three pages the valid indices are 0 to 2, so these are the nearest values outside on
    // either side. Both are ignored: the selection is neither cleared nor moved to the closest
    // page.
    for (qint64 outside : {3, -1}) {
        view->selectPage(outside);
        settle(main);
        EXPECT_EQ(view->selectedPageIndex(), 0);
    }
    // The request is queued. Code that needs the new page has to let the main queue turn first, as
    // the unchanged index on the next line shows.
    view->selectPage(2);
    EXPECT_EQ(view->selectedPageIndex(), 0);
    settle(main);
    EXPECT_EQ(view->selectedPageIndex(), 2);
    EXPECT_EQ(view->tabsContainer->findChildren<EditorPage*>(QString(), Qt::FindDirectChildrenOnly),
              QList<EditorPage*>{view->pages()[2]});
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_EQ(view->tabs()[tab]->isSelected(), tab == 2) << tab;
    EXPECT_EQ(model->selectedTab.load(), 2);

    // The same page again tells the model nothing, unless forced.
    model->selectTab(0, true);
    view->selectPage(2, false);
    settle(main);
    EXPECT_EQ(model->selectedTab.load(), 0);
    view->selectPage(2, true);
    settle(main);
    EXPECT_EQ(model->selectedTab.load(), 2);

    // A tab click and the model's own tab change select pages too.
    click(view->tabs()[1]);
    settle(main);
    EXPECT_EQ(view->selectedPageIndex(), 1);
    model->selectTab(0, false);
    settle(main);
    EXPECT_EQ(view->selectedPageIndex(), 0);
    // After the view has gone, the model's tab change reaches nothing.
    auto* weak = view.get();
    // The pointer clears itself when the widget is destroyed, so it can be tested afterwards. The
    // tab change and the queue turns in between would run a notice still aimed at the view.
    QPointer<QWidget> alive(weak);
    view.reset();
    model->selectTab(2, false);
    settle(main);
    EXPECT_FALSE(alive);
}

TEST_F(EditorViewTest, FullScreenStacksEveryPageAndDefaultBringsTheSelectedOneBack)
{
    // Tall enough for the stack, and page 3 is selected rather than the first, so that returning
    // to the selected page differs from falling back to page 0.
    auto view = show(modelWithTabs(5), {784, 1200});
    view->selectPage(3);
    settle(main);

    view->updateUIDependsOnState(ResizableCustomViewState::defaultState);
    settle(main);
    EXPECT_EQ(view->pages()[3]->parentWidget(), view->tabsContainer) << "the same state changes nothing";

    view->updateUIDependsOnState(ResizableCustomViewState::fullScreen);
    settle(main);
    EXPECT_TRUE(view->verticalContainer->isVisible());
    EXPECT_FALSE(view->tabButtonContainer->isVisible());
    EXPECT_DOUBLE_EQ(view->bottomConstraint(), 100);
    EXPECT_TRUE(view->tabsContainer->findChildren<EditorPage*>().isEmpty());
    for (int page = 0; page < 5; ++page) {
        SCOPED_TRACE(page);
        const QRect shown(view->pages()[page]->mapTo(view.get(), QPoint(0, 0)), view->pages()[page]->size());
        // The stack has margins of 25 at the sides, hence 784 - 50 = 734. Its height of 1200 - 100
        // = 1100, less 10 at the top and four gaps of 5, leaves 1070 for five pages, 214 each.
        // Pages start 214 + 5 = 219 apart, page 4 at 10 + 876 = 886, ending at 1100.
        EXPECT_EQ(shown, QRect(25, 10 + page * 219, 734, 214));
    }
    EXPECT_EQ(view->pages()[4]->mapTo(view.get(), QPoint(0, 214)).y(), 1100);
    EXPECT_EQ(view->selectedPageIndex(), 3);

    // Collapsed hides the stack; the tab area stays empty until default.
    view->updateUIDependsOnState(ResizableCustomViewState::collapsed);
    settle(main);
    EXPECT_FALSE(view->verticalContainer->isVisible());
    EXPECT_TRUE(view->tabButtonContainer->isVisible());
    EXPECT_TRUE(view->tabsContainer->findChildren<EditorPage*>().isEmpty());

    // Default is reached from collapsed here, not straight from full screen, so the pages must
    // find their way back from the stack even with another state in between.
    view->updateUIDependsOnState(ResizableCustomViewState::defaultState);
    settle(main);
    EXPECT_DOUBLE_EQ(view->bottomConstraint(), 0);
    EXPECT_TRUE(view->verticalStack->findChildren<EditorPage*>().isEmpty());
    EXPECT_EQ(view->pages()[3]->parentWidget(), view->tabsContainer);
    EXPECT_TRUE(view->tabs()[3]->isSelected());
    EXPECT_FALSE(view->tabs()[0]->isSelected());
}

TEST(CenteredClipView, CentresASmallerDocumentAndScrollsALargerOne)
{
    // This test has no fixture, so it needs its own application object, created before the first
    // widget.
    GuiApplicationScope app;
    // A document of 600 in a view of 800 leaves 200, half on each side, so x is 100. A document of
    // exactly 800 leaves nothing, and one of 1000 starts at its left edge instead of at -100.
    for (const auto& [document, x] : std::vector<std::pair<int, int>>{{600, 100}, {1000, 0}, {800, 0}}) {
        SCOPED_TRACE(document);
        CenteredClipView clip;
        clip.resize(800, 300);
        auto* content = new QWidget;
        content->setMinimumSize(document, 100);
        // Minimum and maximum together fix the width. Without the maximum the view could stretch
        // the content to its own width and there would be nothing to centre.
        content->setMaximumWidth(document);
        clip.setWidget(content);
        clip.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(content->x(), x);
    }
}

// ---- tab bars

TEST_F(EditorViewTest, ATabBarPassesClicksToItsModelAndFollowsTheModelsOwnChanges)
{
    auto bar = std::make_shared<Editor::TabBar>("bar");
    for (const char* name : {"GENERAL", "EFFECT", "MIXER"}) {
        auto tab = std::make_shared<Editor::Tab>();
        tab->name = name;
        bar->tabList.push_back(tab);
    }
    // The mark in the node does not decide what the bar shows at first: the checks below expect
    // the first button at full alpha and the other two at 0.4.
    bar->tabList[2]->isSelected = true;
    std::vector<int> pressed;
    bar->setFunctionToTabs([&](std::int32_t index) { pressed.push_back(index); });
    bar->size = Editor::Size(300, 32);
    auto holder = container({400, 100});
    holder->childs = {bar};
    auto view = show(EditorTest::modelWith("Parrow JQ", {holder}));

    auto* tabBar = view->findChild<TabBar*>();
    ASSERT_TRUE(tabBar);
    const auto buttons = tabBar->buttons();
    ASSERT_EQ(buttons.size(), 3);
    for (int position = 0; position < 3; ++position) {
        EXPECT_EQ(buttons[position]->index, position);
        EXPECT_DOUBLE_EQ(viewAlpha(buttons[position]->nameField()), position == 0 ? 1.0 : 0.4);
    }
    EXPECT_EQ(buttons[1]->name(), "EFFECT");

    click(buttons[2]);
    EXPECT_EQ(pressed, std::vector<int>{2});
    // The callback runs within the click, but the marks change when the queue turns. Until then
    // the old button still counts as selected.
    EXPECT_TRUE(buttons[0]->isSelected()) << "marked on the next turn";
    settle(main);
    EXPECT_TRUE(buttons[2]->isSelected());
    EXPECT_FALSE(buttons[0]->isSelected());
    EXPECT_DOUBLE_EQ(viewAlpha(buttons[2]->iconView()), 1.0);
    EXPECT_TRUE(bar->tabList[2]->isSelected);

    // A press made on the node, not on a button, must reach the callback as well as the view, so
    // the list of presses grows to 2, 1.
    bar->pressTab(1);
    settle(main);
    EXPECT_EQ(pressed, (std::vector<int>{2, 1}));
    EXPECT_TRUE(buttons[1]->isSelected());
    EXPECT_FALSE(buttons[2]->isSelected());
}

// ---- containers and the switcher

TEST_F(EditorViewTest, AContainerFollowsItsNodesVisibilityAndEnabledState)
{
    auto hidden = container({50, 50});
    hidden->isVisible = false;
    auto dim = container({50, 50});
    dim->opacity = 0.7f;
    auto holder = container({200, 100});
    holder->childs = {hidden, dim};
    auto view = show(EditorTest::modelWith("Ruvenna", {holder}));
    QWidget* built = placed(view->pages()[0]->container, 0);
    QWidget* hiddenView = placed(built, 0);
    QWidget* dimView = placed(built, 1);

    // isHidden() tells that the widget itself was hidden. isVisible() would also be false if some
    // parent were not shown.
    EXPECT_TRUE(hiddenView->isHidden());
    hidden->setVisibility(true);
    settle(main);
    EXPECT_TRUE(hiddenView->isVisible());

    // The node's opacity of 0.7 is not applied when the view is built. It appears with the first
    // change back to enabled, so the alpha goes 1.0, then 0.4 when disabled, then 0.7.
    EXPECT_DOUBLE_EQ(viewAlpha(dimView), 1.0) << "full alpha until the enabled state changes";
    dim->setEnabled(false);
    settle(main);
    EXPECT_NEAR(viewAlpha(dimView), 0.4, 1e-6);
    dim->setEnabled(true);
    settle(main);
    EXPECT_NEAR(viewAlpha(dimView), 0.7, 1e-6);
}

TEST_F(EditorViewTest, ASwitcherMarksTheValuesEntryAndWritesAClickedOne)
{
    auto switcher = EditorTest::control<Editor::Switcher>("Mode");
    switcher->items = {
        {"ECHO", "tab_icon_tape_echo"}, {"REVERB", "no_such_icon"}, {"TREMOLO", "tab_icon_tape_tremolo"}};
    switcher->size = Editor::Size(200, 50);
    auto holder = container({300, 100});
    holder->childs = {switcher};
    auto model = EditorTest::modelWith("Ruvenna", {holder});
    auto view = show(model);

    auto* switchView = view->findChild<EditorSwitch*>();
    ASSERT_TRUE(switchView);
    const auto items = switchView->items();
    ASSERT_EQ(items.size(), 3);
    // An icon that cannot be found leaves the entry in place with its text. Dropping it would
    // shift the later entries and their values.
    EXPECT_FALSE(items[1]->icon()->hasImage());
    EXPECT_EQ(items[1]->label()->text(), "REVERB");
    auto marked = [&] {
        std::vector<int> on;
        for (auto* item : items)
            if (item->isSelected())
                on.push_back(static_cast<int>(item->index));
        return on;
    };
    EXPECT_TRUE(marked().empty());

    // The wrapper is taken from the view's own model, since that is the tree its controls are
    // bound to.
    auto wrapper = std::dynamic_pointer_cast<UIEditorSwitcher>(findWrapper(view->model(), switcher->viewId));
    ASSERT_TRUE(wrapper);
    // Pairs of value and entry expected to be marked, for a range of 0 to 2. A value below the
    // range marks nothing, while 3, one above it, marks the last entry, 2.
    for (const auto& [value, expected] : std::vector<std::pair<int, int>>{{-1, -1}, {0, 0}, {1, 1}, {2, 2}, {3, 2}}) {
        wrapper->onValueChanged(value, 0, 2);
        EXPECT_EQ(marked(), expected < 0 ? std::vector<int>{} : std::vector<int>{expected}) << value;
    }

    click(items[0]);
    EXPECT_EQ(marked(), std::vector<int>{0});
    EXPECT_DOUBLE_EQ(viewAlpha(items[0]), 1.0);
    EXPECT_DOUBLE_EQ(viewAlpha(items[2]), 0.4);
    EXPECT_TRUE(items[0]->selectionIndicator()->isVisible());
    EXPECT_FALSE(items[2]->selectionIndicator()->isVisible());
    EXPECT_EQ(switcher->value.load(), 0);
    // Gives the node a value that differs from the entry about to be clicked. A click that skipped
    // the write because the entry is already marked would leave 5 here.
    switcher->value = 5;
    click(items[0]);
    EXPECT_EQ(switcher->value.load(), 0) << "the selected entry is written again";
}

// ---- the panel and its cache

class Output : public EditorOutput {
public:
    std::shared_ptr<EditorModelWrapper> getEditor(const QString& deviceId) override
    {
        // Counted before the lookup, so requests for unknown ids count too. The tests read this
        // number to tell an editor taken from the cache, which leaves it unchanged, from one asked
        // for again.
        ++asked[deviceId];
        const auto found = models.find(deviceId);
        return found == models.end() ? nullptr : EditorModelWrapper::initFromCore(found->second);
    }
    std::map<QString, std::shared_ptr<Editor::EditorModel>> models;
    QMap<QString, int> asked;
};

class EditorPanelTest : public EditorViewTest {
protected:
    void SetUp() override
    {
        output.models[QStringLiteral("A")] = modelWithTabs(2);
        output.models[QStringLiteral("B")] = modelWithTabs(3);
        output.models[QStringLiteral("C")] = modelWithTabs(1);
    }
    std::unique_ptr<EditorPanelViewController> makePanel(QSize size = {1000, 256})
    {
        auto panel = std::make_unique<EditorPanelViewController>();
        // The panel is given the address of a fixture member, which outlives it because the panel
        // is a local of the test body.
        panel->setOutput(&output);
        panel->resize(size);
        panel->show();
        settle(main);
        return panel;
    }
    QList<EditorView*> editorsIn(QWidget& panel)
    {
        // Qt lists the children of a widget in stacking order, from the back to the front, and
        // raising one moves it to the end. The last editor in this list is therefore the one on
        // top.
        return panel.findChildren<EditorView*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // The settings in a folder of the test's own.
    struct Settings {
        Settings()
        {
            // The folder member is ready before this body runs, although it is declared after it.
            // A new path applies to settings objects created later, so it must be set before a
            // panel exists; the fixture's members are built before the test body, which ensures
            // that.
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.path()));
            QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")).clear();
        }
        storetest::TempFolder folder;
    } settings;
    Output output;
};

TEST_F(EditorPanelTest, AnEmptyKeyEmptiesThePanelAndTheCacheKeepsEachEditor)
{
    auto panel = makePanel();
    ASSERT_TRUE(panel->placeholderText());
    EXPECT_EQ(panel->placeholderText()->text(), "No pedal connected");
    panel->showEditor(QString());
    settle(main);
    EXPECT_FALSE(panel->placeholderText());
    EXPECT_TRUE(panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_FALSE(panel->currentEditor());

    panel->showEditor("A");
    panel->showEditor("A");
    EXPECT_EQ(output.asked.value("A"), 1);
    EditorView* a = panel->currentEditor();
    ASSERT_TRUE(a);
    panel->showEditor("B");
    EditorView* b = panel->currentEditor();
    // A comes from the cache and is raised above B, which stays in the panel behind it. Hence the
    // count of requests stays at 1 and the order becomes B, A.
    panel->showEditor("A");
    EXPECT_EQ(panel->cache().count(), 2);
    EXPECT_EQ(panel->currentEditor(), a);
    EXPECT_EQ(editorsIn(*panel), (QList<EditorView*>{b, a})) << "A in front of B";
    EXPECT_EQ(output.asked.value("A"), 1);

    // Emptied, the panel keeps the cached editors for their next showing.
    QPointer<EditorView> kept(b);
    panel->showEditor(QString());
    settle(main);
    EXPECT_TRUE(editorsIn(*panel).isEmpty());
    ASSERT_TRUE(kept);
    panel->showEditor("B");
    EXPECT_EQ(panel->currentEditor(), b);
    EXPECT_EQ(output.asked.value("B"), 1);

    // An id the presenter has no model for shows nothing.
    panel->showEditor("unknown");
    EXPECT_EQ(panel->currentEditor(), b);
    EXPECT_EQ(panel->cache().count(), 2);
}

TEST_F(EditorPanelTest, AForgottenEditorStaysShownUntilThePanelIsEmptied)
{
    auto panel = makePanel();
    panel->showEditor("A");
    QPointer<EditorView> first(panel->currentEditor());
    // Drops the editor from the cache but not from the panel, so what the user is looking at does
    // not vanish. Removing an id that was not cached has no effect.
    panel->removeEditor("A");
    panel->removeEditor("never shown");
    EXPECT_EQ(panel->currentEditor(), first);
    EXPECT_TRUE(first->isVisible());
    panel->showEditor("A");
    EXPECT_EQ(output.asked.value("A"), 2);
    EXPECT_NE(panel->currentEditor(), first.data());
    // The forgotten editor is still a child of the panel, behind its replacement, and so for a
    // while there are two editors for the same id.
    EXPECT_EQ(editorsIn(*panel), (QList<EditorView*>{first, panel->currentEditor()}));
    panel->showEditor(QString());
    settle(main);
    EXPECT_FALSE(first) << "neither cached nor shown: gone";
}

TEST_F(EditorPanelTest, ThePanelStateReachesTheEditorShown)
{
    auto panel = makePanel();
    auto post = [](const QVariantMap& info) {
        AppNotificationCenter::defaultCenter().post(NotificationName::bottomPanelDidResize, {}, info);
    };
    // Sent while the panel has no editor, so the panel has to remember the state and pass it on to
    // the editor it builds afterwards. The numbers used in this test are 0 for collapsed, 1 for
    // default and 2 for full screen.
    post({{NotificationUserInfoKeys::panelState, 2}});
    EXPECT_EQ(panel->state(), ResizableCustomViewState::fullScreen);
    panel->showEditor("B");
    EXPECT_EQ(panel->currentEditor()->state(), ResizableCustomViewState::fullScreen);

    // In turn: a number that is no state, a number given as text, a size without a state, and an
    // empty notice. The text matters because QVariant would readily convert "1" to 1, which would
    // move the panel to the default state.
    for (const QVariantMap& unusable :
         std::vector<QVariantMap>{{{NotificationUserInfoKeys::panelState, 7}},
                                  {{NotificationUserInfoKeys::panelState, QStringLiteral("1")}},
                                  {{NotificationUserInfoKeys::panelSize, 300.0}},
                                  {}}) {
        post(unusable);
        EXPECT_EQ(panel->state(), ResizableCustomViewState::fullScreen);
        EXPECT_EQ(panel->currentEditor()->state(), ResizableCustomViewState::fullScreen);
    }
    post({{NotificationUserInfoKeys::panelState, 1}, {NotificationUserInfoKeys::panelSize, 256.0}});
    EXPECT_EQ(panel->currentEditor()->state(), ResizableCustomViewState::defaultState);
    // A cached editor is brought to the panel's state when shown again.
    panel->showEditor("A");
    // Posted while A is in front and B waits in the cache. What counts for B is the state it has
    // once shown again, not when it received it.
    post({{NotificationUserInfoKeys::panelState, 0}});
    panel->showEditor("B");
    EXPECT_EQ(panel->currentEditor()->state(), ResizableCustomViewState::collapsed);
}

TEST_F(EditorPanelTest, TheSavedPanelStateIsTheFirstOne)
{
    // Saved before the panel is made, because the panel takes its first state from the settings
    // when it is created. The write goes to this test's own folder.
    AppSettings::Layout::savePanelState(AppSettings::PanelType::bottom, ResizableCustomViewState::fullScreen);
    auto panel = makePanel();
    EXPECT_EQ(panel->state(), ResizableCustomViewState::fullScreen);
}

TEST_F(EditorPanelTest, AnEditorIsCentred784WideAndAsHighAsThePanel)
{
    auto panel = makePanel();
    panel->showEditor("C");
    for (const QSize& size : {QSize(1000, 256), QSize(900, 400), QSize(784, 180), QSize(700, 300)}) {
        SCOPED_TRACE(size.width());
        panel->resize(size);
        settle(main);
        // The x position is half of what is left over: (1000 - 784) / 2 = 108 and (900 - 784) / 2
        // = 58. In a panel of 700 it is -42, so the editor keeps its width and is cut off equally
        // on both sides.
        EXPECT_EQ(panel->currentEditor()->geometry(), QRect((size.width() - 784) / 2, 0, 784, size.height()));
    }
}

// ---- the layouts the editor factory makes

TEST_F(EditorViewTest, EveryLayoutNamesOnlyImagesThatExist)
{
    const DC::DeviceType types[] = {DC::Osmuth,   DC::Ruvenna, DC::Hathervane, DC::Moorvale,  DC::Nimbrel,
                                    DC::Dunmarch, DC::Quor,    DC::Lirra,      DC::Wexley,    DC::Tobb,
                                    DC::Parrow,   DC::Tessaly, DC::Cendral,    DC::CendralJQ, DC::ParrowJQ};
    for (const auto type : types) {
        SCOPED_TRACE(DC::DeviceTypes::getName(type, false));
        RealEditor real(type);
        // The view is not shown, as finding the images does not need it. The group states that are
        // not on display are built by collectImages(), so a wrong name in one of them is caught
        // too.
        auto view = build(real.model);
        std::vector<EditorImage*> images;
        collectImages(view.get(), images);
        EXPECT_FALSE(images.empty());
        for (const EditorImage* image : images)
            EXPECT_TRUE(image->hasImage() || image->imageName().isEmpty()) << image->imageName().toStdString();
        // Stricter than the check above: an image view in the layout may have an empty name, but a
        // tab must have an icon that loads.
        for (const auto* tab : view->tabs())
            EXPECT_TRUE(static_cast<const EditorImage*>(tab->iconView())->hasImage()) << tab->name().toStdString();
        // Released while the real editor still exists, and the queue is run so that pending
        // notices and deletions are done before the model and the devices go at the end of the
        // round.
        view.reset();
        settle(main);
    }
}

} // namespace

TEST_F(EditorPanelTest, ThePlaceholderGoesOnceAnEditorIsInEvenAnUnpluggedOne)
{
    auto panel = makePanel();
    QLabel* placeholder = panel->placeholderText();
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isVisible());
    // The connection state is set for an id that has no editor yet, so the editor appears as
    // unplugged from its first showing.
    panel->setEditorConnected("A", false);
    panel->showEditor("A");
    // Here the placeholder is hidden but still exists, so the pointer taken earlier can be used.
    // Showing an empty key is different: after that, placeholderText() is null.
    EXPECT_FALSE(placeholder->isVisible()) << "it would show through the dimmed editor";
    // Assistive technology reads this interface and not the pixels, so the text must be reported
    // as invisible there too, or it would still be announced while an editor is shown.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(placeholder);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->state().invisible);
}
