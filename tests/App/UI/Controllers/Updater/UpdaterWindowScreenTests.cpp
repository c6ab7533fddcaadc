// The firmware updater window on the tests' virtual display, over the real
// view model on the in-process MIDI service: its states, device panel, list,
// actions and alerts, and the small views it is built from.

#include "App/UI/ScreenTestSupport.h"
#include "Controllers/Updater/ViewModelSupport.h"

#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Common/Widgets/AnchoredView.h"
#include "UI/Common/Seams/FileDialogService.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Controllers/Updater/AlertViewController.h"
#include "UI/Common/Style/ColorSet.h"
#include "UI/Controllers/Updater/ModeController.h"
#include "Controllers/Updater/ModeControllerInfrastructure.h"
#include "UI/Controllers/Updater/UpdaterRightPanelViewController.h"
#include "UI/Controllers/Updater/SplashScreenController.h"
#include "UI/Controllers/Updater/UpdaterStyle.h"
#include "UI/Controllers/Updater/UpdaterView.h"
#include "UI/Controllers/Updater/UpdaterViewModelWrapper.h"
#include "UI/Controllers/Updater/UpdaterWidgets.h"
#include "UI/Controllers/Updater/UpdaterWindow.h"
#include "Utils/ThreadPool.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>

namespace {

using namespace std::chrono_literals;
using Updater::ViewState;
using ViewModelTest::release;
using ViewModelTest::VmRig;

constexpr int kLimit = 120000;

// Takes the "mailto" addresses the application opens.
class MailHandler : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void open(const QUrl& url) { urls.append(url); }
    QList<QUrl> urls;
};

QColor textColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// The main window's part: a content area the updater covers.
struct UpdaterScreen {
    UpdaterScreen()
    {
        host.resize(1000, 680);
        EXPECT_TRUE(screentest::showAndExpose(host, QRect(20, 20, 1000, 680)));
    }
    ~UpdaterScreen()
    {
        if (window)
            window->close();
        delete window.data();
    }

    UpdaterWindow* open(std::shared_ptr<UpdaterViewModelWrapper> bridge)
    {
        window = new UpdaterWindow(&host);
        window->setGeometry(host.rect());
        window->onClose = [this] { ++closes; };
        window->show();
        window->showUpdater(std::move(bridge));
        return window;
    }
    UpdaterView* view() const { return window->updaterView(); }
    // The bridge's work reaches the view through the main thread's queue.
    bool pump(const std::function<bool()>& done) { return QTest::qWaitFor(done, kLimit); }
    // The scale-factor run names its pictures apart.
    void save(const char* name)
    {
        const QString suffix = qEnvironmentVariable("ORVEL_SCREEN_NAME_SUFFIX");
        EXPECT_TRUE(screentest::saveScreen(host, QString::fromLatin1(name) + suffix));
    }

    screentest::Application application;
    screentest::TemporarySettings settings;
    Platform::ScopedServices hook{[](PlatformServices& s) { s.mainThread = OSAL::mainThreadHook(); }};
    QWidget host;
    QPointer<UpdaterWindow> window;
    int closes = 0;
};

// Every state the bridge hands the view, while the view still gets them.
struct StateLog {
    explicit StateLog(UpdaterViewModelWrapper& bridge)
    {
        auto view = bridge.viewStateUpdated.get();
        bridge.viewStateUpdated.set([this, view](std::int32_t state) {
            {
                std::lock_guard lock(mutex);
                states.push_back(state);
            }
            view(state);
        });
    }
    bool seen(int state) const
    {
        std::lock_guard lock(mutex);
        return std::find(states.begin(), states.end(), state) != states.end();
    }
    mutable std::mutex mutex;
    std::vector<int> states;
};

// Returns once everything queued on the view model's update queue has run.
void drain(UpdaterViewModelWrapper& bridge)
{
    std::promise<void> done;
    bridge.viewModel()->afterQueued([&done] { done.set_value(); });
    done.get_future().wait();
}

// A view model for the rig's pedal, as the openers make it.
std::shared_ptr<UpdaterViewModelWrapper> bridgeFor(VmRig& rig, bool allDevices)
{
    Updater::UpdaterSetup setup;
    setup.allDevices = allDevices;
    setup.serialNumber = rig.pedal ? rig.esn() : std::vector<std::uint8_t>{};
    return UpdaterViewModelWrapper::make(std::make_unique<Updater::CoreViewModel>(&setup, rig.scan.scanner.get()));
}

// Plugs a pedal of the model, waits until it is listed and opens the updater
// for it as the openers do.
std::shared_ptr<UpdaterViewModelWrapper> openFor(VmRig& rig, UpdaterScreen& screen, const char* model, bool allDevices)
{
    rig.plug(model);
    rig.waitListed();
    auto bridge = bridgeFor(rig, allDevices);
    screen.open(bridge);
    return bridge;
}

