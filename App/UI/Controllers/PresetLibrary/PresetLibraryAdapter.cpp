/*
 * Receives rows, filters and state changes from the library's bridge, stores them in two data
 * models, one for the library and one for the backups, and tells the view controller what to
 * redraw or open. Data is stored before anyone is told, because listeners read it back from here
 * while they are being called. Model changes go out through notifyModelUpdated, except in
 * updateTrees and updateFilterActivity, which leave it to the filterUpdated call that follows.
 * Commands of the panel travel the other way, through the same delegate or the import delegate.
 * Each delegate is looked up at the moment of use, and a message with no receiver is dropped.
 */
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"

#include "UI/Common/Support/TypeAhead.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryBridge.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

namespace {

// The wait before a rename the library asked for opens its editor, so that
// the rows it has just delivered are in their tables.
constexpr int kRenameDelayMs = 100;

// These numbers are not those of LibraryModelType: 1 is the second table here, but the first
// table's list there, so the two must not be cast into one another.
LibraryStructs::TableViewType tableOfNumber(int table)
{
    switch (table) {
    case 1:
        return LibraryStructs::TableViewType::second;
    case 2:
        return LibraryStructs::TableViewType::third;
    default:
        return LibraryStructs::TableViewType::main;
    }
}

} // namespace

PresetLibraryAdapter::PresetLibraryAdapter()
{
    // No delegate can have been set yet, so this only puts the tab and the selection into their
    // starting state.
    updateModelsForLibrary();
    dataTreeBackups_.set({}, LibraryModelType::main);
    notifyModelUpdated();
}

PresetLibraryAdapter::~PresetLibraryAdapter() = default;

void PresetLibraryAdapter::link(PresetLibraryPresenterWrapper* wrapper, PresetLibraryBridge* bridge,
                                PresetLibraryAdapterOwner* owner)
{
    // One object usually fills all three roles, as the one-argument link shows. The pointers are
    // not owned: nothing here deletes them, so they have to be cleared by another link before that
    // object goes.
    wrapper_ = wrapper;
    bridge_ = bridge;
    owner_ = owner;
}

PresetLibraryBackupBridge* PresetLibraryAdapter::wrapper() { return bridge_; }

void PresetLibraryAdapter::resetDataBase()
{
    if (owner_)
        owner_->resetDataBase();
}

void PresetLibraryAdapter::notifyModelUpdated()
{
    // Slots connected directly run before the delegate, which is fetched only afterwards.
    Q_EMIT modelUpdated();
    if (auto* listener = delegate_.get())
        listener->modelUpdated();
}

void PresetLibraryAdapter::setCurrentTab(SelectedTab tab)
{
    currentTab_ = tab;
    notifyModelUpdated();
}

void PresetLibraryAdapter::setLibraryState(LibraryState state)
{
    // Stored before either notice, so a listener that asks for the layout while reloading gets the
    // new one. Without an owner the layout still changes, but no rebuild is asked for.
    libraryState_ = state;
    notifyModelUpdated();
    if (!owner_)
        return;
    if (state == LibraryState::defaultState)
        owner_->rebuildSingleTableView();
    else
        owner_->rebuildThreeTableView();
}

// ---- from the bridge ----

void PresetLibraryAdapter::updateDataTree(Rows rows, std::optional<std::vector<int>> indexes)
{
    // Read before the rows are moved away. It counts the whole list, not the filtered one: five
    // rows with a filter that passes none give false, so the placeholder stays hidden.
    const bool empty = rows.empty();
    dataModelLibrary_.set(std::move(rows), LibraryModelType::main);
    // The positions count in the list set just above, so list and filter have to be replaced
    // together; none shows the list whole.
    dataModelLibrary_.setFilter(std::move(indexes), LibraryModelType::main);
    notifyModelUpdated();
    if (auto* listener = delegate_.get())
        listener->showPresetsPlaceholderText(currentTab_ == SelectedTab::library && empty);
}

void PresetLibraryAdapter::updateTripleTree(Rows first, Rows second, Rows third)
{
    dataModelLibrary_.set(std::move(first), LibraryModelType::first);
    dataModelLibrary_.set(std::move(second), LibraryModelType::second);
    dataModelLibrary_.set(std::move(third), LibraryModelType::third);
    // The flat list and its filter stay as they were; only the three tables' lists are new.
    notifyModelUpdated();
}

