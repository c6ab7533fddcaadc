#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace FileUtils {

// Replaces the file at `path` with `size` bytes without ever leaving it half
// written: the bytes go to a new temporary file in the same folder, flushed to
// the disk, which is then renamed over the target, and the folder is flushed
// so that the rename outlasts a power cut. On any failure before the rename the
// old file (if there was one) stays as it was, the temporary file is removed
// and false is returned. Once renamed the new file is in place and true is
// returned; a folder that could not be flushed then is said on standard error.
// A replaced file keeps its permission bits; a new one gets the usual ones
// (0666 less the process's umask).
bool writeFileSafely(const std::string& path, const void* data, std::size_t size);
bool writeFileSafely(const std::string& path, const std::string& text);
bool writeFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace FileUtils
