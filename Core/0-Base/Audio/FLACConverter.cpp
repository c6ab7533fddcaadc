/*
 * Decodes an audio file, resamples it to 32-bit stereo integers and writes it as FLAC through
 * FFmpeg functions reached by a table loaded at run time. FLACConvert drives the decoder, whose
 * callback gathers pieces of whatever size arrives and passes them to Encoder in blocks of 4096
 * frames. Encoder has to be used in the order open, writeHeader, encode for each block, then
 * finish, because each step relies on FFmpeg objects made earlier. A failure at any step ends the
 * conversion with -1, and the destructor frees whatever exists by then.
 */
#include "Audio/FLACConverter.h"

#include "Audio/AudioDecoder.h"

#include "Audio/FFmpegLibrary.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kFrameSize = 4096;
// Values in one block with left and right interleaved: 2 * 4096 = 8192.
constexpr int kBlockValues = 2 * kFrameSize;

class Encoder {
public:
    ~Encoder()
    {
        // A null table means the libraries were not loaded, so nothing was allocated. Past this
        // check, the free functions accept the null pointers that a half-finished open() leaves.
        if (!ff)
            return;
        ff->av_frame_free(&mFrame);
        ff->av_packet_free(&mPacket);
        ff->avcodec_free_context(&mCodec);
        // The file handle is reached through mOutput, so it must be closed before the context is
        // freed. The stream belongs to the context and goes with it.
        if (mOutput && mFileOpen)
            ff->avio_closep(&mOutput->pb);
        ff->avformat_free_context(mOutput);
    }

    bool open(const std::string& path, std::string& error)
    {
        std::string why;
        ff = FFmpegLibrary::load(why);
        if (!ff) {
            reportAudioError(error, "Could not create output context", why);
            return false;
        }
        ff->avformat_alloc_output_context2(&mOutput, nullptr, nullptr, path.c_str());
        if (!mOutput) {
            reportAudioError(error, "Could not create output context");
            return false;
        }
        mStream = ff->avformat_new_stream(mOutput, nullptr);
        if (!mStream) {
            reportAudioError(error, "Failed to create output stream");
            return false;
        }
        const AVCodec* flac = ff->avcodec_find_encoder(AV_CODEC_ID_FLAC);
        if (!flac) {
            reportAudioError(error, "FLAC codec not found");
            return false;
        }
        mCodec = ff->avcodec_alloc_context3(flac);
        if (!mCodec) {
            reportAudioError(error, "Could not open output codec");
            return false;
        }
        mCodec->sample_rate = AudioDecoder::kOutputRate;
        ff->av_channel_layout_default(&mCodec->ch_layout, 2);
        mCodec->sample_fmt = AV_SAMPLE_FMT_S32;
        mCodec->bits_per_raw_sample = 32;
        mCodec->time_base = AVRational{1, AudioDecoder::kOutputRate};
        mCodec->frame_size = kFrameSize;
        // Some containers keep the codec's header data once in the file header instead of in the
        // packets. The encoder reads this flag while opening, so it must be set before
        // avcodec_open2.
        if (mOutput->oformat->flags & AVFMT_GLOBALHEADER)
            mCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const int result = ff->avcodec_open2(mCodec, flac, nullptr); result < 0) {
            char description[64] = {};
            ff->av_strerror(result, description, sizeof description);
            reportAudioError(error, "Could not open output codec",
                             std::string("Could not open output codec ") + description);
            return false;
        }
        // Copied after the codec is open, since opening fills in the extradata that the muxer
        // writes into the file header.
        if (ff->avcodec_parameters_from_context(mStream->codecpar, mCodec) < 0) {
            reportAudioError(error, "Failed to create output stream");
            return false;
        }
        mStream->time_base = mCodec->time_base;
        mPath = path;
        return true;
    }

    bool writeHeader(std::string& error)
    {
        // Formats flagged AVFMT_NOFILE do their own I/O; for them pb is not opened and mFileOpen
        // stays false, so the destructor closes nothing.
        if (!(mOutput->oformat->flags & AVFMT_NOFILE)) {
            if (ff->avio_open(&mOutput->pb, mPath.c_str(), AVIO_FLAG_WRITE) < 0) {
                reportAudioError(error, "Could not open output file", "Could not open output file '" + mPath + "'");
                return false;
            }
            mFileOpen = true;
        }
        if (ff->avformat_write_header(mOutput, nullptr) < 0) {
            reportAudioError(error, "Error occurred when writing header to output file");
            return false;
        }
        return true;
    }

    // Encodes `frames` interleaved stereo frames (at most one encoder frame).
    bool encode(const std::int32_t* values, int frames, std::string& error)
    {
        if (!mPacket && !(mPacket = ff->av_packet_alloc())) {
            reportAudioError(error, "Could not allocate AVPacket for encoding");
            return false;
        }
        // The frame is allocated at full block size on first use, then reused by later calls.
        if (!mFrame) {
            mFrame = ff->av_frame_alloc();
            if (!mFrame) {
                reportAudioError(error, "Could not allocate audio frame");
                return false;
            }
            mFrame->nb_samples = kFrameSize;
            mFrame->format = AV_SAMPLE_FMT_S32;
            mFrame->sample_rate = AudioDecoder::kOutputRate;
            if (ff->av_channel_layout_copy(&mFrame->ch_layout, &mCodec->ch_layout) < 0 ||
                ff->av_frame_get_buffer(mFrame, 0) < 0) {
                reportAudioError(error, "Could not allocate audio data buffers");
                return false;
            }
        }
        // A short block leaves a smaller count behind, and av_frame_make_writable sizes a
        // replacement buffer from nb_samples. The encoder may still hold a reference to the old
        // buffer, so writing without this step could change audio it has not encoded yet.
        mFrame->nb_samples = kFrameSize;
        if (ff->av_frame_make_writable(mFrame) < 0) {
            reportAudioError(error, "Could not made out_frame writable");
            return false;
        }
        // S32 is a packed format, so both channels go into data[0]. A full block copies 4096 * 2 *
        // 4 = 32768 bytes.
        std::memcpy(mFrame->data[0], values, static_cast<std::size_t>(frames) * 2 * sizeof(std::int32_t));
        mFrame->nb_samples = frames;
        // The time base is one sample period, so the timestamp is the number of frames sent
        // before: the third full block gets 8192.
        mFrame->pts = mSamplesSent;
        mSamplesSent += frames;
        if (ff->avcodec_send_frame(mCodec, mFrame) < 0) {
            reportAudioError(error, "Error sending a frame for encoding");
            return false;
        }
        return receivePackets(error);
    }

    // Sends the end of the stream and writes what the encoder still holds,
    // then the trailer (with the final stream information).
    bool finish(std::string& error)
    {
        // With no audio at all encode() has not run, so the packet may still have to be made here.
        if (!mPacket && !(mPacket = ff->av_packet_alloc())) {
            reportAudioError(error, "Could not allocate AVPacket for encoding");
            return false;
        }
        // A null frame switches the encoder to draining; it accepts no further audio after this.
        if (ff->avcodec_send_frame(mCodec, nullptr) < 0) {
            reportAudioError(error, "Error sending a frame for encoding");
            return false;
        }
        if (!receivePackets(error))
            return false;
        if (ff->av_write_trailer(mOutput) < 0) {
            reportAudioError(error, "Error writing output trailer");
            return false;
        }
        return true;
    }

