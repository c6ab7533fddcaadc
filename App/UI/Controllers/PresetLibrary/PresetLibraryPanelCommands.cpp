/*
 * Turns gestures in the library panel into requests to the logic's bridge, the view controller or
 * the main window. Most commands take the same path: the current selection is mapped to flat
 * positions in a store, then one bridge call carries them, with the shown tab choosing between the
 * library and the backup variant. The bridge is asked for at each use and may be gone, in which
 * case the request is dropped. A context menu keeps its own copy of its rows, which is selected
 * again before a command runs. Import and export come in two halves, a request to the bridge and a
 * later call back here with the result.
 */
#include "UI/Controllers/PresetLibrary/PresetLibraryPanelCommands.h"

#include "SystemLayer/AppNotificationCenter.h"
#include "UI/Common/Seams/FileDialogService.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Common/Widgets/ContextMenu/MenuConstructor.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryBridge.h"
#include "UI/Common/Support/KeyMatch.h"
#include "UI/Common/Support/TypeAhead.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QStringList>

#include <algorithm>

namespace {

// Key positions (X11 key codes) of C, V and R.
constexpr int scanCodeC = 54;
constexpr int scanCodeV = 55;
constexpr int scanCodeR = 27;

QList<int> listOf(const std::vector<int>& indexes) { return QList<int>(indexes.begin(), indexes.end()); }

// A type without a kind gives none, and defineContextMenu then makes no menu for the whole
// selection, even if its other rows have kinds.
std::optional<ContextMenuRules::LibraryRowKind> rowKind(UINodeType type)
{
    using Kind = ContextMenuRules::LibraryRowKind;
    switch (type) {
    case UINodeType::bin:
        return Kind::recycleBin;
    case UINodeType::pedal:
        return Kind::pedal;
    case UINodeType::folder:
        return Kind::folder;
    case UINodeType::preset:
        return Kind::preset;
    case UINodeType::backup:
        return Kind::backup;
    default:
        return std::nullopt;
    }
}

// The row of the store's flat list at that position.
std::shared_ptr<UINode> flatRow(const LibraryDataModel& store, int position)
{
    // Tested before the cast: as a std::size_t, -1 would become a huge position.
    if (position < 0)
        return nullptr;
    const auto* row = store.at(LibraryModelType::main, false, static_cast<std::size_t>(position));
    // Returned as a shared pointer of its own, so the node outlives a change to the store's list
    // while the caller still uses it.
    return row ? *row : nullptr;
}

} // namespace

std::optional<LibraryKeyCommand> libraryKeyCommand(int scanCode, int key, Qt::KeyboardModifiers modifiers,
                                                   bool capsLock)
{
    if (capsLock)
        return std::nullopt;
    // Qt sets the keypad flag for keys of the numeric pad; without dropping it, the pad's Delete
    // would not count as unmodified. Shift and Alt stay in, so Ctrl+Shift+C matches neither branch
    // below.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held == Qt::ControlModifier) {
        if (keyIs(scanCode, key, scanCodeC, Qt::Key_C))
            return LibraryKeyCommand::copy;
        if (keyIs(scanCode, key, scanCodeV, Qt::Key_V))
            return LibraryKeyCommand::paste;
        if (keyIs(scanCode, key, scanCodeR, Qt::Key_R))
            return LibraryKeyCommand::rename;
        // Ends every other Ctrl combination here, so Ctrl+Delete removes nothing.
        return std::nullopt;
    }
    if (held == Qt::NoModifier && (key == Qt::Key_Delete || key == Qt::Key_Backspace))
        return LibraryKeyCommand::remove;
    return std::nullopt;
}

PresetLibraryPanelCommands::PresetLibraryPanelCommands() = default;

PresetLibraryPanelCommands::~PresetLibraryPanelCommands()
{
    // The menu's close handler captures this object, so it must be unsubscribed before the object
    // goes; a menu closing later would otherwise call into freed memory.
    if (menuObserver_)
        AppNotificationCenter::defaultCenter().removeObserver(menuObserver_.get());
}

