// The queue between the JACK cycle and the threads on either side of it: what
// it carries, whole and in order, and the memory it holds for it. Records are
// framed as the back end frames an output's messages ([size][bytes]); the back
// end's own ports are driven through a real server in
// tests/e2e/PortCloseJackTests.cpp.

#include "DeviceManager/MidiDevice/ByteQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace {

using MidiIO::ByteQueue;

constexpr std::size_t kCapacity = 256 * 1024;

std::vector<unsigned char> recordOf(std::size_t size, unsigned seed)
{
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(seed * 31 + i * 7);
    return bytes;
}

// The writer's side, as the back end writes: a rewind when all is taken, then the record.
bool put(ByteQueue& queue, const std::vector<unsigned char>& bytes)
{
    queue.rewind();
    const auto size = static_cast<std::uint32_t>(bytes.size());
    return queue.write(&size, sizeof size, bytes.data(), bytes.size());
}

// The reader's side: the next record; none when nothing waits.
std::optional<std::vector<unsigned char>> take(ByteQueue& queue)
{
    if (queue.readable() < sizeof(std::uint32_t))
        return std::nullopt;
    std::uint32_t size = 0;
    queue.read(&size, sizeof size);
    std::vector<unsigned char> bytes(size);
    queue.read(bytes.data(), size);
    return bytes;
}

// A pedal's traffic, a message at a time, each taken before the next: the
// ring is written from its start on, no further than the longest message,
// and holds that much memory, not its capacity.
TEST(ByteQueue, OneMessageAtATimeHoldsThePagesOfTheLongestNotTheCapacity)
{
    ByteQueue queue(kCapacity);
    EXPECT_EQ(queue.residentBytes(), 0u);
    std::size_t longest = 0;
    for (unsigned n = 0; n < 3000; ++n) {
        const auto record = recordOf(1 + (n * 389) % 3000, n);
        longest = std::max(longest, record.size());
        ASSERT_TRUE(put(queue, record)) << n;
        const auto back = take(queue);
        ASSERT_TRUE(back) << n;
        ASSERT_EQ(*back, record) << n;
    }
    EXPECT_EQ(queue.reach(), sizeof(std::uint32_t) + longest);
    EXPECT_LE(queue.residentBytes(), 8u * 1024);
    EXPECT_TRUE(queue.drained());
}

// A backlog fills what it needs, up to the capacity, and is taken whole and
// in order; then the ring starts over. The largest record the capacity holds
// fits whole, wherever the writer stood; the reader gives memory ahead of
// a backlog's reach, the bytes unchanged.
TEST(ByteQueue, ABacklogIsTakenWholeAndInOrderThenTheRingStartsOver)
{
    ByteQueue queue(kCapacity, 16 * 1024);
    EXPECT_GE(queue.residentBytes(), 16u * 1024);

    // The writer in mid-ring when the backlog comes.
    ASSERT_TRUE(put(queue, recordOf(100, 0)));
    ASSERT_TRUE(take(queue));
    std::vector<std::vector<unsigned char>> backlog;
    while (true) {
        auto record = recordOf(3000, static_cast<unsigned>(backlog.size() + 1));
        if (!put(queue, record))
            break;
        backlog.push_back(std::move(record));
    }
    EXPECT_EQ(backlog.size(), kCapacity / 3004);
    EXPECT_EQ(queue.reach(), backlog.size() * 3004);
    for (std::size_t i = 0; i < backlog.size(); ++i) {
        const auto back = take(queue);
        ASSERT_TRUE(back) << i;
        ASSERT_EQ(*back, backlog[i]) << i;
    }
    EXPECT_FALSE(take(queue));

    // The largest record, whole, from the middle of the ring.
    ASSERT_TRUE(put(queue, recordOf(50, 7)));
    ASSERT_TRUE(take(queue));
    const auto largest = recordOf(kCapacity - sizeof(std::uint32_t), 9);
    ASSERT_TRUE(put(queue, largest));
    EXPECT_EQ(queue.head() % kCapacity, 0u);
    EXPECT_FALSE(put(queue, recordOf(1, 1)));
    EXPECT_EQ(take(queue), largest);

    // Taken, the next record goes at the ring's start.
    ASSERT_TRUE(put(queue, recordOf(10, 3)));
    ASSERT_TRUE(put(queue, recordOf(10, 4)));
    EXPECT_EQ(queue.head() % kCapacity, 2 * (sizeof(std::uint32_t) + 10));
    EXPECT_EQ(take(queue), recordOf(10, 3));
    EXPECT_EQ(take(queue), recordOf(10, 4));
}

TEST(ByteQueue, TheReaderGivesMemoryAheadOfABacklogAndChangesNoByte)
{
    ByteQueue queue(kCapacity);
    std::vector<std::vector<unsigned char>> backlog;
    for (unsigned n = 0; n < 10; ++n) {
        backlog.push_back(recordOf(4000, n));
        ASSERT_TRUE(put(queue, backlog.back()));
    }
    const std::size_t reach = queue.reach();
    EXPECT_EQ(reach, 10 * 4004u);
    EXPECT_LT(queue.residentBytes(), 2 * reach);
    queue.prepareAhead();
    EXPECT_GE(queue.residentBytes(), 2 * reach);
    for (const auto& record : backlog)
        EXPECT_EQ(take(queue), record);
}

// A writer and a reader at once, records of every size with a full ring
// now and then (the writer tries again): every record arrives, whole and in
// order, through the rewinds.
TEST(ByteQueue, AWriterAndAReaderAtOnceLoseNothing)
{
    ByteQueue queue(16 * 1024);
    constexpr unsigned kRecords = 4000;
    std::vector<std::vector<unsigned char>> records;
    std::mt19937 random(132);
    for (unsigned n = 0; n < kRecords; ++n)
        records.push_back(recordOf(1 + random() % 6000, n));

    std::thread writer([&] {
        for (const auto& record : records)
            while (!put(queue, record))
                std::this_thread::yield();
    });
    unsigned received = 0;
    bool same = true;
    while (received < kRecords) {
        auto back = take(queue);
        if (!back) {
            std::this_thread::yield();
            continue;
        }
        same = same && *back == records[received];
        ++received;
        queue.prepareAhead();
    }
    writer.join();
    EXPECT_TRUE(same);
    EXPECT_TRUE(queue.drained());
}

} // namespace
