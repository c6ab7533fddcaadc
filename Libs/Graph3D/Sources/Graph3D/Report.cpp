/*
 * Flushes after each line, so a later crash cannot lose it.
 */
#include "Graph3D/Report.h"

#include <cstdio>

namespace G3D {

void report(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace G3D
