#pragma once
// Ping and speed of the exchange, averaged over windows of at least 1.5 s,
// and the number format of the status bar panels.

#include "DateTime.h"

#include <string>
#include <string_view>

namespace zq {

struct TExchangeStatistics {
    int LastPing = 0; // ms of the latest exchange, 0..999 (999: a second or more)
    int PingSum = 0;  // pings in the current window
    int PingCount = 0;
    int AvgPing = 0;          // ms, of the last completed window
    int RegTotal = 0;         // registers in the current window
    int Speed = 0;            // registers per second x 100, of the last completed window
    TDateTime SpeedStart = 0; // start of the current window; 0: none yet

    // One finished exchange of regCount registers (0 for an error) that took
    // duration, ending now. True when a window was completed, so AvgPing and
    // Speed are new and panel 0 wants redisplaying.
    bool AccountExchange(int regCount, TDateTime duration, TDateTime now);

    // Everything back to 0.
    void Reset() { *this = TExchangeStatistics{}; }
};

// The number as a status panel shows it: two decimals when value has a
// fractional part or suffix holds "/" (decimalSeparator between), otherwise a
// whole number with one blank before its last three digits from 1000 on
// ("12 345", "1234 567").
[[nodiscard]] std::string PanelNumberText(double value, std::string_view suffix,
                                          std::string_view decimalSeparator);

// A panel's text with a new value: the current text up to and including its
// first ": " (nothing of it when it has none), the number and the suffix.
[[nodiscard]] std::string PanelTextWithValue(std::string_view currentText, double value,
                                             std::string_view suffix, std::string_view decimalSeparator);

} // namespace zq
