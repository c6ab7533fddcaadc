/*
 * Sits between the preset table, which works in rows, and the owner, which works in slot numbers.
 * Updates from the bridge change the model first and then notify the delegate, so the delegate
 * reads the new state. Commands go from the stored row selection through slotsOf to the owner.
 * Replacing a preset and exporting take several calls, with a dialog or a request in between. The
 * owner and the delegates may be null, and the step that needs them is then skipped.
 */
#include "UI/Controllers/PedalPresets/PedalPresetsAdapter.h"

#include "SystemLayer/AppNotificationCenter.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Seams/FileDialogService.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Common/Widgets/ContextMenu/MenuConstructor.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"

#include <QMainWindow>

#include <algorithm>
#include <set>

void PedalPresetsAdapter::link(PedalPresetsAdapterOwner* given) { owner_ = given; }

// ---- from the bridge ----

void PedalPresetsAdapter::modelUpdated(Rows presets)
{
    model.setModel(std::move(presets));
    if (delegate)
        delegate->modelUpdate();
}

void PedalPresetsAdapter::presetUpdated(const PedalPresetCellModelPtr& preset)
{
    if (!preset)
        return;
    // A number outside the list leaves the model unchanged, yet the delegate is still told. It
    // receives the slot number, not a row.
    model.updatePreset(preset);
    if (delegate)
        delegate->presetUpdated(preset->presetNumber);
}

void PedalPresetsAdapter::filterUpdated(std::optional<std::vector<int>> indexes, bool isActive)
{
    model.setFilter(std::move(indexes));
    if (delegate) {
        delegate->modelUpdate();
        delegate->iconFilterUpdated(isActive);
    }
    filterIsActive = isActive;
}

void PedalPresetsAdapter::dragSessionUpdated(bool active)
{
    if (delegate)
        delegate->dragSessionUpdated(active);
}

void PedalPresetsAdapter::currentDeviceConnectionUpdated(bool connected)
{
    if (delegate)
        delegate->currentDeviceConnectionUpdated(connected);
}

void PedalPresetsAdapter::backupProgressUpdated(float progress, const QString& message)
{
    if (createBackupViewControllerDelegate)
        createBackupViewControllerDelegate->backupProgressUpdated(progress, message);
}

void PedalPresetsAdapter::backupCreated(bool success)
{
    if (createBackupViewControllerDelegate)
        createBackupViewControllerDelegate->backupCreated(success);
}

void PedalPresetsAdapter::selectionUpdated(int number)
{
    activePresetIndex = number;
    // The selection holds the row that shows the slot; none when the filter hides it.
    const auto row = model.rowOfSlot(number);
    currentSelectedCells = row ? std::optional<std::vector<int>>(std::vector<int>{*row}) : std::nullopt;
    if (delegate)
        delegate->selectionUpdated(number);
}

void PedalPresetsAdapter::selectionUpdatedBool(bool selected)
{
    if (delegate)
        delegate->selectionUpdatedBool(selected);
}

void PedalPresetsAdapter::showSaveDialog(const QString& fileName)
{
    const auto path = FileDialogService::getSavePath(
        nullptr, {QStringLiteral("Export preset(s)"), QStringLiteral("syx"), fileName + QStringLiteral(".syx")});
    // No path means the dialog was cancelled, so nothing is written and no failure is reported.
    if (!path || path->isEmpty() || !owner_)
        return;
    // A file that could not be written is said so; the old one stays as it was.
    if (!owner_->savePedalPresetVectorToFile(*path) && delegate)
        delegate->exportFailed();
}

void PedalPresetsAdapter::presetsNotWritten(int pedalType, const QList<QPair<int, QString>>& slots)
{
    if (delegate)
        delegate->presetsNotWritten(pedalType, slots);
}

void PedalPresetsAdapter::clearPresetsList()
{
    model.removeAllPresets();
    if (delegate)
        delegate->clearPresetsList();
}

void PedalPresetsAdapter::presetStateUpdated(const std::map<int, int>& states)
{
    model.updatePresetStates(states);
    // Goes by the slots in the map, including those the model skipped for lying outside its list.
    if (delegate)
        for (const auto& [slot, state] : states)
            delegate->presetUpdated(slot);
}

