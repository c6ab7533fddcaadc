/*
 * Turns row indexes from a screen into nodes for the interactor, and the interactor's reports into
 * tables, filter indexes and callbacks. presetLibraryUpdated rebuilds the flat and triple tables,
 * and backupLibraryUpdated the backup rows; the row commands then look indexes up in these lists,
 * so an index holds only until the next rebuild. Edits go to the interactor and show up here again
 * as a new report. The backup tree is also changed by the store's queue, so its rows are read, and
 * their folds switched, only while the store holds it still.
 */
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"

#include "BackupRecord/Backup.h"
#include "BackupManager/BackupManager.h"
#include "Controllers/Common/PresetLibraryConverterHelper.h"
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Core.h"
#include "DataManager/DataManager.h"
#include "DeviceManager/DeviceManager.h"
#include "Models/DCPreset.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <limits>

using PresetList::NodeType;

// The commands call through the interactor unchecked, so it must not be null. The presenter owns
// it, while the interactor holds its presenter weakly, so the two do not keep each other alive.
PresetLibraryPresenter::PresetLibraryPresenter(std::shared_ptr<PresetLibraryInterractor> interactor)
    : interractor(std::move(interactor))
{
}

// ---- callback registration ----

#define ORVEL_LIBRARY_REGISTER(NAME, SLOT, TYPE)                                                                       \
    void PresetLibraryPresenter::NAME(TYPE callback) { SLOT = std::move(callback); }
// Each slot holds one callback: registering again replaces the earlier one, and an empty function
// switches the report off, because every slot is tested before it is called.
ORVEL_LIBRARY_REGISTER(registerSelectedNodeUpdatedCallback, selectedNodeUpdatedCallback, std::function<void(NodePtr)>)
ORVEL_LIBRARY_REGISTER(registerSelectedNodesUpdatedCallback, selectedNodesUpdatedCallback,
                       std::function<void(NodeList)>)
ORVEL_LIBRARY_REGISTER(registerRequestRenameAtIndexUpdatedCallback, requestRenameAtIndexUpdatedCallback,
                       std::function<void(int, int)>)
ORVEL_LIBRARY_REGISTER(registerFilterUpdatedCallback, filterUpdatedCallback,
                       std::function<void(std::shared_ptr<const Indexes>, bool)>)
ORVEL_LIBRARY_REGISTER(registerDragSessionUpdatedCallback, dragSessionUpdatedCallback, std::function<void(bool)>)
ORVEL_LIBRARY_REGISTER(registerCopyBufferNotEmptyUpdatedCallback, copyBufferNotEmptyUpdatedCallback,
                       std::function<void(bool)>)
ORVEL_LIBRARY_REGISTER(registerCopyBufferBackupNotEmptyUpdatedCallback, copyBufferBackupNotEmptyUpdatedCallback,
                       std::function<void(bool)>)
ORVEL_LIBRARY_REGISTER(registerDropBackupOnPedalCallback, dropBackupOnPedalCallback, std::function<void(int)>)
ORVEL_LIBRARY_REGISTER(registerSelectionUpdatedCallback, selectionUpdatedCallback, std::function<void(bool)>)
ORVEL_LIBRARY_REGISTER(registerCurrentDeviceConnectionUpdatedCallback, currentDeviceConnectionUpdatedCallback,
                       std::function<void(bool)>)
ORVEL_LIBRARY_REGISTER(registerPresetLoadedToVectorCallback, presetLoadedToVectorCallback,
                       std::function<void(std::string)>)
ORVEL_LIBRARY_REGISTER(registerPresetsLoadedFromFileCallback, presetsLoadedFromFileCallback,
                       std::function<void(NodePtr)>)
ORVEL_LIBRARY_REGISTER(registerImportPresetsFromFileCompletedCallback, importPresetsFromFileCompletedCallback,
                       std::function<void(bool)>)
