/*
 * Stores backups on disk and shows them as a tree in memory. The index, backup.vbki, is one JSON
 * object with a record per backup id; the presets of a backup lie in a file of their own under
 * data/. The constructor queues restoreFromDB, which reads the index, upgrades old records and
 * builds the tree that getBackupList waits for. Adding, updating and removing change the index in
 * memory, write it out and then call the listChanged hook. dataAccessMutex guards the index, the
 * tree and its lookup maps, and methods whose names end in Locked expect the caller to hold it.
 */
#include "BackupManager/BackupManager.h"

#include "BackupManager/BackupLocations.h"
#include "BackupRecord/BackupMapper.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Parsers/Extracted/JSON_Parser_Legacy.h"
#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"
#include "Models/PresetEngine.h"
#include "Profiles/ModelProfile.h"
#include "Utils/Analytic/MixPanel.h"
#include "Utils/SafeWrite.h"
#include "Utils/ThreadPool.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

using rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

Value text(const std::string& s, Allocator& allocator)
{
    // Copies the characters into the document's allocator, so the value stays valid after s is
    // gone. The explicit length keeps zero bytes inside the text.
    return Value(s.data(), static_cast<rapidjson::SizeType>(s.size()), allocator);
}

// A name to look a member up by, without copying it into the document.
Value lookup(const std::string& s)
{
    // Points into s, so the value must not outlive it: fit for FindMember, not for storing in the
    // index.
    return Value(rapidjson::StringRef(s.data(), static_cast<rapidjson::SizeType>(s.size())));
}

