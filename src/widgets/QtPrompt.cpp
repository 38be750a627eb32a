#include "QtPrompt.h"

#include <QMessageBox>
#include <QString>

namespace zq {

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

} // namespace

void TQtPrompt::ShowError(const std::string& Caption, const std::string& Text) {
    QMessageBox::critical(FParent, Q(Caption), Q(Text));
}

void TQtPrompt::ShowInformation(const std::string& Caption, const std::string& Text) {
    QMessageBox::information(FParent, Q(Caption), Q(Text));
}

void TQtPrompt::ShowWarning(const std::string& Caption, const std::string& Text) {
    QMessageBox::warning(FParent, Q(Caption), Q(Text));
}

bool TQtPrompt::AskYesNo(const std::string& Caption, const std::string& Text) {
    return QMessageBox::question(FParent, Q(Caption), Q(Text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

} // namespace zq
