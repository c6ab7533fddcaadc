#pragma once

#include "Controllers/PresetLibrary/PresetLibraryInterractorOutput.h"
#include "Controllers/Common/PresetLibraryModel.h"
#include "Controllers/Common/UniqueName.h"
#include "Controllers/PresetLibrary/PresetExchangeFile.h"
#include "DispatchQueue/DispatchQueue.h"
#include "ErrorTypes.h"
#include "EventCenter/Events.h"
#include "Timer/Timer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Backup;
class CancelHandle;
struct RestoreOptions;
namespace DC {
class Pedal;
}
class DataManager;
class DeviceManager;
class Preset;
class PresetLibrary;

// The core of the library panel (library and backups tabs): keeps a working
// view of the preset library's tree, follows the events that concern the
// panel and carries out every operation its presenter asks for. The tree's
// nodes are the library's own; they are changed here in place and then
// stored, and the stored change comes back as the library's node-list report,
// which rebuilds the presenter's rows.
//
// Everything runs on the main thread: the subscriptions deliver there, and
// what arrives on another thread (the root observable, the store's
// completions, the backup list) hops there first. Backup work runs on the
// interactor's own queue. Always held by shared pointer.
class PresetLibraryInterractor : public std::enable_shared_from_this<PresetLibraryInterractor> {
public:
    using NodePtr = PresetList::NodePtr;
    using NodeList = PresetList::NodeList;

    PresetLibraryInterractor();
    ~PresetLibraryInterractor();
    PresetLibraryInterractor(const PresetLibraryInterractor&) = delete;
    PresetLibraryInterractor& operator=(const PresetLibraryInterractor&) = delete;

    // Held weakly: the router owns the presenter.
    void setPresenter(std::weak_ptr<PresetLibraryInterractorOutput> presenter);
    std::shared_ptr<PresetLibraryInterractorOutput> getPresenter() const { return presenter.lock(); }
    // Follows the library's root; call before anything asks the library to load.
    void linkToPresetLibrary();
    // Registers the ten subscriptions (event 13 on the library's bus, the rest
    // on the application bus).
    void start();
    // Removes them; no event reaches the interactor afterwards.
    void stop();

    // ---- tree state and loading ----
    void startDataUpdate();
    void resetDataBase();
    // Tells `answer`, on the main thread, whether the store holds any preset;
    // false when no library can be reached.
    void storeHoldsPresets(std::function<void(bool)> answer);
    void fillDataBase();
    void updatePresenterModel();
    void setFolded(const NodePtr& node, bool folded);
    void foldAll();
    void setFoldBin(bool folded);
    void unfoldAllPathNode(const NodePtr& node);
    void openNode(const NodePtr& node, bool save);
    void switchBin_Library(const NodePtr& node);
    static NodeList filterOnlyPresets(const NodeList& nodes);

    bool isLibraryLoaded = false;
    // One job that waits for the library's first root.
    std::function<void()> pendingRequest;
    const PresetLibraryModel& getModel() const { return model; }
    // Puts root and bin in place as a node-list report would.
    void setModel(NodePtr root, NodePtr bin);

    // ---- tree edits ----
    // While the library reads the store again after a refused write, an edit
    // (a stored fold too) would vanish when the tree lands: it is refused as a
    // failed write is, and the rows show the tree as it is; so is one while an
    // import places its presets. True when refused.
    bool refusedWhileReloading();
    void copy(const NodeList& nodes);
    void paste(const NodePtr& target);
    void dublicate(const NodeList& nodes);
    void rename(const NodePtr& node, const std::string& name);
    void newEmptyFolder(const NodePtr& target);
    void moveToDeleted(const NodeList& nodes);
    void removePermanently(const NodeList& nodes);
    void deleteAll(const NodePtr& node);
    void restore(const NodeList& nodes);
    void reorder(const NodeList& rows, const NodePtr& target);
    // The name `base` takes among `siblings`: the first of base, base with
    // suffix 1, 2, ... that none bears; " (N)" on the JSON-protocol models, " N"
    // on the others.
    static std::string uniqueName(const std::string& base, const NodeList& siblings, DC::DeviceType type);

    // ---- drags ----
    void startDragSession(const NodeList& nodes);
    void endDragSession();
    // `stored` learns on the main thread, once the store has answered,
    // whether everything was stored.
    void copyFromPedalPresets(const NodePtr& target, bool createFolder, std::function<void(bool)> stored = {});

    // ---- backups tab ----
    void loadBackups();
    std::vector<std::string> getActiveDevices(DC::DeviceType type);
    void uploadSelectedBackup(const std::shared_ptr<Backup>& backup, int n, bool presets, bool globals);
    void renameSelectedBackup(const std::shared_ptr<Backup>& backup, const std::string& name,
                              const std::string& description);
    void removeBackup(const NodeList& nodes);
    void cancelBackup(std::function<void()> done);

    // ---- exchange file ----
    void readLibraryPresetsToVectorRequest(const NodeList& nodes);
    void readBackupToVectorRequest(const NodeList& nodes);
    // Keeps the bytes and announces them (event 603) with the suggested name.
    void notifyPatchOrBackupLoadedToVector(const std::string& name, std::vector<std::uint8_t> bytes);
    // Replaces the file at the path with the export bytes, whole or not at all;
    // false (and the bytes are kept) when it cannot be written.
    bool saveLibraryPresetVectorToFile(const std::string& path);
    bool savePatchOrBackupVectorToFile(const std::string& path);
    // Reads the file on the queue in one pass, telling the presenter how far
    // it got; its preview (or failure) comes on the main thread.
    void importPresetsFromFile(const std::string& path);
    // The previewed presets go into the library (`confirm`) or are dropped.
    // They are placed `importSlice` at a time, the first slice at once and
    // each further one a moment after the one before, the main thread
    // answering the user in between; the presenter hears
    // how many are placed after each slice, and once the store has answered
    // whether all were stored. Other edits of the library are refused until
    // then.
    void importPresetsFromFile(bool confirm, bool createFolder);
    static constexpr std::size_t importSlice = 100;
    bool isImporting() const { return runningImport != nullptr; }
    void restorePresets() {}

