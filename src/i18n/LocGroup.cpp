/*
 * Builds a group's localizers in key order and passes languages and texts on to them. Names and
 * keys are upper-cased on entry so that lookups ignore case, and each localizer's position is the
 * index that AddCaptions and the registration data pair by.
 */
#include "LocGroup.h"

#include <algorithm>

namespace zq::i18n {

TLocGroup::TLocGroup(std::string_view name, TLocComponent* form, std::span<const std::string_view> keys,
                     std::span<const std::string_view> controls, std::span<const std::uint8_t> kinds)
    : name_(LocUpperCase(name)) {
    localizers_.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        TLocComponent* control = nullptr;
        std::uint8_t kind = 0;
        if (form != nullptr) {
            // Controls and kinds are read only with a form; a path that resolves to nothing leaves
            // the key unbound.
            if (i < controls.size()) {
                control = FindControl(form, controls[i]);
            }
            if (i < kinds.size()) {
                kind = kinds[i];
            }
        }
        localizers_.emplace_back(keys[i], kind, control);
    }
}

TLocalizer* TLocGroup::FindLocalizer(std::string_view key) {
    const std::string wanted = LocUpperCase(key);
    for (TLocalizer& localizer : localizers_) {
        if (localizer.Key() == wanted) {
            return &localizer;
        }
    }
    return nullptr;
}

const TLocalizer* TLocGroup::FindLocalizer(std::string_view key) const {
    return const_cast<TLocGroup*>(this)->FindLocalizer(key);
}

void TLocGroup::AddCaptions(TLocCode code, std::span<const std::string_view> texts) {
    // With 3 texts for 5 keys, keys 3 and 4 get no caption in this language and later show Russian
    // in its place.
    const std::size_t n = std::min(texts.size(), localizers_.size());
    for (std::size_t i = 0; i < n; ++i) {
        localizers_[i].AddCaption(code, texts[i]);
    }
}

void TLocGroup::SetLanguage(TLocCode code) {
    if (code == kLocNoCode) {
        code = code_ == kLocNoCode ? kLocRussian : code_;
    }
    if (localizers_.empty()) {
        return;
    }
    code_ = code;
    for (TLocalizer& localizer : localizers_) {
        localizer.SetLanguage(code);
    }
}

TLocComponent* TLocGroup::FindControl(TLocComponent* form, std::string_view path) {
    TLocComponent* current = form;
    std::size_t start = 0;
    while (true) {
        // Walks one dotted part at a time: "gbLog.cbLogErr" finds gbLog on the form, then cbLogErr
        // under it; once a step gives nullptr every later step stays nullptr.
        const std::size_t dot = path.find('.', start);
        const std::string_view part =
            path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part != "Self") {
            current = current == nullptr ? nullptr : current->FindComponent(part);
        }
        if (dot == std::string_view::npos) {
            return current;
        }
        start = dot + 1;
    }
}

} // namespace zq::i18n
