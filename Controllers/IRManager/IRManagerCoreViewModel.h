#pragma once

#include "DataManager/PresetList/PresetList.h"
#include "DeviceManager/Device/DeviceRecords.h"
#include "DispatchQueue/DispatchQueue.h"
#include "EventCenter/EventBus.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CancelHandle;
class Semaphore;

namespace DC {
class Pedal;
class PedalFiles;
} // namespace DC

// One item copied or dropped in the impulse-response windows.
struct IRCopyBuffer {
    // The pedal node the item stands for; empty for an item on the computer.
    std::string uuid;
    std::string name;
    // A computer file or folder, or a pedal path (one that contains "/ir/").
    std::string filePath;
    bool isFolder = false;
    // A folder dropped from the computer: its files.
    std::vector<IRCopyBuffer> children;
    // Empty as the windows fill it in; the upload sets the pedal folder it goes to.
    std::string targetFolderUuid;
};

// The model behind both impulse-response windows of the Cendral JQ: a mirror
// of the pedal's IR file system ("/ir", its folders and their files) as a
// tree of preset-list nodes, the read-only factory content and the active IR
// of one reverb channel marked in it, and the operations that change the
// pedal's files. Every change is reported through the callbacks below.
//
// Held by a shared pointer (the window's router holds it): the completions
// of the pedal's file operations hold it weakly and drop their work once it
// is gone. The long operations run one after another on the model's own
// queue.
//
// Threads: the callers' threads, the device's file-operation thread
// (completions), the model's queue and the event bus's queue all enter the
// model. One lock guards the tree, the uuid map, the node flags and the copy
// buffer; callbacks are called with it released, so a callback may call back
// into the model. A callback receives a copy of the tree of its own.
class IRManagerCoreViewModel : public std::enable_shared_from_this<IRManagerCoreViewModel> {
public:
    using NodePtr = std::shared_ptr<PresetList::Node>;
    using DeviceMemoryUpdatedCallback = std::function<void(NodePtr root)>;
    using DeviceMemoryErrorCallback = std::function<void(const std::string& error)>;
    using UploadFileNameUpdatedCallback = std::function<void(const std::string& text)>;
    using UploadFileProgressUpdatedCallback = std::function<void(float progress, const std::string& message)>;
    using UploadFileCompletedCallback = std::function<void(bool success)>;
    using DeviceMemoryNodeCreatedCallback = std::function<void(NodePtr node, bool isFolder)>;
    using ConvertResultUpdatedCallback = std::function<void(const std::string& filePath, const std::string& message)>;
    using CopyToRootUpdatedCallback = std::function<void(const std::string& question)>;

    // How long the model waits for each answer. Tests may shorten them before use.
    struct WaitLimits {
        std::chrono::milliseconds userAnswer{600000};  // the user's answer to a question or report
        std::chrono::milliseconds folderCreated{1000}; // a folder made before its files go in
        std::chrono::milliseconds fileMoved{5000};     // a pedal file moved into its folder
        std::chrono::milliseconds fileUploaded{60000}; // one uploaded file, since its last block
        std::chrono::milliseconds itemDeleted{5000};   // one removed file or folder
    };

    // Clears the device's IR-manager-closed flag; loads nothing yet.
    explicit IRManagerCoreViewModel(std::shared_ptr<DC::Pedal> device);
    // Marks the model closed, releases the user's answers it may wait for,
    // cancels the running upload and waits for the running task of its queue,
    // which ends at its next check, reporting nothing more.
    ~IRManagerCoreViewModel();
    IRManagerCoreViewModel(const IRManagerCoreViewModel&) = delete;
    IRManagerCoreViewModel& operator=(const IRManagerCoreViewModel&) = delete;

    // Follows the current device's state (event 2) for the active IR marks.
    void start();
    // The windows are gone: tree loads deliver nothing more. Any thread.
    void close();

