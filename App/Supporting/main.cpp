#include "Core.h"
#include "PlatformServices.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/InstanceGuard.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "SystemLayer/OSAL/Wrappers/_Core.h"
#include "SystemLayer/PlatformSetup.h"

#include "Supporting/AppDelegate.h"
#include "Supporting/CommandLine.h"
#include "Supporting/MenuController.h"
#include "Supporting/SignalBridge.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"
#include "UI/Controllers/IRManager/IRManagerRouter.h"
#include "Shell/ControllerFactory.h"

#include "Graph3D/GpuDevice.h"

#include <QApplication>
#include <QStringList>
#include <QtDebug>

#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// glibc raises its thresholds each time a large block is freed: after a
// 16 MB buffer (the general model reader's), blocks of up to 16 MB come
// from the heap and the heap's free top is kept up to 32 MB. Loading the
// pedals and drawing them free such blocks in the middle of the heap, where
// they stay resident. Fixed thresholds give a block of 1 MB or more its own
// mapping, returned whole when freed, and trim a free top past 1 MB.
// glibc also gives threads heaps of their own as they meet in the allocator,
// up to eight for each core: of the program's hundred threads (the engine's
// queues, MIDI, the renderer's) some sixty took one, each holding its own
// free blocks. Two heaps serve them: the threads are idle but for short
// bursts.
void limitHeapRetention()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
    mallopt(M_ARENA_MAX, 2);
#endif
}

void nameApplication()
{
    QCoreApplication::setOrganizationName("Velmora");
    QCoreApplication::setApplicationName("Orvel");
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVEL_VERSION));
    // The installed desktop entry's name: the window is matched to it.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVEL_APP_ID));
}

} // namespace

int main(int argc, char* argv[])
{
    limitHeapRetention();
    nameApplication();
    // Before the application object: the help and version texts and a
    // refused option need no display, and without a display the program
    // ends here with one line instead of in the application object.
    CommandLine::process(argc, argv, ORVEL_RELEASE_DATE);
    // Before the application object: OpenGL contexts are 3.3 core. The 3D
    // views draw in the 3D library's one context: the application keeps no
    // context of its own to share with.
    G3D::GpuDevice::prepareApplication();
    QApplication app(argc, argv);

    // Everything the engine reaches of the platform, installed once before it starts.
    Platform::install(linuxPlatformServices());

    _Core& core = *_Core::shared();
    AppDelegate delegate(&core);
    // SIGINT and SIGTERM quit as QUIT does, without asking; a signal that
    // comes while the application is still starting is handled once the loop runs.
    SignalBridge signalBridge;
    QObject::connect(&signalBridge, &SignalBridge::quitRequested, &delegate, [&delegate] { delegate.terminate(); });
    delegate.applicationWillFinishLaunching();

    InstanceGuard instanceGuard;
    // Both go before the engine's shutdown, with every screen (see below).
    auto mainWindow = std::make_unique<MainWindow>();
    MainWindow& window = *mainWindow;
    auto menuController = std::make_unique<MenuController>(window.menuBar());
    MenuController& menu = *menuController;
    auto* controller = new MainWindowController;
    controller->setRunningCopies({
        [&instanceGuard] { return instanceGuard.countOwnCopies(); },
        [&instanceGuard] { return instanceGuard.countUpdaterCopies(); },
        [&instanceGuard](bool ownCopy) {
            // The updater is not a program of this system: only our own copy comes forward.
            if (ownCopy && !instanceGuard.activateOtherCopy())
                qWarning() << "The running copy of Orvel could not be reached";
        },
    });
    controller->setTerminate([&delegate] { delegate.terminate(); });
    // The screens' first request, the library panel's, takes over the data of
    // earlier builds, opens the store, hands its binding to the engine and
    // starts it.
    controller->setScreens(MainWindowController::factoryScreens());
    menu.setDelegate(controller);
    menu.setIRManagerAvailability(&IRManagerRouter::isAvailable);
    window.setController(controller);
    MainWindowController::restoreAppFrame(&window);
    controller->viewDidLoad();
    const bool runs = !controller->startRefused();
    delegate.applicationDidFinishLaunching(&window, runs);

    QObject::connect(&instanceGuard, &InstanceGuard::activationRequested, &window, [&window] {
        qInfo() << "Another copy of Orvel asked for this one: bringing the window forward";
        if (window.isMinimized())
            window.showNormal();
        window.raise();
        window.activateWindow();
    });
    QObject::connect(&window, &MainWindow::firstExposed, [] { qInfo() << "Main window on screen"; });
    window.show();

    const int status = app.exec();
    // Off the screen at once: what follows ends the engine and the screens.
    window.hide();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    delegate.applicationWillTerminate(runs);
    // The screens let go of what they hold of the engine: the window with its
    // sheets and windows, then the screens' core halves.
    menuController.reset();
    mainWindow.reset();
    ControllerFactory::closeShared();
    OSAL::releaseMainThreadWork();
    if (runs) {
        // The engine has stopped: the store finishes its queued writes and
        // leaves them all in the database file.
        DataBase::shared().close();
    }
    // Every engine thread ends here, before the exit handlers destroy what
    // such a thread could still read.
    if (const auto running = Core::Instance()->shutdown(); !running.empty()) {
        QStringList names;
        for (const auto& name : running)
            names << QString::fromStdString(name);
        qWarning().noquote() << "Engine threads still running at exit:" << names.join(QStringLiteral(", "));
    }
    // Nothing reaches the event loop of the application object about to go.
    Platform::install({});
    return status;
}
