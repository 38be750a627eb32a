/*
 * Shows the entries of a traffic ring in a non-modal window, one line per row through a list
 * model, and decodes the current row into a text pane below the list. A 100 ms timer runs only
 * while the window is visible and calls Refresh. Refresh syncs the model from the ring, widens the
 * rows to the longest line, and scrolls to the end only if the user was already there. The filter
 * radio buttons and the Pause box set the model's filter and hold state, and each change of the
 * current row redraws the decoded pane. Copy works on the selected rows, Save on every row the
 * list shows, and Clear empties the ring itself.
 */
#include "TrafficWindow.h"

#include "FileUpdate.h"
#include "TrafficListModel.h"
#include "VelquaSettings.h"
#include "i18n/LocApplication.h"
#include "i18n/extra/TrafficTexts.h"
#include "i18n/qt/LocQString.h"
#include "i18n/qt/LocQtForm.h"
#include "session/traffic/TrafficText.h"
#include "ui/Prompt.h"
#include "widgets/FileDialogs.h"
#include "widgets/FixedPitchFont.h"
#include "widgets/Help.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>

#include <algorithm>

namespace zq::mainwindow {

// CreateControls gives each control its object name before the localization form is built over
// this window and registered under the traffic group; the destructor removes that registration.
TfmTraffic::TfmTraffic(TTrafficWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), Ring_(services.Ring), Settings_(services.Settings),
      DecimalSeparator_(std::move(services.DecimalSeparator)), Prompt_(services.Prompt),
      FileDialogs_(services.FileDialogs), SaveDirectory_(std::move(services.SaveDirectory)) {
    setObjectName("fmTraffic");
    CreateControls();
    resize(760, 560);
    LocForm_ = std::make_unique<i18n::TLocQtForm>(this);
    i18n::RegisterExtraGroup(i18n::LocApplication, i18n::kLocGroupWTraffic, LocForm_->Root());
    widgets::InstallHelpKey(this, widgets::kHelpTraffic);
    // The interval is set here, but the timer is not started: showEvent starts it and hideEvent
    // stops it.
    Timer_.setInterval(kRefreshMs);
    connect(&Timer_, &QTimer::timeout, this, &TfmTraffic::Refresh);
}

TfmTraffic::~TfmTraffic() {
    // The localizer must not keep pointers to this window's controls.
    i18n::RegisterExtraGroup(i18n::LocApplication, i18n::kLocGroupWTraffic, nullptr);
}

void TfmTraffic::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* top = new QHBoxLayout;
    lbFilter = new QLabel(this);
    lbFilter->setObjectName("lbFilter");
    rbAll = new QRadioButton(this);
    rbAll->setObjectName("rbAll");
    rbAll->setChecked(true);
    rbProblems = new QRadioButton(this);
    rbProblems->setObjectName("rbProblems");
    cbPause = new QCheckBox(this);
    cbPause->setObjectName("cbPause");
    top->addWidget(lbFilter);
    top->addWidget(rbAll);
    top->addWidget(rbProblems);
    top->addSpacing(16);
    top->addWidget(cbPause);
    top->addStretch(1);
    layout->addLayout(top);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    // Neither pane can be dragged down to zero height.
    splitter->setChildrenCollapsible(false);
    lbTraffic = new QListView(splitter);
    lbTraffic->setObjectName("lbTraffic");
    Model_ = new TTrafficListModel(Ring_, this);
    lbTraffic->setModel(Model_);
    lbTraffic->setFont(widgets::FixedPitchFont());
    // Every row has the same size, which FitRows sets through the grid size. With ElideNone and
    // the horizontal scroll bar, long lines are scrolled into view instead of being cut off with
    // an ellipsis.
    lbTraffic->setUniformItemSizes(true);
    lbTraffic->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Extended selection lets Copy take several rows, chosen with Shift or Ctrl.
    lbTraffic->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbTraffic->setTextElideMode(Qt::ElideNone);
    lbTraffic->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    meDecoded = new QPlainTextEdit(splitter);
    meDecoded->setObjectName("meDecoded");
    meDecoded->setReadOnly(true);
    meDecoded->setFont(widgets::FixedPitchFont());
    meDecoded->setLineWrapMode(QPlainTextEdit::NoWrap);
    splitter->addWidget(lbTraffic);
    splitter->addWidget(meDecoded);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // The decoded frame of a 125-register reply runs long: it gets a good part of the height.
    splitter->setSizes({320, 200});
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    // Buttons are not auto-default, so pressing Enter in the window does not click any of them.
    const auto button = [&](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btCopy = button("btCopy");
    btSave = button("btSave");
    btClear = button("btClear");
    buttons->addStretch(1);
    btClose = button("btClose");
    layout->addLayout(buttons);

    // Only rbProblems is connected: the two radio buttons share a parent and exclude each other,
    // so its toggled signal fires for a switch in either direction.
    connect(rbProblems, &QRadioButton::toggled, this, [this](bool problems) {
        Model_->SetFilter(problems ? TTrafficListModel::TFilter::Problems : TTrafficListModel::TFilter::All);
        // After a filter change the rows stand for other entries, so the pane is decoded again for
        // whatever row is now current.
        lbTraffic->scrollToBottom();
        ShowDecoded();
    });
    // Releasing Pause refreshes at once, so entries recorded while the list was held appear
    // without waiting for the next tick.
    connect(cbPause, &QCheckBox::toggled, this, [this](bool held) {
        Model_->SetHeld(held);
        if (!held)
            Refresh();
    });
    // The pane follows the current (focused) row, not the whole selection, so in a multi-row
    // selection it shows one entry.
    connect(lbTraffic->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowDecoded(); });
    connect(btCopy, &QPushButton::clicked, this, &TfmTraffic::btCopyClick);
    connect(btSave, &QPushButton::clicked, this, &TfmTraffic::btSaveClick);
    connect(btClear, &QPushButton::clicked, this, &TfmTraffic::btClearClick);
    connect(btClose, &QPushButton::clicked, this, &QWidget::close);
    // As a widget shortcut, Ctrl+C copies rows only while the list has focus; inside the decoded
    // pane the text edit keeps its own copy.
    auto* copy = new QShortcut(QKeySequence::Copy, lbTraffic, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, &TfmTraffic::btCopyClick);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// Refresh runs before scrollToBottom, so the scroll lands on the newest rows; focus goes to the
// list so the keys act there at once.
void TfmTraffic::Open() {
    show();
    raise();
    activateWindow();
    Refresh();
    lbTraffic->scrollToBottom();
    lbTraffic->setFocus(Qt::OtherFocusReason);
}

// Refreshing before the timer starts means the window does not show old contents for the first 100
// ms.
void TfmTraffic::showEvent(QShowEvent* event) {
    Refresh();
    Timer_.start();
    QWidget::showEvent(event);
}

void TfmTraffic::hideEvent(QHideEvent* event) {
    // Closed, the window costs nothing: the ring records on its own.
    Timer_.stop();
    QWidget::hideEvent(event);
}

// A row is as wide as the longest line in characters times the advance of 'M', plus 8 px. For
// example, 90 characters at 7 px each give 638 px. Nothing is set while that length stays the
// same, and the -1 start value makes the first call always fit.
void TfmTraffic::FitRows() {
    if (Model_->LongestLine() == FittedLength_)
        return;
    FittedLength_ = Model_->LongestLine();
    const QFontMetrics metrics(lbTraffic->font());
    lbTraffic->setGridSize(
        QSize(FittedLength_ * metrics.horizontalAdvance(QLatin1Char('M')) + 8, metrics.height() + 1));
}

void TfmTraffic::Refresh() {
    const QScrollBar* bar = lbTraffic->verticalScrollBar();
    // The user looks at the end while the last line is in view (a line of slack).
    const bool followEnd = Model_->rowCount() == 0 || bar->value() >= bar->maximum() - 1;
    // If Sync leaves no current row where there was one, the pane is cleared through ShowDecoded
    // instead of keeping a stale entry.
    const bool hadCurrent = lbTraffic->currentIndex().isValid();
    const int added = Model_->Sync();
    FitRows();
    // No scrolling happens while the list is held, or when nothing was added.
    if (added > 0 && followEnd && !Model_->Held())
        lbTraffic->scrollToBottom();
    if (hadCurrent && !lbTraffic->currentIndex().isValid())
        ShowDecoded();
}

void TfmTraffic::RefreshTexts() {
    Model_->RefreshTexts();
    ShowDecoded();
}

void TfmTraffic::ShowDecoded() {
    const QModelIndex current = lbTraffic->currentIndex();
    if (!current.isValid()) {
        meDecoded->clear();
        return;
    }
    const std::uint64_t seq = Model_->SeqOf(current.row());
    // The entry behind a row may have left the ring's half-open range [FirstSeq, EndSeq) since the
    // row was listed; in that case the pane is emptied instead of decoded.
    if (seq < Ring_.FirstSeq() || seq >= Ring_.EndSeq()) {
        meDecoded->clear();
        return;
    }
    // The context is built on every call, so the current settings and decimal separator apply.
    const TTrafficDecodeContext context = TrafficDecodeContextFor(Settings_, DecimalSeparator_);
    QStringList lines;
    for (const std::string& line : DecodeTraffic(Ring_, seq, context, i18n::LocApplication))
        lines << QString::fromStdString(line);
    meDecoded->setPlainText(lines.join('\n'));
}

QString TfmTraffic::DecodedText() const {
    return meDecoded->toPlainText();
}

QStringList TfmTraffic::SelectedLines() const {
    QModelIndexList rows = lbTraffic->selectionModel()->selectedIndexes();
    // Selected indexes come in the order they were picked. Sorting by row makes the copy follow
    // the list: picking rows 5 and then 2 gives 2, 5.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& row : rows)
        lines << row.data().toString();
    return lines;
}

void TfmTraffic::btCopyClick() {
    const QStringList lines = SelectedLines();
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join('\n') + '\n');
}

