// The editor's knobs in the real main window, on the real engine against the
// pedal-sim program over JACK, one run per protocol: a drag and a typed value
// on a Ruvenna's knob reach the pedal's live state and a turn of the pedal's
// own knob reaches the editor; on a Parrow a drag reaches the pedal as a
// parameter frame, the pedal's knob comes back, and in P1 assignment a badge
// click assigns the knob.

#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "Editor/EditorModel.h"
#include "JackTestSupport.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "Supporting/AppDelegate.h"
#include "UI/Common/ControllerFactory.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobTextFields.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/EditorView.h"
#include "UI/Controllers/EditorPanel/NewEditorPanelViewController.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"

#include "App/SystemLayer/StoreTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace std::chrono_literals;

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Pumps the window's events until the simulator printed `line`.
bool waitForLine(e2e::SimProcess& sim, const std::string& line)
{
    return pumpUntil([&] {
        return sim.waitForOutput([&](const std::string& text) { return text.find(line + "\n") != std::string::npos; },
                                 20ms);
    });
}

void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A drag of `up` points upward from the knob's middle, in steps of ten.
void dragUp(QWidget* knob, int up)
{
    const QPoint start = knob->rect().center();
    mouse(knob, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int travelled = 10; travelled <= up; travelled += 10)
        mouse(knob, QEvent::MouseMove, start - QPoint(0, travelled), Qt::NoButton, Qt::LeftButton);
    mouse(knob, QEvent::MouseButtonRelease, start - QPoint(0, up), Qt::LeftButton, Qt::NoButton);
}

// The value a plain drag of `up` points gives from `start` on a knob of that range.
std::int32_t draggedValue(std::int32_t start, double min, double max, double up)
{
    const double from = (start - min + 0.5) / (max - min + 1);
    const double n = std::clamp(from + up / 255, 0.0, 1.0);
    const auto count = static_cast<std::int64_t>(std::trunc(max - min)) + 1;
    const auto k = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(n * count)), 0, count - 1);
    return static_cast<std::int32_t>(k + static_cast<std::int64_t>(std::trunc(min)));
}

std::shared_ptr<Editor::Control> nodeOf(RadialSliderControlView* knob)
{
    return std::static_pointer_cast<Editor::Control>(knob->model()->node());
}

// The window as the application builds it, the engine on JACK, the pedal
// pedal of the model code given to start() current.
class KnobsInTheWindow : public ::testing::Test {
protected:
    void start(const std::string& code, const std::string& knobOption, bool byteOpcode)
    {
        E2E_JACK_BACKEND_OR_SKIP(jack);
        backend = jack;
        QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.path()));
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")).clear();

        char serialText[16];
        std::snprintf(serialText, sizeof serialText, "2E%02X%02X7C0103", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
        serial = std::string(serialText) + (byteOpcode ? "0405" : "");
        sim = std::make_unique<e2e::SimProcess>(
            std::vector<std::string>{"--stateful", "--trace", knobOption, code + ":00:0500:" + serial});
        ASSERT_TRUE(sim->waitReady(15s)) << "pedal-sim did not get ready";

        platform.emplace([this](PlatformServices& services) {
            services.midi = backend;
            services.mainThread = OSAL::mainThreadHook();
        });
        auto settings = DeviceManagerSettingsDefault();
        settings.scanPeriod = 100ms;
        settings.scannerStartDelay = 0ms;
        settings.detectorStartDelay = 0ms;
        settings.replyWait = 250ms;
        settings.esnTimeoutMs = 1000;
        manager = std::make_shared<DeviceManager>(settings);
        previous = Core::Instance()->deviceManager.exchange(manager);

        factory.emplace(ControllerFactory::Startup{});
        delegate.emplace(nullptr);
        window.emplace();
        auto* controller = new MainWindowController;
        controller->setTerminate([] {});
        controller->setScreens(MainWindowController::factoryScreens(&*factory));
        window->setController(controller);
        controller->viewDidLoad();
        delegate->applicationDidFinishLaunching(&*window, false);
        window->resize(1400, 900);
        window->show();
        panel = controller->findChild<NewEditorPanelViewController*>();
        ASSERT_TRUE(panel);

        // A loaded machine may take a while to list the pedal.
        ASSERT_TRUE(pumpUntil(
            [&] {
                device = manager->getDevice(serial);
                return device && device->getState() == DeviceConnectionState::Connected;
            },
            90s))
            << "the engine did not find the pedal";
        manager->setCurrentDevice(device);
        ASSERT_TRUE(pumpUntil([&] { return panel->currentEditor() != nullptr; })) << "no editor was shown";
        ASSERT_TRUE(pumpUntil([&] { return panel->currentEditor()->selectedPageIndex() == 0; }));
        started = true;
    }

    void TearDown() override
    {
        if (window) {
            window->hide();
            window.reset();
        }
        delegate.reset();
        factory.reset();
        sim.reset();
        device.reset();
        if (manager) {
            Core::Instance()->deviceManager.store(previous);
            manager->terminate();
            manager.reset();
        }
        platform.reset();
    }

    // The knob of the shown page captioned `caption`, once its node holds the
    // pedal's value.
    RadialSliderControlView* knob(const QString& caption)
    {
        RadialSliderControlView* found = nullptr;
        EXPECT_TRUE(pumpUntil([&] {
            for (auto* view : panel->currentEditor()->findChildren<RadialSliderControlView*>())
                if (view->isVisible() && view->name->text() == caption && nodeOf(view)->value.load() >= 0)
                    found = view;
            return found != nullptr;
        })) << caption.toStdString();
        return found;
    }

    int argc = 1;
    char name[10] = "e2e_tests";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    storetest::TempFolder folder;
    decltype(MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack)) backend;
    std::string serial;
    std::unique_ptr<e2e::SimProcess> sim;
    std::optional<Platform::ScopedServices> platform;
    std::shared_ptr<DeviceManager> manager;
    std::shared_ptr<DeviceManager> previous;
    std::optional<ControllerFactory> factory;
    std::optional<AppDelegate> delegate;
    std::optional<MainWindow> window;
    NewEditorPanelViewController* panel = nullptr;
    std::shared_ptr<DC::BaseDevice> device;
    bool started = false;
};

