#include "Controllers/IRManager/IRManagerCoreViewModel.h"

#include "Core.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/Device/CancelHandle.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/DTO.h"
#include "Models/DCPreset.h"
#include "Profiles/ModelProfile.h"
#include "DefaultFolderProvider.h"
#include "PlatformServices.h"
#include "Audio/FLACConverter.h"
#include "Audio/Normalisation/WavNormalize.h"
#include "Audio/Normalisation/WhiteNoiseConvolver.h"
#include "Timer/Timer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>

namespace {

using PresetList::NodePtr;

const std::string kPedalTopFolder = "/ir/";
const std::string kFactoryFolderName = "FACTORY";
constexpr std::size_t kFileNameLimit = 12;
constexpr std::size_t kFolderNameLimit = 10;

bool isKeptInNames(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '(' || c == ')';
}

std::string upperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A file name without its last extension; a name that begins with its only
// "." has none.
std::string stemOf(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool isFolderNode(const PresetList::Node& node) { return node.nodeType != PresetList::PresetLeaf; }

// A folder's path and, below it, the paths of what it holds.
void setPathBelow(const NodePtr& node, const std::string& path)
{
    node->path = path;
    for (const auto& child : node->children)
        setPathBelow(child, path + "/" + child->getName());
}

void eraseBelow(std::map<std::string, NodePtr>& nodes, const NodePtr& node)
{
    nodes.erase(node->uuid.getString());
    for (const auto& child : node->children)
        eraseBelow(nodes, child);
}

const std::string kNoValidName = "The name has no character the pedal can store";

// What the user reads when the pedal did not take a new name.
std::string renameRefused(const std::string& oldName, const std::string& newPath)
{
    const std::string newName = newPath.substr(newPath.rfind('/') + 1);
    return oldName + " was not renamed " + newName + ": the pedal refused the new name or did not answer";
}

} // namespace

struct IRManagerCoreViewModel::Step {
    // The step's own end: only the first report counts, and none once its
    // wait is over, so that a late or a second report cannot end a later step.
    void finish(bool success)
    {
        if (over.load() || finished.exchange(true))
            return;
        ok = success;
        ended.release();
    }
    // Ends the wait without an outcome (the model is going).
    void wake() { ended.release(); }
    // The step is still moving (a transfer reported a block).
    void advance() { ++reports; }