const LibraryDataModel& PresetLibraryPanelCommands::shownModel() const
{
    return showsBackups() ? backupsModel() : libraryModel();
}

std::optional<std::vector<int>> PresetLibraryPanelCommands::librarySelection() const
{
    // Reads the library store whichever tab is shown. An empty result is folded into none, which
    // lets deleteAll take front() without a test of its own.
    auto indexes = getFlatIndex(getCurrentSelectedNodes(), libraryModel());
    if (!indexes || indexes->empty())
        return std::nullopt;
    return indexes;
}

// ---- opening and folding

void PresetLibraryPanelCommands::doubleClick(const SelectedNode& node)
{
    const auto row = getNodeData(node);
    PresetLibraryBridge* logic = bridge();
    if (!row || !logic)
        return;
    const bool preset = row->nodeType() == UINodeType::preset;
    // In the three-table layout a double click acts on presets alone; folders and backups stop
    // here and do not fold or open.
    if (getLibraryState() == LibraryStructs::LibraryState::tripleTable && !preset)
        return;
    const auto index = findAbsoluteNodeIndex(node, shownModel());
    // Tests whether there is a position, not its value: position 0, the first row, goes on.
    if (!index)
        return;
    if (!showsBackups()) {
        if (preset)
            logic->openNode(*index);
        else
            logic->switchFolded(*index);
    } else if (preset || row->nodeType() == UINodeType::backup) {
        // A backup's own row opens like a preset instead of folding; its chevron is what folds it,
        // through chevronClicked.
        logic->openBackupNode(*index);
    } else {
        logic->switchFoldedBackup(*index);
    }
}

void PresetLibraryPanelCommands::openNode(const SelectedNode& node)
{
    const auto index = findAbsoluteNodeIndex(node, libraryModel());
    if (!getNodeData(node) || !index)
        return;
    // Outside the three-table layout this clears the stored node, so one kept from an earlier
    // opening does not linger.
    setRestoreSelectedNode(getLibraryState() == LibraryStructs::LibraryState::tripleTable
                               ? std::optional<SelectedNode>(node)
                               : std::nullopt);
    if (PresetLibraryBridge* logic = bridge())
        logic->openNode(*index);
}

void PresetLibraryPanelCommands::chevronClicked(int index, TableViewType /*table*/)
{
    // The node is the one at that place of the flat list, which is what
    // `index` counts in. Only where the table shows that list unnarrowed are
    // its rows flat positions, so only there can the selection follow the
    // fold; elsewhere it is let go, so that no row the user never chose ends
    // up selected.
    const LibraryDataModel& store = shownModel();
    // The selection has to be remapped before the bridge is told to fold, because count and isOpen
    // must still describe the folder as it was before the click.
    const auto node = flatRow(store, index);
    if (node) {
        // The backups table counts as flat in every layout; the library's does so in the default
        // layout and without a filter.
        const bool flatTable = showsBackups() || (getLibraryState() == LibraryStructs::LibraryState::defaultState &&
                                                  !store.getFilter(LibraryModelType::main));
        const auto selection = getCurrentSelectedNodes();
        if (selection && !flatTable) {
            // The emptied set keeps its table type, since showSelectedNodes needs to know which
            // table to deselect. Both the stored selection and the table are set, here and below,
            // so that they agree.
            SelectedNodesSet cleared(selection->tableViewType);
            setCurrentSelectedNodes(cleared);
            showSelectedNodes(cleared);
        } else if (selection) {
            const std::int64_t position = node->order;
            std::int64_t count = 0;
            bool open = false;
            // For a row that is no folder, and for the bin, count stays 0 and open false, so the
            // loop below leaves each selected position where it was.
            if (const auto* folder = dynamic_cast<const UIFolderNodeProtocol*>(node.get());
                folder && node->nodeType() != UINodeType::bin) {
                count = folder->count;
                open = folder->isOpen;
            }
            const std::int64_t end = position + count;
            SelectedNodesSet remapped(selection->tableViewType);
            // If the selection has no flat positions the loop runs over nothing, and the selection
            // ends up empty.
            for (const int i : getFlatIndex(selection, store).value_or(std::vector<int>{})) {
                // Closing hides the rows from position + 1 to end: those selected are dropped and
                // later ones move up by count. With the folder at 4 and a count of 3, a selection
                // of 2, 5 and 9 becomes 2 and 6.
                if (open) {
                    if (i <= position)
                        remapped.indexes.insert(i);
                    else if (i > end)
                        remapped.indexes.insert(static_cast<int>(i - count));
                } else {
                    // Opening puts count rows under the folder: the folder and the rows above it
                    // stay, later ones move down. With the folder at 4 and a count of 3, a
                    // selection of 2, 4 and 5 becomes 2, 4 and 8.
                    remapped.indexes.insert(i < position || i == index ? i : static_cast<int>(i + count));
                }
            }
            setCurrentSelectedNodes(remapped);
            showSelectedNodes(remapped);
        }
    }
    // Sent even when the store gave no row at that index; only the remapping depends on the node.
    if (PresetLibraryBridge* logic = bridge()) {
        if (showsBackups())
            logic->switchFoldedBackup(index);
        else
            logic->switchFolded(index);
    }
}