TEST_F(KnobsInTheWindow, TheRuvennasSpringKnobByDragTypedValueAndThePedalsHand)
{
    start("0x1304", "--knob=Spring=123", false);
    if (!started)
        return;
    RadialSliderControlView* spring = knob(QStringLiteral("SPRING"));
    ASSERT_TRUE(spring);
    const auto node = nodeOf(spring);

    const std::int32_t before = spring->model()->getValue();
    dragUp(spring, 40);
    const std::int32_t dragged = draggedValue(before, spring->minV, spring->maxV, 40);
    EXPECT_EQ(spring->value(), dragged);
    EXPECT_TRUE(waitForLine(*sim, "set Spring " + std::to_string(node->value.load())))
        << "the drag's value did not reach the pedal\n" << sim->output();

    // Typed: the value editor's value for 40.
    const QPoint middle = spring->rect().center();
    mouse(spring, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    mouse(spring, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
    mouse(spring, QEvent::MouseButtonDblClick, middle, Qt::LeftButton, Qt::LeftButton);
    mouse(spring, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(spring->isEntryOpen());
    spring->editableValueText->selectAll();
    for (const auto& [key, text] : {std::pair{Qt::Key_4, "4"}, std::pair{Qt::Key_0, "0"}, std::pair{Qt::Key_Return, "\r"}}) {
        QKeyEvent typedKey(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QCoreApplication::sendEvent(spring->editableValueText, &typedKey);
    }
    EXPECT_FALSE(spring->isEntryOpen());
    EXPECT_TRUE(waitForLine(*sim, "set Spring 40"))
        << "the typed value did not reach the pedal\n" << sim->output();
    // An echo of the drag's value may pass first.
    EXPECT_TRUE(pumpUntil([&] { return spring->valueText->text().startsWith(QStringLiteral("40")); }))
        << spring->valueText->text().toStdString();

    // The pedal's own knob turns to 123.
    ASSERT_TRUE(sim->signal(SIGUSR1));
    EXPECT_TRUE(pumpUntil([&] { return spring->value() == 123 && spring->valueText->text() == "123"; }))
        << spring->value() << " " << spring->valueText->text().toStdString();
    EXPECT_NEAR(spring->normalValue, (123 - spring->minV) / (spring->maxV - spring->minV), 1e-9);
}

TEST_F(KnobsInTheWindow, TheParrowsMixKnobAndItsP1Badge)
{
    start("0x1201", "--knob=14=100", true);
    if (!started)
        return;
    RadialSliderControlView* mix = knob(QStringLiteral("MIX"));
    ASSERT_TRUE(mix);
    const auto node = nodeOf(mix);
    dragUp(mix, 30);
    EXPECT_TRUE(waitForLine(*sim, "param 14 " + std::to_string(node->value.load())))
        << "the drag did not reach the pedal\n" << sim->output();

    ASSERT_TRUE(sim->signal(SIGUSR1));
    EXPECT_TRUE(pumpUntil([&] { return mix->value() == 100 && mix->valueText->text() == "100"; }))
        << mix->value() << " " << mix->valueText->text().toStdString();

    // P1 assignment: every assignable knob shows its badge.
    const auto model = panel->currentEditor()->model()->model();
    model->setState(Editor::State::AssignP1);
    RadialSliderControlView* assignable = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        for (auto* view : panel->currentEditor()->findChildren<RadialSliderControlView*>())
            if (view->isVisible() && view->model()->getIsAssignable() && view->assignContainer->isVisible())
                assignable = view;
        return assignable != nullptr;
    })) << "no badge appeared";
    for (auto* view : panel->currentEditor()->findChildren<RadialSliderControlView*>()) {
        if (view->isVisible() && !view->model()->getIsAssignable()) {
            EXPECT_FALSE(view->assignContainer->isVisible()) << view->name->text().toStdString();
        }
    }
    const QString id = assignable->model()->controlId;
    QWidget* badge = assignable->assignContainer;
    mouse(badge, QEvent::MouseButtonPress, badge->rect().center(), Qt::LeftButton, Qt::LeftButton);
    mouse(badge, QEvent::MouseButtonRelease, badge->rect().center(), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(pumpUntil([&] {
        return assignable->assignTag->text() == "(P1)" && model->currentState.load() == Editor::State::Normal &&
               !assignable->assignContainer->isVisible();
    })) << assignable->assignTag->text().toStdString();
    const auto legacy = std::dynamic_pointer_cast<DC::LegacyPedal>(device);
    ASSERT_TRUE(legacy);
    EXPECT_TRUE(pumpUntil([&] { return legacy->getAssignment().p1 == id.toStdString(); }))
        << "the Parrow holds " << legacy->getAssignment().p1;
}

} // namespace