TEST(UpdaterWindowView, TheBackdropSpinsUntilTheMainViewIsInPlaceThenTheGearsTurnWhileSearching)
{
    UpdaterScreen screen;
    auto* window = new UpdaterWindow(&screen.host);
    screen.window = window;
    window->setGeometry(screen.host.rect());
    window->show();
    EXPECT_TRUE(window->progress()->isAnimating());
    EXPECT_FALSE(window->windowPanel()->isVisible());
    EXPECT_EQ(window->updaterView(), nullptr);

    window->showUpdater(UpdaterViewModelWrapper::make());
    UpdaterView* view = window->updaterView();
    ASSERT_TRUE(view);
    EXPECT_FALSE(window->progress()->isAnimating());
    EXPECT_TRUE(window->windowPanel()->isVisible());
    EXPECT_EQ(window->windowContainer()->size(), QSize(UpdaterWindow::panelWidth, UpdaterWindow::panelHeight));
    EXPECT_EQ(window->windowContainer()->geometry().center(), window->rect().center());
    EXPECT_EQ(view->geometry(), window->content()->rect());
    EXPECT_TRUE(view->connectionView->isVisible());
    EXPECT_FALSE(view->mainView->isVisible());
    EXPECT_EQ(view->gearAnimation(1)->duration(), 2800);
    EXPECT_EQ(view->gearAnimation(2)->duration(), 4000);
    EXPECT_GT(view->gearAnimation(1)->endValue().toDouble(), 0);
    EXPECT_LT(view->gearAnimation(2)->endValue().toDouble(), 0);
    EXPECT_EQ(view->gearR1View->anchorPoint(), AnchorPoints::centerAnchor());
    // The gears really turn.
    const double before = view->gearR1View->rotation();
    EXPECT_TRUE(screen.pump([&] { return view->gearR1View->rotation() != before; }));
    // A bridge without a view model: no device list, no debug line.
    EXPECT_FALSE(view->rightPanelButton->isVisible());
    EXPECT_FALSE(view->debugIndicatorString->isVisible());
    // The close icon shows until the pointer first leaves the button.
    EXPECT_TRUE(window->closeButton()->isIconShown());
    screen.save("updater-searching");
}

// What the openers reach through the window's seam: the widget they lay over
// the main window, the close handler, and the content built around a view
// model the window makes of their pedal's setup, which only the first call
// builds.
TEST(UpdaterWindowView, ThroughItsSeamTheWindowIsFilledOnceAndReportsItsClose)
{
    UpdaterScreen screen;
    auto* window = new UpdaterWindow(&screen.host);
    screen.window = window;
    IUpdaterWindow& seam = *window;
    EXPECT_EQ(seam.widget(), window);
    int closes = 0;
    seam.setOnClose([&closes] { ++closes; });

    Updater::UpdaterSetup setup;
    setup.deviceName = "ESN-7";
    seam.showUpdater(&setup);
    UpdaterViewModelWrapper* bridge = window->viewModel();
    ASSERT_TRUE(bridge && bridge->viewModel());
    EXPECT_EQ(bridge->viewModel()->setup().deviceName, "ESN-7");
    setup.deviceName = "ESN-8";
    seam.showUpdater(&setup);
    EXPECT_EQ(window->viewModel(), bridge);
    EXPECT_EQ(bridge->viewModel()->setup().deviceName, "ESN-7");

    window->closeButton()->click();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window->isVisible());
}

