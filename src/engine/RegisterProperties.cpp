#include "engine/RegisterProperties.h"

namespace zq::engine {

void TMBRegPropertiesList::Set(std::uint16_t address, const std::string& title, bool readOnly, bool isSigned,
                               bool decimal1, bool decimal2, bool isChar, std::uint16_t valMin,
                               std::uint16_t valMax) {
    if (title.empty()) {
        FEntries.erase(address);
        return;
    }
    Entry& entry = FEntries[address];
    entry.Title = title;
    entry.Properties.reset();
    const bool defaults =
        !readOnly && !isSigned && !decimal1 && !decimal2 && !isChar && valMin == 0 && valMax == 0xFFFF;
    if (!defaults) {
        entry.Properties = std::make_unique<TMBRegProperties>(
            TMBRegProperties{readOnly, isSigned, decimal1, decimal2, isChar, valMin, valMax});
    }
}

const TMBRegPropertiesList::Entry* TMBRegPropertiesList::Find(std::uint16_t address) const {
    const auto it = FEntries.find(address);
    return it == FEntries.end() ? nullptr : &it->second;
}

void TMBRegPropertiesList::SetWidth(std::uint16_t address, std::uint8_t width) {
    if (width > 1)
        FWidths[address] = width;
    else
        FWidths.erase(address);
}

std::uint8_t TMBRegPropertiesList::Width(std::uint16_t address) const {
    const auto it = FWidths.find(address);
    return it == FWidths.end() ? 1 : it->second;
}

std::string TMBRegPropertiesList::Title(std::uint16_t address) const {
    const Entry* entry = Find(address);
    return entry == nullptr ? std::string{} : entry->Title;
}

} // namespace zq::engine