    Semaphore ended;
    std::atomic<bool> ok{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> over{false};
    std::atomic<std::uint64_t> reports{0};
};

IRManagerCoreViewModel::IRManagerCoreViewModel(std::shared_ptr<DC::Pedal> pedal)
    : device(std::move(pedal)), files(device ? device->files() : nullptr)
{
    if (files)
        files->setIRManagerCoreViewModelClosed(false);
}

IRManagerCoreViewModel::~IRManagerCoreViewModel()
{
    closed->store(true);
    if (files)
        files->setIRManagerCoreViewModelClosed(true);
    stateSubscription.reset();
    // A task waiting for the user wakes at once; one waiting for the pedal
    // waits for its answer (each such wait has its limit), then ends.
    std::shared_ptr<Semaphore> convertResult, copyToRoot;
    std::shared_ptr<CancelHandle> upload;
    std::shared_ptr<Step> step;
    {
        std::lock_guard lock(answerMutex);
        convertResult = convertResultSemaphore;
        copyToRoot = copyToRootSemaphore;
        upload = uploadCancelHandle;
        step = currentStep;
        if (measure)
            measure->cancelled = true;
    }
    if (convertResult)
        convertResult->release();
    if (copyToRoot)
        copyToRoot->release();
    if (upload)
        upload->cancel([](bool) {});
    // A run waiting for the pedal stops waiting; it sees the model closed.
    if (step)
        step->wake();
    queue.stop();
}

void IRManagerCoreViewModel::start()
{
    const auto manager = Core::Instance()->deviceManager.load();
    if (!manager)
        return;
    std::weak_ptr<IRManagerCoreViewModel> weak = weak_from_this();
    stateSubscription = manager->eventBus.subscribe(
        {DC::Events::EventName::CurrentStateUpdate},
        [weak](DC::Events::EventName, const DC::Events::Payload& payload) {
            if (const auto self = weak.lock())
                self->currentStateUpdateSelector(payload);
        },
        DC::Events::Delivery::BusQueue);
}

void IRManagerCoreViewModel::close() { closed->store(true); }

// ---- the pedal tree

void IRManagerCoreViewModel::loadDeviceMemory()
{
    if (!files)
        return;
    std::weak_ptr<IRManagerCoreViewModel> weak = weak_from_this();
    std::weak_ptr<DC::Pedal> pedal = device;
    auto done = [weak, pedal, flag = closed](NodePtr root, std::optional<std::string> error) {
        if (flag->load())
            return;
        if (const auto owner = pedal.lock();
            owner && owner->files() && owner->files()->getIRManagerCoreViewModelClosed())
            return;
        const auto self = weak.lock();
        if (!self)
            return;
        if (error) {
            self->deviceMemoryError(*error);
            return;
        }
        if (!root)
            return;
        self->takeTree(root);
        self->deviceMemoryUpdated();
    };
    try {
        device->getFileTree(std::move(done), closed);
    } catch (const std::exception& e) {
        deviceMemoryError(e.what());
    }
}

void IRManagerCoreViewModel::takeTree(const NodePtr& root)
{
    // Folders and the files in them; the pedal keeps nothing deeper.
    std::map<std::string, NodePtr> nodes;
    for (const auto& child : root->children) {
        nodes[child->uuid.getString()] = child;
        if (child->nodeType == PresetList::UserFolder)
            for (const auto& grandchild : child->children)
                nodes[grandchild->uuid.getString()] = grandchild;
    }
    const auto paths = files ? files->getImpulsePath(true) : CurrentState::ImpulseFullPath{};
    std::lock_guard lock(mutex);
    for (const auto& [uuid, node] : nodes) {
        if (node->nodeType == PresetList::UserFolder && node->getName() == kFactoryFolderName) {
            node->isFactory = true;
            for (const auto& child : node->children)
                child->isFactory = true;
        }
        markActiveLocked(*node, paths.channel1, paths.channel2);
    }
    deviceMemoryRoot = root;
    nodesByUUID = std::move(nodes);
}

void IRManagerCoreViewModel::markActiveLocked(PresetList::Node& node, const std::string& channel1,
                                              const std::string& channel2) const
{
    const std::int32_t channel = channelIndex.load();
    node.isActive = (channel == 1 && node.path == channel1) || (channel == 2 && node.path == channel2);
}

void IRManagerCoreViewModel::currentStateUpdateSelector(std::shared_ptr<void> payload)
{
    if (!payload)
        return;
    const auto record = std::static_pointer_cast<DTO::CurrentStateUpdatedDTO>(payload);
    if (record->ignoreEditor)
        return;
    // The state of this model's pedal, while it is the current device.
    const auto& source = record->device;
    if (!source || !DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(source->fidpid())).screens.managesImpulses ||
        !files || source != device)
        return;
    const auto manager = Core::Instance()->deviceManager.load();
    if (!manager || manager->currentPedal() != record->device)
        return;
    const auto paths = files->getImpulsePath(true);
    bool changed = false;
    {
        std::lock_guard lock(mutex);
        if (nodesByUUID.empty())
            return;
        for (const auto& [uuid, node] : nodesByUUID) {
            const bool was = node->isActive;
            markActiveLocked(*node, paths.channel1, paths.channel2);
            changed = changed || node->isActive != was;
        }
    }
    // The pedal reports its state several times a second: the windows are
    // told only when the active marks changed, so that a name being typed
    // in the tree is not redrawn under the user at every report.
    if (changed)
        deviceMemoryUpdated();
}

void IRManagerCoreViewModel::setActiveIRWithUUID(const std::string& uuid, bool active)
{
    std::string path;
    {
        std::lock_guard lock(mutex);
        const auto found = nodesByUUID.find(uuid);
        if (found == nodesByUUID.end() || isFolderNode(*found->second))
            return;
        for (const auto& [key, node] : nodesByUUID)
            node->isActive = false;
        found->second->isActive = active;
        path = found->second->path;
    }
    deviceMemoryUpdated();
    if (device)
        device->setImpulse("[" + std::to_string(channelIndex.load()) + "]IMPULSE", path);
}

// ---- the copy buffer

void IRManagerCoreViewModel::copyNodesWithCopyBuffer(const std::vector<IRCopyBuffer>& items)
{
    std::lock_guard lock(mutex);
    copyBuffer = items;
}

// ---- names and file operations

std::string IRManagerCoreViewModel::getValidNameForNode(const std::string& name, const NodePtr& parent, bool isFolder,
                                                        const std::string& ignoreName) const
{
    std::lock_guard lock(mutex);
    return validNameLocked(name, parent, isFolder, ignoreName);
}

std::string IRManagerCoreViewModel::validNameLocked(const std::string& name, const NodePtr& parent, bool isFolder,
                                                    const std::string& ignoreName) const
{
    const std::size_t limit = isFolder ? kFolderNameLimit : kFileNameLimit;
    // Every byte the pedal does not take, "/" and each byte of a letter
    // beyond ASCII among them, becomes a space; a run of spaces becomes one.
    std::string base;
    for (const char c : name) {
        const char kept = isKeptInNames(static_cast<unsigned char>(c)) ? c : ' ';
        if (kept == ' ' && !base.empty() && base.back() == ' ')
            continue;
        base.push_back(kept);
    }
    if (base.size() > limit)
        base.resize(limit);
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    base = upperCase(base);
    if (base.empty())
        return base;

    // The names beside it, as the pedal compares them; the node being
    // renamed does not clash with itself.
    const std::string ignored = upperCase(ignoreName);
    std::set<std::string> taken;
    if (parent)
        for (const auto& child : parent->children) {
            const std::string stem = upperCase(stemOf(child->getName()));
            if (ignoreName.empty() || stem != ignored)
                taken.insert(stem);
        }
    if (!taken.count(base))
        return base;
    for (std::size_t number = 1;; ++number) {
        const std::string suffix = std::to_string(number);
        const std::string candidate = base.substr(0, limit - suffix.size() - 1) + " " + suffix;
        if (!taken.count(candidate))
            return candidate;
    }
}

std::string IRManagerCoreViewModel::getFileExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

void IRManagerCoreViewModel::createFolderOnDevice(const std::string& name, const std::string& uuidText,
                                                  bool notifyCreated, std::function<void(const std::string&)> done)
{
    const auto finish = [done](const std::string& uuid) {
        if (done)
            done(uuid);
    };
    std::string folderName;
    {
        std::lock_guard lock(mutex);
        // Without a tree there is nowhere to put the folder.
        if (deviceMemoryRoot)
            folderName = validNameLocked(name, deviceMemoryRoot, true, {});
    }
    if (folderName.empty() || !device) {
        finish({});
        return;
    }
    std::weak_ptr<IRManagerCoreViewModel> weak = weak_from_this();
    auto made = [weak, flag = closed, uuidText, notifyCreated, finish](bool ok, const std::string& reported) {
        const auto self = weak.lock();
        if (!self || flag->load())
            return;
        NodePtr folder;
        if (ok) {
            auto id = uuidText.empty() ? CoreTypes::generateUUID() : CoreTypes::UUIDFromString(uuidText);
            folder = std::make_shared<PresetList::FolderNode>(DC::DeviceType::None, std::move(id));
            folder->nodeType = PresetList::UserFolder;
            std::static_pointer_cast<PresetList::FolderNode>(folder)->setFolderType(PresetList::FolderType::User);
            folder->setName(reported);
            folder->path = kPedalTopFolder + reported;
            std::lock_guard lock(self->mutex);
            folder->parent = self->deviceMemoryRoot;
            self->deviceMemoryRoot->children.push_back(folder);
            self->nodesByUUID[folder->uuid.getString()] = folder;
        }
        // The tree as the pedal has it, also after a refusal.
        self->deviceMemoryUpdated();
        if (!folder) {
            finish({});
            return;
        }
        if (notifyCreated)
            self->deviceMemoryNodeCreated(folder, true);
        finish(folder->uuid.getString());
    };
    try {
        device->createFolder(kPedalTopFolder, folderName, made);
    } catch (const std::exception&) {
        made(false, folderName);
    }
}

void IRManagerCoreViewModel::renameNodeOnDevice(const std::string& uuid, const std::string& newName)
{
    if (!device)
        return;
    NodePtr node;
    std::string oldName, oldPath, newPath;
    {
        std::lock_guard lock(mutex);
        const auto found = nodesByUUID.find(uuid);
        if (found == nodesByUUID.end())
            return;
        node = found->second;
        oldName = node->getName();
        if (oldName == newName)
            return;
        const std::string validName = validNameLocked(newName, node->parent.lock(), isFolderNode(*node), oldName);
        if (!validName.empty()) {
            oldPath = node->path;
            newPath = folderOf(oldPath) + "/" + validName;
            // What a folder holds moves with it on the pedal.
            node->setName(validName);
            setPathBelow(node, newPath);
        }
    }
    // Nothing of the name is left: the window shows the old one again.
    if (newPath.empty()) {
        deviceMemoryUpdated();
        deviceMemoryError("\"" + newName + "\": " + kNoValidName);
        return;
    }
    std::weak_ptr<IRManagerCoreViewModel> weak = weak_from_this();
    auto moved = [weak, flag = closed, node, oldName, oldPath, newPath](bool ok) {
        const auto self = weak.lock();
        if (!self || flag->load())
            return;
        if (!ok) {
            std::lock_guard lock(self->mutex);
            // Unless it has been renamed again since.
            if (node->path == newPath) {
                node->setName(oldName);
                setPathBelow(node, oldPath);
            }
        }
        self->deviceMemoryUpdated();
        // (A name that differs only in its letters' case keeps its path: the
        // pedal has nothing to rename then.)
        if (!ok && newPath != oldPath)
            self->deviceMemoryError(renameRefused(oldName, newPath));
    };
    try {
        device->move(oldPath, newPath, moved);
    } catch (const std::exception&) {
        moved(false);
    }
}

void IRManagerCoreViewModel::deleteNodesOnDevice(const std::vector<std::string>& uuids)
{
    // The task holds no owning reference: the destructor waits for it.
    queue.async([this, uuids] { deleteNodes(uuids); });
}

void IRManagerCoreViewModel::deleteNodes(const std::vector<std::string>& uuids)
{
    // One wait for each removal, so that an answer that comes after its wait
    // has run out cannot end the wait of the next one.
    struct Removal {
        Semaphore answered;
        std::atomic<bool> ok{false};
    };
    for (const auto& uuid : uuids) {
        if (isClosed())
            return;
        std::string path;
        {
            std::lock_guard lock(mutex);
            const auto found = nodesByUUID.find(uuid);
            if (found == nodesByUUID.end() || found->second->isFactory)
                continue;
            path = found->second->path;
        }
        auto removal = std::make_shared<Removal>();
        const auto answer = [removal](bool ok) {
            removal->ok = ok;
            removal->answered.release();
        };
        try {
            if (device)
                device->remove(path, answer);
            else
                answer(false);
        } catch (const std::exception&) {
            answer(false);
        }
        removal->answered.acquireFor(waitLimits.itemDeleted);
        if (isClosed())
            return;
        if (!removal->ok)
            continue;
        std::lock_guard lock(mutex);
        const auto found = nodesByUUID.find(uuid);
        if (found == nodesByUUID.end())
            continue;
        const NodePtr node = found->second;
        node->removePermanently();
        eraseBelow(nodesByUUID, node);
    }
    deviceMemoryUpdated();
}

// ---- the upload

namespace {

const std::string kPreparing = "Prepare uploading";
const std::string kUploading = "Uploading file: ";
const std::string kUploadFailed = "Uploading failed: ";
const std::string kNoGain = "unable to compute base gain normalization factor from wav file";
const std::string kNoWorkFolder = "No private temporary folder for the conversion";
// The longest impulse response the pedal takes; shorter than the longest
// noise of the gain measure, so that every file sent is measured in full.
constexpr double kLongestResponseSeconds = 10.0;
static_assert(kLongestResponseSeconds * 48000 + 4096 < kLongestMeasureNoise);
// A debug setting: the gain measure's decoded samples are dumped as text
// beside the converted file (a few hundred MB for a long file) only when it
// is on.
constexpr const char* kDumpMeasureKey = "ir_manager_dump_measured_samples";
const std::string kStalled = "The pedal stopped taking the file";
const std::string kProposedFolderName = "NEW FOLDER";

bool isWav(const std::string& path) { return upperCase(IRManagerCoreViewModel::getFileExtension(path)) == "WAV"; }

std::string rootQuestion(const std::string& folderName)
{
    return "IR files cannot be placed in the root directory. They need to be organized within a folder.\n\n"
           "Would you like us to create a new folder named \"" +
           folderName + "\" for you? This will help organize your IR files efficiently.";
}

// The platform's private temporary folder, ending with a separator; empty without one.
std::string workFolder()
{
    std::string folder = DefaultFolderProvider::getInstance()->getTemporaryFolder();
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
    return folder;
}

void removeChild(const NodePtr& parent, const NodePtr& node)
{
    if (!parent)
        return;
    auto& children = parent->children;
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [&](const NodePtr& child) { return child->uuid == node->uuid; }),
                   children.end());
}

} // namespace

