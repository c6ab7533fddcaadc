#pragma once

#include "Controllers/PresetLibrary/PresetLibraryInterractorOutput.h"
#include "Controllers/PresetLibrary/OrvelFilter.h"
#include "Controllers/PresetLibrary/PresetLibraryViewOutput.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/PresetEngine.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PresetLibraryInterractor;

class Backup;

// The search and filter inputs of the library panel.
class PresetLibraryFilterDelegate {
public:
    virtual ~PresetLibraryFilterDelegate() = default;
    virtual void filterSearchUpdated(const std::string& /*text*/) {}
    virtual void updateFilterNode(const std::vector<DC::DeviceType>& /*pedalTypes*/,
                                  const std::vector<PresetEngine>& /*engines*/,
                                  const std::vector<std::string>& /*tags*/)
    {
    }
};

// The library panel's presenter: flattens the library tree into the rows the
// panel shows (one flat list, three level lists, the backups tab's list),
// keeps them so that every row index the views send is turned into the node
// it shows before the interactor is called, and passes the interactor's
// notifications on through registered callbacks. It owns no tree; it writes
// each row's position into the node's sortIndex, folds backup-tab nodes and
// marks the origin of dragged presets.
//
// No lock and no thread of its own: everything runs on the main thread but
// backupLibraryUpdated and updateBackupRogress, which may come from the
// interactor's queue.
class PresetLibraryPresenter : public PresetLibraryInterractorOutput, public PresetLibraryFilterDelegate {
public:
    using NodePtr = PresetList::NodePtr;
    using NodeList = PresetList::NodeList;
    using Indexes = PresetLibraryViewOutput::Indexes;

    explicit PresetLibraryPresenter(std::shared_ptr<PresetLibraryInterractor> interactor);

    void setOutput(std::weak_ptr<PresetLibraryViewOutput> output) { viewOutput = std::move(output); }
    std::shared_ptr<PresetLibraryViewOutput> getOutput() const { return viewOutput.lock(); }

    // ---- callback registration ----
    void registerSelectedNodeUpdatedCallback(std::function<void(NodePtr)> callback);
    void registerSelectedNodesUpdatedCallback(std::function<void(NodeList)> callback);
    void registerRequestRenameAtIndexUpdatedCallback(std::function<void(int, int)> callback);
    void registerFilterUpdatedCallback(std::function<void(std::shared_ptr<const Indexes>, bool)> callback);
    void registerDragSessionUpdatedCallback(std::function<void(bool)> callback);
    void registerCopyBufferNotEmptyUpdatedCallback(std::function<void(bool)> callback);
    void registerCopyBufferBackupNotEmptyUpdatedCallback(std::function<void(bool)> callback);
    void registerDropBackupOnPedalCallback(std::function<void(int)> callback);
    void registerSelectionUpdatedCallback(std::function<void(bool)> callback);
    void registerCurrentDeviceConnectionUpdatedCallback(std::function<void(bool)> callback);
    void registerAutocompleteUpdatedCallback(std::function<void(std::shared_ptr<std::vector<DC::DeviceType>>,
                                                                std::shared_ptr<std::vector<PresetEngine>>, bool)>
                                                 callback);
    void registerPresetLoadedToVectorCallback(std::function<void(std::string)> callback);
    void registerPresetsLoadedFromFileCallback(std::function<void(NodePtr)> callback);
    void registerImportPresetsFromFileCompletedCallback(std::function<void(bool)> callback);
    // A file that could not be read, or that holds no preset that can be imported (its path).
    void registerImportPresetsFromFileFailedCallback(std::function<void(std::string)> callback);
    // While a file is read for an import: the fraction read so far, 0 to 1.
    void registerImportPresetsFromFileProgressCallback(std::function<void(double)> callback);
    // Before a file's preview: how many of its messages were skipped and how
    // many names were changed.
    void registerImportPresetsFromFileSummaryCallback(std::function<void(int, int)> callback);
    // While a confirmed import places its presets: how many are placed, of how many.
    void registerImportPresetsProgressCallback(std::function<void(int, int)> callback);
    // A write of the library that the store refused (the store's own error text).
    void registerLibraryNotSavedCallback(std::function<void(std::string)> callback);
    // The backup index that could not be read, and where it was kept.
    void registerBackupIndexSetAsideCallback(std::function<void(std::string)> callback);

