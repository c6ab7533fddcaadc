// The central panel in the main window, with its real bridge and core on the
// test's device manager: the style kept in the settings and its two buttons,
// drags and drops, the first appearance, the viewport offset and the
// changes sent by the pedal's place; pictures of both styles.

#include "App/UI/Controllers/CentralPedalPanel/3D/Scene3DSupport.h"
#include "App/UI/EngineTestScope.h"
#include "App/UI/ScreenTestSupport.h"
#include "Controllers/CentralPedalPanel/SteppedSleeper.h"

#include "Controllers/CentralPedalPanel/CentralPedalPanelInterractor.h"
#include "DataManager/DataManager.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "Models/DCPreset.h"
#include "PlatformServices.h"
#include "SystemLayer/AppSettings.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Common/Widgets/GestureView.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Models/PasteboardTypes.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelPresenterWrapper.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelRouter.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelViewController.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/MultiPedalView/MultiPedalView.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/SinglePedalView/SinglePedalView.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

using namespace CentralPanelTest;

bool pumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > generous.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QVariant storedStyle()
{
    return QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel"))
        .value(AppSettings::centralPanel::pedalPresentationStyle);
}

// The main window with only its central panel, made by hand so that the
// test steps the panel's threads.
class CentralPanel : public ::testing::Test {
protected:
    void SetUp() override { scene3d::ensureApplication(); }

    void TearDown() override
    {
        window.reset();
        router.reset();
        for (const auto& device : devices) {
            engine.manager->removeDeviceFromList(device, nullptr);
            device->stopInteractions();
        }
        devices.clear();
        // Deliveries still posted to the main thread hold the pedals: let them run.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Builds the window with `stored` (none: nothing) under the style key
    // and the virtual pedals of `types`, and shows it.
    void open(std::optional<int> stored, const std::vector<DC::DeviceType>& types = {DC::Osmuth, DC::Parrow})
    {
        if (stored)
            QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel"))
                .setValue(AppSettings::centralPanel::pedalPresentationStyle, *stored);
        coreSleeper = std::make_shared<SteppedSleeper>();
        queueSleeper = std::make_shared<SteppedSleeper>();
        for (auto type : types) {
            auto device = DeviceFactory::createVirtualPedal(type, 0);
            ASSERT_TRUE(device);
            const std::string key = "virtual-" + std::to_string(static_cast<int>(type));
            device->setSerialNumber(key);
            devices.push_back(device);
            engine.manager->addDeviceToList(key, device);
        }
        router = std::make_unique<CentralPedalPanelRouter>(coreSleeper);
        panel = new CentralPedalPanelViewController(nullptr, queueSleeper);
        panel->presenter = router->wrapper();
        router->wrapper()->linkController(panel);
        window = std::make_unique<MainWindow>();
        controller = new MainWindowController;
        controller->setTerminate([] {});
        MainWindowController::Screens screens;
        screens.centralPedalPanel = [this] { return panel; };
        controller->setScreens(screens);
        window->setController(controller);
        controller->viewDidLoad();
        ASSERT_TRUE(screentest::showAndExpose(*window, QRect(0, 0, 1300, 800)));
        // The list comes through the bus, after the window is up.
        engine.manager->notifyDeviceListUpdated();
        ASSERT_TRUE(pumpUntil([&] { return panel->pedalView3D->pedals().size() == static_cast<int>(types.size()); }));
    }

    QImage frame()
    {
        auto* view = panel->pedalView3D->pedalBoard3DView()->metalView();
        QSignalSpy shownFrames(view, &G3D::EngineOutputView::frameShown);
        view->update();
        EXPECT_TRUE(shownFrames.wait(20000));
        return window->grab().toImage();
    }

    void dragOnto(QEvent::Type type, QMimeData& data, bool* accepted, Qt::DropAction* action)
    {
        const QPoint at = controller->viewPortCentralPanel->rect().center();
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(controller->viewPortCentralPanel, &event);
            *accepted = event.isAccepted();
            *action = event.dropAction();
        } else {
            // As a real drag does, it enters before it drops.
            QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(controller->viewPortCentralPanel, &enter);
            QDropEvent event(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(controller->viewPortCentralPanel, &event);
            *accepted = event.isAccepted();
            *action = event.dropAction();
        }
    }

    screentest::TemporarySettings settings;
    Platform::ScopedServices platform{[](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); }};
    enginetest::DeviceManagerScope engine;
    enginetest::DataManagerScope data;
    std::shared_ptr<SteppedSleeper> coreSleeper = std::make_shared<SteppedSleeper>();
    std::shared_ptr<SteppedSleeper> queueSleeper = std::make_shared<SteppedSleeper>();
    std::vector<std::shared_ptr<DC::BaseDevice>> devices;
    std::unique_ptr<CentralPedalPanelRouter> router;
    CentralPedalPanelViewController* panel = nullptr;
    MainWindowController* controller = nullptr;
    std::unique_ptr<MainWindow> window;
};

