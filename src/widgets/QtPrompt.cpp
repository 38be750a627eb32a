#include "QtPrompt.h"

#include <QMessageBox>
#include <QString>

namespace zq {

namespace {

// A message box wraps its text at blanks only, so one long word (a file path,
// a line of a file) would widen it past the screen and cut the text. Such a
// word gets break chances after its separators and, failing those, every
// kLongRun characters.
constexpr qsizetype kLongRun = 48;

QString Q(const std::string& Text) {
    const QString text = QString::fromStdString(Text);
    constexpr QChar kBreak(0x200B); // zero-width space
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype run = 0;
    for (const QChar c : text) {
        out += c;
        if (c.isSpace()) {
            run = 0;
            continue;
        }
        ++run;
        const bool separator = c == u'/' || c == u'\\' || c == u'_' || c == u';' || c == u',';
        if ((separator && run > 8) || run >= kLongRun) {
            out += kBreak;
            run = 0;
        }
    }
    return out;
}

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
