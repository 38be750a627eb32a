#pragma once

#include "ValueFormat.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace zq::engine {

// Properties of one register beyond its title. A register without them is
// writable, an unsigned integer, with the range 0..65535.
struct TMBRegProperties {
    bool ReadOnly = false;
    bool Signed = false;
    bool Decimal1 = false;
    bool Decimal2 = false;
    bool IsChar = false;
    std::uint16_t ValMin = 0;
    std::uint16_t ValMax = 0xFFFF;
};

// The engine's register-properties list, shared by all its windows: per stored
// address a title and, when they differ from the defaults, the properties.
class TMBRegPropertiesList {
public:
    struct Entry {
        std::string Title;
        std::unique_ptr<TMBRegProperties> Properties; // null: the defaults
    };

    // With an empty title the entry for the address is removed; otherwise it is
    // set, and keeps a properties object only when something is not default.
    void Set(std::uint16_t address, const std::string& title, bool readOnly, bool isSigned, bool decimal1,
             bool decimal2, bool isChar, std::uint16_t valMin, std::uint16_t valMax);

    [[nodiscard]] const Entry* Find(std::uint16_t address) const;
    [[nodiscard]] std::string Title(std::uint16_t address) const;
    [[nodiscard]] std::size_t Count() const { return FEntries.size(); }

    // The format of the value starting at the address (Kind when none was set). A value of
    // several registers is written with one function 16 request when all of them are marked.
    void SetFormat(std::uint16_t address, TValueFormat format, TWordOrder order);
    [[nodiscard]] TValueFormat Format(std::uint16_t address) const;
    [[nodiscard]] TWordOrder WordOrder(std::uint16_t address) const;
    // The addresses with a format other than Kind, ascending.
    [[nodiscard]] const std::map<std::uint16_t, std::pair<TValueFormat, TWordOrder>>& Formats() const {
        return FFormats;
    }
    [[nodiscard]] std::uint32_t Width(std::uint16_t address) const {
        return static_cast<std::uint32_t>(FormatWidth(Format(address)));
    }

private:
    std::map<std::uint16_t, Entry> FEntries;
    std::map<std::uint16_t, std::pair<TValueFormat, TWordOrder>> FFormats; // only those not Kind
};

} // namespace zq::engine
