#pragma once
// Every value read while connected, per register, for the whole session: what a trend shows and
// exports. A failed exchange or a lost link breaks every series with a gap.

#include "TrendSeries.h"
#include "device/ValueFormat.h"
#include "device/ValueKinds.h"
#include "transport/DateTime.h"
#include "transport/ModbusTable.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace zq::trend {

[[nodiscard]] constexpr std::uint32_t TrendKey(TModBusTable table, std::uint16_t reg) {
    return static_cast<std::uint32_t>(table) << 16 | reg;
}

// A register's identity and how its values read.
struct TTrendRegister {
    std::uint16_t Register = 0;
    std::string Name;
    std::string Group;
    TValKindFlags Kind;
    // A format beyond the kind (a float over two registers, say): its values are plotted as such.
    TRegisterFormat Format;
    // Holding registers, input registers, coils and discrete inputs may share numbers.
    TModBusTable Table = TModBusTable::HoldingRegisters;

    // The history's key: the number of a holding register is its own key.
    [[nodiscard]] std::uint32_t Key() const { return TrendKey(Table, Register); }
};

// A date-time value on the trend's scale.
[[nodiscard]] TTrendTime TrendTimeOf(TDateTime time);

// A raw register value as a number in its kind (decimal places, sign; a character's code).
[[nodiscard]] double TrendValue(std::uint16_t raw, TValKindFlags kind);
// The raw value back from such a number (exact for every value TrendValue gives).
[[nodiscard]] std::uint16_t TrendRaw(double value, TValKindFlags kind);
// The value that starts at registers[0] as a number in the register's format (its kind when it has
// none); nothing when the registers do not hold all of it.
[[nodiscard]] std::optional<double> TrendFormatValue(std::span<const std::uint16_t> registers,
                                                     const TTrendRegister& reg);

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
        Read(TModBusTable::HoldingRegisters, first, values, time, describe,
             [&](std::size_t i, const TTrendRegister& reg) {
                 return TrendFormatValue(values.subspan(i), reg);
             });
    }
    // As Read above for a table; sample(i, register) gives the number of values[i], nothing to
    // leave it out.
    template <class Describe, class Sample>
    void Read(TModBusTable table, std::uint16_t first, std::span<const std::uint16_t> values, TTrendTime time,
              Describe&& describe, Sample&& sample) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto reg = static_cast<std::uint16_t>(first + i);
            TEntry* entry = Find(TrendKey(table, reg));
            if (entry == nullptr) {
                if (FAutomatic >= kAutomaticRegisters) {
                    continue;
                }
                ++FAutomatic;
                entry = &Add(describe(reg));
            }
            if (const std::optional<double> value = sample(i, entry->Register))
                entry->Series.Append(time, *value);
        }
    }
    // A failed exchange or a lost link: every series breaks.
    void Break(TTrendTime time);

    // Keeps this register from now on (its entry, new or existing).
    TEntry& Track(const TTrendRegister& reg);
    // By key (TrendKey): a holding register by its number.
    [[nodiscard]] TEntry* Find(std::uint32_t key);
    [[nodiscard]] const TEntry* Find(std::uint32_t key) const;
    [[nodiscard]] std::size_t Count() const { return FEntries.size(); }
    // A new device: nothing of the old one is kept.
    void Clear();

private:
    TEntry& Add(const TTrendRegister& reg);
    std::map<std::uint32_t, TEntry> FEntries;
    std::size_t FAutomatic = 0;
};

} // namespace zq::trend
