#pragma once
// fmSetMBURGroup: one register group as the device editor asks for it. It
// only collects the fields; the editor fills and reads them, and they stay
// as they are between uses.

#include "i18n/LocApplication.h"
#include "i18n/qt/LocQtForm.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace zq::widgets {
class TLabeledEdit;
}

namespace zq {

class TfmSetMBURGroup : public QDialog {
    Q_OBJECT
public:
    explicit TfmSetMBURGroup(QWidget* Parent = nullptr);

    // Registers WSETMBUGROUP bound to this form.
    void RegisterTexts();
    // The texts of the table choice (not in the form group) in the current language.
    void LocalizeTable();

    QCheckBox* cbMBURGroupEn;
    widgets::TLabeledEdit* leMBURGroupUpdatePer;
    QComboBox* cbMBURGroupUpdatePerUnits;
    widgets::TLabeledEdit* leMBURGroupName;
    widgets::TLabeledEdit* leMBURGroupLo;
    widgets::TLabeledEdit* leMBURGroupHi;
    // The Modbus table the group reads, in the order of kAllTables.
    QLabel* lbMBURGroupTable;
    QComboBox* cbMBURGroupTable;
    QPushButton* btOK;
    QPushButton* btCancel;

private:
    i18n::TLocQtForm FLoc;
};

} // namespace zq
