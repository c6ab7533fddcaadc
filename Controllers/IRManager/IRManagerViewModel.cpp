/*
 * Runs the impulse-response browser: it keeps one tree for the pedal and one for the computer, and
 * hands the window's adapter deep copies of them. Pedal commands go straight to the core model,
 * whose events come back through callbacks that post tasks to this model's queue. Tree building,
 * sorting and filtering run in such tasks, so the trees need no lock. The current model and the
 * browsing history live in statics under one mutex, so the history outlasts a single view model.
 * That mutex is not recursive, so methods release it before they call others that take it.
 */
#include "Controllers/IRManager/IRManagerViewModel.h"

#include "Registry/UUID.h"
#include "Logger.h"
#include "PlatformServices.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <locale>
#include <map>
#include <set>
#include <utility>

namespace {

constexpr const char* kLocalPathKey = "ir_manager_local_path";
// The home folder of the run that stored the folder above.
constexpr const char* kLocalHomeKey = "ir_manager_local_home";
constexpr const char* kRootName = "ROOT";
constexpr const char* kDeviceRootPath = "/ir";

// The current view model and the run's browsing state, under one lock.
std::mutex& slotMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::weak_ptr<IRManagerViewModel>& currentSlot()
{
    static std::weak_ptr<IRManagerViewModel> slot;
    return slot;
}
// Returns a reference to shared state, so the caller must hold slotMutex for as long as it uses
// the result.
std::optional<IRManagerLlocalContext>& localContext()
{
    static std::optional<IRManagerLlocalContext> context;
    return context;
}

// Works byte by byte. The cast is needed because std::toupper is undefined for negative values,
// which the bytes of non-ASCII text have where char is signed.
std::string upper(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Letter case doesn't matter, so "Hall.WaV" passes. A bare ".wav" would pass too, but listFolder
// leaves out names that start with a dot, so callers that cut four characters keep at least one.
bool hasWavExtension(const std::string& name)
{
    return name.size() >= 4 && upper(name.substr(name.size() - 4)) == ".WAV";
}

// HOME wins when it is set and not empty, then the password database, then "/". Trailing slashes
// go, so "/home/user//" becomes "/home/user", because the result is compared as plain text with
// other folders.
std::string homeFolder()
{
    std::string home;
    if (const char* value = std::getenv("HOME"); value && *value)
        home = value;
    else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        home = entry->pw_dir;
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home.empty() ? std::string("/") : home;
}

// The UTF-8 text as characters; a byte that starts no valid sequence stands for itself.
std::wstring decode(const std::string& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence length; 0 marks a byte that can't start one.
        // For "é", bytes C3 A9, 0xC3 >> 5 is 6, so the length is 2 and the lead gives 3; the next
        // byte gives 0x29, and 3 << 6 | 0x29 is 0xE9.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next >> 6) == 0x2;
            value = (value << 6) | (next & 0x3F);
        }
        // Only one byte is skipped, so decoding picks up again at the very next byte even when a
        // longer sequence was expected.
        if (!valid) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(value));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::wstring lowered(const std::string& text)
{
    std::wstring characters = decode(text);
    // The facet reference is valid only while a locale holding it exists, so the locale is kept in
    // a variable.
    const std::locale locale;
    const auto& facet = std::use_facet<std::ctype<wchar_t>>(locale);
    facet.tolower(characters.data(), characters.data() + characters.size());
    return characters;
}

// The node's fields without its children or parent.
IRManagerNodePtr shallowCopy(const IRManagerNodeModel& source)
{
    auto copy = std::make_shared<IRManagerNodeModel>();
    copy->name = source.name;
    copy->ext = source.ext;
    copy->isFolder = source.isFolder;
    copy->isFinal = source.isFinal;
    copy->url = source.url;
    copy->creationDate = source.creationDate;
    copy->uuid = source.uuid;
    copy->isActive = source.isActive;
    return copy;
}

IRManagerNodePtr newRoot()
{
    auto root = std::make_shared<IRManagerNodeModel>();
    root->name = kRootName;
    return root;
}

// The entry's directory flag and birth time (else its modification time),
// read without following a link; none when they cannot be read.
struct EntryFacts {
    bool isDirectory = false;
    IRManagerNodeModel::Clock::time_point created;
};
std::optional<EntryFacts> readFacts(const std::string& path)
{
    struct statx facts {};
    // A link reports itself, so a link to a folder is no directory here, and fillFileSystem leaves
    // it out unless its name ends in ".wav".
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_BTIME | STATX_MTIME, &facts) != 0)
        return std::nullopt;
    const auto& stamp = (facts.stx_mask & STATX_BTIME) ? facts.stx_btime : facts.stx_mtime;
    EntryFacts out;
    out.isDirectory = S_ISDIR(facts.stx_mode);
    out.created = IRManagerNodeModel::Clock::time_point(std::chrono::duration_cast<IRManagerNodeModel::Clock::duration>(
        std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
    return out;
}

// The names and paths of a folder's entries, hidden ones left out; empty
// when the folder cannot be listed.
std::vector<std::pair<std::string, std::string>> listFolder(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::error_code error;
    // These overloads report failure through `error` instead of throwing. A failure while stepping
    // ends the loop, and the entries found so far are returned.
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return entries;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        entries.emplace_back(std::move(name), it->path().string());
    }
    return entries;
}

