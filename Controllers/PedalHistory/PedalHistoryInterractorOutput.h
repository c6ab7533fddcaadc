#pragma once

#include "Controllers/PedalHistory/PedalHistoryPanelModel.h"

#include <cstdint>

// The interactor's reports, as its presenter takes them: the presenter
// implements it, so that the interactor does not include the presenter.
class PedalHistoryInterractorOutput {
public:
    virtual ~PedalHistoryInterractorOutput() = default;
    virtual void clearHistoryList() = 0;
    virtual void currentDeviceConnectionUpdated(bool connected) = 0;
    virtual void historyAdded(const PedalHistoryModel& entry) = 0;
    virtual void historyRewrited(const PedalHistoryModel& entry, std::int32_t index) = 0;
    virtual void historyUpdated(const PedalHistoryPanelModel& model) = 0;
};
