#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace PedalSim {

// Reads lines from a file descriptor (standard input) on a thread of its own
// and hands each, without its end of line, to the handler, on that thread.
// The last line needs no end of line; a line longer than maxLine is dropped
// whole. The reading ends at the end of the input, on a read error, or on
// stop, which wakes a read that waits for input and joins the thread.
class LineReader {
public:
    using Handler = std::function<void(const std::string& line)>;

    static constexpr std::size_t maxLine = 4096;

    // Starts reading at once. The descriptor stays open and is not closed.
    LineReader(int fd, Handler handler);
    ~LineReader(); // stops
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Once it returns, the handler is not running and is not called again.
    void stop();

private:
    void run();

    const int fd_;
    const Handler handler_;
    // Its reading end is watched beside fd_; a byte written to the other ends the reading.
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace PedalSim
