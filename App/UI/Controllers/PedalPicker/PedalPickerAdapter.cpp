#include "UI/Controllers/PedalPicker/PedalPickerAdapter.h"

#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Common/Widgets/ContextMenu/MenuConstructor.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"

namespace {

// The delete positions of a shorter list: old and new records matched in
// order by tile; every old record the walk cannot match has gone.
std::vector<int> leftPositions(const std::vector<PedalPickerUIModelPtr>& oldList,
                               const std::vector<PedalPickerUIModelPtr>& newList)
{
    std::vector<int> gone;
    std::size_t next = 0;
    for (std::size_t j = 0; j < oldList.size(); ++j) {
        if (next < newList.size() && oldList[j]->isSameTile(*newList[next]))
            ++next;
        else
            gone.push_back(static_cast<int>(j));
    }
    // Every new record must have matched one old record in order.
    if (next != newList.size())
        gone.clear();
    return gone;
}

} // namespace

PedalPickerAdapter::PedalPickerAdapter(QObject* parent) : QObject(parent) {}

void PedalPickerAdapter::deviceListUpdated(std::vector<PedalPickerUIModelPtr> pedals)
{
    const std::vector<PedalPickerUIModelPtr> old = std::move(pedals_);
    pedals_ = std::move(pedals);
    PedalPickerAdapterDelegate* strip = delegate_.get();
    if (old.empty()) {
        if (strip)
            strip->pedalListUpdated(pedals_);
        return;
    }
    std::vector<int> replace;
    std::vector<int> add;
    std::vector<int> remove;
    for (std::size_t i = 0; i < pedals_.size(); ++i) {
        if (i >= old.size())
            add.push_back(static_cast<int>(i));
        else if (!pedals_[i]->isSameTile(*old[i]) || pedals_[i]->isUpdateRequired != old[i]->isUpdateRequired)
            // A tile is drawn again for another pedal, and for its pedal's
            // firmware (plugged in again after an update elsewhere).
            replace.push_back(static_cast<int>(i));
    }
    if (pedals_.size() < old.size()) {
        remove = leftPositions(old, pedals_);
        // Records that cannot be matched in order (pedals of one model that
        // left and came back in another order): every tile is made anew.
        if (remove.size() != old.size() - pedals_.size()) {
            if (strip)
                strip->pedalListUpdated(pedals_);
            return;
        }
    }
    if (strip)
        strip->pedalListUpdated(pedals_, replace, add, remove);
}

void PedalPickerAdapter::deviceUpdateConnection(int index, bool isConnected)
{
    if (index < 0 || static_cast<std::size_t>(index) >= pedals_.size())
        return;
    pedals_[static_cast<std::size_t>(index)]->isPedalConnected = isConnected;
    if (PedalPickerAdapterDelegate* strip = delegate_.get())
        strip->pedalUpdateConnection(index, isConnected);
}

void PedalPickerAdapter::pedalSelected(int index)
{
    selectedPedal_ = index;
    if (wrapper_)
        wrapper_->pedalSelectedByUser(index);
}

void PedalPickerAdapter::pedalRightClicked(int index, QPointF location)
{
    rightClickIndex_ = index;
    // No menu over a sheet, nor without a window to show it in.
    if ((sheetIsOpen && sheetIsOpen()) || !PopupWindowView::firstMainWindow())
        return;
    OrvelContextMenu* menu = MenuConstructor::createPedalPickerMenu(this, this);
    menu->showMenu(location);
}

void PedalPickerAdapter::closePedal(OrvelMenuItem*)
{
    const int selected = selectedPedal_;
    const int closed = rightClickIndex_;
    int next = selected;
    if (closed == selected)
        next = selected >= 1 ? selected - 1 : selected + 1;
    pedalSelected(closed);
    if (wrapper_)
        wrapper_->pedalClosedByUser(closed, next);
    rightClickIndex_ = -1;
}
