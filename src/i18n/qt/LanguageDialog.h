#pragma once
// fmLanguage: the user picks a language by its own name. The choice takes
// effect on this dialog at once (its group WLANGUAGE switches); the caller
// reads it back as that group's language, whichever way the dialog closed.

#include "i18n/LanguageChoice.h"
#include "i18n/LocApplication.h"
#include "i18n/qt/LocQtForm.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace zq::i18n {

class TfmLanguage : public QDialog {
    Q_OBJECT
public:
    explicit TfmLanguage(QWidget* Parent = nullptr, TLocApplication& App = LocApplication);

    // Registers WLANGUAGE bound to this form.
    void RegisterTexts();

    // Lists the loaded languages and selects the one with this code.
    void cbLanguageFillItems(TLocCode Code);
    // The selection changed: the dialog switches to that language.
    void cbLanguageChange();

    // The language chosen (the code of WLANGUAGE).
    TLocCode ChosenCode() const;

    QGroupBox* gbChoose;
    QComboBox* cbLanguage;
    QPushButton* btOK;

private:
    TLocApplication& FApp;
    TLocQtForm FLoc;
};

} // namespace zq::i18n
