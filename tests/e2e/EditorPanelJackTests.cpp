// The editor panel's router and presenter on the real engine against the
// pedal-sim program over JACK: the panel is asked to show the pedal's editor,
// a knob's edit reaches the pedal, and a knob turned on the pedal reaches the
// knob's value observer on the main thread.

#include "PlatformServices.h"
#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "EventCenter/Events.h"
#include "JackTestSupport.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/EditorPanelRouter.h"
#include "UI/Controllers/EditorPanel/EditorPanelPresenter.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include "Core/TestSupport/MainQueue.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Stands in for the panel's controller: it keeps the output it is handed and logs the ids it is
// told to show. Removals leave no trace, so a filled list stays filled.
class RecordingInput : public EditorInput {
public:
    void setOutput(EditorOutput* given) override { output = given; }
    void showEditor(const QString& id) override { shown.push_back(id); }
    void removeEditor(const QString&) override {}

    // Borrowed, not owned, and null until setOutput is called; the test reads it after an id has
    // been shown.
    EditorOutput* output = nullptr;
    std::vector<QString> shown;
};

// The first control wrapper bound to `id` in the wrapper tree, group states included.
std::shared_ptr<UIEditorControl> findControl(const std::shared_ptr<UIEditorView>& view, const QString& id)
{
    // An unset view counts as "not found", so callers can pass optional parts of an editor
    // unchecked.
    if (!view)
        return nullptr;
    // The view itself is tried before its descendants, and childs before group states, so with a
    // duplicate id the outermost, earliest match wins.
    if (auto control = std::dynamic_pointer_cast<UIEditorControl>(view); control && control->controlId == id)
        return control;
    for (const auto& child : view->childs)
        if (auto found = findControl(child, id))
            return found;
    if (const auto group = std::dynamic_pointer_cast<UIEditorGroup>(view))
        for (const auto& state : group->getStates())
            if (auto found = findControl(state, id))
                return found;
    return nullptr;
}

// Searches the control panel first, then the tabs in order, and the central view last; null when
// none holds the id.
std::shared_ptr<UIEditorControl> findControl(const EditorModelWrapper& editor, const QString& id)
{
    if (auto found = findControl(editor.controlPanel, id))
        return found;
    for (const auto& tab : editor.tabs)
        for (const auto& view : tab->views)
            if (auto found = findControl(view, id))
                return found;
    return findControl(editor.centralView, id);
}

// One pedal model's run. The wrapper id to edit and the simulator's knob name are separate fields,
// though they match in both rows below.
struct Case {
    const char* model;
    std::uint16_t fidpid;
    const char* control;
    int edit;
    const char* editLine;
    const char* knob;
    int turned;
};

// Found by GoogleTest through argument-dependent lookup, so a failure names the model instead of
// dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.model; }

class EditorPanelOnJack : public ::testing::TestWithParam<Case> {};

