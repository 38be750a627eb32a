#include "LanguageChoice.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace zq::i18n {

namespace {

// A CODE text is a decimal number with optional leading zeros; anything else matches no code.
std::optional<TLocCode> ReadCode(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty() || value > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<TLocCode>(value);
}

struct TLanguageKeys {
    const TLocalizer* SelfName = nullptr;
    const TLocalizer* Code = nullptr;
};

TLanguageKeys FindLanguageKeys(TLocApplication& app) {
    return {app.FindKey("LANGUAGE", "SELFNAME"), app.FindKey("LANGUAGE", "CODE")};
}

// The CODE caption that belongs to SELFNAME caption number index: both keys got their captions
// from the same tables in the same order.
std::optional<TLocCode> CodeAt(const TLanguageKeys& keys, int index) {
    TLocCaption caption;
    if (keys.Code == nullptr || !keys.Code->GetCaption(index, caption)) {
        return std::nullopt;
    }
    return ReadCode(caption.Text);
}

} // namespace

TLanguageList cbLanguageFillItems(TLocApplication& app, TLocCode code) {
    TLanguageList list;
    const TLanguageKeys keys = FindLanguageKeys(app);
    if (keys.SelfName == nullptr) {
        return list;
    }
    std::optional<std::string> remembered;
    for (int i = 0; i < keys.SelfName->CaptionCount(); ++i) {
        TLocCaption name;
        keys.SelfName->GetCaption(i, name);
        list.Items.push_back(name.Text);
        if (CodeAt(keys, i) == code) {
            remembered = name.Text;
        }
    }
    std::stable_sort(list.Items.begin(), list.Items.end(), [](const std::string& a, const std::string& b) {
        return LocUpperCase(a) < LocUpperCase(b);
    });
    if (!remembered) {
        return list;
    }
    for (int i = 0; i < static_cast<int>(list.Items.size()); ++i) {
        if (list.Items[static_cast<std::size_t>(i)] == *remembered) {
            list.ItemIndex = i;
            cbLanguageChange(app, list);
        }
    }
    return list;
}

TLocCode cbLanguageChange(TLocApplication& app, const TLanguageList& list) {
    TLocCode chosen = kLocRussian;
    const TLanguageKeys keys = FindLanguageKeys(app);
    if (list.ItemIndex >= 0 && list.ItemIndex < static_cast<int>(list.Items.size()) &&
        keys.SelfName != nullptr) {
        const std::string& selected = list.Items[static_cast<std::size_t>(list.ItemIndex)];
        for (int i = 0; i < keys.SelfName->CaptionCount(); ++i) {
            TLocCaption name;
            keys.SelfName->GetCaption(i, name);
            if (name.Text == selected) {
                // A CODE text that is no number leaves the Russian default, as no language has it.
                chosen = CodeAt(keys, i).value_or(kLocRussian);
                break;
            }
        }
    }
    if (TLocGroup* dialog = app.FindGroup("WLANGUAGE"); dialog != nullptr) {
        dialog->SetLanguage(chosen);
    }
    return chosen;
}

} // namespace zq::i18n
