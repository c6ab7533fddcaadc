#pragma once

#include "Controllers/PedalHistory/PedalHistoryInterractorOutput.h"
#include "Controllers/PedalHistory/PedalHistoryPanelModel.h"

#include <functional>
#include <memory>
#include <mutex>

class PedalHistoryInterractor;

// Where the history tab's presenter reports: the screen's bridge. Every
// report comes on the main thread.
class PedalHistoryPresenterOutput {
public:
    virtual ~PedalHistoryPresenterOutput() = default;
    virtual void historyUpdated(const std::vector<PedalHistoryModel>& entries, std::int32_t selectedIndex) = 0;
    virtual void historyAdded(const PedalHistoryModel& entry) = 0;
    virtual void historyRewrited(const PedalHistoryModel& entry, std::int32_t index) = 0;
};

// The history tab's reports and its restore request.
class PedalHistoryPresenter : public PedalHistoryInterractorOutput {
public:
    explicit PedalHistoryPresenter(PedalHistoryInterractor* interactor) : interactor_(interactor) {}

    void setOutput(std::shared_ptr<PedalHistoryPresenterOutput> output) { output_ = std::move(output); }
    void registerClearHistoryListCallback(std::function<void()> callback) { clearCallback_ = std::move(callback); }
    void registerCurrentDeviceConnectionUpdatedCallback(std::function<void(bool)> callback)
    {
        connectionCallback_ = std::move(callback);
    }

    // ---- from the interactor
    void historyUpdated(const PedalHistoryPanelModel& model) override;
    void historyAdded(const PedalHistoryModel& entry) override;
    void historyRewrited(const PedalHistoryModel& entry, std::int32_t index) override;
    void clearHistoryList() override;
    void currentDeviceConnectionUpdated(bool connected) override;

    // ---- from the bridge: the pedal returns to that entry.
    void historyActivate(std::int32_t index);

private:
    PedalHistoryInterractor* interactor_;
    std::shared_ptr<PedalHistoryPresenterOutput> output_;
    std::function<void()> clearCallback_;
    std::function<void(bool)> connectionCallback_;
};
