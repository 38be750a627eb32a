#pragma once
// What the window benchmarks share: the calling thread's CPU clock, and a prompt and file dialogs
// that never show anything.

#include "ui/Prompt.h"
#include "widgets/FileDialogs.h"

#include <ctime>

namespace zq::bench {

inline double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

class TSilentPrompt : public IPrompt {
public:
    void ShowError(const std::string&, const std::string&) override {}
    void ShowInformation(const std::string&, const std::string&) override {}
    void ShowWarning(const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
};

class TNoFileDialogs : public IFileDialogs {
public:
    std::optional<QString> OpenFile(QWidget*, const TFileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> SaveFile(QWidget*, const TFileDialogRequest&) override { return std::nullopt; }
};

} // namespace zq::bench
