#pragma once

// How many threads and open files this process has, as /proc tells them.

#include <dirent.h>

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

} // namespace TestSupport
