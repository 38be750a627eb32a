/*
 * Builds the pieces the device dialogs share. SetComboItems refills a list in place;
 * LocalizeUnitList and LocalizeValTypes both go through it, so a language change keeps each list's
 * selection. AddOkCancel adds the button row, AddOffsetNote adds a hidden note and FitToContents
 * makes a dialog large enough for its layout. ShowOffsetNote finds the note by its object name, so
 * it only acts on a dialog that AddOffsetNote has already built.
 */
#include "DialogParts.h"

#include "device/DeviceLines.h"
#include "i18n/LocApplication.h"
#include "i18n/extra/DialogHintTexts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace zq {

void SetComboItems(QComboBox* Box, const QStringList& Items) {
    const int selected = Box->currentIndex();
    // Stops index-change signals while items are renamed or removed, so handlers never see a
    // half-filled list.
    const QSignalBlocker block(Box);
    for (int i = 0; i < Items.size(); ++i) {
        if (i < Box->count())
            Box->setItemText(i, Items[i]);
        else
            Box->addItem(Items[i]);
    }
    while (Box->count() > Items.size())
        Box->removeItem(Box->count() - 1);
    // The old position stays if it still exists. For example, selected 5 with 4 items gives -1,
    // which means no selection.
    Box->setCurrentIndex(selected < Box->count() ? selected : -1);
}

void LocalizeUnitList(QComboBox* Box) {
    QStringList items;
    // Units 0 to 3, in that order, so stored unit indices map straight to items.
    for (int unit = 0; unit < 4; ++unit)
        items << ToQString(PeriodUnitText(unit));
    SetComboItems(Box, items);
}

QString SystemDecimalSeparator() {
    return QLocale::system().decimalPoint();
}

void LocalizeValTypes(QComboBox* Box) {
    QStringList items;
    // The range texts are written with the user's decimal separator.
    for (const std::string& text : ValKindListTexts(S(SystemDecimalSeparator())))
        items << ToQString(text);
    SetComboItems(Box, items);
}

void AddOkCancel(QDialog* Dialog, QBoxLayout* Layout, QPushButton*& Ok, QPushButton*& Cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    Ok = new QPushButton(Dialog);
    Ok->setObjectName("btOK");
    Ok->setDefault(true);
    Ok->setAutoDefault(true);
    Ok->setMinimumWidth(90);
    Cancel = new QPushButton(Dialog);
    Cancel->setObjectName("btCancel");
    Cancel->setMinimumWidth(90);
    row->addWidget(Ok);
    row->addWidget(Cancel);
    Layout->addLayout(row);
    // Only Cancel is wired here; each dialog connects OK itself.
    QObject::connect(Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
}

void AddOffsetNote(QDialog* Dialog, QBoxLayout* Layout) {
    auto* note = new QLabel(Dialog);
    note->setObjectName("lbOffsetNote");
    note->setWordWrap(true);
    note->hide();
    Layout->addWidget(note);
}

void ShowOffsetNote(QDialog* Dialog, std::uint16_t Offset) {
    // Looks the note up by the name AddOffsetNote gave it; a dialog without a note is left
    // untouched.
    auto* note = Dialog->findChild<QLabel*>("lbOffsetNote");
    if (note == nullptr)
        return;
    note->setText(ToQString(i18n::LocExtraText(i18n::kDialogHintTexts, "OFFSETNOTE") + " " +
                            std::to_string(Offset) + "."));
    // Hidden when the offset is 0, since addresses then read the same in both places.
    note->setVisible(Offset != 0);
}

void FitToContents(QDialog* Dialog) {
    // This only grows the dialog. A larger size the user chose is kept.
    Dialog->resize(Dialog->size().expandedTo(Dialog->minimumSizeHint()));
}

} // namespace zq
