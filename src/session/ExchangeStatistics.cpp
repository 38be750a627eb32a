/*
 * Turns finished exchanges into the ping and speed figures of the status bar and formats panel
 * numbers. AccountExchange adds each exchange to running sums and, once at least 1.5 s have passed
 * since SpeedStart, publishes AvgPing and Speed and starts a new window at now. The panel
 * functions print values with the decimal separator they are given.
 */
#include "session/ExchangeStatistics.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>

namespace zq {
namespace {

constexpr double kWindowSeconds = 1.5;
constexpr double kSecondsPerDay = 86'400.0;
// Significant digits of a two-decimal panel number.
constexpr int kPrecision = 8;

// Halves to even, whatever rounding mode the process runs with.
double RoundHalfEven(double value) {
    // std::nearbyint follows the current rounding mode, so the mode is switched to nearest, which
    // ties to even (2.5 gives 2), and restored afterwards.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    return rounded;
}

std::string Printed(const char* format, double value) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::string TwoDecimals(double value, std::string_view separator) {
    if (value != 0 && std::isfinite(value)) {
        const int integerDigits = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
        if (integerDigits > kPrecision) {
            // More than eight integer digits go to exponent form, e.g. 123456789 prints as
            // 1.2345679E+08.
            std::string text = Printed("%.7E", value);
            if (const auto dot = text.find('.'); dot != std::string::npos)
                text.replace(dot, 1, separator);
            return text;
        }
        // Rounded to the significant digits first, as the panel always did.
        if (integerDigits > kPrecision - 2) {
            // Seven-digit values keep one decimal before printing: 1234567.891 with scale 10 gives
            // 1234567.9, printed as 1234567.90.
            const double scale = std::pow(10.0, kPrecision - integerDigits);
            value = std::round(value * scale) / scale;
        }
    }
    std::string text = Printed("%.2f", value);
    if (const auto dot = text.find('.'); dot != std::string::npos)
        text.replace(dot, 1, separator);
    return text;
}

} // namespace

bool TExchangeStatistics::AccountExchange(int regCount, TDateTime duration, TDateTime now) {
    const double ms = DateTimeToMs(duration);
    LastPing = ms < 1000 ? static_cast<int>(std::lround(std::max(ms, 0.0))) : 999;
    // lround turns 999.5 to 999.99 ms into 1000, and this line brings LastPing back to 999.
    if (LastPing > 999)
        LastPing = 999;
    PingSum += LastPing;
    ++PingCount;
    RegTotal += regCount;
    if (SpeedStart == 0)
        SpeedStart = now - duration;
    // TDateTime counts days, so the 1.5 s window is converted to a fraction of a day.
    if (now < SpeedStart + kWindowSeconds / kSecondsPerDay)
        return false;
    // PingCount is at least 1 here, as it was just incremented; the average is in whole
    // milliseconds.
    AvgPing = PingSum / PingCount;
    PingSum = 0;
    PingCount = 0;
    if (now > SpeedStart) {
        const double seconds = (now - SpeedStart) * kSecondsPerDay;
        // Registers per second times 100: 300 registers over 2 s give 15000, shown as 150.00.
        Speed = static_cast<int>(RoundHalfEven(RegTotal * 100.0 / seconds));
    } else {
        Speed = RegTotal * 5500;
    }
    RegTotal = 0;
    SpeedStart = now;
    return true;
}

std::string PanelNumberText(double value, std::string_view suffix, std::string_view decimalSeparator) {
    // A suffix with '/' forces two decimals even for whole values, so 3 prints as 3.00.
    if (value != std::trunc(value) || suffix.find('/') != std::string_view::npos)
        return TwoDecimals(value, decimalSeparator);
    std::string text = Printed("%.0f", value);
    if (value >= 1000)
        text.insert(text.size() - 3, " ");
    return text;
}

std::string PanelTextWithValue(std::string_view currentText, double value, std::string_view suffix,
                               std::string_view decimalSeparator) {
    const auto colon = currentText.find(": ");
    std::string text(colon == std::string_view::npos ? std::string_view{} : currentText.substr(0, colon + 2));
    text += PanelNumberText(value, suffix, decimalSeparator);
    text += suffix;
    return text;
}

} // namespace zq
