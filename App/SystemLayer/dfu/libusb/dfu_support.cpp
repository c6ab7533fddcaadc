#include "dfu_support.h"

#include "Updater/Timing.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace dfu {

namespace {

std::mutex warningMutex;
WarningSink& warningSink()
{
    static WarningSink sink;
    return sink;
}

} // namespace

void warnx(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::string text = line;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();

    std::lock_guard lock(warningMutex);
    if (warningSink())
        warningSink()(text);
    else
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
}

WarningSink set_warning_sink(WarningSink sink)
{
    std::lock_guard lock(warningMutex);
    std::swap(warningSink(), sink);
    return sink;
}

void milli_sleep(unsigned int milliseconds) { Updater::Timing::sleep(std::chrono::milliseconds(milliseconds)); }

} // namespace dfu
