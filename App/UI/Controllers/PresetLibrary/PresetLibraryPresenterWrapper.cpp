/*
 * Carries the preset library's traffic both ways: view commands go to the presenter with Qt types
 * turned into standard ones, and the presenter's reports come back as panel rows for the adapter.
 * Reports arrive by two roads, the callbacks registered in initCallbacks and the nested Output
 * object. Both find the bridge through a weak handle to self_, so the destructor silences them by
 * resetting that one member. Backup rows, progress and the backups' loader and placeholder hop to
 * the main thread; the other reports run on the thread that calls them. Commands do nothing, or
 * give a fallback answer, when there is no presenter.
 */
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "Controllers/PresetLibrary/PresetLibraryViewOutput.h"
#include "PlatformServices.h"
#include "UI/Common/Support/StringConverter.h"
#include "UI/Common/Models/UIFilterModel.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "Utils/ThreadPool.h"

#include <QPointer>

namespace {

// The bridge made last, for look-ups from outside; no callback goes through it.
PresetLibraryPresenterWrapper*& lastLibraryBridge()
{
    // Doesn't own the bridge. The reference handed out lets the constructor set the pointer and
    // the destructor clear it.
    static PresetLibraryPresenterWrapper* last = nullptr;
    return last;
}

// What a callback holds of the bridge that registered it.
using LibraryBridgeHandle = std::weak_ptr<PresetLibraryPresenterWrapper*>;

// The bridge `handle` names; none once it has gone.
PresetLibraryPresenterWrapper* libraryBridgeOf(const LibraryBridgeHandle& handle)
{
    // The lock keeps the small cell that holds the pointer, not the bridge itself, so the result
    // is good for immediate use on the main thread and must not be stored.
    const auto held = handle.lock();
    return held ? *held : nullptr;
}

// The way to the adapter runs through the bridge, so this gives null once the bridge has gone,
// even if a panel still shares the adapter.
PresetLibraryAdapter* libraryAdapterOf(const LibraryBridgeHandle& handle)
{
    const auto* bridge = libraryBridgeOf(handle);
    return bridge ? bridge->getAdapter() : nullptr;
}

using BridgeText::utf8;

std::vector<int> numbers(const QList<int>& indexes) { return std::vector<int>(indexes.begin(), indexes.end()); }

// The positions a filter report holds, as the adapter takes them; none stays none.
std::optional<std::vector<int>> shownOf(const std::shared_ptr<const std::vector<std::int32_t>>& indexes)
{
    // None and an empty list stay apart: a null pointer becomes nullopt, while a report with no
    // positions becomes an engaged, empty vector.
    if (!indexes)
        return std::nullopt;
    return std::vector<int>(indexes->begin(), indexes->end());
}

// The rows of `nodes`; a node that makes no row is left out.
PresetLibraryPresenterWrapper::Rows rowsOf(const PresetList::NodeList& nodes)
{
    // Row order is left as convertCPPNode gave it; the lists whose rows need their position set go
    // through flatRowsOf or number the rows themselves.
    PresetLibraryPresenterWrapper::Rows rows;
    rows.reserve(nodes.size());
    for (const auto& node : nodes)
        if (auto row = PresetLibraryPresenterWrapper::convertCPPNode(node))
            rows.push_back(std::move(row));
    return rows;
}

// The rows of the flat list `nodes`, each numbered by its node's position
// there: a node's sortIndex keeps only the position's low 16 bits.
PresetLibraryPresenterWrapper::Rows flatRowsOf(const PresetList::NodeList& nodes)
{
    PresetLibraryPresenterWrapper::Rows rows;
    rows.reserve(nodes.size());
    for (std::size_t at = 0; at < nodes.size(); ++at)
        if (auto row = PresetLibraryPresenterWrapper::convertCPPNode(nodes[at])) {
            // The node at position 65541 has 5 in its sortIndex (65541 - 65536), so the row would
            // sort among the first ones without this. Positions count skipped nodes too: if the
            // second of three nodes makes no row, the orders are 0 and 2.
            row->order = static_cast<std::int64_t>(at);
            rows.push_back(std::move(row));
        }
    return rows;
}

// The rows of the flat list `nodes` to make as the tables read them, when every node makes
// a row; none otherwise (a node that makes none is left out of the rows, so
// the positions of the others are only known once all are made).
std::optional<LibraryDataModel::RowsToMake> rowsToMakeOf(const PresetList::NodeList& nodes)
{
    // Entry i of `kinds` belongs to node i, which is why a single node without a row rules out the
    // whole list and sends the caller to flatRowsOf.
    LibraryDataModel::RowsToMake rows;
    rows.kinds.reserve(nodes.size());
    for (const auto& node : nodes) {
        if (!node)
            return std::nullopt;
        // The kinds let through here have to be those convertCPPNode makes a row for. One let
        // through that it turns down would leave a position counted in `kinds` with no row behind
        // it.
        switch (node->nodeType) {
        case PresetList::NodeType::PedalFolder:
        case PresetList::NodeType::UserFolder:
        case PresetList::NodeType::PresetLeaf:
        case PresetList::NodeType::BackupFolder:
        case PresetList::NodeType::Bin:
            // The row's kind (LibraryDataModel::kindOf): its row type, which
            // is numbered as the node's type.
            rows.kinds.push_back(static_cast<std::uint8_t>(static_cast<int>(node->nodeType) + 1));
            break;
        default:
            return std::nullopt;
        }
    }
    // The closure owns a copy of the node list, so the nodes live as long as the tables may still
    // ask for rows. A row shows its node as it is when the row is made, not as it was when the
    // list was handed over.
    rows.make = [nodes](std::size_t position) {
        auto row = PresetLibraryPresenterWrapper::convertCPPNode(nodes[position]);
        // Position and order are the same number here, as in flatRowsOf, so rows made late sort
        // like rows made at once.
        if (row)
            row->order = static_cast<std::int64_t>(position);
        return row;
    };
    return rows;
}

// Runs `work` with the bridge's adapter on the main thread, if both are
// still there then.
void onMainThread(const LibraryBridgeHandle& handle, std::function<void(PresetLibraryAdapter&)> work)
{
    // QPointer turns null when the adapter is destroyed, which can happen between queueing and
    // running; hence the second test inside the closure. That test covers the adapter alone, so
    // work that also needs the bridge has to look it up again when it runs.
    QPointer<PresetLibraryAdapter> target = libraryAdapterOf(handle);
    if (!target)
        return;
    performOnMainThread([target, work = std::move(work)] {
        if (target)
            work(*target);
    });
}

} // namespace

