/*
 * Checks the built-in Russian and English tables against the keys the localisation registry holds.
 * The fixture registers groups as the program does: RegisterTextGroups adds LANGUAGE and the text
 * groups, RegisterFormGroups binds each form group to a fake component kept in forms, and
 * LoadBuiltInLanguages then gives each registered key its captions, Russian first. Each table has
 * one text per key of every group, kLocTableSize in all, and groups registered after loading get
 * no captions. Setting a language writes captions into the bound components, which record each
 * placement they receive.
 */
#include "i18n/BuiltInTables.h"
#include "FakeComponent.h"
#include "i18n/LocGroupData.h"

#include <gtest/gtest.h>

#include <set>

namespace zq::i18n {
namespace {

// The registry as the program builds it: LANGUAGE and the text groups at start-up, the form
// groups when the main window first shows, then both tables.
class BuiltInTablesTest : public ::testing::Test {
protected:
    void RegisterFormGroups() {
        for (const TLocGroupData* data : LocFormGroups()) {
            // std::map nodes never move, so the component pointer each group keeps stays valid
            // while later forms are inserted.
            RegisterLocGroup(app, *data, &forms[std::string(data->Name)]);
        }
    }
    int KeysWithCaptions(std::size_t count) {
        // Counts keys over all groups whose caption count equals count; with 0 it finds keys no
        // table has filled.
        int keys = 0;
        for (int g = 0; g < app.GroupCount(); ++g) {
            for (int k = 0; k < app.Group(g).Count(); ++k) {
                keys += app.Group(g).Localizer(k).CaptionCount() == static_cast<int>(count) ? 1 : 0;
            }
        }
        return keys;
    }

