#pragma once

#include "Controllers/CentralPedalPanel/CentralPedalPanelInterractorOutput.h"
#include "Controllers/CentralPedalPanel/CentralPedalPanelModel.h"
#include "Registry/DeviceType.h"
#include "ParameterTables/TimeDelay.h"
#include "DispatchQueue/DispatchQueue.h"
#include "EventCenter/EventBus.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class DeviceManager;
namespace Editor {
class EditorModel;
}
class LEDBlincker;

// How the central panel's threads wait: the output thread's pause after each
// pass and the debounce of parameter "19". Tests give one they step.
class CentralPanelSleeper {
public:
    virtual ~CentralPanelSleeper() = default;
    // The output thread's pause.
    virtual void pause(std::chrono::milliseconds period) = 0;
    // Waits on `condition` (with `lock` held on entry and on return) until
    // `done` holds or the period has passed.
    virtual void waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                         std::chrono::milliseconds period, const std::function<bool()>& done) = 0;
    // Wakes a pause or wait in progress early: the panel is closing.
    virtual void wake() {}
    // A worker with nothing to do: waits on `condition` (with `lock` held on
    // entry and on return) until `ready` holds, so that an idle panel wakes
    // no thread. The clock's own wait has no bound; by default it returns at once.
    virtual void rest(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                      const std::function<bool()>& ready)
    {
        (void)lock;
        (void)condition;
        (void)ready;
    }

    // The clock's own waits.
    static std::shared_ptr<CentralPanelSleeper> standard();
};

// The central panel's event subscriptions, the user's actions on the core
// and its control-change path: the per-model rules, the mapping through the
// pedal's editor model, the pending changes per pedal and the output thread
// that writes them every 20 ms (and rests while none is pending), parameter
// "19" only after 500 ms of rest.
//
// Event handlers run on the main thread; sendParameterChange on the
// parameter queue's worker; the output thread and the debounce queue on
// their own threads.
class CentralPedalPanelInterractor {
public:
    using DevicePtr = std::shared_ptr<DC::Pedal>;
    using Values = std::map<std::string, std::int32_t>;

    static constexpr std::chrono::milliseconds outputPeriod{20};
    static constexpr std::chrono::milliseconds debounceWait{500};
    static constexpr const char* debouncedParameter = "19";

    // Starts the output thread.
    explicit CentralPedalPanelInterractor(
        std::shared_ptr<CentralPanelSleeper> sleeper = CentralPanelSleeper::standard());
    // Closes, if close was not called.
    ~CentralPedalPanelInterractor();
    CentralPedalPanelInterractor(const CentralPedalPanelInterractor&) = delete;
    CentralPedalPanelInterractor& operator=(const CentralPedalPanelInterractor&) = delete;

    void setPresenter(std::shared_ptr<CentralPedalPanelInterractorOutput> presenter)
    {
        presenter_ = std::move(presenter);
    }
    // Subscribes to the nine events on the engine's device manager's bus.
    void start();
    // Ends the subscriptions (no handler runs once it returns), stops the output thread
    // and the debounce queue and clears the LED state switchers it set.
    void close();

    // ---- the user's actions (main thread)
    void pedalSelectedByUser(const DevicePtr& device);
    void setPresentationStyle(CentralPanelPresentationStyle style);
    void pauseLiistener();
    void resumeListener();
    void drop();
    // The pedals the view shows now (all, until it says). A lamp of a pedal
    // out of sight blinks without a word to the main thread: its newest
    // state is kept, and handed on when the pedal comes into sight.
    void setPedalsInSight(const std::vector<DevicePtr>& devices);

    // ---- the control-change path
    // Where the pedals' editor models come from: by default the editor
    // panel's, as the EditorModels installed. Set before changes arrive.
    using EditorModelSource = std::function<std::shared_ptr<Editor::EditorModel>(const std::string& serialNumber)>;
    void setEditorModelSource(EditorModelSource source);
    // From the parameter queue's worker: one change of the pedal with that
    // serial number (the current pedal when empty).
    void sendParameterChange(const std::string& name, std::int32_t value, const std::string& serialNumber);
    bool getMappedValue(const std::string& serialNumber, const std::string& name, std::int32_t value,
                        std::int32_t& result, bool toDevice) const;
    std::int32_t getMappedValueWithRetry(std::string& name, std::int32_t value, bool toDevice,
                                         const DevicePtr& device) const;
    static std::string getCurrentEffectNameForChannel(int channel, const DevicePtr& device);
    static std::string removeEffectNameFromCentralPanelParamName(const std::string& effectName,
                                                                 const std::string& parameterName, DC::DeviceType type);