TEST_F(CentralPanel, StartsFromTheStoredStyle)
{
    struct Case {
        std::optional<int> stored;
        int kept;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, 0}, {5, 0}}) {
        open(c.stored);
        EXPECT_EQ(storedStyle().toInt(), c.kept);
        EXPECT_TRUE(panel->singlePedalButton->toggleState());
        EXPECT_FALSE(panel->multiPedalButton->toggleState());
        EXPECT_FALSE(panel->singlePedalView->isHidden());
        EXPECT_TRUE(panel->multiPedalView->isHidden());
        EXPECT_EQ(panel->currentPedalView, static_cast<PedalPresentationView*>(panel->singlePedalView));
        EXPECT_EQ(panel->pedalView3D->pedalBoard3DView()->pedalLayout.style(), PedalPresentationStyle::single);
        TearDown();
    }
}

TEST_F(CentralPanel, AStoredNoneLeavesTheButtonsAndWarns)
{
    std::ostringstream printed;
    auto* previous = std::cout.rdbuf(printed.rdbuf());
    open(-1);
    std::cout.rdbuf(previous);
    EXPECT_NE(printed.str().find("WARNING: default case in updatePedalPresentationButtons()"), std::string::npos);
    EXPECT_EQ(panel->currentPedalView, nullptr);
    EXPECT_FALSE(panel->singlePedalButton->toggleState());
    EXPECT_FALSE(panel->multiPedalButton->toggleState());
    EXPECT_EQ(panel->pedalView3D->pedalBoard3DView()->pedalLayout.style(), PedalPresentationStyle::none);
    EXPECT_EQ(storedStyle().toInt(), -1);
}

TEST_F(CentralPanel, AllPedalsButtonStoresTurnsTheImagesAndFollowsEveryPedal)
{
    open(std::nullopt);
    auto* single = controller->singlePresentationModButton;
    auto* multi = controller->multiPresentationModButton;
    EXPECT_EQ(panel->singlePedalButton.data(), single);

    single->click();
    EXPECT_TRUE(router->interactor()->followsCurrentDeviceOnly());
    multi->click();
    EXPECT_EQ(storedStyle().toInt(), 1);
    EXPECT_TRUE(multi->toggleState());
    EXPECT_FALSE(single->toggleState());
    EXPECT_EQ(single->icon().cacheKey(), single->alternateImage().cacheKey());
    EXPECT_NE(multi->icon().cacheKey(), multi->alternateImage().cacheKey());
    EXPECT_EQ(multi->icon().cacheKey(), multi->mainStoredImage().cacheKey());
    EXPECT_FALSE(router->interactor()->followsCurrentDeviceOnly());
    EXPECT_TRUE(panel->singlePedalView->isHidden());
    EXPECT_FALSE(panel->multiPedalView->isHidden());

    // The pedal that is not current has its live state shown again.
    const auto other = devices[1] == engine.manager->getCurrentDevice() ? devices[0] : devices[1];
    const int index = router->presenter()->indexOf(other);
    DTO::CurrentStateUpdatedDTO record;
    record.device = other;
    record.state = {{"probe", 77}};
    DC::Events::publish<DC::Events::EventName::CurrentStateUpdate>(engine.manager->eventBus, record);
    ASSERT_TRUE(pumpUntil([&] { return panel->pedalView3D->pedals()[index].currentState.value("probe") == 77; }));
    const QImage shown = frame();
    EXPECT_TRUE(scene3d::saveScreen(shown, QStringLiteral("central-multi")));
}

