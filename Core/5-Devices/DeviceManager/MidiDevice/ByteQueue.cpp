/*
 * Moves bytes from one writing thread to one reading thread through a circular mapping. Positions
 * keep growing and are taken modulo the capacity only where memory is touched, so head minus
 * resolved tail is what waits. The writer may rewind, then writes; the reader peeks, then skips.
 * Both resolve the tail through the same function, which turns one left at a rewind into the
 * ring's next start.
 */
#include "DeviceManager/MidiDevice/ByteQueue.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace MidiIO {
namespace {

std::size_t pageSize()
{
    static const std::size_t size = [] {
        const long page = sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<std::size_t>(page) : std::size_t(4096);
    }();
    return size;
}

std::size_t toPages(std::size_t bytes)
{
    const std::size_t page = pageSize();
    // With 4096-byte pages, 0 stays 0, 1 gives 4096 and 4097 gives 8192.
    return (bytes + page - 1) / page * page;
}

} // namespace

// A capacity of 0 becomes 1, since positions are divided by it and mmap refuses an empty length.
ByteQueue::ByteQueue(std::size_t capacity, std::size_t ready) : capacity_(std::max<std::size_t>(capacity, 1))
{
    void* mapped = mmap(nullptr, toPages(capacity_), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    bytes_ = static_cast<unsigned char*>(mapped);
    prepared_ = std::min(toPages(ready), toPages(capacity_));
    // The mapping already reads as zeros; writing them is what makes the system supply the pages.
    std::memset(bytes_, 0, prepared_);
}

ByteQueue::~ByteQueue() { munmap(bytes_, toPages(capacity_)); }

std::size_t ByteQueue::readPosition(std::size_t head) const
{
    // With capacity 100, a rewind at 30 moves the head to 100; a tail still at 30 then reads as
    // 100, leaving nothing waiting.
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    // A head beyond the tail has moved past any rewind made at the tail.
    if (head != tail && tail == rewoundAt_.load(std::memory_order_acquire))
        return nextStart(tail);
    return tail;
}

bool ByteQueue::write(const void* first, std::size_t firstSize, const void* second, std::size_t secondSize)
{
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t free = capacity_ - (head - readPosition(head));
    if (firstSize + secondSize > free)
        return false;
    copyIn(head, first, firstSize);
    copyIn(head + firstSize, second, secondSize);
    // Published once, after both copies, so a reader that sees the new head sees the whole record.
    head_.store(head + firstSize + secondSize, std::memory_order_release);
    return true;
}

bool ByteQueue::rewind()
{
    const std::size_t head = head_.load(std::memory_order_relaxed);
    // At a ring start already, nextStart would pass over a whole empty ring.
    if (head % capacity_ == 0 || tail_.load(std::memory_order_acquire) != head)
        return false;
    // Stored before the head: a reader seeing only the new head would take the skipped bytes for
    // data.
    rewoundAt_.store(head, std::memory_order_release);
    head_.store(nextStart(head), std::memory_order_release);
    return true;
}

// The caller makes sure beforehand that `size` bytes are readable.
void ByteQueue::peek(void* out, std::size_t size)
{
    const std::size_t tail = readPosition(head_.load(std::memory_order_acquire));
    auto* target = static_cast<unsigned char*>(out);
    for (std::size_t done = 0; done < size;) {
        const std::size_t at = (tail + done) % capacity_;
        const std::size_t run = std::min(size - done, capacity_ - at);
        std::memcpy(target + done, bytes_ + at, run);
        done += run;
    }
}

void ByteQueue::skip(std::size_t size)
{
    const std::size_t tail = readPosition(head_.load(std::memory_order_acquire));
    // Hands the space back to the writer, so the bytes must be copied out first.
    tail_.store(tail + size, std::memory_order_release);
}

void ByteQueue::prepareAhead()
{
    const std::size_t wanted = std::min(toPages(2 * reach()), toPages(capacity_));
    if (wanted <= prepared_)
        return;
#ifdef MADV_POPULATE_WRITE
    // Populating keeps the contents, where a memset could overwrite what the writer is storing.
    if (madvise(bytes_ + prepared_, wanted - prepared_, MADV_POPULATE_WRITE) == 0) {
        prepared_ = wanted;
        return;
    }
#endif
    // A system that cannot: the writer's pages come as it writes them.
    prepared_ = toPages(capacity_);
}

std::size_t ByteQueue::residentBytes() const
{
    const std::size_t length = toPages(capacity_);
    std::vector<unsigned char> pages(length / pageSize());
    if (mincore(bytes_, length, pages.data()) != 0)
        return 0;
    return static_cast<std::size_t>(
               std::count_if(pages.begin(), pages.end(), [](unsigned char in) { return in & 1; })) *
           pageSize();
}

void ByteQueue::copyIn(std::size_t position, const void* from, std::size_t size)
{
    const auto* source = static_cast<const unsigned char*>(from);
    for (std::size_t done = 0; done < size;) {
        const std::size_t at = (position + done) % capacity_;
        const std::size_t run = std::min(size - done, capacity_ - at);
        std::memcpy(bytes_ + at, source + done, run);
        done += run;
    }
    if (size == 0)
        return;
    const std::size_t start = position % capacity_;
    // A write that wraps has touched the ring's end: capacity 100, start 90, size 20 gives 100.
    const std::size_t end = start + size > capacity_ ? capacity_ : start + size;
    if (end > reach_.load(std::memory_order_relaxed))
        reach_.store(end, std::memory_order_relaxed);
}

} // namespace MidiIO
