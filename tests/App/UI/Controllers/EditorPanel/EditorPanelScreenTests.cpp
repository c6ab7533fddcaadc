// The editor panel on screen with the editors the editor factory makes for a
// Ruvenna (tabbed and full screen), a Parrow, a Cendral JQ and a Parrow JQ.

#include "EditorViewSupport.h"

#include "DeviceManager/MidiDevice/MidiIO.h"
#include "PlatformServices.h"
#include "SystemLayer/MidiServiceStatus.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Controllers/EditorPanel/EditorControls/DropDownControl/DropDownControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/EditorGroup.h"
#include "UI/Controllers/EditorPanel/EditorControls/IRButton/IRButton.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/TabBar.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadioButtonControl/RadioButtonControl.h"
#include "UI/Controllers/EditorPanel/EditorPage.h"
#include "UI/Controllers/EditorPanel/EditorPanelViewController.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include "App/UI/ScreenTestSupport.h"

#include <QAccessible>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <thread>

using namespace editorview;

namespace {

class Output : public EditorOutput {
public:
    std::shared_ptr<EditorModelWrapper> getEditor(const QString&) override
    {
        return model ? EditorModelWrapper::initFromCore(model) : nullptr;
    }
    std::shared_ptr<Editor::EditorModel> model;
};

// The bottom panel's ground with the editor panel filling it.
class EditorPanelScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        setIbBackgroundColor(&window, OrvelColors::activePanelControl());
        auto* fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        panel = new EditorPanelViewController;
        panel->setOutput(&output);
        fill->addWidget(panel);
    }
    void TearDown() override
    {
        window.hide();
        delete panel;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Shows the editor of `type` in a panel of `size`, its first page selected.
    void showEditor(DC::DeviceType type, QSize size)
    {
        real = std::make_unique<RealEditor>(type);
        ASSERT_TRUE(real->ready) << "the editor's first input pass never ran";
        output.model = real->model;
        ASSERT_TRUE(screentest::showAndExpose(window, QRect(QPoint(40, 40), size)));
        panel->showEditor(QStringLiteral("pedal"));
        ASSERT_TRUE(panel->currentEditor());
        settle(main);
    }

    QStringList tabNames() const
    {
        QStringList names;
        for (const auto* tab : panel->currentEditor()->tabs())
            names << tab->name();
        return names;
    }

    screentest::Application app;
    screentest::TemporarySettings settings;
    TestMainQueue main;
    QWidget window;
    EditorPanelViewController* panel = nullptr;
    Output output;
    std::unique_ptr<RealEditor> real;
};

TEST_F(EditorPanelScreen, TheRuvennasEditorShowsItsTabsAndFirstPage)
{
    showEditor(DC::Ruvenna, {1000, 256});
    EditorView* editor = panel->currentEditor();
    EXPECT_EQ(tabNames(), (QStringList{"DELAY & REVERB", "HEAD CONFIG", "SOS", "PATCH SETUP", "GLOBAL SETUP"}));
    EXPECT_EQ(editor->geometry(), QRect(108, 0, 784, 256));
    EXPECT_EQ(editor->selectedPageIndex(), 0);
    EXPECT_TRUE(editor->pages()[0]->isVisible());
    // The logo over the control panel's column.
    auto* logo = editor->controlPanel->findChild<EditorImage*>();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->imageName(), "ruvenna_editor_logo");
    EXPECT_TRUE(logo->isVisible());
    EXPECT_LE(logo->geometry().right(), 150);

    // Each tab reads as a page tab named by its title, the first one selected.
    for (auto* tab : editor->tabs()) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(tab);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->role(), QAccessible::PageTab);
        EXPECT_EQ(element->text(QAccessible::Name), tab->name());
        EXPECT_EQ(element->state().selected, tab == editor->tabs()[0]);
    }
    EXPECT_TRUE(screentest::saveScreen(window, "editor-ruvenna"));

    // A click on HEAD CONFIG shows the four heads.
    click(editor->tabs()[1]);
    settle(main);
    EXPECT_EQ(editor->selectedPageIndex(), 1);
    EXPECT_EQ(real->model->selectedTab.load(), 1);
    QStringList heads;
    for (auto* label : editor->pages()[1]->findChildren<QLabel*>())
        if (label->isVisible() && QRegularExpression(QStringLiteral("^HEAD [0-9]$")).match(label->text()).hasMatch())
            heads << label->text();
    EXPECT_EQ(heads, (QStringList{"HEAD 1", "HEAD 2", "HEAD 3", "HEAD 4"}));
    EXPECT_TRUE(screentest::saveScreen(window, "editor-ruvenna-heads"));
}

