#pragma once

// The stacks of every thread of a running program, printed by gdb to this
// program's error output as they come: what a hung test (HangReport.cpp) and
// an engine thread that outlived the tests (EngineThreadsCheck.cpp) show.
// Without gdb a line says so.

#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace ThreadStacks {

inline std::string commandLineOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    return text;
}

// gdb, started by this program, may look at it (and at nothing else).
inline void allowDebugger() { prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0); }

inline void print(pid_t pid)
{
    const std::string command = "gdb -p " + std::to_string(pid) +
                                " -batch -nx -ex 'set pagination off' -ex 'thread apply all bt' 1>&2 2>/dev/null";
    std::cerr << std::flush;
    if (std::system(command.c_str()) != 0)
        std::cerr << "(gdb could not show the threads of " << pid << ")\n";
    std::cerr << std::flush;
}

} // namespace ThreadStacks
