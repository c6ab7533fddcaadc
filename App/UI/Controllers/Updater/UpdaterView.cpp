/*
 * Builds the updater's whole window content once and then switches between its panels as the
 * engine reports states. viewDidLoad() connects the bridge's callbacks, which queue their work on
 * the main thread; there updateUIToState() picks a setter, and each setter clears the screen
 * through cleanState() before it shows its own panel. Texts, availability and reasons are read
 * from the bridge when they are shown. viewModel has to be set before viewDidLoad(), and
 * viewWillDisappear() ends the connection once.
 */
#include "UI/Controllers/Updater/UpdaterView.h"

#include "UI/Common/Widgets/AnchoredView.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Controllers/Updater/AlertViewController.h"
#include "UI/Common/Style/ColorSet.h"
#include "UI/Controllers/Updater/ModeController.h"
#include "UI/Controllers/Updater/UpdaterRightPanelViewController.h"
#include "UI/Controllers/Updater/UpdaterStyle.h"
#include "UI/Controllers/Updater/UpdaterViewModelWrapper.h"
#include "UI/Controllers/Updater/UpdaterWidgets.h"
#include "Utils/ThreadPool.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace {

constexpr int kTabBarHeight = 40;
constexpr int kPictureHeight = 160;
// Also the height that stays fixed in updateDeviceInfo(), where notes shorten only the taller
// picture.
constexpr int kEuroRackPictureHeight = 96;
// What a note under the versions or the install button takes of the picture.
constexpr int kNoteHeight = 30;
constexpr int kProgressWidth = 400;

// Changes one colour of the label's own palette, so the label keeps its other colours.
void setTextColor(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, OrvelFontType font, double size,
                  const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(OrvelFont::getFont(font, size));
    setTextColor(label, colour);
    return label;
}

QColor dimmed(QColor colour, double alpha)
{
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// A flat text link in the accent colour.
ClickView* makeLink(QWidget* parent, const char* name, const QString& title)
{
    auto* link = new ClickView(title, parent);
    link->setObjectName(QString::fromLatin1(name));
    link->label()->setFont(OrvelFont::getFont(OrvelFontType::bold, 11));
    setTextColor(link->label(), ColorSet::Accent());
    link->setFixedHeight(24);
    return link;
}

// A centred column in a panel.
QVBoxLayout* column(QWidget* panel)
{
    // The layout is installed on the panel, which then owns it. The callers put a stretch at both
    // ends to centre the content vertically.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(0);
    return layout;
}

} // namespace

// Only the widgets are made here. Nothing is read from the bridge until viewDidLoad(), so the view
// can be built before viewModel is set.
UpdaterView::UpdaterView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UpdaterView"));
    buildViews();
}

UpdaterView::~UpdaterView()
{
    // Reports still queued find the view gone; the engine stops scanning.
    viewWillDisappear();
}

