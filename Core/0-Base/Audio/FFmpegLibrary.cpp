/*
 * Opens FFmpeg's shared libraries once per process and fills the function table from them. load()
 * keeps the outcome, good or bad, so a failure is not retried before the program restarts.
 */
#include "Audio/FFmpegLibrary.h"

#include <dlfcn.h>

#include <array>

namespace ffmpeg_library {

// Two steps are needed: # does not expand its argument, so the version macro must become a number
// in ORVEL_SONAME first. A major of 7 would give "libavcodec.so.7".
#define ORVEL_STRINGIFIED(x) #x
#define ORVEL_SONAME(lib, major) "lib" lib ".so." ORVEL_STRINGIFIED(major)

struct Loaded {
    FFmpegLibrary functions;
    std::string error;
    bool complete = false;
};

Loaded open()
{
    Loaded loaded;
    // The names of the versions the program was built with; each library
    // opens those it needs itself.
    const std::array<const char*, 4> names{
        ORVEL_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR), ORVEL_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
        ORVEL_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR), ORVEL_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR)};
    std::array<void*, 4> handles{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        handles[i] = ::dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = ::dlerror();
            loaded.error = std::string("FFmpeg's library ") + names[i] + " could not be opened" +
                           (why ? std::string(": ") + why : std::string());
            return loaded;
        }
    }
    const auto find = [&](const char* name) -> void* {
        for (void* handle : handles)
            if (void* symbol = ::dlsym(handle, name))
                return symbol;
        // Only the first missing name is kept; the lookups go on, but one miss makes the whole
        // table unusable.
        if (loaded.error.empty())
            loaded.error = std::string("FFmpeg's libraries have no function ") + name;
        return nullptr;
    };
#define ORVEL_FFMPEG_FIND(name) loaded.functions.name = reinterpret_cast<decltype(&::name)>(find(#name));
    ORVEL_FFMPEG_FUNCTIONS(ORVEL_FFMPEG_FIND)
#undef ORVEL_FFMPEG_FIND
    loaded.complete = loaded.error.empty();
    return loaded;
}

#undef ORVEL_SONAME
#undef ORVEL_STRINGIFIED

} // namespace ffmpeg_library

const FFmpegLibrary* FFmpegLibrary::load(std::string& error)
{
    // A function-local static is initialised by one thread while others wait, so concurrent first
    // calls open the libraries once.
    static const ffmpeg_library::Loaded loaded = ffmpeg_library::open();
    if (!loaded.complete) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}
