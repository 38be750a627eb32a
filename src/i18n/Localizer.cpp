/*
 * Holds one key's captions per language and its current text; AddCaption fills the list, and
 * SetLanguage picks a caption and, for a bound control with a nonzero kind, writes it through
 * PlaceText.
 */
#include "Localizer.h"

namespace zq::i18n {

TLocalizer::TLocalizer(std::string_view key, std::uint8_t kind, TLocComponent* control)
    : key_(LocUpperCase(key)), control_(control), kind_(kind) {}

void TLocalizer::AddCaption(TLocCode code, std::string_view text) {
    // Each code appears at most once: a repeated code overwrites its text in place.
    for (TLocCaption& caption : captions_) {
        if (caption.Code == code) {
            caption.Text = text;
            return;
        }
    }
    captions_.push_back({code, std::string(text)});
    if (captions_.size() == 1) {
        code_ = code;
    }
}

bool TLocalizer::GetCaption(int index, TLocCaption& caption) const {
    if (index < 0 || index >= CaptionCount()) {
        return false;
    }
    caption = captions_[static_cast<std::size_t>(index)];
    return true;
}

std::string TLocalizer::GetCaptionText(TLocCode code) const {
    for (const TLocCaption& caption : captions_) {
        if (caption.Code == code) {
            return caption.Text;
        }
    }
    return std::string(kLocMissingText);
}

void TLocalizer::SetLanguage(TLocCode code) {
    if (code == kLocNoCode) {
        code = code_ == kLocNoCode ? kLocRussian : code_;
    }
    const TLocCaption* chosen = nullptr;
    const TLocCaption* russian = nullptr;
    // Scans from the back and stops at the requested code, noting Russian on the way; asking for a
    // code with no caption on [Russian, English] shows the Russian text while code_ still takes
    // the requested code.
    for (auto it = captions_.rbegin(); it != captions_.rend(); ++it) {
        if (it->Code == code) {
            chosen = &*it;
            break;
        }
        if (it->Code == kLocRussian) {
            russian = &*it;
        }
    }
    if (chosen == nullptr) {
        chosen = russian;
    }
    if (chosen == nullptr) {
        return;
    }
    code_ = code;
    text_ = chosen->Text;
    if (control_ != nullptr && kind_ != 0) {
        const TLocPlacement placement = PlaceText(kind_, text_);
        if (placement.Target != TLocTarget::Nothing) {
            control_->WriteText(placement);
        }
    }
}

} // namespace zq::i18n