TEST_F(EditorPanelScreen, FullScreenStacksTheRuvennasPages)
{
    showEditor(DC::Ruvenna, {1000, 1200});
    AppNotificationCenter::defaultCenter().post(NotificationName::bottomPanelDidResize, {},
                                                {{NotificationUserInfoKeys::panelState, 2}});
    settle(main);
    EditorView* editor = panel->currentEditor();
    EXPECT_EQ(editor->state(), ResizableCustomViewState::fullScreen);
    EXPECT_FALSE(editor->tabButtonContainer->isVisible());
    for (int page = 0; page < editor->pages().size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(editor->pages()[page]->isVisible());
        EXPECT_EQ(editor->pages()[page]->mapTo(editor, QPoint(0, 0)), QPoint(25, 10 + page * 219));
    }
    EXPECT_TRUE(screentest::saveScreen(window, "editor-ruvenna-fullscreen"));
}

TEST_F(EditorPanelScreen, TheParrowShowsItsOwnTabs)
{
    showEditor(DC::Parrow, {1000, 256});
    EXPECT_EQ(tabNames(), (QStringList{"GENERAL", "EFFECT", "COMMON"}));
    EXPECT_EQ(panel->currentEditor()->selectedPageIndex(), 0);
    EXPECT_EQ(panel->currentEditor()->controlPanel->findChild<EditorImage*>()->imageName(), "parrow_editor_logo");
    EXPECT_TRUE(screentest::saveScreen(window, "editor-parrow"));
}