void PresetLibraryPanelCommands::renameNode(int row, const QString& name, TableViewType table)
{
    const SelectedNode node(table, row);
    const auto index = findAbsoluteNodeIndex(node, libraryModel());
    // The new name is dropped when the row is outside the table's list or has no place in the
    // library store.
    if (!getNodeData(node) || !index)
        return;
    if (PresetLibraryBridge* logic = bridge())
        logic->rename(*index, name);
}

// ---- right click and the context menu

void PresetLibraryPanelCommands::rightMouseUp(const SelectedNode& clicked, const std::set<int>& tableSelection,
                                              QPoint globalPosition)
{
    SelectedNodesSet rows(clicked.tableViewType, tableSelection);
    // Kept for every right click, whether or not a menu opens; createNewFolder reads it instead of
    // the selection.
    setRightClickIndex(clicked);
    if (!tableSelection.contains(clicked.indexRow)) {
        // The table keeps showing its own selection; the menu acts on the row.
        rows = SelectedNodesSet::initFrom(clicked);
        storeSelectedRows(rows.indexes, rows.tableViewType);
    }
    rightClickWithSelected(rows, globalPosition);
}

std::optional<ContextMenuChoice> PresetLibraryPanelCommands::defineContextMenu(const Rows& rows) const
{
    ContextMenuRules::LibraryRightClick click;
    for (const auto& row : rows) {
        const auto kind = row ? rowKind(row->nodeType()) : std::nullopt;
        // One null row or one row without a kind is enough to give up the menu.
        if (!kind)
            return std::nullopt;
        click.rows.push_back({*kind, row->isDeleted});
    }
    click.tab = showsBackups() ? ContextMenuRules::LibraryTab::backups : ContextMenuRules::LibraryTab::library;
    const MenuFlags flags = menuFlags();
    click.copyBufferNotEmpty = flags.copyBufferNotEmpty;
    click.copyBufferBackupNotEmpty = flags.copyBufferBackupNotEmpty;
    click.currentDeviceConnected = flags.currentDeviceConnected;
    return ContextMenuRules::libraryMenu(click);
}