std::vector<std::string> components(std::string path)
{
    if (path.rfind("file://", 0) == 0)
        path.erase(0, 7);
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty() && part.find("file:") == std::string::npos)
            out.push_back(part);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

} // namespace

// Forgets the open folder and the history, so a loadComputerMemoryNow that follows starts again
// from the stored folder.
void IRManagerLlocalContext::discard()
{
    std::lock_guard lock(slotMutex());
    localContext().reset();
}

// ---- construction and linking

std::shared_ptr<IRManagerViewModel> IRManagerViewModel::create(std::weak_ptr<IRManagerCoreViewModel> core)
{
    auto model = std::make_shared<IRManagerViewModel>(std::move(core));
    {
        // The slot is filled before the callbacks are registered, so an event that fires at once
        // finds this model. The lock is released first, because the callbacks take it again in
        // current().
        std::lock_guard lock(slotMutex());
        currentSlot() = model;
    }
    model->initCallbacks();
    return model;
}

std::shared_ptr<IRManagerViewModel> IRManagerViewModel::current()
{
    std::lock_guard lock(slotMutex());
    return currentSlot().lock();
}

IRManagerViewModel::IRManagerViewModel(std::weak_ptr<IRManagerCoreViewModel> core)
    : coreViewModel(std::move(core)), documentsUrl(homeFolder())
{
}

// Queued tasks hold a raw pointer to this object, so the queue is stopped before any member is
// destroyed.
IRManagerViewModel::~IRManagerViewModel() { fileSystemQueue.stop(); }

void IRManagerViewModel::linkController(CloseHandler handler)
{
    std::lock_guard lock(controllerMutex);
    controller = std::move(handler);
}

// Gives null once clearReferences has run or the core model is gone. The commands below test for
// that and then skip the call to the core.
std::shared_ptr<IRManagerCoreViewModel> IRManagerViewModel::core() const
{
    {
        std::lock_guard lock(controllerMutex);
        if (cleared)
            return nullptr;
    }
    return coreViewModel.lock();
}

void IRManagerViewModel::post(std::function<void()> task) { fileSystemQueue.async(std::move(task)); }

void IRManagerViewModel::initCallbacks()
{
    const auto model = core();
    if (!model)
        return;
    // Each event goes to the view model current when it fires, through its
    // queue; a queued task dies with its view model's queue.
    const auto deliver = [](auto work) {
        // With no current model the event is dropped. `deliver` captures nothing, so the callbacks
        // held by the core model don't keep a view model alive.
        if (const auto target = current()) {
            IRManagerViewModel* raw = target.get();
            raw->post([raw, work = std::move(work)] { work(*raw); });
        }
    };
    using Node = IRManagerCoreViewModel::NodePtr;
    // The tasks capture their arguments by value, because they may run after the callback has
    // returned and its references are gone.
    model->registerDeviceMemoryUpdatedCallback(
        [deliver](Node root) { deliver([root](IRManagerViewModel& vm) { vm.deviceMemoryUpdate(root); }); });
    model->registerDeviceMemoryErrorCallback([deliver](const std::string& error) {
        deliver([error](IRManagerViewModel& vm) { vm.adapter.showDeviceDataError(error); });
    });
    model->registerUploadFileNameUpdatedCallback([deliver](const std::string& text) {
        deliver([text](IRManagerViewModel& vm) { vm.adapter.uploadFileNameUpdated(text); });
    });
    model->registerUploadFileProgressUpdatedCallback([deliver](float progress, const std::string& message) {
        deliver(
            [progress, message](IRManagerViewModel& vm) { vm.adapter.uploadFileProgressUpdated(progress, message); });
    });
    model->registerUploadFileCompletedCallback([deliver](bool success) {
        deliver([success](IRManagerViewModel& vm) { vm.adapter.uploadFileCompleted(success); });
    });
    model->registerDeviceMemoryNodeCreatedCallback([deliver](Node node, bool isFolder) {
        deliver([node, isFolder](IRManagerViewModel& vm) { vm.deviceMemoryNodeCreated(node, isFolder); });
    });
    model->registerConvertResultUpdatedCallback([deliver](const std::string& path, const std::string& message) {
        deliver([path, message](IRManagerViewModel& vm) { vm.adapter.convertResultUpdated(path, message); });
    });
    model->registerCopyToRootUpdatedCallback([deliver](const std::string& question) {
        deliver([question](IRManagerViewModel& vm) { vm.adapter.copyToRootUpdated(question); });
    });
}

