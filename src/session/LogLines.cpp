/*
 * Stores log lines in 1 MiB character blocks with one 64-bit entry per line that packs block
 * number, offset and length. When the limit is reached, Append first trims the front through
 * DropOldest; Place then reserves room and the text is copied in. Line unpacks an entry back into
 * a view. Blocks that hold only dropped lines are freed, and the remaining entries are renumbered.
 */
#include "session/LogLines.h"

#include <algorithm>
#include <cstring>

namespace zq {
namespace {

// The block size matches the 20-bit offset field.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;
constexpr std::uint64_t kLongLine = 0xFFFF;

constexpr std::uint64_t Pack(std::uint64_t block, std::uint64_t offset, std::uint64_t length) {
    return (block << 36) | (offset << 16) | length;
}

} // namespace

char* TLogLines::Place(std::size_t length, std::uint64_t& entry) {
    if (length >= kLongLine) {
        // A long line's block is exactly its size, with Used equal to the length, so Line reads
        // the length back from Used.
        TBlock block{std::make_unique_for_overwrite<char[]>(length), length, length};
        FBlocks.push_back(std::move(block));
        entry = Pack(FBlocks.size() - 1, 0, kLongLine);
        return FBlocks.back().Chars.get();
    }
    // Long lines have blocks of their own, so a full block may not be last.
    if (FBlocks.empty() || FBlocks.back().Size - FBlocks.back().Used < length ||
        FBlocks.back().Size != kBlockSize) {
        FBlocks.push_back(TBlock{std::make_unique_for_overwrite<char[]>(kBlockSize), kBlockSize, 0});
    }
    TBlock& block = FBlocks.back();
    entry = Pack(FBlocks.size() - 1, block.Used, length);
    char* at = block.Chars.get() + block.Used;
    block.Used += length;
    return at;
}

void TLogLines::Append(std::string_view line) {
    if (FEntries.size() >= FLimit) {
        const std::size_t batch = std::max<std::size_t>(1, FLimit / 10);
        // Room for this line and batch - 1 more before the next drop.
        DropOldest(FEntries.size() - (FLimit - batch));
    }
    std::uint64_t entry = 0;
    char* at = Place(line.size(), entry);
    if (!line.empty())
        std::memcpy(at, line.data(), line.size());
    FEntries.push_back(entry);
}

void TLogLines::DropOldest(std::size_t count) {
    count = std::min(count, FEntries.size());
    if (count == 0)
        return;
    FEntries.erase(FEntries.begin(), FEntries.begin() + static_cast<std::ptrdiff_t>(count));
    FDropped += count;
    // Lines lie in their blocks in order: the blocks before the first kept
    // line's hold dropped lines only.
    const std::uint64_t unused = FEntries.empty() ? FBlocks.size() : FEntries.front() >> 36;
    if (unused == 0)
        return;
    FBlocks.erase(FBlocks.begin(), FBlocks.begin() + static_cast<std::ptrdiff_t>(unused));
    // Subtracting from the top bits renumbers each block field and leaves the offset and length
    // untouched.
    for (std::uint64_t& entry : FEntries)
        entry -= unused << 36;
}

void TLogLines::Clear() {
    // Swapping with empty vectors frees their capacity, which clear() would keep.
    std::vector<std::uint64_t>().swap(FEntries);
    std::vector<TBlock>().swap(FBlocks);
    FDropped = 0;
}

std::string_view TLogLines::Line(std::size_t index) const {
    const std::uint64_t entry = FEntries[index];
    const TBlock& block = FBlocks[entry >> 36];
    const std::size_t offset = (entry >> 16) & 0xFFFFF;
    std::size_t length = entry & 0xFFFF;
    if (length == kLongLine)
        length = block.Used;
    return {block.Chars.get() + offset, length};
}

std::size_t TLogLines::BytesReserved() const {
    std::size_t bytes = FEntries.capacity() * sizeof(std::uint64_t) + FBlocks.capacity() * sizeof(TBlock);
    for (const TBlock& block : FBlocks)
        bytes += block.Size;
    return bytes;
}

} // namespace zq
