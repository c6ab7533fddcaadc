#pragma once

#include "UI/Common/Models/UIPedalType.h"
#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Common/Models/LibraryStructs.h"
#include "UI/Controllers/PresetLibrary/Models/LibraryDataModel.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPanelCommands.h"
#include "UI/Controllers/PresetLibrary/PresetLibrarySheetDelegates.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class PresetLibraryAdapterOwner;
class PresetLibraryBridge;
class PresetLibraryPresenterWrapper;

// What the library panel's adapter tells its view controller.
class PresetLibraryAdapterDelegate {
public:
    using Rows = std::vector<std::shared_ptr<UINode>>;

    virtual ~PresetLibraryAdapterDelegate() = default;
    // Lists, tab or layout changed: reload the tables.
    virtual void modelUpdated() = 0;
    // Whether a filter is in force, for the search bar's filter icon.
    virtual void iconFilterUpdated(bool active) = 0;
    // Deselect these rows of the set's table.
    virtual void unselectTableView(const LibraryStructs::SelectedNodesSet& set) = 0;
    // Start renaming that row in place.
    virtual void startRenameNode(const LibraryStructs::SelectedNode& selectedNode) = 0;
    // Select exactly these rows of the set's table, the first scrolled into view.
    virtual void setSelectedNodes(const LibraryStructs::SelectedNodesSet& set) = 0;
    virtual void dragSessionUpdated(bool dragSessionIsActive) = 0;
    // The user asked to upload the named backup to a pedal of that model.
    virtual void applyBackup(const QString& name, UIPedalType pedalType) = 0;
    virtual void renameBackup(const QString& name, const QString& description) = 0;
    virtual void dropBackupOnPedal(int backupIndex) = 0;
    // False: nothing is selected any more.
    virtual void selectionUpdated(bool selectionIsActive) = 0;
    // Rows of the backups list.
    virtual void backupDeteted(const QList<int>& selectedIndexes) = 0;
    // Positions in the library's flat list.
    virtual void presetDeteted(const QList<int>& selectedIndexes) = 0;
    virtual void showPresetsPlaceholderText(bool show) = 0;
    virtual void showBackupsPlaceholderText(bool show) = 0;
    virtual void currentDeviceConnectionUpdated(bool connected) = 0;
    virtual void autocompleteUpdated(const Rows& pedals, const Rows& effects) = 0;
    virtual void activateLibraryTab() = 0;
    // The exported file could not be written; the imported file held
    // nothing that could be imported.
    virtual void exportFailed() {}
    virtual void importFailed() {}
    // A file is being read for an import: the fraction read, 0 to 1; a
    // negative fraction: the read is over.
    virtual void importProgress(double /*fraction*/) {}
    // The store refused a write of the library, for the reason given.
    virtual void libraryNotSaved(const QString& /*reason*/) {}
    // The backup store could not read its index and kept it at `keptAs`.
    virtual void backupIndexSetAside(const QString& /*keptAs*/) {}
};

