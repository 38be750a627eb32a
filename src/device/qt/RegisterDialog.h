#pragma once
// fmSetMBURProps: one register's properties as the device editor asks for
// them. It only collects the fields; they stay as they are between uses.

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

class TfmSetMBURProps : public QDialog {
    Q_OBJECT
public:
    explicit TfmSetMBURProps(QWidget* Parent = nullptr);

    // Registers WSETMBUPROPS bound to this form.
    void RegisterTexts();

    widgets::TLabeledEdit* leMBURPropsAddr;
    widgets::TLabeledEdit* leMBURPropsName;
    QLabel* lbMBURPropsValType;
    QComboBox* cbMBURPropsValType;
    QCheckBox* cbMBURPropsReadOnly;
    QPushButton* btOK;
    QPushButton* btCancel;

private:
    i18n::TLocQtForm FLoc;
};

} // namespace zq
