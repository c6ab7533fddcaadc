/*
 * Builds the right panel's widgets and passes events between them, the bridge in `presenter` and
 * two delegates. Tab, search and filter actions go to the bridge, which calls back with the page
 * to show, device records and suggestions. READ and WRITE first ask `delegate_`; the confirm
 * methods then pass the command to the preset list's handler, which setPresetVC() must have
 * stored. `connected_` gates the command buttons, and `filter_` is shared by the popup, the picked
 * suggestions and the device updates. The saved tab is applied on the first show, so the bridge
 * should be linked by then.
 */
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"

#include "SystemLayer/AppNotificationCenter.h"
#include "SystemLayer/OSAL/AnalitycWrapper.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Style/OrvelStyle.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/TabButton.h"
#include "UI/Common/Seams/PedalPresetsPage.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Controllers/RightPedalPanel/Common/RightPanelDeviceInfoModel.h"
#include "Utils/ThreadPool.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kStripHeight = 48;
constexpr int kButtonHeight = 32;
constexpr int kInset = 8;
// The room a command button keeps on each side of its title: at least the
// first, the second while the panel has it.
constexpr int kTitleMinimumInset = 1;
constexpr int kTitleInset = 12;

// A command button of the panel's foot: its title centred over the whole
// button, so that the three titles stay whole in the narrowest panel; the
// focus shows as a thin ring.
class CommandButton : public OrvelButton {
public:
    using OrvelButton::OrvelButton;

    // The narrowest width that still shows the whole title: a 60 pixel title gives 62 here and 84
    // in sizeHint(), both at the fixed button height.
    QSize minimumSizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 2 * kTitleMinimumInset, kButtonHeight};
    }
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 2 * kTitleInset, kButtonHeight};
    }

protected:
    // The base class painting is not called, so the hover tint, the focus ring and the title are
    // all drawn here. The tint goes first to stay under the title.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Lighter under the pointer, as the style's flat buttons are.
        if (isEnabled() && underMouse() && !isDown()) {
            QColor light(Qt::white);
            light.setAlphaF(static_cast<float>(OrvelStyle::hoverAlpha));
            painter.setPen(Qt::NoPen);
            painter.setBrush(light);
            painter.drawRoundedRect(QRectF(rect()), 4, 4);
            // Without this reset the focus ring below would be filled with the hover colour too.
            painter.setBrush(Qt::NoBrush);
        }
        if (hasFocus()) {
            painter.setPen(QPen(OrvelColors::defaultTextColor(), 1));
            // A one pixel pen is centred on its path, so half a pixel of inset keeps the whole
            // ring inside the button.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        }
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

RightPedalPanelViewController::RightPedalPanelViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RightPedalPanelViewController"));
    // A replaceable hook; the handlers test it before each call, so it may also be set empty.
    recordClick = [](const QString& name) { AnalitycWrapper::clickButton(name); };
    buildViews();
}

RightPedalPanelViewController::~RightPedalPanelViewController()
{
    // The observers registered in loadViewIfNeeded() capture a raw `this`, so they must be removed
    // before the panel is gone. Deleting the container below also deletes a popup still parented
    // to it, and does nothing when no popup is open.
    AppNotificationCenter::defaultCenter().removeObserver(this);
    // An open filter popup lives in the window's content, not in this panel.
    delete filterContainer_.data();
}

