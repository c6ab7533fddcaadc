/*
 * Holds the history list for its delegate and reports changes at two speeds. Additions,
 * replacements and clearing reach the delegate at once, while a rewrite only raises needToUpdate_,
 * so several rewrites between two ticks cause a single refresh.
 */
#include "UI/Controllers/PedalHistory/PedalHistoryAdapter.h"

#include <QTimer>

PedalHistoryAdapter::PedalHistoryAdapter(TickSource tickSource, QObject* parent) : QObject(parent)
{
    // With an outside source no timer is made and timer_ stays null. The callback holds a bare
    // this, so the source must not call it after the adapter is gone.
    if (tickSource) {
        tickSource([this] { tick(); });
        return;
    }
    timer_ = new QTimer(this);
    // Despite its name, fps is used as a period in seconds: 1.0 gives 1000 ms, and 2.0 would give
    // 2000.
    timer_->setInterval(static_cast<int>(fps * 1000));
    connect(timer_, &QTimer::timeout, this, &PedalHistoryAdapter::tick);
    timer_->start();
}

void PedalHistoryAdapter::historyAdded(Entry history)
{
    needToUpdate_ = true;
    historyList_.push_back(std::move(history));
    // A fourth entry gets index 3. The delegate is told before selectedHistory_ moves, so during
    // its callback the former selection still stands.
    const int index = static_cast<int>(historyList_.size()) - 1;
    if (auto* owner = delegate_.get())
        owner->historyAdded(index);
    selectedHistory_ = index;
}

void PedalHistoryAdapter::historyRewrited(const UIHistoryPedalModel& history, int at)
{
    if (at < 0 || at >= historyList_.size())
        return;
    // The entry is shared, so it changes in place for its other holders too. An index outside the
    // list was dropped above.
    auto stored = historyList_[at];
    stored->finalValue = history.finalValue;
    stored->stringFinalValue = history.stringFinalValue;
    stored->stringValue = history.stringValue;
    stored->date = history.date;
    needToUpdate_ = true;
}

void PedalHistoryAdapter::historyUpdated(QList<Entry> history, int selectedIndex)
{
    historyList_ = std::move(history);
    selectedHistory_ = selectedIndex;
    if (auto* owner = delegate_.get())
        owner->historyListUpdated();
}

void PedalHistoryAdapter::clearHistoryList()
{
    historyList_.clear();
    if (auto* owner = delegate_.get())
        owner->clearHistoryList();
}

void PedalHistoryAdapter::currentDeviceConnectionUpdated(bool connected)
{
    if (auto* owner = delegate_.get())
        owner->currentDeviceConnectionUpdated(connected);
    else
        currentDeviceConnected_ = connected;
}

void PedalHistoryAdapter::historyCellDoubleClicked(int row)
{
    // The row goes on unchanged as the history index; selectedHistory_ isn't touched here.
    if (!currentDeviceConnected_)
        return;
    if (owner_)
        owner_->historyActivate(static_cast<std::int32_t>(row));
}

void PedalHistoryAdapter::tick()
{
    if (!needToUpdate_)
        return;
    // Cleared before the callback, so that a change made during it raises the flag again for the
    // next tick.
    needToUpdate_ = false;
    if (auto* owner = delegate_.get())
        owner->historySingleUpdate();
}