// What the presenter publishes, through the bridge that made this output;
// nothing once that bridge has gone.
class PresetLibraryPresenterWrapper::Output : public PresetLibraryViewOutput {
public:
    // Takes the weak handle, not the bridge: the presenter is shared and may go on publishing to
    // this output after the bridge has been destroyed.
    explicit Output(LibraryBridgeHandle bridge) : bridge_(std::move(bridge)) {}

    void updateTripleTree(const PresetList::Columns& tables) override
    {
        if (auto* adapter = libraryAdapterOf(bridge_)) {
            adapter->updateTripleTree(rowsOf(tables[0]), rowsOf(tables[1]), rowsOf(tables[2]));
            // Has to follow the hand-over, so that the revisions noted are those the new rows left
            // behind.
            tablesHanded(*adapter);
        }
    }
    void updateDataTree(const PresetList::NodeList& rows, std::shared_ptr<const Indexes> indexes) override
    {
        auto* adapter = libraryAdapterOf(bridge_);
        if (!adapter)
            return;
        // Replaces the flat list alone. No table is handed over, so revisions_ is not touched.
        adapter->updateDataTree(flatRowsOf(rows), shownOf(indexes));
    }
    void updateTrees(const PresetList::Columns& tables, const PresetList::NodeList& rows,
                     std::shared_ptr<const Indexes> indexes) override
    {
        auto* adapter = libraryAdapterOf(bridge_);
        if (!adapter)
            return;
        // The flat list's rows are made as the tables read them: a library of
        // tens of thousands of rows shows a screenful.
        if (auto toMake = rowsToMakeOf(rows)) {
            // The three tables get finished rows, and just the flat list is left to be made on
            // demand.
            adapter->updateTrees(rowsOf(tables[0]), rowsOf(tables[1]), rowsOf(tables[2]), std::move(*toMake),
                                 shownOf(indexes));
        } else {
            // Some node makes no row, so positions can't be promised in advance and the flat
            // list's rows are all made now.
            adapter->updateTrees(rowsOf(tables[0]), rowsOf(tables[1]), rowsOf(tables[2]), flatRowsOf(rows),
                                 shownOf(indexes));
        }
        tablesHanded(*adapter);
    }
    // The adapter holds these nodes' rows already: only the positions change,
    // a table of the nodes it holds rows of stays as it is, and a node of the
    // other tables that is in the flat list takes its row from there. The
    // filter report that follows tells the tables.
    void updateFilterActivity(const PresetList::Columns& tables, const PresetList::NodeList& nodes,
                              std::shared_ptr<const Indexes> indexes, const std::array<bool, 3>& tablesStand) override
    {
        auto* adapter = libraryAdapterOf(bridge_);
        if (!adapter)
            return;
        // Rows are fetched from the adapter below by their position in `nodes`, which works only
        // while its flat list has one row for each node. When the counts differ, the base class
        // takes the report instead.
        if (adapter->flatRowCount() != nodes.size()) {
            PresetLibraryViewOutput::updateFilterActivity(tables, nodes, std::move(indexes), tablesStand);
            return;
        }
        // Gives the rows for one table, or nullopt to have the adapter leave that table alone.
        // Standing needs both halves: the presenter says the nodes are the same, and the revision
        // shows that the rows are still those this output left. If other code has set the table
        // since, its rows are built again.
        const auto rowsFor = [&](std::size_t table) -> std::optional<Rows> {
            // Nothing has set the table's rows since this output did.
            if (tablesStand[table] && adapter->dataModelLibrary().revision(tableTypes[table]) == revisions_[table])
                return std::nullopt;
            const PresetList::NodeList& list = tables[table];
            Rows rows;
            rows.reserve(list.size());
            // Where the last node was found: a table lists its nodes in the
            // flat list's order, so the next one is looked for after it first.
            std::size_t after = 0;
            for (const auto& node : list) {
                // A node's sortIndex holds the low 16 bits of its position:
                // the flat list is looked at in each place it may stand.
                std::shared_ptr<UINode> held;
                // Tries the positions from `from` up to `to` in steps of 65536, the distance
                // between places with the same low 16 bits. Nodes are compared by identity, so a
                // wrong candidate is passed over. A hit moves `after` on, which keeps the search
                // for a table in list order close to one step per node.
                const auto lookIn = [&](std::size_t from, std::size_t to) {
                    for (std::size_t at = from; at < to; at += 0x10000)
                        if (nodes[at] == node) {
                            held = adapter->flatRowAt(at);
                            after = at + 1;
                            return true;
                        }
                    return false;
                };
                if (node) {
                    const std::size_t low = node->sortIndex;
                    // The masked difference is the distance from `after` to the next position with
                    // the right low bits. With `after` at 70000 and the node at 70005, low is
                    // 4469, (4469 - 70000) & 0xFFFF is 5, and the search starts at 70005 exactly.
                    // The unsigned wrap-around of the subtraction is intended. If nothing is found
                    // up to the end, the second call covers the places before `after`, for a node
                    // that is out of order.
                    if (!lookIn(after + ((low - after) & 0xFFFF), nodes.size()))
                        lookIn(low, std::min(after, nodes.size()));
                }
                // A node that isn't in the flat list, or for which the adapter gave no row, gets a
                // fresh row; one that makes none is left out.
                if (held)
                    rows.push_back(std::move(held));
                else if (auto row = convertCPPNode(node))
                    rows.push_back(std::move(row));
            }
            return rows;
        };
        adapter->updateFilterActivity(rowsFor(0), rowsFor(1), rowsFor(2), shownOf(indexes));
        tablesHanded(*adapter);
    }
    // These may come from the interactor's queue: the rows are made there,
    // from the tree as it stands, and handed over on the main thread.
    void updateBackupTree(const PresetList::NodeList& nodes) override
    {
        // Rows are made before the hop, so the closure carries finished rows and the tree isn't
        // read again on the main thread.
        Rows rows;
        for (const auto& node : nodes)
            if (auto row = convertCPPNode(node)) {
                // Numbered by the rows made so far, so there are no gaps: if the second of three
                // nodes makes no row, the orders are 0 and 1, where flatRowsOf would give 0 and 2.
                row->order = static_cast<std::int64_t>(rows.size());
                rows.push_back(std::move(row));
            }
        // The closure gives its rows away when it runs, so it is good for one run.
        onMainThread(bridge_, [rows = std::move(rows)](PresetLibraryAdapter& adapter) mutable {
            adapter.updateBackupTree(std::move(rows));
        });
    }
    void updateProgress(const std::string& message, float progress, bool finished) override
    {
        // The message is turned into a QString of its own before the hop, since the caller's
        // string may be gone when the closure runs.
        onMainThread(bridge_, [text = QString::fromStdString(message), progress, finished](
                                  PresetLibraryAdapter& adapter) { adapter.updateProgress(text, progress, finished); });
    }
    void showPresetsLoader(bool shown) override
    {
        // Runs at once on the calling thread, unlike the backups' pair below: preset rows are
        // handed over directly, so there is no queued hand-over to wait behind.
        if (auto* bridge = libraryBridgeOf(bridge_))
            run(bridge->showPresetsLoader_, shown);
    }
    void showPresetsPlaceholder(bool shown) override
    {
        if (auto* bridge = libraryBridgeOf(bridge_))
            run(bridge->showPresetsPlaceholder_, shown);
    }
    // After the backup rows, on the main thread like them.
    void showBackupsLoader(bool shown) override
    {
        // Goes through the same queue as updateBackupTree, so a loader switched off after new rows
        // were published doesn't vanish before they show. The closure copies the handle and looks
        // the bridge up when it runs, because the adapter may outlive it.
        onMainThread(bridge_, [bridge = bridge_, shown](PresetLibraryAdapter&) {
            if (auto* target = libraryBridgeOf(bridge))
                run(target->showBackupsLoader_, shown);
        });
    }
    void showBackupsPlaceholder(bool shown) override
    {
        // Queued for the same reason as the loader, so the placeholder changes in step with the
        // rows it stands in for.
        onMainThread(bridge_, [bridge = bridge_, shown](PresetLibraryAdapter&) {
            if (auto* target = libraryBridgeOf(bridge))
                run(target->showBackupsPlaceholder_, shown);
        });
    }

private:
    // The order ties three things together: index t here is also the index in Columns, in
    // tablesStand and in revisions_.
    static constexpr std::array<LibraryModelType, 3> tableTypes{LibraryModelType::first, LibraryModelType::second,
                                                                LibraryModelType::third};
    // The three tables' revisions as this output left them.
    void tablesHanded(const PresetLibraryAdapter& adapter)
    {
        // Read back after each hand-over of tables. A later difference means that something else
        // has set a table's rows, and updateFilterActivity then doesn't treat that table as
        // standing.
        for (std::size_t t = 0; t < tableTypes.size(); ++t)
            revisions_[t] = adapter.dataModelLibrary().revision(tableTypes[t]);
    }

