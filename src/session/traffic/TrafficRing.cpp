/*
 * Keeps the entries in a deque and packs their bytes back to back into fixed-size blocks; each
 * entry records its block number, offset and size. Block numbers only grow, and FirstBlock_ names
 * the front block, so an entry's block is Blocks_[Block_ - FirstBlock_]. Dropping the oldest entry
 * releases the leading blocks no entry uses any more. The last block freed is kept in Spare_ for
 * the next block opened.
 */
#include "TrafficRing.h"

#include <algorithm>
#include <cstring>

namespace zq {

TTrafficRing::TTrafficRing(std::size_t capacity) : Capacity_(std::max<std::size_t>(capacity, 1)) {}

std::size_t TTrafficRing::MaxBlocks() const {
    // Example: the default 100,000 entries × 272 bytes = 27,200,000 bytes, which is 416 blocks of
    // 65,536 rounded up. The minimum of 2 lets a new block open while the previous one is still in
    // use.
    return std::max<std::size_t>(2, (Capacity_ * kBytesPerEntry + kBlockSize - 1) / kBlockSize);
}

void TTrafficRing::SetCapacity(std::size_t capacity) {
    Capacity_ = std::max<std::size_t>(capacity, 1);
    while (Entries_.size() > Capacity_)
        DropOldest();
    // The empty check ends the loop once no entries are left, since ReleaseUnusedBlocks always
    // keeps the back block.
    while (Blocks_.size() > MaxBlocks() && !Entries_.empty())
        DropOldest();
}

void TTrafficRing::DropOldest() {
    Entries_.pop_front();
    ++FirstSeq_;
    ReleaseUnusedBlocks();
}

void TTrafficRing::ReleaseUnusedBlocks() {
    // The back block stays: it is the one being filled.
    while (Blocks_.size() > 1 && (Entries_.empty() || Entries_.front().Block_ != FirstBlock_)) {
        Spare_ = std::move(Blocks_.front());
        Blocks_.pop_front();
        ++FirstBlock_;
    }
}

void TTrafficRing::Append(const TTrafficEntry& entry, std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kBlockSize)
        bytes = bytes.first(kBlockSize);
    // Only non-empty bytes that do not fit open a block, so entries without bytes never allocate.
    // The entry count is checked after, so both bounds hold after the append.
    if (!bytes.empty() && (Blocks_.empty() || Used_ + bytes.size() > kBlockSize)) {
        // Entries are dropped in the order their bytes were placed, so the oldest block empties first.
        while (Blocks_.size() >= MaxBlocks())
            DropOldest();
        Blocks_.push_back(Spare_ ? std::move(Spare_) : std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize));
        Used_ = 0;
    }
    if (Entries_.size() >= Capacity_)
        DropOldest();
    TTrafficEntry& placed = Entries_.emplace_back(entry);
    // When no block exists yet, Block_ is FirstBlock_ with a Size_ of 0, and At never touches
    // blocks for a size of 0.
    placed.Block_ = FirstBlock_ + static_cast<std::uint32_t>(Blocks_.empty() ? 0 : Blocks_.size() - 1);
    placed.Offset_ = static_cast<std::uint32_t>(Used_);
    placed.Size_ = static_cast<std::uint32_t>(bytes.size());
    if (!bytes.empty()) {
        std::memcpy(Blocks_.back().get() + Used_, bytes.data(), bytes.size());
        Used_ += bytes.size();
    }
}

void TTrafficRing::Clear() {
    FirstSeq_ += Entries_.size();
    Entries_.clear();
    // Advancing by the cleared count keeps the numbers of blocks opened later unique.
    FirstBlock_ += static_cast<std::uint32_t>(Blocks_.size());
    Blocks_.clear();
    Spare_.reset();
    Used_ = 0;
}

TTrafficRecord TTrafficRing::At(std::uint64_t seq) const {
    const TTrafficEntry& entry = Entries_[static_cast<std::size_t>(seq - FirstSeq_)];
    TTrafficRecord record{seq, &entry, {}};
    if (entry.Size_ > 0)
        record.Bytes = {Blocks_[entry.Block_ - FirstBlock_].get() + entry.Offset_, entry.Size_};
    return record;
}

std::size_t TTrafficRing::BytesReserved() const {
    return (Blocks_.size() + (Spare_ ? 1 : 0)) * kBlockSize + Entries_.size() * sizeof(TTrafficEntry);
}

} // namespace zq
