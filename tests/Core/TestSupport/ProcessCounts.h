#pragma once

// How many threads and open files this process has, as /proc tells them.

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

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

// Whether `count()` comes down to at most `target` within `limit`. A thread
// that was just joined may still be listed for a moment while the system
// takes it down, so a count of threads taken right after a join can be one
// too high; this looks again until the count is low enough.
template <typename Count>
bool comesDownTo(Count count, int target, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (count() > target) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Whether the process comes down to at most `count` threads within `limit`.
inline bool threadsComeDownTo(int count, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    return comesDownTo([] { return threadCount(); }, count, limit);
}

// The names the system shows for the process's threads (/proc/self/task/*/comm).
inline std::vector<std::string> systemThreadNames()
{
    std::vector<std::string> names;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            if (std::getline(comm, name))
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

inline int threadsNamed(const std::string& name)
{
    const auto names = systemThreadNames();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// The editor's two loop threads that are listed now.
inline int editorLoopThreads() { return threadsNamed("Editor::input") + threadsNamed("Editor::output"); }

// Whether the editor loop threads come down to `count`, for a check right
// after a model joined its loops (see comesDownTo).
inline bool editorLoopThreadsComeDownTo(int count)
{
    return comesDownTo([] { return editorLoopThreads(); }, count);
}

} // namespace TestSupport
