#include "dfu_file.h"

#include "Updater/DFUProgressController.h"

#include <array>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <ctime>
#include <unistd.h>

namespace dfu {

namespace {

constexpr std::array<std::uint32_t, 256> crcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

constexpr int suffixLength = 16;
constexpr std::size_t stdinBlock = 65536;
constexpr std::size_t largestRead = 0x7FFFF000;

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void readStandardInput(dfu_file* file)
{
    file->image.clear();
    std::size_t used = 0;
    for (;;) {
        file->image.resize(used + stdinBlock);
        const ssize_t got = read(STDIN_FILENO, file->image.data() + used, stdinBlock);
        if (got > 0)
            used += static_cast<std::size_t>(got);
        if (got < static_cast<ssize_t>(stdinBlock))
            break;
    }
    file->image.resize(used);
}

void readPath(dfu_file* file)
{
    const int fd = open(file->path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::exception();
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    const off_t size = lseek(fd, 0, SEEK_END);
    if (size < 0)
        throw std::exception();
    if (lseek(fd, 0, SEEK_SET) != 0)
        throw std::exception();
    file->image.assign(static_cast<std::size_t>(size), 0);

    std::size_t done = 0;
    while (done < file->image.size()) {
        const std::size_t want = std::min(file->image.size() - done, largestRead);
        const ssize_t got = read(fd, file->image.data() + done, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    if (done != file->image.size())
        throw std::exception();
}

} // namespace

std::uint32_t crc32_byte(std::uint32_t crc, std::uint8_t byte) { return crcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8); }

std::uint32_t dfu_file_write_crc(int fd, std::uint32_t crc, const void* buffer, int count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    int written = 0;
    while (written < count) {
        const ssize_t got = write(fd, bytes + written, static_cast<std::size_t>(count - written));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw std::exception();
        written += static_cast<int>(got);
    }
    for (int i = 0; i < count; ++i)
        crc = crc32_byte(crc, bytes[i]);
    return crc;
}

void dfu_progress_bar(const char*, unsigned long long done, unsigned long long total)
{
    // No step equals -1; both are kept for the life of the process.
    static int lastStep = -1;
    static std::time_t lastSecond = 0;

    const std::time_t now = std::time(nullptr);
    if (total < done)
        total = done + 1;
    if (total == 0 && done == 0)
        total = 1;
    const int step = static_cast<int>(std::min<unsigned long long>(done * 25 / total, 25));
    if (step == lastStep && now == lastSecond)
        return;
    lastStep = step;
    lastSecond = now;
    const auto& callback = DFUProgressController::shared();
    if (callback)
        callback(static_cast<float>(done) / static_cast<float>(total));
}

int probe_prefix(dfu_file* file)
{
    const std::uint8_t* prefix = file->image.data();
    if (file->total_size < 8)
        return 1;
    if (prefix[0] == 0x01 && prefix[1] == 0x00) {
        const std::uint32_t payloadLength = le32(prefix + 4);
        if (static_cast<std::int64_t>(payloadLength) != file->total_size - 8 - file->suffix_size)
            return 1;
        file->prefix_kind = 1;
        file->prefix_size = 8;
        file->prefix_load_address = static_cast<std::uint32_t>(le16(prefix + 2)) * 1024u;
    } else if ((prefix[0] & 0x3F) == 0x1A && (prefix[1] & 0x3F) == 0x3F) {
        file->prefix_kind = 2;
        file->prefix_size = 16;
    }
    return file->prefix_size + file->suffix_size > file->total_size ? 1 : 0;
}

void dfu_load_file(dfu_file* file, int suffix_req, int prefix_req)
{
    file->prefix_size = 0;
    file->suffix_size = 0;
    file->bcdDFU = 0;
    file->idVendor = 0xFFFF;
    file->idProduct = 0xFFFF;
    file->bcdDevice = 0xFFFF;
    file->prefix_load_address = 0;
    file->prefix_kind = 0;
    file->image.clear();

    if (file->path != nullptr && file->path[0] == '-' && file->path[1] == '\0') {
        readStandardInput(file);
        suffix_req = MAYBE_SUFFIX;
    } else {
        if (file->path == nullptr)
            throw std::exception();
        readPath(file);
    }
    file->total_size = static_cast<std::int64_t>(file->image.size());

    bool hasSuffix = false;
    if (file->total_size >= suffixLength) {
        const std::uint8_t* suffix = file->image.data() + file->total_size - suffixLength;
        std::uint32_t crc = 0xFFFFFFFFu;
        for (std::int64_t i = 0; i < file->total_size - 4; ++i)
            crc = crc32_byte(crc, file->image[static_cast<std::size_t>(i)]);
        if (suffix[8] == 'U' && suffix[9] == 'F' && suffix[10] == 'D') {
            file->suffix_crc = le32(suffix + 12);
            hasSuffix = crc == file->suffix_crc;
        }
        if (hasSuffix) {
            file->bcdDFU = le16(suffix + 6);
            file->suffix_size = suffix[11];
            if (file->suffix_size < suffixLength || file->suffix_size > file->total_size)
                throw std::exception();
            file->idVendor = le16(suffix + 4);
            file->idProduct = le16(suffix + 2);
            file->bcdDevice = le16(suffix + 0);
        }
    }

    if (!hasSuffix && (suffix_req == NEEDS_SUFFIX || suffix_req == MAYBE_SUFFIX))
        throw std::exception();
    if (hasSuffix && suffix_req == NO_SUFFIX)
        throw std::exception();

    const int probe = probe_prefix(file);
    if ((probe == 1 || file->prefix_size == 0) && prefix_req == NEEDS_PREFIX)
        throw std::exception();
    if (file->prefix_size != 0 && prefix_req == NO_PREFIX)
        throw std::exception();
}

} // namespace dfu