bool PresetLibraryPanelCommands::rightClickWithSelected(const SelectedNodesSet& selectedNodes, QPoint globalPosition)
{
    const Rows rows = getNodeData(selectedNodes);
    const bool bin = std::any_of(rows.begin(), rows.end(), [](const auto& row) {
        return dynamic_cast<const UIFolderModel*>(row.get()) && row->nodeType() == UINodeType::bin;
    });
    // An empty std::function throws when called, so it is tested first; unset, it counts as no
    // sheet open.
    if (bin || (sheetIsOpen && sheetIsOpen()))
        return false;
    const auto choice = defineContextMenu(rows);
    QMainWindow* window = PopupWindowView::firstMainWindow();
    QWidget* content = window ? window->centralWidget() : nullptr;
    if (!choice || !content)
        return false;
    OrvelContextMenu* menu = MenuConstructor::createMenu(*choice, this, menuTarget());
    if (!menu)
        return false;
    // Set only once a menu exists, so the early returns above leave the stored rows and the
    // selection untouched.
    selectedNodesForMenu = selectedNodes;
    setCurrentSelectedNodes(selectedNodes);
    // Any menu that closes ends this one's rows.
    if (menuObserver_)
        AppNotificationCenter::defaultCenter().removeObserver(menuObserver_.get());
    else
        menuObserver_ = std::make_unique<QObject>();
    // One QObject serves as observer for each menu in turn. Its earlier subscription was removed
    // just above, so handlers do not pile up when a menu is opened before the last one's closing
    // was heard.
    QObject* observer = menuObserver_.get();
    // The handler unsubscribes itself, so it runs for one closing only.
    menu->subscribeToDeinitNotification(observer, [this, observer](const AppNotification&) {
        contextMenuDidClose();
        AppNotificationCenter::defaultCenter().removeObserver(observer);
    });
    // The menu is placed in the coordinates of the window's central widget, while the click came
    // in screen coordinates.
    menu->showMenu(QPointF(content->mapFromGlobal(globalPosition)));
    return true;
}

// Goes through a member pointer, which still dispatches virtually: uploadTo reaches the adapter's
// override.
void PresetLibraryPanelCommands::onMenuRows(void (PresetLibraryPanelCommands::*command)())
{
    if (selectedNodesForMenu && getCurrentSelectedNodes() != selectedNodesForMenu) {
        // A copy, because selecting rows may run other code, and the set must survive a reset of
        // selectedNodesForMenu in the meantime.
        const SelectedNodesSet rows = *selectedNodesForMenu;
        showSelectedNodes(rows);
        setCurrentSelectedNodes(rows);
    }
    (this->*command)();
}

// ---- commands

void PresetLibraryPanelCommands::rename()
{
    const auto selection = getCurrentSelectedNodes();
    if (!selection || selection->indexes.empty())
        return;
    if (!showsBackups()) {
        startRenameNode(selection->convertToSelectedNode());
        return;
    }
    // Rows of the backups table are used as flat positions directly, in line with chevronClicked;
    // the lowest selected row is the one renamed.
    const auto row = flatRow(backupsModel(), *selection->indexes.begin());
    if (row)
        renameBackup(row->name.value_or(QString()), QString());
}

void PresetLibraryPanelCommands::copy_()
{
    const auto indexes = getFlatIndex(getCurrentSelectedNodes(), shownModel());
    PresetLibraryBridge* logic = bridge();
    if (!indexes || indexes->empty() || !logic)
        return;
    if (showsBackups())
        logic->copyBackup(listOf(*indexes));
    else
        logic->copy(listOf(*indexes));
}

void PresetLibraryPanelCommands::paste()
{
    const auto selection = getCurrentSelectedNodes();
    if (!selection || selection->indexes.empty())
        return;
    // The logic pastes at the first selected row.
    const auto index = findAbsoluteNodeIndex(selection->convertToSelectedNode(), shownModel());
    PresetLibraryBridge* logic = bridge();
    if (!index || !logic)
        return;
    if (showsBackups())
        logic->pasteBackup(*index);
    else
        logic->paste(*index);
}