void IRManagerViewModel::initialDataLoad(bool loadComputer)
{
    // One task does both, so a requested computer load is finished before the pedal is asked for
    // its memory.
    post([this, loadComputer] {
        if (loadComputer)
            loadComputerMemoryNow();
        if (const auto model = core())
            model->loadDeviceMemory();
    });
}

// ---- pedal commands

void IRManagerViewModel::loadDeviceMemory()
{
    if (const auto model = core())
        model->loadDeviceMemory();
}

void IRManagerViewModel::createFolderOnDeviceWithName(const std::string& name, const std::string&)
{
    if (const auto model = core())
        model->createFolderOnDevice(name, {}, true, [](const std::string&) {});
}

void IRManagerViewModel::renameDeviceNodeWithUUID(const std::string& uuid, const std::string& newName)
{
    if (const auto model = core())
        model->renameNodeOnDevice(uuid, newName);
}

void IRManagerViewModel::deleteDeviceNodesWithUUID(const std::vector<std::string>& uuids)
{
    if (const auto model = core())
        model->deleteNodesOnDevice(uuids);
}

std::vector<IRCopyBuffer> IRManagerViewModel::copyRecords(const std::vector<std::string>& uuids,
                                                          const std::vector<std::string>& names,
                                                          const std::vector<std::string>& filePaths,
                                                          const std::vector<bool>& isFolders)
{
    std::vector<IRCopyBuffer> records;
    // `names` sets the number of records; the other lists may be shorter. With three names and two
    // paths, the third record gets an empty path, and a missing folder flag counts as false.
    for (std::size_t i = 0; i < names.size(); ++i) {
        IRCopyBuffer record;
        record.uuid = i < uuids.size() ? uuids[i] : std::string();
        record.name = names[i];
        record.filePath = i < filePaths.size() ? filePaths[i] : std::string();
        record.isFolder = i < isFolders.size() && isFolders[i];
        records.push_back(std::move(record));
    }
    return records;
}

void IRManagerViewModel::copyNodes(const std::vector<std::string>& uuids, const std::vector<std::string>& names,
                                   const std::vector<std::string>& filePaths, const std::vector<bool>& isFolders)
{
    if (const auto model = core())
        model->copyNodesWithCopyBuffer(copyRecords(uuids, names, filePaths, isFolders));
}

void IRManagerViewModel::pasteNodesToFolderWithUUID(const std::string& folderUuid)
{
    if (const auto model = core())
        model->pasteNodesToFolderWithUUID(folderUuid);
}

std::vector<IRCopyBuffer> IRManagerViewModel::dropRecords(const std::vector<std::string>& names,
                                                          const std::vector<std::string>& filePaths,
                                                          const std::optional<std::vector<std::string>>& uuids,
                                                          const std::vector<bool>& isFolders)
{
    std::vector<IRCopyBuffer> records;
    for (std::size_t i = 0; i < names.size(); ++i) {
        IRCopyBuffer record;
        record.name = names[i];
        record.filePath = i < filePaths.size() ? filePaths[i] : std::string();
        record.isFolder = i < isFolders.size() && isFolders[i];
        if (uuids && i < uuids->size())
            record.uuid = (*uuids)[i];
        // A computer folder brings its WAV files, one level deep; a pedal
        // folder is no folder on the computer and lists nothing.
        if (record.isFolder)
            for (const auto& [entryName, entryPath] : listFolder(record.filePath)) {
                if (!hasWavExtension(entryName))
                    continue;
                IRCopyBuffer child;
                child.name = entryName.substr(0, entryName.size() - 4);
                child.filePath = entryPath;
                record.children.push_back(std::move(child));
            }
        records.push_back(std::move(record));
    }
    return records;
}

