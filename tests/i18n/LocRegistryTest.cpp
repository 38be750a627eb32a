/*
 * Unit tests of the localization registry without Qt, using fake components. TLocGroup binds keys
 * to controls found by path, holds caption texts per language code and writes them out on
 * SetLanguage. TLocApplication keeps groups in registration order and deals each loaded table
 * across their keys. It also tracks the list of languages, answers GetText lookups and holds extra
 * groups that carry their own texts.
 */
#include "FakeComponent.h"
#include "i18n/LocApplication.h"
#include "i18n/LocExtraGroups.h"
#include "i18n/LocGroup.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

namespace zq::i18n {
namespace {

using test::TFakeComponent;
using Names = std::vector<std::string_view>;
using Kinds = std::vector<std::uint8_t>;

TEST(LocGroupTest, FormGroupBindsKeysToControlsAndPadsMissingOnes) {
    TFakeComponent form;
    TFakeComponent& button = form.Add("btOK");
    TFakeComponent& frame = form.Add("gbLog");
    // Five keys but only three kinds: keys past the end of the kinds get kind 0, and "Self" binds
    // the form itself.
    const Names keys{"wCaption", "WOK", "WLOG", "WHELP", "WLOST"};
    const Names controls{"Self", "btOK", "gbLog", "Self", "noSuchControl"};
    const Kinds kinds{12, 3, 11};

    // The name is stored in upper case: "wMain" becomes "WMAIN".
    TLocGroup group("wMain", &form, keys, controls, kinds);

    EXPECT_EQ(group.Name(), "WMAIN");
    ASSERT_EQ(group.Count(), 5);
    EXPECT_EQ(group.Localizer(0).Control(), &form);
    EXPECT_EQ(group.Localizer(1).Control(), &button);
    EXPECT_EQ(group.Localizer(2).Control(), &frame);
    EXPECT_EQ(group.Localizer(2).Kind(), 11);
    EXPECT_EQ(group.Localizer(3).Control(), &form);
    EXPECT_EQ(group.Localizer(3).Kind(), 0) << "past the end of the kinds";
    EXPECT_EQ(group.Localizer(4).Control(), nullptr) << "a name that finds nothing binds nothing";

    // Only the first three keys get English captions. Kind 11 on the frame writes "Log " with a
    // trailing blank, and the form receives only its kind-12 caption, nothing from the fourth key
    // bound to it.
    group.AddCaptions(kLocEnglish, std::array<std::string_view, 3>{"Main", "OK", "Log"});
    group.SetLanguage(kLocEnglish);
    ASSERT_EQ(frame.written.size(), 1u);
    EXPECT_EQ(frame.written[0].Text, "Log ");
    EXPECT_EQ(form.written, (std::vector<TLocPlacement>{{TLocTarget::FormCaption, 0, "Main"}}));
}

TEST(LocGroupTest, TextGroupBindsNothingWhateverItIsGiven) {
    TFakeComponent form;
    // With no form, the group binds no control even though a child named "NULL" exists, and every
    // kind reads as 0.
    form.Add("NULL");
    const Names keys{"A", "B"};
    const Names controls{"NULL", "NULL"};
    const Kinds kinds{1, 1};
    TLocGroup group("MAIN", nullptr, keys, controls, kinds);
    EXPECT_EQ(group.Localizer(0).Control(), nullptr);
    EXPECT_EQ(group.Localizer(1).Kind(), 0);
}

TEST(LocGroupTest, FindControlFollowsDottedPaths) {
    TFakeComponent form;
    TFakeComponent& panel = form.Add("pnTop");
    TFakeComponent& button = panel.Add("btGo");
    struct Case {
        std::string_view path;
        TLocComponent* expected;
    };
    // A "Self" at a later step leaves the current component unchanged, so "Self.pnTop.Self.btGo"
    // still reaches the button. A failed step is not recovered by a later "Self". A bare "btGo"
    // fails because the fake finds only direct children.
    const Case cases[] = {
        {"Self", &form},
        {"pnTop", &panel},
        {"pnTop.btGo", &button},
        {"Self.pnTop.Self.btGo", &button},
        {"self", nullptr}, // only "Self" spelled so means the form
        {"btGo", nullptr},
        {"missing.Self", nullptr},
        {"missing.pnTop", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TLocGroup::FindControl(&form, c.path), c.expected) << c.path;
    }
}

TEST(LocGroupTest, FindLocalizerIgnoresCase) {
    const Names keys{"CNE1", "CNE3"};
    // A group with no form accepts empty controls and kinds; lookup ignores case while Key keeps
    // its own spelling.
    TLocGroup group("MAIN", nullptr, keys, {}, {});
    ASSERT_NE(group.FindLocalizer("cne3"), nullptr);
    EXPECT_EQ(group.FindLocalizer("cne3")->Key(), "CNE3");
    EXPECT_EQ(group.FindLocalizer("cne2"), nullptr);
}

TEST(LocGroupTest, NoCodeAppliesRussianFirstThenTheGroupsLastLanguage) {
    const Names keys{"A"};
    TLocGroup group("G", nullptr, keys, {}, {});
    group.AddCaptions(kLocRussian, std::array<std::string_view, 1>{"Ру"});
    group.AddCaptions(kLocEnglish, std::array<std::string_view, 1>{"En"});

    // With no code, a group that has never shown a language falls back to Russian; once English
    // has been shown, no code reapplies English.
    group.SetLanguage(kLocNoCode);
    EXPECT_EQ(group.Code(), kLocRussian);
    EXPECT_EQ(group.Localizer(0).Text(), "Ру");

    group.SetLanguage(kLocEnglish);
    group.SetLanguage(kLocNoCode);
    EXPECT_EQ(group.Code(), kLocEnglish);
    EXPECT_EQ(group.Localizer(0).Text(), "En");
}

TEST(LocGroupTest, EmptyGroupKeepsItsCode) {
    TLocGroup group("G", nullptr, {}, {}, {});
    // A group with no keys keeps kLocNoCode whatever language is asked for.
    group.SetLanguage(kLocEnglish);
    EXPECT_EQ(group.Code(), kLocNoCode);
}

// Three small groups registered like the program does: the table is dealt out in registration
// order with no keys of its own.
class LocApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keys total 1 + 3 + 1 = 5, so a five-entry table is dealt A to E in that order.
        app.RegisterGroup("ONE", nullptr, one, {}, {});
        app.RegisterGroup("TWO", nullptr, two, {}, {});
        app.RegisterGroup("THREE", nullptr, three, {}, {});
    }
    std::string TextOf(std::string_view group, std::string_view key, TLocCode code) {
        return app.FindGroup(group)->FindLocalizer(key)->GetCaptionText(code);
    }

