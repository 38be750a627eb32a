#include "TrendHistory.h"

#include <bit>
#include <cmath>

namespace zq::trend {

namespace {

double Scale(TValKindFlags kind) {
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
    const double number = kind.Signed ? static_cast<double>(static_cast<std::int16_t>(raw)) : raw;
    return number / Scale(kind);
}

std::uint16_t TrendRaw(double value, TValKindFlags kind) {
    const auto number = static_cast<std::int32_t>(std::lround(value * Scale(kind)));
    return static_cast<std::uint16_t>(number);
}

std::optional<double> TrendFormatValue(std::span<const std::uint16_t> registers, const TTrendRegister& reg) {
    const TRegisterFormat& format = reg.Format;
    if (registers.size() < format.Width() || registers.empty())
        return std::nullopt;
    const std::uint64_t bits = JoinRegisters(registers.first(format.Width()), format.Order);
    switch (format.Format) {
    case TValueFormat::Kind:
    case TValueFormat::Hex:
    case TValueFormat::Bin:
        return TrendValue(registers[0], format.Format == TValueFormat::Kind ? reg.Kind : TValKindFlags{});
    case TValueFormat::U32:
    case TValueFormat::U64:
        return static_cast<double>(bits);
    case TValueFormat::I32:
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
    case TValueFormat::I64:
        return static_cast<double>(static_cast<std::int64_t>(bits));
    case TValueFormat::F32:
        return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    case TValueFormat::F64:
        return std::bit_cast<double>(bits);
    }
    return std::nullopt;
}

void TTrendHistory::Break(TTrendTime time) {
    for (auto& [reg, entry] : FEntries) {
        entry.Series.AppendGap(time);
    }
}

TTrendHistory::TEntry& TTrendHistory::Track(const TTrendRegister& reg) {
    if (TEntry* entry = Find(reg.Key())) {
        return *entry;
    }
    return Add(reg);
}

TTrendHistory::TEntry* TTrendHistory::Find(std::uint32_t key) {
    const auto it = FEntries.find(key);
    return it == FEntries.end() ? nullptr : &it->second;
}

const TTrendHistory::TEntry* TTrendHistory::Find(std::uint32_t key) const {
    const auto it = FEntries.find(key);
    return it == FEntries.end() ? nullptr : &it->second;
}

void TTrendHistory::Clear() {
    FEntries.clear();
    FAutomatic = 0;
}

TTrendHistory::TEntry& TTrendHistory::Add(const TTrendRegister& reg) {
    TEntry& entry = FEntries[reg.Key()];
    entry.Register = reg;
    return entry;
}

} // namespace zq::trend