OrvelButton* RightPedalPanelViewController::makeCommandButton(const QString& title, const char* name)
{
    auto* button = new CommandButton(this);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(OrvelFont::getFont(OrvelFontType::bold, 14));
    button->setStringValue(title);
    button->setAccessibleName(title);
    button->setContentTintColor(Qt::white);
    button->setFixedHeight(kButtonHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Lets the button take focus by Tab as well as by click, which the focus ring and the tab
    // order set in buildViews() depend on.
    button->setFocusPolicy(Qt::StrongFocus);
    setIbBackgroundColor(button, OrvelColors::cancelButtonGray());
    setIbCornerRadius(button, 4);
    return button;
}

// Stacks the panel from top to bottom in one layout in which only the pages stretch. It runs in
// the constructor, so nothing here may need the bridge. Delegates are attached at the end, when
// all the widgets they may reach exist.
void RightPedalPanelViewController::buildViews()
{
    setIbBackgroundColor(this, OrvelColors::activePanelControl());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kInset);
    layout->setSpacing(0);

    topPanel_ = new DeviceInfoTopPanel(this);
    topPanel_->setFixedHeight(kStripHeight);
    layout->addWidget(topPanel_);

    settingsView_ = new DeviceSettingsView(this);
    settingsView_->setFixedHeight(settingsClosedHeight);
    layout->addWidget(settingsView_);
    // The property is found by its name at run time, so renaming it would stop the slide without a
    // compile error.
    settingsAnimation_ = new QPropertyAnimation(this, "settingsHeight", this);
    // The constant is in seconds and Qt wants whole milliseconds: 0.25 would become 250.
    settingsAnimation_->setDuration(static_cast<int>(Constants::AnimationTime::defaultAnimationTime * 1000));

    presetsLabel_ = new OrvelTextField(this);
    presetsLabel_->setObjectName(QStringLiteral("presetsLabel"));
    presetsLabel_->setupAsStaticField();
    presetsLabel_->setFont(OrvelFont::getFont(OrvelFontType::bold, 16));
    presetsLabel_->setStringValue(QStringLiteral("PEDAL PRESETS"));
    {
        QPalette palette = presetsLabel_->palette();
        palette.setColor(QPalette::Text, OrvelColors::disabledTextColor());
        presetsLabel_->setPalette(palette);
    }
    auto* labelRow = new QHBoxLayout();
    labelRow->setContentsMargins(kInset, kInset, kInset, 4);
    labelRow->addWidget(presetsLabel_);
    layout->addLayout(labelRow);

    tabs_ = new TabButtonOutletCollection(this);
    // The button's id is the SelectedTab value itself, which lets tabButtonPressed() cast it back
    // and selectButton() find the button. The object name comes from the title, so "PRESETS" gives
    // "presetsTabButton".
    auto makeTab = [this](const QString& title, SelectedTab tab) {
        auto* button = new TabButton(this);
        button->setObjectName(title.toLower() + QStringLiteral("TabButton"));
        button->setStringValue(title);
        button->setAccessibleName(title);
        button->setId(static_cast<int>(tab));
        button->setContainer(tabs_);
        button->setFixedHeight(24);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return button;
    };
    presetsTab_ = makeTab(QStringLiteral("PRESETS"), SelectedTab::presets);
    historyTab_ = makeTab(QStringLiteral("HISTORY"), SelectedTab::history);
    connect(presetsTab_, &QPushButton::clicked, this, [this] { presetButtonPressed(presetsTab_); });
    connect(historyTab_, &QPushButton::clicked, this, [this] { historyButtonPressed(historyTab_); });
    auto* tabRow = new QHBoxLayout();
    tabRow->setContentsMargins(kInset, 0, kInset, 0);
    tabRow->setSpacing(2);
    tabRow->addWidget(presetsTab_);
    tabRow->addWidget(historyTab_);
    layout->addLayout(tabRow);
    // Only the starting look, matching the history page hidden below; a saved tab replaces it in
    // loadViewIfNeeded().
    tabs_->selectButton(static_cast<int>(SelectedTab::presets));

    searchBarContainer_ = new QWidget(this);
    searchBarContainer_->setObjectName(QStringLiteral("searchBarContainer"));
    searchBarContainer_->setFixedHeight(searchBarHeight);
    auto* searchLayout = new QVBoxLayout(searchBarContainer_);
    searchLayout->setContentsMargins(kInset, kInset, kInset, kInset);
    // The screens are handed over below as a function that reads `presenter` when called, since
    // the bridge may be linked only after construction.
    searchBar_ = new SearchBarView(searchBarContainer_);
    // The filter popup comes from the shell, through the screen's bridge.
    searchBar_->setFilterScreens(FilterPopup::searchBarScreens(
        [this]() -> const SubScreens* { return presenter ? &presenter->subScreens() : nullptr; }));
    searchLayout->addWidget(searchBar_);
    layout->addWidget(searchBarContainer_);

    auto* pages = new QWidget(this);
    auto* pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    presetsPage_ = new QWidget(pages);
    presetsPage_->setObjectName(QStringLiteral("pedalPresetsPageContainer"));
    historyPage_ = new QWidget(pages);
    historyPage_->setObjectName(QStringLiteral("historyPageContainer"));
    // Each page needs a layout of its own, because embed() adds the controller to its container's
    // layout without testing for one.
    for (QWidget* page : {presetsPage_, historyPage_}) {
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pagesLayout->addWidget(page);
    }
    historyPage_->hide();
    // The stretch of 1 gives the pages all the height that the fixed rows leave over.
    layout->addWidget(pages, 1);

    readButton_ = makeCommandButton(QStringLiteral("READ"), "readButton");
    writeButton_ = makeCommandButton(QStringLiteral("WRITE"), "writeButton");
    createBackupButton_ = makeCommandButton(QStringLiteral("CREATE BACKUP"), "createBackupButton");
    connect(readButton_, &QPushButton::clicked, this, [this] { readPresets(); });
    connect(writeButton_, &QPushButton::clicked, this, [this] { writePresets(); });
    connect(createBackupButton_, &QPushButton::clicked, this, [this] { createBackup(); });
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(kInset, kInset, kInset, 0);
    buttons->setSpacing(kInset);
    buttons->addWidget(readButton_, 1);
    buttons->addWidget(writeButton_, 1);
    // With 400 pixels to share, stretches of 1, 1 and 2 give 100, 100 and 200, unless a title
    // needs more.
    buttons->addWidget(createBackupButton_, 2);
    layout->addLayout(buttons);

    // The loading steps that need no bridge.
    searchBar_->setDelegate(this);
    settingsView_->setDelegate(this);
    topPanel_->setDelegate(this);
    setSettingsHeight(settingsClosedHeight);
    // All three commands start disabled and dimmed until a device record reports a connected
    // pedal.
    for (OrvelButton* button : {writeButton_, readButton_, createBackupButton_})
        setButton(button, false);
    setTabOrder(readButton_, writeButton_);
    setTabOrder(writeButton_, createBackupButton_);
}

