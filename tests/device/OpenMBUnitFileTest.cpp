/*
 * Tests OpenMBUnitFile, which loads a device description file into a settings record. Each test
 * writes a header and an [MBUNIT] section into a temporary file and passes in a TScriptedPrompt.
 * The prompt records each message as "kind|caption|text" and answers every question with its
 * Answer field. A wrong or missing file type gives one warning and leaves the record unchanged. A
 * version other than 3.0 asks whether to load anyway. Texts come from the built-in English set
 * chosen in SetUp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuiltInTexts.h"
#include "DeviceFile.h"
#include "TempDir.h"

namespace zq {
namespace {

using test::WriteBytes;

// Records what would have been shown and answers the yes/no question as set.
class TScriptedPrompt : public IMBUFilePrompt {
public:
    // Messages are recorded instead of shown, so tests can compare caption and text exactly.
    void ShowWarning(const std::string& Caption, const std::string& Text) override {
        Shown.push_back("warning|" + Caption + "|" + Text);
    }
    bool AskYesNo(const std::string& Caption, const std::string& Text) override {
        Shown.push_back("question|" + Caption + "|" + Text);
        return Answer;
    }
    bool Answer = false;
    std::vector<std::string> Shown;
};

// The English version question exactly as it is recorded, including its CR LF breaks.
const std::string kQuestionEn = "question|WARNING|File version differs from application version\r\n"
                                "When loaded, unit configuartion\r\ncould be incomplete or incorrect.\r\n"
                                "Ignore version difference and try to open the file?";

class OpenMBUnitFileTest : public ::testing::Test {
protected:
    // before has a title and ID that no file supplies, so comparing s with before catches any
    // partial load after a refusal.
    void SetUp() override {
        test::UseBuiltInTexts(i18n::kLocEnglish);
        before.MBUTitle = "Before";
        before.MBUID = 3;
        s = before;
    }

    // Each call rewrites the file and loads into s, which keeps whatever an earlier call in the
    // same test loaded.
    bool Open(const std::string& Name, const std::string& Header, const std::string& Device) {
        file = dir.File(Name);
        WriteBytes(file, Header + "[MBUNIT]\n" + Device);
        return OpenMBUnitFile(file, s, prompt);
    }

    test::TTempDir dir;
    std::string file;
    TScriptedPrompt prompt;
    TVelquaSettings before;
    TVelquaSettings s;
};

TEST_F(OpenMBUnitFileTest, CurrentVersionLoadsWithoutAsking) {
    EXPECT_TRUE(
        Open("a.dmu", "[FILE]\nTYPE=Description of Modbus Unit\nVERSION=3.0\n", "TITLE=Pump\nID=7\n"));
    EXPECT_TRUE(prompt.Shown.empty());
    EXPECT_EQ(s.MBUTitle, "Pump");
    EXPECT_EQ(s.MBUID, 7);
}

// The type must match exactly, letter case included. A lower-case type, a missing type and a
// missing header all get the same single warning.
TEST_F(OpenMBUnitFileTest, OtherTypeIsRefusedWithAWarning) {
    const std::string headers[] = {
        "[FILE]\nTYPE=description of modbus unit\nVERSION=3.0\n",
        "[FILE]\nVERSION=3.0\n",
        "",
    };
    for (const auto& header : headers) {
        prompt.Shown.clear();
        EXPECT_FALSE(Open("a.dmu", header, "TITLE=Pump\n")) << header;
        EXPECT_EQ(prompt.Shown,
                  std::vector<std::string>{"warning|WARNING|No unit configration data found in the file."});
        EXPECT_EQ(s, before);
    }
}

// With Answer false, nothing at all is loaded. With true, the same file is read using the rules of
// its own version.
TEST_F(OpenMBUnitFileTest, ForeignVersionAsksAndHonoursTheAnswer) {
    const std::string header = "[FILE]\nTYPE=Description of Modbus Unit\nVERSION=2.0\n";
    prompt.Answer = false;
    EXPECT_FALSE(Open("a.dmu", header, "TITLE=Pump\nRHPROPSA0=4\n"));
    EXPECT_EQ(prompt.Shown, std::vector<std::string>{kQuestionEn});
    EXPECT_EQ(s, before);

    prompt.Answer = true;
    EXPECT_TRUE(Open("a.dmu", header, "TITLE=Pump\nRHPROPSA0=4\n"));
    EXPECT_EQ(s.MBUTitle, "Pump");
    ASSERT_EQ(s.MBURHProps.size(), 1u); // read by the rules of version 2.0
    EXPECT_FALSE(s.MBURHProps[0].ReadOnly);
}

// The caption and text follow the language chosen at run time. The header here has no VERSION key,
// which also counts as a different version.
TEST_F(OpenMBUnitFileTest, QuestionIsInTheCurrentLanguage) {
    i18n::LocApplication.SetLanguage(i18n::kLocRussian);
    prompt.Answer = false;
    EXPECT_FALSE(Open("a.dmu", "[FILE]\nTYPE=Description of Modbus Unit\n", ""));
    ASSERT_EQ(prompt.Shown.size(), 1u);
    EXPECT_EQ(prompt.Shown[0],
              "question|ВНИМАНИЕ|Версия файла отличается от версии приложения.\r\n"
              "Конфигурация устройства при загрузке\r\nможет быть неполной или неправильной.\r\n"
              "Игнорировать различие в версиях и попытаться открыть файл?");
}

// Without TITLE, the title is the file name minus its last extension, so "pump.old.dmu" gives
// "pump.old". A name with no extension gives the default "Modbus Unit".
TEST_F(OpenMBUnitFileTest, UntitledDeviceTakesTheFileName) {
    const std::string header = "[FILE]\nTYPE=Description of Modbus Unit\nVERSION=3.0\n";
    EXPECT_TRUE(Open("pump.old.dmu", header, "ID=5\n"));
    EXPECT_EQ(s.MBUTitle, "pump.old");
    EXPECT_TRUE(Open("pump", header, "ID=5\n"));
    EXPECT_EQ(s.MBUTitle, "Modbus Unit");
}

// A missing file reads as having no type and gets the warning. A directory in the file's place
// throws TIniFileError instead, and neither case changes s.
TEST_F(OpenMBUnitFileTest, MissingFileIsRefusedAsOtherType) {
    EXPECT_FALSE(OpenMBUnitFile(dir.File("none.dmu"), s, prompt));
    EXPECT_EQ(prompt.Shown.size(), 1u);
    EXPECT_THROW((void)OpenMBUnitFile(dir.Path(), s, prompt), TIniFileError);
    EXPECT_EQ(s, before);
}

} // namespace
} // namespace zq
