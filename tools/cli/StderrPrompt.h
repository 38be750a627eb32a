#pragma once
// Message boxes of the command-line client: every box is a line on stderr;
// a question is answered yes (a device file of a foreign version is read,
// with the warning printed).

#include "ui/Prompt.h"
#include "VelquaSettings.h"

#include <ostream>
#include <string>

namespace zq::cli {

class TStderrPrompt final : public IPrompt {
public:
    explicit TStderrPrompt(std::ostream& Err) : Err_(Err) {}
    void ShowError(const std::string& Caption, const std::string& Text) override { Print(Caption, Text); }
    void ShowInformation(const std::string& Caption, const std::string& Text) override {
        Print(Caption, Text);
    }
    void ShowWarning(const std::string& Caption, const std::string& Text) override { Print(Caption, Text); }
    bool AskYesNo(const std::string& Caption, const std::string& Text) override {
        Print(Caption, Text);
        return true;
    }

private:
    void Print(const std::string& Caption, const std::string& Text);
    std::ostream& Err_;
};

// True when File is a regular file; otherwise says why on Err.
bool ReadableFile(const std::string& File, std::ostream& Err);

// Reads the device description File into S (OpenMBUnitFile, questions and
// warnings through Prompt); false, with the reason on Err or through Prompt,
// when it is missing, unreadable or no device description.
bool LoadDeviceFile(const std::string& File, TVelquaSettings& S, IPrompt& Prompt, std::ostream& Err);

} // namespace zq::cli