// ---- queries ----

void PedalPresetsAdapter::storeSelectedRows(const std::vector<int>& rows)
{
    // Stored in ascending order without repeats: {3, 1, 3} becomes {1, 3}.
    std::vector<int> sorted(rows);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    currentSelectedCells = std::move(sorted);
}

// Gives the records in row order whatever the order of the input. Repeated rows count once, and
// rows outside the table or without a record are dropped, so the result can be shorter than the
// input or empty.
std::vector<PedalPresetCellModelPtr> PedalPresetsAdapter::cellsOf(const std::vector<int>& rows) const
{
    std::set<int> ordered(rows.begin(), rows.end());
    std::vector<PedalPresetCellModelPtr> cells;
    const auto& shown = model.getModel();
    for (const int row : ordered)
        if (row >= 0 && static_cast<std::size_t>(row) < shown.size() && shown[static_cast<std::size_t>(row)])
            cells.push_back(shown[static_cast<std::size_t>(row)]);
    return cells;
}

PedalPresetsAdapter::ShortcutFlags PedalPresetsAdapter::getShortcutsEnabled(const std::vector<int>& rows) const
{
    const auto cells = cellsOf(rows);
    // A lone empty or reserved slot gets the default flags. In a larger selection such slots do
    // not matter here.
    if (cells.size() == 1 && (cells.front()->isEmpty || cells.front()->isReserved))
        return {};
    return {currentDeviceConnected, currentDeviceConnected && copyBufferNotEmpty, currentDeviceConnected};
}

// With filter {4, 1}, rows 0 and 1 give slots 4 and 1: the order follows the rows, not the slot
// numbers.
std::vector<int> PedalPresetsAdapter::slotsOf(const std::vector<int>& rows) const
{
    std::vector<int> slots;
    for (const auto& cell : cellsOf(rows))
        slots.push_back(cell->presetNumber);
    return slots;
}

std::vector<int> PedalPresetsAdapter::selectedSlots() const
{
    return currentSelectedCells ? slotsOf(*currentSelectedCells) : std::vector<int>{};
}

// ---- commands ----

void PedalPresetsAdapter::doubleClickRow(int number)
{
    if (currentDeviceConnected && owner_)
        owner_->activatePreset(number);
}

void PedalPresetsAdapter::copy_()
{
    if (currentSelectedCells && owner_)
        owner_->copy(selectedSlots());
}

// The first half of a paste: it notes the target and asks for confirmation, and
// confirmPresetReplace does the rest. With several rows selected, the topmost one is the target.
void PedalPresetsAdapter::paste()
{
    const auto slots = selectedSlots();
    if (slots.empty())
        return;
    // Holds a slot number, already converted from the row. It is set before the delegate is asked,
    // so an answer given within that call finds it.
    selectedRow = slots.front();
    if (delegate)
        delegate->showPresetReplaceConfirmation(this);
}

void PedalPresetsAdapter::confirmPresetReplace(bool confirmed)
{
    if (confirmed && selectedRow >= 0 && owner_)
        owner_->paste(selectedRow);
    // Cleared whatever the answer was, so a second confirmation does not paste again.
    selectedRow = -1;
}

void PedalPresetsAdapter::rename(bool)
{
    // With no row selected there is nothing to rename.
    if (!currentSelectedCells || currentSelectedCells->empty() || !delegate)
        return;
    const auto& rows = *currentSelectedCells;
    // The delegate edits a table cell, so it gets the row itself, the topmost of the selection.
    // renameCell later turns that row into a slot number.
    delegate->startRenameCell(*std::min_element(rows.begin(), rows.end()));
}

void PedalPresetsAdapter::renameCell(int row, const QString& name)
{
    const auto& shown = model.getModel();
    if (row < 0 || static_cast<std::size_t>(row) >= shown.size() || !shown[static_cast<std::size_t>(row)] || !owner_)
        return;
    owner_->rename(shown[static_cast<std::size_t>(row)]->presetNumber, name);
}

void PedalPresetsAdapter::exportPresets()
{
    // Asks the owner to read the presets. Choosing the file and saving are done separately, in
    // showSaveDialog.
    if (currentSelectedCells && owner_)
        owner_->readPedalPresetsToVectorRequest(selectedSlots());
}

