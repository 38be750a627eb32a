#include "session/grid/FitText.h"

#include <vector>

namespace zq::grid {
namespace {

constexpr std::string_view kEllipsis = "...";

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte positions where the characters of text begin, and its end.
std::vector<std::size_t> CharStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(text[i]))
            starts.push_back(i);
    }
    starts.push_back(text.size());
    return starts;
}

} // namespace

int CharCount(std::string_view text) {
    int count = 0;
    for (const char c : text)
        count += IsContinuation(c) ? 0 : 1;
    return count;
}

int FitText(const TTextWidth& width, int maxWidth, std::string& text) {
    if (maxWidth <= 0) {
        text.clear();
        return 0;
    }
    if (width(text) <= maxWidth)
        return CharCount(text);
    // Characters are dropped from the end until the rest and "..." fit; the widths grow with the
    // number of characters kept, so the longest fitting rest is found by halving.
    const auto starts = CharStarts(text);
    const int chars = static_cast<int>(starts.size()) - 1;
    const auto shortened = [&](int kept) {
        std::string result = text.substr(0, starts[static_cast<std::size_t>(kept)]);
        result += kEllipsis;
        return result;
    };
    int lo = 0;         // kept characters known to fit (0: none fits)
    int hi = chars - 1; // most characters worth trying
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (width(shortened(mid)) <= maxWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo == 0) {
        text.clear();
        return 0;
    }
    text = shortened(lo);
    return lo + static_cast<int>(kEllipsis.size());
}

} // namespace zq::grid
