#pragma once
// The on-screen log's lines: text kept compactly for sessions of days
// (millions of lines), in large blocks of characters with one packed entry per
// line, so a line costs its characters plus 8 bytes and no line is ever moved.
// A list view reads rows straight out of it.
//
// A week of polling would fill any memory: with a limit, the oldest lines go in
// batches (a tenth of the limit at a time), so the cost of dropping spreads
// thinly over the lines and the memory stays flat once the limit is reached.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zq {

class TLogLines {
public:
    TLogLines() = default;
    TLogLines(const TLogLines&) = delete;
    TLogLines& operator=(const TLogLines&) = delete;
    TLogLines(TLogLines&&) noexcept = default;
    TLogLines& operator=(TLogLines&&) noexcept = default;

    // Appends the line; past the limit the oldest lines go first, the newest
    // line is always kept.
    void Append(std::string_view line);
    // Frees everything; the count of dropped lines starts again at 0.
    void Clear();

    // The most lines kept (at least 1); kNoLimit keeps every line. A lower
    // limit applies from the next Append.
    static inline constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);
    void SetLimit(std::size_t maxLines) { FLimit = maxLines == 0 ? 1 : maxLines; }
    [[nodiscard]] std::size_t Limit() const { return FLimit; }
    // Lines dropped at the front since the last Clear: line i now is the
    // (Dropped() + i)-th line appended since then.
    [[nodiscard]] std::size_t Dropped() const { return FDropped; }

    [[nodiscard]] std::size_t Count() const { return FEntries.size(); }
    [[nodiscard]] bool Empty() const { return FEntries.empty(); }
    // Valid until the next Clear; index must be below Count().
    [[nodiscard]] std::string_view Line(std::size_t index) const;
    std::string_view operator[](std::size_t index) const { return Line(index); }
    // Bytes held (blocks and entries), for the benchmarks.
    [[nodiscard]] std::size_t BytesReserved() const;

private:
    struct TBlock {
        std::unique_ptr<char[]> Chars;
        std::size_t Size = 0;
        std::size_t Used = 0;
    };
    // Block number (28 bits), offset in the block (20 bits), length (16
    // bits). A line of 65535 characters or more has a block of its own and the
    // length 65535, which means "the block's Used".
    std::vector<std::uint64_t> FEntries;
    std::vector<TBlock> FBlocks;
    std::size_t FLimit = kNoLimit;
    std::size_t FDropped = 0;
    char* Place(std::size_t length, std::uint64_t& entry);
    void DropOldest(std::size_t count);
};

} // namespace zq
