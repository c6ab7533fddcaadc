/*
 * Passes drops and pedal selections up to the owner, and keeps the pedal list while telling the
 * delegate of changes to it. receiver_ is a plain pointer, used only while owner_, a QPointer, is
 * not null, so link() must be given the same object for both.
 */
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelAdapter.h"

void CentralPedalPanelAdapter::link(QObject* owner, CentralPedalPanelAdapterOwner* receiver)
{
    owner_ = owner;
    receiver_ = receiver;
}

void CentralPedalPanelAdapter::drop()
{
    if (currentDeviceConnected && owner_)
        receiver_->drop();
}

void CentralPedalPanelAdapter::selectPedal(int index)
{
    if (owner_)
        receiver_->pedalSelectedByUser(static_cast<std::int32_t>(index));
}

void CentralPedalPanelAdapter::setPedalList(const QList<CentralPedalModelData>& list)
{
    pedalList = list;
    if (auto* receiver = delegate())
        receiver->pedalListUpdated(pedalList);
}

// An index outside the list is ignored. The record is stored before the delegate hears of it, and
// is kept even without a delegate.
void CentralPedalPanelAdapter::updatePedal(int index, const CentralPedalModelData& record)
{
    if (index < 0 || index >= pedalList.size())
        return;
    pedalList[index] = record;
    if (auto* receiver = delegate())
        receiver->pedalUpdated(index, record);
}

void CentralPedalPanelAdapter::updatePedalDisplay(int index, const QString& text)
{
    if (index < 0 || index >= pedalList.size())
        return;
    pedalList[index].displayText = text;
    if (auto* receiver = delegate())
        receiver->pedalDisplayUpdated(index, text);
}

void CentralPedalPanelAdapter::dragSessionUpdated(bool active)
{
    if (auto* receiver = delegate())
        receiver->dragSessionUpdated(active);
}
