#include "Utils/SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace FileUtils {

namespace {

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

bool writeAll(int fd, const unsigned char* data, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes the folder of `path`; what went wrong, empty when nothing did.
std::string syncFolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = -1;
    do
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::string("the folder could not be opened: ") + std::strerror(errno);
    // A file system that cannot sync a folder (EINVAL) keeps its names as
    // it writes them.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(fd);
    return synced ? std::string() : std::string("the folder could not be flushed: ") + std::strerror(error);
}

} // namespace

bool writeFileSafely(const std::string& path, const void* data, std::size_t size)
{
    if (path.empty())
        return false;
    struct stat existing {};
    const bool replaces = ::stat(path.c_str(), &existing) == 0;
    if (replaces && !S_ISREG(existing.st_mode))
        return false;

    std::string pattern = path + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    const mode_t mode = replaces ? static_cast<mode_t>(existing.st_mode & 07777) : newFileMode();
    bool ok = ::fchmod(fd, mode) == 0;
    ok = ok && writeAll(fd, static_cast<const unsigned char*>(data), size);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(name.data(), path.c_str()) != 0) {
        std::remove(name.data());
        return false;
    }
    // The rename is the folder's change: until the folder is on the disk
    // too, a power cut can bring the old file back. The new file is in place
    // all the same, and whoever reads it now reads the new bytes.
    if (const std::string failure = syncFolderOf(path); !failure.empty())
        std::fprintf(stderr, "Orvel: %s was replaced, but %s; a power cut now may bring back the file it replaced\n",
                     path.c_str(), failure.c_str());
    return true;
}

bool writeFileSafely(const std::string& path, const std::string& text)
{
    return writeFileSafely(path, text.data(), text.size());
}

bool writeFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    return writeFileSafely(path, bytes.data(), bytes.size());
}

} // namespace FileUtils
