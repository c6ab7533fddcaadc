/*
 * Plays a pedal's file system in answer to complete frames, keeping a map of full paths and, once
 * a folder is chosen, the same tree on disk. handle checks a frame's header and passes it to the
 * listing, request or block code, all of which share state under one mutex. A listing is cut into
 * parts when it is opened and given out one part per request. A "write" request opens an upload;
 * block 0 has to be metadata, data blocks follow, and the end mark puts the file into the map. The
 * mutex is not recursive, so the private methods expect it to be held and must not call the public
 * ones that take it.
 */
#include "JsonFileSystem.h"

#include "Json/RapidJson.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace PedalSim {

namespace {

constexpr unsigned char kListing = 0x50, kJson = 0x39, kFileTarget = 0x08;
constexpr unsigned char kExec = 0x05, kSet = 0x01, kAck = 0x7E, kNack = 0x7F;
constexpr unsigned char kFull = 0x02, kLast = 0x01;
constexpr std::size_t kBlock = 512;
constexpr std::size_t kMaxFolders = 60, kMaxFilesPerFolder = 50;
const std::string kFactory = "/ir/FACTORY";

// "/ir/hall" gives "/ir"; a top-level path such as "/ir", or one without a slash, gives "/", which
// is where the loops that climb the tree stop.
std::string parentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string member(const rapidjson::Document& document, const char* name)
{
    const auto it = document.FindMember(name);
    return it != document.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

// An absolute path with no empty, "." or ".." part.
bool wellFormed(const std::string& path)
{
    if (path.size() < 2 || path.front() != '/' || path.back() == '/')
        return false;
    // Each pass takes the text up to the next slash. For "/ir/a" the parts are "ir" and "a", and
    // start then becomes 6, past the size of 5; "/ir//a" yields an empty part and is refused.
    std::size_t start = 1;
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

namespace fs = std::filesystem;

bool underTree(const std::string& path) { return path.rfind("/ir/", 0) == 0; }

bool inFactory(const std::string& path) { return path == kFactory || path.rfind(kFactory + "/", 0) == 0; }

// A metadata block: 512 bytes, the gain record's text, zero bytes after it.
bool validMeta(const Message& block, std::string& text)
{
    if (block.size() != kBlock)
        return false;
    // The text runs to the first zero byte, or through all 512 bytes when there is none.
    const auto end = std::find(block.begin(), block.end(), 0);
    if (std::any_of(end, block.end(), [](unsigned char b) { return b != 0; }))
        return false;
    text.assign(block.begin(), end);
    if (text.rfind(R"({"magic":"Velmora",)", 0) != 0)
        return false;
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    // HasMember goes before each lookup because RapidJSON's operator[] asserts that the member
    // exists.
    return !document.HasParseError() && document.IsObject() && document.HasMember("level") &&
           document["level"].IsNumber() && document.HasMember("base") && document["base"].IsNumber() &&
           document.HasMember("adj") && document["adj"].IsInt();
}

} // namespace

// The starting tree is in memory only, as dir_ is still empty; useFolder later writes it out or
// replaces it with what the disk holds.
JsonFileSystem::JsonFileSystem(std::uint16_t fidpid) : fidpid_(fidpid)
{
    addFolder("/ir/FACTORY");
    addFile("/ir/FACTORY/PLATE");
    addFile("/ir/hall");
}

// A group is one byte of top bits and up to seven data bytes; the last group may be shorter. Bit 6
// belongs to the first data byte, bit 5 to the second: 40 01 02 unpacks to 81 02.
Message JsonFileSystem::unpack(const Message& packed)
{
    Message out;
    for (std::size_t group = 0; group < packed.size(); group += 8) {
        const unsigned char high = packed[group];
        const std::size_t end = std::min(group + 8, packed.size());
        for (std::size_t k = group + 1; k < end; ++k) {
            const bool top = (high >> (6 - (k - group - 1))) & 1;
            out.push_back(static_cast<unsigned char>((packed[k] & 0x7F) | (top ? 0x80 : 0)));
        }
    }
    return out;
}

void JsonFileSystem::setOptions(Options options)
{
    std::lock_guard lock(mutex_);
    options_ = options;
}

void JsonFileSystem::silenceUploadFromBlock(int index)
{
    std::lock_guard lock(mutex_);
    silenceFrom_ = index;
}

void JsonFileSystem::delayUploadBlockAnswer(int index, std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    delayBlock_ = index;
    blockDelay_ = delay;
}

// The path has to begin with "/ir/", which request makes sure of before anything touches the disk.
// "/ir/hall" becomes DIR/meta/hall.json.
std::string JsonFileSystem::metaPath(const std::string& path) const
{
    return dir_ + "/meta/" + path.substr(std::string("/ir/").size()) + ".json";
}

std::string JsonFileSystem::useFolder(const std::string& dir)
{
    std::lock_guard lock(mutex_);
    std::error_code error;
    const fs::path root = fs::path(dir) / "ir";
    fs::create_directories(root, error);
    if (error || !fs::is_directory(root))
        return "cannot use " + root.string() + (error ? ": " + error.message() : std::string());
    dir_ = fs::absolute(dir, error).lexically_normal().string();
    while (dir_.size() > 1 && dir_.back() == '/')
        dir_.pop_back();
    // What an upload left unfinished is no file.
    fs::remove(dir_ + "/.upload", error);
    if (fs::is_empty(root, error)) {
        // The map is sorted and a folder's path is a prefix of the paths in it, so a folder is
        // made before the files inside it are opened.
        for (const auto& [path, entry] : entries_) {
            if (entry.folder)
                fs::create_directories(diskPath(path), error);
            else
                std::ofstream(diskPath(path), std::ios::binary);
        }
        return {};
    }
    readFolder();
    return {};
}

void JsonFileSystem::readFolder()
{
    entries_.clear();
    entries_["/ir"].folder = true;
    std::error_code error;
    // The lambda gets itself as an argument to recurse, since it cannot name itself. Only folders
    // directly in DIR/ir are opened (depth 0); a folder inside one becomes an entry, but its
    // contents are not read.
    const auto add = [&](const fs::directory_entry& item, const std::string& path, auto& self, int depth) -> void {
        if (item.is_directory(error)) {
            entries_[path].folder = true;
            if (depth == 0)
                for (const auto& inner : fs::directory_iterator(item.path(), error))
                    self(inner, path + "/" + inner.path().filename().string(), self, depth + 1);
        } else if (item.is_regular_file(error)) {
            entries_[path] = Entry{false, static_cast<std::uint64_t>(item.file_size(error))};
        }
    };
    for (const auto& item : fs::directory_iterator(dir_ + "/ir", error))
        add(item, "/ir/" + item.path().filename().string(), add, 0);
}

// A write over an existing file passes that file's path, so its old bytes do not count. With a
// capacity of 1000, 400 bytes in other files and 512 received, a block of 100 makes 1012 and is
// refused.
std::uint64_t JsonFileSystem::storedBytes(const std::string& except) const
{
    std::uint64_t total = 0;
    for (const auto& [path, entry] : entries_)
        if (!entry.folder && path != except)
            total += entry.size;
    return total;
}

void JsonFileSystem::refuseNextCommands(int count)
{
    std::lock_guard lock(mutex_);
    refuseCommands_ = std::max(0, count);
}

void JsonFileSystem::holdNextAnswer()
{
    std::lock_guard lock(mutex_);
    holdNext_ = true;
}

// The held request keeps the mutex until its answer starts waiting in handle. Once this returns
// true, the change to the tree has therefore been made or refused, and exists can check it.
bool JsonFileSystem::waitUntilHolding(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    return heldChanged_.wait_for(lock, limit, [&] { return holding_; });
}

// Clearing holdNext_ too cancels a hold that no request has met yet.
void JsonFileSystem::releaseHeldAnswer()
{
    std::lock_guard lock(mutex_);
    holdNext_ = false;
    holding_ = false;
    heldChanged_.notify_all();
}

void JsonFileSystem::addFolder(const std::string& path)
{
    std::lock_guard lock(mutex_);
    for (std::string at = path; at != "/"; at = parentOf(at))
        entries_[at].folder = true;
}

void JsonFileSystem::addFile(const std::string& path)
{
    std::lock_guard lock(mutex_);
    for (std::string at = parentOf(path); at != "/"; at = parentOf(at))
        entries_[at].folder = true;
    entries_[path].folder = false;
}

bool JsonFileSystem::exists(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    return entries_.count(path) != 0;
}

bool JsonFileSystem::isFolder(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(path);
    return it != entries_.end() && it->second.folder;
}

std::vector<JsonFileSystem::Upload> JsonFileSystem::uploads() const
{
    std::lock_guard lock(mutex_);
    return uploads_;
}

std::vector<std::string> JsonFileSystem::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> JsonFileSystem::childrenOf(const std::string& folder) const
{
    std::vector<std::string> out;
    for (const auto& [path, entry] : entries_)
        if (parentOf(path) == folder)
            out.push_back(path);
    return out;
}

std::size_t JsonFileSystem::countIn(const std::string& folder, bool folders) const
{
    std::size_t count = 0;
    for (const auto& [path, entry] : entries_)
        if (entry.folder == folders && parentOf(path) == folder)
            ++count;
    return count;
}

bool JsonFileSystem::parentExists(const std::string& path) const
{
    // "/" has no entry of its own, so it is accepted without a lookup; a parent that is a file
    // counts as missing.
    const std::string parent = parentOf(path);
    if (parent == "/")
        return true;
    const auto it = entries_.find(parent);
    return it != entries_.end() && it->second.folder;
}

Message JsonFileSystem::reply(std::uint8_t status, std::uint8_t result, const std::string& text) const
{
    Message m{0xF0,
              0x00,
              0x01,
              0x55,
              static_cast<unsigned char>(fidpid_ >> 8),
              static_cast<unsigned char>(fidpid_ & 0xFF),
              kListing,
              status,
              result};
    m.insert(m.end(), text.begin(), text.end());
    m.push_back(0xF7);
    return m;
}

Message JsonFileSystem::acknowledge(bool ok) const
{
    Message m{
        0xF0,  0x00, 0x01, 0x55, static_cast<unsigned char>(fidpid_ >> 8), static_cast<unsigned char>(fidpid_ & 0xFF),
        kJson, 0x7F};
    if (ok)
        m.insert(m.end(), {kAck, kFileTarget, 0x01});
    else
        m.push_back(kNack);
    m.push_back(0xF7);
    return m;
}

// The parts are all built here, so a change to the tree between two part requests does not show in
// a listing already open. Opening another listing drops the parts that are left.
Message JsonFileSystem::listing(const std::string& path)
{
    parts_.clear();
    nextPart_ = 0;
    partsSent_ = 0;
    const auto folder = entries_.find(path);
    if (folder == entries_.end() || !folder->second.folder) {
        listing_ = false;
        return reply('F', 1);
    }
    const auto children = childrenOf(path);
    // At least one entry per part, as a step of zero would keep the loop below from ending. Ten
    // children at 4 per part give parts of 4, 4 and 2.
    const auto per = static_cast<std::size_t>(std::max(1, options_.entriesPerPart));
    for (std::size_t first = 0; first < children.size(); first += per) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        writer.Key("dir");
        writer.StartArray();
        for (std::size_t i = first; i < std::min(first + per, children.size()); ++i) {
            writer.StartObject();
            writer.Key("fn");
            writer.String(nameOf(children[i]).c_str());
            writer.Key("attr");
            writer.Int(entries_[children[i]].folder ? 1 : 0);
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
        parts_.emplace_back(buffer.GetString(), buffer.GetSize());
    }
    // An empty folder makes no parts and is finished at once with result 0, while a missing path
    // or a file gets result 1 above.
    listing_ = !parts_.empty();
    return reply(listing_ ? 'E' : 'F', 0);
}

Message JsonFileSystem::nextPart(bool& answer)
{
    // Checked before anything else, so the closing 'F' is withheld too. With silentAfterPart at 2,
    // two parts are sent and the third request gets nothing.
    answer = !(options_.silentAfterPart >= 0 && partsSent_ >= options_.silentAfterPart);
    if (!answer)
        return {};
    // The final part still goes out with 'E'; 'F' comes with the request after it.
    if (!listing_ || nextPart_ >= parts_.size()) {
        listing_ = false;
        return reply('F', 0);
    }
    ++partsSent_;
    return reply('E', 0, parts_[nextPart_++]);
}

Message JsonFileSystem::request(const std::string& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject())
        return acknowledge(false);
    const std::string cmd = member(document, "cmd");
    const std::string src = member(document, "src");
    const std::string dst = member(document, "dst");
    // Recorded before the checks below, so requests that end in a NACK are in the list as well.
    requests_.push_back(cmd);
    // This comes before the refusal below, so a request that will be refused can be held too. Only
    // the answer is held, in handle; the request itself is dealt with now.
    if ((cmd == "mkdir" || cmd == "remove" || cmd == "move") && holdNext_) {
        holdNext_ = false;
        holding_ = true;
        heldChanged_.notify_all();
    }
    if ((cmd == "mkdir" || cmd == "remove" || cmd == "move") && refuseCommands_ > 0) {
        --refuseCommands_;
        return acknowledge(false);
    }
    // Kept in a folder, nothing outside the tree is touched.
    if (onDisk() && ((!src.empty() && !underTree(src)) || (!dst.empty() && !underTree(dst))))
        return acknowledge(false);
    std::error_code error;
    if (cmd == "mkdir") {
        // The limit counts the folders directly in "/ir", the factory folder among them: with 59
        // there one more is made, with 60 it is refused.
        if (!wellFormed(src) || entries_.count(src) || !parentExists(src) || countIn("/ir", true) >= kMaxFolders)
            return acknowledge(false);
        if (onDisk() && !fs::create_directory(diskPath(src), error))
            return acknowledge(false);
        entries_[src].folder = true;
        return acknowledge(true);
    }
    if (cmd == "remove") {
        if (!entries_.count(src) || inFactory(src))
            return acknowledge(false);
        if (onDisk()) {
            // A file's metadata is meta/<name>.json, a folder's is the directory meta/<name>. Both
            // are tried, and removing one that is absent does nothing.
            fs::remove_all(diskPath(src), error);
            fs::remove(metaPath(src), error);
            fs::remove_all(dir_ + "/meta/" + src.substr(4), error);
        }
        // The slash after src keeps "/ir/hall2" in place when "/ir/hall" is removed.
        std::erase_if(entries_, [&](const auto& e) { return e.first == src || e.first.rfind(src + "/", 0) == 0; });
        return acknowledge(true);
    }
    if (cmd == "move") {
        if (!entries_.count(src) || inFactory(src) || !wellFormed(dst) || entries_.count(dst) || !parentExists(dst))
            return acknowledge(false);
        if (onDisk()) {
            // Renamed on disk before the map changes, so a failure here leaves the map as it was.
            fs::rename(diskPath(src), diskPath(dst), error);
            if (error)
                return acknowledge(false);
            for (const auto& [from, to] : {std::pair{metaPath(src), metaPath(dst)},
                                           std::pair{dir_ + "/meta/" + src.substr(4), dir_ + "/meta/" + dst.substr(4)}})
                if (fs::exists(from, error)) {
                    fs::create_directories(fs::path(to).parent_path(), error);
                    fs::rename(from, to, error);
                }
        }
        // Renamed entries are collected apart, so the loop cannot meet them again under their new
        // paths. Moving "/ir/a" to "/ir/b" turns "/ir/a/x" into "/ir/b" plus "/x".
        std::map<std::string, Entry> moved;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->first == src || it->first.rfind(src + "/", 0) == 0) {
                moved[dst + it->first.substr(src.size())] = it->second;
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        entries_.merge(moved);
        return acknowledge(true);
    }
    if (cmd == "write") {
        const auto existing = entries_.find(dst);
        if (!wellFormed(dst) || !parentExists(dst) || (existing != entries_.end() && existing->second.folder))
            return acknowledge(false);
        // A new file needs room in its folder; one written over takes none.
        if (existing == entries_.end() && countIn(parentOf(dst), false) >= kMaxFilesPerFolder)
            return acknowledge(false);
        // The map is left alone until the end mark, so a file being written over stays as it is
        // meanwhile. Blocks go to the newest upload, so a new "write" takes over from an
        // unfinished one and also ends its silence.
        uploads_.push_back(Upload{dst, {}, {}, false});
        if (onDisk())
            std::ofstream(dir_ + "/.upload", std::ios::binary | std::ios::trunc);
        silent_ = false;
        writing_ = true;
        blocks_ = 0;
        lastBlock_ = false;
        return acknowledge(true);
    }
    return acknowledge(false);
}

std::optional<Message> JsonFileSystem::block(std::uint8_t idx, const Message& data)
{
    if (silent_)
        return std::nullopt;
    if (!writing_ || data.size() < 4 || data[0] != 0 || data[1] != 0)
        return acknowledge(false);
    // The length comes in two seven-bit halves and counts unpacked bytes: 04 00 is 4 << 7 = 512,
    // and 03 68 is 384 + 104 = 488.
    const std::size_t length = (static_cast<std::size_t>(data[2]) << 7) | data[3];
    const Message bytes = unpack(Message(data.begin() + 4, data.end()));
    if (bytes.size() != length)
        return acknowledge(false);
    Upload& upload = uploads_.back();
    // Used up once it fires, so the next upload is answered again. The end mark can meet it too:
    // when the index equals the number of blocks sent, the end mark goes unanswered and the file
    // never enters the map.
    if (silenceFrom_ >= 0 && blocks_ >= silenceFrom_) {
        silenceFrom_ = -1;
        silent_ = true;
        return std::nullopt;
    }
    // The length of 0 tells the end mark from a short last block. 1000 bytes come as 512, then 488
    // with idx 01, then the end mark; 1024 bytes come as two full blocks and the end mark.
    if (idx == kLast && length == 0) {
        // End of the data: the file is there, whole or not.
        writing_ = false;
        upload.ended = true;
        if (onDisk()) {
            std::error_code error;
            fs::rename(dir_ + "/.upload", diskPath(upload.path), error);
            if (error)
                return acknowledge(false);
            fs::create_directories(fs::path(metaPath(upload.path)).parent_path(), error);
            std::ofstream(metaPath(upload.path), std::ios::binary | std::ios::trunc) << upload.meta;
        }
        entries_[upload.path] = Entry{false, upload.content.size()};
        return acknowledge(true);
    }
    // Counted before the checks below, so a refused block uses up its number too. The end mark is
    // not counted.
    const int index = blocks_++;
    if (index == delayBlock_) {
        delayBlock_ = -1;
        delayAnswer_ = true;
    }
    if (index == options_.refuseBlock)
        return acknowledge(false);
    // The memory is full.
    if (index > 0 && options_.capacity >= 0 &&
        storedBytes(upload.path) + upload.content.size() + bytes.size() > static_cast<std::uint64_t>(options_.capacity))
        return acknowledge(false);
    // The metadata goes to upload.meta and not into the content, so it adds nothing to the file's
    // size.
    if (index == 0)
        return acknowledge(idx == kFull && validMeta(bytes, upload.meta));
    const bool full = idx == kFull && length == kBlock;
    const bool last = idx == kLast && length < kBlock;
    // After a short block only the end mark is accepted.
    if (upload.meta.empty() || lastBlock_ || !(full || last))
        return acknowledge(false);
    lastBlock_ = last;
    upload.content.insert(upload.content.end(), bytes.begin(), bytes.end());
    if (onDisk())
        std::ofstream(dir_ + "/.upload", std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return acknowledge(true);
}

// An empty optional and an empty list differ: the first says the frame is not for this file
// system, the second that it was taken but gets no answer.
std::optional<std::vector<Message>> JsonFileSystem::handle(const Message& m)
{
    if (m.size() < 8 || m[0] != 0xF0 || m.back() != 0xF7 || m[1] != 0x00 || m[2] != 0x01 || m[3] != 0x55 ||
        m[4] != (fidpid_ >> 8) || m[5] != (fidpid_ & 0xFF))
        return std::nullopt;
    std::unique_lock lock(mutex_);
    if (m[6] == kListing) {
        if (m[7] == 0x00) {
            rapidjson::Document document;
            // The last byte is F7, so a 00 at m[7] means at least nine bytes, and this range is
            // valid even when it is empty.
            const std::string json(m.begin() + 8, m.end() - 1);
            document.Parse(json.c_str(), json.size());
            if (document.HasParseError() || !document.IsObject() || member(document, "cmd") != "dir")
                return std::vector<Message>{reply('F', 1)};
            requests_.push_back("dir");
            return std::vector<Message>{listing(member(document, "path"))};
        }
        if (m.size() == 11 && m[7] == 0x01 && m[8] == 0x02 && m[9] == 0x00) {
            requests_.push_back("dirnext");
            bool answer = true;
            Message part = nextPart(answer);
            return answer ? std::vector<Message>{part} : std::vector<Message>{};
        }
        return std::vector<Message>{};
    }
    if (m[6] != kJson || m.size() < 12 || m[9] != kFileTarget)
        return std::nullopt;
    if (m[8] == kExec && m[10] == 0x01) {
        Message answer = request(std::string(m.begin() + 11, m.end() - 1));
        // Waiting gives up the mutex, which lets releaseHeldAnswer in from another thread.
        // Requests that are not held find the condition true and go straight on.
        heldChanged_.wait(lock, [&] { return !holding_; });
        return std::vector<Message>{answer};
    }
    if (m[8] == kSet && (m[10] == kFull || m[10] == kLast)) {
        auto answer = block(m[10], Message(m.begin() + 11, m.end() - 1));
        // The block has already been processed; only its answer is late. Clearing the flag here
        // limits the delay to one answer.
        if (std::exchange(delayAnswer_, false)) {
            const auto until = std::chrono::steady_clock::now() + blockDelay_;
            // The condition looks at the clock, so a notify from releaseHeldAnswer does not cut
            // the delay short.
            heldChanged_.wait_until(lock, until, [&] { return std::chrono::steady_clock::now() >= until; });
        }
        return answer ? std::vector<Message>{*answer} : std::vector<Message>{};
    }
    return std::vector<Message>{acknowledge(false)};
}

} // namespace PedalSim
