#pragma once

#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Controllers/PedalHistory/TableViewFiles/Models/UIHistoryPedalModel.h"

#include <QList>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

// What the adapter hands back to the bridge that owns it.
class PedalHistoryAdapterOwner {
public:
    virtual ~PedalHistoryAdapterOwner() = default;
    virtual void historyActivate(std::int32_t index) = 0;
};

class PedalHistoryAdapterDelegate {
public:
    virtual ~PedalHistoryAdapterDelegate() = default;
    virtual void historyListUpdated() = 0;
    virtual void historyAdded(int index) = 0;
    // The tick found a waiting change.
    virtual void historySingleUpdate() = 0;
    virtual void clearHistoryList() = 0;
    virtual void currentDeviceConnectionUpdated(bool connected) = 0;
};

// The history tab's copy of the history, the entry the pedal stands at and
// its connection. Every message takes effect at once, in the order it came;
// rewrites are shown at the next tick of the 1 s refresh. Main thread.
class PedalHistoryAdapter : public QObject {
    Q_OBJECT
public:
    using Entry = std::shared_ptr<UIHistoryPedalModel>;
    // A tick source for tests; the default is a 1 s timer of the adapter's own.
    using TickSource = std::function<void(std::function<void()> tick)>;

    explicit PedalHistoryAdapter(TickSource tickSource = {}, QObject* parent = nullptr);

    void link(PedalHistoryAdapterOwner* owner) { owner_ = owner; }
    void setDelegate(PedalHistoryAdapterDelegate* delegate) { delegate_.set(delegate); }
    PedalHistoryAdapterDelegate* delegate() const { return delegate_.get(); }

    void historyAdded(Entry history);
    void historyRewrited(const UIHistoryPedalModel& history, int at);
    void historyUpdated(QList<Entry> history, int selectedIndex);
    void clearHistoryList();
    void currentDeviceConnectionUpdated(bool connected);
    // A restore request; dropped while the pedal is disconnected.
    void historyCellDoubleClicked(int row);

    const QList<Entry>& getHistory() const { return historyList_; }
    int getSelectedHistoryIndex() const { return selectedHistory_; }
    bool getCurrentDeviceConnected() const { return currentDeviceConnected_; }
    void setCurrentDeviceConnected(bool connected) { currentDeviceConnected_ = connected; }
    bool needToUpdate() const { return needToUpdate_; }

    // The refresh tick.
    void tick();

    static constexpr double fps = 1.0;

private:
    PedalHistoryAdapterOwner* owner_ = nullptr;
    WeakDelegate<PedalHistoryAdapterDelegate> delegate_;
    QList<Entry> historyList_;
    int selectedHistory_ = -1;
    bool currentDeviceConnected_ = false;
    bool needToUpdate_ = false;
    QTimer* timer_ = nullptr;
};
