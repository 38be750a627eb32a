/*
 * Holds the registration-order lists of built-in text and form groups and registers one group by
 * handing its data's spans to TLocApplication::RegisterGroup.
 */
#include "LocGroupData.h"

namespace zq::i18n {

namespace {

constexpr const TLocGroupData* kTextGroups[] = {&kLocGroupAbout, &kLocGroupSetMbu, &kLocGroupSettings,
                                                &kLocGroupValueNeeded, &kLocGroupMain};
constexpr const TLocGroupData* kFormGroups[] = {
    &kLocGroupWLanguage, &kLocGroupWSetMbuProps, &kLocGroupWSetMbuGroup, &kLocGroupWSetMbu,
    &kLocGroupWSettings, &kLocGroupWValueNeeded, &kLocGroupWMain};

} // namespace

std::span<const TLocGroupData* const> LocTextGroups() {
    return kTextGroups;
}
std::span<const TLocGroupData* const> LocFormGroups() {
    return kFormGroups;
}

TLocGroup& RegisterLocGroup(TLocApplication& app, const TLocGroupData& data, TLocComponent* form) {
    return app.RegisterGroup(data.Name, form, data.Keys, data.Controls, data.Kinds);
}

void RegisterTextGroups(TLocApplication& app) {
    // LANGUAGE is not in kTextGroups, so it is registered here first to keep it ahead of the five
    // text groups.
    RegisterLocGroup(app, kLocGroupLanguage, nullptr);
    for (const TLocGroupData* data : kTextGroups) {
        RegisterLocGroup(app, *data, nullptr);
    }
}

} // namespace zq::i18n
