#pragma once
// What the two windows of finding a device share: their texts, the number fields, the line
// naming the converter, and the row of Start and Stop with the progress under it.

#include "ScanRunner.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

class QBoxLayout;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace zq::widgets {
class TLabeledEdit;
}

namespace zq::mainwindow {

// A text of the FINDDEVICE group in the current language.
QString FindText(std::string_view key);

// "Converter: 127.0.0.1:502, Modbus TCP".
QString TargetText(const TScanTarget& target);

// A short field for a number of at most maxLength digits.
widgets::TLabeledEdit* NumberField(QWidget* parent, const char* name, int maxLength);

// The field's number when it is a canonical one within lo..hi.
std::optional<std::int64_t> FieldNumber(const widgets::TLabeledEdit* field, std::int64_t lo, std::int64_t hi);

// Shows why a field was refused and puts the focus on it; returns false.
bool RefuseField(QLabel* status, widgets::TLabeledEdit* field, std::string_view key);

// Start and Stop beside each other, the progress bar and the status line below them.
struct TScanControls {
    QPushButton* Start;
    QPushButton* Stop;
    QProgressBar* Progress;
    QLabel* Status;
};
TScanControls AddScanControls(QDialog* dialog, QBoxLayout* layout);

// The two buttons that end the window (take the result, close), right-aligned under the rest.
std::pair<QPushButton*, QPushButton*> AddEndButtons(QDialog* dialog, QBoxLayout* layout, const char* take,
                                                   const char* close);

// The window's help file is its parent form's (the localizer sets that one per language).
void TakeHelpFile(QDialog* dialog);

} // namespace zq::mainwindow