    LibraryBridgeHandle bridge_;
    // All bits set stands for "nothing handed over yet", so that a table isn't mistaken for one
    // this output has filled.
    std::array<std::uint64_t, 3> revisions_{~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}};
};

// The order in the body matters. self_ is already set by its member initializer, so the output can
// take a handle to it; the adapter is linked before initCallbacks, because from then on the
// presenter may report, and those reports go straight to the adapter.
PresetLibraryPresenterWrapper::PresetLibraryPresenterWrapper(std::shared_ptr<PresetLibraryPresenter> presenter)
    : presenter_(std::move(presenter)), adapter_(std::make_shared<PresetLibraryAdapter>()),
      pendingSearch_(std::make_shared<PendingSearch>())
{
    output_ = std::make_shared<Output>(self_);
    adapter_->link(this);
    lastLibraryBridge() = this;
    uiPedalsList_.clear();
    uiEffectsList_.clear();
    initCallbacks();
}

void PresetLibraryPresenterWrapper::setSubScreens(SubScreens screens)
{
    // Copied out before the move below, after which the contents of `screens` can't be relied on.
    if (adapter_)
        adapter_->sheetIsOpen = screens.sheetIsOpen;
    PresenterBridge::setSubScreens(std::move(screens));
}

PresetLibraryPresenterWrapper::~PresetLibraryPresenterWrapper()
{
    // A callback or a report of the output that comes after this finds no
    // bridge and does nothing.
    self_.reset();
    // A newer bridge may have taken the place, and its entry must stay. When the last one goes,
    // live() gives null even if an older bridge is still there.
    if (lastLibraryBridge() == this)
        lastLibraryBridge() = nullptr;
    // The adapter is shared and may outlive the bridge, so its links back are cut here.
    adapter_->link(nullptr, nullptr, nullptr);
}