void PresetLibraryAdapter::updateTrees(Rows first, Rows second, Rows third, Rows rows,
                                       std::optional<std::vector<int>> indexes)
{
    const bool empty = rows.empty();
    dataModelLibrary_.set(std::move(first), LibraryModelType::first);
    dataModelLibrary_.set(std::move(second), LibraryModelType::second);
    dataModelLibrary_.set(std::move(third), LibraryModelType::third);
    dataModelLibrary_.set(std::move(rows), LibraryModelType::main);
    dataModelLibrary_.setFilter(std::move(indexes), LibraryModelType::main);
    // The placeholder is settled here because the filter report that follows does not touch it.
    if (auto* listener = delegate_.get())
        listener->showPresetsPlaceholderText(currentTab_ == SelectedTab::library && empty);
}

void PresetLibraryAdapter::updateTrees(Rows first, Rows second, Rows third, LibraryDataModel::RowsToMake rows,
                                       std::optional<std::vector<int>> indexes)
{
    // The kinds have one entry for each row, so an empty list is recognised without making a row.
    const bool empty = rows.kinds.empty();
    dataModelLibrary_.set(std::move(first), LibraryModelType::first);
    dataModelLibrary_.set(std::move(second), LibraryModelType::second);
    dataModelLibrary_.set(std::move(third), LibraryModelType::third);
    dataModelLibrary_.setToMake(std::move(rows), LibraryModelType::main);
    dataModelLibrary_.setFilter(std::move(indexes), LibraryModelType::main);
    if (auto* listener = delegate_.get())
        listener->showPresetsPlaceholderText(currentTab_ == SelectedTab::library && empty);
}

std::shared_ptr<UINode> PresetLibraryAdapter::flatRowAt(std::size_t position) const
{
    const auto* row = dataModelLibrary_.at(LibraryModelType::main, false, position);
    // Returns a shared pointer of its own, so the caller's row outlives a replacement of the list.
    return row ? *row : nullptr;
}

void PresetLibraryAdapter::updateFilterActivity(std::optional<Rows> first, std::optional<Rows> second,
                                                std::optional<Rows> third, std::optional<std::vector<int>> indexes)
{
    // None and an empty list differ: none keeps the table's rows, an empty list clears them. For
    // the positions below, none removes the filter.
    if (first)
        dataModelLibrary_.set(std::move(*first), LibraryModelType::first);
    if (second)
        dataModelLibrary_.set(std::move(*second), LibraryModelType::second);
    if (third)
        dataModelLibrary_.set(std::move(*third), LibraryModelType::third);
    dataModelLibrary_.setFilter(std::move(indexes), LibraryModelType::main);
}

void PresetLibraryAdapter::updateBackupTree(Rows rows)
{
    // Queued to this object's thread, the main one, in the order of the calls.
    QMetaObject::invokeMethod(
        this,
        [this, rows = std::move(rows)]() mutable {
            // Runs on a later turn, so the tab and the delegate are those of that moment, not of
            // the call. If the adapter is destroyed first, Qt drops the queued call.
            const bool empty = rows.empty();
            dataTreeBackups_.set(std::move(rows), LibraryModelType::main);
            notifyModelUpdated();
            if (auto* listener = delegate_.get())
                listener->showBackupsPlaceholderText(currentTab_ == SelectedTab::backups && empty);
        },
        Qt::QueuedConnection);
}

void PresetLibraryAdapter::filterUpdated(std::optional<std::vector<int>> indexes, bool active)
{
    // Has to precede the notice: the tables reload during it and read their rows through this
    // filter.
    dataModelLibrary_.setFilter(std::move(indexes), LibraryModelType::main);
    notifyModelUpdated();
    if (auto* listener = delegate_.get())
        listener->iconFilterUpdated(active);
    filterIsActive = active;
    // Selections are kept as row numbers, which name other rows once the list is narrowed: with
    // the filter {2, 5}, row 1 is position 5 of the flat list, where it was position 1 before.
    if (filterIsActive)
        unselectAllSelectedNodes();
}

void PresetLibraryAdapter::updateSuggestionsList(Rows pedals, Rows effects)
{
    suggestedPedals_ = std::move(pedals);
    suggestedEffects_ = std::move(effects);
    // Passes the stored lists, since the parameters have been moved from.
    if (auto* listener = delegate_.get())
        listener->autocompleteUpdated(suggestedPedals_, suggestedEffects_);
}

void PresetLibraryAdapter::requestRename(int atIndex, int table)
{
    renameRequest_ = std::make_pair(atIndex, table);
    // The name field opens after the rows are in: what is typed meanwhile goes into it.
    TypeAhead::shared().hold();
    const SelectedNode node(tableOfNumber(table), atIndex, false);
    // The node is captured by value, and the timer is bound to this object, so it does not fire
    // after the adapter is gone. The delegate is the one set when the wait ends.
    QTimer::singleShot(kRenameDelayMs, this, [this, node] {
        if (auto* listener = delegate_.get())
            listener->startRenameNode(node);
    });
}