TEST_F(EditorPanelScreen, TheCendralJQShowsItsCentralViewWithTheTabsFaded)
{
    showEditor(DC::CendralJQ, {1000, 256});
    EditorView* editor = panel->currentEditor();
    EXPECT_TRUE(editor->customCentralPanel->isVisible());
    EXPECT_DOUBLE_EQ(viewAlpha(editor->tabsContainer), 0);
    EXPECT_TRUE(editor->tabs().isEmpty());
    EXPECT_FALSE(editor->customCentralPanel->findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(screentest::saveScreen(window, "editor-cendral-jq"));
}

// A list drawn without a caption is named after its panel's heading.
TEST_F(EditorPanelScreen, TheDualRoutingListIsNamedAfterItsPanel)
{
    for (const DC::DeviceType type : {DC::CendralJQ, DC::ParrowJQ}) {
        SCOPED_TRACE(type);
        showEditor(type, {1000, 256});
        QStringList blank;
        for (auto* body : panel->currentEditor()->findChildren<DropDownBody*>())
            if (body->accessibleName.trimmed().isEmpty())
                blank << QAccessible::queryAccessibleInterface(body)->text(QAccessible::Name);
        EXPECT_EQ(blank, QStringList{"DUAL ROUTING"});
    }
}

// The Parrow JQ opens on channel 1's general page; its effect page shows the
// knobs of the channel's machine, and another machine type brings that
// machine's own knobs, its values and captions on them.
TEST_F(EditorPanelScreen, TheParrowJQShowsEachMachinesKnobsOnItsEffectPage)
{
    showEditor(DC::ParrowJQ, {1000, 256});
    EditorView* editor = panel->currentEditor();
    EXPECT_TRUE(editor->customCentralPanel->isVisible());
    EXPECT_TRUE(screentest::saveScreen(window, "editor-parrow-jq"));

    const auto shownKnobs = [&] {
        QStringList captions;
        for (auto* knob : editor->findChildren<RadialSliderControlView*>())
            if (knob->isVisible())
                captions << knob->name->text();
        return captions;
    };
    TabBar* channelTabs = nullptr;
    for (auto* bar : editor->findChildren<TabBar*>())
        if (bar->isVisible() && !channelTabs)
            channelTabs = bar;
    ASSERT_TRUE(channelTabs);
    ASSERT_GE(channelTabs->buttons().size(), 2);
    click(channelTabs->buttons()[1]);
    settle(main);
    const QStringList firstMachine = shownKnobs();
    EXPECT_FALSE(firstMachine.isEmpty());
    EXPECT_TRUE(screentest::saveScreen(window, "editor-parrow-jq-effect"));

    // Channel 1's machines: the first group of its effect page.
    const auto machines = std::dynamic_pointer_cast<Editor::Group>(
        real->model->centralView->childs.at(0)->childs.at(0)->childs.at(1)->childs.at(0));
    ASSERT_TRUE(machines);
    machines->setState(5);
    settle(main);
    const QStringList fifthMachine = shownKnobs();
    EXPECT_FALSE(fifthMachine.isEmpty());
    EXPECT_NE(fifthMachine, firstMachine);
    EXPECT_TRUE(screentest::saveScreen(window, "editor-parrow-jq-machine-5"));
}

// The Cendral JQ's control panel fits its column: the page box of 164 at 10
// from the left, its buttons' two captions side by side without overlap,
// and IR MANAGER beside GLOBALS rather than under it. The other editors
// keep their column of 150.
TEST_F(EditorPanelScreen, TheCendralJQsControlPanelFitsItsColumnWithoutOverlap)
{
    for (const DC::DeviceType type : {DC::Ruvenna, DC::Parrow, DC::Osmuth, DC::Cendral}) {
        RealEditor other(type);
        ASSERT_TRUE(other.model && other.model->controlPanel);
        EXPECT_LE(EditorView::widthAskedBy(*EditorModelWrapper::initFromCore(other.model)->controlPanel),
                  EditorView::controlPanelWidth)
            << DC::DeviceTypes::getName(type, false);
    }

    showEditor(DC::CendralJQ, {1000, 256});
    EditorView* editor = panel->currentEditor();
    const int column = editor->controlColumnWidth();
    EXPECT_GE(column, 10 + 164 + 10);
    EXPECT_EQ(editor->controlPanel->width(), column);
    EXPECT_EQ(editor->customCentralPanel->x(), column);
    EXPECT_LE(editor->customCentralPanel->geometry().right(), editor->width() - 1);

    // Every view of the column inside it.
    for (QWidget* view : editor->controlPanel->findChildren<QWidget*>()) {
        if (!view->isVisible() || view->parentWidget() == nullptr)
            continue;
        const QRect shown(view->mapTo(editor->controlPanel, QPoint(0, 0)), view->size());
        EXPECT_LE(shown.right(), column - 1)
            << view->metaObject()->className() << " " << view->objectName().toStdString();
    }

    const auto radios = editor->controlPanel->findChildren<RadioButtonControl*>();
    ASSERT_EQ(radios.size(), 4);
    for (RadioButtonControl* radio : radios) {
        SCOPED_TRACE(radio->stateLabel->text().toStdString());
        // Each caption has its whole text's width, and the two stay apart.
        const QFontMetrics stateMetrics(radio->stateLabel->font());
        EXPECT_GE(radio->stateLabel->width(), stateMetrics.horizontalAdvance(radio->stateLabel->text()));
        EXPECT_GE(radio->stateLabel->height(), stateMetrics.capHeight() + 2);
        if (radio->valueBackground->isHidden())
            continue;
        const QRect state = radio->stateLabel->geometry();
        const QRect value = radio->valueBackground->geometry();
        EXPECT_FALSE(state.intersects(value))
            << "state " << state.x() << "," << state.width() << " value " << value.x();
        EXPECT_LE(value.right(), radio->width() - 1);
        EXPECT_GE(radio->valueLabel->width(),
                  QFontMetrics(radio->valueLabel->font()).horizontalAdvance(radio->valueLabel->text()));
        EXPECT_FALSE(radio->valueLabel->text().contains(QChar(0x2026))) << radio->valueLabel->text().toStdString();
    }

    // IR MANAGER and GLOBALS side by side.
    auto* irManager = editor->controlPanel->findChild<IRButton*>();
    ASSERT_TRUE(irManager);
    RadioButtonControl* globals = nullptr;
    for (RadioButtonControl* radio : radios)
        if (radio->stateLabel->text() == QStringLiteral("GLOBALS"))
            globals = radio;
    ASSERT_TRUE(globals);
    const QRect ir(irManager->mapTo(editor->controlPanel, QPoint(0, 0)), irManager->size());
    const QRect global(globals->mapTo(editor->controlPanel, QPoint(0, 0)), globals->size());
    EXPECT_FALSE(ir.intersects(global)) << ir.right() << " against " << global.left();
    EXPECT_TRUE(screentest::saveScreen(window, "editor-cendral-jq-control-panel"));
}

} // namespace

