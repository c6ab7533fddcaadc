#pragma once

#include "UI/Common/WeakDelegate.h"
#include "UI/Controllers/PresetLibrary/LibraryStructs.h"
#include "UI/Controllers/PresetLibrary/Models/UINode.h"
#include "UI/Controllers/PresetLibrary/PresetLibrarySheetDelegates.h"
#include "UI/Window/MainWindowProtocols.h"

#include <QStringList>

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PresetLibraryPresenterWrapper;

// What the adapter asks of the panel's view controller.
class PresetLibraryAdapterDelegate {
public:
    virtual ~PresetLibraryAdapterDelegate() = default;
    // Upload the backup of these (the main window reads the adapter's getters).
    virtual void applyBackup(const QString& name, UIPedalType pedalType) = 0;
    virtual void renameBackup(const QString& name, const QString& description) = 0;
    // A backup row was dropped on the pedal view.
    virtual void dropBackupOnPedal(int backupIndex) = 0;
};

// The library panel's view-side state: the rows and the reports the library
// bridge hands over, kept as they come, and the way back to the bridge.
// Main thread only: the bridge moves what comes from the library's worker
// queue to the main thread before it calls here.
class PresetLibraryAdapter : public QObject,
                             public PresetLibraryAdapterAsker,
                             public RenameBackupViewControllerDelegate {
    Q_OBJECT
public:
    using Rows = std::vector<std::shared_ptr<UINode>>;
    using ProgressCallback = std::function<void(const QString& message, float progress, bool isFinished)>;

    // The bridge the panel's commands go to; none once it has gone.
    void link(PresetLibraryPresenterWrapper* wrapper);
    PresetLibraryPresenterWrapper* getWrapper() const { return wrapper_; }
    PresetLibraryBackupBridge* wrapper() override;
    void unselectAllSelectedNodes() override;

    // ---- from the bridge ----
    // The single table's rows and the positions that pass the filter (none: all).
    void updateDataTree(Rows rows, std::optional<std::vector<int>> indexes);
    void updateTripleTree(Rows first, Rows second, Rows third);
    void updateBackupTree(Rows rows);
    void updateProgress(const QString& message, float progress, bool isFinished);
    void setProgrssCallback(ProgressCallback callback) { progressCallback_ = std::move(callback); }
    void updateModelsForBackups();
    void updateModelsForLibrary();
    void filterUpdated(std::optional<std::vector<int>> indexes, bool active);
    void copyBufferNotEmptyUpdated(bool notEmpty) { copyBufferNotEmpty_ = notEmpty; }
    void copyBufferBackupNotEmptyUpdated(bool notEmpty) { copyBufferBackupNotEmpty_ = notEmpty; }
    void dragSessionUpdated(bool active) { dragSessionActive_ = active; }
    void selectionUpdated(bool active) { selectionActive_ = active; }
    void currentDeviceConnectionUpdated(bool connected) { currentDeviceConnected_ = connected; }
    void dropBackupOnPedal(int backupIndex);
    void setSelectedNode(std::shared_ptr<UINode> node) { selectedNodes_ = {std::move(node)}; }
    void setSelectedNodes(Rows nodes) { selectedNodes_ = std::move(nodes); }
    void requestRename(int atIndex, int table) { renameRequest_ = {atIndex, table}; }
    void updateSuggestionsList(Rows pedals, Rows effects);
    void showSaveDialog(const QString& fileName);
    // Keeps the rows read and asks the import delegate for the preview
    // sheet with the proposed folder name, which is then forgotten.
    void showImportDialog(Rows uiNodes);
    void activateLibraryTab();
    // The file could not be imported: nothing was added to the library.
    void importPresetsFromFileFailed(const QString& path) { importFailedPath_ = path; }

    // ---- what it was given ----
    const Rows& dataTree() const { return dataTree_; }
    const std::optional<std::vector<int>>& filterIndexes() const { return filterIndexes_; }
    bool filterIsActive() const { return filterIsActive_; }
    const std::array<Rows, 3>& tripleTree() const { return tripleTree_; }
    const Rows& backupTree() const { return backupTree_; }
    bool copyBufferNotEmpty() const { return copyBufferNotEmpty_; }
    bool copyBufferBackupNotEmpty() const { return copyBufferBackupNotEmpty_; }
    bool dragSessionActive() const { return dragSessionActive_; }
    bool selectionActive() const { return selectionActive_; }
    bool currentDeviceConnected() const { return currentDeviceConnected_; }
    int droppedBackupIndex() const { return droppedBackupIndex_; }
    const Rows& selectedNodes() const { return selectedNodes_; }
    std::optional<std::pair<int, int>> renameRequest() const { return renameRequest_; }
    const Rows& suggestedPedals() const { return suggestedPedals_; }
    const Rows& suggestedEffects() const { return suggestedEffects_; }
    const std::optional<QString>& saveDialogFileName() const { return saveDialogFileName_; }
    const Rows& importDataModel() const { return importDataModel_; }
    const std::optional<QString>& importFailedPath() const { return importFailedPath_; }
    // True while the backups tab is shown.
    bool showsBackups() const { return showsBackups_; }

    // ---- the backup and import sheets ----
    void setDelegate(PresetLibraryAdapterDelegate* delegate) { delegate_.set(delegate); }
    // The main window, which shows the import preview.
    void setImportDelegate(ImportPresetsViewDelegate* delegate) { importDelegate_.set(delegate); }
    // The selected rows (of the tab shown) and those of the open context menu.
    std::optional<LibraryStructs::SelectedNodesSet> currentSelectedNodes;
    std::optional<LibraryStructs::SelectedNodesSet> selectedNodesForMenu;
    // The file the rename sheet's import mode would read; nothing sets it.
    QString importPath;
    // The name of the file being read, without extension, upper-cased.
    QString importAsFolderName;

    // Uploads the selected backup (the menu's Upload to), or the backup of
    // that row dropped on the pedal view.
    void uploadTo();
    void uploadTo(int backupIndex);
    // What the main window reads for the sheets; empty or -1 without a backup.
    QString getSelectedBackupName() const;
    QString getSelectedBackupDescription() const;
    UIPedalType getActiveBackupPedalType() const;
    QString getDraggedBackupName() const { return draggedBackupName_; }
    UIPedalType getDraggedBackupPedalType() const { return draggedBackupPedalType_; }
    int getDraggedBackupIndex() const { return draggedBackupIndex_; }
    int getBackupIndex() const;
    // "Not selected" and the pedals the menu's or dragged backup can go to;
    // empty without a bridge.
    QStringList getPedalList() const;
    void uploadSelectedBackup(int selectedPedal, int backupIndex, bool loadPresets, bool loadGlobals);
    // Asks the bridge to read the file for the preview.
    void importPresetsFromFile(const QString& fileName);

    // ---- RenameBackupViewControllerDelegate
    void cancelRenameButtonPressed() override {}
    void cancelImportButtonPressed() override { importPath.clear(); }
    void renameButtonPressed(const QString& name, const QString& description) override;
    void importButtonPressed(const QString& name, const QString& description) override;

Q_SIGNALS:
    // Rows or reports arrived from the bridge.
    void modelUpdated();

private:
    PresetLibraryPresenterWrapper* wrapper_ = nullptr;
    Rows dataTree_;
    std::optional<std::vector<int>> filterIndexes_;
    bool filterIsActive_ = false;
    std::array<Rows, 3> tripleTree_;
    Rows backupTree_;
    ProgressCallback progressCallback_;
    bool copyBufferNotEmpty_ = false;
    bool copyBufferBackupNotEmpty_ = false;
    bool dragSessionActive_ = false;
    bool selectionActive_ = false;
    bool currentDeviceConnected_ = false;
    int droppedBackupIndex_ = -1;
    Rows selectedNodes_;
    std::optional<std::pair<int, int>> renameRequest_;
    Rows suggestedPedals_;
    Rows suggestedEffects_;
    std::optional<QString> saveDialogFileName_;
    Rows importDataModel_;
    std::optional<QString> importFailedPath_;
    bool showsBackups_ = false;
    WeakDelegate<PresetLibraryAdapterDelegate> delegate_;
    WeakDelegate<ImportPresetsViewDelegate> importDelegate_;
    QString draggedBackupName_;
    UIPedalType draggedBackupPedalType_ = UIPedalType::undefined;
    int draggedBackupIndex_ = -1;
    // The backup row at the first selected position; none outside the list.
    std::shared_ptr<UINode> selectedBackupRow() const;
};
