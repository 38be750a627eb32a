#pragma once
// Shortening a text to a width with "..." at its end.

#include <functional>
#include <string>
#include <string_view>

namespace zq::grid {

// Width of a text (UTF-8) as it would be drawn.
using TTextWidth = std::function<int(std::string_view)>;

// Makes text fit maxWidth: a text that is too wide loses characters from its end and gets "..."
// instead; when not one of its characters would remain, or maxWidth <= 0, it becomes empty.
// Returns the number of characters left (the "..." included), 0 when nothing is to be drawn.
int FitText(const TTextWidth& width, int maxWidth, std::string& text);

// Number of characters (code points) of a UTF-8 text.
[[nodiscard]] int CharCount(std::string_view text);

} // namespace zq::grid