namespace {

// A back end whose service the test reaches or not, from a thread of its own
// as the port scanner tries it.
class Unreachable final : public MidiIO::Backend {
public:
    std::string name() const override { return "jack"; }
    std::unique_ptr<MidiIO::Input> createInput(const std::string&, unsigned) override { return nullptr; }
    std::unique_ptr<MidiIO::Output> createOutput(const std::string&) override { return nullptr; }
    std::string unreachableReason() const override { return reach.reason(); }
    void watchReachability(MidiIO::ReachabilityWatcher watcher) override { reach.watch(std::move(watcher)); }
    void tryFrom(const std::string& reason)
    {
        std::thread([&] { reason.empty() ? reach.reached() : (void)reach.failed(reason); }).join();
    }
    MidiIO::ServiceReach reach;
};

} // namespace

// With no MIDI service the centre says why in one line, naming the setting
// and its file, until the service is reached.
TEST_F(EditorPanelScreen, WithoutAMidiServiceThePlaceholderSaysWhyAndWhereItIsChosen)
{
    const QString file = QStringLiteral("/home/me/.config/Velmora/Orvel.conf");
    Unreachable backend;
    MidiServiceStatus::shared().follow(backend, file);
    ASSERT_TRUE(screentest::showAndExpose(window, QRect(QPoint(40, 40), QSize(1000, 300))));
    QLabel* placeholder = panel->placeholderText();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->text(), QStringLiteral("No pedal connected"));
    backend.tryFrom("JACK is not running");
    const QString line = QStringLiteral(
        "No MIDI service: JACK is not running (setting midi/api in /home/me/.config/Velmora/Orvel.conf)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return placeholder->text() == line; }, 10000))
        << placeholder->text().toStdString();
    EXPECT_TRUE(placeholder->isVisible());
    // Whole, in one line, centred in the panel.
    EXPECT_GE(placeholder->width(), placeholder->fontMetrics().horizontalAdvance(line));
    EXPECT_LT(placeholder->height(), 2 * placeholder->fontMetrics().lineSpacing());
    EXPECT_NEAR(placeholder->geometry().center().x(), panel->width() / 2, 2);
    EXPECT_TRUE(screentest::saveScreen(window, QStringLiteral("editor-panel-no-midi-service")));
    // In a panel too narrow for it, wrapped inside the panel.
    window.resize(500, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->width() == 500; }, 10000));
    EXPECT_GE(placeholder->geometry().left(), 0);
    EXPECT_LE(placeholder->geometry().right(), panel->width());
    EXPECT_GE(placeholder->height(), 2 * placeholder->fontMetrics().lineSpacing());
    EXPECT_TRUE(screentest::saveScreen(window, QStringLiteral("editor-panel-no-midi-service-narrow")));
    // A panel made now says it at once; the service reached, it says no pedal again.
    EditorPanelViewController later;
    EXPECT_EQ(later.placeholderText()->text(), line);
    backend.tryFrom("");
    ASSERT_TRUE(QTest::qWaitFor([&] { return placeholder->text() == QStringLiteral("No pedal connected"); }, 10000));
    EXPECT_EQ(MidiServiceStatus::shared().line(), QString());
    MidiServiceStatus::shared().setUnknownService(QStringLiteral("pulse"), file);
    EXPECT_EQ(placeholder->text(),
              QStringLiteral("No MIDI service: \"pulse\" is neither alsa nor jack (setting midi/api in "
                             "/home/me/.config/Velmora/Orvel.conf)"));
    // Followed again, the reachable service leaves no line for the next test.
    MidiServiceStatus::shared().follow(backend, file);
    EXPECT_EQ(placeholder->text(), QStringLiteral("No pedal connected"));
}