void IRManagerCoreViewModel::dropOnDeviceToFolder(const std::string& folderUuid, const std::vector<IRCopyBuffer>& items)
{
    // The task holds no owning reference: the destructor waits for it.
    queue.async([this, folderUuid, items] { runUpload(folderUuid, items); });
}

void IRManagerCoreViewModel::pasteNodesToFolderWithUUID(const std::string& folderUuid)
{
    std::vector<IRCopyBuffer> items;
    {
        std::lock_guard lock(mutex);
        items.swap(copyBuffer);
    }
    if (items.empty())
        return;
    // Only what lies under the pedal's folder is a pedal node.
    for (auto& item : items)
        if (item.filePath.find(kPedalTopFolder) == std::string::npos)
            item.uuid.clear();
    dropOnDeviceToFolder(folderUuid, items);
}

bool IRManagerCoreViewModel::waitForStep(const std::shared_ptr<Step>& step, std::chrono::milliseconds limit,
                                         bool whileMoving)
{
    {
        std::lock_guard lock(answerMutex);
        currentStep = step;
    }
    bool ended = false;
    for (;;) {
        const std::uint64_t seen = step->reports.load();
        ended = step->ended.acquireFor(limit);
        // A long transfer over a slow link goes on for as long as the pedal
        // keeps taking its blocks; only a whole limit without one ends it.
        if (ended || !whileMoving || step->reports.load() == seen || isClosed())
            break;
    }
    step->over = true;
    {
        std::lock_guard lock(answerMutex);
        currentStep.reset();
    }
    return ended && step->finished.load() && step->ok.load();
}

