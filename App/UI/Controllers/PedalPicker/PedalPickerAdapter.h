#pragma once

#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenuDelegate.h"
#include "UI/Controllers/PedalPicker/Models/PedalPickerUIModel.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <vector>

// What the list keeper asks of the picker's bridge.
class PedalPickerAdapterBridge {
public:
    virtual ~PedalPickerAdapterBridge() = default;
    virtual void pedalSelectedByUser(std::int32_t position) = 0;
    virtual void pedalClosedByUser(std::int32_t closed, std::int32_t next) = 0;
};

// What the list keeper tells the strip.
class PedalPickerAdapterDelegate {
public:
    virtual ~PedalPickerAdapterDelegate() = default;
    // The whole list, when the keeper had none before.
    virtual void pedalListUpdated(const std::vector<PedalPickerUIModelPtr>& pedals) = 0;
    // The new list with the positions that show another pedal, are new at
    // the end, or have gone, each ascending.
    virtual void pedalListUpdated(const std::vector<PedalPickerUIModelPtr>& pedals,
                                  const std::vector<int>& replaceIndexes, const std::vector<int>& addIndexes,
                                  const std::vector<int>& deleteIndexes) = 0;
    virtual void pedalUpdateConnection(int index, bool isConnected) = 0;
};

// The picker's list keeper between its bridge and its strip: keeps the tile
// records, works out which tile positions changed, tells the strip, turns a
// click into a selection and a right click into the "Close" menu. Main thread.
class PedalPickerAdapter : public QObject, public OrvelContextMenuDelegate {
    Q_OBJECT
public:
    explicit PedalPickerAdapter(QObject* parent = nullptr);

    void link(PedalPickerAdapterBridge* wrapper) { wrapper_ = wrapper; }
    // True while a sheet that keeps context menus shut is open (the shell
    // hands it over through the screen's bridge); none: none is.
    std::function<bool()> sheetIsOpen;
    void setDelegate(PedalPickerAdapterDelegate* delegate) { delegate_.set(delegate); }
    PedalPickerAdapterDelegate* delegate() const { return delegate_.get(); }

    // ---- from the bridge
    void deviceListUpdated(std::vector<PedalPickerUIModelPtr> pedals);
    void deviceUpdateConnection(int index, bool isConnected);

    // ---- from the strip
    const std::vector<PedalPickerUIModelPtr>& getPedalList() const { return pedals_; }
    void pedalSelected(int index);
    // `location` in the coordinates of the menu's container.
    void pedalRightClicked(int index, QPointF location);

    int selectedPedal() const { return selectedPedal_; }
    int rightClickIndex() const { return rightClickIndex_; }

    // OrvelContextMenuDelegate: only "Close" acts here.
    void closePedal(OrvelMenuItem* item) override;
    void uploadTo(OrvelMenuItem*) override {}
    void rename(OrvelMenuItem*) override {}
    void copy(OrvelMenuItem*) override {}
    void paste(OrvelMenuItem*) override {}
    void duplicate(OrvelMenuItem*) override {}
    void deleteItem(OrvelMenuItem*) override {}
    void deleteAll(OrvelMenuItem*) override {}
    void deletePermanently(OrvelMenuItem*) override {}
    void restore(OrvelMenuItem*) override {}
    void createNewFolder(OrvelMenuItem*) override {}
    void readFromPedal(OrvelMenuItem*) override {}

private:
    PedalPickerAdapterBridge* wrapper_ = nullptr;
    WeakDelegate<PedalPickerAdapterDelegate> delegate_;
    std::vector<PedalPickerUIModelPtr> pedals_;
    int selectedPedal_ = -1;
    int rightClickIndex_ = -1;
};
