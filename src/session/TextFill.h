#pragma once
// Fills a localized text's numbered places (%1 .. %9) with values, so that each language puts
// the numbers where its word order wants them.

#include <initializer_list>
#include <string>
#include <string_view>

namespace zq {

[[nodiscard]] inline std::string FillIn(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const auto place = static_cast<std::size_t>(next - '1');
        if (text[i] == '%' && next >= '1' && next <= '9' && place < values.size()) {
            out += values.begin()[place];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace zq
