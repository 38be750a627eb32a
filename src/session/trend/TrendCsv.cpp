/*
 * Formats trend data as CSV: it quotes fields, writes millisecond timestamps, and turns values
 * back into their shown text by value kind. TrendTableCsv merges several series into one table
 * with one column per register and one line per distinct sample time. Each series is read from
 * LowerBound(from) up to but not including LowerBound(to).
 */
#include "TrendCsv.h"

#include "transport/DateTime.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace zq::trend {

std::string CsvField(std::string_view text) {
    // Quotes only when a comma, quote, CR or LF appears, doubling any quote: a"b,c becomes
    // "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string IsoTimestamp(TTrendTime time) {
    // TTrendTime is taken as milliseconds and converted through MsToDateTime.
    const TDateTimeParts p = DecodeDateTime(MsToDateTime(static_cast<double>(time)));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour,
                  p.Minute, p.Second, p.Millisecond);
    return text;
}

std::string ShownValue(double value, TValKindFlags kind, std::string_view decimalSeparator) {
    return RegValueToText(TrendRaw(value, kind), kind.Signed, kind.Decimal1, kind.Decimal2, kind.IsChar,
                          decimalSeparator);
}

std::string TrendTableCsv(const std::vector<const TTrendHistory::TEntry*>& entries, TTrendTime from,
                          TTrendTime to, std::string_view decimalSeparator) {
    std::string csv = "time";
    std::vector<std::size_t> next;
    std::vector<std::size_t> end;
    for (const TTrendHistory::TEntry* entry : entries) {
        csv += ',';
        // The heading is "name (register)", or just the number when the register has no name.
        csv += CsvField(entry->Register.Name.empty()
                            ? std::to_string(entry->Register.Register)
                            : entry->Register.Name + " (" + std::to_string(entry->Register.Register) + ")");
        next.push_back(entry->Series.LowerBound(from));
        end.push_back(entry->Series.LowerBound(to));
    }
    csv += "\r\n";
    // A merge of the series by time: each line takes every series' sample of the earliest time.
    for (;;) {
        // The maximum serves as the marker for "no series has samples left".
        TTrendTime time = std::numeric_limits<TTrendTime>::max();
        for (std::size_t s = 0; s < entries.size(); ++s) {
            if (next[s] < end[s]) {
                time = std::min(time, entries[s]->Series[next[s]].Time);
            }
        }
        if (time == std::numeric_limits<TTrendTime>::max()) {
            break;
        }
        std::string line = IsoTimestamp(time);
        bool any = false;
        for (std::size_t s = 0; s < entries.size(); ++s) {
            line += ',';
            // Several samples of one series at one time: the last one counts.
            std::optional<double> value;
            while (next[s] < end[s] && entries[s]->Series[next[s]].Time == time) {
                const double v = entries[s]->Series[next[s]].Value;
                // A NaN sample leaves the cell empty. Since the last sample at a time decides, a
                // NaN after a value also empties it.
                value = std::isnan(v) ? std::nullopt : std::optional<double>(v);
                ++next[s];
            }
            if (value) {
                line += CsvField(ShownValue(*value, entries[s]->Register.Kind, decimalSeparator));
                any = true;
            }
        }
        // A line whose cells are all empty is skipped; its samples were still consumed, so the
        // merge moves on.
        if (any) {
            csv += line;
            csv += "\r\n";
        }
    }
    return csv;
}

} // namespace zq::trend
