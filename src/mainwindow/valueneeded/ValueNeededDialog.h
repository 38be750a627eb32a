#pragma once
// The value entry dialog: asks for the value one holding register is to
// receive, checks the entry on every keystroke against the register's kind and
// range, shows what would be written, and closes with one of four results
// (TValueEntryResult) that the write set turns into changes. Created once and
// reused: the caller sets every input field before each Execute.

#include "ValueEntry.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;

namespace zq::i18n {
class TLocApplication;
class TLocGroup;
class TLocQtForm;
} // namespace zq::i18n

namespace zq::widgets {
class TLabeledEdit;
}

namespace zq {

class TfmRHValueNeeded : public QDialog, public IValueEntry {
    Q_OBJECT
public:
    explicit TfmRHValueNeeded(QWidget* Parent = nullptr);
    ~TfmRHValueNeeded() override;

    // Outputs of the validation.
    std::uint16_t Value = 0;
    std::string ValueText; // empty while the entry is not valid
    bool ValueValid = false;
    // Inputs, set before each Execute.
    std::uint16_t ValMin = 0;
    std::uint16_t ValMax = 0xFFFF;
    bool Signed = false;
    bool IsChar = false;
    bool Decimal1 = false;
    bool Decimal2 = false;
    bool SingleMode = false;
    std::uint16_t RegNo = 0;
    std::string RegName;
    bool ReadOnly = false;
    bool HasPending = false;
    // Shown between the whole and the decimal places (the system's by default).
    std::string DecimalSeparator;
    // A format beyond the kind: the entry is read in it (the kind fields then do not count).
    TRegisterFormat Format;
    // Outputs of a valid entry: its registers from RegNo on.
    std::array<std::uint16_t, kMaxFormatWidth> Registers{};
    std::size_t RegisterCount = 0;

    // Shows the dialog modally for InitialText (trimmed) and gives its result;
    // a read-only register gives vrCancel at once, without showing anything.
    int Execute(const std::string& InitialText);
    // Checks the entry, sets the outputs, the buttons and the result line, and
    // gives ValueValid.
    bool Validate();
    [[nodiscard]] std::string EntryText() const;

    // The fields filled from the request, Execute, and the entry validated
    // once more.
    TValueAnswer Ask(const TValueRequest& Request) override;

    // Binds the form group WVALUENEEDED (caption, entry label, cancel button,
    // help file) to this dialog. The main window calls it when it is first
    // shown, after the settings dialog's groups and before its own.
    i18n::TLocGroup& RegisterLocGroup(i18n::TLocApplication& App);

    QGroupBox* gbRHolding;
    QLabel* lbRHName;
    QLabel* lbRHRange;
    widgets::TLabeledEdit* leRHValueNeeded;
    QLabel* lbRHValueNeeded;
    QPushButton* btRHVNNew;
    QPushButton* btRHVNCancel;
    QPushButton* btRHVWriteAll;
    QPushButton* btRHVCancelAll;

public slots:
    // Escape and closing the window give vrCancel.
    void reject() override;

private:
    [[nodiscard]] TValKindFlags Flags() const;
    [[nodiscard]] std::string KindText(std::uint16_t Raw) const;

    std::unique_ptr<i18n::TLocQtForm> FLocForm;
};

} // namespace zq