    // ---- the pedal tree
    // Reads the whole tree again from the pedal; returns at once.
    void loadDeviceMemory();
    // The state-change handler: a DTO::CurrentStateUpdatedDTO.
    void currentStateUpdateSelector(std::shared_ptr<void> payload);
    // Makes the file the active IR of the model's channel (or clears every
    // mark with false) and sends its path to the pedal; folders and unknown
    // uuids are ignored.
    void setActiveIRWithUUID(const std::string& uuid, bool active);

    // ---- the copy buffer
    void copyNodesWithCopyBuffer(const std::vector<IRCopyBuffer>& items);

    // ---- names and file operations
    // The name the pedal gets for `name` among the children of `parent`:
    // letters, digits and parentheses kept, every other byte a space, runs of
    // spaces one, at most 12 characters for a file and 10 for a folder, upper
    // case, and a number added when a child has that name already.
    // `ignoreName` is the current name of the node being renamed. Empty when
    // nothing of the name is left.
    std::string getValidNameForNode(const std::string& name, const NodePtr& parent, bool isFolder,
                                    const std::string& ignoreName) const;
    // The part after the last ".", or empty.
    static std::string getFileExtension(const std::string& path);
    // Makes a folder at the top level of the pedal; `uuidText` (when not
    // empty) becomes its node's uuid. `done` receives the new folder's uuid
    // text, or the empty text when nothing was made.
    void createFolderOnDevice(const std::string& name, const std::string& uuidText, bool notifyCreated,
                              std::function<void(const std::string&)> done);
    void renameNodeOnDevice(const std::string& uuid, const std::string& newName);
    // Removes the nodes from the pedal, one after another on the model's
    // queue; the factory content is never removed.
    void deleteNodesOnDevice(const std::vector<std::string>& uuids);

    // ---- the upload
    // Brings the items onto the pedal, into the folder `folderUuid` (empty:
    // the top level, where files need a folder of their own, offered to the
    // user): computer folders become new pedal folders, WAV files are
    // measured for their normalisation gain, converted to the pedal's FLAC
    // and uploaded, other computer files uploaded as they are, and pedal
    // files moved. One run on the model's queue, after what is queued
    // before; returns at once. The run ends with the tree, the last node
    // that reached the pedal and a completion that is true only when every
    // item got there.
    void dropOnDeviceToFolder(const std::string& folderUuid, const std::vector<IRCopyBuffer>& items);
    // Drops the copy buffer there and empties it; an item whose path is not
    // on the pedal counts as a computer file. Nothing when the buffer is empty.
    void pasteNodesToFolderWithUUID(const std::string& folderUuid);

    // ---- answers from the windows
    // Stops the running upload; `done` runs once it has ended. Without an
    // upload nothing happens and `done` is never called.
    void cancelFileUploading(std::function<void()> done);
    void closeConvertResult();
    void closeCopyToRoot(bool accepted);

    // ---- observers; each register replaces the callable held
    void registerDeviceMemoryUpdatedCallback(DeviceMemoryUpdatedCallback callback);
    void registerDeviceMemoryErrorCallback(DeviceMemoryErrorCallback callback);
    void registerUploadFileNameUpdatedCallback(UploadFileNameUpdatedCallback callback);
    void registerUploadFileProgressUpdatedCallback(UploadFileProgressUpdatedCallback callback);
    void registerUploadFileCompletedCallback(UploadFileCompletedCallback callback);
    void registerDeviceMemoryNodeCreatedCallback(DeviceMemoryNodeCreatedCallback callback);
    void registerConvertResultUpdatedCallback(ConvertResultUpdatedCallback callback);
    void registerCopyToRootUpdatedCallback(CopyToRootUpdatedCallback callback);

    // ---- notifiers: each calls its callback, when one is set, on the calling thread
    // With a copy of the tree; nothing while no tree has been loaded.
    void deviceMemoryUpdated();
    void deviceMemoryError(const std::string& error);
    void uploadFileNameUpdated(const std::string& text);
    void uploadFileProgressUpdated(float progress, const std::string& message);
    void uploadFileCompleted(bool success);
    // With a copy of the node.
    void deviceMemoryNodeCreated(const NodePtr& node, bool isFolder);
    void convertResultUpdated(const std::string& filePath, const std::string& message);
    void copyToRootUpdated(const std::string& question);