void IRManagerViewModel::dropOnDeviceToFolder(const std::string& folderUuid, const std::vector<std::string>& names,
                                              const std::vector<std::string>& filePaths,
                                              const std::optional<std::vector<std::string>>& uuids,
                                              const std::vector<bool>& isFolders)
{
    if (const auto model = core())
        model->dropOnDeviceToFolder(folderUuid, dropRecords(names, filePaths, uuids, isFolders));
}

void IRManagerViewModel::setActiveIRWithNodeUUID(const std::string& uuid, bool active)
{
    if (const auto model = core())
        model->setActiveIRWithUUID(uuid, active);
}

void IRManagerViewModel::cancelFileUploading(std::function<void()> done)
{
    if (const auto model = core())
        model->cancelFileUploading([done = std::move(done)] {
            if (done)
                done();
        });
}

void IRManagerViewModel::closeConvertResult()
{
    if (const auto model = core())
        model->closeConvertResult();
}

void IRManagerViewModel::closeCopyToRootWithResult(bool accepted)
{
    if (const auto model = core())
        model->closeCopyToRoot(accepted);
}

void IRManagerViewModel::close()
{
    if (const auto model = core())
        model->close();
    // The handler is copied under the lock and called after its release, so it may itself call
    // linkController or clearReferences, which take the same mutex, without a deadlock.
    CloseHandler handler;
    {
        std::lock_guard lock(controllerMutex);
        handler = controller;
    }
    if (handler)
        handler();
}

void IRManagerViewModel::clearReferences()
{
    {
        std::lock_guard lock(controllerMutex);
        controller = nullptr;
        cleared = true;
    }
    std::lock_guard lock(slotMutex());
    // A newer model may already have taken the slot, so only this model's own entry is cleared.
    if (currentSlot().lock().get() == this)
        currentSlot().reset();
}

// ---- the pedal tree

IRManagerNodePtr IRManagerViewModel::convertPedalTree(const IRManagerCoreViewModel::NodePtr& coreRoot)
{
    auto root = newRoot();
    root->url = kDeviceRootPath;
    const std::function<void(const PresetList::Node&, const IRManagerNodePtr&)> convert =
        [&convert](const PresetList::Node& source, const IRManagerNodePtr& parent) {
            for (const auto& child : source.children) {
                if (!child)
                    continue;
                auto node = std::make_shared<IRManagerNodeModel>();
                node->name = child->getName();
                node->isFolder = child->nodeType == PresetList::UserFolder;
                node->isFinal = child->isFactory;
                // The path grows from the parent's, so a node's url has to be set before its
                // children are converted: "/ir" gives "/ir/Rooms", then "/ir/Rooms/Hall".
                // findCreated looks nodes up by it.
                node->url = parent->url.value_or(std::string()) + "/" + node->name;
                node->uuid = child->uuid.getString();
                node->isActive = child->isActive;
                node->parent = parent;
                parent->childrens.push_back(node);
                if (!child->children.empty())
                    convert(*child, node);
            }
        };
    if (coreRoot)
        convert(*coreRoot, root);
    return root;
}

// Replaces the whole pedal tree. The adapter gets a deep copy, because later tasks go on sorting
// the kept tree while the window reads its own.
void IRManagerViewModel::deviceMemoryUpdate(const IRManagerCoreViewModel::NodePtr& coreRoot)
{
    deviceMemoryRoot = convertPedalTree(coreRoot);
    deepSortChildrenWithRoot(deviceMemoryRoot, sortDeviceMemoryByName);
    adapter.fillDeviceDataModel(IRManagerNodeModel::deepCopy(deviceMemoryRoot));
}

void IRManagerViewModel::deviceMemoryNodeCreated(const IRManagerCoreViewModel::NodePtr& node, bool isFolder)
{
    // Nothing happens before deviceMemoryUpdate has built a tree. The path is upper-cased once
    // here and compared with upper-cased urls, so a difference in letter case doesn't hide the
    // node.
    if (node && deviceMemoryRoot)
        findCreated(deviceMemoryRoot, upper(node->path), isFolder);
}

