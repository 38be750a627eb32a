#pragma once
// The register write set file (.rws): one line per entry, the register number
// as the grid shows it, ";" and the raw 16-bit value as an unsigned decimal,
// lines ended by CR LF, no header. Reading accepts LF or CR LF.

#include "engine/Connection.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

// Every marked register of the engine, windows in order and registers
// ascending.
[[nodiscard]] std::string WriteSetFileText(const engine::TMBUConnection& Engine);

// The lines of a file's text; a CR before the LF belongs to the line end, and
// a last line without LF counts too. A UTF-8 byte-order mark before the
// first line is no part of it.
[[nodiscard]] std::vector<std::string_view> WriteSetFileLines(std::string_view Text);

struct TWriteSetLine {
    enum class TKind {
        Entry,      // Reg and Value hold the entry
        BadFormat,  // no ";", nothing before it or nothing after it: skipped
        OutOfRange, // a register or a value outside 0..65535: skipped
        NotInteger, // a part that is no integer: loading stops here
    };
    TKind Kind = TKind::BadFormat;
    std::uint16_t Reg = 0;
    std::uint16_t Value = 0;
    std::string BadText; // NotInteger: the part that is no integer
};

// One line without its line end. Integers are an optional sign and decimal
// digits with blanks around them; any number of digits is an integer, so a
// huge value is out of range rather than no integer.
[[nodiscard]] TWriteSetLine ParseWriteSetLine(std::string_view Line);

} // namespace zq