void IRManagerCoreViewModel::reportAndWaitForUser(const std::string& filePath, const std::string& message)
{
    std::shared_ptr<Semaphore> answered;
    {
        std::lock_guard lock(answerMutex);
        answered = convertResultSemaphore;
    }
    convertResultUpdated(filePath, message);
    // Unanswered, the file stays skipped and the run goes on.
    if (answered)
        answered->acquireFor(waitLimits.userAnswer);
}

void IRManagerCoreViewModel::runUpload(const std::string& folderUuid, const std::vector<IRCopyBuffer>& items)
{
    if (isClosed())
        return;
    const std::string work = workFolder();
    // The converted file and the measure's dumps are not left behind,
    // whatever way the run ends.
    struct RemoveConverted {
        std::vector<std::string> paths;
        ~RemoveConverted()
        {
            std::error_code error;
            for (const auto& path : paths)
                std::filesystem::remove(path, error);
        }
    } removeConverted{
        work.empty() ? std::vector<std::string>{}
                     : std::vector<std::string>{work + "converted.flac", work + "log-buf1.log", work + "log-buf2.log"}};

    const std::string proposedUuid = CoreTypes::generateUUID().getString();
    bool hasTree = false;
    std::string proposedName;
    {
        std::lock_guard lock(mutex);
        hasTree = deviceMemoryRoot != nullptr;
        if (hasTree)
            proposedName = validNameLocked(kProposedFolderName, deviceMemoryRoot, true, {});
    }
    // Every item got onto the pedal; a run with nothing to send succeeds.
    bool allReached = true;
    NodePtr lastNode;
    const auto finish = [&] {
        {
            // Gone before the windows hear that the run has ended.
            RemoveConverted now{std::exchange(removeConverted.paths, std::vector<std::string>())};
        }
        deviceMemoryUpdated();
        if (lastNode)
            deviceMemoryNodeCreated(lastNode, false);
        uploadFileCompleted(allReached);
    };
    // Without a tree there is no folder to put anything in.
    if (!hasTree) {
        allReached = items.empty();
        finish();
        return;
    }

    // 1. Files at the top level need a folder: the user is offered one.
    bool accepted = false;
    const bool hasFiles = std::any_of(items.begin(), items.end(), [](const IRCopyBuffer& i) { return !i.isFolder; });
    if (folderUuid.empty() && hasFiles) {
        auto answered = std::make_shared<Semaphore>(0);
        {
            std::lock_guard lock(answerMutex);
            copyToRootAccepted = false;
            copyToRootSemaphore = answered;
        }
        copyToRootUpdated(rootQuestion(proposedName));
        // Unanswered counts as declined.
        answered->acquireFor(waitLimits.userAnswer);
        if (isClosed())
            return;
        std::lock_guard lock(answerMutex);
        accepted = copyToRootAccepted;
    }

    // 2. The folders to make and the files, each with the folder it goes to.
    std::vector<IRCopyBuffer> folders, files;
    if (accepted) {
        IRCopyBuffer proposed;
        proposed.uuid = proposedUuid;
        proposed.name = kProposedFolderName;
        proposed.isFolder = true;
        folders.push_back(std::move(proposed));
    }
    for (const auto& item : items) {
        if (item.isFolder) {
            IRCopyBuffer folder = item;
            folder.uuid = CoreTypes::generateUUID().getString();
            for (auto child : item.children) {
                child.targetFolderUuid = folder.uuid;
                files.push_back(std::move(child));
            }
            folder.children.clear();
            folders.push_back(std::move(folder));
        } else if (!folderUuid.empty() || accepted) {
            IRCopyBuffer file = item;
            file.targetFolderUuid = folderUuid.empty() ? proposedUuid : folderUuid;
            files.push_back(std::move(file));
        }
    }

    // 3. A fresh start for the answers of this run.
    {
        std::lock_guard lock(answerMutex);
        copyToRootAccepted = false;
        uploadCancelHandle.reset();
        convertResultSemaphore = std::make_shared<Semaphore>(0);
    }

    // 4. The folders, each under the uuid its files name. One whose name
    // keeps no character is reported once for it and its files.
    std::set<std::string> unnamedFolders;
    for (const auto& folder : folders) {
        if (isClosed())
            return;
        if (getValidNameForNode(folder.name, nullptr, true, {}).empty()) {
            allReached = false;
            unnamedFolders.insert(folder.uuid);
            reportAndWaitForUser(folder.filePath.empty() ? folder.name : folder.filePath, kNoValidName);
            continue;
        }
        auto step = std::make_shared<Step>();
        createFolderOnDevice(folder.name, folder.uuid, false,
                             [step](const std::string& made) { step->finish(!made.empty()); });
        if (!waitForStep(step, waitLimits.folderCreated))
            allReached = false;
    }

    // 5. The files, one at a time.
    for (const auto& file : files) {
        if (isClosed())
            return;
        if (unnamedFolders.count(file.targetFolderUuid))
            continue;
        const bool reached = file.uuid.empty() ? sendFile(file, file.targetFolderUuid, work, lastNode)
                                               : moveFile(file, file.targetFolderUuid, lastNode);
        if (isClosed())
            return;
        if (!reached)
            allReached = false;
    }

    // 6. What changed, and how the run went.
    finish();
}

