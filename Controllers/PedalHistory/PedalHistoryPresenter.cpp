/*
 * Relays the interactor's reports to the screen and the screen's restore request back to the
 * interactor. History content goes to the output object, while clearing and connection state go to
 * separately registered callbacks; a receiver that is not set just misses the report.
 */
#include "Controllers/PedalHistory/PedalHistoryPresenter.h"

#include "Controllers/PedalHistory/PedalHistoryInterractor.h"

void PedalHistoryPresenter::historyUpdated(const PedalHistoryPanelModel& model)
{
    if (output_)
        output_->historyUpdated(model.entries, model.selectedIndex);
}

void PedalHistoryPresenter::historyAdded(const PedalHistoryModel& entry)
{
    if (output_)
        output_->historyAdded(entry);
}

void PedalHistoryPresenter::historyRewrited(const PedalHistoryModel& entry, std::int32_t index)
{
    if (output_)
        output_->historyRewrited(entry, index);
}

void PedalHistoryPresenter::clearHistoryList()
{
    if (clearCallback_)
        clearCallback_();
}

void PedalHistoryPresenter::currentDeviceConnectionUpdated(bool connected)
{
    if (connectionCallback_)
        connectionCallback_(connected);
}

void PedalHistoryPresenter::historyActivate(std::int32_t index)
{
    // The interactor is held by plain pointer and not owned, so it must outlive any call made
    // here.
    if (interactor_)
        interactor_->historyActivate(index);
}
