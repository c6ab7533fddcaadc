#pragma once

#include "Controllers/Updater/UpdaterTexts.h"
#include "UI/Controllers/Updater/UpdaterStyle.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class AlertViewController;
class AnchoredView;
class ClickView;
class ConnectionView;
class FrameAnimatedImage;
class OrvelButton;
class QLabel;
class QPropertyAnimation;
class QVariantAnimation;
class UpdaterRightPanelViewController;
class UpdaterViewModelWrapper;

// The updater window's main view: it follows the update engine's display
// state through the bridge (searching, the device with its versions and the
// install button, progress, result, reconnect, error) and offers install,
// cancel, retry, the device list, a local-file update and the support link.
class UpdaterView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double rightPanelConstraint READ rightPanelConstraint WRITE setRightPanelConstraint)
public:
    explicit UpdaterView(QWidget* parent = nullptr);
    ~UpdaterView() override;

    // Set by the window before the view loads.
    std::shared_ptr<UpdaterViewModelWrapper> viewModel;
    // Closes the updater window; run after a connection alert.
    std::function<void()> cancelAction;
    // Run once, at the next state change.
    std::function<void()> customSwitchStateAction;

    // Binds the view to its bridge and shows the engine's present state.
    void viewDidLoad();
    // Before the view goes: the engine stops scanning for this window.
    void viewWillDisappear();

    void updateUIToState(long state);
    void setScanState();
    void setDeviceInfoState();
    void setDFUUpdateState();
    void setReconnectState();
    void setErrorState();
    void setUpdateProcessState();
    void setUpdateResultState(bool isOk);
    // The cancel button as the update under way allows; never during a boot-code download.
    void updateCancelButton(bool bootCode);
    void cleanState();
    void updateDeviceInfo();
    void rightPanelBadgeUpdate(long count);
    void setProgress(const QString& message, float value);

    // Actions.
    void rightPanelButtonPressed();
    void updatePressed();
    void cancelUpdate();
    void reinstall();
    void mailClicked();
    void showFilePicker();
    void makeRightPanelVisible(bool visible);
    void performLocalUpdate();
    void showCompatibilityAlert(std::function<void()> onContinue);
    void showInvalidConnectionAlert(UpdaterUI::ConnectionAlertType type);

    double rightPanelConstraint() const { return rightPanelConstraint_; }
    void setRightPanelConstraint(double width);
    QPropertyAnimation* rightPanelAnimation() const { return rightPanelAnimation_; }
    bool isRightPanelShown = false;
    bool isAlertShown = false;
    bool isEuroRackActive() const { return euroRackConstraint_; }
    double progrssConstraint() const { return progrssConstraint_; }
    QVariantAnimation* gearAnimation(int gear) const { return gear == 1 ? gearR1Turn_ : gearR2Turn_; }
    // The alert sheet on screen, if any.
    AlertViewController* shownAlert() const;

    // Outlets.
    ConnectionView* connectionView = nullptr;
    AnchoredView* gearR1View = nullptr;
    AnchoredView* gearR2View = nullptr;
    QWidget* mainView = nullptr;
    QWidget* tabBar = nullptr;
    QWidget* titleStack = nullptr;
    QLabel* titleLabel = nullptr;
    OrvelButton* rightPanelButton = nullptr;
    QWidget* rightPanelBadge = nullptr;
    QLabel* rightPanelLabel = nullptr;
    QLabel* deviceImage = nullptr;
    QLabel* deviceNameLabel = nullptr;
    QLabel* deviceTypeLabel = nullptr;
    QLabel* deviceVersionLabel = nullptr;
    QLabel* availableVerisonLabel = nullptr;
    QLabel* deviceVersionValueLabel = nullptr;
    QLabel* availableVerisonValueLabel = nullptr;
    ClickView* updateButton = nullptr;
    QLabel* updateButtonLabel = nullptr;
    ClickView* localUpdateButton = nullptr;
    ClickView* localFileLink = nullptr;
    QLabel* debugIndicatorString = nullptr;
    UpdaterRightPanelViewController* rightPanelController = nullptr;
    QWidget* rightPanel = nullptr;
    QWidget* infoView = nullptr;
    QWidget* updateProcessView = nullptr;
    QWidget* progressBar = nullptr;
    QWidget* progressValue = nullptr;
    QLabel* progressLabel = nullptr;
    ClickView* cancelButton = nullptr;
    QLabel* cancelButtonText = nullptr;
    ClickView* reinstallButton = nullptr;
    QLabel* reinstallButtonText = nullptr;
    ClickView* supportLink = nullptr;
    QWidget* errorView = nullptr;
    // Why no firmware could be looked up, and the local-file way that stays open then.
    QLabel* errorDetailLabel = nullptr;
    ClickView* errorFileLink = nullptr;
    // Shown while the pedal needs an update to be finished: it waits in its
    // bootloader, or lacks parts of the last one.
    QLabel* bootloaderNote = nullptr;
    // Why the install button cannot act, while it cannot.
    QLabel* installNote = nullptr;
    // Why the cancel button cannot act, while it cannot.
    QLabel* cancelNote = nullptr;
    QWidget* reconnectView = nullptr;
    FrameAnimatedImage* powerImage = nullptr;
    QWidget* resultView = nullptr;
    QLabel* resultIcon = nullptr;
    QLabel* resultLabel = nullptr;
    // What a failed update ended on and what to do, when the engine knows.
    QLabel* resultDetailLabel = nullptr;
    // The name of the picture the result icon shows.
    QString resultIconName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildViews();
    void setupMainViewStyle();
    void setupConnectionPanelStyle();
    QVariantAnimation* setupGearView(AnchoredView* view, const QString& imageName, double speed);
    void setEuroRack(bool active);
    void presentAlert(UpdaterUI::UpdaterAlertTypes kind, std::function<void()> onClose, std::function<void()> onCancel);
    void removeAlert();
    void placeBadge();
    // The support address, from the settings; empty hides the link.
    static QString supportAddress();

    double rightPanelConstraint_ = 0;
    QPropertyAnimation* rightPanelAnimation_ = nullptr;
    bool euroRackConstraint_ = false;
    double progrssConstraint_ = 0;
    QVariantAnimation* gearR1Turn_ = nullptr;
    QVariantAnimation* gearR2Turn_ = nullptr;
    DevicePicture devicePicture_;
    QPointer<AlertViewController> alert_;
    bool closed_ = false;
    bool loaded_ = false;
};
