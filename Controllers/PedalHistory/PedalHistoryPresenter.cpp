#include "Controllers/PedalHistory/PedalHistoryControllerPresenter.h"

#include "Controllers/PedalHistory/PedalHistoryControllerInterractor.h"

void PedalHistoryControllerPresenter::historyUpdated(const PedalHistoryControllerModel& model)
{
    if (output_)
        output_->historyUpdated(model.entries, model.selectedIndex);
}

void PedalHistoryControllerPresenter::historyAdded(const PedalHistoryModel& entry)
{
    if (output_)
        output_->historyAdded(entry);
}

void PedalHistoryControllerPresenter::historyRewrited(const PedalHistoryModel& entry, std::int32_t index)
{
    if (output_)
        output_->historyRewrited(entry, index);
}

void PedalHistoryControllerPresenter::clearHistoryList()
{
    if (clearCallback_)
        clearCallback_();
}

void PedalHistoryControllerPresenter::currentDeviceConnectionUpdated(bool connected)
{
    if (connectionCallback_)
        connectionCallback_(connected);
}

void PedalHistoryControllerPresenter::historyActivate(std::int32_t index)
{
    if (interactor_)
        interactor_->historyActivate(index);
}
