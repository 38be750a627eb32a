/*
 * Runs a modal QFileDialog for open or save from a TFileDialogRequest and gives back the chosen
 * path with native separators, or nothing on cancel. For a save with ExistingFileQuestion set,
 * Qt's own overwrite check is turned off and the request's question is asked over the dialog
 * instead, with No as its default.
 */
#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace zq {

namespace {

std::optional<QString> Run(QWidget* Parent, const TFileDialogRequest& Request, QFileDialog::AcceptMode Mode) {
    QFileDialog Dialog(Parent, Request.Title, Request.Directory, Request.Filter);
    Dialog.setAcceptMode(Mode);
    Dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!Request.DefaultSuffix.isEmpty())
        Dialog.setDefaultSuffix(Request.DefaultSuffix);
    if (!Request.FileName.isEmpty())
        Dialog.selectFile(Request.FileName);
    // Open mode never asks, and a save with an empty question keeps Qt's own confirmation.
    const bool ownQuestion = Mode == QFileDialog::AcceptSave && !Request.ExistingFileQuestion.isEmpty();
    if (ownQuestion)
        Dialog.setOption(QFileDialog::DontConfirmOverwrite);
    for (;;) {
        // Cancel, or an accept with no file, ends the loop with nothing.
        if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString file = QDir::toNativeSeparators(Dialog.selectedFiles().constFirst());
        if (!ownQuestion || !QFileInfo::exists(file) ||
            QMessageBox::question(&Dialog, Dialog.windowTitle(), Request.ExistingFileQuestion.arg(file),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
            return file;
        // After No, the dialog is shown again with the refused file still selected, so the user
        // can pick another name.
        Dialog.selectFile(file);
    }
}

} // namespace

std::optional<QString> TQtFileDialogs::OpenFile(QWidget* Parent, const TFileDialogRequest& Request) {
    return Run(Parent, Request, QFileDialog::AcceptOpen);
}

std::optional<QString> TQtFileDialogs::SaveFile(QWidget* Parent, const TFileDialogRequest& Request) {
    return Run(Parent, Request, QFileDialog::AcceptSave);
}

} // namespace zq
