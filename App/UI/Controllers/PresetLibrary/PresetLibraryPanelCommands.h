#pragma once

#include "Controllers/Common/ContextMenu/ContextMenuRules.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenuDelegate.h"
#include "UI/Common/Models/LibraryStructs.h"
#include "UI/Controllers/PresetLibrary/Models/LibraryDataModel.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class PresetLibraryBridge;

// A key the library panel's tables act on.
enum class LibraryKeyCommand { copy, paste, rename, remove };

// The command of a key press: Ctrl alone with C, V or R (by the key's place on
// the keyboard when the platform gives one, else by the key), Delete or
// Backspace without modifiers. None for every other key or combination, and
// for any key while Caps Lock is on.
std::optional<LibraryKeyCommand> libraryKeyCommand(int scanCode, int key, Qt::KeyboardModifiers modifiers,
                                                   bool capsLock);

// The library panel's answers to the user's gestures: opening and folding
// rows, renaming, the commands of the keys and of the context menus, the
// menus themselves, drag sessions and preset files. Each turns the rows the
// user chose into positions in the library logic's flat list and sends one
// command to the logic's bridge, or asks the view controller or the main
// window for a sheet; nothing here changes a row. The adapter derives from it
// and gives it the panel's state, its row mapping and its ways to the view
// controller and the main window. Main thread.
class PresetLibraryPanelCommands : public OrvelContextMenuDelegate {
public:
    using Rows = std::vector<std::shared_ptr<UINode>>;
    using SelectedNode = LibraryStructs::SelectedNode;
    using SelectedNodesSet = LibraryStructs::SelectedNodesSet;
    using TableViewType = LibraryStructs::TableViewType;

    PresetLibraryPanelCommands();
    ~PresetLibraryPanelCommands() override;
    PresetLibraryPanelCommands(const PresetLibraryPanelCommands&) = delete;
    PresetLibraryPanelCommands& operator=(const PresetLibraryPanelCommands&) = delete;

    // True while a sheet that keeps context menus shut is open (the shell
    // hands it over through the screen's bridge); none: none is.
    std::function<bool()> sheetIsOpen;

    // ---- opening and folding
    // A double click on a row: a preset or backup opens, a folder folds.
    void doubleClick(const SelectedNode& node);
    // The three-table layout's single selected row opens.
    void openNode(const SelectedNode& node);
    // `index` is the clicked row's `order`, its position in the flat list,
    // whichever table shows it.
    void chevronClicked(int index, TableViewType table);
    // An in-place rename was committed on that row.
    void renameNode(int row, const QString& name, TableViewType table);

    // ---- right click and the context menu
    // A right click on `clicked`, whose table shows `tableSelection` selected:
    // the menu is for the selection when it holds the row, else for the row
    // alone, which then becomes the current selection.
    void rightMouseUp(const SelectedNode& clicked, const std::set<int>& tableSelection, QPoint globalPosition);
    void setRightClickIndex(const SelectedNode& selectedIndex) { rightClickIndex = selectedIndex; }
    // Opens the menu of these rows at the pointer; false when none opens (the
    // bin's row among them, a sheet open, rows no menu is made for).
    bool rightClickWithSelected(const SelectedNodesSet& selectedNodes, QPoint globalPosition);
    // The menu of these rows and its enabled items; none when none opens.
    std::optional<ContextMenuChoice> defineContextMenu(const Rows& rows) const;
    void contextMenuDidClose() { selectedNodesForMenu.reset(); }

    // ---- commands of the keys and the menus, on the current selection
    void rename();
    void copy_();
    void paste();
    // Asks the main window to confirm; user folders and presets, or backups.
    void delete_();
    void duplicate();
    void restore();
    void deletePermanently();
    void deleteAll();
    // In the right-clicked row.
    void createNewFolder();
    void runKeyCommand(LibraryKeyCommand command);

    // ---- OrvelContextMenuDelegate: the library menus' items, on the menu's rows
    void uploadTo(OrvelMenuItem*) override { onMenuRows(&PresetLibraryPanelCommands::uploadTo); }
    void rename(OrvelMenuItem*) override { onMenuRows(&PresetLibraryPanelCommands::rename); }
    void copy(OrvelMenuItem*) override { onMenuRows(&PresetLibraryPanelCommands::copy_); }
    void paste(OrvelMenuItem*) override { onMenuRows(&PresetLibraryPanelCommands::paste); }
    void duplicate(OrvelMenuItem*) override { onMenuRows(&PresetLibraryPanelCommands::duplicate); }
    void deleteItem(OrvelMenuItem*) override { onMenuRows(&PresetLibraryPanelCommands::delete_); }
    void deleteAll(OrvelMenuItem*) override { onMenuRows(&PresetLibraryPanelCommands::deleteAll); }
    void deletePermanently(OrvelMenuItem*) override { onMenuRows(&PresetLibraryPanelCommands::deletePermanently); }
    void restore(OrvelMenuItem*) override { onMenuRows(&PresetLibraryPanelCommands::restore); }
    void createNewFolder(OrvelMenuItem*) override { createNewFolder(); }
    void closePedal(OrvelMenuItem*) override {}
    void readFromPedal(OrvelMenuItem*) override {}

