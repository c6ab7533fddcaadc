/*
 * Opens libcurl at run time and fills a table with the addresses of its functions. The outcome,
 * table or error text, is kept in a function-local static, so the work is done once and later
 * callers get the same result.
 */
#include "SystemLayer/OSAL/Network/CurlLibrary.h"

#include <dlfcn.h>

namespace {

struct Loaded {
    CurlLibrary functions;
    std::string error;
    bool complete = false;
};

Loaded open()
{
    Loaded loaded;
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a transfer.
    void* handle = ::dlopen(CurlLibrary::soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        loaded.error = std::string("libcurl (") + CurlLibrary::soname + ") could not be opened" +
                       (why ? std::string(": ") + why : std::string());
        return loaded;
    }
    const auto find = [&](const char* name) -> void* {
        if (void* symbol = ::dlsym(handle, name))
            return symbol;
        // The search goes on after a miss, but the message names only the first missing function.
        if (loaded.error.empty())
            loaded.error = std::string("libcurl has no function ") + name;
        return nullptr;
    };
#define ORVEL_CURL_FIND(name) loaded.functions.name = reinterpret_cast<decltype(&::name)>(find(#name));
    ORVEL_CURL_FUNCTIONS(ORVEL_CURL_FIND)
#undef ORVEL_CURL_FIND
    if (!loaded.error.empty())
        return loaded;
    if (const CURLcode code = loaded.functions.curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        loaded.error = "libcurl could not be initialised: " + std::string(loaded.functions.curl_easy_strerror(code));
        return loaded;
    }
    loaded.complete = true;
    return loaded;
}

} // namespace

const CurlLibrary* CurlLibrary::load(std::string& error)
{
    static const Loaded loaded = open();
    if (!loaded.complete) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}
