/*
 * Builds the language dialog by hand and wires it to the localizer. RegisterTexts binds group
 * WLANGUAGE to the form, and cbLanguageFillItems lists the languages. Each change of selection
 * switches WLANGUAGE at once through i18n::cbLanguageChange, and ChosenCode reads the choice back
 * from that group.
 */
#include "LanguageDialog.h"

#include "i18n/LocGroupData.h"
#include "widgets/Help.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::i18n {

TfmLanguage::TfmLanguage(QWidget* Parent, TLocApplication& App) : QDialog(Parent), FApp(App), FLoc(this) {
    setObjectName("fmLanguage");
    setModal(true);
    gbChoose = new QGroupBox(this);
    gbChoose->setObjectName("gbChoose");
    cbLanguage = new QComboBox(gbChoose);
    cbLanguage->setObjectName("cbLanguage");
    cbLanguage->setMinimumWidth(220);
    auto* choose = new QVBoxLayout(gbChoose);
    choose->addWidget(cbLanguage);
    btOK = new QPushButton(this);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    btOK->setMinimumWidth(90);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbChoose);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and regrows when a language switch changes the captions'
    // lengths.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    // Fires on each change of selection, except while cbLanguageFillItems blocks the box's
    // signals.
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, [this] { cbLanguageChange(); });
    widgets::InstallHelpKey(this, widgets::kHelpLanguage);
}

void TfmLanguage::RegisterTexts() {
    FLoc.Register(FApp, kLocGroupWLanguage);
}

void TfmLanguage::cbLanguageFillItems(TLocCode Code) {
    // The list's own selection follows the filled one without a second change of language.
    const TLanguageList list = i18n::cbLanguageFillItems(FApp, Code);
    // Blocks signals until this method returns, so clearing and refilling the box does not call
    // cbLanguageChange for the passing indices.
    const QSignalBlocker block(cbLanguage);
    cbLanguage->clear();
    for (const std::string& name : list.Items)
        cbLanguage->addItem(QString::fromStdString(name));
    cbLanguage->setCurrentIndex(list.ItemIndex);
}

// Rebuilds the list from the box itself, so the shared code sees exactly the names and the index
// on screen.
void TfmLanguage::cbLanguageChange() {
    TLanguageList list;
    for (int i = 0; i < cbLanguage->count(); ++i)
        list.Items.push_back(cbLanguage->itemText(i).toStdString());
    list.ItemIndex = cbLanguage->currentIndex();
    i18n::cbLanguageChange(FApp, list);
}

TLocCode TfmLanguage::ChosenCode() const {
    // Looks the group up by name on each call. If no group of that name is registered, the result
    // is kLocNoCode.
    const TLocGroup* group = FApp.FindGroup("WLANGUAGE");
    return group == nullptr ? kLocNoCode : group->Code();
}

} // namespace zq::i18n