void PresetLibraryAdapter::dragSessionUpdated(bool active)
{
    dragSessionActive_ = active;
    if (auto* listener = delegate_.get())
        listener->dragSessionUpdated(active);
}

void PresetLibraryAdapter::currentDeviceConnectionUpdated(bool connected)
{
    // Only passes the news on. The flag that menuFlags reads is changed by
    // setCurrentDeviceConnected.
    if (auto* listener = delegate_.get())
        listener->currentDeviceConnectionUpdated(connected);
}

void PresetLibraryAdapter::dropBackupOnPedal(int backupIndex)
{
    droppedBackupIndex_ = backupIndex;
    if (auto* listener = delegate_.get())
        listener->dropBackupOnPedal(backupIndex);
}

void PresetLibraryAdapter::selectionUpdated(bool active)
{
    // Separate from the record of selected rows, which this leaves alone.
    selectionActive_ = active;
    if (auto* listener = delegate_.get())
        listener->selectionUpdated(active);
}

void PresetLibraryAdapter::updateModelsForLibrary()
{
    setCurrentTab(SelectedTab::library);
    // The row numbers belong to the tab being left and would name unrelated rows in the new one.
    currentSelectedNodes_.reset();
    if (auto* listener = delegate_.get()) {
        // An empty list counts as an empty library only once loading is over. Asking for the size
        // leaves rows still to make unmade, where get would make them all.
        listener->showPresetsPlaceholderText(dataModelLibrary_.size(LibraryModelType::main, false) == 0 &&
                                             !presetsLoading_);
        listener->showBackupsPlaceholderText(false);
    }
}

void PresetLibraryAdapter::updateModelsForBackups()
{
    setCurrentTab(SelectedTab::backups);
    currentSelectedNodes_.reset();
    if (auto* listener = delegate_.get()) {
        listener->showPresetsPlaceholderText(false);
        listener->showBackupsPlaceholderText(dataTreeBackups_.get(LibraryModelType::main, false).empty() &&
                                             !backupsLoading_);
    }
}

void PresetLibraryAdapter::updateProgress(const QString& message, float progress, bool isFinished)
{
    if (progressCallback_)
        progressCallback_(message, progress, isFinished);
}

void PresetLibraryAdapter::activateLibraryTab()
{
    if (auto* listener = delegate_.get())
        listener->activateLibraryTab();
}

// ---- from the view controller ----

void PresetLibraryAdapter::updateLibraryTableState(LibraryState state)
{
    // Cleared first, because setLibraryState sends a model update, after which that row would be
    // selected again.
    restoreSelectedNodeInTripleTableState.reset();
    setLibraryState(state);
}

void PresetLibraryAdapter::uploadTo(int backupIndex)
{
    const auto& rows = dataTreeBackups_.get(LibraryModelType::main, false);
    // A row outside the list, or one without a node, ends the drop before the dragged fields are
    // touched.
    if (backupIndex < 0 || static_cast<std::size_t>(backupIndex) >= rows.size() ||
        !rows[static_cast<std::size_t>(backupIndex)])
        return;
    const auto& row = rows[static_cast<std::size_t>(backupIndex)];
    // These fields hold the backup only during the applyBackup call. They are reset straight after
    // it, so a listener has to read them before it returns; later the getters give an empty name,
    // an undefined pedal and -1.
    draggedBackupName = row->name.value_or(QString());
    draggedBackupPedalType = row->pedalType;
    draggedBackupIndex = backupIndex;
    if (auto* listener = delegate_.get())
        listener->applyBackup(draggedBackupName, draggedBackupPedalType);
    draggedBackupName.clear();
    draggedBackupPedalType = UIPedalType::undefined;
    draggedBackupIndex = -1;
}

void PresetLibraryAdapter::uploadTo()
{
    // The menu's Upload to: the selected backup, as a selection of the main table.
    if (!currentSelectedNodes_)
        return;
    // The stored selection itself is rewritten and stays on the main table afterwards; the indexes
    // are kept.
    currentSelectedNodes_ = SelectedNodesSet(TableViewType::main, currentSelectedNodes_->indexes);
    if (currentSelectedNodes_->indexes.empty())
        return;
    const auto& rows = dataTreeBackups_.get(LibraryModelType::main, false);
    // Only the first selected row is uploaded, however many are selected. The dragged fields stay
    // unset, unlike in a drop.
    const int first = *currentSelectedNodes_->indexes.begin();
    if (first < 0 || static_cast<std::size_t>(first) >= rows.size() || !rows[static_cast<std::size_t>(first)])
        return;
    const auto& row = rows[static_cast<std::size_t>(first)];
    if (auto* listener = delegate_.get())
        listener->applyBackup(row->name.value_or(QString()), row->pedalType);
}

