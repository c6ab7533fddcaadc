#pragma once

// Notes for the report of a hung test (HangReport.cpp): while a note lives,
// the report prints its text after the threads' stacks, such as what a server
// that the test started has printed so far. Header-only, so that a program
// linked without the report (a benchmark) may make notes too; nothing prints
// them there.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace HangNotes {

struct Registry {
    std::mutex mutex;
    std::map<int, std::function<std::string()>> notes; // guarded by mutex
    int next = 0;                                      // guarded by mutex
};

inline Registry& registry()
{
    static Registry shared;
    return shared;
}

class Note {
public:
    explicit Note(std::function<std::string()> text)
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        id_ = r.next++;
        r.notes.emplace(id_, std::move(text));
    }
    // Waits for a report that is reading the note.
    ~Note()
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        r.notes.erase(id_);
    }
    Note(const Note&) = delete;
    Note& operator=(const Note&) = delete;

private:
    int id_ = 0;
};

// The text of every live note, in the order they were made.
inline std::string text()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::string all;
    for (const auto& [id, note] : r.notes) {
        all += note();
        if (!all.empty() && all.back() != '\n')
            all += '\n';
    }
    return all;
}

} // namespace HangNotes