ORVEL_LIBRARY_REGISTER(registerImportPresetsFromFileFailedCallback, importPresetsFromFileFailedCallback,
                       std::function<void(std::string)>)
ORVEL_LIBRARY_REGISTER(registerImportPresetsFromFileProgressCallback, importPresetsFromFileProgressCallback,
                       std::function<void(double)>)
ORVEL_LIBRARY_REGISTER(registerImportPresetsFromFileSummaryCallback, importPresetsFromFileSummaryCallback,
                       std::function<void(int, int)>)
ORVEL_LIBRARY_REGISTER(registerImportPresetsProgressCallback, importPresetsProgressCallback,
                       std::function<void(int, int)>)
ORVEL_LIBRARY_REGISTER(registerLibraryNotSavedCallback, libraryNotSavedCallback, std::function<void(std::string)>)
ORVEL_LIBRARY_REGISTER(registerBackupIndexSetAsideCallback, backupIndexSetAsideCallback,
                       std::function<void(std::string)>)
#undef ORVEL_LIBRARY_REGISTER

void PresetLibraryPresenter::registerAutocompleteUpdatedCallback(
    std::function<void(std::shared_ptr<std::vector<DC::DeviceType>>, std::shared_ptr<std::vector<PresetEngine>>, bool)>
        callback)
{
    autocompleteUpdatedCallback = std::move(callback);
}

// ---- rebuilds ----

namespace {

// What the first letter typed into the library's search would otherwise
// wait for, taken at the main thread's next turn once the rows are shown:
// the names the search reads (tens of milliseconds at 500,000 presets) and
// the counts of the top folders, whose rows the filter's tables are made
// of. A search that comes first takes the names itself; a change of the
// rows in between leaves the counts to be walked when asked.
void takeAheadOfASearch(std::weak_ptr<OrvelFilter> filter, std::weak_ptr<PresetList::Node> root, std::uint64_t rowsMark)
{
    // Filter and tree are held weakly, as either may be gone by the time the main thread gets to
    // this.
    performOnMainThread([filter = std::move(filter), root = std::move(root), rowsMark] {
        // The largest size_t sets no practical limit, so the names are taken in one go.
        if (const auto held = filter.lock())
            held->takeNamesAhead(std::numeric_limits<std::size_t>::max());
        // The mark guards only the counts: once the shape has changed since the rows were built,
        // walking the folders here would be work for rows no longer shown.
        if (const auto top = root.lock(); top && !PresetList::ShapeChanges::changedSince(rowsMark))
            for (const auto& folder : top->children)
                if (folder)
                    folder->getContentSize(false, 1);
    });
}

} // namespace

std::weak_ptr<PresetList::Node> PresetLibraryPresenter::shownBin(const std::weak_ptr<PresetList::Node>& bin)
{
    // The recycle bin's rows follow the library's when it holds anything
    // (content kept from earlier versions).
    if (const auto binNode = bin.lock(); binNode && !binNode->children.empty())
        return binNode;
    // An empty pointer stands for no bin, both in the converters and in rowsBin.
    return {};
}

