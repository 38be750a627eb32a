#pragma once
// Traffic entries as text: the line the window and the command line's trace show for each entry
// ("12:00:01.250 TX 00 01 00 00 00 06 01 03 00 00 00 0A", "12:00:01.252 -- Reply to ..."), and
// which entries are problems.

#include "session/traffic/TrafficRing.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace zq {

namespace i18n {
class TLocApplication;
}

enum class TTrafficSeverity : std::uint8_t {
    Normal,
    Warning, // the exchange went on: a stale or padded reply, bytes skipped, a short read, a reconnect
    Error,   // the request failed or the link did
};

[[nodiscard]] TTrafficSeverity TrafficSeverity(const TTrafficEntry& entry);

// HH:MM:SS.mmm of the local time.
[[nodiscard]] std::string TrafficTimeText(std::int64_t wallUs);
// "TX", "RX", or "--" for an event or a verdict.
[[nodiscard]] std::string_view TrafficDirectionText(TTrafficEntryKind kind);
// Two upper-case hexadecimal digits per byte, single spaces between.
[[nodiscard]] std::string HexText(std::span<const std::uint8_t> bytes);
// An event or a verdict in the texts' language; empty for bytes.
[[nodiscard]] std::string TrafficNoteText(const TTrafficRecord& record, i18n::TLocApplication& texts);
// The entry's line: time, direction, and its bytes or its note.
[[nodiscard]] std::string TrafficLine(const TTrafficRecord& record, i18n::TLocApplication& texts);

// text with %1, %2, ... replaced by the arguments.
[[nodiscard]] std::string FillPlaces(std::string_view text, std::initializer_list<std::string_view> arguments);

} // namespace zq