TEST_F(CentralPanel, SingleStylePicture)
{
    open(0);
    const QImage shown = frame();
    EXPECT_TRUE(scene3d::saveScreen(shown, QStringLiteral("central-single")));
    // The window goes to the screen from its backing store alone: nothing in
    // it draws through an OpenGL surface, which would compose and swap the
    // whole window for every frame of the board.
    ASSERT_TRUE(window->windowHandle());
    EXPECT_EQ(window->windowHandle()->surfaceType(), QSurface::RasterSurface);
    // The board shows a pedal in the middle, not the empty background.
    const QColor corner = shown.pixelColor(shown.width() / 2, 60);
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_GT(std::abs(corner.red() - middle.red()) + std::abs(corner.green() - middle.green()) +
                  std::abs(corner.blue() - middle.blue()),
              30);
}

TEST_F(CentralPanel, DragsAndDrops)
{
    open(std::nullopt);
    panel->setLocalDragCheck([](const QDropEvent&) { return true; });
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;

    std::unique_ptr<QMimeData> folder(
        PasteboardWriter::mimeData({PasteboardWriter(4, QStringLiteral("preset"), 0, false, false, 2, true),
                                    PasteboardWriter(4, QStringLiteral("folder"), 1, true, false, 2, true)}));
    dragOnto(QEvent::DragEnter, *folder, &accepted, &action);
    EXPECT_FALSE(accepted);

    std::unique_ptr<QMimeData> presets(
        PasteboardWriter::mimeData({PasteboardWriter(4, QStringLiteral("preset"), 0, false, false, 1, true)}));
    dragOnto(QEvent::DragEnter, *presets, &accepted, &action);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(action, Qt::MoveAction);

    // A drop while the current pedal is not connected reaches nothing: the
    // dragged preset stays in the store.
    auto dragged = std::make_shared<Preset>();
    dragged->deviceType = DC::Osmuth;
    data.manager->setDraggedPresets({dragged});
    dragOnto(QEvent::Drop, *presets, &accepted, &action);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(data.manager->getDraggedPresets().size(), 1u);
    // Connected, the core takes it and empties the store.
    panel->adapter->setCurrentDeviceConnected(true);
    dragOnto(QEvent::Drop, *presets, &accepted, &action);
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(panel->adapter->getCurrentDeviceConnected());
    EXPECT_EQ(CentralPedalPanelPresenterWrapper::shared(), router->wrapper());
    EXPECT_TRUE(data.manager->getDraggedPresets().empty());

    // A drag from another program is refused.
    panel->setLocalDragCheck([](const QDropEvent&) { return false; });
    dragOnto(QEvent::DragEnter, *presets, &accepted, &action);
    EXPECT_FALSE(accepted);
}

TEST_F(CentralPanel, FirstAppearanceOffsetsAndChangesByPlace)
{
    open(std::nullopt, {DC::Tivik, DC::Osmuth});
    auto* board = panel->pedalView3D->pedalBoard3DView();
    ASSERT_TRUE(board->engine()) << "no OpenGL 3.3 device";
    const auto* engine3D = board->engine();
    window->hide();
    ASSERT_TRUE(screentest::showAndExpose(*window, QRect(0, 0, 1300, 800)));
    EXPECT_EQ(board->engine(), engine3D);
    EXPECT_FALSE(panel->once);

    EXPECT_DOUBLE_EQ(CentralPedalPanelViewController::viewPortOffset(QRectF(200, 0, 800, 500), 1200), 0);
    EXPECT_DOUBLE_EQ(CentralPedalPanelViewController::viewPortOffset(QRectF(300, 0, 800, 500), 1200), 100);
    // The overlay covers the container: no offset in this window.
    EXPECT_DOUBLE_EQ(panel->offset(), 0);

    // The Tivik has no 3D body: the board's pedal 0 is the panel's pedal 1.
    ASSERT_EQ(board->pedalList().size(), 1);
    const QString esn = panel->pedalView3D->getPedalESN(1);
    ASSERT_TRUE(queueSleeper->waitPauses(1));
    panel->pedalView3D->controlChangeValue(QStringLiteral("Gain"), 0, 12);
    // A place outside the list is dropped.
    panel->userUpdateValueParameter(QStringLiteral("Gain"), 7, 99);
    ASSERT_TRUE(queueSleeper->pass());
    const auto pending = router->interactor()->pendingChanges();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.begin()->first, esn.toStdString());
    EXPECT_EQ(pending.begin()->second, (std::map<std::string, std::int32_t>{{"Gain", 12}}));
}

} // namespace