    // ---- the event handlers (main thread)
    void deviceListUpdated(const std::vector<DevicePtr>& devices);
    void currentDeviceUpdated(const DevicePtr& device);
    void currentStateUpdated(const DevicePtr& device, const Values& state);
    void displayUpdated(const DevicePtr& device, const std::string& text);
    void deviceConnectionUpdated(const DevicePtr& device);
    void singleParameterUpdated(const DevicePtr& device, const std::string& name, std::int32_t value);
    void interfaceInformationUpdated(const DevicePtr& device, const Values& values);
    void activeControlUpdated(const std::string& name, std::int32_t value, int deviceType,
                              const std::string& serialNumber);
    void param12Updated(const DevicePtr& device, const std::vector<std::string>& names);

    int activeChannel() const { return activeChannel_.load(); }
    bool followsCurrentDeviceOnly() const { return followCurrentDeviceOnly.load(); }
    const CentralPedalPanelModel& getModel() const { return model; }
    // The changes not yet written, by serial number, then name.
    std::map<std::string, Values> pendingChanges() const;

    static std::shared_ptr<DeviceManager> deviceManager();
    static DevicePtr currentDevice();

private:
    void subscribe();
    void unsubscribe();
    void startOutputTimer();
    void outputPass();
    void debounce(const std::weak_ptr<DC::Pedal>& device, const std::string& serial, std::uint64_t generation);
    // Dropped by the current-only filter.
    bool filteredOut(const DevicePtr& device) const;
    int indexOf(const DevicePtr& device) const;
    void hookUpLeds(const std::vector<DevicePtr>& devices);
    // From a blinker's thread: true when the pedal is out of sight, the
    // lamp's state then kept instead of shown.
    bool keepLampOutOfSight(const DevicePtr& device, const std::string& led, std::int32_t value);
    // The device's value of a control, mapped to the control's side when an
    // editor control of that name exists.
    std::int32_t toControlValue(const DevicePtr& device, const std::string& name, std::int32_t value) const;

    std::shared_ptr<CentralPedalPanelInterractorOutput> presenter_;
    CentralPedalPanelModel model;
    std::atomic<bool> followCurrentDeviceOnly{false};
    std::atomic<int> activeChannel_{0};

    std::vector<DC::Events::Subscription> subscriptions_;
    bool closed_ = false;
    // The blinkers given a state switcher, to clear at close.
    std::vector<std::weak_ptr<LEDBlincker>> hookedBlinkers_;
    // The pedals in sight (every one while `allInSight_`) and the newest
    // state of each lamp blinking out of sight, by pedal, then lamp.
    std::mutex sightMutex_;
    bool allInSight_ = true;
    std::vector<std::weak_ptr<DC::Pedal>> inSight_;
    std::map<std::weak_ptr<DC::Pedal>, Values, std::owner_less<>> lampsOutOfSight_;
    // What the state switchers reach; cleared at close.
    std::shared_ptr<CentralPedalPanelInterractor*> self_ = std::make_shared<CentralPedalPanelInterractor*>(this);

    mutable std::mutex editorSourceMutex;
    EditorModelSource editorModelSource;
    std::shared_ptr<CentralPanelSleeper> sleeper_;
    TimeDelay tapTempo;
    DispatchQueue debounceQueue;
    std::mutex debounceMutex;
    std::condition_variable debounceCondition;
    // The newest parameter "19" of each pedal, by serial number: a newer
    // value of the same pedal replaces it and restarts the wait, one of
    // another pedal leaves it alone.
    struct Debounced {
        std::int32_t value = 0;
        std::uint64_t generation = 0;
    };
    std::map<std::string, Debounced> debounced;
    bool debounceClosed = false;

    // By serial number, then parameter name; absent when nothing is pending.
    std::optional<std::map<std::string, Values>> pendingParameters;
    mutable std::mutex pendingMutex;
    // Told of each change made pending, and of the close.
    std::condition_variable pendingChanged;
    std::atomic<bool> outputRunning{true};
    std::thread outputThread;
};