bool IRManagerCoreViewModel::moveFile(const IRCopyBuffer& item, const std::string& targetUuid, NodePtr& lastNode)
{
    NodePtr node, oldParent;
    std::string oldName, oldPath, newPath;
    std::ptrdiff_t oldIndex = 0;
    {
        std::lock_guard lock(mutex);
        const auto found = nodesByUUID.find(item.uuid);
        const auto target = nodesByUUID.find(targetUuid);
        // Gone since it was copied, or no folder to take it: it stays where it is.
        if (found == nodesByUUID.end() || target == nodesByUUID.end() || !isFolderNode(*target->second))
            return false;
        node = found->second;
        lastNode = node;
        const NodePtr folder = target->second;
        oldParent = node->parent.lock();
        oldName = node->getName();
        oldPath = node->path;
        if (oldParent) {
            const auto& siblings = oldParent->children;
            oldIndex = std::find(siblings.begin(), siblings.end(), node) - siblings.begin();
        }
        removeChild(oldParent, node);
        const std::string newName = validNameLocked(oldName, folder, false, {});
        if (newName.empty()) {
            if (oldParent)
                oldParent->children.insert(
                    oldParent->children.begin() + std::min<std::ptrdiff_t>(oldIndex, oldParent->children.size()), node);
            return false;
        }
        newPath = folder->path + "/" + newName;
        node->setName(newName);
        node->path = newPath;
        node->parent = folder;
        folder->children.push_back(node);
    }
    auto step = std::make_shared<Step>();
    try {
        device->move(oldPath, newPath, [step](bool ok) { step->finish(ok); });
    } catch (const std::exception&) {
        step->finish(false);
    }
    if (waitForStep(step, waitLimits.fileMoved))
        return true;
    // Refused: back where it was, as the pedal still has it.
    std::lock_guard lock(mutex);
    removeChild(node->parent.lock(), node);
    node->setName(oldName);
    node->path = oldPath;
    node->parent = oldParent;
    if (oldParent)
        oldParent->children.insert(
            oldParent->children.begin() + std::min<std::ptrdiff_t>(oldIndex, oldParent->children.size()), node);
    return false;
}

