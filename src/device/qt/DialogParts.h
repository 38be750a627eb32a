#pragma once
// Pieces the device dialogs share: text conversion, the OK/Cancel row, and
// the combo lists whose items follow the language.

#include "widgets/QtText.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>

class QBoxLayout;
class QComboBox;
class QDialog;
class QPushButton;

namespace zq {

inline std::string S(const QString& Text) {
    return Text.toStdString();
}

// The item texts of a list, replaced in place: missing items are added,
// surplus ones removed, and the selected position stays.
void SetComboItems(QComboBox* Box, const QStringList& Items);

// The four period unit texts (ms, s, min, h).
void LocalizeUnitList(QComboBox* Box);
// The seven value kinds with their ranges in the system's decimal separator.
void LocalizeValTypes(QComboBox* Box);
// The decimal separator of the user's locale.
QString SystemDecimalSeparator();

// btOK (the default button, accepts) and btCancel (rejects), right-aligned
// at the end of Layout.
void AddOkCancel(QDialog* Dialog, QBoxLayout* Layout, QPushButton*& Ok, QPushButton*& Cancel);

// A wrapped note line, hidden until ShowOffsetNote fills it, added to Layout:
// the group and register dialogs take addresses as stored, while the device
// editor's lists show them with the register offset.
void AddOffsetNote(QDialog* Dialog, QBoxLayout* Layout);
void ShowOffsetNote(QDialog* Dialog, std::uint16_t Offset);

// Keeps a dialog's size at least what its layout needs after a language
// change made its texts longer.
void FitToContents(QDialog* Dialog);

} // namespace zq
