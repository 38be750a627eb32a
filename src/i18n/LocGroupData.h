#pragma once

#include "LocApplication.h"
#include "LocComponent.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zq::i18n {

// What one group registers with: its keys in order and, for a form group, the control path and
// kind of each key. Text groups carry the control "NULL" and kind 0 and are registered without
// a form.
struct TLocGroupData {
    std::string_view Name;
    std::span<const std::string_view> Keys;
    std::span<const std::string_view> Controls;
    std::span<const std::uint8_t> Kinds;
};

// The localizer's own group, registered with LocApplication itself.
extern const TLocGroupData kLocGroupLanguage;
// Text groups, registered at start-up by the parts that own them, in this order.
extern const TLocGroupData kLocGroupAbout;
extern const TLocGroupData kLocGroupSetMbu;
extern const TLocGroupData kLocGroupSettings;
extern const TLocGroupData kLocGroupValueNeeded;
extern const TLocGroupData kLocGroupMain;
// Form groups, registered by their forms when the main window is first shown, in this order.
extern const TLocGroupData kLocGroupWLanguage;
extern const TLocGroupData kLocGroupWSetMbuProps;
extern const TLocGroupData kLocGroupWSetMbuGroup;
extern const TLocGroupData kLocGroupWSetMbu;
extern const TLocGroupData kLocGroupWSettings;
extern const TLocGroupData kLocGroupWValueNeeded;
extern const TLocGroupData kLocGroupWMain;

// The text groups after LANGUAGE, and the form groups, each in registration order.
std::span<const TLocGroupData* const> LocTextGroups();
std::span<const TLocGroupData* const> LocFormGroups();

// Registers a group from its data; form is the form the control paths start from (nullptr for
// the text groups).
TLocGroup& RegisterLocGroup(TLocApplication& app, const TLocGroupData& data, TLocComponent* form);

// Registers LANGUAGE and the five text groups in start-up order (a group already there is
// registered again in its place), so the table entries up to MAIN fall where they belong.
void RegisterTextGroups(TLocApplication& app);

} // namespace zq::i18n