PresetLibraryPresenterWrapper* PresetLibraryPresenterWrapper::live() { return lastLibraryBridge(); }

void PresetLibraryPresenterWrapper::run(const ViewAction& action, bool value)
{
    // An action stays empty until it is bound, and calling an empty std::function would throw.
    if (action)
        action(value);
}

void PresetLibraryPresenterWrapper::initCallbacks()
{
    if (!presenter_)
        return;
    // The output goes in before the callbacks, so both roads are open by the time the constructor
    // ends.
    presenter_->setOutput(output_);
    using NodePtr = PresetList::NodePtr;
    using NodeList = PresetList::NodeList;
    // Each callback reaches this bridge, the one that registered it; none
    // once it has gone.
    const LibraryBridgeHandle self = self_;
    presenter_->registerSelectedNodeUpdatedCallback([self](NodePtr node) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->setSelectedNode(node);
    });
    presenter_->registerSelectedNodesUpdatedCallback([self](NodeList nodes) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->setSelectedNodes(nodes);
    });
    presenter_->registerRequestRenameAtIndexUpdatedCallback([self](int row, int table) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->requestRenameAtIndex(row, table);
    });
    presenter_->registerFilterUpdatedCallback(
        [self](std::shared_ptr<const std::vector<std::int32_t>> rows, bool active) {
            if (auto* bridge = libraryBridgeOf(self))
                bridge->filterUpdated(rows, active);
        });
    presenter_->registerDragSessionUpdatedCallback([self](bool active) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->dragSessionUpdated(active);
    });
    presenter_->registerCopyBufferNotEmptyUpdatedCallback([self](bool notEmpty) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->copyBufferNotEmptyUpdated(notEmpty);
    });
    presenter_->registerCopyBufferBackupNotEmptyUpdatedCallback([self](bool notEmpty) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->copyBufferBackupNotEmptyUpdated(notEmpty);
    });
    presenter_->registerDropBackupOnPedalCallback([self](int row) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->dropBackupOnPedal(row);
    });
    presenter_->registerSelectionUpdatedCallback([self](bool active) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->selectionUpdated(active);
    });
    presenter_->registerCurrentDeviceConnectionUpdatedCallback([self](bool connected) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->currentDeviceConnectionUpdated(connected);
    });
    presenter_->registerAutocompleteUpdatedCallback([self](std::shared_ptr<std::vector<DC::DeviceType>> pedals,
                                                           std::shared_ptr<std::vector<PresetEngine>> effects, bool) {
        // Either list may be null and then counts as empty, which clears the suggestions of that
        // kind. The third argument is not used.
        if (auto* bridge = libraryBridgeOf(self))
            bridge->updateSuggestionsList(pedals ? *pedals : std::vector<DC::DeviceType>{},
                                          effects ? *effects : std::vector<PresetEngine>{});
    });
    presenter_->registerPresetLoadedToVectorCallback([self](std::string fileName) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->showSaveDialog(fileName);
    });
    presenter_->registerPresetsLoadedFromFileCallback([self](NodePtr root) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->showImportDialog(root);
    });
    presenter_->registerImportPresetsFromFileCompletedCallback([self](bool stored) {
        // The tab is switched before the signal goes out, so listeners to importFinished find the
        // library in front. The adapter is looked up afresh afterwards, in case the switch has
        // brought the bridge down.
        if (auto* bridge = libraryBridgeOf(self))
            bridge->activateLibraryTab();
        if (auto* adapter = libraryAdapterOf(self))
            Q_EMIT adapter->importFinished(stored);
    });
    presenter_->registerImportPresetsProgressCallback([self](int placed, int total) {
        if (auto* adapter = libraryAdapterOf(self))
            Q_EMIT adapter->importProgressed(placed, total);
    });
    presenter_->registerImportPresetsFromFileFailedCallback([self](const std::string& path) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->importPresetsFromFileFailed(path);
    });
    presenter_->registerImportPresetsFromFileProgressCallback([self](double fraction) {
        if (auto* adapter = libraryAdapterOf(self))
            adapter->importPresetsFromFileProgress(fraction);
    });
    presenter_->registerImportPresetsFromFileSummaryCallback([self](int skipped, int renamed) {
        if (auto* adapter = libraryAdapterOf(self))
            adapter->importPresetsFromFileSummary(skipped, renamed);
    });
    presenter_->registerLibraryNotSavedCallback([self](const std::string& reason) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->libraryNotSaved(reason);
    });
    presenter_->registerBackupIndexSetAsideCallback([self](const std::string& keptAs) {
        if (auto* bridge = libraryBridgeOf(self))
            bridge->backupIndexSetAside(keptAs);
    });
}