// ---- the panel's commands: its state and ways out

std::optional<std::vector<int>> PresetLibraryAdapter::getFlatIndex(const std::optional<SelectedNodesSet>& set,
                                                                   const LibraryDataModel& store) const
{
    // The store is told by its address, not its content: anything but this adapter's own backups
    // model, even a copy of it, is taken for the library.
    return getFlatIndex(set, &store == &dataTreeBackups_);
}

std::optional<int> PresetLibraryAdapter::findAbsoluteNodeIndex(const std::optional<SelectedNode>& node,
                                                               const LibraryDataModel& store) const
{
    return findAbsoluteNodeIndex(node, &store == &dataTreeBackups_);
}

PresetLibraryAdapter::Rows PresetLibraryAdapter::getNodeData(const SelectedNodesSet& nodes) const
{
    Rows rows;
    // Rows without a node are skipped, so the result can be shorter than the set and its places do
    // not match the indexes: if row 4 of {1, 4, 7} has none, the second result is row 7.
    for (const int row : nodes.indexes)
        if (auto node = getNodeData(SelectedNode(nodes.tableViewType, row)))
            rows.push_back(std::move(node));
    return rows;
}

PresetLibraryBridge* PresetLibraryAdapter::bridge() const { return bridge_; }

void PresetLibraryAdapter::startRenameNode(const SelectedNode& node)
{
    if (auto* listener = delegate_.get())
        listener->startRenameNode(node);
}

void PresetLibraryAdapter::renameBackup(const QString& name, const QString& description)
{
    // The sheet renames this backup, whatever is selected when it is confirmed.
    renamedBackupIndex_ =
        currentSelectedNodes_ && !currentSelectedNodes_->indexes.empty() ? *currentSelectedNodes_->indexes.begin() : -1;
    // Told after the row is recorded, so a sheet opened during this call already has its backup.
    if (auto* listener = delegate_.get())
        listener->renameBackup(name, description);
}

void PresetLibraryAdapter::presetDeteted(const std::vector<int>& selectedIndexes)
{
    if (auto* listener = delegate_.get())
        listener->presetDeteted(QList<int>(selectedIndexes.begin(), selectedIndexes.end()));
}

void PresetLibraryAdapter::backupDeteted(const std::vector<int>& selectedIndexes)
{
    if (auto* listener = delegate_.get())
        listener->backupDeteted(QList<int>(selectedIndexes.begin(), selectedIndexes.end()));
}

void PresetLibraryAdapter::showSelectedNodes(const SelectedNodesSet& nodes)
{
    if (auto* listener = delegate_.get())
        listener->setSelectedNodes(nodes);
}

void PresetLibraryAdapter::showImportSheet(const QString& folderName)
{
    // Goes to the import delegate, which is set apart from the panel's own.
    if (auto* window = importDelegate_.get())
        window->showImportDialog(folderName);
}

void PresetLibraryAdapter::reportExportFailed()
{
    if (auto* listener = delegate_.get())
        listener->exportFailed();
}

void PresetLibraryAdapter::reportImportProgress(double fraction)
{
    // Passed on unclamped, since a negative fraction is the sign that the read has ended.
    if (auto* listener = delegate_.get())
        listener->importProgress(fraction);
}

void PresetLibraryAdapter::reportImportFailed()
{
    if (auto* listener = delegate_.get())
        listener->importFailed();
}

void PresetLibraryAdapter::reportLibraryNotSaved(const QString& reason)
{
    if (auto* listener = delegate_.get())
        listener->libraryNotSaved(reason);
}

void PresetLibraryAdapter::reportBackupIndexSetAside(const QString& keptAs)
{
    if (auto* listener = delegate_.get())
        listener->backupIndexSetAside(keptAs);
}

std::array<PresetLibraryAdapter::Rows, 3> PresetLibraryAdapter::tripleTree() const
{
    // The lists are copied but their nodes are shared with the model, so a later update leaves the
    // returned lists as they are.
    return {dataModelLibrary_.get(LibraryModelType::first, false),
            dataModelLibrary_.get(LibraryModelType::second, false),
            dataModelLibrary_.get(LibraryModelType::third, false)};
}
