/*
 * Opens FFTW at run time and fills a table of function pointers from it, so that callers need no
 * link to the library. load() does this once through open() and keeps the outcome, success or
 * failure, for the life of the process.
 */
#include "Audio/Normalisation/FFTWLibrary.h"

#include <dlfcn.h>

namespace {

struct Loaded {
    FFTWLibrary functions;
    std::string error;
    bool complete = false;
};

} // namespace

bool FFTWLibrary::open(const char* name, FFTWLibrary& functions, std::string& error)
{
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        error = std::string("FFTW's library ") + name + " could not be opened" +
                (why ? std::string(": ") + why : std::string());
        return false;
    }
    FFTWLibrary found;
    std::string missing;
    // Notes just the first missing name but lets the remaining lookups run; the check after them
    // rejects the table.
    const auto find = [&](const char* function) -> void* {
        if (void* symbol = ::dlsym(handle, function))
            return symbol;
        if (missing.empty())
            missing = std::string("FFTW's library ") + name + " has no function " + function;
        return nullptr;
    };
#define ORVEL_FFTW_FIND(function) found.function = reinterpret_cast<decltype(&::function)>(find(#function));
    ORVEL_FFTW_FUNCTIONS(ORVEL_FFTW_FIND)
#undef ORVEL_FFTW_FIND
    if (!missing.empty()) {
        ::dlclose(handle);
        error = missing;
        return false;
    }
    // The handle stays open on success, because closing it could unmap the code these pointers
    // lead to.
    functions = found;
    return true;
}

const FFTWLibrary* FFTWLibrary::load(std::string& error)
{
    static const Loaded loaded = [] {
        Loaded opened;
        opened.complete = open(soname, opened.functions, opened.error);
        return opened;
    }();
    if (!loaded.complete) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}