    const Names one{"A"};
    const Names two{"B", "C", "D"};
    const Names three{"E"};
    TLocApplication app;
};

TEST_F(LocApplicationTest, DealsTheTableInRegistrationOrder) {
    const Names table{"a", "b", "c", "d", "e"};
    app.LoadLanguage(kLocEnglish, table, true);
    EXPECT_EQ(TextOf("ONE", "A", kLocEnglish), "a");
    EXPECT_EQ(TextOf("TWO", "D", kLocEnglish), "d");
    EXPECT_EQ(TextOf("THREE", "E", kLocEnglish), "e");
    EXPECT_TRUE(app.HasLanguage(kLocEnglish));
    // Loading fills captions but shows nothing, so the application code stays 0.
    EXPECT_EQ(app.Code(), 0) << "loading shows nothing";
}

TEST_F(LocApplicationTest, GroupThatNoLongerFitsIsSkippedAndTheNextTriedAtTheSamePlace) {
    // ONE takes "a". TWO needs three entries but only "b" and "c" remain, so it gets nothing.
    // THREE then takes "b" from the same position.
    const Names table{"a", "b", "c"};
    app.LoadLanguage(kLocEnglish, table, true);
    EXPECT_EQ(TextOf("ONE", "A", kLocEnglish), "a");
    EXPECT_EQ(app.FindGroup("TWO")->Localizer(0).CaptionCount(), 0);
    EXPECT_EQ(TextOf("THREE", "E", kLocEnglish), "b");
}