void PresetLibraryPanelCommands::delete_()
{
    const LibraryDataModel& store = shownModel();
    const auto indexes = getFlatIndex(getCurrentSelectedNodes(), store);
    if (!indexes || indexes->empty())
        return;
    // The first row decides: a pedal folder or the bin (library), a preset
    // inside a backup (backups) stops it.
    const auto first = flatRow(store, indexes->front());
    if (!first)
        return;
    if (showsBackups()) {
        // The type test looks at the first row alone, but the full list of positions is handed on.
        if (first->nodeType() != UINodeType::preset)
            backupDeteted(*indexes);
    } else if (first->nodeType() == UINodeType::folder || first->nodeType() == UINodeType::preset) {
        presetDeteted(*indexes);
    }
}

void PresetLibraryPanelCommands::duplicate()
{
    if (const auto indexes = librarySelection(); indexes && bridge())
        bridge()->duplicate(listOf(*indexes));
}

void PresetLibraryPanelCommands::restore()
{
    if (const auto indexes = librarySelection(); indexes && bridge())
        bridge()->restore(listOf(*indexes));
}

void PresetLibraryPanelCommands::deletePermanently()
{
    if (const auto indexes = librarySelection(); indexes && bridge())
        bridge()->removePermanently(listOf(*indexes));
}

void PresetLibraryPanelCommands::deleteAll()
{
    // However many rows are selected, the logic gets one position, the first.
    if (const auto indexes = librarySelection(); indexes && bridge())
        bridge()->deleteAll(indexes->front());
}

void PresetLibraryPanelCommands::createNewFolder()
{
    if (!rightClickIndex)
        return;
    // Typing is held only when the row has a position and there is a bridge to ask, so keys are
    // not held back for a folder that was never requested.
    if (const auto index = findAbsoluteNodeIndex(rightClickIndex, libraryModel()); index && bridge()) {
        // Its name field opens a moment after the folder shows: what is typed meanwhile is its name.
        TypeAhead::shared().hold();
        bridge()->newEmptyFolder(*index);
    }
}

void PresetLibraryPanelCommands::runKeyCommand(LibraryKeyCommand command)
{
    switch (command) {
    case LibraryKeyCommand::copy:
        copy_();
        break;
    case LibraryKeyCommand::paste:
        paste();
        break;
    case LibraryKeyCommand::rename:
        rename();
        break;
    case LibraryKeyCommand::remove:
        delete_();
        break;
    }
}

// ---- drag sessions

void PresetLibraryPanelCommands::startDragSession()
{
    const auto indexes = getFlatIndex(getCurrentSelectedNodes(), shownModel());
    // The flag tells the logic which store the positions count in, the backups' or the library's.
    if (indexes && bridge())
        bridge()->startDragSession(listOf(*indexes), showsBackups());
}

void PresetLibraryPanelCommands::startDragSession(int selectedIndex)
{
    // The index is a flat position already, so no row mapping is done.
    if (PresetLibraryBridge* logic = bridge())
        logic->startDragSessionSingle(selectedIndex, showsBackups());
}

void PresetLibraryPanelCommands::endDragSession()
{
    if (PresetLibraryBridge* logic = bridge())
        logic->endDragSession();
}

void PresetLibraryPanelCommands::reorderNodesList(int anchorNodeIndex)
{
    // Only the anchor is sent: the rows to move are those given to the logic by startDragSession,
    // which has to come first.
    if (PresetLibraryBridge* logic = bridge())
        logic->reorderNodesList(anchorNodeIndex);
}

void PresetLibraryPanelCommands::copyFromPedalPresets(int anchorNodeIndex)
{
    if (PresetLibraryBridge* logic = bridge())
        logic->copyFromPedalPresets(anchorNodeIndex);
}

// ---- preset files

void PresetLibraryPanelCommands::export_()
{
    const auto indexes = getFlatIndex(getCurrentSelectedNodes(), shownModel());
    PresetLibraryBridge* logic = bridge();
    if (!indexes || indexes->empty() || !logic)
        return;
    if (showsBackups())
        logic->readBackupsToVectorRequest(listOf(*indexes));
    else
        logic->readLibraryPresetsToVectorRequest(listOf(*indexes));
}

