#pragma once

// What the impulse-response tests over JACK share: the 2 s "Big Room"
// fixture, the temporary folder the conversions use, and the command-line
// checks of stored FLAC files.

#include "DefaultFolderProvider.h"

#include "Core/TestSupport/AudioFixtures.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace irjack {

class TestFolders : public DefaultFolderProvider {
public:
    explicit TestFolders(std::string folder) : folder_(std::move(folder)) {}
    std::string getTemporaryFolder() override { return folder_; }

private:
    std::string folder_;
};

// A 2 s stereo 44.1 kHz 16-bit impulse response: a noise burst that decays
// over `decayFrames`. The default has died into silence within about half a
// second, so that its FLAC stays small and an upload takes seconds over
// JACK; a hall of 6000 rings for the whole file and takes some five hundred
// blocks on the pedal, as a real room's response does.
inline void writeBigRoom(const std::string& path, double decayFrames = 2000.0)
{
    using namespace AudioFixtures;
    const int frames = 88200;
    std::vector<double> values;
    values.reserve(2 * frames);
    std::uint32_t seed = 99;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c) {
            seed = seed * 1664525u + 1013904223u;
            const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
            values.push_back(std::round(20000.0 * noise * std::exp(-i / decayFrames)));
        }
    writeWav(path, {44100, 2, SampleType::Int16}, values);
}

inline std::pair<int, std::string> run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[256];
        while (const auto n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        return {pclose(pipe), out};
    }
    return {-1, out};
}

inline bool toolPresent(const std::string& tool) { return run("command -v " + tool).first == 0; }

// The stream of a stored file as ffprobe reads it: codec, rate and channels.
inline std::string probe(const std::string& file)
{
    return run("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -of default=noprint_wrappers=1 "
               "'" +
               file + "'")
        .second;
}

} // namespace irjack
