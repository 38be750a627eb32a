#pragma once
// Message boxes as the program's logic sees them: one small interface, so the
// same code shows a real box in the windows, a line on stderr in the
// command-line tools and a scripted answer in tests.

#include <string>

#include "DeviceFile.h"

namespace zq {

class IPrompt : public IMBUFilePrompt {
public:
    // An error box with an OK button.
    virtual void ShowError(const std::string& Caption, const std::string& Text) = 0;
    // An information box with an OK button.
    virtual void ShowInformation(const std::string& Caption, const std::string& Text) = 0;
};

} // namespace zq
