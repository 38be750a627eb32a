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
    // The texts of the format and word order choices (not in the form group) in the current language.
    void LocalizeFormat();

    widgets::TLabeledEdit* leMBURPropsAddr;
    widgets::TLabeledEdit* leMBURPropsName;
    QLabel* lbMBURPropsValType;
    QComboBox* cbMBURPropsValType;
    QCheckBox* cbMBURPropsReadOnly;
    // The format beyond the kind (TValueFormat's order) and the word order of a value of several
    // registers (TWordOrder's order), which counts only for such a value.
    QLabel* lbMBURPropsFormat;
    QComboBox* cbMBURPropsFormat;
    QLabel* lbMBURPropsOrder;
    QComboBox* cbMBURPropsOrder;
    QPushButton* btOK;
    QPushButton* btCancel;

private:
    i18n::TLocQtForm FLoc;
};

} // namespace zq