TEST_F(LocApplicationTest, LoadingAgainReplacesTextsAndUnregisteringKeepsThem) {
    app.LoadLanguage(kLocEnglish, Names{"a", "b", "c", "d", "e"}, true);
    // Loading the same code again replaces each caption in place rather than adding one. The false
    // flag leaves English out of the language list while its texts stay.
    app.LoadLanguage(kLocEnglish, Names{"A2", "b", "c", "d", "e"}, false);
    EXPECT_EQ(TextOf("ONE", "A", kLocEnglish), "A2");
    EXPECT_EQ(app.FindGroup("ONE")->Localizer(0).CaptionCount(), 1);
    EXPECT_FALSE(app.HasLanguage(kLocEnglish));
}

TEST_F(LocApplicationTest, RegisteringAgainKeepsThePlaceAndDropsTheTexts) {
    app.LoadLanguage(kLocEnglish, Names{"a", "b", "c", "d", "e"}, true);
    // The name matches "TWO" whatever its case. The group keeps index 1, drops its captions and
    // now has the single key X, so keys total 3 and the Russian table is dealt а, х, е.
    app.RegisterGroup("two", nullptr, Names{"X"}, {}, {});

    ASSERT_EQ(app.GroupCount(), 3);
    EXPECT_EQ(app.Group(1).Name(), "TWO");
    EXPECT_EQ(app.Group(1).Localizer(0).CaptionCount(), 0);

    app.LoadLanguage(kLocRussian, Names{"а", "х", "е"}, true);
    EXPECT_EQ(TextOf("TWO", "X", kLocRussian), "х");
    EXPECT_EQ(TextOf("THREE", "E", kLocRussian), "е");
}

// Each extra text gives a key, its Russian text and its English text, in that order.
constexpr TLocExtraText kExtraTexts[] = {{"HELLO", "Привет", "Hello"}, {"BYE", "Пока", "Bye"}};
constexpr TLocExtraGroupData kExtra{"Extra", kExtraTexts};

TEST_F(LocApplicationTest, ExtraGroupsBringTheirTextsAndTakeNothingFromTheTables) {
    // Registered before the table is loaded, as a feature may be at any time: the built-in
    // groups still receive their entries in order.
    RegisterExtraGroup(app, kExtra, nullptr);
    app.LoadLanguage(kLocEnglish, Names{"a", "b", "c", "d", "e"}, true);
    app.LoadLanguage(kLocRussian, Names{"а", "б", "в", "г", "д"}, true);
    EXPECT_EQ(TextOf("THREE", "E", kLocEnglish), "e");
    // Extra groups are not counted by GroupCount and consume no table entries, so THREE still gets
    // "e".
    EXPECT_EQ(app.GroupCount(), 3);
    EXPECT_EQ(app.ExtraGroupCount(), 1);

    app.SetLanguage(kLocEnglish);
    // GetText matches group and key names regardless of case.
    EXPECT_EQ(app.GetText("extra", "bye"), "Bye");
    app.SetLanguage(kLocRussian);
    EXPECT_EQ(app.GetText("EXTRA", "HELLO"), "Привет");
    EXPECT_EQ(app.GetText("ONE", "A"), "а");
}

TEST_F(LocApplicationTest, ExtraGroupRegisteredLateShowsTheCurrentLanguageAtOnce) {
    app.LoadLanguage(kLocEnglish, Names{"a", "b", "c", "d", "e"}, true);
    app.SetLanguage(kLocEnglish);
    RegisterExtraGroup(app, kExtra, nullptr);
    EXPECT_EQ(app.FindGroup("EXTRA")->FindLocalizer("HELLO")->Text(), "Hello");

    // Registering the same extra group again replaces it, so the count stays at one.
    RegisterExtraGroup(app, kExtra, nullptr);
    EXPECT_EQ(app.ExtraGroupCount(), 1) << "registering again replaces the group";
}

TEST(LocExtraGroupsTest, FormGroupBindsItsControlsAndFollowsTheLanguage) {
    test::TFakeComponent form;
    test::TFakeComponent& label = form.Add("lbHello");
    // Each control name pairs with the text at the same position; the form has no child named
    // "NULL", so BYE binds nothing.
    const std::array<std::string_view, 2> controls{"lbHello", "NULL"};
    const std::array<std::uint8_t, 2> kinds{1, 0};
    TLocApplication app;
    app.RegisterGroup("LANGUAGE", nullptr, Names{"CODE"}, {}, {});
    RegisterExtraGroup(app, TLocExtraGroupData{"wExtra", kExtraTexts, controls, kinds}, &form);

    app.SetLanguage(kLocEnglish);
    ASSERT_FALSE(label.written.empty());
    EXPECT_EQ(label.written.back().Text, "Hello");
    app.SetLanguage(kLocRussian);
    EXPECT_EQ(label.written.back().Text, "Привет");
}

