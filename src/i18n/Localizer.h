#pragma once

#include "LocComponent.h"
#include "LocTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zq::i18n {

// One key: its text in every loaded language and, optionally, the control that shows the
// current one.
class TLocalizer {
public:
    TLocalizer(std::string_view key, std::uint8_t kind, TLocComponent* control);

    TLocCode Code() const { return code_; }
    const std::string& Text() const { return text_; }
    const std::string& Key() const { return key_; }
    std::uint8_t Kind() const { return kind_; }
    TLocComponent* Control() const { return control_; }
    const std::vector<TLocCaption>& Captions() const { return captions_; }

    // Replaces the text of that language, or appends it. The first caption ever added also
    // becomes the key's language, so that a later SetLanguage(kLocNoCode) has one to fall back on.
    void AddCaption(TLocCode code, std::string_view text);
    int CaptionCount() const { return static_cast<int>(captions_.size()); }
    // Copies caption number index into caption; an index out of range leaves it as it was and
    // gives false.
    bool GetCaption(int index, TLocCaption& caption) const;
    // The text of that language, or "???" when the key has none.
    std::string GetCaptionText(TLocCode code) const;

    // Makes a language current and shows it on the control. A missing language is stood in for
    // by Russian while Code still reports the requested one; with neither the key stays as it was.
    void SetLanguage(TLocCode code);

private:
    TLocCode code_ = kLocNoCode;
    std::string text_;
    std::string key_;
    TLocComponent* control_ = nullptr;
    std::uint8_t kind_ = 0;
    std::vector<TLocCaption> captions_;
};

} // namespace zq::i18n
