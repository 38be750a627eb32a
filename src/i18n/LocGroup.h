#pragma once

#include "LocComponent.h"
#include "LocTypes.h"
#include "Localizer.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zq::i18n {

// A named, ordered list of keys. Form groups bind their keys to the form's controls; text
// groups (no form) only hold texts that code composes.
class TLocGroup {
public:
    // Key i is bound to the control that controls[i] names on the form and gets kinds[i]; keys
    // past the end of either list get no control or kind 0. Without a form nothing is bound.
    TLocGroup(std::string_view name, TLocComponent* form, std::span<const std::string_view> keys,
              std::span<const std::string_view> controls, std::span<const std::uint8_t> kinds);

    const std::string& Name() const { return name_; }
    TLocCode Code() const { return code_; }
    int Count() const { return static_cast<int>(localizers_.size()); }
    TLocalizer& Localizer(int index) { return localizers_.at(static_cast<std::size_t>(index)); }
    const TLocalizer& Localizer(int index) const { return localizers_.at(static_cast<std::size_t>(index)); }

    // The key of this name (any case), or nullptr.
    TLocalizer* FindLocalizer(std::string_view key);
    const TLocalizer* FindLocalizer(std::string_view key) const;

    // Key i receives texts[i] for the language; surplus texts or keys are ignored.
    void AddCaptions(TLocCode code, std::span<const std::string_view> texts);

    // kLocNoCode repeats the group's language (Russian before it had one). A group without
    // keys keeps its code.
    void SetLanguage(TLocCode code);

    // Resolves a dotted control path from a form: "Self" (spelled exactly so) stays where it is,
    // any other part steps to the component of that name. nullptr when a step finds nothing.
    static TLocComponent* FindControl(TLocComponent* form, std::string_view path);

private:
    std::string name_;
    TLocCode code_ = kLocNoCode;
    std::vector<TLocalizer> localizers_;
};

} // namespace zq::i18n