// The container must already have a layout. Qt hides a widget when its parent changes, so the
// explicit show() is needed.
void RightPedalPanelViewController::embed(QWidget* controller, QWidget* container)
{
    controller->setParent(container);
    container->layout()->addWidget(controller);
    controller->show();
}

// Null only forgets the controller. A widget that is not a PedalPresetsPage is still shown, but
// gets no delegate or search bar, and the handler used by the confirm methods stays as it was. The
// same holds for a page that returns no handler.
void RightPedalPanelViewController::setPresetVC(QWidget* controller)
{
    presetVC_ = controller;
    if (!controller)
        return;
    embed(controller, presetsPage_);
    if (auto* list = dynamic_cast<PedalPresetsPage*>(controller)) {
        list->setDelegate(this);
        list->setSearchBar(searchBar_);
        if (RightPedalPanelDelegate* handler = list->readWriteHandler())
            adapterDelegate_.set(handler);
    }
}

PedalPresetsPage* RightPedalPanelViewController::pedalPresetsPage() const
{
    return dynamic_cast<PedalPresetsPage*>(presetVC_.data());
}

void RightPedalPanelViewController::setHistoryVC(QWidget* controller)
{
    historyVC_ = controller;
    if (controller)
        embed(controller, historyPage_);
}

void RightPedalPanelViewController::loadViewIfNeeded()
{
    if (loaded_)
        return;
    // Set before the work, so that neither a nested call nor a later show event can register the
    // observers twice.
    loaded_ = true;
    // Without a saved tab the presets tab chosen in buildViews() stays. Going straight to
    // updateSelectedTab() avoids saving the value just read.
    if (const auto tab = AppSettings::RightPanel::getSelectedTab())
        updateSelectedTab(*tab);
    auto& center = AppNotificationCenter::defaultCenter();
    center.addObserver(this, NotificationName::switchDebugMode,
                       [this](const AppNotification& notification) { switchServer(notification); });
    center.addObserver(this, NotificationName::switchServer,
                       [this](const AppNotification& notification) { switchServer(notification); });
}

