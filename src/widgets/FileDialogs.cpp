#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>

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
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(Dialog.selectedFiles().constFirst());
}

} // namespace

std::optional<QString> TQtFileDialogs::OpenFile(QWidget* Parent, const TFileDialogRequest& Request) {
    return Run(Parent, Request, QFileDialog::AcceptOpen);
}

std::optional<QString> TQtFileDialogs::SaveFile(QWidget* Parent, const TFileDialogRequest& Request) {
    return Run(Parent, Request, QFileDialog::AcceptSave);
}

} // namespace zq