    // ---- event selectors ----
    void nodeListUpdatedSelector(const DTO::NodeListUpdatedDTO& record);
    void dragSessionStartedSelector(const DTO::DragSessionDTO& record);
    void dragSessionEndedSelector(const DTO::DragSessionDTO& record);
    void LRPanelGotFocusSelector(const DTO::LRGotFocusDTO& record);
    void nodeBackupUpdatedSelector();
    void dropBackupOnPedalEventSelector();
    void deviceConnectionUpdatedSelector(const DTO::DeviceConnectionUpdatedDTO& record);
    void copyBufferUpdatedSelector(const DTO::CopyBufferUpdatedDTO& record);
    void presetLoadedToVectorSelector(const DTO::PatchOrBackupLoadedToVectorDTO& record);
    void presetsLoadedFromFileSelector(const DTO::PatchOrBackupLoadedFromFileDTO& record);

    // The name of the folder the next import into a new folder makes.
    std::string importFolderName;

private:
    static std::shared_ptr<DeviceManager> deviceManager();
    static std::shared_ptr<DataManager> dataManager();
    static std::shared_ptr<PresetLibrary> library();
    // The application bus, holding the device manager; none without one.
    static std::shared_ptr<DC::Events::EventBus> bus();
    template <DC::Events::EventName E>
    static void publish(DC::Events::RecordOf<E> record)
    {
        if (const auto events = bus())
            DC::Events::publish<E>(*events, std::move(record));
    }
    // Runs `work` with this interactor on the main thread, if it still lives then.
    void onMainThread(std::function<void(PresetLibraryInterractor&)> work);
    void subscribeEvents();
    void rootArrived(const NodePtr& root);
    void saveNodes(NodeList nodes);
    void saveNodes(NodeList nodes, std::function<void(DCError)> completion);
    // Folds or unfolds `node` in the tree (a pedal folder unfolded folds the
    // open one); the nodes to store for it.
    NodeList foldInPlace(const NodePtr& node, bool folded);
    // The completion of the `writes` writes of one change of the tree. The
    // first write the store refuses has the tree read again from the store and
    // tells the panel, once, that the library was not saved, with the store's
    // reason; `done` then learns on the main thread, after the last write,
    // whether all were stored.
    std::function<void(DCError)> writeOutcome(int writes = 1, std::function<void(bool)> done = {});
    // Hands the backup store's list to the presenter, read on the queue.
    void reloadBackups();
    // One upload, on the queue.
    void runUpload(const std::shared_ptr<DC::Pedal>& device, const std::shared_ptr<Backup>& backup,
                   const RestoreOptions& options);
    // The running upload's own cancel handle as it has it now.
    void takeUploadCancelHandle(const std::shared_ptr<CancelHandle>& handle);
    // A file's read, on the main thread: its preview, or its failure.
    void importFileRead(const std::string& path, const std::optional<PresetExchangeFile::Read>& read);

    // A drop of presets into the library as it is placed: where they go, and
    // what the store is to keep of it.
    struct PresetDrop {
        NodePtr target;
        NodePtr dest;
        bool createFolder = false;
        NodeList changed;
        std::vector<std::shared_ptr<Preset>> presets;
        // The names in each folder that receives presets, read once.
        std::map<const PresetList::Node*, PresetNaming::NameSet> folderNames;
    };
    // A drop onto `given` (none: each preset's pedal folder).
    PresetDrop startPresetDrop(const NodePtr& given, bool createFolder);
    // Places a copy of one preset; false when the library has no root to hold it.
    bool placeDroppedPreset(PresetDrop& drop, const std::shared_ptr<Preset>& preset);
    // Stores what the drop placed and shows it; `stored` learns on the main
    // thread, once the store has answered, whether all of it was stored.
    void storePresetDrop(PresetDrop& drop, std::function<void(bool)> stored);
    struct ImportJob;
    // Places the import's next slice, and stores it all after the last.
    void continueImport(const std::shared_ptr<ImportJob>& job);
    void finishImport(bool stored);

    std::weak_ptr<PresetLibraryInterractorOutput> presenter;
    PresetLibraryModel model;
    std::vector<std::shared_ptr<Preset>> importedPresets;
    NodePtr importRoot;
    std::shared_ptr<CancelHandle> uploadCancelHandle;
    std::vector<std::uint8_t> exportBytes;
    NodePtr importFolder;
    std::shared_ptr<ImportJob> runningImport;

    std::vector<DC::Events::Subscription> subscriptions;
    // Guards uploadCancelHandle and the three below, shared with the upload job.
    std::mutex uploadMutex;
    int uploadsWaiting = 0;
    bool uploadRunning = false;
    // A cancel asked while the upload had no handle yet: applied at its first report.
    std::function<void()> pendingUploadCancel;
    Timer resetTimer;
    // Paces an import's slices: the main thread waits a moment between two,
    // long enough to draw the progress and take the user's input, which its
    // queued work would otherwise keep waiting.
    Timer importTimer;
    static constexpr int importSlicePauseMs = 1;
    // Last: stopped first, before what its jobs use goes.
    DispatchQueue queue;
};
