/*
 * Holds the cached state of one contiguous group of registers: one parallel word array per
 * TMBUWord, plus read times, request times, due times and known-bits, all indexed by position from
 * First. Properties come from the shared list when the window is built; the list is looked up by
 * register minus Offset. Storing a value, marking a request or forgetting a read recomputes that
 * register's due time, and marks are counted both in the window and in an optional shared total.
 */
#include "engine/TransferWindow.h"

#include "ValueKinds.h"

#include <algorithm>
#include <stdexcept>

namespace zq::engine {
namespace {

// A char register returns at once, so its signed and decimal properties never reach the flags;
// only read-only is kept.
std::uint16_t FlagsOf(const TMBRegProperties& props) {
    std::uint16_t flags = props.ReadOnly ? pfReadOnly : 0;
    if (props.IsChar)
        return flags | pfChar;
    if (props.Signed)
        flags |= pfSigned;
    if (props.Decimal1)
        flags |= pfDecimal1;
    if (props.Decimal2)
        flags |= pfDecimal2;
    return flags;
}

// FKnown bits.
constexpr std::uint8_t kKnownValue = 1;
// Set from the second stored value on, once wPrevValue holds a real reading.
constexpr std::uint8_t kKnownPrev = 2;
// Set by a failed read and cleared by the next stored value.
constexpr std::uint8_t kValueOld = 4;

// Orders raw words as the register's kind reads them.
int Comparable(std::uint16_t flags, std::uint16_t value) {
    // With pfSigned, 0xFFFF compares as -1 rather than 65535.
    return (flags & pfSigned) != 0 ? static_cast<std::int16_t>(value) : value;
}

std::string Trimmed(const std::string& text) {
    // Every byte up to space counts as blank, control characters included.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

TMBUTransferWindow::TMBUTransferWindow(std::uint16_t offset, std::uint16_t first, std::uint32_t count,
                                       const TMBRegPropertiesList& properties) {
    // Throws before any member is set, so a rejected window is never half built.
    if (count > kRegisterNumbers - first)
        throw std::out_of_range("register group runs past register 65535");
    F.Offset = offset;
    F.First = first;
    F.Count = count;
    F.Properties = &properties;
    for (auto& words : F.Registers)
        words.assign(count, 0);
    F.ReadTime.assign(count, 0);
    F.RequestTime.assign(count, 0);
    FDue.assign(count, 0);
    FKnown.assign(count, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto reg = static_cast<std::uint16_t>(first + i);
        // Each register stores its own number, so wRegNo[i] is First + i.
        F.Registers[wRegNo][i] = reg;
        // Max starts at 0xFFFF and min stays 0, the same as a register without properties.
        F.Registers[wMaxValue][i] = 0xFFFF;
        // The uint16 subtraction wraps; e.g. offset 1 and register 40 look up address 39.
        const auto* entry = properties.Find(static_cast<std::uint16_t>(reg - offset));
        // Without an entry or with default properties, the flags stay 0 and the range stays
        // 0..65535.
        if (entry == nullptr || entry->Properties == nullptr)
            continue;
        F.Registers[wPropFlags][i] = FlagsOf(*entry->Properties);
        F.Registers[wMinValue][i] = entry->Properties->ValMin;
        F.Registers[wMaxValue][i] = entry->Properties->ValMax;
    }
}

void TMBUTransferWindow::SetUpdatePeriod(TDateTime period) {
    F.UpdatePeriod = period;
    for (std::uint32_t i = 0; i < F.Count; ++i)
        UpdateDue(i);
}

void TMBUTransferWindow::UpdateDue(std::uint32_t index) {
    // Due is the later of the last read plus the period and the last request. E.g. read at 10.0
    // with period 0.5 gives 10.5; a request at 10.7 moves it to 10.7.
    FDue[index] = std::max(F.ReadTime[index] + F.UpdatePeriod, F.RequestTime[index]);
}

void TMBUTransferWindow::SetTitle(const std::string& title) {
    F.Title = Trimmed(title);
}

std::optional<std::uint32_t> TMBUTransferWindow::IndexOf(std::uint16_t reg) const {
    if (!Contains(reg))
        return std::nullopt;
    return static_cast<std::uint32_t>(reg - F.First);
}

std::uint16_t TMBUTransferWindow::Word(TMBUWord word, std::uint16_t reg) const {
    const auto index = IndexOf(reg);
    // A register outside the window reads as 0, the same as a stored 0.
    return index ? F.Registers[word][*index] : 0;
}

std::uint16_t TMBUTransferWindow::CurrentValue(std::uint16_t reg) const {
    return Word(wValue, reg);
}
std::uint16_t TMBUTransferWindow::PrevValue(std::uint16_t reg) const {
    return Word(wPrevValue, reg);
}
std::uint16_t TMBUTransferWindow::PropFlags(std::uint16_t reg) const {
    return Word(wPropFlags, reg);
}
std::uint16_t TMBUTransferWindow::MinValue(std::uint16_t reg) const {
    return Word(wMinValue, reg);
}
std::uint16_t TMBUTransferWindow::MaxValue(std::uint16_t reg) const {
    return Word(wMaxValue, reg);
}
std::uint16_t TMBUTransferWindow::WriteValue(std::uint16_t reg) const {
    return Word(wWriteValue, reg);
}
std::uint16_t TMBUTransferWindow::State(std::uint16_t reg) const {
    return Word(wState, reg);
}

TDateTime TMBUTransferWindow::ReadTime(std::uint16_t reg) const {
    const auto index = IndexOf(reg);
    return index ? F.ReadTime[*index] : 0;
}

TDateTime TMBUTransferWindow::RequestTime(std::uint16_t reg) const {
    const auto index = IndexOf(reg);
    return index ? F.RequestTime[*index] : 0;
}

std::string TMBUTransferWindow::RegisterName(std::uint16_t reg) const {
    if (!Contains(reg))
        return {};
    // The title is looked up through Offset, the same mapping the constructor used for properties.
    return F.Properties->Title(static_cast<std::uint16_t>(reg - F.Offset));
}

bool TMBUTransferWindow::CanWriteAt(std::uint32_t index) const {
    const std::uint16_t flags = F.Registers[wPropFlags][index];
    if ((flags & pfReadOnly) != 0)
        return false;
    // A min above max locks the register. Min 0xFFF6 and max 10 are writable when signed (-10..10)
    // but not when unsigned (65526 > 10).
    return Comparable(flags, F.Registers[wMaxValue][index]) >=
           Comparable(flags, F.Registers[wMinValue][index]);
}

bool TMBUTransferWindow::InRangeAt(std::uint32_t index, std::uint16_t value) const {
    const std::uint16_t flags = F.Registers[wPropFlags][index];
    const int v = Comparable(flags, value);
    return v >= Comparable(flags, F.Registers[wMinValue][index]) &&
           v <= Comparable(flags, F.Registers[wMaxValue][index]);
}

bool TMBUTransferWindow::CanWrite(std::uint16_t reg) const {
    const auto index = IndexOf(reg);
    return index && CanWriteAt(*index);
}

bool TMBUTransferWindow::SetWriteValue(std::uint16_t reg, std::uint16_t value) {
    const auto index = IndexOf(reg);
    // A rejected value leaves the old write value untouched; a value is only stored, not marked.
    if (!index || !CanWriteAt(*index) || !InRangeAt(*index, value))
        return false;
    F.Registers[wWriteValue][*index] = value;
    return true;
}

void TMBUTransferWindow::SetState(std::uint16_t reg, std::uint16_t state) {
    const auto index = IndexOf(reg);
    if (!index)
        return;
    // An unwritable register keeps its other state bits but never carries the write mark.
    if (!CanWriteAt(*index))
        state &= static_cast<std::uint16_t>(~stMarkedForWriting);
    const bool wasMarked = MarkedAt(*index);
    F.Registers[wState][*index] = state;
    const bool marked = MarkedAt(*index);
    // Only a change of mark is counted, so setting the same state twice does not count it twice.
    if (marked != wasMarked)
        CountMark(marked);
}

std::string TMBUTransferWindow::KindText(std::uint32_t index, std::uint16_t value,
                                         std::string_view decimalSeparator) const {
    const std::uint16_t flags = F.Registers[wPropFlags][index];
    return RegValueToText(value, (flags & pfSigned) != 0, (flags & pfDecimal1) != 0,
                          (flags & pfDecimal2) != 0, (flags & pfChar) != 0, decimalSeparator);
}

std::string TMBUTransferWindow::WriteValueText(std::uint16_t reg, std::string_view decimalSeparator) const {
    return ValueText(reg, WriteValue(reg), decimalSeparator);
}

std::string TMBUTransferWindow::ValueText(std::uint16_t reg, std::uint16_t value,
                                          std::string_view decimalSeparator) const {
    const auto index = IndexOf(reg);
    if (!index)
        return {};
    return KindText(*index, value, decimalSeparator);
}

std::optional<std::vector<std::string>>
TMBUTransferWindow::ColumnTexts(int column, std::string_view decimalSeparator) const {
    // An empty window or an unsupported column gives nullopt rather than an empty list.
    if (F.Count == 0)
        return std::nullopt;
    if (column != colPrevValue && column != colValue && column != colWriteValue && column != colRegisterName)
        return std::nullopt;
    std::vector<std::string> lines;
    lines.reserve(F.Count);
    for (std::uint32_t i = 0; i < F.Count; ++i)
        lines.push_back(ColumnTextAt(column, i, decimalSeparator));
    return lines;
}

std::string TMBUTransferWindow::ColumnText(int column, std::uint16_t reg,
                                           std::string_view decimalSeparator) const {
    const auto index = IndexOf(reg);
    return index ? ColumnTextAt(column, *index, decimalSeparator) : std::string{};
}

std::string TMBUTransferWindow::ColumnTextAt(int column, std::uint32_t index,
                                             std::string_view decimalSeparator) const {
    switch (column) {
    case colPrevValue:
        return KindText(index, F.Registers[wPrevValue][index], decimalSeparator);
    case colValue:
        return KindText(index, F.Registers[wValue][index], decimalSeparator);
    case colWriteValue:
        // Unwritable cells show dashes and unmarked cells show a single space, never a stale write
        // value.
        if (!CanWriteAt(index))
            return "--------";
        if (!MarkedAt(index))
            return " ";
        return KindText(index, F.Registers[wWriteValue][index], decimalSeparator);
    case colRegisterName:
        return RegisterName(static_cast<std::uint16_t>(F.First + index));
    default:
        return {};
    }
}

TDateTime TMBUTransferWindow::NextDue(std::uint16_t reg) const {
    const auto index = IndexOf(reg);
    return index ? NextDueAt(*index) : 0;
}

bool TMBUTransferWindow::Known(std::uint16_t reg, std::uint8_t bit) const {
    const auto index = IndexOf(reg);
    return index && (FKnown[*index] & bit) != 0;
}

bool TMBUTransferWindow::HasValue(std::uint16_t reg) const {
    return Known(reg, kKnownValue);
}

bool TMBUTransferWindow::HasPrevValue(std::uint16_t reg) const {
    return Known(reg, kKnownPrev);
}

bool TMBUTransferWindow::ValueOld(std::uint16_t reg) const {
    return Known(reg, kValueOld);
}

void TMBUTransferWindow::MarkReadFailed(std::uint16_t reg) {
    if (const auto index = IndexOf(reg))
        FKnown[*index] |= kValueOld;
}

void TMBUTransferWindow::StoreValue(std::uint16_t reg, std::uint16_t value, TDateTime now) {
    const auto index = IndexOf(reg);
    if (!index)
        return;
    std::uint8_t& known = FKnown[*index];
    // The first stored value sets only kKnownValue; every later one sets both bits. Either way the
    // assignment drops kValueOld.
    known = (known & kKnownValue) != 0 ? kKnownValue | kKnownPrev : kKnownValue;
    // The old value moves to wPrevValue before it is overwritten.
    F.Registers[wPrevValue][*index] = F.Registers[wValue][*index];
    F.Registers[wValue][*index] = value;
    F.ReadTime[*index] = now;
    UpdateDue(*index);
}

void TMBUTransferWindow::MarkRequested(std::uint16_t reg, TDateTime now) {
    const auto index = IndexOf(reg);
    if (!index)
        return;
    F.RequestTime[*index] = now;
    // A request can only push the due time later, never earlier than the read plus the period.
    UpdateDue(*index);
}

void TMBUTransferWindow::ForgetRead(std::uint16_t reg) {
    const auto index = IndexOf(reg);
    if (!index)
        return;
    // With both times at 0, the due time falls back to the period alone, which puts the register
    // ahead of every register that has been read.
    F.ReadTime[*index] = 0;
    F.RequestTime[*index] = 0;
    UpdateDue(*index);
}

void TMBUTransferWindow::ClearWriteMark(std::uint16_t reg) {
    const auto index = IndexOf(reg);
    if (!index || !MarkedAt(*index))
        return;
    F.Registers[wState][*index] &= static_cast<std::uint16_t>(~stMarkedForWriting);
    // Zeroed so a later mark does not reuse the old write value.
    F.Registers[wWriteValue][*index] = 0;
    CountMark(false);
}

void TMBUTransferWindow::CountMark(bool marked) {
    // Adding the unsigned wrap of -1 decrements both the window count and the shared total.
    const std::uint32_t step = marked ? 1 : static_cast<std::uint32_t>(-1);
    FMarked += step;
    if (FTotal != nullptr)
        *FTotal += step;
}

} // namespace zq::engine
