/*
 * Stands in for the two sides that PresetLibraryPanelCommands talks to, so its menu and key
 * actions can be tested without a real panel or library. Panel answers the questions about tab,
 * selection and rows from its public fields, and RecordingBridge takes the resulting commands.
 * Both write to RecordingBridge::calls, which gives a test one sequence to compare. The row
 * builders at the end fill the lists that Panel looks rows up in.
 */
#pragma once

// A library panel on a recording bridge: the panel's state is set by the
// test, rows are mapped to flat positions by node identity, and every
// command, request and report is written down as one line.

#include "UI/Common/Models/UIFilterModel.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryBridge.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPanelCommands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace librarytest {

using Rows = PresetLibraryPanelCommands::Rows;
using LibraryStructs::SelectedNode;
using LibraryStructs::SelectedNodesSet;
using LibraryStructs::TableViewType;

// Runs the event loop until `done` holds; false when it never did.
template <class Done>
bool waitUntil(Done done)
{
    // A limit of 60000 ms. The condition is tested before the limit, so one that already holds
    // succeeds without running any event.
    QDeadlineTimer limit(60000);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // processEvents leaves deleteLater() deletions pending when no event loop is running, so
        // they are delivered by hand; otherwise a condition waiting for an object to go would not
        // come true.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Positions 1 and 3 become "1,3". An empty list becomes "-", so a call made with no positions
// still shows as such in the log.
inline std::string join(const QList<int>& indexes)
{
    std::string text;
    for (const int index : indexes)
        text += (text.empty() ? "" : ",") + std::to_string(index);
    return text.empty() ? "-" : text;
}
inline std::string join(const std::vector<int>& indexes) { return join(QList<int>(indexes.begin(), indexes.end())); }
// A set arrives sorted and without duplicates: rows picked as 3, 1 are written "1,3".
inline std::string join(const std::set<int>& indexes) { return join(QList<int>(indexes.begin(), indexes.end())); }
inline const char* tableName(TableViewType table)
{
    return table == TableViewType::main ? "main" : table == TableViewType::second ? "second" : "third";
}

// Every call as one line, in order.
class RecordingBridge : public PresetLibraryBridge {
public:
    std::vector<std::string> calls;
    // What saveLibraryPresetVectorToFile returns; a test sets it to false to take the path of a
    // failed export.
    bool fileWritten = true;

    void removeBackup(const QList<int>& indexes) override { note("removeBackup " + join(indexes)); }
    void moveToDeleted(const QList<int>& indexes) override { note("moveToDeleted " + join(indexes)); }
    std::function<void()> removalOf(const QList<int>& indexes, bool backups) override
    {
        // Two lines come from one removal: "removalOf 1,2" when it is asked for and "remove 1,2"
        // when the returned function runs. A test can thus tell a removal that was only prepared
        // from one carried out.
        note(std::string(backups ? "removalOfBackups " : "removalOf ") + join(indexes));
        // The positions are captured by copy, as the caller's list may be gone when the function
        // runs. The bridge is captured by pointer and must outlive the function.
        return [this, indexes, backups] { note(std::string(backups ? "removeBackups " : "remove ") + join(indexes)); };
    }
    void copy(const QList<int>& indexes) override { note("copy " + join(indexes)); }
    void copyBackup(const QList<int>& indexes) override { note("copyBackup " + join(indexes)); }
    void paste(int index) override { note("paste " + std::to_string(index)); }
    void pasteBackup(int index) override { note("pasteBackup " + std::to_string(index)); }
    void duplicate(const QList<int>& indexes) override { note("duplicate " + join(indexes)); }
    void restore(const QList<int>& indexes) override { note("restore " + join(indexes)); }
    void removePermanently(const QList<int>& indexes) override { note("removePermanently " + join(indexes)); }
    void deleteAll(int index) override { note("deleteAll " + std::to_string(index)); }
    void newEmptyFolder(int index) override { note("newEmptyFolder " + std::to_string(index)); }
    void rename(int index, const QString& name) override
    {
        note("rename " + std::to_string(index) + " " + name.toStdString());
    }
    void openNode(int index) override { note("openNode " + std::to_string(index)); }
    void openBackupNode(int index) override { note("openBackupNode " + std::to_string(index)); }
    void switchFolded(int index) override { note("switchFolded " + std::to_string(index)); }
    void switchFoldedBackup(int index) override { note("switchFoldedBackup " + std::to_string(index)); }
    void reorderNodesList(int index) override { note("reorderNodesList " + std::to_string(index)); }
    void copyFromPedalPresets(int index) override { note("copyFromPedalPresets " + std::to_string(index)); }
    void startDragSession(const QList<int>& indexes, bool fromBackups) override
    {
        note("startDragSession " + join(indexes) + (fromBackups ? " backups" : " library"));
    }
    void startDragSessionSingle(int index, bool fromBackups) override
    {
        note("startDragSessionSingle " + std::to_string(index) + (fromBackups ? " backups" : " library"));
    }
    void endDragSession() override { note("endDragSession"); }
    void searchTextUpdated(const QString& text) override { note("searchTextUpdated " + text.toStdString()); }
    void autocompleteUpdated(const QString& text) override { note("autocompleteUpdated " + text.toStdString()); }
    void updateNodeFilter(const UIFilterModelWrapper& filter) override
    {
        // The log line carries no contents, so the filter itself is kept in `filters` for a test
        // to inspect.
        filters.push_back(filter);
        note("updateNodeFilter");
    }
    void readLibraryPresetsToVectorRequest(const QList<int>& indexes) override
    {
        note("readLibraryPresetsToVectorRequest " + join(indexes));
    }
    void readBackupsToVectorRequest(const QList<int>& indexes) override
    {
        note("readBackupsToVectorRequest " + join(indexes));
    }
    bool saveLibraryPresetVectorToFile(const QString& path) override
    {
        // The call is logged whatever the result, and no file is written.
        note("saveLibraryPresetVectorToFile " + path.toStdString());
        return fileWritten;
    }
    void importPresetsFromFile(const QString& path) override { note("importPresetsFromFile " + path.toStdString()); }

    std::vector<UIFilterModelWrapper> filters;

private:
    void note(std::string call) { calls.push_back(std::move(call)); }
};

// The panel: state set by the test; its requests go to the same log as the
// bridge's commands.
class Panel : public QObject, public PresetLibraryPanelCommands {
public:
    // The bridge is not owned and must outlive the panel, which also writes its own lines into it.
    explicit Panel(RecordingBridge* logic) : logic_(logic) {}

    LibraryStructs::SelectedTab tab = LibraryStructs::SelectedTab::library;
    LibraryStructs::LibraryState state = LibraryStructs::LibraryState::defaultState;
    // Empty means no selection at all, which getFlatIndex reports differently from a selection
    // whose rows are not found.
    std::optional<SelectedNodesSet> selection;
    // Written by setRestoreSelectedNode and read back by nothing in the panel; it is there for a
    // test to check.
    std::optional<SelectedNode> restore;
    LibraryDataModel library;
    LibraryDataModel backups;
    MenuFlags flags;

    // The rows a table shows, as the panel's adapter lists them.
    Rows rowsOf(TableViewType table) const
    {
        // The backups tab has a single table and ignores the library state, so the second and
        // third tables are empty there even in tripleTable.
        if (tab == LibraryStructs::SelectedTab::backups)
            return table == TableViewType::main ? backups.get(LibraryModelType::main, true) : Rows{};
        switch (state) {
        case LibraryStructs::LibraryState::defaultState:
            return table == TableViewType::main ? library.get(LibraryModelType::main, true) : Rows{};
        case LibraryStructs::LibraryState::tripleTable:
            // The table named main shows the `first` list here, not the `main` one: in this state
            // the three tables are first, second and third from left to right of the enum. The
            // main list then serves only for looking up flat positions.
            return library.get(table == TableViewType::main     ? LibraryModelType::first
                               : table == TableViewType::second ? LibraryModelType::second
                                                                : LibraryModelType::third,
                               true);
        case LibraryStructs::LibraryState::minSize:
            return {};
        }
        return {};
    }

    LibraryStructs::SelectedTab shownTab() const override { return tab; }
    LibraryStructs::LibraryState getLibraryState() const override { return state; }
    const std::optional<SelectedNodesSet>& getCurrentSelectedNodes() const override { return selection; }
    void setCurrentSelectedNodes(std::optional<SelectedNodesSet> nodes) override { selection = std::move(nodes); }
    void setRestoreSelectedNode(std::optional<SelectedNode> node) override { restore = node; }
    void storeSelectedRows(const std::set<int>& rows, TableViewType table) override
    {
        // Replaces the whole selection, table included; rows stored earlier are not merged in.
        selection = SelectedNodesSet(table, rows);
    }
    const LibraryDataModel& libraryModel() const override { return library; }
    const LibraryDataModel& backupsModel() const override { return backups; }
    std::shared_ptr<UINode> getNodeData(const SelectedNode& node) const override
    {
        // The row is counted among those shown now, so the same number can give another node after
        // a change of tab, state or filter.
        const Rows rows = rowsOf(node.tableViewType);
        // A negative row or one past the end gives null, which the lookups below treat as not
        // found.
        if (node.indexRow < 0 || static_cast<std::size_t>(node.indexRow) >= rows.size())
            return nullptr;
        return rows[static_cast<std::size_t>(node.indexRow)];
    }
    Rows getNodeData(const SelectedNodesSet& nodes) const override
    {
        Rows found;
        // Rows that show no node are skipped, so the result can be shorter than the selection and
        // its places need not match the selected rows.
        for (const int row : nodes.indexes)
            if (auto node = getNodeData(SelectedNode(nodes.tableViewType, row)))
                found.push_back(std::move(node));
        return found;
    }
    std::optional<std::vector<int>> getFlatIndex(const std::optional<SelectedNodesSet>& nodes,
                                                 const LibraryDataModel& store) const override
    {
        // No selection gives nullopt; a selection with no row found gives an empty list.
        if (!nodes)
            return std::nullopt;
        std::vector<int> positions;
        // A row missing from the store is dropped without a mark: if only one of two selected rows
        // is found, one position comes back.
        for (const int row : nodes->indexes)
            if (const auto position = findAbsoluteNodeIndex(SelectedNode(nodes->tableViewType, row), store))
                positions.push_back(*position);
        return positions;
    }
    std::optional<int> findAbsoluteNodeIndex(const std::optional<SelectedNode>& node,
                                             const LibraryDataModel& store) const override
    {
        // The node comes from the table on show, whatever store is passed; the store is only where
        // it is searched for.
        const auto wanted = node ? getNodeData(*node) : nullptr;
        if (!wanted)
            return std::nullopt;
        // Searched unfiltered, so the position counts hidden rows too. With A, B, C, D filtered to
        // {1, 3}, row 1 shows D and the answer is 3. The same search serves the triple tables,
        // whose rows are found in the main list by equality.
        const auto& flat = store.get(LibraryModelType::main, false);
        // The first equal node wins, so rows that isNodeEqual cannot tell apart all get the
        // position of the first.
        for (std::size_t position = 0; position < flat.size(); ++position)
            if (flat[position]->isNodeEqual(*wanted))
                return static_cast<int>(position);
        return std::nullopt;
    }
    MenuFlags menuFlags() const override { return flags; }
    PresetLibraryBridge* bridge() const override { return logic_; }
    // The panel derives from QObject for this: it hands itself out as the target.
    QObject* menuTarget() override { return this; }

    void startRenameNode(const SelectedNode& node) override
    {
        note(std::string("startRenameNode ") + tableName(node.tableViewType) + " " + std::to_string(node.indexRow));
    }
    void renameBackup(const QString& name, const QString& description) override
    {
        note("renameBackup " + name.toStdString() + "|" + description.toStdString());
    }
    void presetDeteted(const std::vector<int>& indexes) override { note("presetDeteted " + join(indexes)); }
    void backupDeteted(const std::vector<int>& indexes) override { note("backupDeteted " + join(indexes)); }
    void showSelectedNodes(const SelectedNodesSet& nodes) override
    {
        // Only logged: `selection` stays as it was, so a test sees the request apart from the
        // stored state.
        note(std::string("showSelectedNodes ") + tableName(nodes.tableViewType) + " " + join(nodes.indexes));
    }
    void showImportSheet(const QString& folderName) override { note("showImportSheet " + folderName.toStdString()); }
    void reportExportFailed() override { note("exportFailed"); }
    void reportImportFailed() override { note("importFailed"); }
    void uploadTo() override { note("uploadTo"); }

    // What was sent and asked, in order.
    std::vector<std::string>& calls() { return logic_->calls; }

private:
    // Goes straight to the bridge's list, so a report such as "exportFailed" stands after the
    // bridge command that led to it.
    void note(std::string call) { logic_->calls.push_back(std::move(call)); }
    RecordingBridge* logic_;
};

// ---- rows, each with its place in the flat list as `order`

inline std::shared_ptr<UIPresetModel> preset(const char* name, int order, UIPedalType pedal = UIPedalType::osmuth)
{
    // `order` is stored as given and not checked against the row's place in a list; the lookup
    // above goes by place, so a test keeps the two in step.
    auto row = std::make_shared<UIPresetModel>();
    // A null name leaves the optional unset, which makes a preset without a name.
    if (name)
        row->name = QString::fromLatin1(name);
    row->order = order;
    row->pedalType = pedal;
    return row;
}
template <class Model>
std::shared_ptr<Model> folderLike(std::shared_ptr<Model> row, const char* name, int order, int count, bool open,
                                  UIPedalType pedal)
{
    // Null keeps the name the model was constructed with; pedalFolder relies on this.
    if (name)
        row->name = QString::fromLatin1(name);
    row->order = order;
    row->count = count;
    row->isOpen = open;
    row->pedalType = pedal;
    return row;
}
inline std::shared_ptr<UIFolderModel> folder(const char* name, int order, int count = 0, bool open = false,
                                             UIPedalType pedal = UIPedalType::osmuth)
{
    // Closed and with a count of 0 unless told otherwise; the count is a plain number and adds no
    // child rows.
    return folderLike(std::make_shared<UIFolderModel>(), name, order, count, open, pedal);
}
inline std::shared_ptr<UIPedalModel> pedalFolder(UIPedalType pedal, int order, int count = 0, bool open = false)
{
    return folderLike(std::make_shared<UIPedalModel>(pedal), nullptr, order, count, open, pedal);
}
inline std::shared_ptr<UIBinModel> bin(int order)
{
    // Open from the start and tied to no pedal type, unlike the other builders, which take or
    // default to one.
    return folderLike(std::make_shared<UIBinModel>(), "Bin", order, 0, true, UIPedalType::undefined);
}
inline std::shared_ptr<UIBackupModel> backup(const char* name, int order, UIPedalType pedal = UIPedalType::osmuth)
{
    return folderLike(std::make_shared<UIBackupModel>(), name, order, 0, false, pedal);
}
template <class Model>
std::shared_ptr<Model> deleted(std::shared_ptr<Model> row)
{
    // Marks the row passed in and returns that same row with its type kept, so it can wrap a
    // builder, as in deleted(folder("F", 2)).
    row->isDeleted = true;
    return row;
}

} // namespace librarytest
