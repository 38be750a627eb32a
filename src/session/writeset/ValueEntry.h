#pragma once
// The value entry dialog as the register write set sees it: what it is filled
// with for one register and what it answers, so the write set's logic runs and
// is tested without a screen.

#include "ValueFormat.h"
#include "ValueKinds.h"

#include <array>

#include <cstdint>
#include <string>
#include <string_view>

namespace zq {

// The dialog's modal results.
enum TValueEntryResult : int {
    vrCancel = 2,    // nothing changes (also a read-only register, at once)
    vrAdd = 6,       // the entry becomes the register's pending value; invalid removes it
    vrCancelAll = 9, // the whole write set is cancelled
    vrWriteAll = 10, // as vrAdd, then the whole set is written when the entry was taken
};

struct TValueRequest {
    std::uint16_t RegNo = 0; // as the grid shows it, register offset included
    std::string RegName;
    std::uint16_t ValMin = 0;
    std::uint16_t ValMax = 0xFFFF;
    TValKindFlags Flags;
    bool ReadOnly = false;
    bool SingleMode = false; // the write set is empty
    bool HasPending = false; // the register already has a value in the set
    std::string InitialText; // the register's to-write cell
    // A format beyond the kind: the entry is read in it, over Format.Width() registers from RegNo.
    TRegisterFormat Format;
};

struct TValueAnswer {
    int Result = vrCancel;
    // The entry validated once more after the dialog closed.
    bool Valid = false;
    std::uint16_t Value = 0;
    std::string ValueText;
    std::string EntryText;
    // The registers of a valid entry from the register on (Value is the first): one, or the
    // width of the register's format.
    std::array<std::uint16_t, kMaxFormatWidth> Registers{};
    std::size_t Count = 0;
};

// What an entry stands for in a register's kind and range.
struct TValueCheck {
    bool Valid = false;
    std::uint16_t Value = 0; // the raw value, when valid
    std::string ValueText;   // the value shown in the register's kind, empty when not valid
    // The registers of a valid entry of a format (Value is the first).
    std::array<std::uint16_t, kMaxFormatWidth> Registers{};
    std::size_t Count = 0;
    // Why a typed entry is no value of the format, in the current language; empty when the entry
    // is valid or empty.
    std::string Refusal;
};

// The dialog's check of its entry, run on every keystroke: the text read as a
// value of the kind (either decimal separator, or a quoted character) within
// Min..Max.
[[nodiscard]] TValueCheck CheckValueEntry(std::string_view Text, const TValKindFlags& Flags,
                                          std::uint16_t Min, std::uint16_t Max,
                                          std::string_view DecimalSeparator);

// The same check for a register shown in a format (Format.Format not Kind): the text read as
// TextToRegisters reads it, shown back in the format.
[[nodiscard]] TValueCheck CheckFormatEntry(std::string_view Text, const TRegisterFormat& Format,
                                           std::string_view DecimalSeparator);

class IValueEntry {
public:
    virtual ~IValueEntry() = default;
    virtual TValueAnswer Ask(const TValueRequest& Request) = 0;
};

} // namespace zq
