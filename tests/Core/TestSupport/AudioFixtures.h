/*
 * Builds WAV and FLAC files from sample values and decodes audio files into per-channel samples,
 * so a test can compare what went in with what came out. Sample values travel as interleaved
 * doubles on the scale of the chosen type, and decode returns them on a 32-bit scale. The WAV
 * writer assembles its bytes by hand; the FLAC writer and the decoder go through libavformat and
 * libavcodec. TempFolder supplies a directory that lives as long as the object, so it must outlast
 * the use of files inside it.
 */
#pragma once

// Audio files made by the tests, and a decoder that reads results back.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace AudioFixtures {

// A private folder (mkdtemp) under the tests' temporary folder, removed at the end.
class TempFolder {
public:
    // mkdtemp replaces the X characters in place, so it needs a writable buffer. An unset or empty
    // TMPDIR leads to /tmp. If the folder cannot be made, path_ stays empty.
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvel-audio-XXXXXX";
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor, and an
    // empty path is skipped.
    ~TempFolder()
    {
        std::error_code error;
        if (!path_.empty())
            std::filesystem::remove_all(path_, error);
    }
    // A copy would delete the folder a second time, or while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Int24 takes its values on the 24-bit scale; Int16 on the 16-bit one.
enum class SampleType { Int16, Int24, Float32 };

struct WavFormat {
    int rate = 48000;
    int channels = 2;
    SampleType type = SampleType::Int16;
    std::uint32_t channelMask = 0; // non-zero: an extensible header with this speaker mask
};

// Appends the low bytes of the value, lowest first, and drops the rest: 0xFFFE in two bytes
// becomes FE FF. The value has 32 bits, so bytes must not exceed 4.
inline void putLE(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Writes a RIFF WAVE file of interleaved samples (as many values as frames x channels).
inline void writeWav(const std::string& path, const WavFormat& format, const std::vector<double>& interleaved)
{
    const bool isFloat = format.type == SampleType::Float32;
    const int bytesPerSample = isFloat ? 4 : format.type == SampleType::Int24 ? 3 : 2;
    std::string data;
    for (double value : interleaved) {
        if (isFloat) {
            float f = static_cast<float>(value);
            std::uint32_t bits;
            // Copying the bytes gives the float's bit pattern without breaking the aliasing rules.
            std::memcpy(&bits, &f, 4);
            putLE(data, bits, 4);
        } else if (format.type == SampleType::Int24) {
            // The step through a signed integer matters, since converting a negative double
            // straight to unsigned is undefined. -1 becomes FF FF FF. Fractions are cut off.
            putLE(data, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) & 0xFFFFFF, 3);
        } else {
            putLE(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)), 2);
        }
    }
    // The WAVE format tags for IEEE float and integer PCM.
    const std::uint16_t tag = isFloat ? 3 : 1;
    std::string fmt;
    // 0xFFFE announces an extensible header; the actual tag then moves into the sub-format further
    // down.
    putLE(fmt, format.channelMask ? 0xFFFE : tag, 2);
    putLE(fmt, static_cast<std::uint32_t>(format.channels), 2);
    putLE(fmt, static_cast<std::uint32_t>(format.rate), 4);
    // Bytes per second, then bytes per frame: with the default format 48000 * 2 * 2 = 192000 and
    // 4.
    putLE(fmt, static_cast<std::uint32_t>(format.rate * format.channels * bytesPerSample), 4);
    putLE(fmt, static_cast<std::uint32_t>(format.channels * bytesPerSample), 2);
    putLE(fmt, static_cast<std::uint32_t>(8 * bytesPerSample), 2);
    if (format.channelMask) {
        // Length of the extension: two bytes of valid bits, four of speaker mask and sixteen of
        // sub-format make 22.
        putLE(fmt, 22, 2);
        putLE(fmt, static_cast<std::uint32_t>(8 * bytesPerSample), 2);
        putLE(fmt, format.channelMask, 4);
        // The sub-format GUID: the format tag followed by the fixed tail.
        putLE(fmt, tag, 2);
        const unsigned char tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.append(reinterpret_cast<const char*>(tail), sizeof tail);
    }
    std::string file = "RIFF";
    // The RIFF size excludes its own first eight bytes. For 100 stereo 16-bit frames with the
    // plain header it is 4 + 8 + 16 + 8 + 400 = 436, in a file of 444 bytes.
    putLE(file, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()), 4);
    file += "WAVEfmt ";
    putLE(file, static_cast<std::uint32_t>(fmt.size()), 4);
    file += fmt;
    file += "data";
    putLE(file, static_cast<std::uint32_t>(data.size()), 4);
    file += data;
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << file;
}