bool IRManagerCoreViewModel::sendFile(const IRCopyBuffer& item, const std::string& targetUuid, const std::string& work,
                                      NodePtr& lastNode)
{
    {
        std::lock_guard lock(mutex);
        const auto target = nodesByUUID.find(targetUuid);
        // The folder was not made: nothing is sent.
        if (target == nodesByUUID.end() || !isFolderNode(*target->second))
            return false;
    }
    if (getValidNameForNode(item.name, nullptr, false, {}).empty()) {
        reportAndWaitForUser(item.filePath, kNoValidName);
        return false;
    }

    // WAV files are measured and converted to the pedal's FLAC; others go as they are.
    std::string source = item.filePath;
    KorverbMeta meta;
    // From here until the transfer has its handle, a cancel stops the preparation.
    auto measuring = std::make_shared<Measure>();
    {
        std::lock_guard lock(answerMutex);
        measure = measuring;
    }
    // Ended before the transfer starts, or on the way out; a cancel that came
    // meanwhile has its completion run then.
    struct EndMeasure {
        IRManagerCoreViewModel& model;
        std::shared_ptr<Measure> ended;
        void end()
        {
            std::function<void()> done;
            {
                std::lock_guard lock(model.answerMutex);
                if (model.measure == ended)
                    model.measure.reset();
                done = std::move(ended->done);
                ended->done = nullptr;
            }
            if (done)
                done();
        }
        ~EndMeasure() { end(); }
    } endMeasure{*this, measuring};
    if (isWav(source)) {
        uploadFileNameUpdated(kPreparing);
        // The work files lie in the private temporary folder, nowhere else.
        if (work.empty()) {
            reportAndWaitForUser(item.filePath, kNoWorkFolder);
            return false;
        }
        // Too long for the pedal: refused before any of it is decoded when
        // the file says how long it is, and as soon as the decode passes the
        // limit when it says less or nothing.
        const auto tooLongFor = [&](const char* lasts, double seconds) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "The file is too long for the pedal: it lasts %s%.1f s, an impulse response at most %.0f s",
                          lasts, seconds, kLongestResponseSeconds);
            reportAndWaitForUser(item.filePath, text);
            return false;
        };
        if (const double seconds = audioFileDuration(source); seconds > kLongestResponseSeconds)
            return tooLongFor("", seconds);
        const auto settings = Platform::settings();
        const bool dump = settings && settings->boolean(kDumpMeasureKey).value_or(false);
        bool tooLong = false;
        std::string unmeasured;
        const float gain =
            WavNormalizationGainCompute(source, dump ? work + "log" : std::string(), &measuring->cancelled,
                                        kLongestResponseSeconds, &tooLong, &unmeasured);
        // Cancelled while it was measured: nothing was sent, nothing to report.
        if (measuring->cancelled.load())
            return false;
        if (tooLong)
            return tooLongFor("more than ", kLongestResponseSeconds);
        if (!(gain >= 0.0f)) {
            uploadFileNameUpdated(kNoGain);
            reportAndWaitForUser(item.filePath, unmeasured.empty() ? kNoGain : kNoGain + ": " + unmeasured);
            return false;
        }
        meta.level = gain;
        meta.base = gain;
        meta.adj = 0.0f;
        const std::string converted = work + "converted.flac";
        std::string error;
        if (FLACConvert(source, converted, error) < 0) {
            reportAndWaitForUser(item.filePath, error);
            return false;
        }
        if (measuring->cancelled.load())
            return false;
        source = converted;
    }
    if (isClosed() || measuring->cancelled.load())
        return false;

    uploadFileNameUpdated(item.filePath);
    auto node = std::make_shared<PresetList::PresetNode>(std::make_shared<Preset>());
    node->nodeType = PresetList::PresetLeaf;
    lastNode = node;
    std::string devicePath;
    {
        std::lock_guard lock(mutex);
        const auto target = nodesByUUID.find(targetUuid);
        if (target == nodesByUUID.end())
            return false;
        const std::string name = validNameLocked(item.name, target->second, false, {});
        devicePath = target->second->path + "/" + name;
        node->setName(name);
        node->path = devicePath;
    }

    auto step = std::make_shared<Step>();
    std::weak_ptr<IRManagerCoreViewModel> weak = weak_from_this();
    auto progress = [weak, flag = closed, step](float fraction, bool finished, bool success) {
        // Reports of a step that is over belong to no file on screen.
        if (step->over.load() || step->finished.load() || flag->load())
            return;
        const auto self = weak.lock();
        if (!self)
            return;
        if (std::isfinite(fraction))
            self->uploadFileProgressUpdated(std::clamp(fraction, 0.0f, 1.0f), kUploading);
        if (!finished) {
            step->advance();
            return;
        }
        if (!success)
            self->uploadFileProgressUpdated(0.0f, kUploadFailed);
        step->finish(success);
    };
    // The transfer's handle is in place before the transfer can report: a
    // cancel made at its first progress reaches it, not the file before.
    std::shared_ptr<CancelHandle> handle;
    bool cancelled = false;
    std::string refused;
    {
        // The measure gives way to the transfer's handle under one lock: a
        // cancel reaches the one or the other, never neither.
        std::lock_guard lock(answerMutex);
        cancelled = measuring->cancelled.load();
        if (!cancelled) {
            try {
                handle = device->loadFile(source, devicePath, meta, progress);
            } catch (const std::exception& error) {
                refused = error.what();
            }
            uploadCancelHandle = handle;
        }
        if (measure == measuring)
            measure.reset();
    }
    if (cancelled)
        return false;
    endMeasure.end();
    if (!handle)
        progress(0.0f, true, false);
    if (!waitForStep(step, waitLimits.fileUploaded, true)) {
        const bool stalled = handle && !step->finished.load();
        // Given up on: what was sent of it comes off the pedal.
        if (stalled)
            handle->cancel([](bool) {});
        if (isClosed())
            return false;
        // The user hears why, unless they cancelled it themselves.
        std::string reason = handle ? handle->failure() : refused;
        if (stalled)
            reason = kStalled;
        if (!reason.empty())
            reportAndWaitForUser(item.filePath, reason);
        return false;
    }
    std::lock_guard lock(mutex);
    const auto target = nodesByUUID.find(targetUuid);
    if (target == nodesByUUID.end())
        return true;
    node->parent = target->second;
    target->second->children.push_back(node);
    nodesByUUID[node->uuid.getString()] = node;
    return true;
}

