/*
 * Builds group tab captions from a window's table, first register, count and title, and parses a
 * caption back to a window index. FindGroupIndex undoes GroupCaption step by step. It cuts the
 * title at the two blanks, splits the table tag at ": ", then splits the range at the dash. The
 * two functions must therefore keep the same separators.
 */
#include "session/grid/GroupCaption.h"

#include "Numbers.h"
#include "i18n/LocApplication.h"
#include "i18n/extra/DataFormatTexts.h"

#include <cstdint>

namespace zq::grid {

std::string GroupTableTag(TModBusTable table) {
    switch (table) {
    case TModBusTable::HoldingRegisters:
        // Holding registers get no tag, so their captions have no colon and FindGroupIndex
        // compares against an empty tag.
        return {};
    case TModBusTable::InputRegisters:
        return i18n::DataFormatText("TSINPUT");
    case TModBusTable::Coils:
        return i18n::DataFormatText("TSCOILS");
    case TModBusTable::DiscreteInputs:
        return i18n::DataFormatText("TSDISCRETE");
    }
    return {};
}

std::string GroupCaption(const engine::TMBUTransferWindow& window) {
    // Held in 64 bits so first + count - 1 cannot overflow; First 100 with Count 20 gives "100 -
    // 119".
    const std::int64_t first = window.First();
    const std::string tag = GroupTableTag(window.Table());
    std::string caption = tag.empty() ? std::string{} : tag + ": ";
    caption += std::to_string(first);
    if (window.Count() != 1)
        caption += " - " + std::to_string(first + static_cast<std::int64_t>(window.Count()) - 1);
    if (!window.Title().empty())
        caption += "  " + window.Title();
    return caption;
}

int FindGroupIndex(TWindowList windows, std::string_view caption) {
    if (const auto blanks = caption.find("  "); blanks != std::string_view::npos)
        caption = caption.substr(0, blanks);
    std::string_view tag;
    if (const auto colon = caption.find(": "); colon != std::string_view::npos) {
        tag = caption.substr(0, colon);
        caption = caption.substr(colon + 2);
    }
    std::string_view firstText = caption;
    std::string_view lastText = caption;
    // For "100 - 119" the dash is at 4, so firstText is "100" and lastText starts at 6 with "119".
    // A caption without a dash uses one number for both, giving count 1.
    if (const auto dash = caption.find('-'); dash != std::string_view::npos) {
        // The " - " separator: the numbers stand one blank away from the dash.
        firstText = caption.substr(0, dash == 0 ? 0 : dash - 1);
        // A dash at the very end leaves an empty last text, which fails to parse.
        lastText = dash + 2 <= caption.size() ? caption.substr(dash + 2) : std::string_view{};
    }
    const auto first = ParseInteger(firstText);
    const auto last = ParseInteger(lastText);
    if (!first || !last)
        return -1;
    // A reversed range such as "5 - 3" gives count -1, which no window's count equals.
    const std::int64_t count = static_cast<std::int64_t>(*last) - *first + 1;
    // Searching backward returns the last of several windows sharing first register, count and
    // tag.
    for (int i = static_cast<int>(windows.size()) - 1; i >= 0; --i) {
        const auto& window = *windows[static_cast<std::size_t>(i)];
        if (window.First() == *first && static_cast<std::int64_t>(window.Count()) == count &&
            GroupTableTag(window.Table()) == tag)
            return i;
    }
    return -1;
}

int FindGroupIndex(const engine::TMBUConnection* engine, std::string_view caption) {
    if (engine == nullptr)
        return -1;
    return FindGroupIndex(engine->Record().Windows, caption);
}

} // namespace zq::grid