void RightPedalPanelViewController::showEvent(QShowEvent* event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

void RightPedalPanelViewController::resizeEvent(QResizeEvent* event)
{
    // An open popup belongs to the window's content and does not follow the panel, so it is placed
    // again after each resize, and likewise after each move.
    QWidget::resizeEvent(event);
    placeFilterContainer();
}

void RightPedalPanelViewController::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeFilterContainer();
}

// ---- tabs

void RightPedalPanelViewController::presetButtonPressed(TabButton* button)
{
    if (recordClick)
        recordClick(QStringLiteral("right_panel_presets_tab"));
    if (button)
        tabButtonPressed(button->id());
}

void RightPedalPanelViewController::historyButtonPressed(TabButton* button)
{
    if (recordClick)
        recordClick(QStringLiteral("right_panel_histor_tab"));
    if (button)
        tabButtonPressed(button->id());
}

void RightPedalPanelViewController::tabButtonPressed(int id)
{
    // Ids outside the two known tabs are ignored, so the cast below cannot produce an undefined
    // tab and nothing invalid is saved.
    if (id != static_cast<int>(SelectedTab::presets) && id != static_cast<int>(SelectedTab::history))
        return;
    const auto tab = static_cast<SelectedTab>(id);
    AppSettings::RightPanel::saveSelectedTab(tab);
    updateSelectedTab(tab);
}

// The page is not switched here: the bridge answers by calling showPresetPage() or
// showHistoryPage() on its linked controller. Without a bridge only the tab button changes.
void RightPedalPanelViewController::updateSelectedTab(SelectedTab tab)
{
    if (presenter) {
        if (tab == SelectedTab::presets)
            presenter->controllerPressedShowPresets();
        else
            presenter->controllerPressedShowHistory();
    }
    tabs_->selectButton(static_cast<int>(tab));
}

void RightPedalPanelViewController::showPresetPage()
{
    searchBarContainer_->setFixedHeight(searchBarHeight);
    searchBarContainer_->show();
    historyPage_->hide();
    presetsPage_->show();
}

void RightPedalPanelViewController::showHistoryPage()
{
    // The search bar serves the preset list only, so its row gives up its height here;
    // showPresetPage() restores both the height and the visibility.
    searchBarContainer_->setFixedHeight(0);
    searchBarContainer_->hide();
    presetsPage_->hide();
    historyPage_->show();
}

// ---- device information

void RightPedalPanelViewController::deviceInfoModelUpdated(std::shared_ptr<RightPanelDeviceInfoModel> model)
{
    if (!model)
        return;
    settingsView_->update(model->chField, model->inField, model->outField, model->esnField, model->firmwareVersion,
                          model->latestFirmwareVersion, model->hasAvailableVersion, model->displayModes,
                          model->displayModeSelected);
    topPanel_->updateView(model->name, model->isConnected, model->hasAvailableVersion);
    // Also stores the connection state, which writeButtonState() and the READ timer consult later.
    enableWriteReadBackupButtons(model->isConnected);
    hasDisplayModes_ = !model->displayModes.isEmpty();
    // A closed block stays closed. An open one jumps to the height that suits the new record, and
    // the slide is stopped first because its next step would overwrite that height.
    if (settingsHeight() != settingsClosedHeight) {
        settingsAnimation_->stop();
        setSettingsHeight(hasDisplayModes_ ? settingsOpenWithModesHeight : settingsOpenHeight);
    }
    // A device record clears the engines and pedals picked so far. The emptied filter is then sent
    // to the presenter so that the list agrees with the cleared icon; if no filter was ever made,
    // nothing is sent.
    if (filter_) {
        filter_->setEnginesTypes({});
        filter_->setPedalTypes({});
    }
    searchBar_->updateFilterIcon(false);
    if (filter_ && presenter)
        presenter->updatePresetFilter(filter_->wrapper());
}

