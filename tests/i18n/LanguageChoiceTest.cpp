/*
 * Tests the language-choice functions against a registry that holds the built-in tables and the
 * WLANGUAGE group bound to a fake dialog. cbLanguageFillItems lists each loaded language by its
 * own name, selects the one whose code matches and switches the dialog group to it.
 * cbLanguageChange maps the chosen item back to a code, falling back to Russian, and switches the
 * group again.
 */
#include "i18n/LanguageChoice.h"
#include "FakeComponent.h"
#include "i18n/BuiltInTables.h"
#include "i18n/LocGroupData.h"

#include <gtest/gtest.h>

namespace zq::i18n {
namespace {

class LanguageChoiceTest : public ::testing::Test {
protected:
    // Groups must be registered before the built-in tables load, since each table is dealt out to
    // the groups in registration order.
    void SetUp() override {
        RegisterTextGroups(app);
        RegisterLocGroup(app, kLocGroupWLanguage, &dialog);
        LoadBuiltInLanguages(app);
    }
    std::string DialogText(std::string_view key) {
        return app.FindGroup("WLANGUAGE")->FindLocalizer(key)->Text();
    }

    // Declared before app, so it is destroyed after it while the registry still holds a pointer to
    // it.
    test::TFakeComponent dialog;
    TLocApplication app;
};

TEST_F(LanguageChoiceTest, ListsLanguagesByOwnNameAlphabetically) {
    // The list is sorted by each language's own name, so English comes first and Russian sits at
    // index 1.
    const TLanguageList list = cbLanguageFillItems(app, kLocRussian);
    EXPECT_EQ(list.Items, (std::vector<std::string>{"English", "Русский"}));
    EXPECT_EQ(list.ItemIndex, 1);
    EXPECT_EQ(app.FindGroup("WLANGUAGE")->Code(), kLocRussian);
}

TEST_F(LanguageChoiceTest, CodeWithLeadingZerosMatchesAndTheDialogFollows) {
    // The first entry of each table holds its code as digits with leading zeros (see the German
    // table below), yet 45 still selects English at index 0.
    const TLanguageList list = cbLanguageFillItems(app, 45);
    EXPECT_EQ(list.ItemIndex, 0);
    EXPECT_EQ(DialogText("WLCAPTION"), "Language");

    TLanguageList chosen = list;
    chosen.ItemIndex = 1;
    EXPECT_EQ(cbLanguageChange(app, chosen), kLocRussian);
    EXPECT_EQ(app.FindGroup("WLANGUAGE")->Code(), kLocRussian);
    EXPECT_EQ(DialogText("WLCAPTION"), "Язык");
    ASSERT_FALSE(dialog.written.empty());
    EXPECT_EQ(dialog.written.back(), (TLocPlacement{TLocTarget::FormCaption, 0, "Язык"}));
}

TEST_F(LanguageChoiceTest, UnknownCodeSelectsNothingAndKeepsTheDialogLanguage) {
    cbLanguageFillItems(app, kLocEnglish);
    // 1033 has no table, so nothing is selected and the group keeps English from the previous
    // call.
    const TLanguageList list = cbLanguageFillItems(app, 1033);
    EXPECT_EQ(list.Items.size(), 2u);
    EXPECT_EQ(list.ItemIndex, -1);
    EXPECT_EQ(app.FindGroup("WLANGUAGE")->Code(), kLocEnglish);
}

TEST_F(LanguageChoiceTest, NothingSelectedChoosesRussian) {
    cbLanguageFillItems(app, kLocEnglish);
    // Both an empty selection and an item naming no loaded language fall back to Russian.
    EXPECT_EQ(cbLanguageChange(app, TLanguageList{{"English", "Русский"}, -1}), kLocRussian);
    EXPECT_EQ(cbLanguageChange(app, TLanguageList{{"Deutsch"}, 0}), kLocRussian);
    EXPECT_EQ(DialogText("WLCHOOSE"), "Выберите язык");
}

TEST_F(LanguageChoiceTest, AThirdTableLoadedTheSameWayIsListed) {
    // Copies the English table and changes only its code and own name, so every other text stays
    // English.
    std::array<std::string_view, kLocTableSize> german = kLocEnglishTable;
    german[0] = "0049";
    german[1] = "Deutsch";
    app.LoadLanguage(49, german, true);
    const TLanguageList list = cbLanguageFillItems(app, 49);
    EXPECT_EQ(list.Items, (std::vector<std::string>{"Deutsch", "English", "Русский"}));
    EXPECT_EQ(list.ItemIndex, 0);
    EXPECT_EQ(app.FindGroup("WLANGUAGE")->Code(), 49);
}

} // namespace
} // namespace zq::i18n
