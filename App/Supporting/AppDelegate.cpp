/*
 * Carries the application from launch to quit, between main and the main window. Launching comes
 * in two steps, the menu settings and then the look, the window and the services. After that the
 * window's resize and close events pass through here, the size corrected first, and go out as
 * notifications. A quit goes through terminate, which announces the closing before it ends the
 * event loop; the engine is stopped by a separate call that main makes once that loop has
 * returned. Two flags keep a repeated quit or close from being announced twice.
 */
#include "Supporting/AppDelegate.h"

#include "SystemLayer/CrashReports/CrashReporter.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/OSAL/Wrappers/_Core.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Support/DisplayLinkAnimator.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelStyle.h"
#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Window/MainWindowLayout.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QtDebug>

AppDelegate::AppDelegate(_Core* engine, QObject* parent)
    : QObject(parent), minimumAppSize(MainWindowLayout::minimumAppWidth, MainWindowLayout::minimumAppHeight),
      core(engine)
{
    // The cast gives null under a plain QCoreApplication, which has no activation state, and then
    // nothing is connected.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                applicationDidResignActive();
        });
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationWillFinishLaunching()
{
    QSettings settings(QStringLiteral("Velmora"), QStringLiteral("Orvel"));
    settings.setValue(QStringLiteral("NSDisabledDictationMenuItem"), true);
    settings.setValue(QStringLiteral("NSDisabledCharacterPaletteMenuItem"), true);
}

void AppDelegate::applicationDidFinishLaunching(MainWindow* mainWindow, bool startServices)
{
    enableDarkMode();
    window_ = mainWindow;
    if (mainWindow)
        mainWindow->setWindowDelegate(this);
    if (startServices) {
        // The result is not examined: the store reports its own errors.
        DataBase::shared().start(DatabaseStartOption::Default);
    }
    DisplayLinkAnimator::shared().start();
    if (startServices)
        CrashReporter::start(QCoreApplication::applicationVersion().toStdString());
}

void AppDelegate::applicationDidResignActive() { ContextMenuObserver::shared().willOpenContextMenu(nullptr); }

void AppDelegate::terminate()
{
    if (terminating)
        return;
    // Set before anything is announced, so an observer that asks to quit again returns at the
    // guard above.
    terminating = true;
    // Nothing is held that could refuse the quit: it goes on at once.
    windowWillClose();
    if (window_) {
        window_->allowClosing();
        // Off the screen at once: the frames still asked for, the quit
        // sheet's going among them, are not drawn before the loop ends.
        window_->hide();
    }
    QCoreApplication::exit(0);
}

void AppDelegate::applicationWillTerminate(bool coreStarted)
{
    // main passes the value it gave as startServices, so an engine whose start was refused is not
    // asked to stop.
    if (core && coreStarted)
        core->terminate();
}

QSizeF AppDelegate::windowWillResize(const QSizeF& proposed)
{
    // Observers get the corrected size, not the proposed one, so what they lay out matches the
    // size returned to the window.
    const QSizeF granted = MainWindowLayout::grantedSize(proposed);
    AppNotificationCenter::defaultCenter().post(NotificationName::windowWillResize, {},
                                                {{NotificationUserInfoKeys::toAppFrameSize, granted}});
    return granted;
}

void AppDelegate::windowDidResize() { postNotification(NotificationName::windowDidResize); }

bool AppDelegate::windowShouldClose()
{
    // The answer is no every time: the notification leaves the decision to its observers, and a
    // real quit comes back through terminate, which calls allowClosing.
    postNotification(NotificationName::windowShouldClose);
    return false;
}

void AppDelegate::windowWillClose()
{
    if (closeAnnounced)
        return;
    closeAnnounced = true;
    postNotification(NotificationName::windowWillClose);
}

QSizeF AppDelegate::getMonitorSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0};
    // The whole screen in device-independent pixels, desktop panels included.
    return QSizeF(screen->geometry().size());
}

QPalette AppDelegate::darkPalette()
{
    using namespace OrvelColors;
    QPalette palette;
    const QColor text = defaultTextColor();
    const QColor muted = disabledTextColor();
    palette.setColor(QPalette::Window, activePanelControl());
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, accent2());
    palette.setColor(QPalette::AlternateBase, inactivePanelControl());
    palette.setColor(QPalette::ToolTipBase, activePanelControl());
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, activePanelControl());
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, folderCellColor());
    palette.setColor(QPalette::Midlight, folderCellColor());
    palette.setColor(QPalette::Mid, borderGray());
    palette.setColor(QPalette::Dark, accent2());
    palette.setColor(QPalette::Shadow, accent2());
    palette.setColor(QPalette::Highlight, folderCellColor());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, yellowAccent1());
    // setColor without a group fills the active, inactive and disabled groups alike, so the muted
    // text has to be written after the calls above or they would overwrite it.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    return palette;
}

void AppDelegate::enableDarkMode()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    OrvelStyle::install();
    AccessibleControl::installFactories();
    // Set last, so that nothing the style's installation does to the palette outlives it.
    QApplication::setPalette(darkPalette());
}
