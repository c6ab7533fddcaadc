/*
 * Lays out a centred title, device name and CLOSE button over an opaque background. showUpdater
 * takes ownership of the view model and reads the device name from it once. Closing goes through
 * this class's own close, which stops the view model, detaches the window and last of all calls
 * onClose.
 */
#include "Updater/UpdaterWindow.h"

#include "UI/Common/LayerStyle.h"
#include "UI/Common/OrvelButton.h"
#include "UI/Common/OrvelColors.h"
#include "UI/Common/OrvelFont.h"
#include "Updater/UpdaterViewModelWrapper.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 36;

} // namespace

UpdaterWindow::UpdaterWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UpdaterWindow"));
    // Qt does not clear the background before painting such a widget, so paintEvent has to fill
    // the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);

    title_ = new QLabel(tr("FIRMWARE UPDATE"), this);
    title_->setObjectName(QStringLiteral("updaterTitle"));
    title_->setFont(OrvelFont::getFont(OrvelFontType::bold, 14));
    title_->setAlignment(Qt::AlignCenter);
    device_ = new QLabel(this);
    device_->setObjectName(QStringLiteral("updaterDevice"));
    device_->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    device_->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {title_, device_}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, OrvelColors::defaultTextColor());
        label->setPalette(palette);
    }

    closeButton_ = OrvelButton::createDefaultButton(this);
    closeButton_->setObjectName(QStringLiteral("updaterCloseButton"));
    closeButton_->setFont(OrvelFont::getFont(OrvelFontType::bold, 12));
    closeButton_->setKernValue(0.7f);
    closeButton_->setStringValue(QStringLiteral("CLOSE"));
    closeButton_->setAccessibleName(QStringLiteral("CLOSE"));
    closeButton_->setContentTintColor(OrvelColors::accent2());
    closeButton_->setFixedSize(kButtonWidth, kButtonHeight);
    closeButton_->setCursor(Qt::PointingHandCursor);
    setIbBackgroundColor(closeButton_, OrvelColors::yellowAccent1());
    setIbCornerRadius(closeButton_, 4);
    connect(closeButton_, &QPushButton::clicked, this, [this] { close(); });

    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(title_);
    column->addSpacing(8);
    column->addWidget(device_);
    column->addSpacing(24);
    column->addWidget(closeButton_, 0, Qt::AlignHCenter);
    column->addStretch();
}

// Defined here, where UpdaterViewModelWrapper is a complete type, as the unique_ptr needs it to
// delete the object.
UpdaterWindow::~UpdaterWindow() = default;

void UpdaterWindow::showUpdater(std::unique_ptr<UpdaterViewModelWrapper> viewModel)
{
    // Any earlier view model is destroyed here, without a call to its close. A null wrapper, or
    // one holding no model, leaves the device name empty.
    viewModel_ = std::move(viewModel);
    const auto* model = viewModel_ ? viewModel_->viewModel() : nullptr;
    device_->setText(model ? QString::fromStdString(model->setup().deviceName) : QString());
}

void UpdaterWindow::close()
{
    // The view model stops its scanning (after a running update has ended).
    if (viewModel_ && viewModel_->viewModel())
        viewModel_->viewModel()->close();
    hide();
    // Without a parent the window is no longer deleted along with the main window, so its lifetime
    // is up to whoever holds it.
    setParent(nullptr);
    // A copy: the handler may let this window go.
    if (auto handler = onClose)
        handler();
}

void UpdaterWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), OrvelColors::activePanelControl());
}
