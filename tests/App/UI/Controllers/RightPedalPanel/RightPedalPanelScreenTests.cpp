// The right panel's views: the device strip, the settings block and the view
// controller on the panel's real bridge and core, with the engine's bus and
// the main-thread hop pumped by the test.

#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"

#include "SystemLayer/AppSettings.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/TabButton.h"
#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"
#include "UI/Controllers/PedalPresets/PedalPresetsRouter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Controllers/RightPedalPanel/Common/DeviceInfoTopPanel.h"
#include "UI/Controllers/RightPedalPanel/Common/DeviceSettingsView.h"
#include "UI/Controllers/RightPedalPanel/Common/RightPanelDeviceInfoModel.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Seams/WindowHost.h"
#include "UI/Common/Style/ColorSet.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelRouter.h"
#include "Controllers/Updater/CoreViewModel.h"
#include "UI/Controllers/Updater/UpdaterWidgets.h"
#include "UI/Controllers/Updater/UpdaterWindow.h"

#include "App/UI/Controllers/RightPedalPanel/RecordingSearchFilter.h"
#include "App/UI/ScreenTestSupport.h"
#include "Controllers/RightPedalPanel/RightPedalPanelRig.h"

#include "Controllers/RightPedalPanel/RightPedalPanelInterractor.h"

#include <QAccessible>
#include <QPropertyAnimation>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace RightPanelTest;

namespace {

// Records what the settings view asks for. onMode runs inside the view's call, after the index is
// stored, so a test can look at the view exactly as it is when the delegate is told.
class SettingsDelegate : public DeviceSettingsViewDelegate {
public:
    void updateLastFirmwareVersion(DeviceSettingsView*) override { ++updates; }
    void setDisplayMode(int index) override
    {
        modes.push_back(index);
        if (onMode)
            onMode(index);
    }
    int updates = 0;
    std::vector<int> modes;
    std::function<void(int)> onMode;
};

// toggles keeps the requested states in order, so a doubled, missing or inverted request changes
// the list.
class StripDelegate : public DeviceInfoTopPanelDelegate {
public:
    void updateLastFirmwareVersion(DeviceInfoTopPanel*) override { ++updates; }
    void showDeviceSettingsToggled(bool show) override { toggles.push_back(show); }
    int updates = 0;
    std::vector<bool> toggles;
};

// Selection is judged by what the user sees, the background colour, and needs an exact match with
// the accent colour.
bool looksSelected(OrvelButton* button) { return ibBackgroundColor(button) == ColorSet::Accent(); }

QStringList modes(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

// The mean lightness of what a widget draws, 0 to 255.
double meanLightness(QWidget& widget)
{
    // grab renders the widget off screen, so no window needs to be exposed. The image is measured
    // in its own pixels, which keeps the mean right on a scaled display too.
    const QImage image = widget.grab().toImage();
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += image.pixelColor(x, y).lightness();
    // An empty image has no pixels to add up; the lower bound of 1 makes the result 0 instead of a
    // division by zero.
    return sum / std::max(1, image.width() * image.height());
}

} // namespace

TEST(DeviceSettingsView, RowsFollowTheDisplayModesAndTheUpdate)
{
    // Qt needs its application object before the first widget is built. Declared first, it is also
    // destroyed last.
    screentest::Application app;
    DeviceSettingsView view;
    SettingsDelegate delegate;
    view.setDelegate(&delegate);
    view.resize(264, 136);
    EXPECT_EQ(view.topConstraint(), 12);
    EXPECT_EQ(view.displayModesCorrection(), 0);
    // No row before any update: nothing to colour.
    view.displayModeUpdateUI(1);

    // The latest version, "1.10", is newer than the installed "1.05", but the flag is false.
    // UPDATE stays hidden because the view goes by the flag and does not compare versions.
    view.update("1", "in", "out", "esn", "1.05", "1.10", false, {}, 0);
    // Shown before the accessibility check, because a widget in a window that is not shown counts
    // as invisible whatever the view does with its button.
    view.show();
    // Nothing to update to: no button for a screen reader either.
    QAccessibleInterface* update = QAccessible::queryAccessibleInterface(view.updateField().contentView);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->role(), QAccessible::Button);
    EXPECT_TRUE(update->state().invisible);
    EXPECT_EQ(view.displayModeField(), nullptr);
    EXPECT_EQ(view.topConstraint(), 16);
    EXPECT_EQ(view.displayModesCorrection(), -4);
    // Hidden UPDATE: a click does nothing.
    EXPECT_FALSE(view.isUpdateActive());
    // The button is hidden by an alpha of 0. A transparent widget can still receive a click, so
    // the view itself has to ignore it, and the delegate's count shows that it does.
    EXPECT_EQ(viewAlpha(view.updateField().contentView), 0);
    QTest::mouseClick(view.updateField().contentView, Qt::LeftButton);
    EXPECT_EQ(delegate.updates, 0);

