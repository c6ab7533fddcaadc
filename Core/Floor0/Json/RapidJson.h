#pragma once

// Every file includes RapidJSON through this header, so that a failed internal
// assertion (malformed use, wrong value type) throws instead of aborting.
#include <stdexcept>

#ifndef RAPIDJSON_ASSERT
#define RAPIDJSON_ASSERT(x)                                                                                            \
    do {                                                                                                               \
        if (!(x))                                                                                                      \
            throw std::runtime_error("RAPIDJSON_ASSERT");                                                              \
    } while (0)
#endif
#ifndef RAPIDJSON_HAS_STDSTRING
#define RAPIDJSON_HAS_STDSTRING 1
#endif
#define RAPIDJSON_NOEXCEPT_ASSERT(x) ((void)0)

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
