#pragma once
// The traffic history: the last N entries of what crossed the wire (pieces of bytes sent and
// received), what happened to the connection and what the client made of each frame. Entries are
// numbered for good (a sequence number), so a view can follow the ring as it drops its oldest.
//
// A piece of bytes is kept in large blocks, never one allocation per entry; besides the entry
// count the ring holds at most about kBytesPerEntry bytes of data per entry, so a flood of large
// pieces costs entries, not memory.

#include "TrafficObserver.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace zq {

enum class TTrafficEntryKind : std::uint8_t {
    Sent,
    Received,
    Event,
    Verdict,
};

// One entry without its bytes; the facts are a verdict's.
struct TTrafficEntry : TTrafficFacts {
    std::int64_t WallUs = 0;         // the wall clock, µs since 1970-01-01 UTC
    std::int64_t SinceConnectUs = 0; // µs since the last connect began
    TTrafficEntryKind Kind = TTrafficEntryKind::Event;
    std::uint8_t What = 0; // TTrafficEvent or TTrafficVerdictKind

    [[nodiscard]] TTrafficEvent Event() const { return static_cast<TTrafficEvent>(What); }
    [[nodiscard]] TTrafficVerdictKind Verdict() const { return static_cast<TTrafficVerdictKind>(What); }

private:
    friend class TTrafficRing;
    std::uint32_t Block_ = 0;
    std::uint32_t Offset_ = 0;
    std::uint32_t Size_ = 0;
};

// An entry with its bytes (for an event: its detail text), valid until the ring changes.
struct TTrafficRecord {
    std::uint64_t Seq = 0;
    const TTrafficEntry* Entry = nullptr;
    std::span<const std::uint8_t> Bytes;
};

class TTrafficRing {
public:
    static constexpr std::size_t kDefaultCapacity = 100'000;
    // Data kept per entry at most, on average: a full 125-register reply and a little.
    static constexpr std::size_t kBytesPerEntry = 272;
    static constexpr std::size_t kBlockSize = 64 * 1024;

    explicit TTrafficRing(std::size_t capacity = kDefaultCapacity);
    TTrafficRing(const TTrafficRing&) = delete;
    TTrafficRing& operator=(const TTrafficRing&) = delete;

    // Drops the oldest entries beyond the capacity (at least 1).
    void SetCapacity(std::size_t capacity);
    [[nodiscard]] std::size_t Capacity() const { return Capacity_; }

    // Appends the entry with a copy of bytes (cut to one block, far beyond any frame).
    void Append(const TTrafficEntry& entry, std::span<const std::uint8_t> bytes);
    // Drops every entry; sequence numbers go on from where they were.
    void Clear();

    [[nodiscard]] std::size_t Size() const { return Entries_.size(); }
    [[nodiscard]] bool Empty() const { return Entries_.empty(); }
    // The sequence number of the oldest entry, and one past the newest.
    [[nodiscard]] std::uint64_t FirstSeq() const { return FirstSeq_; }
    [[nodiscard]] std::uint64_t EndSeq() const { return FirstSeq_ + Entries_.size(); }
    // seq must lie in FirstSeq() .. EndSeq() - 1.
    [[nodiscard]] TTrafficRecord At(std::uint64_t seq) const;
    // The entry by its place, 0 the oldest.
    [[nodiscard]] TTrafficRecord operator[](std::size_t index) const { return At(FirstSeq_ + index); }

    // Memory held, for the benchmarks.
    [[nodiscard]] std::size_t BytesReserved() const;

private:
    using TBlock = std::unique_ptr<std::uint8_t[]>;
    void DropOldest();
    // Frees blocks that no entry uses any more, oldest first.
    void ReleaseUnusedBlocks();
    std::size_t MaxBlocks() const;

    std::size_t Capacity_;
    std::deque<TTrafficEntry> Entries_;
    std::uint64_t FirstSeq_ = 0;
    std::deque<TBlock> Blocks_;
    // The number of Blocks_.front(); the back block is FirstBlock_ + size - 1.
    std::uint32_t FirstBlock_ = 0;
    std::size_t Used_ = 0; // bytes used in the back block
    TBlock Spare_;
};

} // namespace zq