void PresetLibraryPresenter::presetLibraryUpdated(const std::weak_ptr<PresetList::Node>& root,
                                                  const std::weak_ptr<PresetList::Node>& bin)
{
    // Read before the rebuild, because the triple model is built differently with a filter or a
    // search on.
    const bool filterOn = filter->isActive() || filter->isSearchActive();
    const auto binShown = shownBin(bin);
    flatNodes = PresetLibraryConverterHelper::parseLibraryFlatModel(root, binShown, false, false);
    // Taken right after the flat list and passed along with it to the filter below, so the filter
    // can tie its results to exactly these rows.
    flatNumber = OrvelFilter::numberRows();
    bool foldsMet = false;
    const auto triple = PresetLibraryConverterHelper::parseLibraryTripleModel(root, binShown, filterOn, &foldsMet);
    // Copies into tripleNodes in place, which must have at least as many tables as the converter
    // returns.
    std::copy(triple.begin(), triple.end(), tripleNodes.begin());
    // restore and removePermanently use this as the first row they accept, so it has to be renewed
    // with each flat list.
    binIndex = PresetLibraryConverterHelper::findBinIndex(flatNodes);
    for (std::size_t i = 0; i < flatNodes.size(); ++i)
        if (flatNodes[i])
            flatNodes[i]->sortIndex = static_cast<std::uint16_t>(i);
    // Marked once the tables are built, so that a later change of the tree counts as newer than
    // these rows.
    rowsMark = PresetList::ShapeChanges::mark();
    // Numbering the rows changed no table.
    tripleMark = rowsMark;
    tripleFoldsMet = foldsMet;
    rowsRoot = root;
    rowsBin = binShown;

    const auto out = output();
    // The filter has to take the new rows before its indexes are asked for; otherwise the output
    // would get indexes that belong to the previous list.
    filter->updateFilterIndexes(flatNodes, flatNumber);
    const auto indexes = filter->getFilterIndexes();
    if (out && filterUpdatedCallback) {
        // The filter report below tells the tables, once.
        out->updateTrees(triple, flatNodes, indexes);
    } else if (out) {
        out->updateTripleTree(triple);
        out->updateDataTree(flatNodes, indexes);
    }
    // Records who received these tables; with no output it records that nobody did.
    tablesHandedTo = out;
    if (filterUpdatedCallback)
        filterUpdatedCallback(indexes, filter->isSearchActive() || filter->isActive());
    // If the tree is already gone, the loader and the placeholder stay as they are.
    if (const auto top = root.lock(); top && out) {
        out->showPresetsLoader(false);
        out->showPresetsPlaceholder(top->children.empty());
    }
    // Comes last, so the rows are handed over before any work for a later search is queued.
    if (filter->beginTakingNames(flatNodes, flatNumber))
        takeAheadOfASearch(filter, root, rowsMark);
}

namespace {

// The rows of the backup tree as they are now. The store's queue adds and
// removes backups in the tree's lists, so they are read, and the folds
// changed by `change`, with the tree held still.
PresetList::NodeList heldBackupRows(const PresetList::NodePtr& root, const std::function<void()>& change = {})
{
    // Filled inside readHeld, which runs the callback before it returns. The list holds shared
    // pointers, so the rows themselves outlive the hold, but their child lists may change again
    // afterwards.
    PresetList::NodeList rows;
    BackupManager::shared().readHeld([&] {
        // The change runs before the rows are read, so the returned list already shows the new
        // folds. Callers that only want the rows leave it empty.
        if (change)
            change();
        rows = PresetLibraryConverterHelper::parseBackupFlatModel(root);
    });
    return rows;
}

} // namespace

void PresetLibraryPresenter::backupLibraryUpdated(const NodePtr& root)
{
    // For callers without rows of their own: reads them under the hold and passes them to the
    // overload below.
    backupLibraryUpdated(root, heldBackupRows(root));
}

// Keeps the full list for the row commands and hands the output a copy without null and Root
// nodes. The members are set even when there is no output, since getBackupPtr and the commands
// read them.
void PresetLibraryPresenter::backupLibraryUpdated(const NodePtr& root, NodeList rows)
{
    backupRoot = root;
    backupNodes = std::move(rows);
    NodeList shown;
    for (const auto& node : backupNodes)
        if (node && node->nodeType != NodeType::Root)
            shown.push_back(node);
    const auto out = output();
    if (!out)
        return;
    out->updateBackupTree(shown);
    // A null root touches neither loader nor placeholder, so a load still under way keeps its
    // loader.
    if (root) {
        out->showBackupsLoader(false);
        out->showBackupsPlaceholder(root->children.empty());
    }
}

void PresetLibraryPresenter::updateBackupRogress(const std::string& message, float progress, bool finished)
{
    if (const auto out = output())
        out->updateProgress(message, progress, finished);
}