void PresetLibraryPanelCommands::showSaveDialog(const QString& fileName)
{
    const auto path = FileDialogService::getSavePath(
        nullptr, {QStringLiteral("Export preset(s)"), QStringLiteral("syx"), fileName + QStringLiteral(".syx")});
    PresetLibraryBridge* logic = bridge();
    // Cancelling the dialog ends the export quietly; a failure is reported only for a write that
    // was tried.
    if (!path || path->isEmpty() || !logic)
        return;
    // A file that could not be written is said so; the old one stays as it was.
    if (!logic->saveLibraryPresetVectorToFile(*path))
        reportExportFailed();
}

void PresetLibraryPanelCommands::importPresets()
{
    FileDialogService::OpenRequest request;
    request.title = QStringLiteral("Import Presets to Library");
    request.extension = QStringLiteral("syx");
    // The dialog can return several paths, but just the first is imported.
    const auto paths = FileDialogService::getOpenPaths(nullptr, request);
    if (paths && !paths->isEmpty() && !paths->constFirst().isEmpty())
        importPresetsFromFile(paths->constFirst());
}

// Cuts at the last dot only, so "tour.v2.syx" proposes TOUR.V2.
void PresetLibraryPanelCommands::importPresetsFromFile(const QString& fileName)
{
    // The file's name without its last extension: "live set.syx" is LIVE SET.
    // Kept before the read, whose preview or failure may come within it.
    importAsFolderName = QFileInfo(fileName).completeBaseName().toUpper();
    if (PresetLibraryBridge* logic = bridge())
        logic->importPresetsFromFile(fileName);
}

void PresetLibraryPanelCommands::showImportDialog(Rows uiNodes)
{
    // -1 lies outside the 0 to 1 that importPresetsFromFileProgress reports, and so marks the end
    // of the read.
    reportImportProgress(-1.0);
    // Stored before the sheet is asked for, which shows these rows.
    importDataModel = std::move(uiNodes);
    showImportSheet(importAsFolderName);
    // The sheet received this string by reference and must have copied it by now. Clearing it
    // keeps the name from reaching a later import.
    importAsFolderName.clear();
}

void PresetLibraryPanelCommands::importPresetsFromFileProgress(double fraction)
{
    // The clamp also keeps a stray negative fraction from looking like the end of the read: -0.2
    // goes out as 0.
    reportImportProgress(std::clamp(fraction, 0.0, 1.0));
}

void PresetLibraryPanelCommands::importPresetsFromFileSummary(int skipped, int renamed)
{
    // Replaces the text of the previous import; two zero counts leave it empty.
    importSummary = importSummaryText(skipped, renamed);
}

QString PresetLibraryPanelCommands::importSummaryText(int skipped, int renamed)
{
    // Collects only the parts with a count above zero, so the comma appears only between two of
    // them: 1 and 3 give "1 preset was skipped, 3 names were changed".
    QStringList parts;
    if (skipped > 0)
        parts << (skipped == 1 ? QStringLiteral("1 preset was skipped")
                               : QStringLiteral("%1 presets were skipped").arg(skipped));
    if (renamed > 0)
        parts << (renamed == 1 ? QStringLiteral("1 name was changed")
                               : QStringLiteral("%1 names were changed").arg(renamed));
    return parts.join(QStringLiteral(", "));
}

void PresetLibraryPanelCommands::importPresetsFromFileFailed(const QString&)
{
    // Ends the progress as showImportDialog does, but no sheet follows, so the proposed name is
    // dropped here. The rows in importDataModel stay as they were.
    reportImportProgress(-1.0);
    importAsFolderName.clear();
    reportImportFailed();
}

bool PresetLibraryPanelCommands::exportFocusMovedAway(const QVariantMap& userInfo)
{
    // A missing key yields an invalid QVariant, which fails the type test below, so a post that
    // names no panel does not count as focus moving away.
    const QVariant panel = userInfo.value(QStringLiteral("panel"));
    return panel.typeId() == QMetaType::QString && panel.toString() != QLatin1String("left");
}
