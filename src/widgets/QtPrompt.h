#pragma once
// IPrompt on Qt message boxes, parented to a window so they are modal to it.

#include "ui/Prompt.h"

class QWidget;

namespace zq {

class TQtPrompt : public IPrompt {
public:
    explicit TQtPrompt(QWidget* Parent = nullptr) : FParent(Parent) {}
    void SetParent(QWidget* Parent) { FParent = Parent; }

    void ShowError(const std::string& Caption, const std::string& Text) override;
    void ShowInformation(const std::string& Caption, const std::string& Text) override;
    void ShowWarning(const std::string& Caption, const std::string& Text) override;
    bool AskYesNo(const std::string& Caption, const std::string& Text) override;

private:
    QWidget* FParent;
};

} // namespace zq
