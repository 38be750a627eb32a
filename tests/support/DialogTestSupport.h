#pragma once
// What the dialog tests share: message boxes and file dialogs that record what
// they were asked and answer from a script, modal dialogs driven from inside
// their own event loop, and the localizer set up as the program has it.

#include "ui/Prompt.h"
#include "i18n/BuiltInTables.h"
#include "i18n/LocApplication.h"
#include "i18n/LocGroupData.h"
#include "widgets/FileDialogs.h"
#include "widgets/Help.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zq::test {

struct TPromptCall {
    enum class TKind { Error, Information, Warning, Question } Kind;
    std::string Caption;
    std::string Text;
};

class TRecordingPrompt : public IPrompt {
public:
    void ShowError(const std::string& Caption, const std::string& Text) override {
        Calls.push_back({TPromptCall::TKind::Error, Caption, Text});
    }
    void ShowInformation(const std::string& Caption, const std::string& Text) override {
        Calls.push_back({TPromptCall::TKind::Information, Caption, Text});
    }
    void ShowWarning(const std::string& Caption, const std::string& Text) override {
        Calls.push_back({TPromptCall::TKind::Warning, Caption, Text});
    }
    bool AskYesNo(const std::string& Caption, const std::string& Text) override {
        Calls.push_back({TPromptCall::TKind::Question, Caption, Text});
        return Yes;
    }
    // The texts shown, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const TPromptCall& call : Calls)
            texts.push_back(call.Text);
        return texts;
    }

    std::vector<TPromptCall> Calls;
    bool Yes = true;
};

class TScriptedFileDialogs : public IFileDialogs {
public:
    std::optional<QString> OpenFile(QWidget*, const TFileDialogRequest& Request) override {
        return Answer(Request);
    }
    std::optional<QString> SaveFile(QWidget*, const TFileDialogRequest& Request) override {
        return Answer(Request);
    }

    std::deque<std::optional<QString>> Answers;
    std::vector<TFileDialogRequest> Requests;

private:
    std::optional<QString> Answer(const TFileDialogRequest& Request) {
        Requests.push_back(Request);
        if (Answers.empty())
            return std::nullopt;
        auto answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
};

// The program's help viewer for as long as it lives: it remembers the topics asked for.
class TRecordingHelpViewer : public widgets::IHelpViewer {
public:
    TRecordingHelpViewer() { widgets::SetHelpViewer(this); }
    ~TRecordingHelpViewer() override { widgets::SetHelpViewer(nullptr); }
    TRecordingHelpViewer(const TRecordingHelpViewer&) = delete;
    TRecordingHelpViewer& operator=(const TRecordingHelpViewer&) = delete;
    void ShowHelp(const widgets::THelpRequest& Request) override { Requests.push_back(Request); }
    std::vector<widgets::THelpRequest> Requests;
};

// Runs Act on the next modal dialog once its event loop runs; Act closes it (accept or reject).
// A dialog that never appears fails the test instead of hanging it.
inline void OnNextModal(std::function<void(QDialog*)> Act, int Tries = 200) {
    QTimer::singleShot(5, [Act = std::move(Act), Tries]() mutable {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible()) {
            Act(dialog);
            return;
        }
        if (Tries > 0) {
            OnNextModal(std::move(Act), Tries - 1);
            return;
        }
        QFAIL("no modal dialog appeared");
    });
}

// A fresh registry with only the localizer's own group, as at start-up. Form groups bind
// controls of forms that a test destroys, so every test ends with this.
inline void ResetTexts() {
    i18n::LocApplication = i18n::TLocApplication();
    i18n::RegisterLocGroup(i18n::LocApplication, i18n::kLocGroupLanguage, nullptr);
}

// The text groups, then the form groups that Register registers, then both tables, then the
// language: the order the program follows when its main window is first shown.
inline void SetUpTexts(const std::function<void()>& Register, i18n::TLocCode Language) {
    ResetTexts();
    i18n::RegisterTextGroups(i18n::LocApplication);
    Register();
    i18n::LoadBuiltInLanguages(i18n::LocApplication);
    i18n::LocApplication.SetLanguage(Language);
}

} // namespace zq::test
