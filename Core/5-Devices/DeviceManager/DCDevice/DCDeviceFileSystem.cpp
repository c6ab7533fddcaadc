// The Cendral JQ's file system: folder listings, the impulse-response tree,
// making, removing and moving entries, and uploading a file.

#include "DeviceManager/DCDevice/DCDevice.h"
#include "Profiles/ModelProfile.h"

#include "DataManager/PresetList/PresetList.h"
#include "DeviceManager/DCDevice/FileCommand.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "Parsers/JSON_Parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace DC {

namespace {

using std::chrono::milliseconds;

// These are the limits handed to exchange for one request each, so a long listing may take many
// times kDirNextWait in all.
constexpr milliseconds kDirWait{2000};
constexpr milliseconds kDirNextWait{1000};
constexpr milliseconds kFolderOperationWait{500};
constexpr milliseconds kCancelWait{2000};
// Time an upload step may spend queued behind the command in flight before
// the connection sends it.
constexpr milliseconds kQueueMargin{2000};
// A listing that has not ended after this many parts is given up.
constexpr int kMaxListingParts = 4096;
// The block also counts in the upload's total: a local file of 1536 bytes makes a total of 2048,
// and the first progress report is 0.25.
constexpr std::size_t kMetaBlockSize = 512;

const char* const kNotConnected = "The pedal is not connected";
const char* const kWasDisconnected = "The pedal was disconnected";

// A file-system request succeeded only when the pedal acknowledged it or
// answered with a file-system reply; a refusal or no answer is a failure.
bool fileSystemAccepted(const std::shared_ptr<MidiCommand>& reply)
{
    // A request without an answer leaves the pointer null, hence the test before the fields are
    // read. A SET reply with another target than FILE counts as a failure.
    return reply && (reply->cmd == CMD::ACK || (reply->cmd == CMD::SET && reply->tgt == TGT::FILE));
}

// A name the pedal may hold: not empty, not "." or "..", and without a
// separator or a control character.
bool isValidEntryName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        // Plain char may be signed, and the bytes of a UTF-8 letter would then be negative and
        // fall below 0x20. Compared as unsigned, 0xC3 is 195 and the name passes.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

std::string withoutTrailingSlashes(std::string path)
{
    // The size test keeps the root: "/ir//" becomes "/ir", while "/" stays "/" and an empty path
    // stays empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// An absolute path of valid names ("/ir/HALL"); a trailing "/" is allowed.
bool isValidPedalPath(const std::string& path)
{
    const std::string trimmed = withoutTrailingSlashes(path);
    // The bare root "/" is refused here, so it can be neither removed nor moved.
    if (trimmed.size() < 2 || trimmed.front() != '/')
        return false;
    std::size_t start = 1;
    while (start <= trimmed.size()) {
        // A missing separator gives npos, the largest value, which min turns into the path's
        // length. For "/ir/HALL" the pieces are 1 to 3 ("ir") and 4 to 8 ("HALL"), then start is 9
        // and the loop ends. A doubled slash inside the path yields an empty piece, which is
        // refused.
        const std::size_t end = std::min(trimmed.find('/', start), trimmed.size());
        if (!isValidEntryName(trimmed.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// Trims the folder first, so "/ir/" and "/ir" both give "/ir/HALL" for the name HALL.
std::string joinPath(const std::string& folder, const std::string& name)
{
    return withoutTrailingSlashes(folder) + "/" + name;
}

// The pedal keeps a file under its name without the last extension:
// /ir/ROOM/A.B is written as /ir/ROOM/A, /ir/HALL stays /ir/HALL.
std::string pedalFileName(const std::string& destination)
{
    // The dot is looked for after the last slash only, so a dot in a folder's name stays:
    // /ir/A.B/C is returned unchanged.
    const std::size_t slash = destination.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : destination.substr(0, slash);
    std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A dot in first place is no extension: ".B" keeps its whole name instead of becoming empty,
    // and "A.B.C" loses only ".C".
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return folder + "/" + name;
}

std::string fixedSix(float value)
{
    char digits[64];
    // std::to_chars ignores the locale, so the decimal mark is a point everywhere. The longest
    // finite float needs a sign, 39 digits, the point and six decimals, 47 characters, which fit
    // in the 64. The buffer gets no terminating zero, so the string is built from the end pointer.
    const auto result =
        std::to_chars(digits, digits + sizeof digits, static_cast<double>(value), std::chars_format::fixed, 6);
    return result.ec == std::errc() ? std::string(digits, result.ptr) : std::string("0.000000");
}

// The metadata block that leads every uploaded file: the gain record as
// JSON, zero-padded to 512 bytes. Numbers are written in the "C" form
// whatever the process's locale.
Bytes korverbMetaBlock(const KorverbMeta& meta)
{
    // Converting a float outside the integer's range is undefined in C++, so the value is cut to a
    // whole number and clamped to 32 bits first: 2.9 gives 2, -2.9 gives -2 and 1e12 gives
    // 2147483647. Infinity and NaN give 0.
    long long adj = 0;
    if (std::isfinite(meta.adj))
        adj =
            static_cast<long long>(std::clamp(std::trunc(static_cast<double>(meta.adj)), -2147483648.0, 2147483647.0));
    const std::string text = std::string(R"({"magic":"Velmora","level":)") + fixedSix(meta.level) + R"(,"base":)" +
                             fixedSix(meta.base) + R"(,"adj":)" + std::to_string(adj) + "}";
    Bytes block(kMetaBlockSize, 0);
    std::copy_n(text.begin(), std::min(text.size(), kMetaBlockSize), block.begin());
    return block;
}

} // namespace

// Keeps the pedal's ports from the scanner and polling stopped while a
// file-system job runs, on every way out of it.
class DCDevice::FileSystemSession {
public:
    // Construction and destruction must stay paired, as each retain of the scanner block is
    // matched by one release. Stopping happens in the constructor, so a job already runs with
    // polling stopped, and an exception in the job still restarts it.
    FileSystemSession(DCDevice& device, MidiDevice& midi) : device_(device), midi_(midi)
    {
        midi_.retainScanerBlock();
        device_.stopPolling();
    }
    ~FileSystemSession()
    {
        midi_.releaseScanerBlock();
        device_.startPolling();
    }
    // A copy would release the scanner block and start polling a second time.
    FileSystemSession(const FileSystemSession&) = delete;
    FileSystemSession& operator=(const FileSystemSession&) = delete;

private:
    // Plain references: whoever makes a session must keep the device and the connection alive
    // until it ends. runFileSystemJob does so with its two shared pointers.
    DCDevice& device_;
    MidiDevice& midi_;
};

// Throws on the caller's own thread before anything is queued, so the caller's callback is not
// called in that case.
void DCDevice::requireFileSystem(const char* operation) const
{
    if (!profileOf(mDeviceType.load()).protocol.hasFileSystem)
        throw std::runtime_error(std::string(operation) + " not supported for this device");
}

// Runs a job on the file-system queue with the device and its connection. The job returns the
// function that reports its end, or an empty one to report nothing. Without a device or a
// connection the job is not run and `unavailable` is called instead.
void DCDevice::runFileSystemJob(std::function<std::function<void()>(DCDevice&, MidiDevice&)> job,
                                std::function<void()> unavailable)
{
    // Only a weak reference waits in the queue, so pending jobs do not keep a device alive. The
    // connection is likewise looked up when the job starts, not when it was queued.
    std::weak_ptr<BaseDevice> weak = weak_from_this();
    mFileSystemQueue->async([weak, job = std::move(job), unavailable = std::move(unavailable)] {
        auto self = std::dynamic_pointer_cast<DCDevice>(weak.lock());
        const auto midi = self ? self->connection() : nullptr;
        if (!midi) {
            if (unavailable)
                unavailable();
            return;
        }
        // Declared outside the inner block, so that it outlives the session and can run after the
        // session's destructor.
        std::function<void()> finish;
        {
            FileSystemSession session(*self, *midi);
            finish = job(*self, *midi);
        }
        // The caller hears of the end once the ports and polling are back.
        if (finish)
            finish();
    });
}

// ---- folders

bool DCDevice::getFolder(const std::string& path, const std::shared_ptr<PresetList::Node>& node, std::string& error)
{
    // On failure the reason is appended to `error`, and what earlier parts put into the node stays
    // there.
    const std::string failed = "Failed to load folder: " + path + "\n";
    const auto midi = connection();
    const auto ask = [&](std::shared_ptr<MidiCommand> command, milliseconds limit) {
        return midi ? exchange(midi, command, "getFolder", limit).reply : nullptr;
    };
    const auto frameOf = [](const std::shared_ptr<MidiCommand>& reply) {
        // A reply of another kind becomes an empty frame, which isPart then rejects by its size.
        return std::dynamic_pointer_cast<FileCommand>(reply) ? reply->payload : Bytes{};
    };
    const auto isPart = [](const Bytes& bytes) {
        return bytes.size() > FileCommand::resultByte && bytes[MidiProtocol::CodeByte] == MidiProtocol::FileSystemReply;
    };

    auto dir = std::make_shared<FileCommand>(FileComandType::Dir, path, "", Bytes{});
    const auto first = ask(dir, kDirWait);
    if (!first) {
        error += failed + "The pedal did not answer the listing request";
        return false;
    }
    const Bytes opening = frameOf(first);
    // The opening answer only tells whether parts follow; its own content is not parsed. If it
    // does not announce more, the folder is taken as listed and the method returns true.
    bool done = !(isPart(opening) && opening[FileCommand::statusByte] == FileCommand::moreToCome);

    for (int part = 0; !done; ++part) {
        // The counter also rises for replies that are skipped with `continue`, so a pedal that
        // keeps sending something else cannot hold the loop forever.
        if (part == kMaxListingParts) {
            error += failed + "The listing did not end";
            return false;
        }
        auto next = std::make_shared<FileCommand>(FileComandType::DirNext, "", "", Bytes{});
        const auto reply = ask(next, kDirNextWait);
        if (!reply) {
            error += failed + "The pedal stopped answering the listing";
            return false;
        }
        const Bytes bytes = frameOf(reply);
        if (!isPart(bytes))
            continue;
        // Set before the content is looked at, so a finishing part ends the loop although its own
        // payload is skipped. A part with another status, or with a non-zero result, is passed
        // over and the next one is asked for.
        done = bytes[FileCommand::statusByte] == FileCommand::finished;
        if (bytes[FileCommand::statusByte] != FileCommand::moreToCome || bytes[FileCommand::resultByte] != 0)
            continue;
        std::string text(bytes.begin() + FileCommand::resultByte + 1, bytes.end() - 1);
        std::erase(text, '\0');
        try {
            // Each part is parsed by itself into the same node, so text is not gathered across
            // parts. One part that fails to parse ends the whole listing, with its text in the
            // error.
            JSON_Parser::parsFiles(text, node);
        } catch (const std::exception&) {
            error += failed + text;
            return false;
        }
    }
    return true;
}

// Lists /ir and then each user folder directly in it, one level deep. On success `done` gets the
// tree and no error; on failure it gets the tree as far as it was read, plus the reason. Once a
// cancel is noticed, `done` is not called.
void DCDevice::getFileTree(std::function<void(std::shared_ptr<PresetList::Node>, std::optional<std::string>)> done,
                           std::shared_ptr<std::atomic<bool>> cancel)
{
    requireFileSystem("getFileTree");
    // Shared, so the job and the not-connected path use the same callback object.
    auto report = std::make_shared<decltype(done)>(std::move(done));
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    auto makeRoot = [] {
        auto root = std::make_shared<PresetList::FolderNode>("ir");
        root->setFolderType(PresetList::FolderType::User);
        root->path = "/ir";
        return root;
    };
    runFileSystemJob(
        [report, cancelled, makeRoot](DCDevice& self, MidiDevice&) -> std::function<void()> {
            const std::shared_ptr<PresetList::Node> root = makeRoot();
            auto error = std::make_shared<std::string>();
            const auto fail = [report, root, error]() -> std::function<void()> {
                return [report, root, error] {
                    if (*report)
                        (*report)(root, *error);
                };
            };
            // Cancelling is looked at between listings only; one under way runs to its end first.
            // The empty function returned here is what keeps runFileSystemJob from reporting.
            if (cancelled())
                return nullptr;
            if (!self.getFolder(root->path, root, *error))
                return fail();
            for (const auto& child : root->getChilds()) {
                if (cancelled())
                    return nullptr;
                // A child that is no user folder is left as the root listing described it. The
                // first folder that fails ends the whole job, so later folders stay unread.
                if (child->nodeType == PresetList::UserFolder && !self.getFolder(child->path, child, *error))
                    return fail();
            }
            if (cancelled())
                return nullptr;
            return [report, root] {
                if (*report)
                    (*report)(root, std::nullopt);
            };
        },
        [report, cancelled, makeRoot] {
            if (!cancelled() && *report)
                (*report)(makeRoot(), std::string(kNotConnected));
        });
}

void DCDevice::queueFolderOperation(FileComandType type, const std::string& source, const std::string& destination,
                                    bool valid, std::function<void(bool)> finish)
{
    if (!valid) {
        log.opError_Info("Refused pedal path: " + source + (destination.empty() ? "" : " -> " + destination));
        // A refusal is reported through the same queue as a real result, so it takes its turn
        // behind jobs queued earlier. Nothing is sent to the pedal and polling is not touched.
        mFileSystemQueue->async([finish] { finish(false); });
        return;
    }
    runFileSystemJob(
        [type, source, destination, finish](DCDevice& self, MidiDevice& midi) -> std::function<void()> {
            auto command = std::make_shared<FileCommand>(type, source, destination, Bytes{});
            // A refusal by the pedal and a missing answer both end as false; the callback cannot
            // tell them apart.
            const bool ok = fileSystemAccepted(
                self.exchange(midi.shared_from_this(), command, "operator()", kFolderOperationWait).reply);
            return [finish, ok] { finish(ok); };
        },
        [finish] { finish(false); });
}

std::shared_ptr<CancelHandle> DCDevice::createFolder(const std::string& path, const std::string& name,
                                                     std::function<void(bool, const std::string&)> done)
{
    requireFileSystem("createFolder");
    // The name is checked by itself, because a joined path would hide a separator in it: "A/B" in
    // "/ir" would pass as the valid path /ir/A/B.
    queueFolderOperation(FileComandType::Mkdir, joinPath(path, name), "",
                         isValidEntryName(name) && isValidPedalPath(path), [done, name](bool ok) {
                             if (done)
                                 done(ok, name);
                         });
    return std::make_shared<CancelHandle>();
}

std::shared_ptr<CancelHandle> DCDevice::remove(const std::string& path, std::function<void(bool)> done)
{
    requireFileSystem("remove");
    queueFolderOperation(FileComandType::Remove, path, "", isValidPedalPath(path), [done](bool ok) {
        if (done)
            done(ok);
    });
    return std::make_shared<CancelHandle>();
}

std::shared_ptr<CancelHandle> DCDevice::move(const std::string& from, const std::string& to,
                                             std::function<void(bool)> done)
{
    requireFileSystem("move");
    // Both paths must be valid before the request is queued; one bad end refuses the whole move.
    queueFolderOperation(FileComandType::Move, from, to, isValidPedalPath(from) && isValidPedalPath(to),
                         [done](bool ok) {
                             if (done)
                                 done(ok);
                         });
    return std::make_shared<CancelHandle>();
}

// ---- upload

std::shared_ptr<CancelHandle> DCDevice::loadFile(const std::string& source, const std::string& target,
                                                 const KorverbMeta& meta,
                                                 std::function<void(float, bool, bool)> progress)
{
    requireFileSystem("loadFile");
    // Shared between the caller, who may cancel through it, and the job, which writes the reason
    // of a failure into it.
    auto handle = std::make_shared<CancelHandle>();
    // The callback gets (fraction, false, true) while blocks go out, then once (1, true, true) or
    // (0, true, false) at the end.
    auto report = [progress](float fraction, bool finished, bool success) {
        if (progress)
            progress(fraction, finished, success);
    };
    // The shortened name needs its own check: "..x" is a valid entry name, but without its
    // extension it becomes ".", which is not.
    if (!isValidPedalPath(target) || !isValidPedalPath(pedalFileName(target))) {
        log.opError_Info("Refused upload destination: " + target);
        // The reason is stored before the report is queued, so the callback can already read it
        // from the handle.
        handle->setFailure("The pedal cannot keep a file under this name");
        mFileSystemQueue->async([report] { report(0.0f, true, false); });
        return handle;
    }
    runFileSystemJob(
        [source, target, meta, report, handle](DCDevice& self, MidiDevice& midi) {
            const bool ok = self.uploadFile(midi.shared_from_this(), source, target, meta, report, handle);
            return std::function<void()>([report, ok] { report(ok ? 1.0f : 0.0f, true, ok); });
        },
        [report, handle] {
            handle->setFailure(kNotConnected);
            report(0.0f, true, false);
        });
    return handle;
}

void DCDevice::setUploadStepWait(milliseconds wait)
{
    // The upper bound matters because uploadFile narrows the value to int for the command's reply
    // wait. Zero and negative waits become 1 ms.
    mUploadStepWaitMs = std::clamp<std::int64_t>(wait.count(), 1, std::numeric_limits<int>::max());
}

milliseconds DCDevice::uploadStepWait() const { return milliseconds(mUploadStepWaitMs.load()); }

bool DCDevice::uploadFile(const std::shared_ptr<MidiDevice>& midi, const std::string& source, const std::string& target,
                          const KorverbMeta& meta, const std::function<void(float, bool, bool)>& progress,
                          const std::shared_ptr<CancelHandle>& handle)
{
    // The local file first: a file that cannot be read sends nothing to the pedal.
    std::ifstream file(source, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg return the file's size; a stream that failed gives -1. The
    // position then goes back to the start for reading.
    const auto end = file ? file.tellg() : std::streampos(-1);
    file.seekg(0);
    if (!file || end < 0) {
        std::cerr << "Cannot open file: " << source << "\n";
        handle->setFailure("The file could not be read");
        return false;
    }
    // At least 512 even for an empty file, so the progress fraction has no division by zero.
    const auto total = static_cast<std::uint64_t>(end) + kMetaBlockSize;
    std::uint64_t sent = 0;
    // One name serves every step as well as the removal in abandon, so the entry taken away is the
    // one that was written.
    const std::string opened = pedalFileName(target);
    // Read once, so a wait changed during an upload applies from the next upload on.
    const milliseconds stepWait = uploadStepWait();
    // Each step of the transfer goes out once and the connection waits the
    // whole step wait for its answer: the pedal appends every block it
    // receives, so a block sent again after a late acknowledgement would be
    // stored twice, and a stale answer would be taken for the next step's.
    // A step that fails says why, for the user.
    const auto step = [&](FileComandType type, const Bytes& data) {
        auto command = std::make_shared<FileCommand>(type, opened, opened, data);
        command->tries = 1;
        command->replyWaitMs = static_cast<int>(stepWait.count());
        const auto answer = exchange(midi, command, "operator()", stepWait + kQueueMargin);
        if (fileSystemAccepted(answer.reply))
            return true;
        // Tested only after the answer: a step the pedal accepted counts as done even if a cancel
        // came meanwhile, and the read loop notices that cancel afterwards.
        if (handle->isCanceled())
            return false; // the caller's own doing
        // A refusal (the pedal's NACK) marks the command failed; otherwise
        // no answer came.
        if (command->state != State::FAILED)
            handle->setFailure(getState() == DeviceConnectionState::Connected ? "The pedal did not answer"
                                                                              : kWasDisconnected);
        else if (type == FileComandType::Write)
            handle->setFailure("The pedal refused to make the file");
        else
            handle->setFailure("The pedal refused part of the file: its memory may be full");
        return false;
    };
    // Ends the transfer and takes the partial file off the pedal. Sending
    // these two again does no harm: the pedal refuses an end mark with no
    // open file and a removal of what is gone.
    const auto abandon = [&] {
        // The end mark must go before the removal, so that the file is closed when it is deleted.
        // Both results are ignored, and the reason for the failure has been set by then. The false
        // returned lets callers write `return abandon()`.
        auto end = std::make_shared<FileCommand>(FileComandType::WriteEnd, opened, opened, Bytes{});
        exchange(midi, end, "operator()", kCancelWait);
        auto removal = std::make_shared<FileCommand>(FileComandType::Remove, opened, "", Bytes{});
        exchange(midi, removal, "operator()", kCancelWait);
        handle->markAsFinished();
        return false;
    };
    const auto advance = [&](std::size_t bytes) {
        sent += bytes;
        progress(static_cast<float>(sent) / static_cast<float>(total), false, true);
    };

    // The short circuit sends the metadata only after the pedal has accepted the opening request.
    // It has to be the first block, ahead of the file's own bytes.
    if (!step(FileComandType::Write, {}) || !step(FileComandType::WriteChunk, korverbMetaBlock(meta)))
        return abandon();
    advance(kMetaBlockSize);

    Bytes block(FileCommand::maxBlock);
    for (;;) {
        file.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(file.gcount());
        // Reaching the end sets the eof and fail bits but not the bad bit, so a short last read is
        // no error here and its bytes are still sent.
        if (file.bad()) {
            std::cerr << "Cannot read file: " << source << "\n";
            handle->setFailure("The file could not be read");
            return abandon();
        }
        if (got > 0) {
            // A file of two blocks and 10 bytes goes out as two WriteChunk and a WriteLastChunk of
            // 10. If it is exactly two blocks, the third read gives nothing, no WriteLastChunk is
            // sent and WriteEnd alone closes it.
            const auto type =
                got == FileCommand::maxBlock ? FileComandType::WriteChunk : FileComandType::WriteLastChunk;
            if (!step(type, Bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got))))
                return abandon();
            advance(got);
        }
        if (handle->isCanceled())
            return abandon();
        if (got < FileCommand::maxBlock)
            break;
    }
    // The upload counts as successful only when the end mark is accepted too; otherwise abandon
    // supplies the false.
    return step(FileComandType::WriteEnd, {}) || abandon();
}

} // namespace DC
