#include "UI/Controllers/Updater/UpdaterWindow.h"

#include "Controllers/Updater/CoreViewModel.h"
#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Style/ColorSet.h"
#include "UI/Controllers/Updater/UpdaterView.h"
#include "UI/Controllers/Updater/UpdaterViewModelWrapper.h"
#include "UI/Controllers/Updater/UpdaterWidgets.h"
#include "Utils/ThreadPool.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPainter>

namespace {

constexpr double shadowAlpha = 0.7;
constexpr double shadowBlur = 16;

} // namespace

UpdaterWindow::UpdaterWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UpdaterWindow"));
    // It holds the focus while none of its controls does, but is no stop of Tab's.
    setFocusPolicy(Qt::ClickFocus);
    // The backdrop takes every click, so nothing under it reacts.
    setAttribute(Qt::WA_NoMousePropagation);

    windowContainer_ = new QWidget(this);
    windowContainer_->setObjectName(QStringLiteral("windowContainer"));
    // The container's drop shadow is painted under it by the backdrop: a
    // graphics effect there would keep the dimmed buttons inside (each an
    // opacity effect of its own) from being drawn.

    window_ = new QWidget(windowContainer_);
    window_->setObjectName(QStringLiteral("window"));
    topPanel_ = new QWidget(window_);
    topPanel_->setObjectName(QStringLiteral("topPanel"));
    closeButton_ = new CloseButton(topPanel_);
    closeButton_->move(10, (topPanelHeight - closeButton_->height()) / 2);
    closeButton_->onClick = [this] {
        if (!isProgramming())
            close();
    };
    content_ = new QWidget(window_);
    content_->setObjectName(QStringLiteral("content"));
    window_->hide();

    progress_ = new SpinnerView(this);
    progress_->startAnimation();
    place();
}

UpdaterWindow::~UpdaterWindow() = default;

UpdaterViewModelWrapper* UpdaterWindow::viewModel() const
{
    return updaterView_ ? updaterView_->viewModel.get() : nullptr;
}

void UpdaterWindow::showUpdater(std::shared_ptr<UpdaterViewModelWrapper> viewModel)
{
    if (updaterView_ || closed_)
        return;
    updaterView_ = new UpdaterView(content_);
    QPointer<UpdaterWindow> self(this);
    if (viewModel)
        viewModel->firmwareUpdated.set([self](const QString& version) {
            performOnMainThread([self, version] {
                if (self && self->onUpdated_)
                    self->onUpdated_(version);
            });
        });
    updaterView_->viewModel = std::move(viewModel);
    createDefaultConstraints(updaterView_, content_);
    updaterView_->cancelAction = [this] { close(); };

    setIbCornerRadius(window_, 10);
    QColor border = ColorSet::TopPanel();
    border.setAlphaF(0.4f);
    setIbBorderColor(window_, border);
    setIbBorderWidth(window_, 1);
    setIbBackgroundColor(window_, ColorSet::DefaultBackground());
    setIbBackgroundColor(topPanel_, ColorSet::TopPanel());
    roundCustomCorners(topPanel_, {CornerSide::topLeft, CornerSide::topRight}, 10);

    updaterView_->viewDidLoad();
    updaterView_->show();
    window_->show();
    progress_->stopAnimation();
    update();
    if (!updaterView_->focusPage())
        setFocus(Qt::OtherFocusReason);
}

void UpdaterWindow::showUpdater(const Updater::UpdaterSetup* setup)
{
    if (updaterView_ || closed_)
        return;
    showUpdater(UpdaterViewModelWrapper::make(std::make_unique<Updater::CoreViewModel>(setup)));
}

bool UpdaterWindow::isProgramming() const
{
    const auto* bridge = viewModel();
    return bridge && bridge->isUpdating();
}

void UpdaterWindow::close()
{
    if (closed_)
        return;
    closed_ = true;
    if (updaterView_)
        updaterView_->viewWillDisappear();
    hide();
    if (QWidget* before = focusBefore_; before && before->isVisible() && before->isEnabled())
        before->setFocus(Qt::OtherFocusReason);
    setParent(nullptr);
    // A copy: the handler may let this window go.
    if (auto handler = onClose)
        handler();
}

