#pragma once

#include <atomic>
#include <cstddef>

namespace MidiIO {

// Bytes from one thread to one other, without a lock: the writer moves the
// head, the reader the tail, each seeing the other's moves in order. A record
// is written whole or not at all.
//
// The ring is mapped, not allocated: the system gives it memory a page at a
// time, as it is first written. And the writer goes back to the ring's start
// whenever it finds that the reader has taken all it wrote (a rewind: the
// reader's next step passes the rest of the ring), so that the ring is
// written from its start on, no further than the most that has waited at
// once: a queue that carries a message at a time holds a page or two, not its
// whole capacity, which stays there for a backlog.
class ByteQueue {
public:
    // `capacity` bytes, of which the first `ready` are given memory at once:
    // a writer that must not wait for the system (a JACK cycle) then finds
    // the pages that one message at a time needs ready.
    explicit ByteQueue(std::size_t capacity, std::size_t ready = 0);
    ~ByteQueue();
    ByteQueue(const ByteQueue&) = delete;
    ByteQueue& operator=(const ByteQueue&) = delete;

    // Either side: what waits to be read.
    std::size_t readable() const
    {
        const std::size_t head = head_.load(std::memory_order_acquire);
        return head - readPosition(head);
    }
    std::size_t capacity() const { return capacity_; }
    // The writer's position: what is written up to now ends there.
    std::size_t head() const { return head_.load(std::memory_order_relaxed); }
    // Where the reader goes on reading.
    std::size_t tail() const { return readPosition(head_.load(std::memory_order_acquire)); }
    // Either side: true once the reader has taken all that was written.
    bool drained() const { return readable() == 0; }

    // Writer only: both parts, or nothing when they do not fit.
    bool write(const void* first, std::size_t firstSize, const void* second, std::size_t secondSize);
    // Writer only, before a write: when the reader has taken all, the next
    // write goes at the ring's start. True when it rewound.
    bool rewind();

    // Reader only: copies `size` bytes from the tail, which stays.
    void peek(void* out, std::size_t size);
    // Reader only.
    void skip(std::size_t size);
    void read(void* out, std::size_t size)
    {
        peek(out, size);
        skip(size);
    }
    // Reader only: gives the ring memory ahead of the writer, to twice the
    // furthest it has written, so that a backlog that grows finds its pages
    // ready. Changes no byte; the writer may write meanwhile.
    void prepareAhead();

    // The furthest from the ring's start that the writer has written.
    std::size_t reach() const { return reach_.load(std::memory_order_relaxed); }
    // The bytes of the ring that hold memory now, as the system counts them.
    std::size_t residentBytes() const;

private:
    // The reader's position, past a rewind that the head has gone beyond.
    std::size_t readPosition(std::size_t head) const;
    // Where a rewind at `position` goes on: the ring's next start.
    std::size_t nextStart(std::size_t position) const { return position - position % capacity_ + capacity_; }
    void copyIn(std::size_t position, const void* from, std::size_t size);

    const std::size_t capacity_;
    unsigned char* bytes_ = nullptr;
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
    // The head's position at the last rewind: a reader standing there goes on
    // at the ring's next start. Written by the writer before its head moves.
    std::atomic<std::size_t> rewoundAt_{static_cast<std::size_t>(-1)};
    std::atomic<std::size_t> reach_{0};
    // The reader's: how far the ring has memory given.
    std::size_t prepared_ = 0;
};

} // namespace MidiIO