// Dims the button along with disabling it, so state changes should go through here to keep the
// look and the state together.
void RightPedalPanelViewController::setButton(OrvelButton* button, bool enabled)
{
    button->setEnabled(enabled);
    setViewAlpha(button, enabled ? 1.0 : disabledAlpha);
}

void RightPedalPanelViewController::enableWriteReadBackupButtons(bool connected)
{
    connected_ = connected;
    setButton(readButton_, connected);
    setButton(createBackupButton_, connected);
    // WRITE needs three things: a connected pedal, a bridge and the presenter's consent. READ and
    // CREATE BACKUP need only the connection.
    setButton(writeButton_, connected && presenter && presenter->isWriteButtonEnabled());
}

void RightPedalPanelViewController::deviceChannelUpdated(const QString& channel)
{
    settingsView_->updateChanel(channel);
}

void RightPedalPanelViewController::awailableFirmwareVersionUpdated(const QString& version, bool isUpdateReady)
{
    // The panel may be destroyed before the posted block runs, so the block holds a guarded
    // pointer and tests it. The version is captured by value for the same reason.
    QPointer<RightPedalPanelViewController> self(this);
    performOnMainThread([self, version, isUpdateReady] {
        if (!self)
            return;
        self->topPanel_->updateFirmwareButton(isUpdateReady);
        self->settingsView_->updateAwailableVersion(version, isUpdateReady);
    });
}

void RightPedalPanelViewController::firmwareUpdatedBehind(const QString& version)
{
    settingsView_->updateFirmware(version);
    // Asked only after the version above is stored, so the answer reflects the new firmware; the
    // top button is cleared only when the settings block no longer offers an update.
    if (!settingsView_->isUpdateActive())
        topPanel_->updateFirmwareButton(false);
}

void RightPedalPanelViewController::updateModeButtons(int index)
{
    QPointer<RightPedalPanelViewController> self(this);
    performOnMainThread([self, index] {
        if (self)
            self->settingsView_->displayModeUpdateUI(index);
    });
}

void RightPedalPanelViewController::writeButtonState(bool state)
{
    // The connection is read when the block runs, not when it is posted, so a pedal unplugged in
    // between keeps WRITE disabled.
    QPointer<RightPedalPanelViewController> self(this);
    performOnMainThread([self, state] {
        // Nothing is written to a pedal that is not plugged in.
        if (self)
            self->setButton(self->writeButton_, state && self->connected_);
    });
}

void RightPedalPanelViewController::updateSuggestionsList(const QList<std::shared_ptr<UINode>>& effects)
{
    // Only effects are suggested: the first list is passed empty, and the effects are copied into
    // the vector type the search bar takes.
    searchBar_->updateSuggested({}, std::vector<std::shared_ptr<UINode>>(effects.begin(), effects.end()));
}

// ---- the settings block

int RightPedalPanelViewController::settingsHeight() const { return settingsView_->height(); }

void RightPedalPanelViewController::setSettingsHeight(int height)
{
    // A height of 0 also hides the block, which takes it out of the layout and lets
    // updateLastFirmwareVersion() recognise it as closed.
    settingsView_->setFixedHeight(height);
    settingsView_->setVisible(height > 0);
}

void RightPedalPanelViewController::slideSettings(int height)
{
    // Starts from the current height, so a toggle in mid-slide turns round where it stands:
    // interrupted at 40, the block moves on from 40 instead of jumping to an end.
    settingsAnimation_->stop();
    settingsAnimation_->setStartValue(settingsHeight());
    settingsAnimation_->setEndValue(height);
    settingsAnimation_->start();
}

void RightPedalPanelViewController::showDeviceSettingsToggled(bool show)
{
    // The open height depends on whether the last device record listed display modes, since their
    // buttons need extra room.
    slideSettings(show ? (hasDisplayModes_ ? settingsOpenWithModesHeight : settingsOpenHeight) : settingsClosedHeight);
}

void RightPedalPanelViewController::setDisplayMode(int index)
{
    if (presenter)
        presenter->displayModeUpdated(static_cast<std::int32_t>(index));
}

