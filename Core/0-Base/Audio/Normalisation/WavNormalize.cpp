#include "Audio/Normalisation/WavNormalize.h"

#include "Audio/AudioDecoder.h"
#include "Audio/Normalisation/FFTWLibrary.h"
#include "Audio/Normalisation/WhiteNoiseConvolver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Decodes the file into two 48 kHz float channels; the frame count, or -1.
// Past `mostFrames` (0: no limit) the decode stops, `tooLong` is set and the
// result is -1: the length the file states is not trusted.
int getPCMFloats(const std::string& path, std::vector<float>& left, std::vector<float>& right,
                 const std::atomic<bool>* cancelled, std::size_t mostFrames, bool* tooLong)
{
    left.clear();
    right.clear();
    std::string error;
    AudioDecoder decoder;
    if (!decoder.open(path, error) || !decoder.setupResampler(AudioDecoder::Output::Float, error))
        return -1;
    // Room for the length the header gives, within reason: a header can claim
    // far more than the file holds.
    if (const double seconds = decoder.durationSeconds(); seconds > 0) {
        constexpr double kMostReserved = 1 << 22;
        const auto frames = static_cast<std::size_t>(std::min(seconds * AudioDecoder::kOutputRate, kMostReserved)) + 1;
        left.reserve(frames);
        right.reserve(frames);
    }
    const bool decoded = decoder.run(
        [&](const void* samples, int frames) {
            if (cancelled && cancelled->load())
                return false;
            if (mostFrames != 0 && left.size() + static_cast<std::size_t>(std::max(frames, 0)) > mostFrames) {
                if (tooLong)
                    *tooLong = true;
                return false;
            }
            const auto* values = static_cast<const float*>(samples);
            for (int i = 0; i < frames; ++i) {
                left.push_back(values[2 * i]);
                right.push_back(values[2 * i + 1]);
            }
            return true;
        },
        error);
    if (!decoded || left.size() > static_cast<std::size_t>(INT32_MAX)) {
        left.clear();
        right.clear();
        return -1;
    }
    return static_cast<int>(left.size());
}

// True when the folder belongs to this user and nobody else may enter or
// change it, so that no one else can plant or read files there.
bool isPrivateFolder(const std::string& folder)
{
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Writes one value per line ("%f" form) to prefix + "-" + name + ".log".
int saveBufferToFile(const std::string& prefix, const float* buffer, int length, const char* name)
{
    if (!name) {
        std::fprintf(stderr, "null bufname\n");
        return -1;
    }
    const std::string fileName = prefix + "-" + name + ".log";
    const std::size_t slash = fileName.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : fileName.substr(0, slash);
    if (!isPrivateFolder(folder))
        return -1;
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    std::FILE* file = fdopen(fd, "w");
    if (!file) {
        ::close(fd);
        return -1;
    }
    std::printf("Saving %s to file: %s, buflen = %d\n", name, fileName.c_str(), length);
    char text[64];
    for (int i = 0; i < length; ++i) {
        const auto written = std::to_chars(text, text + sizeof text - 1, buffer[i], std::chars_format::fixed, 6);
        *written.ptr = '\n';
        std::fwrite(text, 1, static_cast<std::size_t>(written.ptr + 1 - text), file);
    }
    return std::fclose(file) == 0 ? 0 : -1;
}

} // namespace

double audioFileDuration(const std::string& audioPath)
{
    std::string error;
    AudioDecoder decoder;
    if (!decoder.open(audioPath, error))
        return -1.0;
    return decoder.durationSeconds();
}

float WavNormalizationGainCompute(const std::string& audioPath, const std::string& dumpPrefix,
                                  const std::atomic<bool>* cancelled, double longestSeconds, bool* tooLong,
                                  std::string* error)
{
    if (tooLong)
        *tooLong = false;
    // Nothing is decoded for a measure that cannot be made.
    if (std::string missing; !FFTWLibrary::load(missing)) {
        if (error)
            *error = missing;
        return -1.0f;
    }
    // The resampler's tail may add a few frames to a file of just that length.
    const std::size_t mostFrames =
        longestSeconds > 0 ? static_cast<std::size_t>(std::ceil(longestSeconds * AudioDecoder::kOutputRate)) + 4096 : 0;
    std::vector<float> left, right;
    const int length = getPCMFloats(audioPath, left, right, cancelled, mostFrames, tooLong);
    if (length < 0) {
        std::fprintf(stderr, "Failed to extract floating point bufferes from f32 wav file\n");
        return -1.0f;
    }
    if (!dumpPrefix.empty()) {
        saveBufferToFile(dumpPrefix, left.data(), length, "buf1");
        saveBufferToFile(dumpPrefix, right.data(), length, "buf2");
    }
    if (length == 0)
        return -1.0f;

    const float peakLeft = WhiteNoiseConvolver(left.data(), length, cancelled);
    const float peakRight = WhiteNoiseConvolver(right.data(), length, cancelled);
    if (cancelled && cancelled->load())
        return -1.0f;
    const float product = peakLeft * peakRight;
    const float gain = 1.0f / std::sqrt(product);
    if (!(product > 0.0f) || !std::isfinite(gain))
        return -1.0f;
    std::printf("Scale factor: %f\n", static_cast<double>(gain));
    return gain;
}
