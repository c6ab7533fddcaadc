/*
 * Declares a table of pointers to FFmpeg functions that are looked up at run time instead of
 * linked. One macro lists the names and takes another macro to apply to them: the struct makes a
 * pointer member of each name, and the loader makes a symbol lookup of each, so declaration and
 * lookup cannot drift apart. FFmpeg's headers still supply the types, constants and signatures at
 * build time. A caller first gets the table from load(), checks it for null, and then calls
 * through it, as in ff->av_read_frame(input, packet).
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <string>

// The FFmpeg functions the audio conversions call. FFmpeg's libraries bring
// a hundred more with them (every codec's own), which a program linked to
// them maps and relocates at its start and keeps resident for its whole run:
// they are opened here instead, on the first conversion, and stay open.
// (Functions the headers define inline are called as they are, and only if
// they call none of the libraries.)
#define ORVEL_FFMPEG_FUNCTIONS(F)                                                                                      \
    F(av_channel_layout_copy)                                                                                          \
    F(av_channel_layout_default)                                                                                       \
    F(av_channel_layout_uninit)                                                                                        \
    F(av_find_best_stream)                                                                                             \
    F(av_frame_alloc)                                                                                                  \
    F(av_frame_free)                                                                                                   \
    F(av_frame_get_buffer)                                                                                             \
    F(av_frame_make_writable)                                                                                          \
    F(av_frame_unref)                                                                                                  \
    F(av_get_bytes_per_sample)                                                                                         \
    F(av_interleaved_write_frame)                                                                                      \
    F(av_opt_set_chlayout)                                                                                             \
    F(av_opt_set_int)                                                                                                  \
    F(av_opt_set_sample_fmt)                                                                                           \
    F(av_packet_alloc)                                                                                                 \
    F(av_packet_free)                                                                                                  \
    F(av_packet_rescale_ts)                                                                                            \
    F(av_packet_unref)                                                                                                 \
    F(av_read_frame)                                                                                                   \
    F(av_strerror)                                                                                                     \
    F(av_write_trailer)                                                                                                \
    F(avcodec_alloc_context3)                                                                                          \
    F(avcodec_find_encoder)                                                                                            \
    F(avcodec_free_context)                                                                                            \
    F(avcodec_open2)                                                                                                   \
    F(avcodec_parameters_from_context)                                                                                 \
    F(avcodec_parameters_to_context)                                                                                   \
    F(avcodec_receive_frame)                                                                                           \
    F(avcodec_receive_packet)                                                                                          \
    F(avcodec_send_frame)                                                                                              \
    F(avcodec_send_packet)                                                                                             \
    F(avformat_alloc_output_context2)                                                                                  \
    F(avformat_close_input)                                                                                            \
    F(avformat_find_stream_info)                                                                                       \
    F(avformat_free_context)                                                                                           \
    F(avformat_new_stream)                                                                                             \
    F(avformat_open_input)                                                                                             \
    F(avformat_write_header)                                                                                           \
    F(avio_closep)                                                                                                     \
    F(avio_open)                                                                                                       \
    F(swr_alloc)                                                                                                       \
    F(swr_convert)                                                                                                     \
    F(swr_free)                                                                                                        \
    F(swr_get_out_samples)                                                                                             \
    F(swr_init)

// The table handed out by load() is a single constant object owned by the loader. Callers may keep
// the pointer for the rest of the run and must not delete it. A non-null result means that every
// member is set, so callers need no null test per function. An FFmpegLibrary created directly has
// only null members and cannot be called through. The table itself does not change after loading,
// so threads can share it; the FFmpeg objects passed to its functions still follow FFmpeg's own
// threading rules.
struct FFmpegLibrary {
// Takes the pointer's type from the header's declaration, so arguments are checked as in a direct
// call: av_packet_alloc becomes a member of type AVPacket* (*)(). The leading :: names the global
// function and not the member that shares its name. Inside decltype the function is only named and
// not used, so no link-time reference to FFmpeg arises. Calling a listed function directly,
// without the table, would bring that reference back.
#define ORVEL_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    // Expands to one pointer member per listed name. The list separates its entries by spaces
    // alone, so the macro passed in has to end its own statement with a semicolon. To add a
    // function, put its name in the list; it must be declared by the headers included above and
    // exported by one of the libraries the loader searches. Each name is then required by all
    // users of the table: if an encoding function cannot be found, load() returns null for
    // decoding too.
    ORVEL_FFMPEG_FUNCTIONS(ORVEL_FFMPEG_POINTER)
#undef ORVEL_FFMPEG_POINTER

    // The functions, the libraries opened on the first call from any thread;
    // none when a library or a function is missing, with why in `error`
    // (the same on every later call).
    static const FFmpegLibrary* load(std::string& error);
};