    // The reverb channel served: 1 or 2 for an impulse window, 0 for the manager window.
    std::atomic<std::int32_t> channelIndex{0};
    WaitLimits waitLimits;

private:
    // The node and all below it as new nodes with the same uuids, names,
    // paths and flags; called under `mutex`.
    static NodePtr copyTree(const NodePtr& node);
    std::string validNameLocked(const std::string& name, const NodePtr& parent, bool isFolder,
                                const std::string& ignoreName) const;
    // Marks the node active when its path is the IR path of the model's channel.
    void markActiveLocked(PresetList::Node& node, const std::string& channel1, const std::string& channel2) const;
    void takeTree(const NodePtr& root);
    bool isClosed() const { return closed->load(); }
    // The removals, one after another, on the model's queue.
    void deleteNodes(const std::vector<std::string>& uuids);

    // One step on the pedal (a folder made, a file moved or uploaded): its
    // own wait, which only its own completion ends.
    struct Step;
    // Waits for the step at most `limit` (`whileMoving`: at most `limit` since
    // its last report); whether it ended in success.
    bool waitForStep(const std::shared_ptr<Step>& step, std::chrono::milliseconds limit, bool whileMoving = false);
    // Shows the report and waits for the user to close it.
    void reportAndWaitForUser(const std::string& filePath, const std::string& message);
    // One run of the upload, on the model's queue.
    void runUpload(const std::string& folderUuid, const std::vector<IRCopyBuffer>& items);
    // One pedal file moved into the folder `targetUuid`; false when it did not get there.
    bool moveFile(const IRCopyBuffer& item, const std::string& targetUuid, NodePtr& lastNode);
    // One computer file sent into the folder `targetUuid`; false when it did not get there.
    bool sendFile(const IRCopyBuffer& item, const std::string& targetUuid, const std::string& workFolder,
                  NodePtr& lastNode);

    const std::shared_ptr<DC::Pedal> device;
    // The pedal's files, while `device` holds it; none on a pedal without them.
    DC::PedalFiles* const files;

    // Guards the tree, nodesByUUID, the node flags and copyBuffer.
    mutable std::mutex mutex;
    NodePtr deviceMemoryRoot;
    std::map<std::string, NodePtr> nodesByUUID;
    std::vector<IRCopyBuffer> copyBuffer;

    // Guards the eight callables.
    mutable std::mutex callbackMutex;
    DeviceMemoryUpdatedCallback deviceMemoryUpdatedCallback;
    DeviceMemoryErrorCallback deviceMemoryErrorCallback;
    UploadFileNameUpdatedCallback uploadFileNameUpdatedCallback;
    UploadFileProgressUpdatedCallback uploadFileProgressUpdatedCallback;
    UploadFileCompletedCallback uploadFileCompletedCallback;
    DeviceMemoryNodeCreatedCallback deviceMemoryNodeCreatedCallback;
    ConvertResultUpdatedCallback convertResultUpdatedCallback;
    CopyToRootUpdatedCallback copyToRootUpdatedCallback;

    // Guards the upload's handle, the step waited for, the two semaphores of
    // the user's answers and the answer.
    mutable std::mutex answerMutex;
    std::shared_ptr<CancelHandle> uploadCancelHandle;
    // The measure of the file being prepared, while it runs: a cancel sets
    // its flag and leaves its completion to be run once the measure stopped.
    struct Measure {
        std::atomic<bool> cancelled{false};
        std::function<void()> done;
    };
    std::shared_ptr<Measure> measure;
    std::shared_ptr<Step> currentStep;
    std::shared_ptr<Semaphore> convertResultSemaphore;
    std::shared_ptr<Semaphore> copyToRootSemaphore;
    bool copyToRootAccepted = false;

    // Shared with the device layer, which may outlive the model.
    const std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>>(false);
    DC::Events::Subscription stateSubscription;
    DispatchQueue queue;
};
