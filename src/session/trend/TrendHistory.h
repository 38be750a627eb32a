#pragma once
// Every value read while connected, per register, for the whole session: what a trend shows and
// exports. A failed exchange or a lost link breaks every series with a gap.

#include "TrendSeries.h"
#include "device/ValueKinds.h"
#include "transport/DateTime.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace zq::trend {

// A register's identity and how its values read.
struct TTrendRegister {
    std::uint16_t Register = 0;
    std::string Name;
    std::string Group;
    TValKindFlags Kind;
};

// A date-time value on the trend's scale.
[[nodiscard]] TTrendTime TrendTimeOf(TDateTime time);

// A raw register value as a number in its kind (decimal places, sign; a character's code).
[[nodiscard]] double TrendValue(std::uint16_t raw, TValKindFlags kind);
// The raw value back from such a number (exact for every value TrendValue gives).
[[nodiscard]] std::uint16_t TrendRaw(double value, TValKindFlags kind);

class TTrendHistory {
public:
    struct TEntry {
        TTrendRegister Register;
        TTrendSeries Series;
    };

    // Registers read without being asked for are kept up to this many; a register asked for
    // (Track) is always kept from then on.
    static constexpr std::size_t kAutomaticRegisters = 64;

    // Values first .. first + values.size() - 1 read at time; describe gives a register's
    // identity the first time it is kept.
    template <class Describe>
    void Read(std::uint16_t first, std::span<const std::uint16_t> values, TTrendTime time,
              Describe&& describe) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto reg = static_cast<std::uint16_t>(first + i);
            TEntry* entry = Find(reg);
            if (entry == nullptr) {
                if (FAutomatic >= kAutomaticRegisters) {
                    continue;
                }
                ++FAutomatic;
                entry = &Add(describe(reg));
            }
            entry->Series.Append(time, TrendValue(values[i], entry->Register.Kind));
        }
    }
    // A failed exchange or a lost link: every series breaks.
    void Break(TTrendTime time);

    // Keeps this register from now on (its entry, new or existing).
    TEntry& Track(const TTrendRegister& reg);
    [[nodiscard]] TEntry* Find(std::uint16_t reg);
    [[nodiscard]] const TEntry* Find(std::uint16_t reg) const;
    [[nodiscard]] std::size_t Count() const { return FEntries.size(); }
    // A new device: nothing of the old one is kept.
    void Clear();

private:
    TEntry& Add(const TTrendRegister& reg);
    std::map<std::uint16_t, TEntry> FEntries;
    std::size_t FAutomatic = 0;
};

} // namespace zq::trend
