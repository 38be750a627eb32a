#pragma once

#include "DateTime.h"
#include "engine/RegisterProperties.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq::engine {

// Positions of the eight per-register words.
enum TMBUWord : std::size_t {
    wRegNo = 0,
    wPropFlags = 1,
    wMinValue = 2,
    wMaxValue = 3,
    wPrevValue = 4,
    wValue = 5,
    wWriteValue = 6,
    wState = 7,
};

// PropFlags bits.
inline constexpr std::uint16_t pfReadOnly = 0x0002;
inline constexpr std::uint16_t pfSigned = 0x1000;
inline constexpr std::uint16_t pfDecimal1 = 0x2000;
inline constexpr std::uint16_t pfDecimal2 = 0x4000;
inline constexpr std::uint16_t pfChar = 0x8000;

// State bits.
inline constexpr std::uint16_t stMarkedForWriting = 0x1000;

// Column numbers of ColumnTexts.
inline constexpr int colPrevValue = 4;
inline constexpr int colValue = 5;
inline constexpr int colWriteValue = 6;
inline constexpr int colRegisterName = 130;

inline constexpr std::uint32_t kRegisterNumbers = 65536;

struct RMBUTransferWindow {
    std::uint16_t Offset = 0;
    std::uint16_t First = 0;
    // Up to 65536 so that a window may end at register 65535;
    // First + Count never exceeds 65536.
    std::uint32_t Count = 0;
    TDateTime UpdatePeriod = 0;
    std::array<std::vector<std::uint16_t>, 8> Registers;
    std::vector<TDateTime> ReadTime;
    std::vector<TDateTime> RequestTime;
    const TMBRegPropertiesList* Properties = nullptr; // the engine's, not owned
    std::string Title;
};

// The engine's image of one register group. Accessors take register numbers;
// a number outside the window reads as 0 (empty text, time 0) and setters
// ignore it.
class TMBUTransferWindow {
public:
    // Throws std::out_of_range when the registers would run past 65535.
    TMBUTransferWindow(std::uint16_t offset, std::uint16_t first, std::uint32_t count,
                       const TMBRegPropertiesList& properties);

    [[nodiscard]] const RMBUTransferWindow& Record() const { return F; }
    [[nodiscard]] std::uint16_t Offset() const { return F.Offset; }
    [[nodiscard]] std::uint16_t First() const { return F.First; }
    [[nodiscard]] std::uint32_t Count() const { return F.Count; }
    // Last register number; meaningless for an empty window.
    [[nodiscard]] std::uint32_t Last() const { return F.First + F.Count - 1; }
    [[nodiscard]] bool Contains(std::uint32_t reg) const { return reg >= F.First && reg - F.First < F.Count; }
    [[nodiscard]] TDateTime UpdatePeriod() const { return F.UpdatePeriod; }
    void SetUpdatePeriod(TDateTime period);
    [[nodiscard]] const std::string& Title() const { return F.Title; }
    void SetTitle(const std::string& title);

    [[nodiscard]] std::uint16_t CurrentValue(std::uint16_t reg) const;
    [[nodiscard]] std::uint16_t PrevValue(std::uint16_t reg) const;
    [[nodiscard]] std::uint16_t PropFlags(std::uint16_t reg) const;
    [[nodiscard]] std::uint16_t MinValue(std::uint16_t reg) const;
    [[nodiscard]] std::uint16_t MaxValue(std::uint16_t reg) const;
    [[nodiscard]] std::uint16_t WriteValue(std::uint16_t reg) const;
    [[nodiscard]] std::uint16_t State(std::uint16_t reg) const;
    [[nodiscard]] TDateTime ReadTime(std::uint16_t reg) const;
    [[nodiscard]] TDateTime RequestTime(std::uint16_t reg) const;
    [[nodiscard]] std::string RegisterName(std::uint16_t reg) const;
    [[nodiscard]] bool CanWrite(std::uint16_t reg) const;
    // True when the value was stored: the register can be written and the
    // value lies in its range.
    bool SetWriteValue(std::uint16_t reg, std::uint16_t value);
    void SetState(std::uint16_t reg, std::uint16_t state);
    // Texts in the register's value kind use the caller's locale separator.
    [[nodiscard]] std::string WriteValueText(std::uint16_t reg, std::string_view decimalSeparator) const;
    // Any value as the register's kind shows it; empty for a register outside the window.
    [[nodiscard]] std::string ValueText(std::uint16_t reg, std::uint16_t value,
                                        std::string_view decimalSeparator) const;
    // One line per register for columns 4, 5, 6 and 130; none for an empty
    // window or another column.
    [[nodiscard]] std::optional<std::vector<std::string>>
    ColumnTexts(int column, std::string_view decimalSeparator) const;
    // The line of ColumnTexts for one register, without building the others:
    // empty for a register outside the window or another column.
    [[nodiscard]] std::string ColumnText(int column, std::uint16_t reg,
                                         std::string_view decimalSeparator) const;

