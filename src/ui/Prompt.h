#pragma once
// Message boxes as the program's logic sees them: one small interface, so the
// same code shows a real box in the windows, a line on stderr in the
// command-line tools and a scripted answer in tests.

#include <string>

namespace zq {

// The two questions OpenMBUnitFile may put to the user (message boxes in the
// program, a script in tests, stderr in the command-line client).
class IMBUFilePrompt {
public:
    virtual ~IMBUFilePrompt() = default;
    // A warning with an OK button.
    virtual void ShowWarning(const std::string& Caption, const std::string& Text) = 0;
    // A question with Yes and No buttons; true for Yes.
    virtual bool AskYesNo(const std::string& Caption, const std::string& Text) = 0;
};

// Every message box the windows and the session layer show.
class IPrompt : public IMBUFilePrompt {
public:
    // An error box with an OK button.
    virtual void ShowError(const std::string& Caption, const std::string& Text) = 0;
    // An information box with an OK button.
    virtual void ShowInformation(const std::string& Caption, const std::string& Text) = 0;
};

} // namespace zq
