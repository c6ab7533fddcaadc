/*
 * Pulls compressed packets from a file, turns them into frames, and passes those through a
 * resampler to the caller's sink. The calls build on one another: open() finds the stream and
 * opens its decoder, setupResampler() records the input's shape, and run() does the work, refusing
 * to start without a resampler. The FFmpeg objects live in State and are released only with the
 * decoder object, so an early return needs no cleanup of its own and one object serves one file.
 * FFmpeg is reached through the function table that open() obtains.
 */
#include "Audio/AudioDecoder.h"

#include "Audio/FFmpegLibrary.h"

#include <cstdio>
#include <vector>

void reportAudioError(std::string& error, const std::string& text, const std::string& message)
{
    // The message may contain a file path, so it is passed as an argument and never as the format,
    // where a percent sign would be interpreted.
    std::fprintf(stderr, "%s\n", message.c_str());
    error = text;
}

struct AudioDecoder::State {
    // Set by open() once FFmpeg's libraries are open; nothing is made before.
    const FFmpegLibrary* ff = nullptr;
    AVFormatContext* input = nullptr;
    // The pointers below are owned here and start null, so the destructor copes with a setup that
    // stopped halfway.
    AVCodecContext* decoder = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // Negative until a stream is found; an FFmpeg error code is stored here too, hence the sign
    // test in durationSeconds().
    int streamIndex = -1;
    // The shape the resampler was configured for, which receiveFrames() compares with every
    // decoded frame.
    int inputChannels = 0;
    int inputRate = 0;
    int inputFormat = AV_SAMPLE_FMT_NONE;
    int bytesPerFrame = 0;
    // Reused by each conversion, so a sink must use or copy the samples before it returns.
    std::vector<std::uint8_t> converted;

    ~State()
    {
        if (!ff)
            return;
        // These FFmpeg calls accept a pointer to null and do nothing then. Users go before what
        // they were built from, with the input closed last.
        ff->av_frame_free(&frame);
        ff->av_packet_free(&packet);
        ff->swr_free(&resampler);
        ff->avcodec_free_context(&decoder);
        ff->avformat_close_input(&input);
    }

    // Converts `count` input frames (none to drain) and hands them on.
    bool convert(const std::uint8_t** samples, int count, const Sink& sink, std::string& error)
    {
        for (;;) {
            // An upper bound that includes samples the resampler still holds from earlier calls;
            // the number really written comes back from swr_convert().
            const int capacity = ff->swr_get_out_samples(resampler, count);
            if (capacity < 0) {
                reportAudioError(error, "Error during decoding");
                return false;
            }
            // Ends a drain with nothing left. With real input the call below is still made, as the
            // resampler has to take the samples in.
            if (capacity == 0 && count == 0)
                return true;
            converted.resize(static_cast<std::size_t>(capacity) * static_cast<std::size_t>(bytesPerFrame));
            // Interleaved output uses a single plane, so one pointer is enough for both channels.
            std::uint8_t* out[1] = {converted.data()};
            const int got = ff->swr_convert(resampler, out, capacity, samples, count);
            if (got < 0) {
                reportAudioError(error, "Error during decoding");
                return false;
            }
            // A sink that stops has set the error text itself, so nothing is reported here.
            if (got > 0 && !sink(converted.data(), got))
                return false;
            // Input is taken whole in one call; draining goes on until nothing comes.
            if (count > 0 || got == 0)
                return true;
        }
    }

    // Takes every frame the decoder has ready.
    bool receiveFrames(const Sink& sink, std::string& error)
    {
        for (;;) {
            const int result = ff->avcodec_receive_frame(decoder, frame);
            // EAGAIN means the decoder wants another packet, EOF that it is fully drained. Both
            // are the normal end of this loop.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            // A frame whose shape differs from the one the resampler was set
            // up for would be read past its end.
            if (result < 0 || frame->format != inputFormat || frame->ch_layout.nb_channels != inputChannels ||
                frame->sample_rate != inputRate) {
                ff->av_frame_unref(frame);
                reportAudioError(error, "Error during decoding");
                return false;
            }
            // extended_data rather than data, because planar audio with more than eight channels
            // has more planes than data can hold.
            const bool ok =
                convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples, sink, error);
            ff->av_frame_unref(frame);
            if (!ok)
                return false;
        }
    }
};

AudioDecoder::AudioDecoder() : mState(std::make_unique<State>()) {}

AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::open(const std::string& path, std::string& error)
{
    State& s = *mState;
    std::string why;
    // The caller gets the short text, while the loader's detailed reason goes to the error stream.
    s.ff = FFmpegLibrary::load(why);
    if (!s.ff) {
        reportAudioError(error, "Could not open input file", why);
        return false;
    }
    const FFmpegLibrary* ff = s.ff;
    if (ff->avformat_open_input(&s.input, path.c_str(), nullptr, nullptr) < 0) {
        reportAudioError(error, "Could not open input file", "Could not open input file '" + path + "'");
        return false;
    }
    if (ff->avformat_find_stream_info(s.input, nullptr) < 0) {
        reportAudioError(error, "Failed to retrieve input stream information");
        return false;
    }
    const AVCodec* codec = nullptr;
    // Gives the stream's index and, through codec, its decoder. A stream whose decoder is absent
    // has an error code of its own, tested first so that it is not reported as a missing stream.
    s.streamIndex = ff->av_find_best_stream(s.input, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (s.streamIndex == AVERROR_DECODER_NOT_FOUND) {
        reportAudioError(error, "Could not open input codec");
        return false;
    }
    if (s.streamIndex < 0 || !codec) {
        reportAudioError(error, "Could not find audio stream in the input file");
        return false;
    }
    s.decoder = ff->avcodec_alloc_context3(codec);
    if (!s.decoder || ff->avcodec_parameters_to_context(s.decoder, s.input->streams[s.streamIndex]->codecpar) < 0 ||
        ff->avcodec_open2(s.decoder, codec, nullptr) < 0) {
        reportAudioError(error, "Could not open input codec");
        return false;
    }
    return true;
}

double AudioDecoder::durationSeconds() const
{
    const State& s = *mState;
    if (!s.input || s.streamIndex < 0)
        return -1.0;
    const AVStream* stream = s.input->streams[s.streamIndex];
    // Stream durations count in time-base units: 441000 units of 1/44100 s are 10 seconds. The
    // container's duration, used as the fallback, counts in AV_TIME_BASE units, so 10000000 is
    // also 10 seconds.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && stream->time_base.den > 0)
        return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    if (s.input->duration != AV_NOPTS_VALUE && s.input->duration > 0)
        return static_cast<double>(s.input->duration) / AV_TIME_BASE;
    return -1.0;
}

bool AudioDecoder::setupResampler(Output format, std::string& error)
{
    State& s = *mState;
    const FFmpegLibrary* ff = s.ff;
    if (!ff || !s.decoder) {
        reportAudioError(error, "Failed to initialize the resampling context");
        return false;
    }
    s.resampler = ff->swr_alloc();
    if (!s.resampler) {
        reportAudioError(error, "Could not allocate resampler context");
        return false;
    }
    AVChannelLayout in{};
    if (s.decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        ff->av_channel_layout_default(&in, s.decoder->ch_layout.nb_channels);
    else
        ff->av_channel_layout_copy(&in, &s.decoder->ch_layout);
    const AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    // Both are packed formats, which the single output pointer in convert() relies on.
    const AVSampleFormat outFormat = format == Output::Float ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S32;
    s.inputChannels = s.decoder->ch_layout.nb_channels;
    s.inputRate = s.decoder->sample_rate;
    s.inputFormat = s.decoder->sample_fmt;
    // Two channels of four bytes each, so 8 in either format.
    s.bytesPerFrame = 2 * ff->av_get_bytes_per_sample(outFormat);

    const bool set = ff->av_opt_set_chlayout(s.resampler, "in_chlayout", &in, 0) >= 0 &&
                     ff->av_opt_set_chlayout(s.resampler, "out_chlayout", &out, 0) >= 0 &&
                     ff->av_opt_set_int(s.resampler, "in_sample_rate", s.inputRate, 0) >= 0 &&
                     ff->av_opt_set_int(s.resampler, "out_sample_rate", kOutputRate, 0) >= 0 &&
                     ff->av_opt_set_sample_fmt(s.resampler, "in_sample_fmt", s.decoder->sample_fmt, 0) >= 0 &&
                     ff->av_opt_set_sample_fmt(s.resampler, "out_sample_fmt", outFormat, 0) >= 0;
    // A copied layout can own memory. The options have taken their own copy by now, and releasing
    // it before the test covers success and failure alike.
    ff->av_channel_layout_uninit(&in);
    if (!set || s.inputRate <= 0 || ff->swr_init(s.resampler) < 0) {
        reportAudioError(error, "Failed to initialize the resampling context");
        return false;
    }
    return true;
}

bool AudioDecoder::run(const Sink& sink, std::string& error)
{
    State& s = *mState;
    const FFmpegLibrary* ff = s.ff;
    if (!ff || !s.resampler) {
        reportAudioError(error, "Error during decoding");
        return false;
    }
    s.packet = ff->av_packet_alloc();
    if (!s.packet) {
        reportAudioError(error, "Could not allocate AVPacket");
        return false;
    }
    s.frame = ff->av_frame_alloc();
    if (!s.frame) {
        reportAudioError(error, "Could not allocate AVFrame");
        return false;
    }
    while (ff->av_read_frame(s.input, s.packet) >= 0) {
        if (s.packet->stream_index != s.streamIndex) {
            ff->av_packet_unref(s.packet);
            continue;
        }
        const int sent = ff->avcodec_send_packet(s.decoder, s.packet);
        // The decoder keeps its own reference to the data, so the packet can be emptied at once
        // for the next read. Taking all ready frames after each send leaves the decoder able to
        // accept the next packet.
        ff->av_packet_unref(s.packet);
        if (sent < 0) {
            reportAudioError(error, "Error sending a packet for decoding");
            return false;
        }
        if (!s.receiveFrames(sink, error))
            return false;
    }
    // What the decoder and the resampler still hold belongs to the end of the audio.
    if (ff->avcodec_send_packet(s.decoder, nullptr) < 0) {
        reportAudioError(error, "Error sending a packet for decoding");
        return false;
    }
    // The order matters: the decoder's last frames have to enter the resampler before it is
    // drained, and a failure in the first step skips the second.
    return s.receiveFrames(sink, error) && s.convert(nullptr, 0, sink, error);
}