TEST(UpdaterWindowView, StatesSwitchThePanelsAndKeepTheProgressUntilTheNextReport)
{
    UpdaterScreen screen;
    screen.open(UpdaterViewModelWrapper::make());
    UpdaterView* view = screen.view();
    int hooks = 0;
    view->customSwitchStateAction = [&hooks] { ++hooks; };

    view->updateUIToState(3);
    EXPECT_EQ(hooks, 1);
    EXPECT_TRUE(view->updateProcessView->isVisible());
    view->setProgress(QStringLiteral("Programming 50%"), 0.5f);
    EXPECT_DOUBLE_EQ(view->progrssConstraint(), view->progressBar->width() * 0.5);
    EXPECT_EQ(view->progressValue->width() * 2, view->progressBar->width());
    EXPECT_EQ(view->progressLabel->text(), QStringLiteral("Programming 50%"));
    EXPECT_DOUBLE_EQ(alpha(view->progressLabel), 0.4);
    screen.save("updater-progress");

    // The boot-code download cannot be cancelled; the progress state after it
    // can, with the button still dimmed.
    view->updateUIToState(6);
    EXPECT_FALSE(view->cancelButton->isRecognizerEnabled());
    EXPECT_DOUBLE_EQ(alpha(view->cancelButton), 0.4);
    view->updateUIToState(3);
    EXPECT_TRUE(view->cancelButton->isRecognizerEnabled());
    EXPECT_DOUBLE_EQ(alpha(view->cancelButton), 0.4);
    EXPECT_EQ(view->progressValue->width() * 2, view->progressBar->width());
    EXPECT_EQ(hooks, 1);

    view->updateUIToState(5);
    EXPECT_EQ(view->resultLabel->text(), QStringLiteral("Firmware update failed"));
    EXPECT_EQ(textColour(view->resultLabel), ColorSet::Destructive());
    EXPECT_EQ(view->resultIconName, QStringLiteral("FailIcon"));
    view->updateUIToState(4);
    EXPECT_TRUE(view->resultView->isVisible());
    EXPECT_EQ(view->resultLabel->text(), QStringLiteral("Firmware is updated"));
    EXPECT_EQ(textColour(view->resultLabel), ColorSet::Accent());
    EXPECT_EQ(view->resultIconName, QStringLiteral("UpdateOK"));
    screen.save("updater-result");

    // A number outside the states changes nothing.
    view->updateUIToState(9);
    view->updateUIToState(-1);
    EXPECT_TRUE(view->resultView->isVisible());

    view->updateUIToState(7);
    EXPECT_TRUE(view->reconnectView->isVisible());
    EXPECT_EQ(view->powerImage->imageName(), QStringLiteral("powerCycle"));
    EXPECT_TRUE(view->powerImage->animates());
    const int frame = view->powerImage->frame();
    EXPECT_TRUE(screen.pump([&] { return view->powerImage->frame() != frame; }));
    screen.save("updater-reconnect");

    // The error page carries the updater's title as the others do.
    view->updateUIToState(8);
    EXPECT_TRUE(view->errorView->isVisible());
    EXPECT_TRUE(view->titleStack->isVisible());
    EXPECT_EQ(ibBackgroundColor(view->reinstallButton), ColorSet::Secondary());
    // No support address in the settings: no link.
    EXPECT_FALSE(view->supportLink->isVisible());
    screen.save("updater-error");

    view->updateUIToState(1);
    EXPECT_TRUE(view->connectionView->isVisible());
    EXPECT_TRUE(view->titleStack->isVisible());
    for (QWidget* panel : {view->mainView, view->errorView, view->resultView})
        EXPECT_FALSE(panel->isVisible());
}

