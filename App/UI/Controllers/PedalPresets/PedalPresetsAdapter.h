#pragma once

#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenuDelegate.h"
#include "UI/Controllers/PedalPresets/PedalPresetAdapterModel.h"
#include "UI/Common/Seams/CreateBackupViewControllerDelegate.h"
#include "UI/Common/Seams/PedalPresetsBackupAdapterDelegate.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// What the adapter asks of the bridge that owns it: the user's commands, by
// slot number.
class PedalPresetsAdapterOwner {
public:
    virtual ~PedalPresetsAdapterOwner() = default;
    virtual void activatePreset(int index) = 0;
    virtual void copy(const std::vector<int>& rows) = 0;
    virtual void paste(int row) = 0;
    virtual void rename(int row, const QString& name) = 0;
    virtual void startDragSession(const std::vector<int>& rows) = 0;
    virtual void startDragSessionSingle(int row) = 0;
    virtual void endDragSession() = 0;
    virtual void copyFromPresetLibrary(int row) = 0;
    virtual void readPedalPresetRequest() = 0;
    virtual void readPedalPresetRequest(int row) = 0;
    virtual void writePedalPresetRequest() = 0;
    virtual void createBackupPedalPresetRequestWithName(const QString& name, const QString& description) = 0;
    virtual void interruptBackupPedalPresetRequest() = 0;
    virtual void canceBackup(std::function<void()> completion) = 0;
    virtual void readPedalPresetsToVectorRequest(const std::vector<int>& rows) = 0;
    virtual bool savePedalPresetVectorToFile(const QString& path) = 0;
};

// What the preset list's view controller is told by its adapter.
class PedalPresetsAdapterDelegate {
public:
    virtual ~PedalPresetsAdapterDelegate() = default;
    virtual void modelUpdate() {}
    // The slot with this number changed.
    virtual void presetUpdated(int /*index*/) {}
    // Rename the row in place.
    virtual void startRenameCell(int /*row*/) {}
    virtual void dragSessionUpdated(bool /*dragSessionIsActive*/) {}
    virtual void showPresetReplaceConfirmation(class PedalPresetsAdapter* /*adapter*/) {}
    // The pedal's active slot is now this number.
    virtual void selectionUpdated(int /*number*/) {}
    virtual void clearPresetsList() {}
    // False when the other side panel took the focus.
    virtual void selectionUpdatedBool(bool /*selectionIsActive*/) {}
    virtual void currentDeviceConnectionUpdated(bool /*connected*/) {}
    virtual void iconFilterUpdated(bool /*active*/) {}
    // The exported file could not be written.
    virtual void exportFailed() {}
    // A write of a pedal of `pedalType` did not store these slots (number, name).
    virtual void presetsNotWritten(int /*pedalType*/, const QList<QPair<int, QString>>& /*slots*/) {}
};