// The library panel's state and its one way to the library logic's bridge:
// the rows of both tabs, the tab and layout shown, the selection records and
// the copy, drag and loading flags. It tells the view controller what to
// redraw through its delegate and maps table rows to the positions the
// library logic counts in. Main thread; only updateBackupTree may be called
// from another thread, and it applies its rows on the main thread.
class PresetLibraryAdapter : public QObject,
                             public PresetLibraryAdapterAsker,
                             public PresetLibraryPanelCommands,
                             public RenameBackupViewControllerDelegate {
    Q_OBJECT
public:
    using Rows = std::vector<std::shared_ptr<UINode>>;
    using ProgressCallback = std::function<void(const QString& message, float progress, bool isFinished)>;
    using SelectedNode = LibraryStructs::SelectedNode;
    using SelectedNodesSet = LibraryStructs::SelectedNodesSet;
    using TableViewType = LibraryStructs::TableViewType;
    using LibraryState = LibraryStructs::LibraryState;
    using SelectedTab = LibraryStructs::SelectedTab;
    using PresetLibraryPanelCommands::findAbsoluteNodeIndex;
    using PresetLibraryPanelCommands::getFlatIndex;
    using PresetLibraryPanelCommands::uploadTo;

    PresetLibraryAdapter();
    ~PresetLibraryAdapter() override;

    // The bridge the panel's commands go to, as itself, as the commands'
    // receiver and as this adapter's owner; none once it has gone.
    void link(PresetLibraryPresenterWrapper* wrapper, PresetLibraryBridge* bridge, PresetLibraryAdapterOwner* owner);
    template <class Wrapper>
    void link(Wrapper* wrapper)
    {
        link(wrapper, wrapper, wrapper);
    }
    PresetLibraryPresenterWrapper* getWrapper() const { return wrapper_; }
    PresetLibraryBackupBridge* wrapper() override;

    void setDelegate(PresetLibraryAdapterDelegate* delegate) { delegate_.set(delegate); }
    PresetLibraryAdapterDelegate* delegate() const { return delegate_.get(); }
    void setImportDelegate(ImportPresetsViewDelegate* delegate) { importDelegate_.set(delegate); }
    ImportPresetsViewDelegate* importDelegate() const { return importDelegate_.get(); }

    // ---- state ----
    // Asks the bridge to empty the library store and fill it with the initial content.
    void resetDataBase();
    LibraryState getLibraryState() const override { return libraryState_; }
    // 0 library, 1 backups.
    int getSelectedTab() const { return static_cast<int>(currentTab_); }
    SelectedTab currentTab() const { return currentTab_; }
    void setPresetsLoading(bool loading) { presetsLoading_ = loading; }
    void setBackupsLoading(bool loading) { backupsLoading_ = loading; }
    bool getPresetsLoading() const { return presetsLoading_; }
    bool getBackupsLoading() const { return backupsLoading_; }
    const LibraryDataModel& dataModelLibrary() const { return dataModelLibrary_; }
    const LibraryDataModel& dataTreeBackups() const { return dataTreeBackups_; }
    // In the three-table layout, the row selected again after every model update.
    std::optional<SelectedNode> restoreSelectedNodeInTripleTableState;
    // The tables read their lists narrowed by the filter.
    bool useFilter() const { return useFilter_; }

    // ---- from the bridge ----
    // The flat list and the positions that pass the filter (none: all).
    void updateDataTree(Rows rows, std::optional<std::vector<int>> indexes);
    // The filter went on or off: the three tables' rows (none: the table
    // stays as it is) and new positions that pass the filter over the flat
    // list held. The tables are told once, by the filter report
    // (filterUpdated) that follows.
    void updateFilterActivity(std::optional<Rows> first, std::optional<Rows> second, std::optional<Rows> third,
                              std::optional<std::vector<int>> indexes);
    void updateTripleTree(Rows first, Rows second, Rows third);
    // The three tables' rows and the flat list anew, with the positions that
    // pass the filter; the tables are told once, by the filter report that follows.
    void updateTrees(Rows first, Rows second, Rows third, Rows rows, std::optional<std::vector<int>> indexes);
    // The same with the flat list's rows made as the tables read them.
    void updateTrees(Rows first, Rows second, Rows third, LibraryDataModel::RowsToMake rows,
                     std::optional<std::vector<int>> indexes);
    // The flat list's length and its row at `position` (none past its end),
    // made if it was still to make, without making the others.
    std::size_t flatRowCount() const { return dataModelLibrary_.size(LibraryModelType::main, false); }
    // The library tab shows a library whose every row the search or filter hides.
    bool filterShowsNothing() const
    {
        return currentTab_ == SelectedTab::library && flatRowCount() > 0 &&
               dataModelLibrary_.size(LibraryModelType::main, true) == 0;
    }
    std::shared_ptr<UINode> flatRowAt(std::size_t position) const;
    // From any thread: stored, and the delegate told, on a later turn of the main loop.
    void updateBackupTree(Rows rows);
    void filterUpdated(std::optional<std::vector<int>> indexes, bool active);
    void updateSuggestionsList(Rows pedals, Rows effects);
    // After 0.1 s: the in-place rename of that row; table 1 second, 2 third, any other main.
    void requestRename(int atIndex, int table);
    void copyBufferNotEmptyUpdated(bool notEmpty) { copyBufferNotEmpty_ = notEmpty; }
    void copyBufferBackupNotEmptyUpdated(bool notEmpty) { copyBufferBackupNotEmpty_ = notEmpty; }
    void dragSessionUpdated(bool active);
    void currentDeviceConnectionUpdated(bool connected);
    void dropBackupOnPedal(int backupIndex);
    void selectionUpdated(bool active);
    void updateModelsForLibrary();
    void updateModelsForBackups();
    void updateProgress(const QString& message, float progress, bool isFinished);
    void setProgrssCallback(ProgressCallback callback) { progressCallback_ = std::move(callback); }
    void activateLibraryTab();
    // Nodes the library logic chose to select: looked up in the tables shown.
    void setSelectedNode(std::shared_ptr<UINode> node);
    void setSelectedNodes(Rows nodes);
    void setCurrentDeviceConnected(bool connected) { currentDeviceConnected_ = connected; }

    // ---- from the view controller ----
    // Called each time the view builds the one-table or the three-table layout.
    void updateLibraryTableState(LibraryState state);
    // The backup at that row of the backups list was dropped on a pedal: the
    // upload sheet is asked for while the dragged backup's fields are set.
    void uploadTo(int backupIndex);
    // The context menu's Upload to: the selected backup.
    void uploadTo() override;

    // ---- the panel's commands (PresetLibraryPanelCommands): state and ways out
    SelectedTab shownTab() const override { return currentTab_; }
    void setCurrentSelectedNodes(std::optional<SelectedNodesSet> nodes) override
    {
        currentSelectedNodes_ = std::move(nodes);
    }
    void setRestoreSelectedNode(std::optional<SelectedNode> node) override
    {
        restoreSelectedNodeInTripleTableState = node;
    }
    const LibraryDataModel& libraryModel() const override { return dataModelLibrary_; }
    const LibraryDataModel& backupsModel() const override { return dataTreeBackups_; }
    std::shared_ptr<UINode> getNodeData(const SelectedNode& node) const override;
    Rows getNodeData(const SelectedNodesSet& nodes) const override;
    std::optional<std::vector<int>> getFlatIndex(const std::optional<SelectedNodesSet>& set,
                                                 const LibraryDataModel& store) const override;
    std::optional<int> findAbsoluteNodeIndex(const std::optional<SelectedNode>& node,
                                             const LibraryDataModel& store) const override;
    MenuFlags menuFlags() const override
    {
        return {copyBufferNotEmpty_, copyBufferBackupNotEmpty_, currentDeviceConnected_};
    }
    PresetLibraryBridge* bridge() const override;
    QObject* menuTarget() override { return this; }
    void startRenameNode(const SelectedNode& node) override;
    void renameBackup(const QString& name, const QString& description) override;
    void presetDeteted(const std::vector<int>& selectedIndexes) override;
    void backupDeteted(const std::vector<int>& selectedIndexes) override;
    void showSelectedNodes(const SelectedNodesSet& nodes) override;
    void showImportSheet(const QString& folderName) override;
    void reportExportFailed() override;
    void reportImportFailed() override;
    void reportImportProgress(double fraction) override;
    void reportLibraryNotSaved(const QString& reason);
    void reportBackupIndexSetAside(const QString& keptAs);

    // ---- the backup sheets (PresetLibraryAdapterSheets.cpp) ----
    // What the main window reads for the sheets; empty or -1 without a backup.
    QString getSelectedBackupName() const;
    QString getSelectedBackupDescription() const;
    UIPedalType getActiveBackupPedalType() const;
    QString getDraggedBackupName() const { return draggedBackupName; }
    UIPedalType getDraggedBackupPedalType() const { return draggedBackupPedalType; }
    int getDraggedBackupIndex() const { return draggedBackupIndex; }
    int getBackupIndex() const;
    // "Not selected" and the pedals the menu's or dragged backup can go to;
    // empty without a bridge.
    QStringList getPedalList() const;
    void uploadSelectedBackup(int selectedPedal, int backupIndex, bool loadPresets, bool loadGlobals);
    // The file the rename sheet's import mode would read; nothing sets it.
    QString importPath;
    // ---- RenameBackupViewControllerDelegate
    void cancelRenameButtonPressed() override { renamedBackupIndex_ = -1; }
    void cancelImportButtonPressed() override { importPath.clear(); }
    void renameButtonPressed(const QString& name, const QString& description) override;
    void importButtonPressed(const QString& name, const QString& description) override;

    // ---- rows and selection ----
    // The rows a table shows in the current tab and layout.
    const Rows& getModelForTableViewType(TableViewType type) const;
    // The same rows one at a time, as the tables read them: their number,
    // the row at `row` (none past the end) and the kind of each
    // (LibraryDataModel::kindOf). A filtered list is read through its
    // positions, not made.
    std::size_t rowCountIn(TableViewType type) const;
    const std::shared_ptr<UINode>* rowIn(TableViewType type, int row) const;
    const std::vector<std::uint8_t>& rowKindsIn(TableViewType type) const;
    // Which list a table shows and its revision: while it stays the same,
    // so do the table's rows. None for a table left empty.
    struct ShownList {
        const LibraryDataModel* store;
        LibraryModelType list;
        std::uint64_t revision;
        bool operator==(const ShownList&) const = default;
    };
    std::optional<ShownList> shownListIn(TableViewType type) const;
    // The flat positions in `backups`' or the library's store of the set's rows, in row order.
    std::optional<std::vector<int>> getFlatIndex(const std::optional<SelectedNodesSet>& set, bool backups) const;
    std::optional<int> findAbsoluteNodeIndex(const std::optional<SelectedNode>& node, bool backups) const;
    void storeSelectedRows(const std::set<int>& currentSelectedIndexes, TableViewType tableViewType) override;
    const std::optional<SelectedNodesSet>& getCurrentSelectedNodes() const override { return currentSelectedNodes_; }
    void unselectAllSelectedNodes() override;
    // The library logic's count for the row of the filtered one-table list.
    std::int64_t getConter(int index) const;
    // The count a folder or pedal row shows: the library logic's for the node
    // at its own flat position, else the row's own.
    std::int64_t getCounterForNode(const UINode& node) const;

    // ---- flags ----
    bool copyBufferNotEmpty() const { return copyBufferNotEmpty_; }
    bool copyBufferBackupNotEmpty() const { return copyBufferBackupNotEmpty_; }
    bool currentDeviceConnected() const { return currentDeviceConnected_; }
    bool filterIsActive = false;
    QString draggedBackupName;
    UIPedalType draggedBackupPedalType = UIPedalType::undefined;
    int draggedBackupIndex = -1;
    // The backups list's row the open rename sheet renames; -1 without one.
    int renamedBackupIndex_ = -1;

    // ---- what it was given, as the bridge's tests read it ----
    const Rows& dataTree() const { return dataModelLibrary_.get(LibraryModelType::main, false); }
    const std::optional<std::vector<int>>& filterIndexes() const
    {
        return dataModelLibrary_.getFilter(LibraryModelType::main);
    }
    std::array<Rows, 3> tripleTree() const;
    const Rows& backupTree() const { return dataTreeBackups_.get(LibraryModelType::main, false); }
    bool dragSessionActive() const { return dragSessionActive_; }
    bool selectionActive() const { return selectionActive_; }
    int droppedBackupIndex() const { return droppedBackupIndex_; }
    // The nodes the library logic last asked to select.
    const Rows& selectedNodes() const { return selectedNodes_; }
    // The last rename request, as given.
    std::optional<std::pair<int, int>> renameRequest() const { return renameRequest_; }
    const Rows& suggestedPedals() const { return suggestedPedals_; }
    const Rows& suggestedEffects() const { return suggestedEffects_; }
    bool showsBackups() const { return currentTab_ == SelectedTab::backups; }

Q_SIGNALS:
    // Rows, tab or layout changed (as the delegate's modelUpdated).
    void modelUpdated();
    // A confirmed import has placed `placed` of its `total` presets.
    void importProgressed(int placed, int total);
    // A confirmed import is over; `stored`: the store kept all of it.
    void importFinished(bool stored);

private:
    void setCurrentTab(SelectedTab tab);
    void setLibraryState(LibraryState state);
    void notifyModelUpdated();
    const LibraryDataModel& store(bool backups) const { return backups ? dataTreeBackups_ : dataModelLibrary_; }
    // The store and list a table shows in the current tab and layout; none for a table left empty.
    std::optional<std::pair<const LibraryDataModel*, LibraryModelType>> listShownIn(TableViewType type) const;
    std::optional<SelectedNodesSet> findNode(const UINode& node, TableViewType table) const;
    std::optional<SelectedNodesSet> findNodes(const Rows& nodes, TableViewType table) const;
    std::vector<TableViewType> tablesToSearch() const;
    // The backup row at the first selected position; none outside the list.
    std::shared_ptr<UINode> selectedBackupRow() const;

    PresetLibraryPresenterWrapper* wrapper_ = nullptr;
    PresetLibraryBridge* bridge_ = nullptr;
    PresetLibraryAdapterOwner* owner_ = nullptr;
    WeakDelegate<PresetLibraryAdapterDelegate> delegate_;
    WeakDelegate<ImportPresetsViewDelegate> importDelegate_;
    bool useFilter_ = true;
    std::optional<SelectedNodesSet> currentSelectedNodes_;
    SelectedTab currentTab_ = SelectedTab::library;
    LibraryDataModel dataTreeBackups_;
    LibraryDataModel dataModelLibrary_;
    LibraryState libraryState_ = LibraryState::defaultState;
    bool copyBufferNotEmpty_ = false;
    bool copyBufferBackupNotEmpty_ = false;
    bool currentDeviceConnected_ = false;
    ProgressCallback progressCallback_;
    bool presetsLoading_ = false;
    bool backupsLoading_ = false;

    bool dragSessionActive_ = false;
    bool selectionActive_ = false;
    int droppedBackupIndex_ = -1;
    Rows selectedNodes_;
    std::optional<std::pair<int, int>> renameRequest_;
    Rows suggestedPedals_;
    Rows suggestedEffects_;
};