// Finds the node's row and asks the screen to edit its name, passing row and table. In the triple
// view a node in row 4 of the third table is told as (4, 2), given more than four flat rows; the
// search does not stop there, so each table holding the node gets a request. The single view
// reports table 0.
void PresetLibraryPresenter::requestNodeRename(const NodePtr& node)
{
    if (!node || !requestRenameAtIndexUpdatedCallback)
        return;
    if (isTripleTable) {
        for (std::size_t t = 0; t < tripleNodes.size(); ++t)
            for (std::size_t i = 0; i < tripleNodes[t].size(); ++i)
                if (tripleNodes[t][i] == node && i < flatNodes.size())
                    requestRenameAtIndexUpdatedCallback(static_cast<int>(i), static_cast<int>(t));
        return;
    }
    for (std::size_t i = 0; i < flatNodes.size(); ++i)
        if (flatNodes[i] == node)
            requestRenameAtIndexUpdatedCallback(static_cast<int>(i), 0);
}

// ---- pass-through notifications ----

void PresetLibraryPresenter::setSelectedNode(const std::string& presetId)
{
    // Tested first to spare the walk over all the rows when nobody listens.
    if (!selectedNodeUpdatedCallback)
        return;
    for (const auto& node : flatNodes) {
        if (!node || node->nodeType != NodeType::PresetLeaf)
            continue;
        // The cast relies on the node type checked just above.
        const auto preset = node->castIntoPresetNode()->preset;
        // The first match ends the search. When no row has the id nothing is called, and the
        // screen keeps its selection.
        if (preset && preset->uuid.getString() == presetId) {
            selectedNodeUpdatedCallback(node);
            return;
        }
    }
}

void PresetLibraryPresenter::setSelectedNodes(const NodeList& nodes)
{
    if (selectedNodesUpdatedCallback)
        selectedNodesUpdatedCallback(nodes);
}

// Forwards a report of one value, or drops it when no callback is registered. Reports with two
// values are written out by hand below.
#define ORVEL_LIBRARY_PASS(NAME, SLOT, TYPE)                                                                           \
    void PresetLibraryPresenter::NAME(TYPE value)                                                                      \
    {                                                                                                                  \
        if (SLOT)                                                                                                      \
            SLOT(value);                                                                                               \
    }
ORVEL_LIBRARY_PASS(selectionUpdated, selectionUpdatedCallback, bool)
ORVEL_LIBRARY_PASS(copyBufferNotEmptyUpdated, copyBufferNotEmptyUpdatedCallback, bool)
ORVEL_LIBRARY_PASS(copyBufferBackupNotEmptyUpdated, copyBufferBackupNotEmptyUpdatedCallback, bool)
ORVEL_LIBRARY_PASS(dragSessionUpdated, dragSessionUpdatedCallback, bool)
ORVEL_LIBRARY_PASS(currentDeviceConnectionUpdated, currentDeviceConnectionUpdatedCallback, bool)
ORVEL_LIBRARY_PASS(presetLoadedToVector, presetLoadedToVectorCallback, const std::string&)
ORVEL_LIBRARY_PASS(presetsLoadedFromFile, presetsLoadedFromFileCallback, const NodePtr&)
ORVEL_LIBRARY_PASS(importPresetsFromFileCompleted, importPresetsFromFileCompletedCallback, bool)
ORVEL_LIBRARY_PASS(importPresetsFromFileFailed, importPresetsFromFileFailedCallback, const std::string&)
ORVEL_LIBRARY_PASS(importPresetsFromFileProgress, importPresetsFromFileProgressCallback, double)
ORVEL_LIBRARY_PASS(libraryNotSaved, libraryNotSavedCallback, const std::string&)
ORVEL_LIBRARY_PASS(backupIndexSetAside, backupIndexSetAsideCallback, const std::string&)
#undef ORVEL_LIBRARY_PASS