// ---- commands ----

void PresetLibraryPresenterWrapper::initialDataLoad()
{
    if (presenter_)
        presenter_->initialDataLoad();
    run(showPresetsLoader_, true);
    run(showBackupsLoader_, true);
}

void PresetLibraryPresenterWrapper::resetDataBase()
{
    if (presenter_)
        presenter_->resetDataBase();
}
void PresetLibraryPresenterWrapper::storeHoldsPresets(std::function<void(bool)> answer)
{
    // An empty callback would have nobody to tell, so the store isn't asked.
    if (!answer)
        return;
    if (presenter_)
        presenter_->storeHoldsPresets(std::move(answer));
    else
        answer(false);
}
void PresetLibraryPresenterWrapper::copy(const QList<int>& indexes)
{
    // Copying goes through one presenter call for both lists, and the node type tells them apart,
    // because positions alone don't say which list they index. paste and pasteBackup work the same
    // way.
    if (presenter_)
        presenter_->copy(numbers(indexes), PresetList::NodeType::PresetLeaf);
}
void PresetLibraryPresenterWrapper::copyBackup(const QList<int>& indexes)
{
    if (presenter_)
        presenter_->copy(numbers(indexes), PresetList::NodeType::BackupFolder);
}
void PresetLibraryPresenterWrapper::paste(int index)
{
    if (presenter_)
        presenter_->paste(index, PresetList::NodeType::PresetLeaf);
}
void PresetLibraryPresenterWrapper::pasteBackup(int index)
{
    if (presenter_)
        presenter_->paste(index, PresetList::NodeType::BackupFolder);
}
void PresetLibraryPresenterWrapper::duplicate(const QList<int>& indexes)
{
    if (presenter_)
        presenter_->duplicate(numbers(indexes));
}
void PresetLibraryPresenterWrapper::moveToDeleted(const QList<int>& indexes)
{
    if (presenter_)
        presenter_->moveToDeleted(numbers(indexes));
}
void PresetLibraryPresenterWrapper::restore(const QList<int>& indexes)
{
    if (presenter_)
        presenter_->restore(numbers(indexes));
}
void PresetLibraryPresenterWrapper::removePermanently(const QList<int>& indexes)
{
    if (presenter_)
        presenter_->removePermanently(numbers(indexes));
}
void PresetLibraryPresenterWrapper::deleteAll(int index)
{
    if (presenter_)
        presenter_->deleteAll(index);
}
void PresetLibraryPresenterWrapper::newEmptyFolder(int index)
{
    if (presenter_)
        presenter_->newEmptyFolder(index);
}
void PresetLibraryPresenterWrapper::rename(int index, const QString& name)
{
    if (presenter_)
        presenter_->rename(index, utf8(name));
}
void PresetLibraryPresenterWrapper::openNode(int index)
{
    if (presenter_)
        presenter_->openNode(index);
}
void PresetLibraryPresenterWrapper::openBackupNode(int index)
{
    if (presenter_)
        presenter_->openBackupNode(index);
}
void PresetLibraryPresenterWrapper::switchFolded(int index)
{
    if (presenter_)
        presenter_->switchFolded(index);
}
void PresetLibraryPresenterWrapper::switchFoldedBackup(int index)
{
    if (presenter_)
        presenter_->switchFoldedBackup(index);
}
void PresetLibraryPresenterWrapper::setFoldedOnly(int index)
{
    if (presenter_)
        presenter_->setFoldedOnly(index);
}
void PresetLibraryPresenterWrapper::foldAll()
{
    if (presenter_)
        presenter_->foldAll();
}
void PresetLibraryPresenterWrapper::reorderNodesList(int index)
{
    if (presenter_)
        presenter_->reorder(index);
}
void PresetLibraryPresenterWrapper::copyFromPedalPresets(int index)
{
    if (presenter_)
        presenter_->copyFromPedalPresets(index);
}
void PresetLibraryPresenterWrapper::startDragSession(const QList<int>& indexes, bool fromBackups)
{
    if (presenter_)
        presenter_->startDragSession(numbers(indexes), fromBackups);
}
void PresetLibraryPresenterWrapper::startDragSessionSingle(int index, bool fromBackups)
{
    if (presenter_)
        presenter_->startDragSession({index}, fromBackups);
}
void PresetLibraryPresenterWrapper::endDragSession()
{
    if (presenter_)
        presenter_->endDragSession();
}
void PresetLibraryPresenterWrapper::searchTextUpdated(const QString& text)
{
    // The pass runs on the main thread's next turn with the text typed last,
    // so that a keystroke never waits for it: a keystroke that comes before
    // it takes its place, and the pass for the text it replaced never runs.
    if (!Platform::mainThread()) {
        // No main-thread hop to wait for (no application around it).
        if (presenter_)
            presenter_->filterSearchUpdated(utf8(text));
        return;
    }
    // Read before the text is set, since a waiting text is the sign that a turn is already queued.
    // Typing "r", "ro" and "roc" within one turn queues once and runs a single pass, with "roc".
    const bool queued = pendingSearch_->text.has_value();
    pendingSearch_->text = utf8(text);
    if (queued)
        return;
    // The bridge alone owns pendingSearch_, so a lock that succeeds shows that `this` is still
    // there. The presenter may be touched only after that test.
    performOnMainThread([pending = std::weak_ptr<PendingSearch>(pendingSearch_), this] {
        const auto held = pending.lock();
        if (!held || !held->text)
            return;
        const std::string typed = std::move(*held->text);
        // Moving the string out leaves the optional engaged, so it has to be reset. Doing so
        // before the pass lets a text that arrives during the pass queue a turn of its own instead
        // of being taken for one already queued.
        held->text.reset();
        if (presenter_)
            presenter_->filterSearchUpdated(typed);
    });
}
void PresetLibraryPresenterWrapper::searchTextPedalUpdated(const QString& text)
{
    // Passed on at once, as are the effect search and the autocomplete text; the name search alone
    // waits for the next turn.
    if (presenter_)
        presenter_->filterSearchPedalUpdated(utf8(text));
}
void PresetLibraryPresenterWrapper::searchTextEffectUpdated(const QString& text)
{
    if (presenter_)
        presenter_->filterSearchEffectUpdated(utf8(text));
}
void PresetLibraryPresenterWrapper::autocompleteUpdated(const QString& text)
{
    if (presenter_)
        presenter_->autocompleteUpdated(utf8(text));
}
void PresetLibraryPresenterWrapper::updateNodeFilter(const UIFilterModelWrapper& filter)
{
    // The panel keeps pedal types as plain ints, so each is cast back to the core's enum. The
    // engines come converted from the filter itself, and the last argument is left empty.
    std::vector<DC::DeviceType> types;
    types.reserve(filter.pedalTypes.size());
    for (const int type : filter.pedalTypes)
        types.push_back(static_cast<DC::DeviceType>(type));
    if (presenter_)
        presenter_->updateFilterNode(types, filter.coreEngines(), {});
}
void PresetLibraryPresenterWrapper::readLibraryPresetsToVectorRequest(const QList<int>& indexes)
{
    if (presenter_)
        presenter_->readLibraryPresetsToVectorRequest(numbers(indexes));
}
void PresetLibraryPresenterWrapper::readBackupsToVectorRequest(const QList<int>& indexes)
{
    if (presenter_)
        presenter_->readBackupsToVectorRequest(numbers(indexes));
}
bool PresetLibraryPresenterWrapper::saveLibraryPresetVectorToFile(const QString& path)
{
    // Writes what an earlier read request gathered, so that request has to come first. Without a
    // presenter the answer is false and nothing is written.
    return presenter_ && presenter_->saveLibraryPresetVectorToFile(utf8(path));
}
void PresetLibraryPresenterWrapper::importPresetsFromFile(const QString& path)
{
    if (presenter_)
        presenter_->importPresetsFromFile(utf8(path));
}
bool PresetLibraryPresenterWrapper::importPresetsFromFileWithConfirm(bool confirm, bool createFolder)
{
    if (!presenter_)
        return false;
    // The two-flag overload answers for the file already read, where the overload with a path
    // starts the reading. The true below means that the answer was passed on, not that presets
    // were stored; that is told by importFinished.
    presenter_->importPresetsFromFile(confirm, createFolder);
    return true;
}
void PresetLibraryPresenterWrapper::restorePresets()
{
    if (presenter_)
        presenter_->restorePresets();
}
void PresetLibraryPresenterWrapper::uploadSelectedBackup(int index, int pedalIndex, bool loadPresets, bool loadGlobals)
{
    if (presenter_)
        presenter_->uploadSelectedBackup(index, pedalIndex, loadPresets, loadGlobals);
}
void PresetLibraryPresenterWrapper::renameSelectedBackup(int index, const QString& backupName,
                                                         const QString& backupDescription)
{
    if (!presenter_)
        return;
    // The row is turned into its backup node first; a row with no backup behind it changes
    // nothing.
    if (const auto backup = presenter_->getBackupPtr(index))
        presenter_->renameSelectedBackup(backup, utf8(backupName), utf8(backupDescription));
}
void PresetLibraryPresenterWrapper::removeBackup(const QList<int>& indexes)
{
    if (presenter_)
        presenter_->removeBackup(numbers(indexes));
}
// Prepares a removal to be run later. The rows are turned into nodes now, because positions may
// shift before then: if rows 3 and 5 are chosen and the list changes, the nodes first found there
// are still the ones removed. The result is an empty function without a presenter, so it has to be
// tested before it is called.
std::function<void()> PresetLibraryPresenterWrapper::removalOf(const QList<int>& indexes, bool backups)
{
    if (!presenter_)
        return {};
    const auto nodes =
        backups ? presenter_->backupRowsAt(numbers(indexes)) : presenter_->libraryRowsAt(numbers(indexes));
    // Held weakly: a node that has gone from its tree by then is skipped.
    std::vector<std::weak_ptr<PresetList::Node>> held(nodes.begin(), nodes.end());
    // The presenter is held weakly too, so a removal kept around doesn't prolong its life and does
    // nothing once it has gone.
    return [presenter = std::weak_ptr<PresetLibraryPresenter>(presenter_), held = std::move(held), backups] {
        const auto shown = presenter.lock();
        if (!shown)
            return;
        // Locked nodes are gathered in a strong list, which keeps them alive through the
        // presenter's call.
        PresetList::NodeList nodes;
        for (const auto& node : held)
            if (auto kept = node.lock())
                nodes.push_back(std::move(kept));
        if (backups)
            shown->removeBackups(nodes);
        else
            shown->moveNodesToDeleted(nodes);
    };
}
void PresetLibraryPresenterWrapper::cancelBackup(std::function<void()> completion)
{
    if (presenter_)
        presenter_->cancelBackup([completion = std::move(completion)] {
            // The completion may be empty: the presenter always gets a callable, and the test is
            // made here when it runs.
            if (completion)
                completion();
        });
}
void PresetLibraryPresenterWrapper::rebuildSingleTableView()
{
    // Sets the presenter's flag and nothing more; no rows are made or handed over here.
    if (presenter_)
        presenter_->isTripleTable = false;
}
void PresetLibraryPresenterWrapper::rebuildThreeTableView()
{
    if (presenter_)
        presenter_->isTripleTable = true;
}

