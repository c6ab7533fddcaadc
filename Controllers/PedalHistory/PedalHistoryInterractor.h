#pragma once

#include "Controllers/PedalHistory/PedalHistoryInterractorOutput.h"
#include "Controllers/PedalHistory/PedalHistoryPanelModel.h"
#include "EventCenter/EventBus.h"

#include <functional>
#include <memory>
#include <vector>

namespace DC {
class Pedal;
}
class DeviceManager;

// The history tab's event subscriptions and its restore request. It mirrors
// the current pedal's history; its handlers run on the main thread.
class PedalHistoryInterractor {
public:
    using DevicePtr = std::shared_ptr<DC::Pedal>;

    PedalHistoryInterractor() = default;
    ~PedalHistoryInterractor();
    PedalHistoryInterractor(const PedalHistoryInterractor&) = delete;
    PedalHistoryInterractor& operator=(const PedalHistoryInterractor&) = delete;

    void setPresenter(std::shared_ptr<PedalHistoryInterractorOutput> presenter) { presenter_ = std::move(presenter); }
    // Subscribes to the five events on the engine's device manager's bus.
    void start();
    // Ends the five subscriptions: no handler runs once it returns, not even
    // for a push already on its way.
    void close();

    // Returns the current pedal to that entry; nothing for an index outside
    // the entries held or without a current pedal.
    void historyActivate(int index);
    const PedalHistoryPanelModel& model() const { return model_; }

    // ---- the event handlers, on the main thread
    void pedalHistoryUpdateSelector(const DevicePtr& device, const std::vector<PedalHistoryModel>& entries,
                                    const std::function<void()>& completion);
    void singleHistoryAddedSelector(const DevicePtr& device, const PedalHistoryModel& entry);
    void singleHistoryRewritedSelector(const DevicePtr& device, const PedalHistoryModel& entry, std::int32_t index);
    void deviceListUpdateSelector(const std::vector<DevicePtr>& devices);
    void deviceConnectionUpdatedSelector(const DevicePtr& device);

private:
    static std::shared_ptr<DeviceManager> deviceManager();
    static DevicePtr currentDevice();
    static bool isCurrent(const DevicePtr& device);

    std::shared_ptr<PedalHistoryInterractorOutput> presenter_;
    PedalHistoryPanelModel model_;
    std::vector<DC::Events::Subscription> subscriptions_;
};