    view.updateAwailableVersion("1.10", true);
    EXPECT_TRUE(view.isUpdateActive());
    EXPECT_FALSE(update->state().invisible);
    EXPECT_EQ(viewAlpha(view.updateField().contentView), 1);
    EXPECT_FALSE(view.updateField().valueField->isHidden());
    EXPECT_EQ(view.updateField().valueField->fullText(), "1.10");
    QTest::mouseClick(view.updateField().contentView, Qt::LeftButton);
    EXPECT_EQ(delegate.updates, 1);
    // A false flag hides the value again even though a higher version comes with it, and the next
    // click leaves the count at 1.
    view.updateAwailableVersion("2.00", false);
    EXPECT_TRUE(view.updateField().valueField->isHidden());
    QTest::mouseClick(view.updateField().contentView, Qt::LeftButton);
    EXPECT_EQ(delegate.updates, 1);

    // Three modes have the indexes 0 to 2. An index of 7 still builds the row, with no button
    // highlighted.
    view.update("1", "in", "out", "esn", "1.05", ". . .", false, modes({"BPM", "MS", "NAME"}), 7);
    ASSERT_NE(view.displayModeField(), nullptr);
    EXPECT_EQ(view.topConstraint(), 40);
    EXPECT_EQ(view.displayModesCorrection(), 18);
    for (OrvelButton* button : view.displayModeField()->buttons)
        EXPECT_FALSE(looksSelected(button)) << "index 7 names no mode";

    // A press re-colours first, then asks for the mode.
    const auto buttons = view.displayModeField()->buttons;
    // These checks run during the click, at the moment the delegate is called. They would fail if
    // the view told its delegate first and coloured the buttons afterwards.
    delegate.onMode = [&](int) {
        EXPECT_TRUE(looksSelected(buttons[1]));
        EXPECT_FALSE(looksSelected(buttons[0]));
    };
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    // Also shows that the callback above ran, and once; without this line its checks could be
    // skipped unnoticed.
    EXPECT_EQ(delegate.modes, std::vector<int>{1});
    // A mode set from outside moves the highlight in the same way as a press and takes it off the
    // button that had it.
    view.displayModeUpdateUI(2);
    EXPECT_TRUE(looksSelected(buttons[2]));
    EXPECT_FALSE(looksSelected(buttons[1]));
}