// ---- queries and the view side's own ----

int PresetLibraryPresenterWrapper::getCounter(int index) const
{
    // -1 means there is no presenter to ask, and so differs from a count of 0.
    return presenter_ ? presenter_->getCounter(index) : -1;
}

QStringList PresetLibraryPresenterWrapper::getPedalListOfType(int index) const
{
    // This entry takes position 0, so the presenter's first pedal is at 1. uploadSelectedBackup
    // passes the chosen position on without shifting it, so adding or removing a leading entry
    // would change which pedal is meant.
    QStringList names{QStringLiteral("Not selected")};
    if (presenter_)
        for (const auto& name : presenter_->getPedalList(index))
            names.push_back(StringConverter::fromCPPString(&name));
    return names;
}

void PresetLibraryPresenterWrapper::controllerPressedShowBackups() { adapter_->updateModelsForBackups(); }
void PresetLibraryPresenterWrapper::controllerPressedShowLibrary() { adapter_->updateModelsForLibrary(); }
void PresetLibraryPresenterWrapper::activateLibraryTab() { adapter_->activateLibraryTab(); }
void PresetLibraryPresenterWrapper::requestRenameAtIndex(int index, int tableIndex)
{
    adapter_->requestRename(index, tableIndex);
}

// ---- the presenter's reports ----

