#pragma once
// Text groups added after the built-in tables. Each brings its Russian and English texts with
// it, so a feature adds its texts without touching the tables, whose entries are dealt to the
// built-in groups in registration order (the tables' format).
//
// A feature's texts: one TLocExtraGroupData in a file of its own under extra/, and one line in
// the list of LocExtraGroups.cpp. Form groups (Controls and Kinds given) are registered by their
// form with RegisterExtraGroup; text groups are registered by RegisterExtraTextGroups.

#include "LocApplication.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zq::i18n {

// One key with its text in both built-in languages.
struct TLocExtraText {
    std::string_view Key;
    std::string_view Russian;
    std::string_view English;
};

struct TLocExtraGroupData {
    std::string_view Name;
    std::span<const TLocExtraText> Texts;
    // A form group names the control and kind of each key, as TLocGroupData does; empty for a
    // text group.
    std::span<const std::string_view> Controls = {};
    std::span<const std::uint8_t> Kinds = {};
};

// The extra text groups (no form), in the order they are registered.
std::span<const TLocExtraGroupData* const> LocExtraTextGroups();

// Registers the group with both texts of every key and shows the current language on it.
TLocGroup& RegisterExtraGroup(TLocApplication& app, const TLocExtraGroupData& data, TLocComponent* form);

// The current-language text of Key in the group, or its English text while the group is not
// registered (a command-line tool before its session, a test without texts).
[[nodiscard]] std::string LocExtraText(const TLocExtraGroupData& data, std::string_view key);

// Registers every extra text group (again, where one is there already).
void RegisterExtraTextGroups(TLocApplication& app);

} // namespace zq::i18n