void UpdaterWindow::place()
{
    const int x = (width() - panelWidth) / 2;
    const int y = (height() - panelHeight) / 2;
    windowContainer_->setGeometry(x, y, panelWidth, panelHeight);
    window_->setGeometry(0, 0, panelWidth, panelHeight);
    topPanel_->setGeometry(0, 0, panelWidth, topPanelHeight);
    // Inside the panel's one-point border.
    content_->setGeometry(1, topPanelHeight, panelWidth - 2, panelHeight - topPanelHeight - 1);
    progress_->move((width() - progress_->width()) / 2, (height() - progress_->height()) / 2);
}

void UpdaterWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

QList<QWidget*> UpdaterWindow::focusRing() const
{
    QList<QWidget*> ring;
    // An alert covers the close control as it covers the rest.
    if (!(updaterView_ && updaterView_->shownAlert()))
        ring << closeButton_;
    if (updaterView_)
        ring << updaterView_->focusRing();
    return ring;
}

bool UpdaterWindow::focusNextPrevChild(bool next)
{
    // Gone from the screen, it lets the focus go on into the window it covered.
    if (!isVisible())
        return QWidget::focusNextPrevChild(next);
    QList<QWidget*> chain;
    for (QWidget* control : focusRing())
        if (control && control->isVisibleTo(this) && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus))
            chain << control;
    if (chain.isEmpty()) {
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    const int at = static_cast<int>(chain.indexOf(QApplication::focusWidget()));
    const int count = static_cast<int>(chain.size());
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool UpdaterWindow::event(QEvent* event)
{
    // The shortcuts of the covered window (its menus' among them) wait until
    // the updater is closed: the keys go to the updater's own controls.
    if (event->type() == QEvent::ShortcutOverride && isVisible()) {
        event->accept();
        return true;
    }
    // The window active again (after a file dialog, say) gives the focus
    // back to the updater, never to the window it covers, even when the
    // control that had it is gone meanwhile.
    if (event->type() == QEvent::WindowActivate && isVisible()) {
        const bool handled = QWidget::event(event);
        takeFocus();
        return handled;
    }
    return QWidget::event(event);
}

void UpdaterWindow::takeFocus()
{
    QWidget* focus = window()->focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)) && focus->isVisible() && focus->isEnabled())
        return;
    if (!(updaterView_ && updaterView_->focusPage()))
        setFocus(Qt::OtherFocusReason);
}

void UpdaterWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QWidget* focus = window()->focusWidget();
    if (focus && focus != this && !isAncestorOf(focus) && !focusBefore_)
        focusBefore_ = focus;
    takeFocus();
}

void UpdaterWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape is the close control's key while no alert is up. Neither ends
    // the window while a pedal is being programmed: its progress and result
    // are the only word the user gets of it.
    if (event->key() == Qt::Key_Escape && !(updaterView_ && updaterView_->isAlertShown)) {
        if (!isProgramming())
            close();
        return;
    }
    // No key goes on to the covered window.
    event->accept();
}

void UpdaterWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor veil = Qt::black;
    veil.setAlphaF(static_cast<float>(Constants::AnimationTime::sheetVeilAlpha));
    painter.fillRect(rect(), veil);
    if (!window_->isVisible())
        return;
    // The shadow: black at 0.7 in all, offset 8 left and 10 down, blurred
    // over 16 points by rings of falling strength.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF body = QRectF(windowContainer_->geometry()).translated(-8, 10);
    constexpr int rings = 16;
    for (int ring = rings; ring > 0; --ring) {
        QColor shade = Qt::black;
        shade.setAlphaF(static_cast<float>(shadowAlpha / rings));
        painter.setBrush(shade);
        const double spread = ring * shadowBlur / (2.0 * rings);
        painter.drawRoundedRect(body.adjusted(-spread, -spread, spread, spread), 10 + spread, 10 + spread);
    }
}