void PresetLibraryPresenterWrapper::setSelectedNode(const PresetList::NodePtr& node)
{
    // A node that makes no row leaves the adapter's selection as it was. The plural form below
    // differs: it passes its list on even when no row came out of it.
    if (auto row = convertCPPNode(node))
        adapter_->setSelectedNode(std::move(row));
}
void PresetLibraryPresenterWrapper::setSelectedNodes(const PresetList::NodeList& nodes)
{
    adapter_->setSelectedNodes(convertCPPNodes(nodes));
}
void PresetLibraryPresenterWrapper::filterUpdated(const std::shared_ptr<const std::vector<std::int32_t>>& indexes,
                                                  bool active)
{
    adapter_->filterUpdated(shownOf(indexes), active);
}
void PresetLibraryPresenterWrapper::dragSessionUpdated(bool active) { adapter_->dragSessionUpdated(active); }
void PresetLibraryPresenterWrapper::copyBufferNotEmptyUpdated(bool notEmpty)
{
    adapter_->copyBufferNotEmptyUpdated(notEmpty);
}
void PresetLibraryPresenterWrapper::copyBufferBackupNotEmptyUpdated(bool notEmpty)
{
    adapter_->copyBufferBackupNotEmptyUpdated(notEmpty);
}
void PresetLibraryPresenterWrapper::currentDeviceConnectionUpdated(bool connected)
{
    adapter_->currentDeviceConnectionUpdated(connected);
}
void PresetLibraryPresenterWrapper::dropBackupOnPedal(int backupIndex) { adapter_->dropBackupOnPedal(backupIndex); }
void PresetLibraryPresenterWrapper::selectionUpdated(bool active) { adapter_->selectionUpdated(active); }

