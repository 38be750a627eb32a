#pragma once
// fmSetMBU, the device editor: title, register offset, request size limit,
// write function, register groups and register properties of one device.
// It works on its own record (the program's MBUSettings): every accepted
// change goes through the validating operations at once and the lists are
// rebuilt from the record, so they always show what is stored. Cancel relies
// on the caller not copying the record back.

#include "ui/Prompt.h"
#include "device/RegisterLists.h"
#include "device/VelquaSettings.h"
#include "i18n/LocApplication.h"
#include "i18n/qt/LocQtForm.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace zq::widgets {
class TLabeledEdit;
class TRadioGroup;
} // namespace zq::widgets

namespace zq {

class TfmSetMBURGroup;
class TfmSetMBURProps;

class TfmSetMBU : public QDialog {
    Q_OBJECT
public:
    TfmSetMBU(TVelquaSettings& Unit, IPrompt& Prompt, QWidget* Parent = nullptr);

    // Loads the controls from the record and shows the editor modally.
    // QDialog::Accepted means the record holds the edited device.
    int Execute();

    // Rebuilds both lists and the offset box from the record, replacing
    // lines in place.
    void FillLists();
    // The group dialog's unit list and the register dialog's kind list in
    // the current language.
    void LocalizeCombos();
    // Registers WSETMBUPROPS, WSETMBUGROUP and WSETMBU, in this order.
    void RegisterTexts();

    // A register group as stored: Lo..Hi.
    using TGroupSpan = std::pair<std::uint16_t, std::uint16_t>;
    // Asked by "Propose groups..." with the connection to probe (Link) and the device as edited:
    // the groups to add. None: the button is hidden.
    std::function<std::vector<TGroupSpan>(const TVelquaSettings& Link, const TVelquaSettings& Unit)> ProposeGroups;
    // The connection the probe asks: the settings dialog's fields when the editor opens.
    void SetLink(const TVelquaSettings& Link) { FLink = Link; }

    TfmSetMBURGroup* fmSetMBURGroup() const { return FGroupDialog; }
    TfmSetMBURProps* fmSetMBURProps() const { return FPropsDialog; }

    // Handlers, public so the program and tests can drive them as the
    // controls do.
    void btOKClick();
    void btMBURHGAddClick();
    void btMBURHGEditClick();
    void btMBURHGDeleteClick();
    void btMBURHGProposeClick();
    void clMBURHGroupsClickCheck();
    // Applies the offset box's text; false when it was refused.
    bool cbMBURHOffsetExit();
    void btMBURHPAddClick();
    void btMBURHPEditClick();
    void btMBURHPDeleteClick();

    widgets::TLabeledEdit* leMBUTitle;
    QLabel* lbMBURHOffset;
    QComboBox* cbMBURHOffset;
    widgets::TLabeledEdit* leMBURHReadSizeMax;
    widgets::TRadioGroup* rgMBURHWriteFN;
    QGroupBox* gbMBURHGroups;
    QListWidget* clMBURHGroups;
    QPushButton* btMBURHGAdd;
    QPushButton* btMBURHGEdit;
    QPushButton* btMBURHGDelete;
    QPushButton* btMBURHGPropose;
    QGroupBox* gbMBURHProps;
    QListWidget* lbMBURHProps;
    QPushButton* btMBURHPAdd;
    QPushButton* btMBURHPEdit;
    QPushButton* btMBURHPDelete;
    QPushButton* btOK;
    QPushButton* btCancel;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool ReadForm();
    // Shows a group or register dialog captioned for adding or changing; on OK, Store takes its
    // fields into the record and the lists follow, or the refusal is shown.
    void RunEntryDialog(QDialog& Dialog, QWidget* First, bool Adding,
                        const std::function<bool(TEntryRefusal*)>& Store, std::string (*ErrorText)());
    // Removes the entry at Row of List once the user agrees to Question (SETMBU key).
    void DeleteSelected(QListWidget* List, const char* Question, bool (*Delete)(TVelquaSettings&, int));
    // Widens the dialog, the first time it opens, until the lists' lines fit; later the size
    // is the user's.
    void FitListLines();

    bool FSized = false;
    // Runs the group dialog for Index (-1 adds) and stores what it returns.
    void RunGroupDialog(int Index);
    void RunPropsDialog(int Index);

    TVelquaSettings& FUnit;
    TVelquaSettings FLink;
    IPrompt& FPrompt;
    TfmSetMBURGroup* FGroupDialog;
    TfmSetMBURProps* FPropsDialog;
    i18n::TLocQtForm FLoc;
};

} // namespace zq
