#pragma once

#include "Controllers/IRManager/IRManagerAdapter.h"
#include "Controllers/IRManager/IRManagerCoreViewModel.h"
#include "Controllers/IRManager/IRManagerNodeModel.h"
#include "DispatchQueue/DispatchQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The computer browser's state of the whole run: the folder open, the
// back/forward history (oldest first) and the open folder's place in it.
// Made by the first window's first load and kept until the process ends, so
// a window opened again shows where the last one was.
struct IRManagerLlocalContext {
    std::string _active_Url;
    std::vector<std::string> _history_URLs;
    std::int32_t _current_history_index = -1;

    // Forgets the run's browsing state, as a new process starts without it.
    static void discard();
};

// The one object an impulse-response window talks to (its window commands
// are virtual, so a window can be driven against a stand-in). Turns the window's
// commands into calls of the core model, turns the core's pedal tree into
// window nodes, browses the computer's folders, sorts and filters both trees
// and passes every event to its adapter.
//
// Threads: every tree operation (pedal tree updates, created-node searches,
// the first load, opening a folder, back and forward, expansion fills, sorts
// and filters) runs on the model's own serial queue, one after another in
// the order asked for; the core's callbacks queue their work there in the
// order they fire. Commands to the core pass on the calling thread. Each
// report hands the window a tree of its own, never changed again.
class IRManagerViewModel {
public:
    // Asks the screen factory to close the window.
    using CloseHandler = std::function<void()>;

    // Makes the view model over the core the router owns, makes it the
    // current one of the process and registers its callbacks with the core.
    static std::shared_ptr<IRManagerViewModel> create(std::weak_ptr<IRManagerCoreViewModel> core);
    // The current view model, which the core's callbacks reach; none once cleared.
    static std::shared_ptr<IRManagerViewModel> current();

    explicit IRManagerViewModel(std::weak_ptr<IRManagerCoreViewModel> core);
    // Stops the queue: what is queued is dropped, the running task ends first.
    virtual ~IRManagerViewModel();
    IRManagerViewModel(const IRManagerViewModel&) = delete;
    IRManagerViewModel& operator=(const IRManagerViewModel&) = delete;

    void linkController(CloseHandler handler);
    IRManagerAdapter& getAdapter() { return adapter; }
    bool isPedalSupported() const { return true; }
    // On the queue: the computer tree first when `loadComputer`, then the
    // core's pedal tree load.
    virtual void initialDataLoad(bool loadComputer);

    // ---- pedal commands
    void loadDeviceMemory();
    // The folder is always made at the top level; `parentPath` is not used.
    virtual void createFolderOnDeviceWithName(const std::string& name, const std::string& parentPath);
    virtual void renameDeviceNodeWithUUID(const std::string& uuid, const std::string& newName);
    virtual void deleteDeviceNodesWithUUID(const std::vector<std::string>& uuids);
    // One record per name; the other lists must be at least as long.
    virtual void copyNodes(const std::vector<std::string>& uuids, const std::vector<std::string>& names,
                           const std::vector<std::string>& filePaths, const std::vector<bool>& isFolders);
    virtual void pasteNodesToFolderWithUUID(const std::string& folderUuid);
    // One record per name (the uuid list may be absent); a computer folder
    // brings its WAV files, one level deep, as the record's children.
    virtual void dropOnDeviceToFolder(const std::string& folderUuid, const std::vector<std::string>& names,
                                      const std::vector<std::string>& filePaths,
                                      const std::optional<std::vector<std::string>>& uuids,
                                      const std::vector<bool>& isFolders);
    virtual void setActiveIRWithNodeUUID(const std::string& uuid, bool active);
    virtual void cancelFileUploading(std::function<void()> done);
    virtual void closeConvertResult();
    virtual void closeCopyToRootWithResult(bool accepted);
    // The computer tree cannot be changed from the windows: both do nothing.
    void renameComputerNodeWithUUID(const std::string& /*uuid*/, const std::string& /*newName*/) {}
    void deleteComputerNodesWithUUID(const std::vector<std::string>& /*uuids*/) {}
    // The window goes: the core stops delivering trees, then the factory is
    // asked to close the window.
    virtual void close();
    // The router has closed: no window and no current view model any more;
    // nothing further reaches the core.
    void clearReferences();

    // ---- sorting and filtering (on the queue)
    // Flips the pedal tree's key; the next update or filter shows it.
    virtual void sortDeviceMemory();
    virtual void filterDeviceMemory(const std::string& text);
    virtual void sortComputerMemory();
    virtual void filterComputerMemory(const std::string& text);

