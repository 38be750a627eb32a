/*
 * Keeps the fixed list of extra text groups and turns each group's data into a registered
 * TLocGroup. RegisterExtraGroup splits the key, Russian and English columns into three parallel
 * lists, registers the keys, adds both caption sets and then applies the application's language,
 * so each key has a text once registered. LocExtraText reads through the global LocApplication, so
 * it gives only English until the group is registered there.
 */
#include "LocExtraGroups.h"

#include "extra/DataFormatTexts.h"
#include "extra/DeviceBackupTexts.h"
#include "extra/DialogHintTexts.h"
#include "extra/FilePlaceTexts.h"
#include "extra/FileTypeTexts.h"
#include "extra/FindDeviceTexts.h"
#include "extra/ReconnectTexts.h"
#include "extra/RtuTexts.h"
#include "extra/ScreenLogTexts.h"
#include "extra/TrafficTexts.h"
#include "extra/TrendTexts.h"
#include "extra/ValueStateTexts.h"

#include <string>
#include <vector>

namespace zq::i18n {

namespace {

// Extra text groups; a feature adds its group's line here.
constexpr const TLocExtraGroupData* kExtraTextGroups[] = {
    &kLocGroupTrend,
    &kDeviceBackupTexts,
    &kValueStateTexts,
    &kRtuTexts,
    &kFilePlaceTexts,
    &kDialogHintTexts,
    &kLocGroupReconnect,
    &kLocGroupScreenLog,
    &kLocGroupTraffic,
    &kFileTypeTexts,
    &kFindDeviceTexts,
    &kDataFormatTexts,
    nullptr,
};

} // namespace

std::span<const TLocExtraGroupData* const> LocExtraTextGroups() {
    // The list ends at its first empty slot, so it may be written with a trailing one.
    std::size_t n = 0;
    // Counts up to the first null: with twelve groups and the trailing null the array has 13 slots
    // and n stops at 12, and an entry after an earlier null would not be returned.
    while (n < std::size(kExtraTextGroups) && kExtraTextGroups[n] != nullptr) {
        ++n;
    }
    return std::span<const TLocExtraGroupData* const>(kExtraTextGroups, n);
}

TLocGroup& RegisterExtraGroup(TLocApplication& app, const TLocExtraGroupData& data, TLocComponent* form) {
    std::vector<std::string_view> keys;
    std::vector<std::string_view> russian;
    std::vector<std::string_view> english;
    for (const TLocExtraText& text : data.Texts) {
        keys.push_back(text.Key);
        russian.push_back(text.Russian);
        english.push_back(text.English);
    }
    TLocGroup& group = app.RegisterExtraGroup(data.Name, form, keys, data.Controls, data.Kinds);
    group.AddCaptions(kLocRussian, russian);
    group.AddCaptions(kLocEnglish, english);
    // An application code of 0 is passed as kLocNoCode, which keeps the group's language or picks
    // Russian for a group that has none yet.
    group.SetLanguage(app.Code() == 0 ? kLocNoCode : app.Code());
    return group;
}

std::string LocExtraText(const TLocExtraGroupData& data, std::string_view key) {
    if (const TLocalizer* localizer = LocApplication.FindKey(data.Name, key))
        return localizer->Text();
    for (const TLocExtraText& text : data.Texts) {
        // Compared exactly, not upper-cased as registered keys are, so a key spelled in another
        // case falls through to the missing-text marker.
        if (text.Key == key)
            return std::string(text.English);
    }
    return std::string(kLocMissingText);
}

void RegisterExtraTextGroups(TLocApplication& app) {
    for (const TLocExtraGroupData* data : LocExtraTextGroups()) {
        RegisterExtraGroup(app, *data, nullptr);
    }
}

} // namespace zq::i18n