TEST_P(EditorPanelOnJack, EditsReachThePedalAndItsKnobsReachTheEditor)
{
    const Case c = GetParam();
    E2E_JACK_BACKEND_OR_SKIP(backend);
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so these locals
    // are declared before it and outlive it.
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    TestMainQueue main;

    char serialText[16];
    // The process id varies two bytes of the serial, so runs side by side seldom clash. The masks
    // keep each within seven bits, as MIDI data bytes must be: process 1000 gives 07 and 68, hence
    // 2C07687C0103.
    std::snprintf(serialText, sizeof serialText, "2C%02X%02X7C0103", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    // The Kavrinth-platform models have serial numbers of eight bytes.
    const std::string serial = std::string(serialText) + ((c.fidpid >> 8) == 0x12 ? "0405" : "");
    e2e::SimProcess sim({"--stateful", "--trace", std::string("--knob=") + c.knob + "=" + std::to_string(c.turned),
                         std::string(c.model) + ":00:0500:" + serial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    auto settings = DeviceManagerSettingsDefault();
    settings.scanPeriod = 100ms;
    settings.scannerStartDelay = 0ms;
    settings.detectorStartDelay = 0ms;
    settings.replyWait = 250ms;
    settings.esnTimeoutMs = 1000;
    auto manager = DeviceManager::create(settings);
    // The manager swapped out here is kept for the teardown to put back.
    const auto previous = Core::Instance()->deviceManager.exchange(manager);
    // A byte-opcode pedal that becomes current has its edit state read, and
    // the control changes arriving meanwhile are dropped: its first time
    // format report comes once that read is over.
    const bool readsEditState = (c.fidpid >> 8) == 0x12;
    // Latches on the first report. The subscription is made before the pedal becomes current, so
    // that report cannot slip by; being atomic, the flag may be set from another thread.
    std::atomic<bool> settled{false};
    const auto timeFormat = DC::Events::subscribe<DC::Events::EventName::TimeFormatUpdated>(
        manager->eventBus, [&](const DTO::TimeFormatUpdated&) { settled = true; }, DC::Events::Delivery::BusQueue);

    std::shared_ptr<DC::BaseDevice> device;
    ASSERT_TRUE(main.pumpUntil(
        [&] {
            device = manager->getDevice(serial);
            return device && device->getState() == DeviceConnectionState::Connected;
        },
        30s))
        << "the engine did not find the pedal";
    manager->setCurrentDevice(device);
    ASSERT_TRUE(main.pumpUntil([&] { return manager->getCurrentDevice() == device; }, 30s));

    {
        // Made after the pedal became current, as when the library panel started the engine first.
        RecordingInput input;
        // Declared after input, so the router is destroyed first and the presenter's pointer to
        // input does not dangle. The enclosing block ends both before the manager is terminated.
        EditorPanelRouter router;
        auto* presenter = dynamic_cast<EditorPanelPresenter*>(router.getPresenter());
        ASSERT_NE(presenter, nullptr);
        presenter->linkController(&input);
        ASSERT_TRUE(main.pumpUntil([&] { return !input.shown.empty(); }, 30s));
        EXPECT_EQ(input.shown.front().toStdString(), serial);

        const auto editor = input.output->getEditor(QString::fromStdString(serial));
        ASSERT_TRUE(editor);
        const auto control = findControl(*editor, c.control);
        ASSERT_TRUE(control) << c.control;
        // 0x1201 >> 8 is 0x12, so the Parrow waits here; 0x1304 gives 0x13 and the Ruvenna goes
        // straight on.
        if (readsEditState) {
            ASSERT_TRUE(main.pumpUntil([&] { return settled.load(); }, 30s)) << "the edit state was not read";
        }

        control->setValue(c.edit);
        // The newline closes the match, so "set Spring 87" is not found in a longer number such as
        // 870.
        EXPECT_TRUE(sim.waitForOutput(
            [&](const std::string& text) { return text.find(std::string(c.editLine) + "\n") != std::string::npos; },
            30s))
            << sim.output();

        // One call on another thread turns this false for good.
        std::atomic<bool> onMain{true};
        std::vector<int> seen;
        const auto mainThread = std::this_thread::get_id();
        control->registerValueObserver([&](std::int32_t value, std::int32_t, std::int32_t) {
            onMain = onMain && std::this_thread::get_id() == mainThread;
            seen.push_back(value);
        });
        // The signal makes the simulator turn its knob to the value given in --knob. Waiting for
        // its own "knob" line first tells a turn that never happened from one that never reached
        // the editor.
        ASSERT_TRUE(sim.signal(SIGUSR1));
        ASSERT_TRUE(sim.waitForOutput(
            [&](const std::string& text) {
                return text.find(std::string("knob ") + c.knob + "\n") != std::string::npos;
            },
            15s));
        // Just the last value is compared, since reports of the earlier edit may still arrive
        // ahead of the turn.
        EXPECT_TRUE(main.pumpUntil([&] { return !seen.empty() && seen.back() == c.turned; }, 30s)) << sim.output();
        EXPECT_TRUE(onMain.load());
        // The observer captures seen and onMain by reference, so it has to go before they do.
        control->removeValueObserver();
    }

    // The global manager is restored before this one terminates, so Core no longer hands out a
    // manager that is shutting down. The simulator stops last, once the engine is done with it.
    device.reset();
    Core::Instance()->deviceManager.store(previous);
    manager->terminate();
    manager.reset();
    sim.stop();
}

// In each row the edited and turned values differ, 87 and 123 or 90 and 100, so neither check can
// pass on the other's value. The model names become test name suffixes, which must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Models, EditorPanelOnJack,
                         ::testing::Values(Case{"Ruvenna", 0x1304, "Spring", 87, "set Spring 87", "Spring", 123},
                                           Case{"Parrow", 0x1201, "14", 90, "param 14 90", "14", 100}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.model); });

} // namespace