// Searches depth first and reports the first match; the return value makes the calls further up
// the recursion stop too.
bool IRManagerViewModel::findCreated(const IRManagerNodePtr& root, const std::string& target, bool isFolder)
{
    for (const auto& child : root->childrens) {
        if (child->url && upper(*child->url) == target) {
            // The window's own copy of the node, with its parent's.
            auto parent = IRManagerNodeModel::deepCopy(root);
            // `child` refers to the element inside the vector, so the pointer difference is its
            // index. deepCopy keeps the order, so the same index finds the copy.
            const auto index = static_cast<std::size_t>(&child - root->childrens.data());
            // The copied parent is passed along because the node's own link to it is weak and
            // would not keep it alive.
            adapter.nodeCreated(parent->childrens[index], isFolder, parent);
            return true;
        }
        if (child->isFolder && findCreated(child, target, isFolder))
            return true;
    }
    return false;
}

// ---- sorting and filtering

void IRManagerViewModel::deepSortChildrenWithRoot(const IRManagerNodePtr& node, bool byName)
{
    if (!node)
        return;
    // Nodes without a date (pedal nodes) come first among themselves, equal.
    const auto date = [](const IRManagerNodePtr& n) {
        return n->creationDate.value_or(IRManagerNodeModel::Clock::time_point::min());
    };
    // Folders come before files in both modes, and equal entries keep their order. Names compare
    // byte by byte, so "Zoo" sorts before "hall"; dates run from oldest to newest.
    std::stable_sort(node->childrens.begin(), node->childrens.end(),
                     [byName, &date](const IRManagerNodePtr& a, const IRManagerNodePtr& b) {
                         if (a->isFolder != b->isFolder)
                             return a->isFolder;
                         return byName ? a->name < b->name : date(a) < date(b);
                     });
    for (const auto& child : node->childrens)
        if (!child->childrens.empty())
            deepSortChildrenWithRoot(child, byName);
}

bool IRManagerViewModel::nameMatches(const std::string& name, const std::string& text)
{
    return lowered(name).find(lowered(text)) != std::wstring::npos;
}

// Copies folders, and the files whose name matches, level by level into `target`. Folders are
// copied whatever their name, because a match may lie deeper, so removeEmptyFoldersWithRoot has to
// run afterwards.
void IRManagerViewModel::filterWithRoot(const IRManagerNodePtr& source, const IRManagerNodePtr& target,
                                        const std::string& text)
{
    if (!source || !target)
        return;
    const auto fields = shallowCopy(*source);
    const auto keep = target->childrens;
    *target = *fields;
    target->parent.reset();
    // Leads from a source node to its copy, under which the copied children belong. Inserting into
    // a std::map leaves references to its elements valid, which `copyOfNode` relies on.
    std::map<const IRManagerNodeModel*, IRManagerNodePtr> copies{{source.get(), target}};
    std::deque<std::pair<IRManagerNodePtr, int>> queue{{source, 1}};
    while (!queue.empty()) {
        const auto [node, depth] = queue.front();
        queue.pop_front();
        // The root has depth 1, so entries down to three levels below it are copied. For
        // ROOT/a/b/c, folder c is copied under b, but c has depth 4 and its content is left out.
        // Depths never fall along the queue, so the loop can end at the first one above 3.
        if (depth > 3)
            break;
        const auto& copyOfNode = copies.at(node.get());
        for (const auto& child : node->childrens) {
            if (!child->isFolder && !nameMatches(child->name, text))
                continue;
            auto copy = shallowCopy(*child);
            copy->parent = copyOfNode;
            copyOfNode->childrens.push_back(copy);
            copies[child.get()] = copy;
            if (child->isFolder)
                queue.emplace_back(child, depth + 1);
        }
    }
}

