#pragma once

// The transport's warnings and waits, used by every part of it.

#include <functional>
#include <string>

namespace dfu {

// One warning line, printf-style; a trailing line feed is dropped.
void warnx(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Where warnings go: standard error, after the program's name, unless a sink
// is set. Returns the sink it replaces.
using WarningSink = std::function<void(const std::string& line)>;
WarningSink set_warning_sink(WarningSink sink);

// Waits through the updater's timing record.
void milli_sleep(unsigned int milliseconds);

} // namespace dfu