// An Osmuth on firmware 1.05, the server's newest 1.13: listed, selected and
// shown with both versions and INSTALL UPDATE in the accent colour.
TEST(UpdaterWindowView, TheFoundPedalIsShownWithItsVersionsAndTheListSlidesOpenAndShut)
{
    VmRig rig;
    UpdaterScreen screen;
    rig.repository->answerWith(release(1, 13));
    auto bridge = openFor(rig, screen, "Osmuth", true);
    UpdaterView* view = screen.view();
    ASSERT_TRUE(screen.pump([&] { return view->infoView->isVisible() && bridge->isUpdateAvailable() == 2; }))
        << bridge->getState() << " " << bridge->getName().toStdString() << " " << bridge->isUpdateAvailable()
        << view->infoView->isVisible();
    ASSERT_TRUE(screen.pump([&] { return view->availableVerisonValueLabel->text() == QStringLiteral("1.13"); }));
    EXPECT_EQ(view->deviceNameLabel->text(), QStringLiteral("Osmuth"));
    EXPECT_EQ(view->deviceVersionValueLabel->text(), QStringLiteral("1.05"));
    EXPECT_FALSE(view->deviceImage->pixmap().isNull());
    // The engine reports the pedal many times a second: its picture is drawn
    // once, not at every report.
    const qint64 drawn = view->deviceImage->pixmap().cacheKey();
    ASSERT_TRUE(view->rightPanelController->rowView(0));
    QLabel* rowPicture = view->rightPanelController->rowView(0)->image;
    const qint64 rowDrawn = rowPicture->pixmap().cacheKey();
    const auto applied = std::make_shared<std::atomic<int>>(0);
    const auto show = bridge->deviceDataUpdated.get();
    bridge->deviceDataUpdated.set([show, applied](UpdaterDevicePtr device) {
        show(std::move(device));
        // Runs after the view's own work for the report.
        performOnMainThread([applied] { ++*applied; });
    });
    ASSERT_TRUE(screen.pump([&] { return *applied >= 3; }));
    EXPECT_EQ(view->deviceImage->pixmap().cacheKey(), drawn);
    EXPECT_EQ(rowPicture->pixmap().cacheKey(), rowDrawn);
    EXPECT_FALSE(view->isEuroRackActive());
    EXPECT_EQ(view->updateButtonLabel->text(), QStringLiteral("INSTALL UPDATE"));
    EXPECT_DOUBLE_EQ(alpha(view->updateButton), 1.0);
    EXPECT_EQ(ibBackgroundColor(view->updateButton), ColorSet::Accent());
    EXPECT_EQ(textColour(view->availableVerisonLabel), ColorSet::Accent());
    EXPECT_EQ(textColour(view->availableVerisonValueLabel), ColorSet::Accent());
    EXPECT_TRUE(view->localFileLink->isVisible());
    EXPECT_FALSE(view->localUpdateButton->isVisible());
    // The badge counts the list, which this window offers.
    ASSERT_TRUE(screen.pump([&] { return view->rightPanelBadge->isVisible(); }));
    EXPECT_EQ(view->rightPanelLabel->text(), QStringLiteral("1"));
    EXPECT_TRUE(view->rightPanelButton->isVisible());
    screen.save("updater-device");

    // The list button opens the list to 74 and shuts it again, animated.
    view->rightPanelButton->click();
    EXPECT_TRUE(view->isRightPanelShown);
    EXPECT_EQ(view->rightPanelAnimation()->duration(), 200);
    ASSERT_TRUE(screen.pump([&] { return view->rightPanelAnimation()->state() == QAbstractAnimation::Stopped; }));
    EXPECT_DOUBLE_EQ(view->rightPanelConstraint(), 74);
    EXPECT_EQ(view->rightPanel->width(), 74);
    UpdaterRightPanelViewController* list = view->rightPanelController;
    ASSERT_EQ(list->numberOfRows(), 1);
    UpdaterDeviceCell* row = list->rowView(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->height(), UpdaterRightPanelViewController::rowHeight);
    EXPECT_EQ(row->name->text(), QStringLiteral("Osmuth"));
    EXPECT_FALSE(row->isChainedRibbonView->isVisible());
    screen.save("updater-device-list");
    // Selecting the pedal in the list shuts the list.
    QTest::mouseClick(list->collectionView, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_FALSE(view->isRightPanelShown);
    ASSERT_TRUE(screen.pump([&] { return view->rightPanelAnimation()->state() == QAbstractAnimation::Stopped; }));
    EXPECT_DOUBLE_EQ(view->rightPanelConstraint(), 0);
    view->rightPanelButton->click();
    view->rightPanelButton->click();
    ASSERT_TRUE(screen.pump([&] { return view->rightPanelAnimation()->state() == QAbstractAnimation::Stopped; }));
    EXPECT_DOUBLE_EQ(view->rightPanelConstraint(), 0);

    // Closing: the view goes, the engine lists nothing more for this window.
    screen.window->close();
    EXPECT_EQ(screen.closes, 1);
    EXPECT_FALSE(bridge->viewModel()->scanning());
}

// A Eurorack module's picture stands lower than a pedal's, whole and in its
// own proportions.
TEST(UpdaterWindowView, AEurorackModuleIsShownWithTheLowerPicture)
{
    VmRig rig;
    UpdaterScreen screen;
    rig.repository->answerWith(release(1, 13));
    auto bridge = openFor(rig, screen, "Rubrix", false);
    UpdaterView* view = screen.view();
    ASSERT_TRUE(screen.pump([&] {
        return view->infoView->isVisible() && view->availableVerisonValueLabel->text() == QStringLiteral("1.13");
    }));
    EXPECT_EQ(view->deviceNameLabel->text(), QStringLiteral("Rubrix"));
    EXPECT_TRUE(view->isEuroRackActive());
    EXPECT_EQ(view->deviceImage->height(), 96);
    const QPixmap picture = view->deviceImage->pixmap();
    ASSERT_FALSE(picture.isNull());
    const QSizeF shown = picture.deviceIndependentSize();
    EXPECT_NEAR(shown.height(), 96, 1);
    EXPECT_NEAR(shown.width(), 40, 1);
    // The texts under the picture keep their room.
    EXPECT_GE(view->deviceTypeLabel->y(), view->deviceImage->geometry().bottom());
    EXPECT_LE(view->updateButton->geometry().bottom(), view->infoView->height());
    screen.save("updater-device-eurorack");
}

// Install acts from availability 2 on; while the newest version is still
// being looked up (1) a press does nothing, and a cancel reaches the engine.
TEST(UpdaterWindowView, InstallWaitsForTheLookupAndCancelAndRetryAlwaysReachTheEngine)
{
    VmRig rig;
    UpdaterScreen screen;
    rig.repository->answerWith(release(1, 5, false, {{"1904_0105_fwu.syx", rig.image("Tivik", "0105", 2)}}));
    auto bridge = openFor(rig, screen, "Tivik", false);
    UpdaterView* view = screen.view();
    StateLog log(*bridge);
    ASSERT_TRUE(screen.pump([&] { return view->infoView->isVisible() && bridge->isUpdateAvailable() == 3; }));
    // Selected anew while the newest version is looked up again: 1 until it comes.
    rig.repository->hold();
    bridge->selectDevice(0);
    ASSERT_EQ(bridge->isUpdateAvailable(), 1);
    EXPECT_TRUE(screen.pump([&] { return view->updateButtonLabel->text() == QStringLiteral("LATEST INSTALLED"); }));
    EXPECT_DOUBLE_EQ(alpha(view->updateButton), 0.4);
    EXPECT_EQ(ibBackgroundColor(view->updateButton), ColorSet::Secondary());
    EXPECT_NEAR(textColour(view->availableVerisonLabel).alphaF(), 0.8, 0.01);
    // It takes no click meanwhile, and says why.
    EXPECT_FALSE(view->updateButton->isEnabled());
    EXPECT_TRUE(view->installNote->isVisible());
    EXPECT_EQ(view->installNote->text(), QStringLiteral("Looking for the newest firmware..."));
    view->updateButton->click();
    EXPECT_FALSE(log.seen(3));

    // Cancel in the progress state with availability 1 still reaches the engine.
    view->updateUIToState(3);
    view->cancelButton->click();
    EXPECT_TRUE(screen.pump([&] { return view->progressLabel->text() == QStringLiteral("Canceling..."); }));

    // The lookup answers the installed version: REINSTALL UPDATE, which installs.
    rig.repository->releaseHeld();
    ASSERT_TRUE(screen.pump([&] { return bridge->isUpdateAvailable() == 3; }));
    view->updateUIToState(2);
    EXPECT_EQ(view->updateButtonLabel->text(), QStringLiteral("REINSTALL UPDATE"));
    EXPECT_EQ(textColour(view->updateButtonLabel), ColorSet::SecondaryText());
    EXPECT_DOUBLE_EQ(alpha(view->updateButton), 1.0);
    EXPECT_TRUE(view->updateButton->isEnabled());
    EXPECT_FALSE(view->installNote->isVisible());
    view->updateButton->click();
    EXPECT_TRUE(screen.pump([&] { return log.seen(3); }));
    EXPECT_TRUE(screen.pump([&] { return view->resultLabel->text() == QStringLiteral("Firmware is updated"); }));
    drain(*bridge);
}

TEST(UpdaterWindowView, RetryFromTheErrorPanelSearchesAgainWithNoDevice)
{
    VmRig rig;
    UpdaterScreen screen;
    auto bridge = bridgeFor(rig, false);
    UpdaterView* view = screen.open(bridge)->updaterView();
    EXPECT_EQ(bridge->isUpdateAvailable(), 0);
    // The engine's error state after a lost device.
    view->updateUIToState(8);
    ASSERT_TRUE(view->errorView->isVisible());
    view->reinstallButton->click();
    EXPECT_TRUE(screen.pump([&] { return view->connectionView->isVisible(); }));
}

// A chosen file that is not firmware of the pedal gets the alert with only
// CANCEL; a compatible one is written at once.
TEST(UpdaterWindowView, ALocalFileIsCheckedAndAnUnsuitableOneAlerts)
{
    VmRig rig;
    UpdaterScreen screen;
    rig.repository->answerWith(release(1, 5));
    auto bridge = openFor(rig, screen, "Tivik", false);
    UpdaterView* view = screen.view();
    StateLog log(*bridge);
    ASSERT_TRUE(screen.pump([&] { return view->infoView->isVisible() && bridge->isLocalUpdateAvailable(); }));

    const std::string folder = rig.dir.path.string();
    QFile(QString::fromStdString(folder + "/FW.DFU")).open(QIODevice::WriteOnly);
    QStringList answer{QString::fromStdString(folder + "/FW.DFU")};
    FileDialogService::OpenRequest asked;
    FileDialogService::setOpenAnswer([&](const FileDialogService::OpenRequest& request) {
        asked = request;
        return std::optional<QStringList>(answer);
    });
    struct Reset {
        ~Reset() { FileDialogService::setOpenAnswer(nullptr); }
    } reset;
    view->localFileLink->click();
    EXPECT_EQ(asked.title, QStringLiteral("Choose a file"));
    EXPECT_TRUE(asked.multipleSelection);
    EXPECT_EQ(asked.nameFilters,
              (QStringList{QStringLiteral("Firmware files (*.syx *.dfu)"), QStringLiteral("All files (*)")}));
    // The alert comes after the action has returned.
    EXPECT_FALSE(view->shownAlert());
    ASSERT_TRUE(screen.pump([&] { return view->shownAlert() != nullptr; }));
    AlertViewController* alert = view->shownAlert();
    EXPECT_EQ(alert->alertTitle->text(), QStringLiteral("ATTENTION"));
    EXPECT_EQ(alert->alertDescription->text(), QStringLiteral("FIRMWARE FILE IS NOT COMPATIBLE WITH DEVICE TYPE."));
    EXPECT_EQ(alert->explanation->text(), QStringLiteral("Please try with a correct firmware file."));
    EXPECT_FALSE(alert->closeButton->isVisible());
    EXPECT_EQ(alert->closeButton->text(), QStringLiteral("CLOSE"));
    EXPECT_TRUE(alert->cancelButton->isVisible());
    EXPECT_EQ(alert->cancelButton->text(), QStringLiteral("CANCEL"));
    EXPECT_EQ(alert->geometry(), view->rect());
    screen.save("updater-alert");
    alert->cancelButton->click();
    EXPECT_FALSE(view->isAlertShown);
    EXPECT_EQ(bridge->getState(), 2);

    // A firmware image of the pedal, reached through a link, beside a text
    // file: the update starts at once with the image's own path.
    const std::string image = rig.image("Tivik", "0106", 2);
    const std::string link = folder + "/chosen.syx";
    std::filesystem::create_symlink(image, link);
    QFile(QString::fromStdString(folder + "/b.txt")).open(QIODevice::WriteOnly);
    answer = {QString::fromStdString(link), QString::fromStdString(folder + "/b.txt")};
    QStringList installed;
    screen.window->setOnUpdated([&installed](const QString& version) { installed.append(version); });
    view->localFileLink->click();
    EXPECT_FALSE(view->isAlertShown);
    EXPECT_TRUE(screen.pump([&] { return log.seen(3); }));
    EXPECT_TRUE(screen.pump([&] { return view->resultLabel->text() == QStringLiteral("Firmware is updated"); }));
    // The opener is told what the pedal now runs, once it is back.
    EXPECT_TRUE(screen.pump([&] { return !installed.isEmpty(); }));
    EXPECT_EQ(installed, QStringList{QStringLiteral("1.06")});
    drain(*bridge);
    QFile written(QString::fromStdString(image));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray imageBytes = written.readAll();
    EXPECT_EQ(rig.recorded(), std::vector<unsigned char>(imageBytes.begin(), imageBytes.end()));
}

// No firmware found: the error panel says why and keeps the local-file way
// open. A pedal that goes in the middle of an update: the result says the
// update was interrupted; back in its bootloader, the pedal is shown waiting
// there, never with the firmware it had.
TEST(UpdaterWindowView, AFailedLookupAndAnInterruptedUpdateSayWhyAndWhatToDo)
{
    VmRig rig;
    UpdaterScreen screen;
    rig.repository->answerWith(nullptr);
    auto bridge = openFor(rig, screen, "Tivik", false);
    UpdaterView* view = screen.view();
    ASSERT_TRUE(screen.pump([&] { return view->errorView->isVisible(); }));
    EXPECT_TRUE(view->errorDetailLabel->isVisible());
    EXPECT_EQ(view->errorDetailLabel->text(), QStringLiteral("No firmware was found for this pedal."));
    EXPECT_TRUE(view->errorFileLink->isVisible());
    screen.save("updater-error-reason");

    const std::string image = rig.image("Tivik", "0106", 60);
    FileDialogService::setOpenAnswer([&](const FileDialogService::OpenRequest&) {
        return std::optional<QStringList>(QStringList{QString::fromStdString(image)});
    });
    struct Reset {
        ~Reset() { FileDialogService::setOpenAnswer(nullptr); }
    } reset;
    // The pedal's ports go a third of the way in, as on a server that keeps
    // the sends of an open port going nowhere.
    rig.scan.hub->setGonePortsTakeMessages(true);
    std::atomic<bool> unplugged{false};
    auto shown = bridge->loadProcessUpdated.get();
    bridge->loadProcessUpdated.set([&, shown](const QString& message, float value) {
        const bool third = message.startsWith(QStringLiteral("Programming ")) && message.endsWith(QLatin1Char('%')) &&
                           message.mid(12).chopped(1).toInt() >= 30;
        if (third && !unplugged.exchange(true))
            rig.scan.hub->unplug(rig.port);
        shown(message, value);
    });
    view->errorFileLink->click();
    ASSERT_TRUE(screen.pump([&] { return view->resultView->isVisible() && !bridge->viewModel()->jobRunning(); }))
        << "unplugged " << unplugged << ", state " << bridge->getState() << ", progress "
        << view->progressLabel->text().toStdString();
    EXPECT_TRUE(unplugged);
    EXPECT_EQ(view->resultLabel->text(), QStringLiteral("Firmware update failed"));
    EXPECT_TRUE(view->resultDetailLabel->isVisible());
    EXPECT_EQ(view->resultDetailLabel->text(),
              QStringLiteral("The update was interrupted. Connect the pedal again to finish it."));
    screen.save("updater-interrupted");

    rig.repository->answerWith(release(1, 6));
    rig.plug("Tivik", "0105", true);
    ASSERT_TRUE(screen.pump([&] { return view->infoView->isVisible() && view->bootloaderNote->isVisible(); }));
    EXPECT_EQ(view->deviceVersionValueLabel->text(), QStringLiteral("BOOTLOADER"));
    ASSERT_TRUE(screen.pump([&] { return view->updateButtonLabel->text() == QStringLiteral("INSTALL UPDATE"); }));
    screen.save("updater-bootloader");

    // The file it was being given finishes it from there.
    view->localFileLink->click();
    ASSERT_TRUE(screen.pump([&] { return view->resultLabel->text() == QStringLiteral("Firmware is updated"); }))
        << "state " << bridge->getState() << ", progress " << view->progressLabel->text().toStdString() << ", "
        << view->resultDetailLabel->text().toStdString();
    ASSERT_TRUE(screen.pump([&] { return view->infoView->isVisible() && !bridge->viewModel()->jobRunning(); }));
    EXPECT_TRUE(screen.pump([&] { return view->deviceVersionValueLabel->text() == QStringLiteral("1.06"); }));
    EXPECT_FALSE(view->bootloaderNote->isVisible());
}

// Two pedals behind one pair of ports are chained: a click on either alerts
// once, selects nothing, and the alert's CLOSE closes the updater.
TEST(UpdaterWindowView, AChainedPedalAlertsOnceAndItsCloseClosesTheUpdater)
{
    VmRig rig;
    UpdaterScreen screen;
    auto first = UpdaterScan::pedal("Tivik", "0105", false, {0x19, 0x04, 0x01, 0x02, 0x03, 0x04});
    auto second = UpdaterScan::pedal("Tivik", "0105", false, {0x19, 0x04, 0x05, 0x06, 0x07, 0x08});
    rig.pedal = first;
    rig.scan.hub->plugInterface("Tivik MIDI 1", {first, second});
    rig.scan.scanner->startDemon();
    ASSERT_TRUE(rig.scan.waitFor([&] {
        const auto listed = rig.scan.device(*first);
        return listed && listed->online && listed->isChained;
    }));
    auto bridge = bridgeFor(rig, true);
    UpdaterView* view = screen.open(bridge)->updaterView();
    ASSERT_TRUE(screen.pump([&] { return view->rightPanelController->numberOfRows() >= 1; }));
    view->rightPanelButton->click();
    UpdaterRightPanelViewController* list = view->rightPanelController;
    ASSERT_TRUE(screen.pump([&] { return list->rowView(0) && list->rowView(0)->isChainedRibbonView->isVisible(); }));
    int selections = 0;
    list->deviceSelected = [&selections] { ++selections; };
    // Below the rows: nothing.
    QTest::mouseClick(list->collectionView, Qt::LeftButton, {},
                      QPoint(30, list->numberOfRows() * UpdaterRightPanelViewController::rowHeight + 10));
    EXPECT_FALSE(view->isAlertShown);
    QTest::mouseClick(list->collectionView, Qt::LeftButton, {}, QPoint(30, 20));
    list->onClick(0);
    EXPECT_EQ(selections, 0);
    EXPECT_EQ(bridge->getState(), 0);
    ASSERT_TRUE(view->shownAlert());
    EXPECT_EQ(view->findChildren<AlertViewController*>().size(), 1);
    EXPECT_EQ(view->shownAlert()->alertTitle->text(), QStringLiteral("RECONNECT PEDALS"));
    EXPECT_TRUE(view->shownAlert()->explanation->isVisible());
    EXPECT_TRUE(view->shownAlert()->explanation->text().isEmpty());
    view->shownAlert()->closeButton->click();
    EXPECT_EQ(screen.closes, 1);
    EXPECT_FALSE(screen.window->isVisible());
    EXPECT_FALSE(bridge->viewModel()->scanning());
}

TEST(UpdaterWindowView, TheSupportLinkOpensAMailToTheAddressOfTheSettings)
{
    UpdaterScreen screen;
    auto settings = std::make_shared<UpdaterFixtures::MemorySettings>();
    settings->setText("updater_support_email", "help@example.org");
    Platform::ScopedServices services([&](PlatformServices& s) { s.settings = settings; });
    MailHandler handler;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &handler, "open");
    screen.open(UpdaterViewModelWrapper::make());
    UpdaterView* view = screen.view();
    view->updateUIToState(8);
    ASSERT_TRUE(view->supportLink->isVisible());
    view->supportLink->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    ASSERT_EQ(handler.urls.size(), 1);
    EXPECT_EQ(handler.urls.front().toString(), QStringLiteral("mailto:help@example.org"));
}