void PresetLibraryPresenter::importPresetsFromFileSummary(int skipped, int renamed)
{
    if (importPresetsFromFileSummaryCallback)
        importPresetsFromFileSummaryCallback(skipped, renamed);
}

void PresetLibraryPresenter::importPresetsProgress(int placed, int total)
{
    if (importPresetsProgressCallback)
        importPresetsProgressCallback(placed, total);
}

// Finishes the drop of a backup on a pedal: makes the pedal current, refreshes the rows, tells the
// listener which row holds the backup and clears the drag.
void PresetLibraryPresenter::dropBackupOnPedal(const NodePtr& root)
{
    // Each step passes null on to the next, so the single test of `backup` covers them all: past
    // it, core and data are known to be set.
    const auto core = Core::Instance();
    const auto data = core ? core->dataManager.load() : nullptr;
    const auto dragged = data ? data->getDraggedBackup() : nullptr;
    const auto backup = dragged ? dragged->getBackup() : nullptr;
    if (!backup)
        return;
    // Done before the callback, so the listener already finds the right pedal current. When no
    // pedal has the backup's type the current one stays.
    if (const auto devices = core->deviceManager.load())
        if (const auto device = devices->pedalOfType(backup->deviceType))
            devices->setCurrentPedal(device);
    // The rows as the store has them now, which the shown rows take first:
    // the row told is the dragged backup's in the list the upload reads.
    if (root)
        backupLibraryUpdated(root, heldBackupRows(root));
    // The index must count in backupNodes, because getBackupPtr looks it up in that same list when
    // the upload is asked for.
    const auto& rows = backupNodes;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (!row || row->nodeType != NodeType::BackupFolder)
            continue;
        const auto held = row->castIntoBackupNode()->getBackup();
        // Matched by id, so a row whose backup object differs from the dragged one is still found.
        if (held && held->id == backup->id) {
            if (dropBackupOnPedalCallback)
                dropBackupOnPedalCallback(static_cast<int>(i));
            break;
        }
    }
    // Also reached when no row matched, so that the dragged backup does not linger into the next
    // drop.
    data->setDraggedBackup(nullptr);
}

// ---- row commands ----