// Works from the leaves up: subfolders are cleaned first, then this node is judged by what is
// left. A node left with nothing removes itself from its parent's list; the root has no parent and
// stays even when empty.
void IRManagerViewModel::removeEmptyFoldersWithRoot(const IRManagerNodePtr& node, const std::string& text)
{
    if (!node)
        return;
    std::set<const IRManagerNodeModel*> marked;
    // Counts down by index and checks it again, because the recursive call may erase the child
    // from this same list, which would invalidate an iterator.
    for (std::size_t i = node->childrens.size(); i-- > 0;) {
        if (i >= node->childrens.size())
            continue;
        // A copy of the pointer, not a reference, keeps the child alive when the recursion erases
        // it from the list.
        const auto child = node->childrens[i];
        if (!child->isFolder)
            continue;
        // Folders that are already empty are only marked here and erased together after the loop.
        // With the text "hall", an empty "Old" is marked and an empty "Halls" stays.
        if (!child->childrens.empty())
            removeEmptyFoldersWithRoot(child, text);
        else if (!nameMatches(child->name, text))
            marked.insert(child.get());
    }
    std::erase_if(node->childrens, [&marked](const IRManagerNodePtr& child) { return marked.contains(child.get()); });

    const bool holdsSomething =
        std::any_of(node->childrens.begin(), node->childrens.end(), [&text](const IRManagerNodePtr& child) {
            return !child->isFolder || nameMatches(child->name, text) || !child->childrens.empty();
        });
    if (holdsSomething)
        return;
    if (const auto parent = node->parent.lock())
        std::erase_if(parent->childrens, [&node](const IRManagerNodePtr& child) { return child == node; });
}

void IRManagerViewModel::filterTree(const std::string& text, const IRManagerNodePtr& full, IRManagerNodePtr& filtered,
                                    bool byName, bool device)
{
    if (!full)
        return;
    const auto report = [this, device](const IRManagerNodePtr& root) {
        auto copy = IRManagerNodeModel::deepCopy(root);
        if (device)
            adapter.fillDeviceDataModel(std::move(copy));
        else
            adapter.fillComputerDataModel(std::move(copy));
    };
    // Empty text ends a search: the full tree goes out again in the current order, and nothing is
    // expanded.
    if (text.empty()) {
        deepSortChildrenWithRoot(full, byName);
        report(full);
        return;
    }
    // Starts from a fresh root and the full tree, so a new text never narrows an earlier result.
    // The order of the steps matters: copying leaves empty folders behind, pruning removes them,
    // and sorting then handles only what is shown.
    filtered = newRoot();
    filterWithRoot(full, filtered, text);
    removeEmptyFoldersWithRoot(filtered, text);
    deepSortChildrenWithRoot(filtered, byName);
    report(filtered);
    if (device)
        adapter.expandAllInDeviceOutlineView();
    else
        adapter.expandAllInComputerOutlineView();
}

void IRManagerViewModel::sortDeviceMemory()
{
    // Only flips the flag; the new order reaches the window with the next filterDeviceMemory or
    // deviceMemoryUpdate. sortComputerMemory, in contrast, sends its tree again at once.
    post([this] { sortDeviceMemoryByName = !sortDeviceMemoryByName; });
}

void IRManagerViewModel::filterDeviceMemory(const std::string& text)
{
    post([this, text] { filterTree(text, deviceMemoryRoot, filteredDeviceMemoryRoot, sortDeviceMemoryByName, true); });
}

void IRManagerViewModel::sortComputerMemory()
{
    post([this] {
        sortComputerMemoryByName = !sortComputerMemoryByName;
        if (!computerMemoryRoot)
            return;
        deepSortChildrenWithRoot(computerMemoryRoot, sortComputerMemoryByName);
        adapter.fillComputerDataModel(IRManagerNodeModel::deepCopy(computerMemoryRoot));
    });
}

void IRManagerViewModel::filterComputerMemory(const std::string& text)
{
    post([this, text] {
        filterTree(text, computerMemoryRoot, filteredComputerMemoryRoot, sortComputerMemoryByName, false);
    });
}

// ---- the computer browser

std::optional<std::string> IRManagerViewModel::restoreLocalFolder()
{
    const auto settings = Platform::settings();
    if (!settings)
        return std::nullopt;
    // No result makes loadComputerMemoryNow start in the home folder. A folder stored with no home
    // beside it passes the home test below.
    auto folder = settings->text(kLocalPathKey);
    if (folder && folder->empty())
        return std::nullopt;
    // A folder stored under another home (the user's home has changed since)
    // or gone since is not where the browser starts: the home folder is.
    if (const auto storedHome = settings->text(kLocalHomeKey); folder && storedHome && *storedHome != homeFolder())
        return std::nullopt;
    // With the error code, is_directory returns false instead of throwing, so a folder whose state
    // can't be read counts as gone.
    std::error_code error;
    if (folder && !std::filesystem::is_directory(*folder, error))
        return std::nullopt;
    return folder;
}

