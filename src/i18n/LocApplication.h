#pragma once

#include "LocComponent.h"
#include "LocGroup.h"
#include "LocTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zq::i18n {

// The registry of all text groups of the program. Language tables carry no keys: their entries
// are dealt out to the groups in registration order, so the order of RegisterGroup calls is part
// of the table format.
class TLocApplication {
public:
    TLocApplication() = default;
    TLocApplication(const TLocApplication&) = delete;
    TLocApplication& operator=(const TLocApplication&) = delete;
    TLocApplication(TLocApplication&&) = default;
    TLocApplication& operator=(TLocApplication&&) = default;

    // 0 until the first SetLanguage.
    TLocCode Code() const { return code_; }
    int GroupCount() const { return static_cast<int>(groups_.size()); }
    TLocGroup& Group(int index) { return *groups_.at(static_cast<std::size_t>(index)); }
    const std::vector<TLocCode>& Languages() const { return languages_; }

    // A group of a name already registered replaces that one in its place, without texts: a
    // group registered after the tables were loaded stays empty until they are loaded again.
    // Pointers to the replaced group and its keys become invalid.
    TLocGroup& RegisterGroup(std::string_view name, TLocComponent* form,
                             std::span<const std::string_view> keys,
                             std::span<const std::string_view> controls, std::span<const std::uint8_t> kinds);

    // A group beyond the built-in tables: it brings its own texts (TLocGroup::AddCaptions), is
    // never dealt entries of a flat table and may be registered at any time, so the tables keep
    // their order whatever features are added. Same name: replaces that extra group in its place.
    // FindGroup, GetText and SetLanguage see extra groups as they see the others.
    TLocGroup& RegisterExtraGroup(std::string_view name, TLocComponent* form,
                                  std::span<const std::string_view> keys,
                                  std::span<const std::string_view> controls,
                                  std::span<const std::uint8_t> kinds);
    int ExtraGroupCount() const { return static_cast<int>(extras_.size()); }

    // Deals a flat table out to the groups in order. A group that no longer fits in what is
    // left of the table gets nothing and the next group is tried at the same position. Register
    // adds the code to Languages, false removes it (the texts stay). Nothing is shown yet.
    void LoadLanguage(TLocCode code, std::span<const std::string_view> table, bool reg);

    // kLocNoCode repeats the current language; before the first one that is 0, which no table
    // supplies, so every key shows Russian while Code reads 0. Without groups nothing happens,
    // not even the change of Code.
    void SetLanguage(TLocCode code);

    // The group of this name (any case), or nullptr.
    TLocGroup* FindGroup(std::string_view name);

    // Key of a group (both in any case), or nullptr when either is missing.
    TLocalizer* FindKey(std::string_view group, std::string_view key);

    // The key's current text while the current language is a loaded one; otherwise its Russian
    // text, so a language code that no table supplies still reads sensibly. "???" when the group,
    // the key or the Russian text is missing.
    std::string GetText(std::string_view group, std::string_view key);

    void AddLanguage(TLocCode code);
    void RemoveLanguage(TLocCode code);
    bool HasLanguage(TLocCode code) const;

private:
    std::vector<std::unique_ptr<TLocGroup>> groups_;
    std::vector<std::unique_ptr<TLocGroup>> extras_;
    std::vector<TLocCode> languages_;
    TLocCode code_ = 0;
};

// The program's one registry. It lives for the whole run and owns every text; it starts with
// the localizer's own group LANGUAGE registered.
extern TLocApplication LocApplication;

// The text that group/key shows now in LocApplication (group and key in any case). This is what
// the rest of the program calls "the localizer's text" G/K. Gives "???" when the group or the key
// was never registered, so a wrong name shows on screen instead of silently vanishing; a
// registered key without texts gives "" (texts are loaded when the main window first shows).
std::string LocText(std::string_view group, std::string_view key);

} // namespace zq::i18n
