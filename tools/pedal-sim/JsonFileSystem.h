#pragma once

#include "SimPedal.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace PedalSim {

// The Cendral JQ's file system, written from its description. Frames begin
// F0 00 01 55 18 01. Listings: 50 00 {"cmd":"dir","path":...} F7 opens one,
// 50 01 02 00 F7 asks for its next part; the pedal answers 50, a status
// letter ('E' a part follows or is carried, 'F' finished), a result byte
// (0 for success) and, in a part, the JSON {"dir":[{"fn":...,"attr":0|1}]}.
// Requests: 39 7F 05 08 01 {"cmd":"mkdir"|"remove"|"move"|"write",...} F7.
// File data: 39 7F 01 08 idx 00 00 LH LL data F7 with the data packed seven
// bits to the byte (a byte of top bits leads each group of seven); idx 02
// for a full block of 512 bytes, 01 for the last one, and 01 with no data
// ends the file. The first block after "write" is a 512-byte metadata block
// whose text begins {"magic":"Velmora", followed by zero bytes.
// Requests and blocks are answered with ACK on target 8, or NACK.
// As on the pedal, "/ir" holds at most 60 folders and a folder at most 50
// files, and the factory folder "/ir/FACTORY" can be neither removed nor
// moved, nor can anything in it.
//
// Kept in a folder (useFolder), the tree lives in DIR/ir, folders as folders
// and files as files: an upload is written to DIR/.upload outside the tree
// and moved into place only when its end mark arrives, and its metadata
// text is kept as DIR/meta/<folder>/<name>.json.
class JsonFileSystem {
public:
    struct Options {
        // Entries per listing part.
        int entriesPerPart = 4;
        // Answer no listing request once this many parts were sent (-1: always answer).
        int silentAfterPart = -1;
        // Refuse this upload block, counting the metadata block as 0 (-1: none).
        int refuseBlock = -1;
        // Refuse a block that would take the stored files' bytes past this (-1: no limit).
        long long capacity = -1;
    };
    // What one "write" received.
    struct Upload {
        std::string path;
        std::string meta;   // the metadata block's text, without its padding
        Message content;    // the file's bytes as unpacked
        bool ended = false; // the end of the data arrived
    };

    explicit JsonFileSystem(std::uint16_t fidpid);

    // The answers to a frame of the file system; empty when it is not one.
    std::optional<std::vector<Message>> handle(const Message& message);

    void setOptions(Options options);
    // Keeps the tree in `dir` (see above): read from DIR/ir, or the present
    // content written there when DIR/ir is absent or empty. An error text
    // when the folder cannot be used.
    std::string useFolder(const std::string& dir);
    // The next upload that reaches block `index` (the metadata block is 0)
    // gets no answer from it on, to its end, as over a dropped connection.
    void silenceUploadFromBlock(int index);
    // The next upload's block `index` (the metadata block is 0) is answered
    // only once `delay` has passed, as by a pedal or a computer under load;
    // frames that arrive meanwhile wait their turn.
    void delayUploadBlockAnswer(int index, std::chrono::milliseconds delay);
    // Refuses the next `count` make, remove and move requests, whatever they name.
    void refuseNextCommands(int count);
    // Holds the answer to the next make, remove or move request back (the
    // pedal answers nothing meanwhile) until releaseHeldAnswer.
    void holdNextAnswer();
    // True once a request is being held, waiting for one up to `limit`.
    bool waitUntilHolding(std::chrono::milliseconds limit);
    void releaseHeldAnswer();
    // Direct access for tests; parents are made as needed.
    void addFolder(const std::string& path);
    void addFile(const std::string& path);
    bool exists(const std::string& path) const;
    bool isFolder(const std::string& path) const;
    std::vector<Upload> uploads() const;
    // The requests received, by their command word ("dir", "mkdir", ...), in order.
    std::vector<std::string> requests() const;

    // 7-in-8 unpacking as the pedal does it.
    static Message unpack(const Message& packed);

private:
    struct Entry {
        bool folder = false;
        std::uint64_t size = 0; // a file's bytes
    };
    Message reply(std::uint8_t status, std::uint8_t result, const std::string& text = {}) const;
    Message acknowledge(bool ok) const;
    std::vector<std::string> childrenOf(const std::string& folder) const;
    bool parentExists(const std::string& path) const;
    // Entries directly in `folder` that are folders (or files, with false).
    std::size_t countIn(const std::string& folder, bool folders) const;
    Message listing(const std::string& path);
    Message nextPart(bool& answer);
    Message request(const std::string& json);
    // No answer while the upload is silenced.
    std::optional<Message> block(std::uint8_t idx, const Message& data);
    // The bytes of the stored files, but the one at `except`.
    std::uint64_t storedBytes(const std::string& except) const;
    // Kept in a folder: the changes on disk too.
    bool onDisk() const { return !dir_.empty(); }
    std::string diskPath(const std::string& path) const { return dir_ + path; }
    std::string metaPath(const std::string& path) const;
    void readFolder();

    const std::uint16_t fidpid_;
    mutable std::mutex mutex_;
    Options options_;
    std::map<std::string, Entry> entries_; // full paths; "/" is implied
    std::vector<std::string> parts_;
    std::size_t nextPart_ = 0;
    int partsSent_ = 0;
    bool listing_ = false;
    std::vector<Upload> uploads_;
    bool writing_ = false;
    int blocks_ = 0;
    bool lastBlock_ = false;
    int refuseCommands_ = 0;
    bool holdNext_ = false;
    bool holding_ = false;
    std::condition_variable heldChanged_;
    std::vector<std::string> requests_;
    int silenceFrom_ = -1;
    int delayBlock_ = -1;
    std::chrono::milliseconds blockDelay_{0};
    bool delayAnswer_ = false;
    bool silent_ = false;
    std::string dir_;
};

} // namespace PedalSim
