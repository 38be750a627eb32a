#pragma once
// CSV as the trend writes it: RFC 4180 fields (quoted when they hold a comma, a quote or a line
// break), ISO 8601 local timestamps with milliseconds, UTF-8.

#include "TrendHistory.h"

#include <string>
#include <string_view>
#include <vector>

namespace zq::trend {

[[nodiscard]] std::string CsvField(std::string_view text);
// "2026-12-16T21:58:01.123".
[[nodiscard]] std::string IsoTimestamp(TTrendTime time);
// A value as the grid shows it in the register's kind.
[[nodiscard]] std::string ShownValue(double value, TValKindFlags kind, std::string_view decimalSeparator);

// The series' samples in [from, to) as a table: a heading line ("time" and each register's
// name with its number), then one line per distinct time with each series' value at that time
// (empty where a series has none or a gap).
[[nodiscard]] std::string TrendTableCsv(const std::vector<const TTrendHistory::TEntry*>& entries,
                                        TTrendTime from, TTrendTime to, std::string_view decimalSeparator);

} // namespace zq::trend