// ---- commands

void RightPedalPanelViewController::readPresets()
{
    if (recordClick)
        recordClick(QStringLiteral("right_panel_read"));
    // Disabled at once, so a second click cannot ask again while the first request is open.
    // Nothing is read yet; that starts in confirmPresetsRead().
    setButton(readButton_, false);
    if (auto* owner = delegate_.get())
        owner->readButtonPressed(this);
}

void RightPedalPanelViewController::writePresets()
{
    // As with READ, this only asks the delegate and blocks repeated clicks; the handler is reached
    // through confirmPresetsWrite().
    setButton(writeButton_, false);
    if (auto* owner = delegate_.get())
        owner->writeButtonPressed(this);
}

void RightPedalPanelViewController::createBackup()
{
    if (recordClick)
        recordClick(QStringLiteral("right_panel_create_backup"));
    // Unlike READ and WRITE, this goes to the delegate alone, has no confirm step here and leaves
    // its button enabled.
    if (auto* owner = delegate_.get())
        owner->createBackupButtonPressed(this);
}

void RightPedalPanelViewController::confirmPresetsWrite()
{
    // WRITE stays disabled until the presenter reports a new state through writeButtonState() or
    // another device record arrives.
    setButton(writeButton_, false);
    if (auto* adapter = adapterDelegate_.get())
        adapter->writeButtonPressed(this);
}

void RightPedalPanelViewController::confirmPresetsRead()
{
    // Disabled again because confirmation can come without a click on READ. The timer set below
    // uses the panel as its context, so it is dropped if the panel dies, and it reads `connected_`
    // only when it fires.
    setButton(readButton_, false);
    if (auto* adapter = adapterDelegate_.get())
        adapter->readButtonPressed(this);
    // READ comes back whatever the read's outcome, while the pedal is plugged in.
    QTimer::singleShot(readBackMs, this, [this] { setButton(readButton_, connected_); });
}

QWidget* RightPedalPanelViewController::writeButton() { return writeButton_; }
QWidget* RightPedalPanelViewController::readButton() { return readButton_; }

void RightPedalPanelViewController::showPresetReplaceConfirmation(QObject* asking)
{
    // This and the next three methods only hand the preset list's requests up to the panel's
    // owner; without an owner nothing is shown. `asking` is passed on unchanged.
    if (auto* owner = delegate_.get())
        owner->showPresetReplaceConfirmation(asking);
}

void RightPedalPanelViewController::showPresetSwapConfirmation(QObject* asking)
{
    if (auto* owner = delegate_.get())
        owner->showPresetSwapConfirmation(asking);
}

void RightPedalPanelViewController::showExportFailed()
{
    if (auto* owner = delegate_.get())
        owner->showExportFailed();
}

void RightPedalPanelViewController::showPresetsNotWritten(const QString& slots)
{
    if (auto* owner = delegate_.get())
        owner->showPresetsNotWritten(slots);
}

// ---- the firmware updater

void RightPedalPanelViewController::updateLastFirmwareVersion(DeviceInfoTopPanel*) { startUpdateFirmwareVersion(); }

void RightPedalPanelViewController::updateLastFirmwareVersion(DeviceSettingsView* view)
{
    // A request from the settings block counts only while the block is not hidden; the overload
    // for the top panel has no such condition.
    if (view && !view->isHidden())
        startUpdateFirmwareVersion();
}

void RightPedalPanelViewController::switchServer(const AppNotification&)
{
    // The latest version is shown as "..." while it is asked for again, because the one on display
    // belonged to the previous server. The real value comes back through
    // awailableFirmwareVersionUpdated().
    QPointer<RightPedalPanelViewController> self(this);
    performOnMainThread([self] {
        if (self)
            self->settingsView_->updateAwailableVersion(QStringLiteral("..."), true);
    });
    if (presenter)
        presenter->requestCurrentDeviceFirmwareVersion();
}

// ---- search and filter

void RightPedalPanelViewController::setCurrentSearchCategory(SearchCategory category)
{
    currentSearchCategory_ = category;
}

