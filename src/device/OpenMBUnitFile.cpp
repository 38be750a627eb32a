/*
 * Opens a device file into the settings: a file of another type is refused with a warning, and a
 * file of another version is read only after the user says yes to a question built from localized
 * texts.
 */
#include "DeviceFile.h"
#include "i18n/LocApplication.h"

namespace zq {

namespace {

constexpr std::string_view kFile = "FILE";
const std::string kCrLf = "\r\n";

std::string Text(std::string_view Group, std::string_view Key) {
    return i18n::LocText(Group, Key);
}

} // namespace

bool OpenMBUnitFile(const std::string& FileName, TVelquaSettings& S, IMBUFilePrompt& Prompt) {
    const TIniFile ini(FileName);
    const std::string caption = Text("SETMBU", "CPWARNING");
    if (ini.ReadString(kFile, "TYPE", "") != kMBUnitFileType) {
        Prompt.ShowWarning(caption, Text("SETTINGS", "MBOTHTYPE"));
        return false;
    }
    const std::string version = ini.ReadString(kFile, "VERSION", "");
    if (version != kMBUnitFileVersion) {
        std::string question = Text("SETTINGS", "MBOTHVER5");
        if (!question.empty())
            question = kCrLf + question;
        // The fourth and fifth texts are optional: each gets its leading CRLF only when it is
        // non-empty, so with an empty fourth text the question reads first, second, third, fifth,
        // with no blank line.
        if (const std::string four = Text("SETTINGS", "MBOTHVER4"); !four.empty())
            question = kCrLf + four + question;
        question = Text("SETTINGS", "MBOTHVER1") + kCrLf + Text("SETTINGS", "MBOTHVER2") + kCrLf +
                   Text("SETTINGS", "MBOTHVER3") + question;
        if (!Prompt.AskYesNo(caption, question))
            return false;
    }
    ReadMBUnit(S, ini, DefaultTitleOfFile(FileName), version);
    return true;
}

} // namespace zq
