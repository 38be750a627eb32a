/*
 * Puts UTF-8 text on the desktop clipboard through Qt, doing nothing when the application has no
 * clipboard.
 */
#include "desktop/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace zq {

void TQtClipboard::SetText(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
}

} // namespace zq
