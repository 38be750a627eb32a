#pragma once
// The on-screen log's lines: append-only text kept compactly for sessions of
// days (millions of lines), in large blocks of characters with one packed
// entry per line, so a line costs its characters plus 8 bytes and nothing is
// ever moved. A list view reads rows straight out of it.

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

    void Append(std::string_view line);
    // Frees everything.
    void Clear();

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
    char* Place(std::size_t length, std::uint64_t& entry);
};

} // namespace zq
