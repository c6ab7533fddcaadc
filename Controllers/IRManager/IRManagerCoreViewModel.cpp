#include "Controllers/IRManager/IRManagerCoreViewModel.h"

#include "Core.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Device/CancelHandle.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/DTO.h"
#include "Models/DCPreset.h"
#include "Timer/Timer.h"

#include <exception>
#include <optional>
#include <set>
#include <utility>

namespace {

using PresetList::NodePtr;

constexpr std::uint32_t kCendralJQFidpid = 0x1801;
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

} // namespace

IRManagerCoreViewModel::IRManagerCoreViewModel(std::shared_ptr<DC::BaseDevice> pedal)
    : device(std::move(pedal)), jqDevice(std::dynamic_pointer_cast<DC::DCDevice>(device))
{
    if (jqDevice)
        jqDevice->setIRManagerCoreViewModelClosed(false);
}

IRManagerCoreViewModel::~IRManagerCoreViewModel()
{
    closed->store(true);
    if (jqDevice)
        jqDevice->setIRManagerCoreViewModelClosed(true);
    stateSubscription.reset();
    // A task waiting for the user wakes at once; one waiting for the pedal
    // waits for its answer (each such wait has its limit), then ends.
    std::shared_ptr<Semaphore> convertResult, copyToRoot;
    std::shared_ptr<CancelHandle> upload;
    {
        std::lock_guard lock(answerMutex);
        convertResult = convertResultSemaphore;
        copyToRoot = copyToRootSemaphore;
        upload = uploadCancelHandle;
    }
    if (convertResult)
        convertResult->release();
    if (copyToRoot)
        copyToRoot->release();
    if (upload)
        upload->cancel([](bool) {});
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
    if (!jqDevice)
        return;
    std::weak_ptr<IRManagerCoreViewModel> weak = weak_from_this();
    std::weak_ptr<DC::DCDevice> pedal = jqDevice;
    auto done = [weak, pedal, flag = closed](NodePtr root, std::optional<std::string> error) {
        if (flag->load())
            return;
        if (const auto owner = pedal.lock(); owner && owner->getIRManagerCoreViewModelClosed())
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
        jqDevice->getFileTree(std::move(done), closed);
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
    const auto paths = jqDevice ? jqDevice->getImpulsePath(true) : CurrentState::ImpulseFullPath{};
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
    const auto source = std::dynamic_pointer_cast<DC::DCDevice>(record->device);
    if (!source || source->fidpid() != kCendralJQFidpid || source != jqDevice)
        return;
    const auto manager = Core::Instance()->deviceManager.load();
    if (!manager || manager->getCurrentDevice() != record->device)
        return;
    const auto paths = source->getImpulsePath(true);
    {
        std::lock_guard lock(mutex);
        if (nodesByUUID.empty())
            return;
        for (const auto& [uuid, node] : nodesByUUID)
            markActiveLocked(*node, paths.channel1, paths.channel2);
    }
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

// ---- answers from the windows

void IRManagerCoreViewModel::cancelFileUploading(std::function<void()> done)
{
    std::shared_ptr<CancelHandle> upload;
    {
        std::lock_guard lock(answerMutex);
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