    TLocApplication app;
    std::map<std::string, test::TFakeComponent> forms;
};

TEST_F(BuiltInTablesTest, TablesMatchTheRegisteredKeys) {
    std::size_t keys = kLocGroupLanguage.Keys.size();
    for (const TLocGroupData* data : LocTextGroups()) {
        keys += data->Keys.size();
    }
    // Text keys are counted apart because they fill before any form group is registered.
    const std::size_t textKeys = keys;
    for (const TLocGroupData* data : LocFormGroups()) {
        keys += data->Keys.size();
        // Each form key needs one control name and one kind, matched by position.
        EXPECT_EQ(data->Controls.size(), data->Keys.size()) << data->Name;
        EXPECT_EQ(data->Kinds.size(), data->Keys.size()) << data->Name;
    }
    // The 123 text keys plus the form keys make kLocTableSize, and each table holds exactly that
    // many texts.
    EXPECT_EQ(textKeys, 123u);
    EXPECT_EQ(keys, kLocTableSize);
    EXPECT_EQ(kLocRussianTable.size(), kLocTableSize);
    EXPECT_EQ(kLocEnglishTable.size(), kLocTableSize);
}

TEST_F(BuiltInTablesTest, EveryKeyGetsRussianFirstAndEnglishSecond) {
    RegisterTextGroups(app);
    RegisterFormGroups();
    LoadBuiltInLanguages(app);

    // 13 groups: LANGUAGE, the text groups and the form groups, with 202 keys carrying both
    // captions.
    ASSERT_EQ(app.GroupCount(), 13);
    EXPECT_EQ(KeysWithCaptions(2), 202);
    for (int g = 0; g < app.GroupCount(); ++g) {
        for (int k = 0; k < app.Group(g).Count(); ++k) {
            const TLocalizer& key = app.Group(g).Localizer(k);
            ASSERT_EQ(key.Captions().size(), 2u) << key.Key();
            EXPECT_EQ(key.Captions()[0].Code, kLocRussian) << key.Key();
            EXPECT_EQ(key.Captions()[1].Code, kLocEnglish) << key.Key();
        }
    }
    EXPECT_EQ(app.Languages(), (std::vector<TLocCode>{kLocRussian, kLocEnglish}));
}

TEST_F(BuiltInTablesTest, OneTextPerGroupInEachLanguage) {
    RegisterTextGroups(app);
    RegisterFormGroups();
    LoadBuiltInLanguages(app);
    struct Case {
        std::string_view group, key, russian, english;
    };
    const Case cases[] = {
        {"LANGUAGE", "CODE", "570", "045"},
        {"LANGUAGE", "FONTSUFFIX", "cyr", ""},
        {"ABOUT", "WALBDESCR3", "с помощью преобразователей ZQ/ZN или аналогов",
         "using ZQ/ZN convertors or compatible"},
        {"SETMBU", "MBDELGRP", "Удалить группу ренистров?", "Delete registers group?"},
        {"SETMBU", "CPRVRANGE1", "от", ""},
        {"SETTINGS", "MBOTHVER2", "Конфигурация устройства при загрузке", "When loaded, unit configuartion"},
        {"VALUENEEDED", "CMVALWRITENOT", "Записано не будет", "Wouldn't be written"},
        {"MAIN", "STRGWRWAITEP", "ют", ""},
        {"MAIN", "WMCAPTION", "(для преобразователей ZQ/ZN)", "(for ZQ/ZN converters)"},
        {"WLANGUAGE", "WLCHOOSE", "Выберите язык", "Choose language"},
        {"WSETMBUPROPS", "WPLBVALTYPE", "Тип значения", "Value type"},
        {"WSETMBUGROUP", "WGLERLAST", "Последний регистр", "Last register"},
        {"WSETMBU", "WULEREADMAX", "Предел числа регистров в запросе (1-125)",
         "Registers in request limit (1-125)"},
        {"WSETTINGS", "WSLETOUT", "Таймаут запросов ( >25 мс)", "Requests timeout ( >25 ms)"},
        {"WVALUENEEDED", "WVLEVALUE", "Требуемое значение", "Needed value"},
        {"WMAIN", "WMSPERRORS", "Ошибки: ", "Errors: "},
        {"WMAIN", "WMMIMGURCOPY", "Копировать", "Copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + "/" + std::string(c.key));
        const TLocalizer* key = app.FindGroup(c.group)->FindLocalizer(c.key);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetCaptionText(kLocRussian), c.russian);
        EXPECT_EQ(key->GetCaptionText(kLocEnglish), c.english);
    }
}

TEST_F(BuiltInTablesTest, HelpFilesAreOnePerLanguage) {
    RegisterTextGroups(app);
    RegisterFormGroups();
    LoadBuiltInLanguages(app);
    for (const auto& [code, name] :
         {std::pair{kLocRussian, kLocHelpFileRussian}, std::pair{kLocEnglish, kLocHelpFileEnglish}}) {
        std::set<std::string> names;
        for (int g = 0; g < app.GroupCount(); ++g) {
            for (int k = 0; k < app.Group(g).Count(); ++k) {
                const TLocalizer& key = app.Group(g).Localizer(k);
                // Every key ending in CHMFILE names a help file. Keys of kind 13 pass through
                // PlaceText, which supplies the extension; the others carry it already.
                if (key.Key().ends_with("CHMFILE")) {
                    const std::string text = key.GetCaptionText(code);
                    names.insert(key.Kind() == 13 ? PlaceText(key.Kind(), text).Text : text);
                }
            }
        }
        // The set collapses repeats, so all help-file keys of one language must name the same
        // file.
        EXPECT_EQ(names, (std::set<std::string>{std::string(name) + ".chm"}))
            << "the About box's name carries the extension, the forms' get it from their kind";
    }
}

TEST_F(BuiltInTablesTest, BeforeTheFormGroupsOnlyTheTextGroupsFill) {
    RegisterTextGroups(app);
    LoadBuiltInLanguages(app);
    // Only the 123 text keys exist yet, and each gets both captions.
    EXPECT_EQ(KeysWithCaptions(2), 123);

    RegisterFormGroups();
    // The 79 form keys registered after loading have no captions at all.
    EXPECT_EQ(KeysWithCaptions(0), 202 - 123) << "the form groups start empty";
}

TEST_F(BuiltInTablesTest, FormGroupsDriveTheirControls) {
    // Every form offers the controls its group names, so each key is bound as registered.
    for (const TLocGroupData* data : LocFormGroups()) {
        for (const std::string_view control : data->Controls) {
            if (control != "Self") {
                forms[std::string(data->Name)].Add(std::string(control));
            }
        }
    }
    RegisterTextGroups(app);
    RegisterFormGroups();
    LoadBuiltInLanguages(app);

    // Setting the language is what writes captions into the bound components.
    app.SetLanguage(kLocEnglish);

    const auto written = [&](std::string_view form, std::string_view control) {
        test::TFakeComponent& owner = forms[std::string(form)];
        // FindComponent returns the base type; the cast relies on every child having been added as
        // a TFakeComponent.
        auto* component =
            control == "Self" ? &owner : static_cast<test::TFakeComponent*>(owner.FindComponent(control));
        return component->written;
    };
    using Placements = std::vector<TLocPlacement>;
    // A form's own component receives its help file, extension added, and then its caption.
    EXPECT_EQ(written("WSETTINGS", "Self"), (Placements{{TLocTarget::FormHelpFile, 0, "zq485cl_en.chm"},
                                                        {TLocTarget::FormCaption, 0, "Settings"}}));
    EXPECT_EQ(written("WLANGUAGE", "gbChoose"),
              (Placements{{TLocTarget::GroupBoxCaption, 0, "Choose language "}}));
    EXPECT_EQ(written("WSETMBUPROPS", "lbMBURPropsValType"),
              (Placements{{TLocTarget::LabelCaption, 0, "Value type"}}));
    EXPECT_EQ(written("WSETMBUGROUP", "cbMBURGroupEn"),
              (Placements{{TLocTarget::CheckBoxCaption, 0, "Group is used"}}));
    EXPECT_EQ(written("WSETMBU", "rgMBURHWriteFN"),
              (Placements{{TLocTarget::RadioGroupCaption, 0, "Write function code "}}));
    EXPECT_EQ(written("WVALUENEEDED", "leRHValueNeeded"),
              (Placements{{TLocTarget::LabeledEditLabel, 0, "Needed value"}}));
    // One status-bar control receives three placements, one for each panel index from 1 to 3.
    EXPECT_EQ(written("WMAIN", "sbState"), (Placements{{TLocTarget::StatusBarPanel, 1, "Requests: "},
                                                       {TLocTarget::StatusBarPanel, 2, "Executed: "},
                                                       {TLocTarget::StatusBarPanel, 3, "Errors: "}}));
    EXPECT_EQ(written("WMAIN", "miMGURCopy"), (Placements{{TLocTarget::MenuItemCaption, 0, "Copy"}}));
    // The buttons that several dialogs name alike are each found on their own form.
    EXPECT_EQ(written("WSETMBUGROUP", "btCancel"), (Placements{{TLocTarget::ButtonCaption, 0, "Cancel"}}));
}

TEST(LocTextTest, ReadsTheGlobalRegistry) {
    // UseBuiltInTexts fills the process-wide LocApplication, so this state stays for any later
    // test in the process; lookups accept lower-case names, as main and cne3 show.
    UseBuiltInTexts(LocApplication, kLocEnglish);
    EXPECT_EQ(LocText("main", "cne3"), "timeout");
    LocApplication.SetLanguage(kLocRussian);
    EXPECT_EQ(LocText("MAIN", "CNE3"), "таймаут");
    EXPECT_EQ(LocText("MAIN", "NOKEY"), "???");
    EXPECT_EQ(LocText("NOGROUP", "CNE3"), "???");
    EXPECT_EQ(LocApplication.Group(0).Name(), "LANGUAGE") << "the registry starts with its own group";
    // Six groups, fewer than the 13 a registration with the form groups gives above.
    EXPECT_EQ(LocApplication.GroupCount(), 6);
}

} // namespace
} // namespace zq::i18n