private:
    bool receivePackets(std::string& error)
    {
        // Empties the encoder after each send, so that the next avcodec_send_frame has room.
        // EAGAIN means it wants more input and EOF that draining is complete; both are normal
        // ends.
        for (;;) {
            const int result = ff->avcodec_receive_packet(mCodec, mPacket);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0) {
                reportAudioError(error, "Error during encoding");
                return false;
            }
            mPacket->stream_index = mStream->index;
            // Writing the header may have replaced the stream's time base with one the container
            // prefers, so it is read here and not assumed equal to the codec's.
            ff->av_packet_rescale_ts(mPacket, mCodec->time_base, mStream->time_base);
            // Takes the packet's data in every case.
            if (ff->av_interleaved_write_frame(mOutput, mPacket) < 0) {
                reportAudioError(error, "Error while writing output frame");
                return false;
            }
        }
    }

    AVFormatContext* mOutput = nullptr;
    AVStream* mStream = nullptr;
    AVCodecContext* mCodec = nullptr;
    AVPacket* mPacket = nullptr;
    AVFrame* mFrame = nullptr;
    // Set by open() once FFmpeg's libraries are open; nothing is made before.
    const FFmpegLibrary* ff = nullptr;
    std::string mPath;
    std::int64_t mSamplesSent = 0;
    bool mFileOpen = false;
};

} // namespace

int FLACConvert(const std::string& inputPath, const std::string& outputPath, std::string& error)
{
    AudioDecoder decoder;
    Encoder encoder;
    // The order matters: writeHeader comes last because it creates the output file, so an input
    // that cannot be opened or resampled leaves an existing file untouched.
    if (!decoder.open(inputPath, error) || !encoder.open(outputPath, error) ||
        !decoder.setupResampler(AudioDecoder::Output::Int32, error) || !encoder.writeHeader(error))
        return -1;

    // Resampled audio waiting for a whole encoder frame; the resampler says
    // how much each conversion may give, so the store grows to fit.
    std::vector<std::int32_t> store;
    std::size_t taken = 0;
    const bool decoded = decoder.run(
        [&](const void* samples, int frames) {
            const auto* values = static_cast<const std::int32_t*>(samples);
            store.insert(store.end(), values, values + 2 * static_cast<std::size_t>(frames));
            // If a piece of 5000 frames arrives in an empty store, it holds 10000 values: one
            // block of 8192 is encoded and 1808 values (904 frames) wait for the next piece.
            while (store.size() - taken >= kBlockValues) {
                if (!encoder.encode(store.data() + taken, kFrameSize, error))
                    return false;
                taken += kBlockValues;
            }
            // Erasing once after the loop moves the remainder a single time, however many blocks
            // were taken.
            store.erase(store.begin(), store.begin() + static_cast<std::ptrdiff_t>(taken));
            taken = 0;
            return true;
        },
        error);
    if (!decoded)
        return -1;
    // What remains is under 4096 frames. The encoder accepts a short frame only as the last one,
    // so this must come after the whole decode.
    if (!store.empty() && !encoder.encode(store.data(), static_cast<int>(store.size() / 2), error))
        return -1;
    return encoder.finish(error) ? 1 : -1;
}
