#pragma once
// The two small windows of the device backup and the comparison with a write set: the progress
// of the reading with its Cancel button, and the report at the end (a summary and a list of
// registers that can be copied).

#include "widgets/Help.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zq {
class IClipboard;
class TRegisterSnapshot;
} // namespace zq

namespace zq::mainwindow {

class TReadProgressDialog final : public QDialog {
    Q_OBJECT
public:
    // helpFile: the help file F1 opens the topic in.
    TReadProgressDialog(TRegisterSnapshot& snapshot, const QString& caption, const QString& helpFile,
                        QWidget* parent);

    // Shows the progress until every register is read or failed (true) or the user cancels (false,
    // the snapshot cancelled). Returns at once when the snapshot is done already.
    bool Run();

private:
    void Follow();

    TRegisterSnapshot& FSnapshot;
    QLabel* FText;
    QProgressBar* FBar;
};

class TDeviceValuesReport final : public QDialog {
    Q_OBJECT
public:
    TDeviceValuesReport(IClipboard& clipboard, const QString& helpFile, QWidget* parent);

    // Fills the window; the list and its Copy button are hidden for an empty list.
    void SetReport(const QString& caption, const QString& summary, const QStringList& lines);
    [[nodiscard]] QString Summary() const;
    [[nodiscard]] QStringList Lines() const { return FLines; }
    void CopyLines();

private:
    IClipboard& FClipboard;
    QLabel* FSummary;
    QPlainTextEdit* FList;
    QPushButton* FCopy;
    QStringList FLines;
};

} // namespace zq::mainwindow