void TfmTraffic::btSaveClick() {
    TFileDialogRequest request;
    request.Title = i18n::LocQText("TRAFFIC", "CPSAVE");
    request.Filter = i18n::LocQText("TRAFFIC", "FTTXT") + " (*.txt)";
    request.Directory = QString::fromStdString(SaveDirectory_);
    const std::optional<QString> file = FileDialogs_.SaveFile(this, request);
    if (!file)
        return;
    // What the list shows, in its order, as the texts are now; a crash while saving leaves the old file.
    Refresh();
    std::string text;
    // Rows whose entry fell below FirstSeq are skipped. Lines end in CRLF, and the text is
    // composed in the current language.
    for (int row = 0; row < Model_->rowCount(); ++row) {
        const std::uint64_t seq = Model_->SeqOf(row);
        if (seq >= Ring_.FirstSeq())
            text += TrafficLine(Ring_.At(seq), i18n::LocApplication) + "\r\n";
    }
    // If writing fails, the warning names the file.
    if (!UpdateFileContents(file->toStdString(), text, nullptr))
        Prompt_.ShowWarning(i18n::LocText("SETMBU", "CPERROR"),
                            i18n::LocText("TRAFFIC", "ERSAVE") + "\n" + file->toStdString());
}

void TfmTraffic::btClearClick() {
    // The ring is cleared first, so that Refresh syncs the model to an empty ring; the pane is
    // cleared explicitly whatever the current index is.
    Ring_.Clear();
    Refresh();
    meDecoded->clear();
}

} // namespace zq::mainwindow