TEST_F(LocApplicationTest, LookupsIgnoreCase) {
    ASSERT_NE(app.FindGroup("two"), nullptr);
    EXPECT_EQ(app.FindGroup("two")->Name(), "TWO");
    EXPECT_EQ(app.FindGroup("four"), nullptr);
}

TEST_F(LocApplicationTest, LanguagesAreASetInOrder) {
    app.AddLanguage(kLocRussian);
    app.AddLanguage(kLocEnglish);
    app.AddLanguage(kLocRussian);
    // Adding keeps the order of first insertion and ignores a duplicate; removing an absent code
    // such as 1033 does nothing.
    EXPECT_EQ(app.Languages(), (std::vector<TLocCode>{kLocRussian, kLocEnglish}));
    app.RemoveLanguage(kLocRussian);
    app.RemoveLanguage(1033);
    EXPECT_EQ(app.Languages(), (std::vector<TLocCode>{kLocEnglish}));
}

TEST_F(LocApplicationTest, UnknownLanguageShowsRussianEverywhereAndGetTextAgrees) {
    app.LoadLanguage(kLocRussian, Names{"а", "б", "в", "г", "д"}, true);
    app.LoadLanguage(kLocEnglish, Names{"a", "b", "c", "d", "e"}, true);

    // 1033 has no table. The code is recorded on the application and every group, but the texts
    // shown are Russian, and GetText gives the same.
    app.SetLanguage(1033);

    EXPECT_EQ(app.Code(), 1033);
    EXPECT_EQ(app.FindGroup("TWO")->Code(), 1033);
    EXPECT_EQ(app.FindGroup("TWO")->FindLocalizer("C")->Text(), "в");
    EXPECT_EQ(app.GetText("two", "c"), "в");

    app.SetLanguage(kLocEnglish);
    EXPECT_EQ(app.GetText("two", "c"), "c");
}

TEST_F(LocApplicationTest, GetTextGivesRussianWhileTheCurrentLanguageIsNotLoaded) {
    // The text English shows stays current, but English is no longer a registered language.
    app.LoadLanguage(kLocRussian, Names{"а", "б", "в", "г", "д"}, true);
    app.LoadLanguage(kLocEnglish, Names{"a", "b", "c", "d", "e"}, true);
    app.SetLanguage(kLocEnglish);
    app.RemoveLanguage(kLocEnglish);
    EXPECT_EQ(app.FindGroup("ONE")->FindLocalizer("A")->Text(), "a");
    EXPECT_EQ(app.GetText("ONE", "A"), "а");
}

TEST_F(LocApplicationTest, GetTextMarksWhatIsMissing) {
    app.LoadLanguage(kLocEnglish, Names{"a", "b", "c", "d", "e"}, true);
    app.SetLanguage(1033);
    EXPECT_EQ(app.GetText("ONE", "A"), "???") << "no Russian text to stand in";
    EXPECT_EQ(app.GetText("ONE", "Z"), "???");
    EXPECT_EQ(app.GetText("NONE", "A"), "???");
}

TEST(LocApplicationEmptyTest, SetLanguageWithoutGroupsChangesNothing) {
    TLocApplication app;
    app.SetLanguage(kLocEnglish);
    // With no groups the application's code stays 0.
    EXPECT_EQ(app.Code(), 0);
}

TEST_F(LocApplicationTest, NoCodeRepeatsTheApplicationsLanguage) {
    app.LoadLanguage(kLocRussian, Names{"а", "б", "в", "г", "д"}, true);
    app.LoadLanguage(kLocEnglish, Names{"a", "b", "c", "d", "e"}, true);
    app.SetLanguage(kLocEnglish);
    // Only group ONE is switched to Russian. No code then reapplies the application's English to
    // every group, ONE included.
    app.FindGroup("ONE")->SetLanguage(kLocRussian);
    app.SetLanguage(kLocNoCode);
    EXPECT_EQ(app.Code(), kLocEnglish);
    EXPECT_EQ(app.FindGroup("ONE")->FindLocalizer("A")->Text(), "a");
}

} // namespace
} // namespace zq::i18n