// ---- answers from the windows

void IRManagerCoreViewModel::cancelFileUploading(std::function<void()> done)
{
    std::shared_ptr<CancelHandle> upload;
    {
        std::lock_guard lock(answerMutex);
        // A file still being measured: the measure stops, and the completion
        // runs once it has.
        if (measure) {
            // A second cancel meanwhile: both completions run.
            if (measure->done && done)
                done = [first = std::move(measure->done), then = std::move(done)] {
                    first();
                    then();
                };
            if (done)
                measure->done = std::move(done);
            measure->cancelled = true;
            return;
        }
        upload = uploadCancelHandle;
    }
    if (upload)
        upload->cancel([done = std::move(done)](bool) {
            if (done)
                done();
        });
}

void IRManagerCoreViewModel::closeConvertResult()
{
    std::shared_ptr<Semaphore> semaphore;
    {
        std::lock_guard lock(answerMutex);
        semaphore = convertResultSemaphore;
    }
    if (semaphore)
        semaphore->release();
}

void IRManagerCoreViewModel::closeCopyToRoot(bool accepted)
{
    std::shared_ptr<Semaphore> semaphore;
    {
        std::lock_guard lock(answerMutex);
        copyToRootAccepted = accepted;
        semaphore = copyToRootSemaphore;
    }
    if (semaphore)
        semaphore->release();
}

