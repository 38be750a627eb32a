/*
 * Keeps the built-in text groups, which are fed by flat tables, and the extra groups, which bring
 * their own texts, in two ordered lists, along with the registered language codes. LoadLanguage
 * slices a table by each built-in group's key count in list order. SetLanguage pushes one code
 * into both lists. Lookups match the upper-cased name.
 */
#include "LocApplication.h"

#include <algorithm>

namespace zq::i18n {

namespace {

// A matching name keeps its old slot, so the built-in list order, and with it the table layout,
// stays as first registered; the replaced group is destroyed here.
TLocGroup& AddOrReplace(std::vector<std::unique_ptr<TLocGroup>>& list, std::unique_ptr<TLocGroup> group) {
    for (std::unique_ptr<TLocGroup>& existing : list) {
        if (existing->Name() == group->Name()) {
            existing = std::move(group);
            return *existing;
        }
    }
    list.push_back(std::move(group));
    return *list.back();
}

} // namespace

TLocGroup& TLocApplication::RegisterGroup(std::string_view name, TLocComponent* form,
                                          std::span<const std::string_view> keys,
                                          std::span<const std::string_view> controls,
                                          std::span<const std::uint8_t> kinds) {
    return AddOrReplace(groups_, std::make_unique<TLocGroup>(name, form, keys, controls, kinds));
}

TLocGroup& TLocApplication::RegisterExtraGroup(std::string_view name, TLocComponent* form,
                                               std::span<const std::string_view> keys,
                                               std::span<const std::string_view> controls,
                                               std::span<const std::uint8_t> kinds) {
    return AddOrReplace(extras_, std::make_unique<TLocGroup>(name, form, keys, controls, kinds));
}

void TLocApplication::LoadLanguage(TLocCode code, std::span<const std::string_view> table, bool reg) {
    std::size_t position = 0;
    for (const std::unique_ptr<TLocGroup>& group : groups_) {
        const auto n = static_cast<std::size_t>(group->Count());
        // A group larger than what remains is skipped without advancing position: with 5 entries
        // left, an 8-key group gets nothing and a following 3-key group takes the next 3.
        if (position + n <= table.size()) {
            group->AddCaptions(code, table.subspan(position, n));
            position += n;
        }
    }
    if (reg) {
        AddLanguage(code);
    } else {
        RemoveLanguage(code);
    }
}

void TLocApplication::SetLanguage(TLocCode code) {
    // kLocNoCode stands for the current code, or Russian when none has been set yet.
    if (code == kLocNoCode) {
        code = code_ == kLocNoCode ? kLocRussian : code_;
    }
    // Without built-in groups nothing changes, so extra groups alone never receive a language.
    if (groups_.empty()) {
        return;
    }
    code_ = code;
    for (const std::unique_ptr<TLocGroup>& group : groups_) {
        group->SetLanguage(code);
    }
    for (const std::unique_ptr<TLocGroup>& group : extras_) {
        group->SetLanguage(code);
    }
}

TLocGroup* TLocApplication::FindGroup(std::string_view name) {
    const std::string wanted = LocUpperCase(name);
    // Built-in groups are searched first, so a name used by both a built-in and an extra group
    // resolves to the built-in one.
    for (const auto* list : {&groups_, &extras_}) {
        for (const std::unique_ptr<TLocGroup>& group : *list) {
            if (group->Name() == wanted) {
                return group.get();
            }
        }
    }
    return nullptr;
}

TLocalizer* TLocApplication::FindKey(std::string_view group, std::string_view key) {
    TLocGroup* found = FindGroup(group);
    return found == nullptr ? nullptr : found->FindLocalizer(key);
}

std::string TLocApplication::GetText(std::string_view group, std::string_view key) {
    const TLocalizer* localizer = FindKey(group, key);
    if (localizer == nullptr) {
        return std::string(kLocMissingText);
    }
    // A current code that was never registered falls back to the key's Russian caption.
    if (HasLanguage(code_)) {
        return localizer->Text();
    }
    return localizer->GetCaptionText(kLocRussian);
}

void TLocApplication::AddLanguage(TLocCode code) {
    if (!HasLanguage(code)) {
        languages_.push_back(code);
    }
}

void TLocApplication::RemoveLanguage(TLocCode code) {
    const auto it = std::find(languages_.begin(), languages_.end(), code);
    if (it != languages_.end()) {
        languages_.erase(it);
    }
}

bool TLocApplication::HasLanguage(TLocCode code) const {
    return std::find(languages_.begin(), languages_.end(), code) != languages_.end();
}

// Unlike GetText, there is no Russian fallback here: the key's current text is returned as it
// stands.
std::string LocText(std::string_view group, std::string_view key) {
    const TLocalizer* localizer = LocApplication.FindKey(group, key);
    return localizer == nullptr ? std::string(kLocMissingText) : localizer->Text();
}

} // namespace zq::i18n