// Makes the widgets with their fixed texts and sizes and wires the clicks. Labels created with an
// empty text are filled later, by viewDidLoad() or by the state setters.
void UpdaterView::buildViews()
{
    // ---- the tab bar: the title row, then the device-list button
    tabBar = new QWidget(this);
    tabBar->setObjectName(QStringLiteral("tabBar"));
    tabBar->setFixedHeight(kTabBarHeight);
    titleStack = new QWidget(tabBar);
    titleStack->setObjectName(QStringLiteral("titleStack"));
    titleLabel = makeLabel(titleStack, "titleLabel", QStringLiteral("FIRMWARE UPDATER"), OrvelFontType::bold, 14,
                           ColorSet::SecondaryText());
    debugIndicatorString =
        makeLabel(titleStack, "debugIndicatorString", QString(), OrvelFontType::regular, 11, ColorSet::Accent());
    auto* titleRow = new QHBoxLayout(titleStack);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(12);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(debugIndicatorString);
    rightPanelButton = OrvelButton::createDefaultButton(tabBar);
    rightPanelButton->setObjectName(QStringLiteral("rightPanelButton"));
    rightPanelButton->setIcon(imageNamed(QStringLiteral("icon-panel-right")));
    rightPanelButton->setIconSize(QSize(16, 16));
    rightPanelButton->setFixedSize(36, 26);
    rightPanelButton->setAccessibleName(QStringLiteral("Devices"));
    rightPanelButton->setToolTip(QStringLiteral("Devices"));
    rightPanelButton->setCursor(Qt::PointingHandCursor);
    connect(rightPanelButton, &QPushButton::clicked, this, [this] { rightPanelButtonPressed(); });
    // The badge sits on the button's corner outside the bar's layout, so it has to be moved by
    // hand; eventFilter() does that whenever the button moves or changes size.
    rightPanelButton->installEventFilter(this);
    rightPanelBadge = new QWidget(tabBar);
    rightPanelBadge->setObjectName(QStringLiteral("rightPanelBadge"));
    rightPanelBadge->setFixedSize(16, 16);
    // Lets clicks on the overlapping corner through to the button beneath.
    rightPanelBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
    rightPanelLabel = makeLabel(rightPanelBadge, "rightPanelLabel", QStringLiteral("0"), OrvelFontType::bold, 10,
                                ColorSet::AccentText());
    rightPanelLabel->setAlignment(Qt::AlignCenter);
    rightPanelLabel->setGeometry(0, 0, 16, 16);
    auto* bar = new QHBoxLayout(tabBar);
    bar->setContentsMargins(20, 0, 14, 0);
    bar->addWidget(titleStack);
    bar->addStretch();
    bar->addWidget(rightPanelButton);

    // ---- the searching panel
    connectionView = new ConnectionView(this);
    // Shortcuts to gears that belong to connectionView; setupConnectionPanelStyle() gives them
    // their images and motion.
    gearR1View = connectionView->gearView_r1;
    gearR2View = connectionView->gearView_r2;

    // ---- the main view and its panels, one over the other
    mainView = new QWidget(this);
    mainView->setObjectName(QStringLiteral("mainView"));
    auto* panels = new QGridLayout(mainView);
    panels->setContentsMargins(0, 0, 0, 0);

    infoView = new QWidget(mainView);
    infoView->setObjectName(QStringLiteral("infoView"));
    deviceImage = new QLabel(infoView);
    deviceImage->setObjectName(QStringLiteral("deviceImage"));
    deviceImage->setAlignment(Qt::AlignCenter);
    // The opening height. updateDeviceInfo() lowers it to make room for notes or for the flatter
    // Euro rack picture.
    deviceImage->setFixedHeight(kPictureHeight);
    deviceTypeLabel = makeLabel(infoView, "deviceTypeLabel", QStringLiteral("DEVICE"), OrvelFontType::regular, 11,
                                dimmed(ColorSet::SecondaryText(), 0.5));
    deviceNameLabel =
        makeLabel(infoView, "deviceNameLabel", QString(), OrvelFontType::bold, 22, ColorSet::SecondaryText());
    deviceVersionLabel = makeLabel(infoView, "deviceVersionLabel", QStringLiteral("INSTALLED"), OrvelFontType::regular,
                                   11, dimmed(ColorSet::SecondaryText(), 0.5));
    deviceVersionValueLabel =
        makeLabel(infoView, "deviceVersionValueLabel", QString(), OrvelFontType::bold, 16, ColorSet::SecondaryText());
    availableVerisonLabel = makeLabel(infoView, "availableVerisonLabel", QStringLiteral("LATEST"),
                                      OrvelFontType::regular, 11, ColorSet::SecondaryText());
    availableVerisonValueLabel = makeLabel(infoView, "availableVerisonValueLabel", QString(), OrvelFontType::bold, 16,
                                           ColorSet::SecondaryText());
    for (QLabel* label : {deviceTypeLabel, deviceNameLabel, deviceVersionLabel, deviceVersionValueLabel,
                          availableVerisonLabel, availableVerisonValueLabel})
        label->setAlignment(Qt::AlignCenter);
    updateButton = new ClickView(QStringLiteral("INSTALL UPDATE"), infoView);
    updateButton->setObjectName(QStringLiteral("updateButton"));
    updateButton->setFixedSize(200, 40);
    updateButton->onClick = [this] { updatePressed(); };
    // The label belongs to the button; it is kept because its text and colour follow the state of
    // the update.
    updateButtonLabel = updateButton->label();
    updateButtonLabel->setObjectName(QStringLiteral("updateButtonLabel"));
    updateButtonLabel->setFont(OrvelFont::getFont(OrvelFontType::bold, 14));
    localUpdateButton = new ClickView(QStringLiteral("UPDATE FROM FILE"), infoView);
    localUpdateButton->setObjectName(QStringLiteral("localUpdateButton"));
    localUpdateButton->setFixedSize(200, 32);
    localUpdateButton->onClick = [this] { showFilePicker(); };
    localFileLink = makeLink(infoView, "localFileLink", QStringLiteral("UPDATE FROM FILE"));
    localFileLink->onClick = [this] { showFilePicker(); };
    // Hidden until updateDeviceInfo() learns from the bridge that an update from a file is
    // possible.
    localFileLink->hide();
    bootloaderNote =
        makeLabel(infoView, "bootloaderNote",
                  QStringLiteral("The pedal is waiting in its bootloader: install the update to finish it."),
                  OrvelFontType::regular, 12, ColorSet::Accent());
    bootloaderNote->setAlignment(Qt::AlignCenter);
    bootloaderNote->setWordWrap(true);
    bootloaderNote->hide();
    installNote = makeLabel(infoView, "installNote", QString(), OrvelFontType::regular, 12,
                            dimmed(ColorSet::SecondaryText(), 0.8));
    installNote->setAlignment(Qt::AlignCenter);
    installNote->setWordWrap(true);
    // The reason can be selected with the mouse, so the user can copy it.
    installNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    installNote->hide();

    // Captions in row 0 stand over their values in row 1, with the installed version at the left
    // and the latest at the right.
    auto* versions = new QGridLayout;
    versions->setHorizontalSpacing(56);
    versions->setVerticalSpacing(2);
    versions->addWidget(deviceVersionLabel, 0, 0);
    versions->addWidget(availableVerisonLabel, 0, 1);
    versions->addWidget(deviceVersionValueLabel, 1, 0);
    versions->addWidget(availableVerisonValueLabel, 1, 1);
    auto* info = column(infoView);
    info->addStretch();
    info->addWidget(deviceImage);
    info->addSpacing(10);
    info->addWidget(deviceTypeLabel);
    info->addWidget(deviceNameLabel);
    info->addSpacing(12);
    info->addLayout(versions);
    info->addSpacing(10);
    // The hidden note takes no height, but the spacings of 10 on either side of it remain, so the
    // button keeps 20 points from the versions.
    info->addWidget(bootloaderNote);
    info->addSpacing(10);
    info->addWidget(updateButton, 0, Qt::AlignHCenter);
    info->addSpacing(6);
    info->addWidget(installNote);
    info->addWidget(localFileLink, 0, Qt::AlignHCenter);
    info->addWidget(localUpdateButton, 0, Qt::AlignHCenter);
    info->addStretch();

    updateProcessView = new QWidget(mainView);
    updateProcessView->setObjectName(QStringLiteral("updateProcessView"));
    progressLabel = makeLabel(updateProcessView, "progressLabel", QString(), OrvelFontType::regular, 14, Qt::white);
    progressLabel->setAlignment(Qt::AlignCenter);
    progressBar = new QWidget(updateProcessView);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setFixedSize(kProgressWidth, 6);
    // The filled part has no layout around it: setProgress() sets its width directly, from 0 up to
    // the bar's own width.
    progressValue = new QWidget(progressBar);
    progressValue->setObjectName(QStringLiteral("progressValue"));
    progressValue->setGeometry(0, 0, 0, 6);
    cancelButton = new ClickView(QStringLiteral("CANCEL"), updateProcessView);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setFixedSize(120, 32);
    cancelButton->onClick = [this] { cancelUpdate(); };
    cancelButtonText = cancelButton->label();
    cancelButtonText->setObjectName(QStringLiteral("cancelButtonText"));
    cancelNote = makeLabel(updateProcessView, "cancelNote", QString(), OrvelFontType::regular, 12,
                           dimmed(ColorSet::SecondaryText(), 0.8));
    cancelNote->setAlignment(Qt::AlignCenter);
    cancelNote->setWordWrap(true);
    cancelNote->hide();
    auto* progress = column(updateProcessView);
    progress->addStretch();
    progress->addWidget(progressLabel);
    progress->addSpacing(14);
    progress->addWidget(progressBar, 0, Qt::AlignHCenter);
    progress->addSpacing(28);
    progress->addWidget(cancelButton, 0, Qt::AlignHCenter);
    progress->addSpacing(6);
    progress->addWidget(cancelNote);
    progress->addStretch();

    resultView = new QWidget(mainView);
    resultView->setObjectName(QStringLiteral("resultView"));
    resultIcon = new QLabel(resultView);
    resultIcon->setObjectName(QStringLiteral("resultIcon"));
    resultIcon->setFixedSize(64, 64);
    resultLabel = makeLabel(resultView, "resultLabel", QString(), OrvelFontType::bold, 18, ColorSet::Accent());
    resultLabel->setAlignment(Qt::AlignCenter);
    resultDetailLabel =
        makeLabel(resultView, "resultDetailLabel", QString(), OrvelFontType::regular, 14, ColorSet::SecondaryText());
    resultDetailLabel->setAlignment(Qt::AlignCenter);
    resultDetailLabel->setWordWrap(true);
    resultDetailLabel->hide();
    auto* result = column(resultView);
    result->addStretch();
    result->addWidget(resultIcon, 0, Qt::AlignHCenter);
    result->addSpacing(16);
    result->addWidget(resultLabel);
    result->addSpacing(10);
    result->addWidget(resultDetailLabel);
    result->addStretch();

    reconnectView = new QWidget(mainView);
    reconnectView->setObjectName(QStringLiteral("reconnectView"));
    auto* reconnectCaption = makeLabel(reconnectView, "reconnectCaption", QStringLiteral("RECONNECT THE PEDAL"),
                                       OrvelFontType::bold, 16, ColorSet::SecondaryText());
    reconnectCaption->setAlignment(Qt::AlignCenter);
    // The frames are loaded by setReconnectState() and run only while that panel is on screen.
    powerImage = new FrameAnimatedImage(reconnectView);
    powerImage->setObjectName(QStringLiteral("powerImage"));
    powerImage->setFixedSize(240, 150);
    auto* reconnect = column(reconnectView);
    reconnect->addStretch();
    reconnect->addWidget(powerImage, 0, Qt::AlignHCenter);
    reconnect->addSpacing(16);
    reconnect->addWidget(reconnectCaption);
    reconnect->addStretch();

    errorView = new QWidget(mainView);
    errorView->setObjectName(QStringLiteral("errorView"));
    auto* errorIcon = new QLabel(errorView);
    // The pixmap is made for the screen's scale, so the icon covers 48 points and stays sharp on a
    // dense screen.
    errorIcon->setPixmap(imageNamed(QStringLiteral("FailIcon")).pixmap(QSize(48, 48), devicePixelRatioF()));
    errorIcon->setFixedSize(48, 48);
    auto* errorCaption = makeLabel(errorView, "errorCaption", QStringLiteral("UPDATE COULD NOT CONTINUE"),
                                   OrvelFontType::bold, 16, ColorSet::SecondaryText());
    errorCaption->setAlignment(Qt::AlignCenter);
    errorDetailLabel =
        makeLabel(errorView, "errorDetailLabel", QString(), OrvelFontType::regular, 14, ColorSet::SecondaryText());
    errorDetailLabel->setAlignment(Qt::AlignCenter);
    errorDetailLabel->setWordWrap(true);
    errorDetailLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorDetailLabel->hide();
    errorFileLink = makeLink(errorView, "errorFileLink", QStringLiteral("UPDATE FROM FILE"));
    errorFileLink->onClick = [this] { showFilePicker(); };
    errorFileLink->hide();
    reinstallButton = new ClickView(QStringLiteral("RETRY"), errorView);
    reinstallButton->setObjectName(QStringLiteral("reinstallButton"));
    reinstallButton->setFixedSize(120, 32);
    reinstallButton->onClick = [this] { reinstall(); };
    reinstallButtonText = reinstallButton->label();
    reinstallButtonText->setObjectName(QStringLiteral("reinstallButtonText"));
    setTextColor(reinstallButtonText, ColorSet::SecondaryText());
    supportLink = makeLink(errorView, "supportLink", QStringLiteral("CONTACT SUPPORT"));
    supportLink->onClick = [this] { mailClicked(); };
    // Without a support address there is nothing to write to, so the link is left out.
    supportLink->setVisible(!supportAddress().isEmpty());
    auto* error = column(errorView);
    error->addStretch();
    error->addWidget(errorIcon, 0, Qt::AlignHCenter);
    error->addSpacing(16);
    error->addWidget(errorCaption);
    error->addSpacing(10);
    error->addWidget(errorDetailLabel);
    error->addSpacing(24);
    error->addWidget(reinstallButton, 0, Qt::AlignHCenter);
    error->addSpacing(8);
    error->addWidget(errorFileLink, 0, Qt::AlignHCenter);
    error->addSpacing(4);
    error->addWidget(supportLink, 0, Qt::AlignHCenter);
    error->addStretch();

    // The panels share one grid cell and would cover each other, so a state setter must hide the
    // rest before it shows its own.
    for (QWidget* panel : {infoView, updateProcessView, resultView, reconnectView, errorView})
        panels->addWidget(panel, 0, 0);

    // ---- the device list, at the right, opened by its width
    rightPanel = new QWidget(this);
    rightPanel->setObjectName(QStringLiteral("rightPanel"));
    // Width 0 is the closed list. The panel stays in the layout, and opening it is a matter of
    // width alone.
    rightPanel->setFixedWidth(0);
    rightPanelController = new UpdaterRightPanelViewController(rightPanel);
    createDefaultConstraints(rightPanelController, rightPanel, true, 2);
    // The animation finds the property by its name, so this string must match the property's
    // declaration exactly.
    rightPanelAnimation_ = new QPropertyAnimation(this, "rightPanelConstraint", this);
    rightPanelAnimation_->setDuration(200);

    auto* body = new QGridLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The searching panel and the main view share column 0, and the setters show one or the other.
    // The list has a column of its own, and the stretch gives column 0 whatever width the list
    // leaves.
    body->addWidget(connectionView, 0, 0);
    body->addWidget(mainView, 0, 0);
    body->addWidget(rightPanel, 0, 1);
    body->setColumnStretch(0, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(tabBar);
    outer->addLayout(body, 1);
}

// ---- loading

void UpdaterView::viewDidLoad()
{
    // Runs once. Without a bridge it returns before loaded_ is set, so a later call can still load
    // the view.
    if (loaded_ || !viewModel)
        return;
    loaded_ = true;
    // The styles go first because they set opening values, such as the install button's opacity,
    // which the first updateUIToState() may replace.
    setupMainViewStyle();
    setupConnectionPanelStyle();
    rightPanelButton->setVisible(viewModel->isRightPanelAvailable());
    // A window without a device list holds none, not even one out of sight.
    rightPanel->setVisible(viewModel->isRightPanelAvailable());
    rightPanelBadge->hide();
    const ModeController& mode = ModeController::sharedInstance();
    // An empty indicator hides its label, so the title stands alone when there is nothing to say
    // about the modes.
    const std::string indicator = UpdaterUI::debugIndicator(mode.isDebugModeEnabled(), mode.isDebugServer());
    debugIndicatorString->setText(QString::fromStdString(indicator));
    debugIndicatorString->setVisible(!indicator.empty());

    rightPanelController->setupData(viewModel);
    // Turns null when the view is destroyed. The callbacks below capture it in place of `this`,
    // since the bridge may outlive the view.
    QPointer<UpdaterView> self(this);
    rightPanelController->deviceSelected = [self] {
        // Picking a device closes the list, which shows the device panel at full width again.
        if (self)
            self->makeRightPanelVisible(false);
    };
    rightPanelController->showAlert = [self](UpdaterUI::ConnectionAlertType type) {
        if (self)
            self->showInvalidConnectionAlert(type);
    };

    // The bridge calls on the engine's threads; the work runs on the main
    // thread, in the order queued, while the view still stands.
    viewModel->viewStateUpdated.set([self](std::int32_t state) {
        // The pointer is tested inside the queued work and not before queuing, because the view
        // may be destroyed while the work waits.
        performOnMainThread([self, state] {
            if (!self)
                return;
            self->updateUIToState(state);
            self->rightPanelController->reloadData();
        });
    });
    // The reported device is ignored: updateDeviceInfo() reads the bridge again, so a report that
    // waited in the queue still shows current data.
    viewModel->deviceDataUpdated.set([self](UpdaterDevicePtr) {
        performOnMainThread([self] {
            if (!self)
                return;
            self->updateDeviceInfo();
            self->rightPanelController->reloadData();
        });
    });
    viewModel->loadProcessUpdated.set([self](const QString& message, float value) {
        // The message arrives by reference and need not outlive this call, so the queued work
        // captures its own copy.
        performOnMainThread([self, message, value] {
            if (self)
                self->setProgress(message, value);
        });
    });
    viewModel->deviceListUpdated.set([self] {
        performOnMainThread([self] {
            if (!self || !self->viewModel)
                return;
            // The count is read when the work runs, so several queued reports end on the same,
            // current number.
            self->rightPanelBadgeUpdate(static_cast<long>(self->viewModel->deviceCount()));
            self->rightPanelController->reloadData();
        });
    });
    // A list reported before these callbacks were set is counted now.
    rightPanelBadgeUpdate(static_cast<long>(viewModel->deviceCount()));
    rightPanelController->reloadData();
    // Shows the state the bridge is already in, as the callbacks bring only later changes.
    updateUIToState(viewModel->getState());
    // Comes last: the callbacks are set by now, so a report that this call sets off is not lost.
    viewModel->viewLoaded();
}

// Ends the connection to the bridge. The destructor calls it as well, and closed_ makes the second
// call do nothing.
void UpdaterView::viewWillDisappear()
{
    if (closed_ || !viewModel)
        return;
    closed_ = true;
    // The callbacks are emptied before the bridge is closed, so reports made during close() find
    // nothing to call. A call already under way on an engine thread runs on its own copy, and the
    // QPointer in it covers the case of a destroyed view.
    viewModel->viewStateUpdated.set(nullptr);
    viewModel->deviceDataUpdated.set(nullptr);
    viewModel->loadProcessUpdated.set(nullptr);
    viewModel->deviceListUpdated.set(nullptr);
    viewModel->close();
}

// Sets the colours, borders, corner radii and opening opacities. It works without a bridge too,
// with the badge then counted as unavailable and the update code taken as 0.
void UpdaterView::setupMainViewStyle()
{
    setIbBackgroundColor(mainView, ColorSet::DefaultBackground());
    setIbBackgroundColor(connectionView, ColorSet::DefaultBackground());
    setIbBackgroundColor(tabBar, ColorSet::TabBarBackground());
    setIbBorderWidth(tabBar, 2);
    setIbBorderColor(tabBar, ColorSet::BorderColor());
    setIbBorderWidth(rightPanel, 2);
    setIbBorderColor(rightPanel, ColorSet::BorderColor());
    setIbCornerRadius(rightPanelButton, 4);
    setIbBorderColor(rightPanelButton, ColorSet::BorderColor());
    setIbBorderWidth(rightPanelButton, 2);
    rightPanelBadgeUpdate(0);
    setIbBackgroundColor(rightPanelBadge, ColorSet::Accent());
    // Half of the badge's 16 points, which makes it a circle.
    setIbCornerRadius(rightPanelBadge, 8);
    const int code = viewModel ? viewModel->isUpdateAvailable() : 0;
    // An odd code gives the secondary colour and an even one the accent: 1 is secondary, 0 and 2
    // are accent. updateDeviceInfo() later replaces this with the look for the code.
    setIbBackgroundColor(updateButton, code % 2 != 0 ? ColorSet::Secondary() : ColorSet::Accent());
    setIbCornerRadius(updateButton, 4);
    setAlpha(updateButton, 0.4);
    setIbBackgroundColor(localUpdateButton, ColorSet::Secondary());
    setIbCornerRadius(localUpdateButton, 4);
    // updateDeviceInfo() offers the same action through localFileLink, so this button stays out of
    // the device panel.
    localUpdateButton->hide();
    setIbBackgroundColor(cancelButton, ColorSet::Secondary());
    setIbCornerRadius(cancelButton, 4);
    setAlpha(cancelButton, 1.0);
    setTextColor(updateButtonLabel, ColorSet::AccentText());
    setTextColor(cancelButtonText, ColorSet::SecondaryText());
    // Half the bar's height of 6, which rounds its ends fully; the filled part has the same radius
    // so that it fits inside.
    setIbCornerRadius(progressBar, 3);
    setIbCornerRadius(progressValue, 3);
    setIbBackgroundColor(progressValue, ColorSet::Accent());
    setIbBackgroundColor(progressBar, ColorSet::Secondary());
    setAlpha(progressLabel, 0.4);
}

void UpdaterView::setupConnectionPanelStyle()
{
    // The sign gives the direction and the size gives the pace. 5/7 takes 2000 / (5/7) = 2800 ms
    // for a turn, and -0.5 takes 4000 ms the other way round.
    gearR1Turn_ = setupGearView(gearR1View, QStringLiteral("Gear_r1"), 5.0 / 7.0);
    gearR2Turn_ = setupGearView(gearR2View, QStringLiteral("Gear_r2"), -0.5);
}

// Gives a gear its image and an endless turn about its centre, and returns the running animation,
// which the gear owns. The speed must not be 0, because the duration is divided by it.
QVariantAnimation* UpdaterView::setupGearView(AnchoredView* view, const QString& imageName, double speed)
{
    const double direction = speed < 0 ? -1 : 1;
    const double magnitude = std::abs(speed);
    // Set before the first rotation, so that the gear spins in place and does not swing round a
    // corner.
    view->setAnchorPoint(AnchorPoints::centerAnchor());
    view->setImage(imageNamed(imageName));
    auto* turn = new QVariantAnimation(view);
    turn->setObjectName(QStringLiteral("rotation"));
    turn->setStartValue(0.0);
    // A full turn ends at the angle it started from, so the loop restarts without a visible jump.
    turn->setEndValue(direction * 360.0);
    turn->setDuration(static_cast<int>(std::lround(2000.0 / magnitude)));
    // -1 repeats the turn until the animation is stopped or destroyed.
    turn->setLoopCount(-1);
    // The gear is the context object, so the connection ends with it and the lambda never uses a
    // gear that is gone.
    connect(turn, &QVariantAnimation::valueChanged, view,
            [view](const QVariant& angle) { view->setRotation(angle.toDouble()); });
    turn->start();
    return turn;
}

// ---- display states

void UpdaterView::updateUIToState(long state)
{
    // An unknown state leaves the present panel as it is. The second test rejects numbers that do
    // not fit an int: where long has 64 bits, 4294967297 would narrow to 1 and could pass for a
    // real state.
    const auto shown = UpdaterUI::displayStateFor(static_cast<int>(state));
    if (!shown || state != static_cast<int>(state))
        return;
    switch (*shown) {
    case UpdaterUI::DisplayState::searching:
        setScanState();
        break;
    case UpdaterUI::DisplayState::device:
        setDeviceInfoState();
        break;
    case UpdaterUI::DisplayState::progress:
        setUpdateProcessState();
        break;
    case UpdaterUI::DisplayState::resultOk:
        setUpdateResultState(true);
        break;
    case UpdaterUI::DisplayState::resultFailed:
        setUpdateResultState(false);
        break;
    case UpdaterUI::DisplayState::bootProgress:
        setDFUUpdateState();
        break;
    case UpdaterUI::DisplayState::reconnect:
        setReconnectState();
        break;
    case UpdaterUI::DisplayState::error:
        setErrorState();
        break;
    }
}

// The common first step of the state setters. It hides the panels, mainView and connectionView
// included, so a setter has to show the container as well as the panel inside it.
void UpdaterView::cleanState()
{
    for (QWidget* panel : {mainView, infoView, updateProcessView, resultView, static_cast<QWidget*>(connectionView),
                           reconnectView, errorView})
        panel->hide();
    titleStack->show();
    // Stops the reconnect animation, which would otherwise go on running on a hidden panel.
    powerImage->setAnimates(false);
    // The hook is taken out before it runs, so it runs once. A hook that switches the state again,
    // and so comes back here, does not find itself.
    if (auto hook = std::exchange(customSwitchStateAction, nullptr))
        hook();
}

void UpdaterView::setScanState()
{
    cleanState();
    // The extra line is decided at each entry to the state, from what the bridge says about the
    // pedal at that moment.
    connectionView->detail->setVisible(viewModel && viewModel->isPedalAway());
    connectionView->show();
}

void UpdaterView::setDeviceInfoState()
{
    cleanState();
    mainView->show();
    infoView->show();
    // Filled in on entry, so the panel does not show the values of an earlier device until the
    // next report comes.
    updateDeviceInfo();
}

void UpdaterView::setUpdateProcessState()
{
    cleanState();
    mainView->show();
    updateProcessView->show();
    // Not a boot-code step, so the bridge's reason alone decides whether cancel works.
    updateCancelButton(false);
}

// Shares the progress panel with setUpdateProcessState() and differs only in that cancel is ruled
// out from the start.
void UpdaterView::setDFUUpdateState()
{
    cleanState();
    mainView->show();
    updateProcessView->show();
    updateCancelButton(true);
}

void UpdaterView::updateCancelButton(bool bootCode)
{
    // A step that cannot be stopped (the boot-code download, a Kavrinth
    // pedal's update) shows a dimmed cancel that takes no click, and why.
    // The progress after a boot-code download takes cancels again, dimmed.
    const QString reason = viewModel ? viewModel->cancelUnavailableReason() : QString();
    // Two things rule out a cancel: the boot-code step itself, or a reason from the bridge. An
    // empty reason means that the bridge has no objection.
    const bool available = !bootCode && reason.isEmpty();
    // The button and its click recognizer are switched together, so the look and the behaviour
    // agree.
    cancelButton->setEnabled(available);
    cancelButton->setRecognizerEnabled(available);
    if (!available)
        setAlpha(cancelButton, 0.4);
    cancelButton->setToolTip(available ? QString() : reason);
    cancelButton->setAccessibleDescription(available ? QString() : reason);
    cancelNote->setText(reason);
    // In a boot-code step for which the bridge gives no reason, the cancel is dimmed but no empty
    // note is shown.
    cancelNote->setVisible(!available && !reason.isEmpty());
}

void UpdaterView::setReconnectState()
{
    cleanState();
    // The frames are set before the animation starts, and the next cleanState() stops it.
    powerImage->setImageNamed(QStringLiteral("powerCycle"));
    powerImage->setAnimates(true);
    mainView->show();
    reconnectView->show();
}

void UpdaterView::setErrorState()
{
    cleanState();
    // The retry button gets its style here and not in setupMainViewStyle(), so it is set again
    // each time the error panel opens.
    setIbBackgroundColor(reinstallButton, ColorSet::Secondary());
    setIbCornerRadius(reinstallButton, 4);
    setAlpha(reinstallButton, 1.0);
    const QString reason = viewModel ? viewModel->lookupFailureReason() : QString();
    errorDetailLabel->setText(reason);
    // Without a reason the line is hidden, which also clears away the text of an earlier error.
    errorDetailLabel->setVisible(!reason.isEmpty());
    // A file the user has still updates the pedal when no firmware can be looked up.
    errorFileLink->setVisible(viewModel && viewModel->isLocalUpdateAvailable());
    mainView->show();
    errorView->show();
}

void UpdaterView::setUpdateResultState(bool isOk)
{
    cleanState();
    resultLabel->setText(isOk ? QStringLiteral("Firmware is updated") : QStringLiteral("Firmware update failed"));
    setTextColor(resultLabel, isOk ? ColorSet::Accent() : ColorSet::Destructive());
    resultIconName = isOk ? QStringLiteral("UpdateOK") : QStringLiteral("FailIcon");
    resultIcon->setPixmap(imageNamed(resultIconName).pixmap(resultIcon->size(), devicePixelRatioF()));
    // The reason is asked for on a failure only. After a success the text is empty, so the detail
    // of an earlier failure does not show under the good result.
    const QString reason = !isOk && viewModel ? viewModel->failureReason() : QString();
    resultDetailLabel->setText(reason);
    resultDetailLabel->setVisible(!reason.isEmpty());
    // Shown last, when the texts, colour and icon are already those of the new result.
    mainView->show();
    resultView->show();
}

// ---- the device panel, the badge and the progress

void UpdaterView::updateDeviceInfo()
{
    // Reads the device's data from the bridge and applies it to the panel. It can run at each
    // report, so everything it sets is set both ways, shown or hidden, and nothing is left over
    // from the device before.
    if (!viewModel)
        return;
    deviceNameLabel->setText(viewModel->getName());
    deviceVersionValueLabel->setText(viewModel->getDeviceVersion());
    availableVerisonValueLabel->setText(viewModel->getLatestVersion());
    const QString finish = viewModel->finishNote();
    const QString reason = viewModel->installUnavailableReason();
    const unsigned code = viewModel->getDeviceType();
    // Goes first because it resets the picture's height to 160 or 96. From 160, each note then
    // takes 30: one note leaves 130, both leave 100. A Euro rack's picture stays at 96.
    setEuroRack(UpdaterUI::isEuroRack(code));
    // The notes take their lines from the picture: the panel keeps its height.
    if (!euroRackConstraint_)
        deviceImage->setFixedHeight(kPictureHeight -
                                    kNoteHeight * ((finish.isEmpty() ? 0 : 1) + (reason.isEmpty() ? 0 : 1)));
    // Drawn after the height is final, since that height is what the picture is drawn to. A model
    // without a picture clears the label, so the last device's picture does not stand beside the
    // new name.
    if (!devicePicture_.show(deviceImage, code, deviceImage->height()))
        deviceImage->clear();
    const int availability = viewModel->isUpdateAvailable();
    // One code decides the button's colours, opacity and text, and also whether the latest version
    // is set in the accent colour.
    const auto look = UpdaterUI::installButtonLook(availability);
    setIbBackgroundColor(updateButton, look.secondaryBackground ? ColorSet::Secondary() : ColorSet::Accent());
    setAlpha(updateButton, look.alpha);
    updateButtonLabel->setText(QString::fromStdString(look.text));
    setTextColor(updateButtonLabel, look.secondaryText ? ColorSet::SecondaryText() : ColorSet::AccentText());
    const QColor latest = look.latestInAccent ? ColorSet::Accent() : dimmed(ColorSet::SecondaryText(), 0.8);
    setTextColor(availableVerisonLabel, latest);
    setTextColor(availableVerisonValueLabel, latest);
    localFileLink->setVisible(viewModel->isLocalUpdateAvailable());
    bootloaderNote->setText(finish);
    bootloaderNote->setVisible(!finish.isEmpty());
    // An install that cannot act takes no click, and says why beneath it.
    updateButton->setEnabled(reason.isEmpty());
    // An empty reason clears the tooltip and the description that an earlier refusal left.
    updateButton->setToolTip(reason);
    updateButton->setAccessibleDescription(reason);
    installNote->setText(reason);
    installNote->setVisible(!reason.isEmpty());
    updateButton->update();
}

void UpdaterView::setEuroRack(bool active)
{
    // Kept because updateDeviceInfo() tests it before taking the height of the notes from the
    // picture.
    euroRackConstraint_ = active;
    deviceImage->setFixedHeight(active ? kEuroRackPictureHeight : kPictureHeight);
}

void UpdaterView::rightPanelBadgeUpdate(long count)
{
    const bool available = viewModel && viewModel->isRightPanelAvailable();
    // Visibility depends on the count and on whether this window has a device list; without a
    // bridge the list counts as unavailable.
    rightPanelBadge->setVisible(UpdaterUI::badgeShown(count, available));
    rightPanelLabel->setText(QString::number(count));
    placeBadge();
}

void UpdaterView::placeBadge()
{
    // The button and the badge are both children of the tab bar, so their coordinates can be
    // compared directly.
    const QRect button = rightPanelButton->geometry();
    // Places the badge over the upper right corner. For a button at (850, 7) that is 36 wide,
    // right() is 885, so the badge goes to (877, 2).
    rightPanelBadge->move(button.right() - 8, button.top() - 5);
    // Keeps the badge above the button where the two overlap.
    rightPanelBadge->raise();
}

bool UpdaterView::eventFilter(QObject* watched, QEvent* event)
{
    // The button's geometry is already the new one when these events arrive, so the badge can be
    // placed at once. The event is only watched and still goes on to the button.
    if (watched == rightPanelButton && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeBadge();
    return QWidget::eventFilter(watched, event);
}

void UpdaterView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void UpdaterView::setProgress(const QString& message, float value)
{
    // The value is the filled share of the bar: 0.25 of 400 gives a width of 100. The exact width
    // is kept in the member and only the drawn one is rounded.
    progrssConstraint_ = progressBar->width() * static_cast<double>(value);
    progressValue->setGeometry(0, 0, static_cast<int>(std::lround(progrssConstraint_)), progressBar->height());
    progressLabel->setText(message);
}

void UpdaterView::setRightPanelConstraint(double width)
{
    // The exact width is kept apart from the whole number of points given to the panel: at 36.6
    // the panel is 37 wide.
    rightPanelConstraint_ = width;
    rightPanel->setFixedWidth(static_cast<int>(std::lround(width)));
    // Each step of the slide is laid out at once.
    layout()->activate();
}