// The view side's data source and command object of the pedal preset table.
// It keeps the slots in table order with the filter, the selection and a few
// flags, and turns the user's commands into the bridge's requests. Rows the
// table sends become the slot numbers they show before they reach the core,
// so a command acts on the slots the user sees under a filter.
//
// Main thread only, but backupProgressUpdated and backupCreated, which may
// come from the backup's worker thread and reach the sheet on the main thread.
class PedalPresetsAdapter : public QObject,
                            public RightPedalPanelDelegate,
                            public CreateBackupViewControllerDelegate,
                            public PresetReplaceConfirming,
                            public OrvelContextMenuDelegate {
    Q_OBJECT
public:
    // The right panel's confirmed READ and WRITE reach the list through these;
    // the panel's other requests are the main window's.
    void showUpdaterWindow(QWidget*) override {}
    void showPresetReplaceConfirmation(QObject*) override {}
    void showPresetSwapConfirmation(QObject*) override {}
    void writeButtonPressed(PedalPresetsWriteAsker*) override { writeButtonPressed(); }
    void readButtonPressed(PedalPresetsReadAsker*) override { readButtonPressed(); }
    void createBackupButtonPressed(QObject*) override {}
    using Rows = PedalPresetAdapterModel::Rows;
    struct ShortcutFlags {
        bool copy = false, paste = false, rename = false;
        friend bool operator==(const ShortcutFlags&, const ShortcutFlags&) = default;
    };

    // The bridge that owns this adapter; none: the commands go nowhere.
    void link(PedalPresetsAdapterOwner* owner);
    // True while a sheet that keeps context menus shut is open (the shell
    // hands it over through the screen's bridge); none: none is.
    std::function<bool()> sheetIsOpen;
    void setDelegate(PedalPresetsAdapterDelegate* given) { delegate = given; }
    // The open backup sheet; it hears of the backup's progress and result.
    void setBackupDelegate(PedalPresetsBackupAdapterDelegate* given) { createBackupViewControllerDelegate.set(given); }
    PedalPresetsBackupAdapterDelegate* backupDelegate() const { return createBackupViewControllerDelegate.get(); }

    // ---- from the bridge ----
    void modelUpdated(Rows presets);
    void presetUpdated(const PedalPresetCellModelPtr& preset);
    void filterUpdated(std::optional<std::vector<int>> indexes, bool isActive);
    void copyBufferNotEmptyUpdated(bool notEmpty) { copyBufferNotEmpty = notEmpty; }
    void dragSessionUpdated(bool active);
    void currentDeviceConnectionUpdated(bool connected);
    void backupProgressUpdated(float progress, const QString& message);
    // From the bridge, on to the sheet. The sheet never sends its own
    // backupCreated here, so the delegate operation of that name is this one.
    void backupCreated(bool success) override;
    void selectionUpdated(int number);
    void selectionUpdatedBool(bool selected);
    void loadingStateUpdate(bool loading) { isLoading = loading; }
    // Why the read of the list stopped short; empty while it did not.
    void loadingFailureUpdate(const QString& text) { loadingFailure = text; }
    // The number of slots the pedal has: what a read of its list reaches.
    void slotCountUpdate(int count) { slotCount = count; }
    void showSaveDialog(const QString& fileName);
    void presetsNotWritten(int pedalType, const QList<QPair<int, QString>>& slots);
    void clearPresetsList();
    void presetStateUpdated(const std::map<int, int>& states);

    // ---- for the view controller ----
    const Rows& getPresetList() const { return model.getModel(); }
    bool getLoadingState() const { return isLoading; }
    const QString& getLoadingFailure() const { return loadingFailure; }
    int getSlotCount() const { return slotCount; }
    int getActivePreset() const { return activePresetIndex; }
    bool getCurrentDeviceConnected() const { return currentDeviceConnected; }
    void setCurrentDeviceConnected(bool connected) { currentDeviceConnected = connected; }
    // The table's selection: rows of the table, in any order.
    void storeSelectedRows(const std::vector<int>& rows);
    const std::optional<std::vector<int>>& selectedRows() const { return currentSelectedCells; }
    ShortcutFlags getShortcutsEnabled(const std::vector<int>& rows) const;
    bool isFilterActive() const { return filterIsActive; }
    void selectionSessionEnds() {}
    void setRightClickIndex(int row) { rightClickIndex = row; }
    int getRightClickIndex() const { return rightClickIndex; }
    // The slot menu for these rows at the pointer (global coordinates):
    // "Rename", "Copy", "Paste" and "Read from pedal", enabled by the rows and
    // the connection; none while a sheet is open.
    void rightClickWithSelected(const std::vector<int>& rows, QPoint globalPosition);
    // The enabled flags of the menu for these rows, and whether it is the
    // menu of several rows.
    std::vector<bool> menuFlags(const std::vector<int>& rows, bool* several = nullptr) const;
    const std::optional<std::vector<int>>& menuRows() const { return selectedCellsForMenu; }

    // ---- OrvelContextMenuDelegate: the slot menu's items
    void rename(OrvelMenuItem*) override { rename(false); }
    void copy(OrvelMenuItem*) override { copy_(); }
    void paste(OrvelMenuItem*) override { paste(); }
    void readFromPedal(OrvelMenuItem*) override { readFromPedal(); }
    void uploadTo(OrvelMenuItem*) override {}
    void duplicate(OrvelMenuItem*) override {}
    void deleteItem(OrvelMenuItem*) override {}
    void deleteAll(OrvelMenuItem*) override {}
    void deletePermanently(OrvelMenuItem*) override {}
    void restore(OrvelMenuItem*) override {}
    void createNewFolder(OrvelMenuItem*) override {}
    void closePedal(OrvelMenuItem*) override {}

    // ---- commands ----
    // `number`: the slot number the double-clicked row shows.
    void doubleClickRow(int number);
    void copy_();
    void paste();
    void confirmPresetReplace(bool confirmed) override;
    void rename(bool fromShortcut = false);
    void renameCell(int row, const QString& name);
    void exportPresets();
    void readFromPedal();
    void startDragSession();
    void startDragSession(int selectedIndex);
    void endDragSession();
    void copyFromPresetLibrary(int targetCellIndex);
    // The right panel's confirmed READ and WRITE.
    void readButtonPressed();
    void writeButtonPressed();
    // The backup sheet's commands (CreateBackupViewControllerDelegate).
    void createButtonPressed(const QString& name, const QString& description) override;
    // Without a bridge `completion` is never called.
    void stopProcess(std::function<void()> completion) override;
    void interruptButtonPressed() override;
    void cancelButtonPressed() override {}

    int pasteTargetRow() const { return selectedRow; }

private:
    // The slot numbers the given table rows show, in ascending row order;
    // rows beyond the table are left out.
    std::vector<int> slotsOf(const std::vector<int>& rows) const;
    std::vector<int> selectedSlots() const;
    std::vector<PedalPresetCellModelPtr> cellsOf(const std::vector<int>& rows) const;

    PedalPresetAdapterModel model;
    bool isLoading = false;
    QString loadingFailure;
    int slotCount = 0;
    std::optional<std::vector<int>> currentSelectedCells;
    bool copyBufferNotEmpty = false;
    int selectedRow = -1;
    int activePresetIndex = -1;
    bool currentDeviceConnected = false;
    bool activeDragSession = false;
    PedalPresetsAdapterOwner* owner_ = nullptr;
    PedalPresetsAdapterDelegate* delegate = nullptr;
    WeakDelegate<PedalPresetsBackupAdapterDelegate> createBackupViewControllerDelegate;
    bool filterIsActive = false;
    std::optional<std::vector<int>> selectedCellsForMenu;
    int rightClickIndex = -1;
};