void IRManagerViewModel::updateLocalPath(const std::string& folder)
{
    if (const auto settings = Platform::settings()) {
        settings->setText(kLocalPathKey, folder);
        settings->setText(kLocalHomeKey, homeFolder());
    }
}

std::string IRManagerViewModel::activeComputerFolder() const
{
    std::lock_guard lock(slotMutex());
    const auto& context = localContext();
    return context ? context->_active_Url : std::string();
}

// Adds the folder's subfolders and WAV files below `parent` and looks one level ahead: at level 0
// each subfolder is filled too, at level 1 the recursion stops. Deeper folders wait for
// loadComputerMemoryToParent, which starts again at level 0 from the folder it is given.
void IRManagerViewModel::fillFileSystem(const std::string& folder, const IRManagerNodePtr& parent, int level)
{
    if (!parent)
        return;
    for (const auto& [entryName, entryPath] : listFolder(folder)) {
        const auto facts = readFacts(entryPath);
        if (!facts)
            continue;
        const bool wav = hasWavExtension(entryName);
        if (!facts->isDirectory && !wav)
            continue;
        // An entry already in the tree is found by its path and keeps its node, uuid and children,
        // so a second fill adds no duplicates.
        const auto existing = std::find_if(parent->childrens.begin(), parent->childrens.end(),
                                           [&](const IRManagerNodePtr& child) { return child->url == entryPath; });
        if (existing != parent->childrens.end()) {
            if ((*existing)->isFolder && level < 1)
                fillFileSystem(entryPath, *existing, level + 1);
            continue;
        }
        auto node = std::make_shared<IRManagerNodeModel>();
        node->name = wav ? entryName.substr(0, entryName.size() - 4) : entryName;
        node->ext = wav ? "wav" : "";
        node->isFolder = facts->isDirectory;
        node->url = entryPath;
        node->uuid = CoreTypes::generateUUID().getString();
        node->creationDate = facts->created;
        node->parent = parent;
        if (node->isFolder && level < 1)
            fillFileSystem(entryPath, node, level + 1);
        parent->childrens.push_back(std::move(node));
    }
}

// Gives the first history entries for the folder the browser starts in. When target equals home,
// each part is found in the home path and the list is empty; the caller's index is then -1, and
// openFolder adds the folder as entry 0.
std::vector<std::string> IRManagerViewModel::pathComponentsToOpen(const std::string& home, const std::string& target)
{
    const auto homeParts = components(home);
    auto targetParts = components(target);
    if (targetParts.size() > homeParts.size())
        targetParts.pop_back();
    std::vector<std::string> out;
    std::string running = "/";
    for (const auto& part : targetParts) {
        if (std::find(homeParts.begin(), homeParts.end(), part) == homeParts.end())
            out.push_back(running);
        running += (running.back() == '/' ? "" : "/") + part;
    }
    if (out.empty())
        Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, "No paths to open or paths are the same.");
    return out;
}

void IRManagerViewModel::loadComputerMemory()
{
    post([this] { loadComputerMemoryNow(); });
}

void IRManagerViewModel::loadComputerMemoryNow()
{
    std::string folder;
    bool first = false;
    {
        std::lock_guard lock(slotMutex());
        auto& context = localContext();
        // No context means the first load of the run or the first after discard(). Otherwise a new
        // view model opens the folder that was active before.
        if (!context) {
            first = true;
            context.emplace();
            folder = restoreLocalFolder().value_or(documentsUrl);
            context->_history_URLs = pathComponentsToOpen(documentsUrl, folder);
            context->_active_Url = folder;
            context->_current_history_index = static_cast<std::int32_t>(context->_history_URLs.size()) - 1;
        } else {
            folder = context->_active_Url;
        }
    }
    // The lock is released by now, because both calls below take it again.
    updateUndoRedoButtons();
    // Only a first load adds to the history; reopening the active folder would otherwise enter it
    // twice.
    openFolder(folder, !first);
}

void IRManagerViewModel::loadComputerMemoryWith(const std::string& folder, bool skipAddToHistory)
{
    post([this, folder, skipAddToHistory] { openFolder(folder, skipAddToHistory); });
}

