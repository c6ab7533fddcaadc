#include "LineReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace PedalSim;
using namespace std::chrono_literals;

namespace {

// The lines handed over, in order, and whether the input has ended.
struct Lines {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> seen;

    LineReader::Handler handler()
    {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex);
            seen.push_back(line);
            changed.notify_all();
        };
    }
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, [&] { return seen.size() >= count; });
    }
    std::vector<std::string> taken()
    {
        std::lock_guard lock(mutex);
        return seen;
    }
};

struct Pipe {
    Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
    ~Pipe()
    {
        closeWriter();
        ::close(ends[0]);
    }
    void write(const std::string& text) { ASSERT_EQ(::write(ends[1], text.data(), text.size()), ssize_t(text.size())); }
    void closeWriter()
    {
        if (ends[1] >= 0)
            ::close(ends[1]);
        ends[1] = -1;
    }
    int reader() const { return ends[0]; }
    int ends[2] = {-1, -1};
};

} // namespace

TEST(LineReader, HandsOverWholeLinesAndTheLastOneAtTheEnd)
{
    Pipe input;
    Lines lines;
    LineReader reader(input.reader(), lines.handler());
    // A line in two writes comes whole; an empty line is a line; one longer
    // than the bound is dropped, and the line after it still comes.
    input.write("dfu-do");
    input.write("ne 0120\n\n");
    input.write(std::string(LineReader::maxLine + 1, 'x') + "\nafter\n");
    ASSERT_TRUE(lines.waitFor(3));
    input.write("last, without an end of line");
    input.closeWriter();
    ASSERT_TRUE(lines.waitFor(4));
    reader.stop();
    EXPECT_EQ(lines.taken(), (std::vector<std::string>{"dfu-done 0120", "", "after", "last, without an end of line"}));
}

// The simulator's standard input may stay open and silent for the whole run:
// stopping wakes the read that waits, and nothing comes after it.
TEST(LineReader, StopEndsAReadThatWaitsForInput)
{
    Pipe input;
    Lines lines;
    {
        LineReader reader(input.reader(), lines.handler());
        input.write("one\n");
        ASSERT_TRUE(lines.waitFor(1));
        reader.stop();
        input.write("two\n");
    }
    EXPECT_EQ(lines.taken(), std::vector<std::string>{"one"});
}
