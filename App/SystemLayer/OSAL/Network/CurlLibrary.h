#pragma once

// The type checks curl's header wraps its variadic functions in are macros
// of the functions' names, which would take the calls through the table.
#ifndef CURL_DISABLE_TYPECHECK
#define CURL_DISABLE_TYPECHECK
#endif
#include <curl/curl.h>

#include <string>

// The libcurl functions the HTTP client calls. libcurl brings some twenty
// libraries with it (TLS, LDAP, SASL, Kerberos, SSH and their own), which a
// program linked to it maps and relocates at its start, and whose start-up
// code runs there, though most runs send no request at all: it is opened
// here instead, on the first request, and stays open.
#define ORVEL_CURL_FUNCTIONS(F)                                                                                        \
    F(curl_easy_cleanup)                                                                                               \
    F(curl_easy_getinfo)                                                                                               \
    F(curl_easy_init)                                                                                                  \
    F(curl_easy_setopt)                                                                                                \
    F(curl_easy_strerror)                                                                                              \
    F(curl_global_init)                                                                                                \
    F(curl_multi_add_handle)                                                                                           \
    F(curl_multi_cleanup)                                                                                              \
    F(curl_multi_info_read)                                                                                            \
    F(curl_multi_init)                                                                                                 \
    F(curl_multi_perform)                                                                                              \
    F(curl_multi_poll)                                                                                                 \
    F(curl_multi_remove_handle)                                                                                        \
    F(curl_multi_wakeup)                                                                                               \
    F(curl_slist_append)                                                                                               \
    F(curl_slist_free_all)

struct CurlLibrary {
#define ORVEL_CURL_POINTER(name) decltype(&::name) name = nullptr;
    ORVEL_CURL_FUNCTIONS(ORVEL_CURL_POINTER)
#undef ORVEL_CURL_POINTER

    // The soname opened: the one libcurl has kept since its ABI last changed.
    static constexpr const char* soname = "libcurl.so.4";

    // The functions, the library opened and initialised (curl_global_init)
    // on the first call from any thread; none when the library, one of the
    // functions or the initialisation is missing, with why in `error` (the
    // same on every later call).
    static const CurlLibrary* load(std::string& error);
};
