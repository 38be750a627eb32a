/*
 * Tests TLocalizer, which holds captions per language code under an upper-cased key and, on
 * SetLanguage, picks one caption and writes it to an attached component according to the key's
 * numeric kind. A TFakeComponent records each write as a TLocPlacement, so each test reads back
 * exactly what reached the control. Captions are added first, and nothing is shown until
 * SetLanguage runs. The chosen text and code then stay until a later SetLanguage call finds a
 * caption to replace them.
 */
#include "i18n/Localizer.h"
#include "FakeComponent.h"

#include <gtest/gtest.h>

namespace zq::i18n {
namespace {

using test::TFakeComponent;

// A second caption for a code already present replaces the first rather than adding a row, so
// three AddCaption calls leave two. The key's own code comes from the first caption added, here
// Russian.
TEST(LocalizerTest, AddCaptionReplacesByCodeAndTakesTheFirstCodeOnly) {
    TLocalizer key("cne3", 3, nullptr);
    EXPECT_EQ(key.Key(), "CNE3");
    EXPECT_EQ(key.Code(), kLocNoCode);

    key.AddCaption(kLocRussian, "таймаут");
    key.AddCaption(kLocEnglish, "time out");
    key.AddCaption(kLocEnglish, "timeout");

    EXPECT_EQ(key.CaptionCount(), 2);
    EXPECT_EQ(key.Code(), kLocRussian);
    EXPECT_EQ(key.Text(), "") << "adding captions shows nothing";
    EXPECT_EQ(key.GetCaptionText(kLocEnglish), "timeout");
    // A code with no caption reads as the marker text, not as an empty string.
    EXPECT_EQ(key.GetCaptionText(1033), "???");

    TLocCaption caption{7, "kept"};
    // Index 2 is past the end of two captions and -1 is negative. Both calls fail and leave the
    // out-argument untouched, as the following comparison checks.
    EXPECT_FALSE(key.GetCaption(2, caption));
    EXPECT_FALSE(key.GetCaption(-1, caption));
    EXPECT_EQ(caption, (TLocCaption{7, "kept"}));
    EXPECT_TRUE(key.GetCaption(1, caption));
    EXPECT_EQ(caption, (TLocCaption{kLocEnglish, "timeout"}));
}

// With no English caption, the Russian text is shown and written once to the label. Code still
// reports English, the language that was asked for.
TEST(LocalizerTest, MissingLanguageFallsBackToRussianButReportsTheRequestedCode) {
    TFakeComponent label;
    TLocalizer key("K", 1, &label);
    key.AddCaption(kLocRussian, "Журнал");

    key.SetLanguage(kLocEnglish);

    EXPECT_EQ(key.Text(), "Журнал");
    EXPECT_EQ(key.Code(), kLocEnglish);
    ASSERT_EQ(label.written.size(), 1u);
    EXPECT_EQ(label.written[0], (TLocPlacement{TLocTarget::LabelCaption, 0, "Журнал"}));
}

// Without a caption for the requested code or for Russian, SetLanguage changes nothing. With no
// captions the code stays kLocNoCode. After English is shown, a request for a code with no caption
// keeps the English text and writes nothing more, so the label holds one write.
TEST(LocalizerTest, WithoutTheRequestedOrRussianTextTheKeyStaysAsItWas) {
    TFakeComponent label;
    TLocalizer key("K", 1, &label);
    key.SetLanguage(kLocEnglish);
    EXPECT_EQ(key.Code(), kLocNoCode) << "no captions at all";

    key.AddCaption(kLocEnglish, "Log");
    key.SetLanguage(kLocEnglish);
    key.SetLanguage(1033);
    EXPECT_EQ(key.Text(), "Log");
    EXPECT_EQ(key.Code(), kLocEnglish);
    EXPECT_EQ(label.written.size(), 1u);
}

// kLocNoCode asks for the key's current code. At first that is the code of the first caption
// added, English. After a SetLanguage call it is the code that call set, here Russian.
TEST(LocalizerTest, NoCodeRepeatsTheKeysOwnLanguage) {
    TLocalizer key("K", 0, nullptr);
    key.AddCaption(kLocEnglish, "Log");
    key.AddCaption(kLocRussian, "Журнал");
    key.SetLanguage(kLocNoCode);
    EXPECT_EQ(key.Text(), "Log") << "the first caption gave the key its language";
    key.SetLanguage(kLocRussian);
    key.SetLanguage(kLocNoCode);
    EXPECT_EQ(key.Text(), "Журнал");
}

// Kinds 11 and 19 append a space, and 13 appends the help-file extension. In the ranges 20-25,
// 26-31 and 32-37, the item index is the kind minus the range start, for example 25 - 20 = 5.
TEST(LocalizerTest, KindDecidesWhatTheControlReceives) {
    struct Case {
        std::uint8_t kind;
        TLocPlacement expected;
    };
    const Case cases[] = {
        {1, {TLocTarget::LabelCaption, 0, "Log"}},      {2, {TLocTarget::MenuItemCaption, 0, "Log"}},
        {3, {TLocTarget::ButtonCaption, 0, "Log"}},     {4, {TLocTarget::CheckBoxCaption, 0, "Log"}},
        {5, {TLocTarget::LabeledEditLabel, 0, "Log"}},  {8, {TLocTarget::RadioButtonCaption, 0, "Log"}},
        {9, {TLocTarget::ToolButtonCaption, 0, "Log"}}, {10, {TLocTarget::ToolButtonHint, 0, "Log"}},
        {11, {TLocTarget::GroupBoxCaption, 0, "Log "}}, {12, {TLocTarget::FormCaption, 0, "Log"}},
        {13, {TLocTarget::FormHelpFile, 0, "Log.chm"}}, {19, {TLocTarget::RadioGroupCaption, 0, "Log "}},
        {20, {TLocTarget::RadioGroupItem, 0, "Log"}},   {25, {TLocTarget::RadioGroupItem, 5, "Log"}},
        {26, {TLocTarget::ComboBoxItem, 0, "Log"}},     {31, {TLocTarget::ComboBoxItem, 5, "Log"}},
        {32, {TLocTarget::StatusBarPanel, 0, "Log"}},   {37, {TLocTarget::StatusBarPanel, 5, "Log"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        TFakeComponent control;
        TLocalizer key("K", c.kind, &control);
        key.AddCaption(kLocEnglish, "Log");
        key.SetLanguage(kLocEnglish);
        ASSERT_EQ(control.written.size(), 1u);
        EXPECT_EQ(control.written[0], c.expected);
        EXPECT_EQ(key.Text(), "Log") << "the decoration belongs to the control, not the text";
    }
}

// Kinds outside the mapped set still take the text into the key but write nothing to the control.
// These include 6, 7, 14 and 18, which lie inside the mapped span, and 0, 38 and 255 at its edges.
TEST(LocalizerTest, KindsThatWriteNothingLeaveTheControlAlone) {
    for (const std::uint8_t kind : {0, 6, 7, 14, 18, 38, 255}) {
        SCOPED_TRACE(int(kind));
        TFakeComponent control;
        TLocalizer key("K", kind, &control);
        key.AddCaption(kLocEnglish, "Log");
        key.SetLanguage(kLocEnglish);
        EXPECT_TRUE(control.written.empty());
        EXPECT_EQ(key.Text(), "Log");
    }
}

} // namespace
} // namespace zq::i18n