PresetLibraryPresenter::NodePtr PresetLibraryPresenter::rowOf(const NodeList& list, int index)
{
    // Gives null for a negative index or one past the end. A slot inside the list can be null too,
    // so callers test the pointer and not the index.
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

// Keeps the order and the repeats of the indexes and skips those without a node: 2, 2, 99 in a
// list of ten rows gives row 2 twice.
PresetLibraryPresenter::NodeList PresetLibraryPresenter::rowsOf(const NodeList& list, const std::vector<int>& indexes)
{
    NodeList nodes;
    for (const int index : indexes)
        if (const auto node = rowOf(list, index))
            nodes.push_back(node);
    return nodes;
}

// Chooses the list an index belongs to. Only preset and backup folder types have one; any other
// type gives null, which copy turns into an empty list and paste into a null target.
const PresetLibraryPresenter::NodeList* PresetLibraryPresenter::listOf(int nodeType) const
{
    if (nodeType == NodeType::PresetLeaf)
        return &flatNodes;
    if (nodeType == NodeType::BackupFolder)
        return &backupNodes;
    return nullptr;
}

void PresetLibraryPresenter::copy(const std::vector<int>& indexes, int nodeType)
{
    const auto* list = listOf(nodeType);
    interractor->copy(list ? rowsOf(*list, indexes) : NodeList{});
}

void PresetLibraryPresenter::duplicate(const std::vector<int>& indexes)
{
    interractor->dublicate(rowsOf(flatNodes, indexes));
}

void PresetLibraryPresenter::paste(int index, int nodeType)
{
    const auto* list = listOf(nodeType);
    // An index without a row still pastes, with a null target.
    interractor->paste(list ? rowOf(*list, index) : nullptr);
}

void PresetLibraryPresenter::moveToDeleted(const std::vector<int>& indexes)
{
    // Indexes become nodes before anything moves, so a rebuild during the move cannot shift them.
    moveNodesToDeleted(rowsOf(flatNodes, indexes));
}

namespace {

// Whether `node` still hangs in the library's tree: each parent up to the
// root or the bin still holds it.
bool inLibrary(const PresetList::NodePtr& node, const PresetLibraryModel& model)
{
    // Climbs from the node and checks both directions of every link, because a removed node can
    // still point at its old parent. If folder F was taken out of the root, a preset inside F
    // passes the first step, but the root no longer lists F, so the answer is false. A null node
    // gives false as well.
    for (auto at = node; at;) {
        if (at == model.root || at == model.bin)
            return true;
        const auto parent = at->parent.lock();
        if (!parent || std::find(parent->children.begin(), parent->children.end(), at) == parent->children.end())
            return false;
        at = parent;
    }
    return false;
}

} // namespace

// Takes nodes instead of indexes, so they may have left the tree since they were picked; inLibrary
// drops those. Other types, such as pedal folders, are dropped too. The interactor is called even
// when nothing is left.
void PresetLibraryPresenter::moveNodesToDeleted(const NodeList& given)
{
    const auto& model = interractor->getModel();
    NodeList nodes;
    for (const auto& node : given)
        if (node && (node->nodeType == NodeType::UserFolder || node->nodeType == NodeType::PresetLeaf) &&
            inLibrary(node, model))
            nodes.push_back(node);
    interractor->moveToDeleted(nodes);
}

namespace {

// Keeps the indexes at or after `first`: with 40 as the limit, 3, 40, 57 becomes 40, 57.
std::vector<int> fromIndex(const std::vector<int>& indexes, int first)
{
    std::vector<int> kept;
    for (const int index : indexes)
        if (index >= first)
            kept.push_back(index);
    return kept;
}

} // namespace

void PresetLibraryPresenter::restore(const std::vector<int>& indexes)
{
    // Only rows from the bin on can be restored; library rows in a mixed selection are ignored.
    interractor->restore(rowsOf(flatNodes, fromIndex(indexes, binIndex)));
}

void PresetLibraryPresenter::removePermanently(const std::vector<int>& indexes)
{
    // The same limit keeps library rows above the bin out of a permanent removal, even when they
    // are selected along with deleted ones.
    interractor->removePermanently(rowsOf(flatNodes, fromIndex(indexes, binIndex)));
}

void PresetLibraryPresenter::deleteAll(int index)
{
    if (const auto node = rowOf(flatNodes, index))
        interractor->deleteAll(node);
}

void PresetLibraryPresenter::newEmptyFolder(int index)
{
    if (const auto node = rowOf(flatNodes, index))
        interractor->newEmptyFolder(node);
}

void PresetLibraryPresenter::rename(int index, const std::string& name)
{
    if (const auto node = rowOf(flatNodes, index))
        interractor->rename(node, name);
}

void PresetLibraryPresenter::openNode(int index)
{
    if (const auto node = rowOf(flatNodes, index))
        interractor->openNode(node, true);
}

void PresetLibraryPresenter::openBackupNode(int index)
{
    if (const auto node = rowOf(backupNodes, index))
        interractor->openNode(node, true);
}

void PresetLibraryPresenter::switchFolded(int index)
{
    // The new state goes through the interactor, unlike the backup folds below, which are switched
    // on the nodes directly.
    if (const auto node = rowOf(flatNodes, index))
        interractor->setFolded(node, !node->isFolded);
}

// Flips one row of the backup tree and lets at most one backup and one pedal folder be tracked as
// open, so opening one folds the other of its kind.
void PresetLibraryPresenter::switchFoldedBackup(int index)
{
    const auto node = rowOf(backupNodes, index);
    if (!node)
        return;
    // Runs after the flip, so isFolded is the new state. With A open, opening B folds A and
    // remembers B; folding B then leaves none remembered.
    const auto accordion = [&](NodePtr& open) {
        if (node->isFolded) {
            open = nullptr;
        } else {
            // Without the second test a node already remembered would be folded again at the
            // moment it is opened.
            if (open && open != node)
                open->isFolded = true;
            open = node;
        }
    };
    // Flip, accordion and reading share one hold, so the rows cannot mix old and new folds or meet
    // a backup being added halfway.
    auto rows = heldBackupRows(backupRoot, [&] {
        node->isFolded = !node->isFolded;
        if (node->nodeType == NodeType::BackupFolder)
            accordion(openBackup);
        else if (node->nodeType == NodeType::PedalFolder)
            accordion(openBackupPedalFolder);
    });
    backupLibraryUpdated(backupRoot, std::move(rows));
}

// Folds the whole library and opens only the way to one row. The order matters: foldAll has to
// come first, as it would close whatever was opened before it.
void PresetLibraryPresenter::setFoldedOnly(int index)
{
    const auto node = rowOf(flatNodes, index);
    // Its folds are stored: refused once for all of them.
    if (!node || interractor->refusedWhileReloading())
        return;
    interractor->foldAll();
    // A deleted row needs the bin open, and its parent too when that is a deleted folder. Any
    // other row gets its path opened and the bin closed.
    if (node->isDeleted) {
        interractor->setFoldBin(false);
        if (const auto parent = node->parent.lock(); parent && parent->isDeleted)
            interractor->setFolded(parent, false);
    } else {
        interractor->unfoldAllPathNode(node);
        interractor->setFoldBin(true);
    }
    // Opens the row itself last, since foldAll has folded it with the rest.
    interractor->setFolded(node, false);
}

void PresetLibraryPresenter::foldAll() { interractor->foldAll(); }

void PresetLibraryPresenter::reorder(int index)
{
    if (const auto node = rowOf(flatNodes, index))
        interractor->reorder(flatNodes, node);
}

void PresetLibraryPresenter::copyFromPedalPresets(int index)
{
    // -1 is a request without a target row and goes on with a null node. Other indexes without a
    // row do nothing.
    if (index == -1) {
        interractor->copyFromPedalPresets(nullptr, false);
        return;
    }
    if (const auto node = rowOf(flatNodes, index))
        interractor->copyFromPedalPresets(node, false);
}

// Collects the draggable rows: presets from either list, plus backup folders or user folders
// depending on where the drag starts. Other rows in the selection are left out, and the session is
// started even when none remain.
void PresetLibraryPresenter::startDragSession(const std::vector<int>& indexes, bool fromBackups)
{
    NodeList nodes;
    for (const auto& node : rowsOf(fromBackups ? backupNodes : flatNodes, indexes)) {
        const bool taken = node->nodeType == NodeType::PresetLeaf ||
                           node->nodeType == (fromBackups ? NodeType::BackupFolder : NodeType::UserFolder);
        if (!taken)
            continue;
        // The origin is written into the preset object itself, so it stays there after the drag
        // until something sets it again.
        if (node->nodeType == NodeType::PresetLeaf)
            if (const auto preset = node->castIntoPresetNode()->preset)
                preset->source = fromBackups ? PresetSource::BACKUP : PresetSource::LIBRARY;
        nodes.push_back(node);
    }
    interractor->startDragSession(nodes);
}

void PresetLibraryPresenter::endDragSession() { interractor->endDragSession(); }

void PresetLibraryPresenter::removeBackup(const std::vector<int>& indexes)
{
    interractor->removeBackup(rowsOf(backupNodes, indexes));
}

void PresetLibraryPresenter::removeBackups(const NodeList& nodes) { interractor->removeBackup(nodes); }

void PresetLibraryPresenter::uploadSelectedBackup(int index, int pedalIndex, bool loadPresets, bool loadGlobals)
{
    // A row that is no backup folder gives null here, and no upload is started.
    if (const auto backup = getBackupPtr(index))
        interractor->uploadSelectedBackup(backup, pedalIndex, loadPresets, loadGlobals);
}

void PresetLibraryPresenter::renameSelectedBackup(const std::shared_ptr<Backup>& backup, const std::string& name,
                                                  const std::string& description)
{
    interractor->renameSelectedBackup(backup, name, description);
}

void PresetLibraryPresenter::cancelBackup(std::function<void()> done) { interractor->cancelBackup(std::move(done)); }

void PresetLibraryPresenter::readLibraryPresetsToVectorRequest(const std::vector<int>& indexes)
{
    // The result does not come back from this call: presetLoadedToVector reports a file name once
    // the bytes are ready, and only then is there something for saveLibraryPresetVectorToFile to
    // write.
    interractor->readLibraryPresetsToVectorRequest(rowsOf(flatNodes, indexes));
}

void PresetLibraryPresenter::readBackupsToVectorRequest(const std::vector<int>& indexes)
{
    interractor->readBackupToVectorRequest(rowsOf(backupNodes, indexes));
}

bool PresetLibraryPresenter::saveLibraryPresetVectorToFile(const std::string& path)
{
    // False means the file was not written; the bytes are kept, so the screen can offer another
    // path.
    return interractor->saveLibraryPresetVectorToFile(path);
}

void PresetLibraryPresenter::importPresetsFromFile(const std::string& path)
{
    // Only reads and previews. The outcome arrives through the progress, summary, loaded or failed
    // reports, and the overload below then confirms or drops the preview.
    interractor->importPresetsFromFile(path);
}

void PresetLibraryPresenter::importPresetsFromFile(bool confirm, bool createFolder)
{
    interractor->importPresetsFromFile(confirm, createFolder);
}

void PresetLibraryPresenter::restorePresets() { interractor->restorePresets(); }

void PresetLibraryPresenter::initialDataLoad()
{
    interractor->startDataUpdate();
    interractor->loadBackups();
}

void PresetLibraryPresenter::resetDataBase()
{
    // On a first start the reset stands in for the panel's first load: it
    // renews the library, and the backups, which it leaves alone, are loaded
    // into their tab as that load would.
    interractor->resetDataBase();
    interractor->loadBackups();
}

void PresetLibraryPresenter::storeHoldsPresets(std::function<void(bool)> answer)
{
    interractor->storeHoldsPresets(std::move(answer));
}

// ---- queries ----

int PresetLibraryPresenter::getCounter(int index) const
{
    // Returns -1 for a missing row or one that is neither a pedal nor a user folder, so 0 means a
    // real but empty folder.
    const auto node = rowOf(flatNodes, index);
    if (!node || (node->nodeType != NodeType::PedalFolder && node->nodeType != NodeType::UserFolder))
        return -1;
    // Only direct children count, with or without a filter: a folder of 12 of which 3 pass gives
    // 12 unfiltered and 3 filtered.
    if (!filter->isActive() && !filter->isSearchActive())
        return static_cast<int>(node->children.size());
    return static_cast<int>(std::count_if(node->children.begin(), node->children.end(), [&](const NodePtr& child) {
        return child && filter->passed(*child, static_cast<std::size_t>(index));
    }));
}

std::shared_ptr<Backup> PresetLibraryPresenter::getBackupPtr(int index) const
{
    // The type test guards the cast: pedal folders share this list but hold no backup to return.
    const auto node = rowOf(backupNodes, index);
    if (!node || node->nodeType != NodeType::BackupFolder)
        return nullptr;
    return node->castIntoBackupNode()->getBackup();
}

std::vector<std::string> PresetLibraryPresenter::getPedalList(int index) const
{
    const auto backup = getBackupPtr(index);
    // The pedals listed depend on the backup's own device type; without a backup the list is
    // empty.
    return backup ? interractor->getActiveDevices(backup->deviceType) : std::vector<std::string>{};
}