    // ---- notifications from the interactor ----
    void presetLibraryUpdated(const std::weak_ptr<PresetList::Node>& root,
                              const std::weak_ptr<PresetList::Node>& bin) override;
    void backupLibraryUpdated(const NodePtr& root);
    // The same with the tree's rows already taken (in order, as the tree's flat presentation).
    void backupLibraryUpdated(const NodePtr& root, NodeList rows) override;
    void updateBackupRogress(const std::string& message, float progress, bool finished) override;
    void requestNodeRename(const NodePtr& node) override;
    void setSelectedNode(const std::string& presetId) override;
    void setSelectedNodes(const NodeList& nodes) override;
    void selectionUpdated(bool selected) override;
    void copyBufferNotEmptyUpdated(bool notEmpty) override;
    void copyBufferBackupNotEmptyUpdated(bool notEmpty) override;
    void dragSessionUpdated(bool accepting) override;
    void dropBackupOnPedal(const NodePtr& backupRoot) override;
    void currentDeviceConnectionUpdated(bool connected) override;
    void presetLoadedToVector(const std::string& fileName) override;
    void presetsLoadedFromFile(const NodePtr& root) override;
    void importPresetsFromFileCompleted(bool success) override;
    void importPresetsFromFileFailed(const std::string& path) override;
    void importPresetsFromFileProgress(double fraction) override;
    void importPresetsFromFileSummary(int skipped, int renamed) override;
    void importPresetsProgress(int placed, int total) override;
    void libraryNotSaved(const std::string& reason) override;
    void backupIndexSetAside(const std::string& keptAs) override;
    // Whether the panel shows the three level lists (isTripleTable).
    bool showsTripleTable() const override { return isTripleTable; }

    // ---- row commands from the bridge ----
    void copy(const std::vector<int>& indexes, int nodeType);
    void duplicate(const std::vector<int>& indexes);
    void paste(int index, int nodeType);
    void moveToDeleted(const std::vector<int>& indexes);
    // The user folders and presets among `nodes` that are still in the
    // library, found by identity, are removed for good; the others are gone
    // already and skipped.
    void moveNodesToDeleted(const NodeList& nodes);
    void restore(const std::vector<int>& indexes);
    void removePermanently(const std::vector<int>& indexes);
    void deleteAll(int index);
    void newEmptyFolder(int index);
    void rename(int index, const std::string& name);
    void openNode(int index);
    void openBackupNode(int index);
    void switchFolded(int index);
    void switchFoldedBackup(int index);
    void setFoldedOnly(int index);
    void foldAll();
    void reorder(int index);
    void copyFromPedalPresets(int index);
    void startDragSession(const std::vector<int>& indexes, bool fromBackups);
    void endDragSession();
    void removeBackup(const std::vector<int>& indexes);
    // The backups among `nodes` are removed by their identifiers; those the
    // store no longer has are skipped.
    void removeBackups(const NodeList& nodes);
    void uploadSelectedBackup(int index, int pedalIndex, bool loadPresets, bool loadGlobals);
    void renameSelectedBackup(const std::shared_ptr<Backup>& backup, const std::string& name,
                              const std::string& description);
    void cancelBackup(std::function<void()> done);
    void readLibraryPresetsToVectorRequest(const std::vector<int>& indexes);
    void readBackupsToVectorRequest(const std::vector<int>& indexes);
    bool saveLibraryPresetVectorToFile(const std::string& path);
    void importPresetsFromFile(const std::string& path);
    void importPresetsFromFile(bool confirm, bool createFolder);
    void restorePresets();
    void initialDataLoad();
    void resetDataBase();
    // On the main thread: whether the library store holds any preset.
    void storeHoldsPresets(std::function<void(bool)> answer);

    // ---- search and filter ----
    // The name pattern; the pedal models and engines of the filter popup.
    void filterSearchUpdated(const std::string& text) override;
    void updateFilterNode(const std::vector<DC::DeviceType>& pedalTypes, const std::vector<PresetEngine>& engines,
                          const std::vector<std::string>& tags) override;
    // The models of the library's pedal folders whose name holds `text`.
    void filterSearchPedalUpdated(const std::string& text);
    // The engines of those models whose name holds `text`.
    void filterSearchEffectUpdated(const std::string& text);
    // Suggestions for `text`, at once, or when the library first arrives (only
    // the last request waits).
    void autocompleteUpdated(const std::string& text);
    // A rebuild when the filter went on or off, else a new pass over the rows.
    void filterUpdated(const std::shared_ptr<OrvelFilter>& changed, bool activityChanged);
    // Whether `pattern` occurs in `text` once the letters a to z of both are
    // upper-cased; every other byte must match as it is.
    static bool findInString(std::string text, std::string pattern);

    // ---- queries ----
    int getCounter(int index) const;
    std::vector<std::string> getPedalList(int index) const;
    std::shared_ptr<Backup> getBackupPtr(int index) const;
    // The nodes of these rows of the library list, or of the backups list, as
    // the rows are now.
    NodeList libraryRowsAt(const std::vector<int>& indexes) const { return rowsOf(flatNodes, indexes); }
    NodeList backupRowsAt(const std::vector<int>& indexes) const { return rowsOf(backupNodes, indexes); }