// A 16-bit test signal: a different sine on each channel.
inline std::vector<double> sines(int frames, int channels, double amplitude = 12000.0)
{
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(frames * channels));
    // Channel c advances by 0.01 * (c + 1) per frame, a period of about 628 frames on the first
    // channel and 314 on the second, so swapped channels show up in a comparison.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            values.push_back(std::round(amplitude * std::sin(0.01 * (c + 1) * i)));
    return values;
}

// Writes a FLAC stream (whatever the file is called) of `total` 16-bit stereo
// frames, each sample the value `sample(frame, channel)`, in encoder frames of
// frameSize samples.
inline void writeFlac(const std::string& path, int rate, int frameSize, int total,
                      const std::function<double(int, int)>& sample)
{
    AVFormatContext* out = nullptr;
    // Naming the format keeps the library from choosing a container by the file's extension.
    ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, "flac", path.c_str()), 0);
    AVStream* stream = avformat_new_stream(out, nullptr);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLAC);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->sample_rate = rate;
    av_channel_layout_default(&enc->ch_layout, 2);
    enc->sample_fmt = AV_SAMPLE_FMT_S16;
    // With one tick per sample, a frame's timestamp is simply the index of its first sample.
    enc->time_base = AVRational{1, rate};
    // Must be set before the encoder is opened, or the encoder picks a block size of its own.
    enc->frame_size = frameSize;
    ASSERT_GE(avcodec_open2(enc, codec, nullptr), 0);
    // Has to follow the opening of the encoder, which is when the stream header data that the
    // container needs comes into being.
    avcodec_parameters_from_context(stream->codecpar, enc);
    stream->time_base = enc->time_base;
    ASSERT_GE(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(out, nullptr), 0);

    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // Takes packets until the encoder wants more input or is finished; both show as a negative
    // result. The rescaling is needed because writing the header may change the stream's time
    // base.
    auto drain = [&] {
        while (avcodec_receive_packet(enc, packet) >= 0) {
            packet->stream_index = stream->index;
            av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
            av_interleaved_write_frame(out, packet);
        }
    };
    for (int start = 0; start < total; start += frameSize) {
        // The last frame may be shorter: 10000 samples in frames of 4096 give 4096, 4096 and 1808.
        frame->nb_samples = std::min(frameSize, total - start);
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = rate;
        av_channel_layout_default(&frame->ch_layout, 2);
        // The buffer's size follows from the sample count, format and channel layout, so these
        // come first.
        ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
        auto* samples = reinterpret_cast<std::int16_t*>(frame->data[0]);
        // Walks the interleaved samples: i = 5 is frame 2, channel 1.
        for (int i = 0; i < 2 * frame->nb_samples; ++i)
            samples[i] = static_cast<std::int16_t>(sample(start + i / 2, i % 2));
        frame->pts = start;
        ASSERT_GE(avcodec_send_frame(enc, frame), 0);
        // Releases this reference to the buffer and resets the fields, which is why they are set
        // anew in each pass.
        av_frame_unref(frame);
        drain();
    }
    // A null frame tells the encoder that the input has ended. The packets it still held must be
    // written before the trailer, and the trailer needs the file open.
    avcodec_send_frame(enc, nullptr);
    drain();
    av_write_trailer(out);
    avio_closep(&out->pb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    avformat_free_context(out);
}

inline void writeFlac(const std::string& path, int rate, int frameSize, const std::vector<double>& interleaved)
{
    // Two values make one frame, so an odd value at the end is left out.
    writeFlac(path, rate, frameSize, static_cast<int>(interleaved.size() / 2),
              [&](int frame, int channel) { return interleaved[static_cast<std::size_t>(2 * frame + channel)]; });
}