// ---- observers

#define ORVEL_IR_REGISTER(Name, member)                                                                                \
    void IRManagerCoreViewModel::register##Name(Name callback)                                                         \
    {                                                                                                                  \
        std::lock_guard lock(callbackMutex);                                                                           \
        member = std::move(callback);                                                                                  \
    }
ORVEL_IR_REGISTER(DeviceMemoryUpdatedCallback, deviceMemoryUpdatedCallback)
ORVEL_IR_REGISTER(DeviceMemoryErrorCallback, deviceMemoryErrorCallback)
ORVEL_IR_REGISTER(UploadFileNameUpdatedCallback, uploadFileNameUpdatedCallback)
ORVEL_IR_REGISTER(UploadFileProgressUpdatedCallback, uploadFileProgressUpdatedCallback)
ORVEL_IR_REGISTER(UploadFileCompletedCallback, uploadFileCompletedCallback)
ORVEL_IR_REGISTER(DeviceMemoryNodeCreatedCallback, deviceMemoryNodeCreatedCallback)
ORVEL_IR_REGISTER(ConvertResultUpdatedCallback, convertResultUpdatedCallback)
ORVEL_IR_REGISTER(CopyToRootUpdatedCallback, copyToRootUpdatedCallback)
#undef ORVEL_IR_REGISTER

// ---- notifiers

NodePtr IRManagerCoreViewModel::copyTree(const NodePtr& node)
{
    if (!node)
        return nullptr;
    NodePtr copy;
    if (node->nodeType == PresetList::PresetLeaf) {
        copy = std::make_shared<PresetList::PresetNode>(std::make_shared<Preset>(), node->uuid);
    } else {
        auto folder = std::make_shared<PresetList::FolderNode>(DC::DeviceType::None, node->uuid);
        folder->setFolderType(PresetList::FolderType::User);
        copy = folder;
    }
    copy->nodeType = node->nodeType;
    copy->setName(node->getName());
    copy->path = node->path;
    copy->isFactory = node->isFactory;
    copy->isActive = node->isActive;
    for (const auto& child : node->children) {
        auto childCopy = copyTree(child);
        childCopy->parent = copy;
        copy->children.push_back(std::move(childCopy));
    }
    return copy;
}

void IRManagerCoreViewModel::deviceMemoryUpdated()
{
    DeviceMemoryUpdatedCallback callback;
    {
        std::lock_guard lock(callbackMutex);
        callback = deviceMemoryUpdatedCallback;
    }
    if (!callback)
        return;
    NodePtr root;
    {
        std::lock_guard lock(mutex);
        root = copyTree(deviceMemoryRoot);
    }
    if (root)
        callback(root);
}

void IRManagerCoreViewModel::deviceMemoryNodeCreated(const NodePtr& node, bool isFolder)
{
    DeviceMemoryNodeCreatedCallback callback;
    {
        std::lock_guard lock(callbackMutex);
        callback = deviceMemoryNodeCreatedCallback;
    }
    if (!callback)
        return;
    NodePtr copy;
    {
        std::lock_guard lock(mutex);
        copy = copyTree(node);
    }
    if (copy)
        callback(copy, isFolder);
}

#define ORVEL_IR_NOTIFY(name, member, Params, args)                                                                    \
    void IRManagerCoreViewModel::name Params                                                                           \
    {                                                                                                                  \
        decltype(member) callback;                                                                                     \
        {                                                                                                              \
            std::lock_guard lock(callbackMutex);                                                                       \
            callback = member;                                                                                         \
        }                                                                                                              \
        if (callback)                                                                                                  \
            callback args;                                                                                             \
    }
ORVEL_IR_NOTIFY(deviceMemoryError, deviceMemoryErrorCallback, (const std::string& error), (error))
ORVEL_IR_NOTIFY(uploadFileNameUpdated, uploadFileNameUpdatedCallback, (const std::string& text), (text))
ORVEL_IR_NOTIFY(uploadFileProgressUpdated, uploadFileProgressUpdatedCallback,
                (float progress, const std::string& message), (progress, message))
ORVEL_IR_NOTIFY(uploadFileCompleted, uploadFileCompletedCallback, (bool success), (success))
ORVEL_IR_NOTIFY(convertResultUpdated, convertResultUpdatedCallback,
                (const std::string& filePath, const std::string& message), (filePath, message))
ORVEL_IR_NOTIFY(copyToRootUpdated, copyToRootUpdatedCallback, (const std::string& question), (question))
#undef ORVEL_IR_NOTIFY
