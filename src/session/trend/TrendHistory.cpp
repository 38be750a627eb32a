/*
 * Converts raw register readings to trend numbers and back, and keeps one entry per register in a
 * map keyed by register number. Entries come from Track, or from Read up to the automatic limit.
 * Clear drops every entry and resets that count, so a new device starts with none.
 */
#include "TrendHistory.h"

#include <cmath>

namespace zq::trend {

namespace {

double Scale(TValKindFlags kind) {
    // One decimal place divides by 10 and two by 100; any other count gives whole numbers.
    switch (DecimalPlaces(kind)) {
    case 1:
        return 10.0;
    case 2:
        return 100.0;
    default:
        return 1.0;
    }
}

} // namespace

TTrendTime TrendTimeOf(TDateTime time) {
    return std::llround(DateTimeToMs(time));
}

double TrendValue(std::uint16_t raw, TValKindFlags kind) {
    // Signed kinds read the 16 bits as two's complement: raw 65535 with one decimal place gives
    // -0.1.
    const double number = kind.Signed ? static_cast<double>(static_cast<std::int16_t>(raw)) : raw;
    return number / Scale(kind);
}

std::uint16_t TrendRaw(double value, TValKindFlags kind) {
    // Rounds before the cast, so -0.1 with one decimal place gives -1, which the 16-bit cast turns
    // back into 65535.
    const auto number = static_cast<std::int32_t>(std::lround(value * Scale(kind)));
    return static_cast<std::uint16_t>(number);
}

void TTrendHistory::Break(TTrendTime time) {
    for (auto& [reg, entry] : FEntries) {
        entry.Series.AppendGap(time);
    }
}

TTrendHistory::TEntry& TTrendHistory::Track(const TTrendRegister& reg) {
    if (TEntry* entry = Find(reg.Register)) {
        return *entry;
    }
    return Add(reg);
}

TTrendHistory::TEntry* TTrendHistory::Find(std::uint16_t reg) {
    const auto it = FEntries.find(reg);
    return it == FEntries.end() ? nullptr : &it->second;
}

const TTrendHistory::TEntry* TTrendHistory::Find(std::uint16_t reg) const {
    const auto it = FEntries.find(reg);
    return it == FEntries.end() ? nullptr : &it->second;
}

void TTrendHistory::Clear() {
    FEntries.clear();
    FAutomatic = 0;
}

TTrendHistory::TEntry& TTrendHistory::Add(const TTrendRegister& reg) {
    TEntry& entry = FEntries[reg.Register];
    entry.Register = reg;
    return entry;
}

} // namespace zq::trend