void PedalPresetsAdapter::readFromPedal()
{
    const auto slots = selectedSlots();
    if (!slots.empty() && owner_)
        owner_->readPedalPresetRequest(slots.front());
}

void PedalPresetsAdapter::startDragSession()
{
    if (!currentSelectedCells || activeDragSession)
        return;
    // Raised before the owner is called, so repeated starts during one drag are ignored until
    // endDragSession lowers it.
    activeDragSession = true;
    if (owner_)
        owner_->startDragSession(selectedSlots());
}

void PedalPresetsAdapter::startDragSession(int selectedIndex)
{
    // Takes the given row instead of the stored selection. A row that shows no record starts
    // nothing.
    const auto slots = slotsOf({selectedIndex});
    if (owner_ && !slots.empty())
        owner_->startDragSessionSingle(slots.front());
}

void PedalPresetsAdapter::endDragSession()
{
    activeDragSession = false;
    if (owner_)
        owner_->endDragSession();
}

void PedalPresetsAdapter::copyFromPresetLibrary(int targetCellIndex)
{
    const auto slots = slotsOf({targetCellIndex});
    if (owner_ && !slots.empty())
        owner_->copyFromPresetLibrary(slots.front());
}

void PedalPresetsAdapter::readButtonPressed()
{
    if (owner_)
        owner_->readPedalPresetRequest();
}

void PedalPresetsAdapter::writeButtonPressed()
{
    if (owner_)
        owner_->writePedalPresetRequest();
}

void PedalPresetsAdapter::createButtonPressed(const QString& name, const QString& description)
{
    if (owner_)
        owner_->createBackupPedalPresetRequestWithName(name, description);
}

void PedalPresetsAdapter::stopProcess(std::function<void()> completion)
{
    // The owner receives the completion; without an owner it is dropped uncalled.
    if (owner_)
        owner_->canceBackup(std::move(completion));
}

void PedalPresetsAdapter::interruptButtonPressed()
{
    if (owner_)
        owner_->interruptBackupPedalPresetRequest();
}

// ---- the slot menu

std::vector<bool> PedalPresetsAdapter::menuFlags(const std::vector<int>& rows, bool* several) const
{
    // Counts the records found, not the rows given, so a row listed twice is still a single
    // choice. The flags are matched by position, so their order must agree with the menus built
    // from them.
    const auto cells = cellsOf(rows);
    if (several)
        *several = cells.size() > 1;
    const bool on = currentDeviceConnected;
    if (cells.size() == 1 && (cells.front()->isEmpty || cells.front()->isReserved))
        return {false, false, false, false};
    if (cells.size() > 1)
        return {false, on, false, false};
    // The third entry also needs something in the copy buffer.
    return {on, on, on && copyBufferNotEmpty, on};
}

void PedalPresetsAdapter::rightClickWithSelected(const std::vector<int>& rows, QPoint globalPosition)
{
    // No menu opens over an open sheet, or without a main window whose content can hold it.
    if (sheetIsOpen && sheetIsOpen())
        return;
    QMainWindow* window = PopupWindowView::firstMainWindow();
    QWidget* content = window ? window->centralWidget() : nullptr;
    if (!content)
        return;
    bool several = false;
    const auto flags = menuFlags(rows, &several);
    OrvelContextMenu* menu = several ? MenuConstructor::createPedalMultiPresetMenu(this, this, flags)
                                     : MenuConstructor::createPedalPresetMenu(this, this, flags);
    if (!menu)
        return;
    // Set once the menu exists, so a menu that could not be made leaves no selection behind.
    selectedCellsForMenu = rows;
    // Any menu that closes ends this one's selection.
    menu->subscribeToDeinitNotification(this, [this](const AppNotification&) {
        // Runs once: after clearing the rows it removes this adapter's observer, so the next menu
        // has to subscribe again.
        selectedCellsForMenu.reset();
        AppNotificationCenter::defaultCenter().removeObserver(this);
    });
    menu->showMenu(QPointF(content->mapFromGlobal(globalPosition)));
}