    // ---- drag sessions
    // The current selection; one row (its flat position).
    void startDragSession();
    void startDragSession(int selectedIndex);
    void endDragSession();
    void reorderNodesList(int anchorNodeIndex);
    void copyFromPedalPresets(int anchorNodeIndex);

    // ---- preset files
    // The selected rows' bytes are asked for; the save panel follows.
    void export_();
    // The bytes are ready: the save panel, then the file is written.
    void showSaveDialog(const QString& fileName);
    // The open panel; a chosen file is read.
    void importPresets();
    void importPresetsFromFile(const QString& fileName);
    // The file's presets: the import sheet shows them.
    void showImportDialog(Rows uiNodes);
    // The chosen file held no preset that could be imported.
    void importPresetsFromFileFailed(const QString& path);
    // How far the file's read has come, 0 to 1.
    void importPresetsFromFileProgress(double fraction);
    // What the read left out: the import sheet says it.
    void importPresetsFromFileSummary(int skipped, int renamed);
    // "2 presets were skipped, 1 name was changed"; empty when nothing was.
    static QString importSummaryText(int skipped, int renamed);
    // Whether an "exportPresetsChangeState" post with this user info tells
    // that the other side panel took the export command.
    static bool exportFocusMovedAway(const QVariantMap& userInfo);

    // Runs a command of the open menu on the rows it was opened for. The
    // selection may have gone while the menu showed (the pedal list takes the
    // export focus when the pedal changes preset, which deselects the
    // library); the rows are selected again first.
    void onMenuRows(void (PresetLibraryPanelCommands::*command)());

    // The row under the pointer at the last right click.
    std::optional<SelectedNode> rightClickIndex;
    // The rows of the open context menu; none while none is open.
    std::optional<SelectedNodesSet> selectedNodesForMenu;
    // The folder name the import sheet proposes: the file's, between the
    // request and the sheet.
    QString importAsFolderName;
    // The rows read from the last imported file, for the import sheet.
    Rows importDataModel;
    // What the read of that file left out or changed, for the import sheet.
    QString importSummary;

    // ---- given by the adapter: the panel's state and row mapping
    virtual LibraryStructs::SelectedTab shownTab() const = 0;
    virtual LibraryStructs::LibraryState getLibraryState() const = 0;
    virtual const std::optional<SelectedNodesSet>& getCurrentSelectedNodes() const = 0;
    virtual void setCurrentSelectedNodes(std::optional<SelectedNodesSet> nodes) = 0;
    virtual void setRestoreSelectedNode(std::optional<SelectedNode> node) = 0;
    virtual void storeSelectedRows(const std::set<int>& rows, TableViewType table) = 0;
    virtual const LibraryDataModel& libraryModel() const = 0;
    virtual const LibraryDataModel& backupsModel() const = 0;
    // The row of a table as it shows it; none outside its list.
    virtual std::shared_ptr<UINode> getNodeData(const SelectedNode& node) const = 0;
    // The rows of a set, ascending; rows outside the list left out.
    virtual Rows getNodeData(const SelectedNodesSet& nodes) const = 0;
    // The rows' positions in the store's flat list; none without a set.
    virtual std::optional<std::vector<int>> getFlatIndex(const std::optional<SelectedNodesSet>& nodes,
                                                         const LibraryDataModel& store) const = 0;
    virtual std::optional<int> findAbsoluteNodeIndex(const std::optional<SelectedNode>& node,
                                                     const LibraryDataModel& store) const = 0;
    struct MenuFlags {
        bool copyBufferNotEmpty = false;
        bool copyBufferBackupNotEmpty = false;
        bool currentDeviceConnected = false;
    };
    virtual MenuFlags menuFlags() const = 0;
    // None once the bridge has gone.
    virtual PresetLibraryBridge* bridge() const = 0;
    // What the menu items are sent to: this object, as a QObject.
    virtual QObject* menuTarget() = 0;

    // ---- given by the adapter: its ways to the view controller and the main window
    virtual void startRenameNode(const SelectedNode& node) = 0;
    virtual void renameBackup(const QString& name, const QString& description) = 0;
    virtual void presetDeteted(const std::vector<int>& selectedIndexes) = 0;
    virtual void backupDeteted(const std::vector<int>& selectedIndexes) = 0;
    // Select exactly these rows of the set's table.
    virtual void showSelectedNodes(const SelectedNodesSet& nodes) = 0;
    virtual void showImportSheet(const QString& folderName) = 0;
    virtual void reportExportFailed() = 0;
    virtual void reportImportFailed() = 0;
    virtual void reportImportProgress(double /*fraction*/) {}
    // The backup upload sheet for the selected backup.
    virtual void uploadTo() {}

protected:
    // The store of the tab shown.
    const LibraryDataModel& shownModel() const;
    bool showsBackups() const { return shownTab() == LibraryStructs::SelectedTab::backups; }

private:
    // The current selection's flat positions over the library store; none
    // when there is none or it names no row.
    std::optional<std::vector<int>> librarySelection() const;

    // Hears the open menu close.
    std::unique_ptr<QObject> menuObserver_;
};