// Loading, browsing and stepping through the history all end here. It records the folder, stores
// it for the next run, rebuilds the tree from disk and then sends the tree and the title to the
// window.
void IRManagerViewModel::openFolder(const std::string& folder, bool skipAddToHistory)
{
    {
        std::lock_guard lock(slotMutex());
        auto& context = localContext();
        if (!context)
            context.emplace();
        context->_active_Url = folder;
        if (!skipAddToHistory) {
            auto& history = context->_history_URLs;
            const auto index = context->_current_history_index;
            // Opening a folder after going back drops the entries ahead. With history A, B, C at
            // index 0, opening D leaves A, D at index 1.
            if (index >= 0 && static_cast<std::int32_t>(history.size()) - index - 1 > 0)
                history.erase(history.begin() + index + 1, history.end());
            history.push_back(folder);
            context->_current_history_index = index + 1;
        }
    }
    updateLocalPath(folder);
    if (!skipAddToHistory)
        updateUndoRedoButtons();

    computerMemoryRoot = newRoot();
    fillFileSystem(folder, computerMemoryRoot, 0);
    deepSortChildrenWithRoot(computerMemoryRoot, sortComputerMemoryByName);
    adapter.fillComputerDataModel(IRManagerNodeModel::deepCopy(computerMemoryRoot));

    std::string title =
        folder == documentsUrl ? std::string(kHomeTitle) : std::filesystem::path(folder).filename().string();
    // The file name part is empty for "/" and for a path that ends in a slash, so the whole path
    // serves as the title.
    if (title.empty())
        title = folder;
    adapter.computerCurrentFolderUpdated(title);
}

void IRManagerViewModel::undoUrl()
{
    post([this] { stepHistory(-1); });
}

void IRManagerViewModel::redoUrl()
{
    post([this] { stepHistory(1); });
}

void IRManagerViewModel::stepHistory(int step)
{
    std::string folder;
    {
        std::lock_guard lock(slotMutex());
        auto& context = localContext();
        if (!context)
            return;
        const auto index = context->_current_history_index + step;
        // At index 0 a step of -1 gives -1, and at the last entry a step of 1 gives the size; in
        // both cases nothing changes.
        if (index < 0 || index >= static_cast<std::int32_t>(context->_history_URLs.size()))
            return;
        context->_current_history_index = index;
        folder = context->_history_URLs[static_cast<std::size_t>(index)];
    }
    // Passing true keeps the history, as the step would otherwise erase the entries ahead of it.
    // openFolder then leaves the buttons alone, so they are refreshed here.
    openFolder(folder, true);
    updateUndoRedoButtons();
}

void IRManagerViewModel::updateUndoRedoButtons()
{
    bool back = false;
    bool forward = false;
    {
        std::lock_guard lock(slotMutex());
        if (const auto& context = localContext(); context && !context->_history_URLs.empty()) {
            back = context->_current_history_index != 0;
            forward = context->_current_history_index != static_cast<std::int32_t>(context->_history_URLs.size()) - 1;
        }
    }
    // Called outside the lock, so the adapter may ask for activeComputerFolder during the call.
    adapter.updateButtonEnabled(back, forward);
}

void IRManagerViewModel::loadComputerMemoryToParent(const IRManagerNodePtr& node)
{
    if (!node || !node->url)
        return;
    // Takes the path and not the node: the window's node is a copy, so fillChildren must find the
    // kept one with the same url.
    post([this, path = *node->url] { fillChildren(path); });
}

void IRManagerViewModel::fillChildren(const std::string& folderPath)
{
    if (!computerMemoryRoot)
        return;
    // A candidate without a url never equals the path. A folder that is not in the tree, for
    // instance after another one was opened, is ignored.
    const auto folder = IRManagerNodes::firstNode(computerMemoryRoot->childrens, [&](const IRManagerNode& candidate) {
        return candidate.isFolder && candidate.url == folderPath;
    });
    if (!folder)
        return;
    fillFileSystem(folderPath, folder, 0);
    deepSortChildrenWithRoot(folder, sortComputerMemoryByName);
    // Sends copies of the children alone. Their parent links are empty, so the path tells the
    // window where they belong.
    IRManagerNodeList children;
    for (const auto& child : folder->childrens)
        children.push_back(IRManagerNodeModel::deepCopy(child));
    adapter.computerChildrenFilled(folderPath, std::move(children));
}