std::string textMember(const Value& record, const char* name)
{
    // A missing member and one that is not a string both read as empty text, so callers need no
    // check of their own. The record has to be a JSON object.
    auto it = record.FindMember(name);
    if (it == record.MemberEnd() || !it->value.IsString())
        return {};
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

std::string serialise(const Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The preset number of a "presetsList" member name: it must start with a
// decimal number that fits 32 bits.
bool presetNumberOf(const std::string& key, std::int32_t& number)
{
    try {
        std::size_t used = 0;
        // Text after the number is ignored, so "12abc" gives 12. A key without a leading number,
        // or one too long for long long, throws and ends in false; "3000000000" parses but is
        // above INT32_MAX and is refused below.
        const long long value = std::stoll(key, &used, 10);
        if (value < INT32_MIN || value > INT32_MAX)
            return false;
        number = static_cast<std::int32_t>(value);
        return true;
    } catch (...) {
        return false;
    }
}

Value presetsListObject(const std::shared_ptr<Backup>& backup, Allocator& allocator)
{
    Value list(rapidjson::kObjectType);
    for (const auto& [number, name] : backup->presetsList) {
        // Uses the key text kept for the number, so a list read with the key "07" is not rewritten
        // with "7".
        auto key = backup->presetKeys.find(number);
        list.AddMember(text(key == backup->presetKeys.end() ? std::string() : key->second, allocator),
                       text(name, allocator), allocator);
    }
    return list;
}

} // namespace

void RemoveDuplicates(const std::shared_ptr<rapidjson::Document>& document)
{
    if (!document || !document->IsObject())
        return;
    std::set<std::string> seen;
    auto it = document->MemberBegin();
    while (it != document->MemberEnd()) {
        std::string name(it->name.GetString(), it->name.GetStringLength());
        if (seen.count(name)) {
            // RemoveMember fills the gap with the last member, so the iterator is not advanced:
            // the member moved there still has to be checked. In a, a, b the second a goes, b
            // lands at index 1 and is looked at next. Only top-level names are compared, and their
            // order may change.
            it = document->RemoveMember(it);
        } else {
            seen.insert(std::move(name));
            ++it;
        }
    }
}

BackupManager& BackupManager::shared()
{
    static BackupManager manager(BackupLocations::applicationSupportFolder());
    // A static initialiser runs once, so the stop is registered a single time however often shared
    // is called. At that stop the cancel flag goes up before the queue is stopped, which lets a
    // running read leave early.
    static const bool stopAdded = (DC::ProcessWideThreads::addStop([] {
                                       manager.cancellAllProcess();
                                       manager.queue.stop();
                                   }),
                                   true);
    (void)stopAdded;
    return manager;
}

BackupManager::BackupManager(std::string root) : BackupManager(std::move(root), Hooks{}, Timing{}) {}

BackupManager::BackupManager(std::string root, Hooks givenHooks)
    : BackupManager(std::move(root), std::move(givenHooks), Timing{})
{
}

BackupManager::BackupManager(std::string root, Hooks givenHooks, Timing givenTiming)
    : folder(std::move(root)), hooks(std::move(givenHooks)), timing(givenTiming)
{
    // Joined with the file names below, an empty folder would be the root.
    folderGiven = folder.find_first_not_of('/') != std::string::npos;
    if (!folderGiven)
        std::fprintf(stderr, "Orvel: %s\n", NoFolderError);
    if (!hooks.listChanged)
        hooks.listChanged = [] {
            if (auto devices = DeviceManager::engine())
                DC::Events::publish<DC::Events::EventName::BackupListUpdate>(devices->eventBus);
        };
    if (!hooks.backupCount)
        hooks.backupCount = [](int count) { MixPanel::Instance().setBackupNumbers(count); };
    // Queued last, because the worker may start at once and uses the folder, the hooks and the
    // timing set above.
    queue.async([this] { restoreFromDB(); });
}

BackupManager::~BackupManager()
{
    // Set before the queue is stopped, so a running restoreFromDB leaves at its next record
    // instead of working through the rest of the index.
    cancelled = true;
    queue.stop();
}

std::string BackupManager::folderError() const { return folderGiven ? std::string() : NoFolderError; }

bool BackupManager::hasFolderFor(const char* action) const
{
    if (!folderGiven)
        std::fprintf(stderr, "Orvel: %s: %s\n", action, NoFolderError);
    return folderGiven;
}

std::string BackupManager::getIndexPath() const { return folderGiven ? folder + "/backup.vbki" : std::string(); }

std::string BackupManager::getStoragePath() const
{
    if (!folderGiven)
        return {};
    // The trailing slash is part of the result: addToIndexLocked appends the file name directly.
    const std::string path = folder + "/data/";
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        std::fprintf(stderr, "error creating directory: %s\n", error.message().c_str());
    // Returned even if the folder could not be made; a write into a missing folder then fails, and
    // addToIndexLocked gives up on the backup.
    return path;
}

std::string BackupManager::loadIndex(const std::string& path) { return Backup::readStoredFile(path); }

void BackupManager::publish()
{
    if (hooks.listChanged)
        hooks.listChanged();
}

void BackupManager::adoptIndexTextLocked(const std::string& indexText)
{
    index = std::make_shared<rapidjson::Document>();
    // A text nested past the limit is refused as a malformed one is.
    JsonDepth::parse(*index, indexText);
    if (index->HasParseError() || !index->IsObject()) {
        // Stands when the text is valid JSON of another kind, such as an array. Too deep a nesting
        // is tested before the parser's own error, so its more exact reason is the one reported.
        std::string reason = "it is not a JSON object";
        if (const auto deep = JsonDepth::tooDeepAt(indexText); deep != std::string::npos)
            reason = JsonDepth::refusal(deep);
        else if (index->HasParseError())
            reason = std::string(rapidjson::GetParseError_En(index->GetParseError())) + " (at byte " +
                     std::to_string(index->GetErrorOffset()) + ")";
        // Keep the unreadable file for the user instead of writing over it.
        const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
        // The clock reading in the name keeps files set aside at different times apart.
        const std::string keptAs = getIndexPath() + ".unreadable-" + std::to_string(stamp);
        std::error_code error;
        std::filesystem::rename(getIndexPath(), keptAs, error);
        const std::string where = error ? getIndexPath() : keptAs;
        std::fprintf(stderr,
                     "Orvel: the backup index %s could not be read: %s; it was kept as %s and an empty backup "
                     "list was started\n",
                     getIndexPath().c_str(), reason.c_str(), where.c_str());
        indexSetAside = where;
        // The rejected document is replaced by an empty object, so callers can go on to look up
        // and add members.
        index = std::make_shared<rapidjson::Document>();
        index->SetObject();
        return;
    }
    RemoveDuplicates(index);
}

std::optional<std::string> BackupManager::takeSetAsideIndex()
{
    std::lock_guard lock(dataAccessMutex);
    // Hands the path out once: the exchange clears it, so a second call gets nullopt until another
    // index is set aside.
    return std::exchange(indexSetAside, std::nullopt);
}

void BackupManager::ensureIndexLocked()
{
    if (index)
        return;
    // An add, update or remove may come before restoreFromDB has run. Loading the stored index
    // here keeps the write that follows from replacing it with one that holds only the new change.
    const std::string indexText = folderGiven ? loadIndex(getIndexPath()) : std::string();
    if (indexText.empty()) {
        index = std::make_shared<rapidjson::Document>();
        index->SetObject();
        return;
    }
    adoptIndexTextLocked(indexText);
}

bool BackupManager::writeIndexLocked()
{
    if (!folderGiven)
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Dereferences the index, so callers run ensureIndexLocked first. A folder that could not be
    // made shows up as a failed write.
    return FileUtils::writeFileSafely(getIndexPath(), serialise(*index));
}

void BackupManager::removeStaleTemporaryFilesLocked()
{
    // A safe write puts its bytes into "<file>.tmp-XXXXXX" beside the file and
    // renames it over the file at its end; a process killed between the two
    // leaves it behind. Every write of this store holds the lock, so whatever
    // is found now is left over.
    const auto sweep = [](const std::string& where, const std::string& infix, bool atStart) {
        std::error_code error;
        std::filesystem::directory_iterator entries(where, error);
        if (error)
            return;
        for (const auto& entry : entries) {
            const std::string name = entry.path().filename().string();
            const auto at = name.find(infix);
            // Something must follow the infix: "backup.vbki.tmp-Ab12Cd" is removed, the bare
            // "backup.vbki.tmp-" is kept. For the index the match must be at the start of the
            // name; for data files the id comes before it.
            if (at == std::string::npos || (atStart && at != 0) || at + infix.size() == name.size())
                continue;
            // Folders are left alone. For a symbolic link, remove takes away the link and not its
            // target.
            if (!entry.is_regular_file(error) && !entry.is_symlink(error))
                continue;
            std::filesystem::remove(entry.path(), error);
            if (error)
                std::fprintf(stderr, "Orvel: a temporary backup file could not be removed: %s: %s\n",
                             entry.path().c_str(), error.message().c_str());
        }
    };
    sweep(folder, "backup.vbki.tmp-", true);
    sweep(folder + "/data", ".vbkd.tmp-", false);
}

std::shared_ptr<PresetList::Node> BackupManager::pedalFolderLocked(DC::DeviceType type)
{
    if (!backupRoot)
        backupRoot = std::make_shared<PresetList::Node>();
    // One folder per model, made when its first backup is placed; later backups of the model share
    // it.
    auto it = pedalFolders.find(type);
    if (it != pedalFolders.end())
        return it->second;
    auto pedalFolder = std::make_shared<PresetList::FolderNode>(type);
    pedalFolders[type] = pedalFolder;
    backupRoot->addChild(pedalFolder);
    pedalFolder->isFolded = true;
    return pedalFolder;
}

void BackupManager::placeLocked(const std::shared_ptr<PresetList::Node>& node, const std::shared_ptr<Backup>& backup)
{
    pedalFolderLocked(backup->deviceType)->addChild(node);
    // The id leads back to the node, which is how removeBackup finds it without walking the tree.
    backupNodes[backup->id] = node;
}

void BackupManager::restoreFromDB()
{
    std::lock_guard lock(dataAccessMutex);
    try {
        // A fresh tree gets fresh model folders: one kept from before (a backup
        // added ahead of this read) would hang off the old tree, and every
        // backup of its model would go there instead of into the one shown.
        backupRoot = std::make_shared<PresetList::Node>();
        pedalFolders.clear();
        backupNodes.clear();
        // Left only after the empty tree exists, so getBackupList returns that tree instead of
        // polling until it gives up.
        if (!folderGiven)
            return;
        removeStaleTemporaryFilesLocked();
        const std::string indexText = loadIndex(getIndexPath());
        if (indexText.empty())
            return;
        adoptIndexTextLocked(indexText);

        // Records are read by name first: upgrades rewrite the document.
        std::vector<std::string> ids;
        for (const auto& member : index->GetObject())
            ids.emplace_back(member.name.GetString(), member.name.GetStringLength());

        int count = 0;
        for (const std::string& memberName : ids) {
            // Leaves between records, without the count or the publish at the end; the backups
            // placed so far stay in the tree.
            if (cancelled)
                return;
            ++count;
            // Looked up anew for each name, because an upgrade in an earlier round may have
            // changed the document.
            auto found = index->FindMember(lookup(memberName));
            if (found == index->MemberEnd() || !found->value.IsObject())
                continue;
            const Value& record = found->value;
            auto backup = std::make_shared<Backup>(textMember(record, "name"), textMember(record, "description"));
            backup->id = textMember(record, "id");
            backup->creationDate = textMember(record, "creationDate");
            backup->dataPath = textMember(record, "dataPath");
            backup->esn = textMember(record, "esn");
            auto type = record.FindMember("deviceType");
            backup->deviceType = type != record.MemberEnd() && type->value.IsInt()
                                     ? static_cast<DC::DeviceType>(type->value.GetInt())
                                     : DC::None;
            // Copied out before any upgrade, since migrateBackup writes the current version into
            // the record itself.
            const std::string recordVersion = textMember(record, "backupVersion");
            bool hasList = false;
            auto list = record.FindMember("presetsList");
            if (list != record.MemberEnd() && list->value.IsObject() && list->value.MemberCount() > 0) {
                hasList = true;
                for (const auto& entry : list->value.GetObject()) {
                    const std::string key(entry.name.GetString(), entry.name.GetStringLength());
                    std::int32_t number = 0;
                    if (!presetNumberOf(key, number))
                        continue; // a damaged entry; the rest of the list stays usable
                    // Keys that give the same number, such as "7" and "07", share one entry, and
                    // the later one wins.
                    backup->presetsList[number] =
                        entry.value.IsString() ? std::string(entry.value.GetString(), entry.value.GetStringLength())
                                               : std::string();
                    backup->presetKeys[number] = key;
                }
            }
            try {
                // A record without a usable list object is upgraded first, whatever its version
                // says.
                if (!hasList)
                    migrateBackup(backup);
                // A backup whose data file cannot be opened is left out of the tree, but its
                // record stays in the index.
                if (!std::ifstream(backup->dataPath, std::ios::binary))
                    continue;
                if (recordVersion.empty() || recordVersion != version)
                    migrateBackup(backup);
                else
                    backup->backupVersion = recordVersion;
                auto node = std::make_shared<PresetList::BackupNode>(backup);
                // The presets are added before the node is placed, so a backup that throws here
                // never reaches the tree.
                addPresetsToBackupNode(backup, node);
                placeLocked(node, backup);
            } catch (const std::exception&) {
                // One damaged backup does not hide the others.
                continue;
            }
        }
        if (hooks.backupCount)
            hooks.backupCount(count);
        publish();
    } catch (const std::exception&) {
    }
}

void BackupManager::migrateBackup(const std::shared_ptr<Backup>& backup)
{
    // Runs inside the start-up read, under the store's lock.
    fillBackupData(backup);
    updateLocked(backup);
}

std::shared_ptr<PresetList::Node> BackupManager::getBackupList()
{
    for (int attempt = 0; attempt < timing.listPollAttempts; ++attempt) {
        {
            // Held only for the test, not during the sleep, so restoreFromDB can get the lock. A
            // caller that comes while the read is running blocks here until it ends. After the
            // last attempt the result is null.
            std::lock_guard lock(dataAccessMutex);
            if (backupRoot)
                return backupRoot;
        }
        std::this_thread::sleep_for(timing.listPollInterval);
    }
    return nullptr;
}

void BackupManager::readHeld(const std::function<void()>& read)
{
    // The tree from getBackupList is the live one, which adding and removing change; a walk
    // through it inside read sees no change halfway.
    std::lock_guard lock(dataAccessMutex);
    read();
}

std::string BackupManager::addToIndex(const std::shared_ptr<Backup>& backup)
{
    std::lock_guard lock(dataAccessMutex);
    return addToIndexLocked(backup);
}

std::string BackupManager::addToIndexLocked(const std::shared_ptr<Backup>& backup)
{
    // The id becomes a file name, so only the 36-character identifier form is accepted; a text
    // with a slash in it is not.
    if (!backup || !backup->data || !BackupLocations::isIdentifierText(backup->id))
        return {};
    if (!hasFolderFor("the backup is not stored"))
        return {};
    rapidjson::Document content;
    content.SetObject();
    // Format 1 has a mapper of its own and each other value takes the second one. Both are handed
    // presetKeys and presetsList, so this runs before the record below is built from them.
    if (backup->data->format == 1)
        BackupMapper::Kavrinth::storeData(backup->data, content, backup->presetKeys, backup->presetsList);
    else
        BackupMapper::MIDI_RC::storeData(backup->data, content, backup->presetKeys, backup->presetsList);
    const std::string dataPath = getStoragePath() + backup->id + ".vbkd";
    // The data file is written before the index, so a failure here leaves no record pointing to a
    // file that was not stored.
    if (!FileUtils::writeFileSafely(dataPath, serialise(content)))
        return {};

    ensureIndexLocked();
    auto& allocator = index->GetAllocator();
    Value record(rapidjson::kObjectType);
    record.AddMember("id", text(backup->id, allocator), allocator);
    record.AddMember("name", text(backup->name, allocator), allocator);
    record.AddMember("description", text(backup->description, allocator), allocator);
    record.AddMember("creationDate", text(backup->creationDate, allocator), allocator);
    record.AddMember("esn", text(backup->esn, allocator), allocator);
    // Stored as a plain integer; restoreFromDB casts it back and falls back to DC::None when it is
    // not one.
    record.AddMember("deviceType", static_cast<int>(backup->deviceType), allocator);
    record.AddMember("dataPath", text(dataPath, allocator), allocator);
    record.AddMember("presetsList", presetsListObject(backup, allocator), allocator);
    record.AddMember("backupVersion", text(version, allocator), allocator);
    // AddMember moves the record into the index, leaving the local value null, and appends it at
    // the end. The undo step below relies on that place when it removes the last member.
    index->AddMember(text(backup->id, allocator), record, allocator);
    if (!writeIndexLocked()) {
        // The record was never stored: take it back out of the index, and
        // its data file off the disk.
        index->RemoveMember(index->MemberEnd() - 1);
        std::remove(dataPath.c_str());
        return {};
    }
    backup->dataPath = dataPath;
    return dataPath;
}

bool BackupManager::addBackup(const std::shared_ptr<Backup>& backup)
{
    if (!backup || !backup->data)
        return false;
    {
        std::lock_guard lock(dataAccessMutex);
        const std::string path = addToIndexLocked(backup);
        if (path.empty())
            return false;
        backup->dataPath = path;
        auto node = std::make_shared<PresetList::BackupNode>(backup);
        // The backup is already on disk here, so it is placed before its presets are read: if
        // reading them throws, it still shows in the tree with those added so far.
        placeLocked(node, backup);
        try {
            addPresetsToBackupNode(backup, node);
        } catch (const std::exception&) {
        }
    }
    // Called after the lock is released, so a listener that reads the list does not find it held
    // by this call.
    publish();
    return true;
}

void BackupManager::update(const std::shared_ptr<Backup>& backup)
{
    std::lock_guard lock(dataAccessMutex);
    updateLocked(backup);
}

void BackupManager::updateLocked(const std::shared_ptr<Backup>& backup)
{
    if (!backup)
        return;
    ensureIndexLocked();
    auto& allocator = index->GetAllocator();
    auto found = index->FindMember(lookup(backup->id));
    if (found != index->MemberEnd() && found->value.IsObject()) {
        Value& record = found->value;
        // Name and description are only replaced where the record has them; a missing one is not
        // added.
        auto name = record.FindMember("name");
        if (name != record.MemberEnd())
            name->value = text(backup->name, allocator);
        auto description = record.FindMember("description");
        if (description != record.MemberEnd())
            description->value = text(backup->description, allocator);
        if (record.HasMember("presetsList")) {
            // Removed and added again, as the whole list is rebuilt from the backup. RemoveMember
            // moves the last member into the gap, so iterators taken earlier may now point to
            // another member.
            record.RemoveMember("presetsList");
            record.AddMember("presetsList", presetsListObject(backup, allocator), allocator);
        }
        // Looked up only after the list was replaced, for that reason. An old record without a
        // version gets one, and the next start then does not upgrade it again for its version.
        auto recordVersion = record.FindMember("backupVersion");
        if (recordVersion != record.MemberEnd())
            recordVersion->value = text(version, allocator);
        else
            record.AddMember("backupVersion", text(version, allocator), allocator);
    }
    if (writeIndexLocked())
        publish();
}

void BackupManager::removeBackup(const std::vector<std::string>& ids)
{
    bool written = false;
    {
        std::lock_guard lock(dataAccessMutex);
        ensureIndexLocked();
        for (const std::string& id : ids) {
            auto found = index->FindMember(lookup(id));
            // Index and tree are handled apart, so a record that never made it into the tree, such
            // as a damaged one, can still be removed. Unknown ids are passed over.
            if (found != index->MemberEnd())
                index->RemoveMember(found);
            auto node = backupNodes.find(id);
            if (node == backupNodes.end())
                continue;
            if (auto parent = node->second->parent.lock()) {
                auto& children = parent->children;
                // The child is found by pointer, so another node with the same content stays. The
                // map entry is erased last, as it is what keeps the node alive through these
                // steps.
                auto child = std::find(children.begin(), children.end(), node->second);
                if (child != children.end())
                    children.erase(child);
            }
            node->second->parent.reset();
            backupNodes.erase(node);
        }
        // One write covers all ids. Listeners are told only if it succeeded, though the index and
        // tree in memory have changed either way.
        written = writeIndexLocked();
    }
    if (written)
        publish();
}

void BackupManager::cancellAllProcess()
{
    cancelled = true;
    // Taking the lock waits until a running read or write has let go of it. The flag is set first,
    // so a read leaves at its next record rather than finishing the index.
    std::lock_guard lock(dataAccessMutex);
}

void BackupManager::addPresetsToBackupNode(const std::shared_ptr<Backup>& backup,
                                           const std::shared_ptr<PresetList::Node>& node)
{
    if (!backup || !node)
        return;
    fillBackupData(backup);
    // Without data the node gets no children, and the backup shows as an empty folder.
    if (!backup->data)
        return;
    node->isFolded = true;
    const DC::DeviceType type = backup->deviceType;
    for (const auto& [number, presetName] : backup->presetsList) {
        auto preset = std::make_shared<Preset>();
        preset->number = number;
        preset->setName(presetName, false);
        preset->deviceType = type;
        const std::string& presetText = backup->data->presets[number];
        // Models with image presets keep them as hexadecimal text, which is turned into bytes for
        // the legacy parser. The others hold JSON text, taken as it is. A preset the legacy parser
        // rejects is skipped, and the rest are still added.
        if (DC::profileOf(type).presets.image) {
            try {
                JSON_Parser_Legacy::parseLegacyPreset(preset, BackupMapper::bytesFromHexText(presetText));
            } catch (...) {
                continue;
            }
        } else {
            preset->setJsonParameters(presetText);
            // These models have the engine parsed out of the preset text; for the others it is a
            // parameter, looked up under the model's engine id. If that parameter is absent, the
            // preset keeps the engine it was created with.
            if (DC::DeviceTypes::isJQDevice(type)) {
                preset->engine = JSON_Parser::parseEngineFromPreset(presetText);
            } else {
                const auto values = preset->getParameters();
                auto engine = values.find(Engine::getEngineId(type));
                if (engine != values.end())
                    preset->engine = Engine::getEngine(engine->second, type).id;
            }
        }
        node->addChild(std::make_shared<PresetList::PresetNode>(preset));
    }
}