void PresetLibraryPresenterWrapper::updateSuggestionsList(const std::vector<DC::DeviceType>& pedals,
                                                          const std::vector<PresetEngine>& effects)
{
    // The lists are members, refilled whole each time, so the getters give the same suggestions
    // the adapter was handed last.
    uiPedalsList_.clear();
    for (const auto type : pedals)
        uiPedalsList_.push_back(pedalSuggestion(type));
    uiEffectsList_.clear();
    for (const auto& engine : effects)
        uiEffectsList_.push_back(effectSuggestion(engine));
    adapter_->updateSuggestionsList(uiPedalsList_, uiEffectsList_);
}

void PresetLibraryPresenterWrapper::showSaveDialog(const std::string& fileName)
{
    adapter_->showSaveDialog(StringConverter::fromCPPString(&fileName));
}

void PresetLibraryPresenterWrapper::showImportDialog(const PresetList::NodePtr& root)
{
    Rows rows;
    if (auto head = convertCPPNode(root)) {
        // Levels are set here rather than taken from the tree, as the dialog shows the file's node
        // as its top. A folder with two presets gives levels 0, 1 and 1.
        head->levelNode = 0;
        rows.push_back(std::move(head));
    }
    // Separate from the test above, so a node that makes no row itself still has its children
    // listed. Only direct children are taken; anything deeper is not shown.
    if (root)
        for (const auto& child : root->children)
            if (auto row = convertCPPNode(child)) {
                row->levelNode = 1;
                rows.push_back(std::move(row));
            }
    adapter_->showImportDialog(std::move(rows));
}

void PresetLibraryPresenterWrapper::importPresetsFromFileFailed(const std::string& path)
{
    adapter_->importPresetsFromFileFailed(StringConverter::fromCPPString(&path));
}

void PresetLibraryPresenterWrapper::libraryNotSaved(const std::string& reason)
{
    adapter_->reportLibraryNotSaved(StringConverter::fromCPPString(&reason));
}

void PresetLibraryPresenterWrapper::backupIndexSetAside(const std::string& keptAs)
{
    adapter_->reportBackupIndexSetAside(StringConverter::fromCPPString(&keptAs));
}