// The debug mode on in the settings before the first read: the updater says
// so, and leaves the mode controller's handler, the main window's, in place.
TEST(UpdaterWindowView, TheDebugModeOfTheSettingsIsShownInTheTitleRow)
{
    UpdaterScreen screen;
    auto settings = std::make_shared<UpdaterFixtures::MemorySettings>();
    settings->setBoolean("updater_debug_mode_enabled", true);
    Platform::ScopedServices services([&](PlatformServices& s) { s.settings = settings; });
    auto& mode = ModeController::sharedInstance();
    bool heard = false;
    mode.onModeChanged.set([&heard](bool) { heard = true; });
    screen.open(UpdaterViewModelWrapper::make());
    EXPECT_TRUE(screen.view()->debugIndicatorString->isVisible());
    EXPECT_EQ(screen.view()->debugIndicatorString->text(), QStringLiteral("Debug Mode: Prod Server"));
    ASSERT_TRUE(mode.onModeChanged);
    mode.onModeChanged.get()(true);
    EXPECT_TRUE(heard);
    mode.onModeChanged.set(nullptr);
    Updater::ModeControllerInfrastructure::setDebugModeEnabled(false);
}

TEST(UpdaterViews, CloseButtonHoverCellPicturesAlertsAndSplash)
{
    screentest::Application application;
    QWidget host;
    ASSERT_TRUE(screentest::showAndExpose(host, QRect(40, 40, 300, 300)));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    auto* close = new CloseButton(&host);
    close->move(10, 10);
    close->show();
    ASSERT_TRUE(close->hasIcon());
    EXPECT_TRUE(close->isIconShown());
    QEnterEvent enter(QPointF(8, 8), QPointF(8, 8), QPointF(8, 8));
    QCoreApplication::sendEvent(close, &enter);
    EXPECT_TRUE(close->isIconShown());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(close, &leave);
    EXPECT_FALSE(close->isIconShown());
    QCoreApplication::sendEvent(close, &enter);
    EXPECT_TRUE(close->isIconShown());
    int clicks = 0;
    close->onClick = [&clicks] { ++clicks; };
    QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(clicks, 1);

    // Picture widths follow the picture's proportions; a row given a device
    // without a picture keeps the last one.
    EXPECT_FALSE(UpdaterStyle::deviceImage(0x1906).isNull());
    EXPECT_FALSE(UpdaterStyle::deviceImage(0x1907).isNull());
    EXPECT_TRUE(UpdaterStyle::deviceImage(0x1341).isNull());
    EXPECT_TRUE(UpdaterStyle::deviceImage(0xFFFF).isNull());
    UpdaterDeviceCell cell(&host);
    cell.resize(74, 58);
    cell.configure(UpdaterDeviceWrapper::makeWithName(QStringLiteral("CendralJQ"), 0x1801), 2);
    // The JQ's drawing is 140 by 72.
    const double jq = 140.0 / 72.0;
    EXPECT_NEAR(cell.widthConstraint, 38 * jq, 1e-9);
    EXPECT_NEAR(cell.image->pixmap().deviceIndependentSize().width(), 38 * jq, 1);
    EXPECT_EQ(UpdaterStyle::aspectRatio(0x1341), 0);
    EXPECT_EQ(cell.index, 2);
    auto bare = UpdaterDeviceWrapper::makeWithName(QStringLiteral(""), 0x1344);
    bare->isConnectionUnsupported = true;
    cell.configure(bare, 3);
    EXPECT_NEAR(cell.widthConstraint, 38 * jq, 1e-9);
    EXPECT_FALSE(cell.image->pixmap().isNull());
    EXPECT_TRUE(cell.isChainedRibbonView->isVisibleTo(&cell));
    cell.configure(nullptr, 5);
    EXPECT_EQ(cell.index, 3);

    // A button of an alert whose callback was never set leaves it up.
    AlertViewController sheet(&host);
    sheet.setup(UpdaterUI::UpdaterAlertTypes::anotherInstanceIsRunning, QStringLiteral("orvel"));
    EXPECT_EQ(sheet.alertDescription->text(), QStringLiteral("ANOTHER COPY OF ORVEL IS ALREADY RUNNING."));
    EXPECT_EQ(sheet.alertTitle->font().bold(), true);
    EXPECT_EQ(sheet.explanation->font().pointSizeF(), 11);
    sheet.resize(300, 300);
    sheet.show();
    sheet.closeButton->click();
    EXPECT_TRUE(sheet.isVisible());

    auto* splash = SplashScreenController::createForVersion(QStringLiteral("9"), &host);
    QCoreApplication::setApplicationVersion(QString());
    splash->viewDidLoad();
    EXPECT_EQ(splash->versionLabel->text(), QStringLiteral("Updater V.9"));

    auto& mode = ModeController::sharedInstance();
    EXPECT_EQ(&mode, &ModeController::sharedInstance());
}

} // namespace

#include "UpdaterWindowScreenTests.moc"