// Makes a FLAC stream's header (STREAMINFO) state `samples` frames in all,
// whatever the stream holds.
inline void stateFlacLength(const std::string& path, std::uint64_t samples)
{
    // Opening for both reading and writing keeps the existing content; writing alone would
    // truncate the file.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // "fLaC", the block's header, then the length's 36 bits from the low
    // half of STREAMINFO's byte 13.
    char bytes[5];
    file.seekg(8 + 13);
    file.read(bytes, 5);
    // The upper four bits belong to another field and are kept. For 48000 = 0xBB80 the length
    // occupies 0, 00, 00, BB, 80.
    bytes[0] = static_cast<char>((bytes[0] & 0xF0) | ((samples >> 32) & 0x0F));
    for (int i = 1; i < 5; ++i)
        bytes[i] = static_cast<char>((samples >> (8 * (4 - i))) & 0xFF);
    // The read moved the position on by five bytes. A seek is also required when a file stream
    // switches from reading to writing.
    file.seekp(8 + 13);
    file.write(bytes, 5);
}

// ok starts false and becomes true once a decoder is open; a sample format other than 16 or 32
// bits turns it false again.
struct Decoded {
    bool ok = false;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int rate = 0;
    int channels = 0;
    int bitsPerRawSample = 0;
    std::int64_t declaredLength = 0; // the container's own count of frames
    std::vector<int> frameSizes;
    std::vector<std::vector<std::int32_t>> samples; // per channel, 32-bit scale
    std::size_t length() const { return samples.empty() ? 0 : samples[0].size(); }
};

// Decodes a file's first audio stream; 16-bit samples are scaled to 32 bits.
inline Decoded decode(const std::string& path)
{
    Decoded result;
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0)
        return result;
    const AVCodec* codec = nullptr;
    // Either failure gives a negative index, which leaves dec null and takes the code past
    // decoding straight to the cleanup.
    const int index = avformat_find_stream_info(in, nullptr) < 0
                          ? -1
                          : av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    AVCodecContext* dec = index < 0 ? nullptr : avcodec_alloc_context3(codec);
    if (dec && avcodec_parameters_to_context(dec, in->streams[index]->codecpar) >= 0 &&
        avcodec_open2(dec, codec, nullptr) >= 0) {
        result.ok = true;
        result.codec = codec->id;
        result.rate = dec->sample_rate;
        result.channels = dec->ch_layout.nb_channels;
        result.bitsPerRawSample = in->streams[index]->codecpar->bits_per_raw_sample;
        // Converts the duration from the stream's time base to samples: 2000 ticks of 1/1000 s at
        // 48000 Hz are 96000. The fallback of 1 avoids a zero denominator.
        result.declaredLength = av_rescale_q(in->streams[index]->duration, in->streams[index]->time_base,
                                             AVRational{1, result.rate > 0 ? result.rate : 1});
        result.samples.resize(static_cast<std::size_t>(result.channels));
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto receive = [&] {
            while (avcodec_receive_frame(dec, frame) >= 0) {
                result.frameSizes.push_back(frame->nb_samples);
                const auto format = static_cast<AVSampleFormat>(frame->format);
                const bool planar = av_sample_fmt_is_planar(format);
                const AVSampleFormat packed = av_get_packed_sample_fmt(format);
                for (int c = 0; c < result.channels; ++c)
                    for (int i = 0; i < frame->nb_samples; ++i) {
                        // Planar formats hold one array per channel, packed ones a single array.
                        // In packed stereo, sample 3 of channel 1 is at 3 * 2 + 1 = 7.
                        const int slot = planar ? i : i * result.channels + c;
                        const std::uint8_t* base = frame->extended_data[planar ? c : 0];
                        // An unsupported format still adds zeros, so the channel lengths stay
                        // right while ok reports the failure.
                        std::int32_t value = 0;
                        if (packed == AV_SAMPLE_FMT_S16)
                            value = reinterpret_cast<const std::int16_t*>(base)[slot] * 65536;
                        else if (packed == AV_SAMPLE_FMT_S32)
                            value = reinterpret_cast<const std::int32_t*>(base)[slot];
                        else
                            result.ok = false;
                        result.samples[static_cast<std::size_t>(c)].push_back(value);
                    }
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(in, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(dec, packet) >= 0)
                receive();
            // Runs for packets of other streams as well, since av_read_frame hands out a new
            // reference each time.
            av_packet_unref(packet);
        }
        // The null packet makes the decoder give up frames it still holds; without it the end of
        // the audio could be missing.
        avcodec_send_packet(dec, nullptr);
        receive();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&dec);
    avformat_close_input(&in);
    return result;
}

// A last line without a newline counts too. An empty file, or one that cannot be opened, gives 0.
inline int lineCount(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    int n = 0;
    while (std::getline(file, line))
        ++n;
    return n;
}

} // namespace AudioFixtures
