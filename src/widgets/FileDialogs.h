#pragma once
// Open and save file dialogs behind an interface, so windows that ask for a
// file name can be driven by tests.

#include <QString>
#include <optional>

class QWidget;

namespace zq {

struct TFileDialogRequest {
    QString Title;
    // Qt filter text, for example "Device files (*.dmu);;All files (*)".
    QString Filter;
    QString Directory;
    // Proposed file name (save) or initial selection (open).
    QString FileName;
    // Added to a typed name without an extension, as "rws".
    QString DefaultSuffix;
    // Save: asked instead of Qt's "replace it?" when the chosen file exists
    // and is not replaced but updated ("%1" is the file); No returns to the
    // file dialog.
    QString ExistingFileQuestion;
};

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<QString> OpenFile(QWidget* Parent, const TFileDialogRequest& Request) = 0;
    virtual std::optional<QString> SaveFile(QWidget* Parent, const TFileDialogRequest& Request) = 0;
};

// Real QFileDialog windows.
class TQtFileDialogs : public IFileDialogs {
public:
    std::optional<QString> OpenFile(QWidget* Parent, const TFileDialogRequest& Request) override;
    std::optional<QString> SaveFile(QWidget* Parent, const TFileDialogRequest& Request) override;
};

} // namespace zq
