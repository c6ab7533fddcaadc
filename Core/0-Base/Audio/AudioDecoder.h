#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The reading half of the audio conversions: opens an audio file (container
// and codec detected by FFmpeg), decodes its best audio stream and resamples
// it to 48 kHz interleaved stereo in the chosen sample format. The input's own
// channel layout is declared to the resampler (a stream without one gets the
// default layout of its channel count), so mono is upmixed and more channels
// are downmixed. Every failure prints its message and a newline on the error
// stream and sets the caller's error text.
class AudioDecoder {
public:
    enum class Output { Int32, Float };

    // Called with interleaved stereo frames; returns false to stop (having set
    // the error text itself).
    using Sink = std::function<bool(const void* samples, int frames)>;

    static constexpr int kOutputRate = 48000;

    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Opens the file, reads its stream information and opens the decoder of
    // its best audio stream.
    bool open(const std::string& path, std::string& error);
    // The stream's length in seconds as its container or header gives it,
    // after open(); negative when it gives none.
    double durationSeconds() const;
    // Creates and initialises the resampler; after open().
    bool setupResampler(Output format, std::string& error);
    // Decodes every packet of the stream and hands the converted audio to the
    // sink; then drains the decoder and the resampler. False after any error.
    bool run(const Sink& sink, std::string& error);

private:
    struct State;
    std::unique_ptr<State> mState;
};

// Prints the message and a newline on the error stream and sets the error text.
void reportAudioError(std::string& error, const std::string& text, const std::string& message);
inline void reportAudioError(std::string& error, const std::string& text) { reportAudioError(error, text, text); }