    // ---- the computer browser (on the queue)
    void loadComputerMemory();
    virtual void loadComputerMemoryWith(const std::string& folder, bool skipAddToHistory);
    // Lists one level further below the expanding folder (by its path) and
    // reports its children with `computerChildrenFilled`.
    virtual void loadComputerMemoryToParent(const IRManagerNodePtr& node);
    virtual void undoUrl();
    virtual void redoUrl();

    // ---- the tree algorithms, shared by both trees
    // Folders first, then by name (by character value) or by creation date
    // (earlier first), the whole subtree.
    static void deepSortChildrenWithRoot(const IRManagerNodePtr& node, bool byName);
    // The copy of `source` into `target` holding folders and matching files
    // down to three levels below the root.
    static void filterWithRoot(const IRManagerNodePtr& source, const IRManagerNodePtr& target, const std::string& text);
    // Removes the folders of the filtered copy that lead to no match.
    static void removeEmptyFoldersWithRoot(const IRManagerNodePtr& node, const std::string& text);
    // `name` contains `text`, letter case ignored by the application's locale.
    static bool nameMatches(const std::string& name, const std::string& text);
    // Lists `folder` into `parent`: subfolders and WAV files, hidden entries
    // left out; below level 1 each subfolder is listed too.
    static void fillFileSystem(const std::string& folder, const IRManagerNodePtr& parent, int level);
    // The folders above `target` that seed the history, so that back climbs
    // towards `home`.
    static std::vector<std::string> pathComponentsToOpen(const std::string& home, const std::string& target);
    // The records of a copy: one per name, without children.
    static std::vector<IRCopyBuffer> copyRecords(const std::vector<std::string>& uuids,
                                                 const std::vector<std::string>& names,
                                                 const std::vector<std::string>& filePaths,
                                                 const std::vector<bool>& isFolders);
    // The records of a drop: one per name, a computer folder's WAV files (one
    // level deep, hidden ones left out) as its children.
    static std::vector<IRCopyBuffer> dropRecords(const std::vector<std::string>& names,
                                                 const std::vector<std::string>& filePaths,
                                                 const std::optional<std::vector<std::string>>& uuids,
                                                 const std::vector<bool>& isFolders);
    // The pedal tree of the window: the core's tree under a root at "/ir".
    static IRManagerNodePtr convertPedalTree(const IRManagerCoreViewModel::NodePtr& coreRoot);

    // "ir_manager_local_path" in the user's settings, with the home folder it
    // was stored under ("ir_manager_local_home"). A folder stored under
    // another home, or no longer a folder, is not restored.
    static std::optional<std::string> restoreLocalFolder();
    static void updateLocalPath(const std::string& folder);
    // The folder the computer tree shows (the last one opened); empty before
    // the run's first load.
    virtual std::string activeComputerFolder() const;

    // The title of the computer tree when the home folder is open.
    static constexpr const char* kHomeTitle = "Computer Memory";

    // The core model while this bridge holds one (none once cleared).
    std::shared_ptr<IRManagerCoreViewModel> core() const;

private:
    void post(std::function<void()> task);
    void initCallbacks();

    // The handlers of the core's callbacks, on the queue.
    void deviceMemoryUpdate(const IRManagerCoreViewModel::NodePtr& coreRoot);
    void deviceMemoryNodeCreated(const IRManagerCoreViewModel::NodePtr& node, bool isFolder);
    bool findCreated(const IRManagerNodePtr& root, const std::string& target, bool isFolder);

    // The browser's operations, on the queue.
    void loadComputerMemoryNow();
    void openFolder(const std::string& folder, bool skipAddToHistory);
    void stepHistory(int step);
    void fillChildren(const std::string& folderPath);
    void updateUndoRedoButtons();
    void filterTree(const std::string& text, const IRManagerNodePtr& full, IRManagerNodePtr& filtered, bool byName,
                    bool device);

    const std::weak_ptr<IRManagerCoreViewModel> coreViewModel;
    // Touched on the queue only.
    IRManagerNodePtr computerMemoryRoot;
    IRManagerNodePtr filteredComputerMemoryRoot;
    IRManagerNodePtr deviceMemoryRoot;
    IRManagerNodePtr filteredDeviceMemoryRoot;
    const std::string documentsUrl;
    bool sortComputerMemoryByName = true;
    bool sortDeviceMemoryByName = true;
    IRManagerAdapter adapter;

    mutable std::mutex controllerMutex;
    CloseHandler controller;
    bool cleared = false;

    DispatchQueue fileSystemQueue;
};
