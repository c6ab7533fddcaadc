/*
 * Splits the bytes of a descriptor into lines on a private thread. The thread sleeps in poll on
 * two descriptors, the input and the reading end of a pipe. stop writes a byte into that pipe and
 * joins, so the destructor closes the pipe only after the thread has gone.
 */
#include "LineReader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace PedalSim {

LineReader::LineReader(int fd, Handler handler) : fd_(fd), handler_(std::move(handler))
{
    if (::pipe2(wake_, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "line reader: pipe");
    thread_ = std::thread([this] { run(); });
}

LineReader::~LineReader()
{
    stop();
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void LineReader::stop()
{
    if (!thread_.joinable())
        return;
    const char byte = 0;
    while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
}

void LineReader::run()
{
    std::string pending;
    bool dropping = false; // inside a line longer than maxLine
    char buffer[1024];
    for (;;) {
        pollfd watched[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at before the input, so a stop takes effect even while input keeps coming.
        if (watched[1].revents != 0)
            return;
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0) {
            if (!pending.empty() && !dropping)
                handler_(pending);
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                if (!dropping)
                    handler_(pending);
                pending.clear();
                dropping = false;
            } else if (!dropping) {
                pending += c;
                // A line of 4096 bytes still passes; the 4097th discards it, and what follows up
                // to the line end is not stored, which bounds the memory used.
                if (pending.size() > maxLine) {
                    pending.clear();
                    dropping = true;
                }
            }
        }
    }
}

} // namespace PedalSim