// Repeated updates must replace the rows, not add to them, while the display mode row comes and
// goes.
TEST(DeviceSettingsView, LongValuesAreCutInTheMiddleAndUpdatesLeaveOneSetOfRows)
{
    screentest::Application app;
    DeviceSettingsView view;
    view.resize(264, 108);
    ASSERT_TRUE(screentest::showAndExpose(view, QRect(40, 40, 264, 108)));
    const QString longPort = QStringLiteral("A very long MIDI port name that no column can hold port-12");
    // Even passes have no modes and odd ones have two, so the row is built and removed in turn.
    // The last pass has i = 9: channel "10", with modes.
    for (int i = 0; i < 10; ++i)
        view.update(QString::number(i + 1), longPort, "out", "0102030405060708", "1.05", ". . .", false,
                    i % 2 ? modes({"TIME", "NAME"}) : QStringList{}, 0);
    // Lets the pending layout work run, so that the widths and shortened texts read below are the
    // final ones.
    QCoreApplication::processEvents();
    const auto children = view.contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    int shown = 0;
    for (QWidget* child : children)
        shown += child->parent() == view.contentView() ? 1 : 0;
    EXPECT_EQ(shown, 3) << "one strip and two columns";
    EXPECT_EQ(view.chField().valueField->fullText(), "10");
    EXPECT_NE(view.displayModeField(), nullptr);

    const auto& in = view.inField();
    // text() is what the label draws and fullText() the value it was given; they differ when the
    // column is too narrow.
    const QString text = in.valueField->text();
    EXPECT_TRUE(text.contains(QChar(0x2026))) << text.toStdString();
    EXPECT_TRUE(text.startsWith("A ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("-12")) << "cut in the middle, not at the end: " << text.toStdString();
    // The key column is as wide as its own text plus 6, so the rest of the row is left to the
    // value.
    EXPECT_EQ(in.keyField->width(), QFontMetrics(in.keyField->font()).horizontalAdvance("IN:") + 6);
}

// At the panel's default width and wider the settings fit the panel: the
// installed firmware and the display modes are whole; the port names may
// shorten in their middle. The panel, not the view, gives the width.
TEST(DeviceSettingsView, TheFirmwareVersionAndTheDisplayModesAreShownWhole)
{
    screentest::Application app;
    for (const int width : {264, 400}) {
        QWidget panel;
        // The panel is the parent and deletes the view, so nothing here does.
        auto* settings = new DeviceSettingsView(&panel);
        DeviceSettingsView& view = *settings;
        ASSERT_TRUE(screentest::showAndExpose(panel, QRect(40, 40, width, 136)));
        view.update("4", "Parrow MIDI port-1", "Parrow MIDI port-1", "1201000000000002", "1.88", "1.90", true,
                    modes({"BPM", "MS", "NAME"}), 1);
        // No layout manages the view inside the bare panel, so the test gives it the panel's width
        // by hand, after the values are in.
        settings->setGeometry(0, 0, width, 136);
        QCoreApplication::processEvents();
        EXPECT_LE(view.minimumSizeHint().width(), 264) << "the view asks for no more than the panel's default";
        for (const FieldInfoObject* field : {&view.firmwareField(), &view.updateField()}) {
            // Equal texts mean that nothing was shortened. The message prints the widths involved,
            // as a failure may depend on the fonts installed.
            EXPECT_EQ(field->valueField->text(), field->valueField->fullText())
                << "at " << width << " w " << field->valueField->width() << " min " << field->valueField->minimumWidth()
                << " row " << field->contentView->width() << " label " << field->keyField->width();
            // Compared in the panel's coordinates, as the field sits in nested widgets.
            // QRect::right() is the last column inside, so at a width of 264 the limit is 263.
            const QRect shown(field->valueField->mapTo(&panel, QPoint(0, 0)), field->valueField->size());
            EXPECT_LE(shown.right(), width - 1) << field->keyField->text().toStdString() << " at " << width;
        }
        ASSERT_TRUE(view.displayModeField());
        for (OrvelButton* button : view.displayModeField()->buttons) {
            // Whole text is not enough for the buttons either: the last one must also end inside
            // the panel.
            const QRect shown(button->mapTo(&panel, QPoint(0, 0)), button->size());
            EXPECT_LE(shown.right(), width - 1) << button->text().toStdString() << " at " << width;
        }
        if (width == 264) {
            EXPECT_TRUE(screentest::saveScreen(panel, "device-settings-firmware"));
        }
    }
}

TEST(DeviceInfoTopPanel, ShowsNameDotAndBadgeAndTogglesTheSettings)
{
    screentest::Application app;
    DeviceInfoTopPanel strip;
    ASSERT_TRUE(screentest::showAndExpose(strip, QRect(40, 40, 264, 48)));
    EXPECT_EQ(strip.deviceLabel()->text(), "NO PEDAL");
    EXPECT_TRUE(strip.indicatorDeviceView()->isHidden());
    EXPECT_TRUE(strip.badgeView()->isHidden());
    EXPECT_TRUE(strip.firmwareButton()->isHidden());

    // The second argument drives the connection dot and the third the update badge, independently:
    // a pedal that is not connected can still show the badge.
    strip.updateView("Parrow", false, true);
    EXPECT_EQ(strip.deviceLabel()->text(), "Parrow");
    EXPECT_TRUE(strip.indicatorDeviceView()->isHidden());
    EXPECT_FALSE(strip.badgeView()->isHidden()) << "the badge follows only its flag";
    // Takes the badge away without a full update of the strip; the name is left as it was.
    strip.updateFirmwareButton(false);
    EXPECT_TRUE(strip.badgeView()->isHidden());
    strip.updateView("Parrow", true, false);
    EXPECT_FALSE(strip.indicatorDeviceView()->isHidden());

    // Both sizes are taken before the long name is set, to show that the label gives way and the
    // two controls keep their size.
    const QSize chip = strip.settingsChip()->size();
    const QSize chevron = strip.shevronButton()->size();
    strip.updateView("A pedal whose name is far too long for the strip", true, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(strip.deviceLabel()->text().endsWith(QChar(0x2026))) << strip.deviceLabel()->text().toStdString();
    EXPECT_TRUE(strip.deviceLabel()->text().startsWith("A pedal"));
    EXPECT_EQ(strip.settingsChip()->size(), chip);
    EXPECT_EQ(strip.shevronButton()->size(), chevron);
    // The shortened label must end at or before the settings chip, not run underneath it.
    EXPECT_LE(strip.deviceLabel()->geometry().right(), strip.settingsChip()->geometry().left());

    // Without a delegate the chevron still flips.
    strip.toggleSettings();
    EXPECT_EQ(strip.shevronButton()->property("imageName").toString(), "icon-shevron-down-light");
    // The second toggle closes the strip again, so the first one the delegate hears of is an
    // opening, true.
    strip.toggleSettings();
    StripDelegate delegate;
    strip.setDelegate(&delegate);
    // The chip and the chevron act on the same state: the chip opens and the chevron then closes,
    // which gives true, false and the right-pointing icon.
    QTest::mouseClick(strip.settingsChip(), Qt::LeftButton);
    QTest::mouseClick(strip.shevronButton(), Qt::LeftButton);
    EXPECT_EQ(delegate.toggles, (std::vector<bool>{true, false}));
    EXPECT_EQ(strip.shevronButton()->property("imageName").toString(), "icon-shevron-right-light");
}

namespace {

// The main window's part: records the requests and shows the updater window.
class MainWindowStandIn : public QObject, public RightPedalPanelDelegate {
public:
    // Keeps the pointer and nothing more; a test that needs the window closed has to close it
    // itself.
    void showUpdaterWindow(QWidget* window) override { updaterWindows.push_back(window); }
    void showPresetReplaceConfirmation(QObject* asking) override { replaces.push_back(asking); }
    void showPresetSwapConfirmation(QObject* asking) override { swaps.push_back(asking); }
    // The three requests share one list, so their order among each other can be checked. The asker
    // is not answered, so a test that wants a confirmed read calls confirmPresetsRead on the
    // panel.
    void writeButtonPressed(PedalPresetsWriteAsker*) override { calls.push_back("write"); }
    void readButtonPressed(PedalPresetsReadAsker*) override { calls.push_back("read"); }
    void createBackupButtonPressed(QObject*) override { calls.push_back("backup"); }
    std::vector<QWidget*> updaterWindows;
    std::vector<QObject*> replaces, swaps;
    std::vector<std::string> calls;
};

// The panel with the tab changes and suggestion lists it gets recorded.
class RecordingPanel : public RightPedalPanelViewController {
public:
    // Reads the stored tab before the base class changes the page, which shows whether the choice
    // was saved by that time. savedWhenShown stays -1 until the history page is first shown.
    void showHistoryPage() override
    {
        savedWhenShown = QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel"))
                             .value(AppSettings::RightPanel::selectedTabKey)
                             .toInt();
        RightPedalPanelViewController::showHistoryPage();
    }
    // Counts the list and passes it on, so the panel under test behaves as usual.
    void updateSuggestionsList(const QList<std::shared_ptr<UINode>>& effects) override
    {
        ++suggestionLists;
        RightPedalPanelViewController::updateSuggestionsList(effects);
    }
    int savedWhenShown = -1;
    int suggestionLists = 0;
};

// The panel as the factory assembles it, on the test's device manager.
struct PanelScreen {
    // With load set to false the view is not built yet, which lets a test write settings for it to
    // restore. Everything is wired before the view loads, as loading may already use the presenter
    // and the delegate.
    explicit PanelScreen(bool load = true)
    {
        Updater::FirmwareRepository::setInstance(repository);
        auto* bridge = static_cast<RightPedalPanelPresenterWrapper*>(router->getPresenter());
        panel.presenter = bridge;
        presets.presenter = static_cast<PedalPresetsPresenterWrapper*>(presetsRouter.getPresenter());
        panel.setPresetVC(&presets);
        bridge->linkController(&panel, &panel);
        SubScreens screens;
        screens.updaterWindow = [] { return new UpdaterWindow(); };
        bridge->setSubScreens(std::move(screens));
        panel.setDelegate(&window);
        panel.recordClick = [this](const QString& name) { clicks << name; };
        if (load)
            panel.loadViewIfNeeded();
    }
    ~PanelScreen()
    {
        // presets is a member, but a Qt parent deletes its children. The panel is declared later
        // and so destroyed first; without this line it could delete presets, which would then be
        // destroyed a second time.
        presets.setParent(nullptr);
        Updater::FirmwareRepository::setInstance(nullptr);
        // Done in the destructor's body, while the recorder, the queue and the other members the
        // devices may still use exist.
        for (const auto& device : devices)
            device->stopInteractions();
    }

    RightPedalPanelRouter& panelRouter() { return *router; }
    bool pump(const std::function<bool()>& done) { return main.pumpUntil(done, generous); }
    // Waits until the strip shows the name, the last step of the way from the core to the view.
    // Two queues have to run for that, the test's main queue and Qt's own events. If the name is
    // already on the strip the wait ends at once and tells nothing about the new device.
    bool makeCurrent(const std::shared_ptr<DC::BaseDevice>& device, const QString& shownName)
    {
        devices.push_back(device);
        recorder.manager->setCurrentDevice(device);
        return pump([&] {
            QCoreApplication::processEvents();
            return panel.deviceInfoTopPanel()->deviceName() == shownName;
        });
    }
    // finished is not emitted for an animation that has already ended, so its state is checked
    // before waiting. Gives up after ten seconds; otherwise the result is whether the block has
    // exactly the given height.
    bool waitSettings(int height)
    {
        if (panel.settingsAnimation()->state() == QAbstractAnimation::Running) {
            QSignalSpy done(panel.settingsAnimation(), &QAbstractAnimation::finished);
            if (!done.wait(10000))
                return false;
        }
        return panel.settingsHeight() == height;
    }
    // Builds a model by hand, for states that need no pedal. Without a connection the channel and
    // both ports read "-", while the serial and the installed firmware stay filled in.
    std::shared_ptr<RightPanelDeviceInfoModel> model(bool connected, QStringList displayModes = {})
    {
        auto info = std::make_shared<RightPanelDeviceInfoModel>();
        info->name = "Parrow";
        info->isConnected = connected;
        info->chField = connected ? "4" : "-";
        info->inField = connected ? "Parrow MIDI 1 port-1" : "-";
        info->outField = connected ? "Parrow MIDI 1 port-1" : "-";
        info->esnField = "0102030405060708";
        info->firmwareVersion = "1.90";
        info->latestFirmwareVersion = ". . .";
        info->displayModes = displayModes;
        return info;
    }

    // The order of these members matters. The application comes before the widgets and outlives
    // them, and the temporary settings are in place before the panel reads any. filter precedes
    // router, which is given its address.
    screentest::Application app;
    screentest::TemporarySettings settings;
    DeviceTest::EventRecorder recorder;
    TestMainQueue main;
    std::shared_ptr<AnsweringRepository> repository = std::make_shared<AnsweringRepository>();
    RecordingSearchFilter filter;
    PedalPresetsRouter presetsRouter;
    std::unique_ptr<RightPedalPanelRouter> router = std::make_unique<RightPedalPanelRouter>(&filter);
    PedalPresetsViewController presets;
    MainWindowStandIn window;
    RecordingPanel panel;
    QStringList clicks;
    std::vector<std::shared_ptr<DC::BaseDevice>> devices;
};

} // namespace

TEST(RightPedalPanelView, TabsAreRestoredSavedAndRecorded)
{
    // A saved 5 names no tab and an invalid value stands for nothing saved; both must lead to the
    // presets tab. Each pass gets a screen of its own, with fresh settings.
    for (const QVariant& saved : {QVariant(5), QVariant()}) {
        PanelScreen screen(false);
        if (saved.isValid())
            QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel"))
                .setValue(AppSettings::RightPanel::selectedTabKey, saved);
        screen.panel.loadViewIfNeeded();
        EXPECT_TRUE(screen.panel.presetsTabButton()->selected());
        EXPECT_FALSE(screen.panel.historyTabButton()->selected());
    }
    PanelScreen screen(false);
    // Written before the view loads, since that is when the saved tab is read; 1 is the history
    // tab.
    QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")).setValue(AppSettings::RightPanel::selectedTabKey, 1);
    screen.panel.loadViewIfNeeded();
    EXPECT_TRUE(screen.panel.historyTabButton()->selected());
    EXPECT_TRUE(screen.panel.pedalPresetsPageContainer()->isHidden());
    EXPECT_TRUE(screen.clicks.isEmpty()) << "restoring records and saves nothing";

    // 7 names no tab, so the press is ignored and the history tab stays selected.
    screen.panel.tabButtonPressed(7);
    EXPECT_TRUE(screen.panel.historyTabButton()->selected());
    screen.panel.presetButtonPressed(screen.panel.presetsTabButton());
    EXPECT_FALSE(screen.panel.pedalPresetsPageContainer()->isHidden());
    EXPECT_EQ(screen.panel.searchBarContainer()->height(), 48);
    EXPECT_TRUE(screen.panel.historyPageContainer()->isHidden());
    screen.panel.historyButtonPressed(screen.panel.historyTabButton());
    EXPECT_EQ(screen.panel.savedWhenShown, 1) << "saved before the page changes";
    // On the history page the search bar is folded by a maximum height of 0; on the presets page
    // it is 48 high.
    EXPECT_EQ(screen.panel.searchBarContainer()->maximumHeight(), 0);
    // Two entries for the two tab presses: neither restoring the tab nor the ignored index 7 has
    // left one.
    EXPECT_EQ(screen.clicks, (QStringList{"right_panel_presets_tab", "right_panel_histor_tab"}));
}

TEST(RightPedalPanelView, ButtonsFollowTheConnectionAndTheWriteState)
{
    PanelScreen screen;
    auto pedal = makePedal(DC::Osmuth, "Osmuth", false);
    // Set before the pedal becomes current, so the panel starts with writing off and the later
    // connection can be told apart from the write state.
    pedal->writeEnabled = false;
    ASSERT_TRUE(screen.makeCurrent(pedal, "Osmuth"));
    for (QWidget* button : {screen.panel.readButton(), screen.panel.writeButton(),
                            static_cast<QWidget*>(screen.panel.createBackupButton())}) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_DOUBLE_EQ(viewAlpha(button), 0.4);
    }
    // A connection alone brings back READ and CREATE BACKUP. WRITE also needs the write state,
    // which is still false.
    screen.panel.deviceInfoModelUpdated(screen.model(true));
    EXPECT_TRUE(screen.panel.readButton()->isEnabled());
    EXPECT_TRUE(screen.panel.createBackupButton()->isEnabled());
    EXPECT_FALSE(screen.panel.writeButton()->isEnabled());
    EXPECT_DOUBLE_EQ(viewAlpha(screen.panel.readButton()), 1.0);

    screen.panel.writeButtonState(true);
    // Waits for the button, as the write state need not show up within the call.
    ASSERT_TRUE(screen.pump([&] { return screen.panel.writeButton()->isEnabled(); }));
    EXPECT_DOUBLE_EQ(viewAlpha(screen.panel.writeButton()), 1.0);

    // Each lights under the pointer, as the other flat buttons do.
    for (QWidget* button : {screen.panel.readButton(), screen.panel.writeButton(),
                            static_cast<QWidget*>(screen.panel.createBackupButton())}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(button->testAttribute(Qt::WA_Hover));
        const double away = meanLightness(*button);
        // The attribute is set by hand in place of a real pointer, because styles draw the hover
        // state from it. It is cleared again afterwards so the button is left as it was found.
        button->setAttribute(Qt::WA_UnderMouse, true);
        const double over = meanLightness(*button);
        button->setAttribute(Qt::WA_UnderMouse, false);
        // The difference must be visible, not just nonzero: at least 4 steps on the scale of 0 to
        // 255.
        EXPECT_GE(over, away + 4) << over << " against " << away;
    }

    // READ and WRITE ask the main window first; CREATE BACKUP keeps its state.
    screen.panel.readPresets();
    screen.panel.writePresets();
    screen.panel.createBackup();
    EXPECT_EQ(screen.window.calls, (std::vector<std::string>{"read", "write", "backup"}));
    // Asking is enough to turn READ and WRITE off, before anything is confirmed.
    EXPECT_FALSE(screen.panel.readButton()->isEnabled());
    EXPECT_FALSE(screen.panel.writeButton()->isEnabled());
    EXPECT_TRUE(screen.panel.createBackupButton()->isEnabled());
    EXPECT_EQ(screen.clicks, (QStringList{"right_panel_read", "right_panel_create_backup"}));

    // A confirmed read: READ comes back once its timer has run, while the
    // pedal is plugged in.
    screen.panel.confirmPresetsRead();
    EXPECT_FALSE(screen.panel.readButton()->isEnabled());
    EXPECT_DOUBLE_EQ(viewAlpha(screen.panel.readButton()), 0.4);
    ASSERT_TRUE(screen.pump([&] {
        QCoreApplication::processEvents();
        return screen.panel.readButton()->isEnabled();
    }));
    EXPECT_DOUBLE_EQ(viewAlpha(screen.panel.readButton()), 1.0);

    // With the pedal gone it stays off after its timer. A coarse timer runs
    // up to 5 % late: a precise one started after it, 10 % longer, runs
    // after it.
    screen.panel.confirmPresetsRead();
    // The pedal goes while the timer is still running, so the timer has to look at the connection
    // when it fires and not when it was started.
    screen.panel.deviceInfoModelUpdated(screen.model(false));
    bool timerRan = false;
    // With a readBackMs of 1000, for example, the panel's timer fires by 1050 and this one not
    // before 1100. A button that stays off cannot be waited for, so this marks the time to look.
    QTimer::singleShot(RightPedalPanelViewController::readBackMs * 11 / 10, Qt::PreciseTimer, [&] { timerRan = true; });
    ASSERT_TRUE(screen.pump([&] {
        QCoreApplication::processEvents();
        return timerRan;
    }));
    EXPECT_FALSE(screen.panel.readButton()->isEnabled());
    EXPECT_DOUBLE_EQ(viewAlpha(screen.panel.readButton()), 0.4);
}

TEST(RightPedalPanelView, TheSettingsBlockSlidesOnlyWhenOpened)
{
    PanelScreen screen;
    screen.panel.resize(264, 700);
    screen.panel.deviceInfoModelUpdated(screen.model(true, modes({"BPM", "MS", "NAME"})));
    EXPECT_EQ(screen.panel.settingsHeight(), 0) << "a closed block stays closed";
    screen.panel.showDeviceSettingsToggled(true);
    // The block is 136 high with display modes and 108 without, so the mode row accounts for 28.
    ASSERT_TRUE(screen.waitSettings(136));
    screen.panel.deviceInfoModelUpdated(screen.model(true));
    // While open, the block takes its new height at once; the check follows the update directly,
    // with no wait for an animation.
    EXPECT_EQ(screen.panel.settingsHeight(), 108);
    screen.panel.deviceInfoModelUpdated(screen.model(true, modes({"TIME", "NAME"})));
    EXPECT_EQ(screen.panel.settingsHeight(), 136);
    screen.panel.showDeviceSettingsToggled(false);
    ASSERT_TRUE(screen.waitSettings(0));
}

// The last pedal's tab closed: the panel looks as it does at start, without
// the modes, the update and the buttons of the pedal that was shown; a late
// firmware answer or installed version is not put on it; the next current
// pedal is shown again.
TEST(RightPedalPanelView, NoCurrentPedalShowsNoPedalAsAtStart)
{
    PanelScreen screen;
    screen.panel.resize(264, 700);
    screen.panel.show();
    auto pedal = makePedal(DC::Parrow, "Parrow", true);
    ASSERT_TRUE(screen.makeCurrent(pedal, "Parrow"));
    // Given to the panel directly, so that modes are certain to be on screen before the pedal
    // goes.
    screen.panel.deviceInfoModelUpdated(screen.model(true, modes({"BPM", "MS", "NAME"})));
    screen.panel.showDeviceSettingsToggled(true);
    ASSERT_TRUE(screen.waitSettings(136));
    screen.panel.awailableFirmwareVersionUpdated(QStringLiteral("2.10"), true);
    DeviceInfoTopPanel* strip = screen.panel.deviceInfoTopPanel();
    DeviceSettingsView* settings = screen.panel.deviceSettingsView();
    // Both places must show the update first, the settings button and the strip's badge; otherwise
    // finding them empty later would mean nothing.
    ASSERT_TRUE(screen.pump([&] {
        QCoreApplication::processEvents();
        return settings->isUpdateActive() && !strip->badgeView()->isHidden();
    }));

    // This is the one pedal the test has added, so none is left to become current. The screen
    // still holds it, so the object itself lives on.
    screen.recorder.manager->removeDeviceFromList(pedal, nullptr);
    ASSERT_TRUE(screen.pump([&] {
        QCoreApplication::processEvents();
        return strip->deviceName() == QStringLiteral("NO PEDAL");
    }));
    // Used twice, after the pedal has gone and after the late answers, so both moments are held to
    // the same look.
    const auto looksEmpty = [&] {
        EXPECT_TRUE(strip->indicatorDeviceView()->isHidden());
        EXPECT_TRUE(strip->badgeView()->isHidden());
        EXPECT_EQ(settings->displayModeField(), nullptr);
        EXPECT_FALSE(settings->isUpdateActive());
        EXPECT_TRUE(settings->updateField().valueField->isHidden());
        for (const FieldInfoObject* field : {&settings->chField(), &settings->esnField(), &settings->firmwareField()})
            EXPECT_EQ(field->valueField->fullText(), QStringLiteral("-"));
        for (QWidget* button : {screen.panel.readButton(), screen.panel.writeButton(),
                                static_cast<QWidget*>(screen.panel.createBackupButton())})
            EXPECT_FALSE(button->isEnabled());
    };
    looksEmpty();
    // The block stays open and shrinks from 136 to 108 as the mode row goes.
    EXPECT_EQ(screen.panel.settingsHeight(), 108);
    EXPECT_TRUE(screentest::saveScreen(screen.panel, "right-panel-no-pedal"));

    // Both calls come after the pedal has gone and must leave the panel unchanged.
    screen.panel.awailableFirmwareVersionUpdated(QStringLiteral("2.10"), true);
    screen.panel.firmwareUpdatedBehind(QStringLiteral("2.10"));
    bool flushed = false;
    // Nothing should happen, so there is no change to wait for. A zero timer started after the two
    // late calls gives the event loop a turn before the panel is looked at again.
    QTimer::singleShot(0, [&] { flushed = true; });
    ASSERT_TRUE(screen.pump([&] {
        QCoreApplication::processEvents();
        return flushed;
    }));
    looksEmpty();

    auto next = makePedal(DC::Osmuth, "Osmuth", true);
    // Makes sure that the empty state is not final: a new current pedal fills the strip, the
    // fields and the buttons again.
    ASSERT_TRUE(screen.makeCurrent(next, "Osmuth"));
    EXPECT_FALSE(strip->indicatorDeviceView()->isHidden());
    EXPECT_EQ(settings->esnField().valueField->fullText(), QStringLiteral("Osmuth-esn"));
    EXPECT_TRUE(screen.panel.readButton()->isEnabled());
}

TEST(RightPedalPanelView, SearchAndFilterReachThePresetList)
{
    PanelScreen screen;
    ASSERT_TRUE(screen.makeCurrent(makePedal(DC::ParrowJQ, "Parrow JQ", true), "Parrow JQ"));
    // In these three categories typed text never reaches the preset list as a search, but each
    // autocomplete call still brings a suggestion list, three in all.
    for (SearchCategory category : {SearchCategory::NONE, SearchCategory::BY_PEDAL, SearchCategory::BY_EFFECT}) {
        screen.panel.setCurrentSearchCategory(category);
        screen.panel.searchPatternUpdated("rev");
        screen.panel.autocompleteUpdated("rev");
    }
    EXPECT_EQ(screen.filter.searchCalls, 0);
    EXPECT_EQ(screen.panel.suggestionLists, 3);
    screen.panel.setCurrentSearchCategory(SearchCategory::BY_NAME);
    screen.panel.searchPatternUpdated("Lead");
    EXPECT_EQ(screen.filter.searchText(), "Lead");

    // The same effect twice: one engine, sent once.
    auto effect = std::make_shared<UIPresetModel>("Reverse", "R", QColor(Qt::red));
    effect->engineRawValue = 1;
    screen.panel.searchPatternEffectUpdated(effect);
    // A copy has another address but equal content, so the effect must be recognised by its value.
    // Neither a second engine nor a second filter call may follow.
    screen.panel.searchPatternEffectUpdated(std::make_shared<UIPresetModel>(*effect));
    ASSERT_TRUE(screen.panel.filter());
    EXPECT_EQ(screen.panel.filter()->enginesTypes().size(), 1u);
    EXPECT_EQ(screen.filter.filterCalls, 1);
    ASSERT_EQ(screen.filter.filterEngines.size(), 1u);
    EXPECT_EQ(screen.filter.filterEngines[0].name, "Reverse");

    // A filter from the popup; a device update then empties its engines and
    // pedal types, keeps its tags and shows the icon inactive.
    UIFilterModel chosen;
    chosen.setPedalTypes({UIPedalType::parrow});
    chosen.appendEngine(std::make_shared<UIEngine>("R", "Reverse", 1, QColor(Qt::red)));
    chosen.setTags({std::make_shared<Tag>()});
    screen.panel.filterUpdate(chosen);
    // The icon has a tint while a filter is active and none otherwise.
    EXPECT_TRUE(screen.panel.searchBarView()->filterButton()->contentTintColor().has_value());
    EXPECT_EQ(screen.filter.filterCalls, 2);
    screen.panel.deviceInfoModelUpdated(screen.model(true));
    EXPECT_TRUE(screen.panel.filter()->enginesTypes().empty());
    EXPECT_TRUE(screen.panel.filter()->pedalTypes().empty());
    EXPECT_EQ(screen.panel.filter()->tags().size(), 1u);
    EXPECT_FALSE(screen.panel.searchBarView()->filterButton()->contentTintColor().has_value());
    // Emptying the engines is itself a filter change, and the preset list is told of it: the third
    // call after the effect and the popup.
    EXPECT_EQ(screen.filter.filterCalls, 3);

    // A second popup while one is open only gets the filter.
    auto* first = new FilterViewController();
    auto* second = new FilterViewController();
    screen.panel.searchBarWantShowFilter(first);
    screen.panel.searchBarWantShowFilter(second);
    EXPECT_EQ(screen.panel.filterVC(), first);
    // The second popup is not taken over by the panel, but it receives the filter in force, with
    // its one tag.
    EXPECT_EQ(second->currentFilter().tags().size(), 1u);
    // The panel has not kept this one, so the test deletes it.
    delete second;
    // A click outside makes the panel let go of the popup. The object is still there afterwards,
    // and the test deletes it.
    screen.panel.detectClickOutside(first);
    EXPECT_EQ(screen.panel.filterVC(), nullptr);
    delete first;
}

TEST(RightPedalPanelView, AnUpdaterWindowClosedEarlyOrMissingResumesDiscovery)
{
    PanelScreen screen;
    auto pedal = makePedal(DC::Osmuth, "Osmuth", true);
    ASSERT_TRUE(screen.makeCurrent(pedal, "Osmuth"));
    auto* interactor = screen.panelRouter().interactor();

    // The window closes before the core reports the updater ready.
    screen.panel.startUpdateFirmwareVersion();
    ASSERT_EQ(screen.window.updaterWindows.size(), 1u);
    // The cast holds because the screen's factory makes nothing but UpdaterWindow.
    auto* window = static_cast<UpdaterWindow*>(screen.window.updaterWindows.front());
    window->close();
    // The worker is joined first, so the pause count is read after it has finished and not while
    // it may still change.
    interactor->joinUpdaterWorker();
    EXPECT_EQ(screen.recorder.manager->pauseCount(), 0);
    EXPECT_FALSE(interactor->isUpdaterPresented());
    EXPECT_EQ(screen.panel.updaterWindow(), nullptr);
    // Its late "ready" finds no window and gives the gate back.
    screen.main.pumpOnce();

    // Prepared by event 202: no window to show it in.
    ASSERT_TRUE(screen.makeCurrent(pedal, "Osmuth"));
    DC::Events::publish<DC::Events::EventName::PedalPanelEvent202>(screen.recorder.manager->eventBus,
                                                                   DTO::ShowUpdaterDTO{pedal});
    // setupsMade counts over the whole test, so 2 means that the event's own preparation has run
    // after the earlier one. Without this wait the next condition could hold at once, as the
    // updater was not presented before the event either.
    ASSERT_TRUE(screen.pump([&] { return pedal->setupsMade.load() == 2; }));
    ASSERT_TRUE(screen.pump([&] { return !interactor->isUpdaterPresented(); }));
    // Joined again before the count is read: discovery must not be left paused when no window
    // could be shown.
    interactor->joinUpdaterWorker();
    EXPECT_EQ(screen.recorder.manager->pauseCount(), 0);
}

TEST(RightPedalPanelView, Pictures)
{
    PanelScreen screen;
    // Pictures taken at double scale get names of their own, so they do not overwrite those of a
    // run at normal scale.
    const QString suffix = qgetenv("QT_SCALE_FACTOR") == "2" ? QStringLiteral("@2x") : QString();
    screen.panel.resize(300, 760);
    ASSERT_TRUE(screentest::showAndExpose(screen.panel, QRect(40, 40, 300, 760)));
    screen.panel.deviceInfoModelUpdated(screen.model(true, modes({"BPM", "MS", "NAME"})));
    screen.panel.awailableFirmwareVersionUpdated("2.10", true);
    ASSERT_TRUE(screen.pump([&] { return screen.panel.deviceSettingsView()->isUpdateActive(); }));
    screen.panel.deviceInfoTopPanel()->toggleSettings();
    // Waits for the slide to end, so the picture does not catch the block halfway.
    ASSERT_TRUE(screen.waitSettings(136));
    QCoreApplication::processEvents();
    EXPECT_TRUE(screentest::saveScreen(screen.panel, "right-panel-settings" + suffix));

    screen.panel.tabButtonPressed(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screentest::saveScreen(screen.panel, "right-panel-history" + suffix));

    screen.panel.tabButtonPressed(0);
    // Closes the settings again, so the last picture shows the presets tab with the block folded.
    screen.panel.deviceInfoTopPanel()->toggleSettings();
    ASSERT_TRUE(screen.waitSettings(0));
    screen.panel.deviceInfoModelUpdated(screen.model(false));
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.panel.deviceInfoTopPanel()->indicatorDeviceView()->isHidden());
    EXPECT_TRUE(screentest::saveScreen(screen.panel, "right-panel-disconnected" + suffix));

    // Every control a user acts on has a name.
    for (QWidget* widget : screen.panel.findChildren<QWidget*>()) {
        // Looks at what is visible in the state reached last: disconnected, presets tab, settings
        // closed. Controls that are not Qt buttons are found by dynamic_cast to AccessibleControl,
        // and plain containers and labels are passed over.
        if (!widget->isVisible() ||
            !(qobject_cast<QAbstractButton*>(widget) || dynamic_cast<AccessibleControl*>(widget)))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(face, nullptr);
        // The message gives the object name, the way to find a control that has no accessible
        // name.
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
    }
}