void RightPedalPanelViewController::searchPatternUpdated(const QString& text)
{
    // Typed text narrows the list only in the search by name. Text for suggestions goes through
    // autocompleteUpdated() in any category.
    if (currentSearchCategory_ == SearchCategory::BY_NAME && presenter)
        presenter->searchTextChanged(text);
}

void RightPedalPanelViewController::autocompleteUpdated(const QString& text)
{
    if (presenter)
        presenter->autocompleteUpdated(text);
}

void RightPedalPanelViewController::searchPatternPedalUpdated(std::shared_ptr<UIPedalModel>) {}

void RightPedalPanelViewController::searchPatternEffectUpdated(std::shared_ptr<UIPresetModel> effect)
{
    // Made before the null check, so even an empty pick leaves a filter behind, which the next
    // device record then clears and sends.
    if (!filter_)
        filter_.emplace();
    if (!effect)
        return;
    auto engine = std::make_shared<UIEngine>(effect->engine, effect->engineName, effect->engineRawValue, effect->color);
    // An engine already in the filter is not added twice, and the presenter is not told again
    // since nothing changed.
    for (const auto& held : filter_->enginesTypes())
        if (held && held->isEqualTo(*engine))
            return;
    filter_->appendEngine(std::move(engine));
    if (presenter)
        presenter->updatePresetFilter(filter_->wrapper());
}

void RightPedalPanelViewController::searchBarWantShowFilter(FilterPopup* controller)
{
    if (!controller)
        return;
    // Done before the check for an open popup, so the popup passed in receives the current filter
    // even when one is already on screen.
    if (filter_)
        controller->setFilter(*filter_);
    if (filterVC_)
        return;
    controller->setup(true, false);
    // Over the window's content rather than inside the panel: the popup is
    // wider than the panel, and its lists open in front of it.
    filterContainer_ = new QWidget(FilterPopup::popupHost(this));
    filterContainer_->setObjectName(QStringLiteral("filterContainer"));
    auto* layout = new QVBoxLayout(filterContainer_);
    layout->setContentsMargins(0, 0, 0, 0);
    // Ties the container's size to the popup's size hint, so it grows and shrinks with its content
    // and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    controller->setParent(filterContainer_);
    layout->addWidget(controller);
    controller->setDelegate(this);
    filterVC_ = controller;
    // Placed before it is shown, so that it does not flash at the corner of the window first;
    // raise() then puts it above the siblings it overlaps.
    placeFilterContainer();
    filterContainer_->show();
    filterContainer_->raise();
    controller->show();
}

void RightPedalPanelViewController::placeFilterContainer()
{
    if (!filterContainer_)
        return;
    // Positioned against the search bar's row, with the popup's own filter button as a second
    // reference, or null when no popup is held.
    FilterPopup::placePopup(filterContainer_, searchBarContainer_, filterVC_ ? filterVC_->filterButton() : nullptr, 6);
}

void RightPedalPanelViewController::filterUpdate(const UIFilterModel& model)
{
    // Stored before anything else, so the next popup opens with the same choices and a picked
    // suggestion adds to them.
    filter_ = model;
    if (presenter)
        presenter->updatePresetFilter(model.wrapper());
    // The icon lights up if at least one of the three lists has an entry; one tag and no engines
    // is enough.
    searchBar_->updateFilterIcon(!model.enginesTypes().empty() || !model.pedalTypes().empty() || !model.tags().empty());
}

void RightPedalPanelViewController::detectClickOutside(FilterPopup* controller)
{
    // The popup is taken out first, otherwise it would be deleted along with its container. Only
    // the popup held here is detached.
    if (controller && controller == filterVC_.data())
        controller->setParent(nullptr);
    // Clearing this lets searchBarWantShowFilter() open a popup again; while it is set, that
    // method returns early.
    filterVC_ = nullptr;
    if (filterContainer_) {
        filterContainer_->hide();
        // Deletion waits for the event loop, since this call may come from an event still being
        // handled inside the container. It is hidden first so that it disappears at once.
        filterContainer_->deleteLater();
    }
    filterContainer_ = nullptr;
}