    // What is known of a register's values: the words start as zeros that were never read, and a
    // screen shows nothing for them. A value is known once stored (read or written), the previous
    // one once stored twice; a failed read makes the values old until the next store.
    [[nodiscard]] bool HasValue(std::uint16_t reg) const;
    [[nodiscard]] bool HasPrevValue(std::uint16_t reg) const;
    [[nodiscard]] bool ValueOld(std::uint16_t reg) const;
    void MarkReadFailed(std::uint16_t reg);

    [[nodiscard]] TDateTime NextDue(std::uint16_t reg) const;
    void StoreValue(std::uint16_t reg, std::uint16_t value, TDateTime now);
    void MarkRequested(std::uint16_t reg, TDateTime now);
    // Read and request times back to 0: the register is due at once, as one
    // never read (so a value just written is read back from the device).
    void ForgetRead(std::uint16_t reg);
    void ClearWriteMark(std::uint16_t reg);

    // NextDue of every register in order, kept up to date by StoreValue,
    // MarkRequested, ForgetRead and SetUpdatePeriod: the engine scans it once
    // per cycle.
    [[nodiscard]] const std::vector<TDateTime>& DueTimes() const { return FDue; }
    // By position in the window, for the engine; no range check.
    [[nodiscard]] TDateTime NextDueAt(std::uint32_t index) const { return FDue[index]; }
    [[nodiscard]] bool MarkedAt(std::uint32_t index) const {
        return (F.Registers[wState][index] & stMarkedForWriting) != 0;
    }
    // Registers marked for writing, kept up to date by SetState and
    // ClearWriteMark (the only ways a state word changes).
    [[nodiscard]] std::uint32_t MarkedCount() const { return FMarked; }
    // Every later change of the count is also added to *total (the engine's
    // count over all its windows, which outlives the window); null stops that.
    void AddMarksTo(std::uint32_t* total) { FTotal = total; }

private:
    [[nodiscard]] std::optional<std::uint32_t> IndexOf(std::uint16_t reg) const;
    [[nodiscard]] std::uint16_t Word(TMBUWord word, std::uint16_t reg) const;
    [[nodiscard]] bool CanWriteAt(std::uint32_t index) const;
    [[nodiscard]] bool InRangeAt(std::uint32_t index, std::uint16_t value) const;
    [[nodiscard]] std::string KindText(std::uint32_t index, std::uint16_t value,
                                       std::string_view decimalSeparator) const;
    [[nodiscard]] std::string ColumnTextAt(int column, std::uint32_t index,
                                           std::string_view decimalSeparator) const;

    void UpdateDue(std::uint32_t index);
    void CountMark(bool marked);

    [[nodiscard]] bool Known(std::uint16_t reg, std::uint8_t bit) const;

    RMBUTransferWindow F;
    std::vector<TDateTime> FDue;
    // kKnownValue, kKnownPrev and kValueOld bits per register.
    std::vector<std::uint8_t> FKnown;
    std::uint32_t FMarked = 0;
    std::uint32_t* FTotal = nullptr;
};

} // namespace zq::engine
