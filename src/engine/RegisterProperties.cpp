/*
 * Keeps register metadata in two ordered maps keyed by address: titles with optional non-default
 * properties, and value formats. Storing an empty title or the Kind format removes that address's
 * entry. Lookups of a missing address return the defaults.
 */
#include "engine/RegisterProperties.h"

namespace zq::engine {

void TMBRegPropertiesList::Set(std::uint16_t address, const std::string& title, bool readOnly, bool isSigned,
                               bool decimal1, bool decimal2, bool isChar, std::uint16_t valMin,
                               std::uint16_t valMax) {
    if (title.empty()) {
        FEntries.erase(address);
        return;
    }
    // operator[] creates the entry when it is absent.
    Entry& entry = FEntries[address];
    entry.Title = title;
    // Cleared first, so a call that passes only defaults drops properties left by an earlier call.
    entry.Properties.reset();
    // These are the member defaults of TMBRegProperties, so a null Properties reads the same as a
    // stored default object.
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

void TMBRegPropertiesList::SetFormat(std::uint16_t address, TValueFormat format, TWordOrder order) {
    if (format != TValueFormat::Kind)
        FFormats[address] = {format, order};
    else
        FFormats.erase(address);
}

TValueFormat TMBRegPropertiesList::Format(std::uint16_t address) const {
    const auto it = FFormats.find(address);
    // An address without a stored format reads as Kind.
    return it == FFormats.end() ? TValueFormat::Kind : it->second.first;
}

TWordOrder TMBRegPropertiesList::WordOrder(std::uint16_t address) const {
    const auto it = FFormats.find(address);
    // An address without a stored format reads as ABCD.
    return it == FFormats.end() ? TWordOrder::ABCD : it->second.second;
}

std::string TMBRegPropertiesList::Title(std::uint16_t address) const {
    const Entry* entry = Find(address);
    return entry == nullptr ? std::string{} : entry->Title;
}

} // namespace zq::engine
