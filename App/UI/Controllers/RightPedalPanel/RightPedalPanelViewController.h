#pragma once

#include "SystemLayer/AppSettings.h"
#include "UI/Common/Seams/PedalPresetsViewControllerDelegate.h"
#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Common/Seams/FilterPopup.h"
#include "UI/Common/Models/UIFilterModel.h"
#include "UI/Common/Widgets/SearchBarView.h"
#include "UI/Controllers/RightPedalPanel/Common/DeviceInfoTopPanel.h"
#include "UI/Controllers/RightPedalPanel/Common/DeviceSettingsView.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelPresenterWrapper.h"
#include "UI/Common/Seams/WindowHost.h"
#include "UI/Common/Seams/IUpdaterWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class OrvelButton;
class OrvelTextField;
class PedalPresetsPage;
class QPropertyAnimation;
class QVBoxLayout;
class TabButton;
class TabButtonOutletCollection;
struct AppNotification;

// The right pedal panel: the device strip, the settings block, the PRESETS
// and HISTORY tabs with the search bar, the page of the chosen tab, and READ,
// WRITE and CREATE BACKUP. It owns no pedal logic: the bridge feeds it, and
// it forwards the user's commands to the bridge or its delegates. Main thread.
class RightPedalPanelViewController : public QWidget,
                                      public RightPedalPanelControllerInput,
                                      public SearchBarViewDelegate,
                                      public DeviceInfoTopPanelDelegate,
                                      public DeviceSettingsViewDelegate,
                                      public FilterViewControllerDelegate,
                                      public PedalPresetsViewControllerDelegate,
                                      public PedalPresetsWriteAsker,
                                      public PedalPresetsReadAsker,
                                      public WindowScreen {
    Q_OBJECT
    Q_PROPERTY(int settingsHeight READ settingsHeight WRITE setSettingsHeight)
public:
    using SelectedTab = AppSettings::RightPanel::SelectedTab;

    explicit RightPedalPanelViewController(QWidget* parent = nullptr);
    ~RightPedalPanelViewController() override;

    // Set by the screen factory before the view loads.
    RightPedalPanelPresenterWrapper* presenter = nullptr;
    // The main window.
    void setDelegate(RightPedalPanelDelegate* value) { delegate_.set(value); }
    RightPedalPanelDelegate* delegate() const { return delegate_.get(); }
    // WindowScreen: the window becomes the delegate.
    void placedInWindow(const WindowPlace& place) override { setDelegate(place.host); }
    // The preset list's adapter: it carries out the confirmed READ and WRITE.
    RightPedalPanelDelegate* pedalPresetsAdapterDelegate() const { return adapterDelegate_.get(); }
    // The embedded preset list; none while the page shows another view.
    PedalPresetsPage* pedalPresetsPage() const;

    // Embed the preset list's and the history's controllers.
    void setPresetVC(QWidget* controller);
    void setHistoryVC(QWidget* controller);
    QWidget* presetVC() const { return presetVC_; }
    QWidget* historyVC() const { return historyVC_; }

    // The steps of loading the view that need the bridge; run once, at the
    // first showing or when called.
    void loadViewIfNeeded();

    // Records a button click for the usage analytics (AnalitycWrapper by default).
    std::function<void(const QString&)> recordClick;

    // ---- from the bridge
    void deviceInfoModelUpdated(std::shared_ptr<RightPanelDeviceInfoModel> model) override;
    void awailableFirmwareVersionUpdated(const QString& version, bool isUpdateReady) override;
    void showUpdater() override;
    void updateModeButtons(int index) override;
    void writeButtonState(bool state) override;
    void updateSuggestionsList(const QList<std::shared_ptr<UINode>>& effects) override;
    void deviceChannelUpdated(const QString& channel) override;
    void showHistoryPage() override;
    void showPresetPage() override;

    // ---- the user's actions
    void presetButtonPressed(TabButton* button);
    void historyButtonPressed(TabButton* button);
    void tabButtonPressed(int id);
    void readPresets();
    void writePresets();
    void createBackup();

    // ---- from the main window
    void confirmPresetsWrite() override;
    void confirmPresetsRead() override;
    QWidget* writeButton() override;
    QWidget* readButton() override;
    OrvelButton* createBackupButton() const { return createBackupButton_; }

    // ---- SearchBarViewDelegate
    void searchPatternUpdated(const QString& text) override;
    void autocompleteUpdated(const QString& text) override;
    void searchBarWantShowFilter(FilterPopup* popup) override;
    void searchPatternPedalUpdated(std::shared_ptr<UIPedalModel> pedal) override;
    void searchPatternEffectUpdated(std::shared_ptr<UIPresetModel> effect) override;
    void setCurrentSearchCategory(SearchCategory category) override;

    // ---- DeviceInfoTopPanelDelegate, DeviceSettingsViewDelegate
    void updateLastFirmwareVersion(DeviceInfoTopPanel* panel) override;
    void showDeviceSettingsToggled(bool show) override;
    void updateLastFirmwareVersion(DeviceSettingsView* view) override;
    void setDisplayMode(int index) override;

    // ---- FilterViewControllerDelegate
    void detectClickOutside(FilterPopup* popup) override;
    void filterUpdate(const UIFilterModel& model) override;

    // ---- PedalPresetsViewControllerDelegate
    void showPresetReplaceConfirmation(QObject* asking) override;
    void showPresetSwapConfirmation(QObject* asking) override;
    void showExportFailed() override;
    void showPresetsNotWritten(const QString& slots) override;

    // The firmware updater's first step: the window is made and shown, and
    // the core prepares the updater.
    void startUpdateFirmwareVersion();
    // The updater over the window installed this version on the pedal.
    void firmwareUpdatedBehind(const QString& version);
    void switchServer(const AppNotification& notification);

    // ---- state and views, read by the main window and tests
    const std::optional<UIFilterModel>& filter() const { return filter_; }
    SearchCategory currentSearchCategory() const { return currentSearchCategory_; }
    bool hasDisplayModes() const { return hasDisplayModes_; }
    int settingsHeight() const;
    void setSettingsHeight(int height);
    // The settings slide; its `finished` ends every slide.
    QPropertyAnimation* settingsAnimation() const { return settingsAnimation_; }
    DeviceInfoTopPanel* deviceInfoTopPanel() const { return topPanel_; }
    DeviceSettingsView* deviceSettingsView() const { return settingsView_; }
    TabButtonOutletCollection* tabButtonsOutletCollection() const { return tabs_; }
    TabButton* presetsTabButton() const { return presetsTab_; }
    TabButton* historyTabButton() const { return historyTab_; }
    SearchBarView* searchBarView() const { return searchBar_; }
    QWidget* searchBarContainer() const { return searchBarContainer_; }
    QWidget* pedalPresetsPageContainer() const { return presetsPage_; }
    QWidget* historyPageContainer() const { return historyPage_; }
    OrvelTextField* presetsLabel() const { return presetsLabel_; }
    FilterPopup* filterVC() const { return filterVC_; }
    QWidget* filterContainer() const { return filterContainer_; }
    // The open firmware updater window, if any.
    IUpdaterWindow* updaterWindow() const { return updaterWidget_ ? updaterWindow_ : nullptr; }

    static constexpr double disabledAlpha = 0.4;
    static constexpr int searchBarHeight = 48;
    static constexpr int settingsClosedHeight = 0;
    static constexpr int settingsOpenHeight = 108;
    static constexpr int settingsOpenWithModesHeight = 136;
    static constexpr int readBackMs = 2000;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildViews();
    OrvelButton* makeCommandButton(const QString& title, const char* name);
    void embed(QWidget* controller, QWidget* container);
    void updateSelectedTab(SelectedTab tab);
    void enableWriteReadBackupButtons(bool connected);
    void setButton(OrvelButton* button, bool enabled);
    void slideSettings(int height);
    void placeFilterContainer();

    WeakDelegate<RightPedalPanelDelegate> delegate_;
    WeakDelegate<RightPedalPanelDelegate> adapterDelegate_;
    QPointer<QWidget> presetVC_;
    QPointer<QWidget> historyVC_;
    SearchCategory currentSearchCategory_ = SearchCategory::NONE;
    std::optional<UIFilterModel> filter_;
    QPointer<FilterPopup> filterVC_;
    QPointer<QWidget> filterContainer_;
    // The updater window, while its widget lives.
    IUpdaterWindow* updaterWindow_ = nullptr;
    QPointer<QWidget> updaterWidget_;
    bool hasDisplayModes_ = false;
    // The current pedal is plugged in: WRITE, READ and CREATE BACKUP may act.
    bool connected_ = false;
    bool loaded_ = false;

    DeviceInfoTopPanel* topPanel_ = nullptr;
    DeviceSettingsView* settingsView_ = nullptr;
    QPropertyAnimation* settingsAnimation_ = nullptr;
    OrvelTextField* presetsLabel_ = nullptr;
    TabButtonOutletCollection* tabs_ = nullptr;
    TabButton* presetsTab_ = nullptr;
    TabButton* historyTab_ = nullptr;
    QWidget* searchBarContainer_ = nullptr;
    SearchBarView* searchBar_ = nullptr;
    QWidget* presetsPage_ = nullptr;
    QWidget* historyPage_ = nullptr;
    OrvelButton* readButton_ = nullptr;
    OrvelButton* writeButton_ = nullptr;
    OrvelButton* createBackupButton_ = nullptr;
};