    const NodeList& getFlatNodes() const { return flatNodes; }
    const NodeList& getBackupNodes() const { return backupNodes; }
    const std::array<NodeList, 3>& getTripleNodes() const { return tripleNodes; }
    int getBinIndex() const { return binIndex; }
    const std::shared_ptr<OrvelFilter>& getFilter() const { return filter; }
    const std::shared_ptr<PresetLibraryInterractor>& getInterractor() const { return interractor; }

    bool isTripleTable = false;

private:
    std::shared_ptr<PresetLibraryViewOutput> output() const { return viewOutput.lock(); }
    // The library root's children: its pedal folders.
    NodeList libraryFolders() const;
    void suggest(const std::string& text);
    // The node of a row of `list`, none when the index is out of its range.
    static NodePtr rowOf(const NodeList& list, int index);
    // The nodes of the rows in range, in the order of the indexes.
    static NodeList rowsOf(const NodeList& list, const std::vector<int>& indexes);
    const NodeList* listOf(int nodeType) const;
    // The bin as the rows show it: only while it holds anything.
    static std::weak_ptr<PresetList::Node> shownBin(const std::weak_ptr<PresetList::Node>& bin);
    // The filter went on or off: when the tree still gives the flat rows
    // last handed over, the three lists are made anew (folding ignored
    // while a filter is on), the pass runs over the rows and its positions
    // are reported, as the full rebuild would; false, and nothing done,
    // when the rows differ.
    bool filterActivityUpdated();
    // Whether the library tree still gives `flatNodes`: at once while no
    // tree's shape has changed since they were known to be its rows (and
    // the root and shown bin are the same), else by walking the tree.
    bool rowsStand(const std::shared_ptr<PresetList::Node>& root, const std::weak_ptr<PresetList::Node>& bin);

    std::shared_ptr<PresetLibraryInterractor> interractor;
    NodeList flatNodes;
    // The number the filter knows `flatNodes` by, new with every list.
    std::uint64_t flatNumber = 0;
    NodeList backupNodes;
    NodePtr backupRoot;
    std::array<NodeList, 3> tripleNodes;
    // The output `tripleNodes` were last handed to, whole.
    std::weak_ptr<PresetLibraryViewOutput> tablesHandedTo;
    // The shape's mark taken when `tripleNodes` were made, and whether their
    // walk met a folded folder: while no shape has changed since and none
    // was, they are the tables with the filter on and off alike.
    std::uint64_t tripleMark = 0;
    bool tripleFoldsMet = true;
    // The shape's mark (PresetList::ShapeChanges) taken when `flatNodes`
    // were last known to be the rows of this root and shown bin.
    std::uint64_t rowsMark = 0;
    std::weak_ptr<PresetList::Node> rowsRoot;
    std::weak_ptr<PresetList::Node> rowsBin;
    int binIndex = -1;
    std::shared_ptr<OrvelFilter> filter = std::make_shared<OrvelFilter>();

    std::function<void(NodePtr)> selectedNodeUpdatedCallback;
    std::function<void(NodeList)> selectedNodesUpdatedCallback;
    std::function<void(int, int)> requestRenameAtIndexUpdatedCallback;
    std::function<void(std::shared_ptr<const Indexes>, bool)> filterUpdatedCallback;
    std::function<void(bool)> dragSessionUpdatedCallback;
    std::function<void(bool)> copyBufferNotEmptyUpdatedCallback;
    std::function<void(bool)> copyBufferBackupNotEmptyUpdatedCallback;
    std::function<void(int)> dropBackupOnPedalCallback;
    std::function<void(bool)> selectionUpdatedCallback;
    std::function<void(bool)> currentDeviceConnectionUpdatedCallback;
    std::function<void(std::shared_ptr<std::vector<DC::DeviceType>>, std::shared_ptr<std::vector<PresetEngine>>, bool)>
        autocompleteUpdatedCallback;
    std::function<void(std::string)> presetLoadedToVectorCallback;
    std::function<void(NodePtr)> presetsLoadedFromFileCallback;
    std::function<void(bool)> importPresetsFromFileCompletedCallback;
    std::function<void(std::string)> importPresetsFromFileFailedCallback;
    std::function<void(double)> importPresetsFromFileProgressCallback;
    std::function<void(int, int)> importPresetsFromFileSummaryCallback;
    std::function<void(int, int)> importPresetsProgressCallback;
    std::function<void(std::string)> libraryNotSavedCallback;
    std::function<void(std::string)> backupIndexSetAsideCallback;

    NodePtr openBackupPedalFolder;
    NodePtr openBackup;
    std::shared_ptr<std::vector<DC::DeviceType>> suggestedPedalTypes = std::make_shared<std::vector<DC::DeviceType>>();
    std::shared_ptr<std::vector<PresetEngine>> suggestedEngines = std::make_shared<std::vector<PresetEngine>>();

    std::weak_ptr<PresetLibraryViewOutput> viewOutput;
};
