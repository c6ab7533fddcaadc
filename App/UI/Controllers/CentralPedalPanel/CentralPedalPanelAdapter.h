#pragma once

#include "UI/Controllers/CentralPedalPanel/Model/CentralPedalModelData.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>

// What the adapter hands back to the bridge that owns it.
class CentralPedalPanelAdapterOwner {
public:
    virtual ~CentralPedalPanelAdapterOwner() = default;
    virtual void drop() = 0;
    virtual void pedalSelectedByUser(std::int32_t index) = 0;
};

// What the adapter reports to the view controller. Nothing in this system
// calls it: the panel always shows its 3D view and hears of no drag session.
class CentralPedalPanelAdapterDelegate {
public:
    virtual ~CentralPedalPanelAdapterDelegate() = default;
    virtual void pedalListUpdated(const QList<CentralPedalModelData>& list) = 0;
    virtual void pedalUpdated(int index, const CentralPedalModelData& record) = 0;
    virtual void pedalDisplayUpdated(int index, const QString& text) = 0;
    virtual void dragSessionUpdated(bool active) = 0;
};

// Remembers whether the current pedal's hardware is connected, and carries
// the panel's drops and pedal selections back to the bridge. Main thread only.
class CentralPedalPanelAdapter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The bridge that owns this adapter; held weakly, through its object.
    void link(QObject* owner, CentralPedalPanelAdapterOwner* receiver);
    template <class Owner>
    void link(Owner* owner)
    {
        link(owner, owner);
    }
    void setDelegate(CentralPedalPanelAdapterDelegate* delegate) { delegate_.set(delegate); }
    CentralPedalPanelAdapterDelegate* delegate() const { return delegate_.get(); }

    void setCurrentDeviceConnected(bool connected) { currentDeviceConnected = connected; }
    bool getCurrentDeviceConnected() const { return currentDeviceConnected; }
    // Hands the drop to the bridge while the current pedal is connected.
    void drop();
    void selectPedal(int index);
    const QList<CentralPedalModelData>& getPedalList() const { return pedalList; }

    // The flat presentations' list and the drag-session state, told to the delegate.
    void setPedalList(const QList<CentralPedalModelData>& list);
    void updatePedal(int index, const CentralPedalModelData& record);
    void updatePedalDisplay(int index, const QString& text);
    void dragSessionUpdated(bool active);

private:
    QList<CentralPedalModelData> pedalList;
    QPointer<QObject> owner_;
    CentralPedalPanelAdapterOwner* receiver_ = nullptr;
    WeakDelegate<CentralPedalPanelAdapterDelegate> delegate_;
    bool currentDeviceConnected = false;
};
