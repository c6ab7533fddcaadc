#include "UI/Window/MainWindow.h"

#include "UI/Window/MainWindowController.h"
#include "UI/Window/MainWindowLayout.h"
#include "UI/Common/Widgets/Popups/PopupHost.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>

namespace {

QPointer<MainWindow> mainWindow;

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(title);
    setMinimumSize(static_cast<int>(MainWindowLayout::minimumAppWidth),
                   static_cast<int>(MainWindowLayout::minimumAppHeight));
    mainWindow = this;
    PopupHost::install(this);
}

MainWindow::~MainWindow() = default;

MainWindow* MainWindow::instance() { return mainWindow.data(); }

void MainWindow::setController(MainWindowController* controller)
{
    controller_ = controller;
    setCentralWidget(controller);
}

void MainWindow::updateMinimumSize()
{
    // The width never grows past the smallest window's: where both side
    // panels and the centre do not fit, the controller collapses a side panel.
    const QSize needed = layout() ? layout()->totalMinimumSize() : QSize();
    const QSize minimum(static_cast<int>(MainWindowLayout::minimumAppWidth),
                        std::max(static_cast<int>(MainWindowLayout::minimumAppHeight), needed.height()));
    if (minimum != minimumSize())
        setMinimumSize(minimum);
}

bool MainWindow::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // The panels' minimum sizes change as they open and collapse.
    if (event->type() == QEvent::LayoutRequest)
        updateMinimumSize();
    return handled;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && !exposedOnce && windowHandle()->isExposed()) {
        exposedOnce = true;
        Q_EMIT firstExposed();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (QWindow* handle = windowHandle(); handle && !exposedOnce)
        handle->installEventFilter(this);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The size a window takes as it first shows is no resize: its panels are
    // not laid out yet and would take their passing sizes for their own.
    if (!testAttribute(Qt::WA_WState_Visible))
        return;
    if (auto* listener = delegate()) {
        listener->windowWillResize(QSizeF(event->size()));
        listener->windowDidResize();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    auto* listener = delegate();
    if (closingAllowed || !listener) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The window stays; the quit confirmation decides.
    event->ignore();
    if (listener->windowShouldClose())
        event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && controller_)
        controller_->cancelOperation();
    QMainWindow::keyPressEvent(event);
}
