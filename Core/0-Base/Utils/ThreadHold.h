#pragma once

#include <atomic>
#include <thread>

// Names the thread that holds something (a wire, a hand-on) while it does, on
// an atomic thread id that others read to tell whether they are that thread:
// a callback that finds its own thread named there runs nothing that would
// wait on the hold. Made on the holding thread once it holds the thing.
class ThreadHold {
public:
    explicit ThreadHold(std::atomic<std::thread::id>& holder) : holder_(holder)
    {
        holder_.store(std::this_thread::get_id());
    }
    ~ThreadHold() { release(); }
    ThreadHold(const ThreadHold&) = delete;
    ThreadHold& operator=(const ThreadHold&) = delete;

    // Before the thing is let go, so that the name never clears another's.
    void release()
    {
        if (!released_)
            holder_.store(std::thread::id{});
        released_ = true;
    }

    // Whether the calling thread is the one named as holder now.
    static bool heldHere(const std::atomic<std::thread::id>& holder)
    {
        return holder.load() == std::this_thread::get_id();
    }

private:
    std::atomic<std::thread::id>& holder_;
    bool released_ = false;
};
