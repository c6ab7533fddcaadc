#pragma once

// How many threads and open files this process has, as /proc tells them.

#include <dirent.h>

#include <fstream>
#include <string>

namespace TestSupport {

// The entries of a /proc folder, "." and ".." left out.
inline int entriesOf(const char* directory)
{
    int n = 0;
    if (DIR* dir = opendir(directory)) {
        while (dirent* entry = readdir(dir))
            n += entry->d_name[0] != '.' ? 1 : 0;
        closedir(dir);
    }
    return n;
}

inline int threadCount() { return entriesOf("/proc/self/task"); }
inline int openFileCount() { return entriesOf("/proc/self/fd"); }

// Threads whose system name (as top -H shows it) is `name`.
inline int threadsNamed(const std::string& name)
{
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string line;
            std::getline(comm, line);
            n += line == name ? 1 : 0;
        }
        closedir(dir);
    }
    return n;
}

} // namespace TestSupport
