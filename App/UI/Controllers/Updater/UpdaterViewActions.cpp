#include "UI/Controllers/Updater/UpdaterView.h"

#include "PlatformServices.h"
#include "UI/Common/Seams/FileDialogService.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Controllers/Updater/AlertViewController.h"
#include "UI/Controllers/Updater/UpdaterRightPanelViewController.h"
#include "UI/Controllers/Updater/UpdaterViewModelWrapper.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPropertyAnimation>
#include <QTimer>
#include <QUrl>

namespace {

constexpr double kRightPanelOpenWidth = 74;
constexpr const char* kSupportEmailKey = "updater_support_email";

} // namespace

void UpdaterView::updatePressed()
{
    if (viewModel && viewModel->isUpdateAvailable() >= UpdaterUI::kActionAvailability)
        viewModel->performUpdateToLatestVersion();
}

void UpdaterView::cancelUpdate()
{
    // Reached only while the cancel button's recogniser is on (never during
    // a boot-code download); a file update of a device whose newest version
    // is unknown or installed can be stopped too.
    if (viewModel)
        viewModel->cancelUpdate();
}

void UpdaterView::reinstall()
{
    // The error panel's way out: the device is mostly gone by then, so the
    // retry never waits for an availability.
    if (viewModel)
        viewModel->reinstall();
}

void UpdaterView::rightPanelButtonPressed() { makeRightPanelVisible(!isRightPanelShown); }

void UpdaterView::makeRightPanelVisible(bool visible)
{
    isRightPanelShown = visible;
    rightPanelController->reloadData();
    rightPanelAnimation_->stop();
    rightPanelAnimation_->setStartValue(rightPanelConstraint_);
    rightPanelAnimation_->setEndValue(visible ? kRightPanelOpenWidth : 0.0);
    rightPanelAnimation_->start();
}

QString UpdaterView::supportAddress()
{
    const auto store = Platform::settings();
    const auto address = store ? store->text(kSupportEmailKey) : std::nullopt;
    return address ? QString::fromStdString(*address).trimmed() : QString();
}

void UpdaterView::mailClicked()
{
    const QString address = supportAddress();
    if (address.isEmpty())
        return;
    // The address is one mailbox: nothing that would make the URL carry other parts.
    const QUrl url(QStringLiteral("mailto:") + address, QUrl::StrictMode);
    if (!url.isValid() || address.contains(QLatin1Char('?')) || address.contains(QLatin1Char('&')))
        return;
    QDesktopServices::openUrl(url);
}

void UpdaterView::showFilePicker() { performLocalUpdate(); }

void UpdaterView::performLocalUpdate()
{
    if (!viewModel || !viewModel->isLocalUpdateAvailable())
        return;
    FileDialogService::OpenRequest request;
    request.title = QStringLiteral("Choose a file");
    request.multipleSelection = true;
    request.nameFilters = {QStringLiteral("Firmware files (*.syx *.dfu)"), QStringLiteral("All files (*)")};
    const auto chosen = FileDialogService::getOpenPaths(this, request);
    if (!chosen)
        return;
    QStringList paths;
    for (const QString& path : *chosen) {
        const QFileInfo file(path);
        if (file.isDir() || !UpdaterUI::isLocalFirmwareName(path.toStdString()))
            continue;
        const QString canonical = file.canonicalFilePath();
        if (!canonical.isEmpty())
            paths.append(canonical);
    }
    if (viewModel->isCompatible(paths)) {
        viewModel->performUpdate(paths);
        return;
    }
    QPointer<UpdaterView> self(this);
    QTimer::singleShot(0, this, [self, paths] {
        if (!self)
            return;
        self->showCompatibilityAlert([self, paths] {
            if (self && self->viewModel)
                self->viewModel->performUpdate(paths);
        });
    });
}

void UpdaterView::presentAlert(UpdaterUI::UpdaterAlertTypes kind, std::function<void()> onClose,
                               std::function<void()> onCancel)
{
    if (isAlertShown)
        return;
    isAlertShown = true;
    auto* sheet = new AlertViewController(this);
    sheet->setup(kind);
    sheet->setGeometry(rect());
    createDefaultConstraints(sheet, this);
    alert_ = sheet;
    sheet->closeAction = std::move(onClose);
    sheet->cancelAction = std::move(onCancel);
    sheet->show();
    sheet->raise();
}

void UpdaterView::removeAlert()
{
    if (AlertViewController* sheet = alert_) {
        alert_ = nullptr;
        sheet->hide();
        sheet->setParent(nullptr);
        sheet->deleteLater();
        // The keyboard goes back to the page the alert covered.
        focusPage();
    }
}

void UpdaterView::showCompatibilityAlert(std::function<void()> onContinue)
{
    QPointer<UpdaterView> self(this);
    presentAlert(
        UpdaterUI::UpdaterAlertTypes::incmpatibleFirmwareDevelop,
        [self, onContinue] {
            if (!self)
                return;
            self->removeAlert();
            if (onContinue)
                onContinue();
            self->isAlertShown = false;
        },
        [self] {
            if (!self)
                return;
            self->removeAlert();
            self->isAlertShown = false;
        });
}

void UpdaterView::showInvalidConnectionAlert(UpdaterUI::ConnectionAlertType type)
{
    QPointer<UpdaterView> self(this);
    const auto dismiss = [self] {
        if (!self)
            return;
        self->removeAlert();
        self->isAlertShown = false;
        if (auto close = self->cancelAction)
            close();
    };
    presentAlert(UpdaterUI::alertKindFor(type), dismiss, dismiss);
}

AlertViewController* UpdaterView::shownAlert() const { return alert_; }
