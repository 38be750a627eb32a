/*
 * Hosts a TTrendPlot with a toolbar and a legend tree for the registers whose samples a
 * trend::TTrendHistory keeps. FRegisters holds the chosen keys in order. RebuildLines derives the
 * plot lines, colours and legend rows from it whenever it changes, and UpdateLegend fills in the
 * latest and cursor values. A 200 ms timer advances the plot to the injected clock and refreshes
 * the legend only when the total sample count changes. The follow button and the plot mirror each
 * other, and the autoscale box with the min/max edits chooses between a fitted and a fixed value
 * range. The CSV and PNG exports share one save routine that replaces the target file only when
 * the whole write succeeds.
 */
#include "TrendWindow.h"

#include "TrendPlot.h"

#include "i18n/LocApplication.h"
#include "i18n/qt/LocQString.h"
#include "session/trend/TrendCsv.h"
#include "ui/Prompt.h"
#include "widgets/FileDialogs.h"
#include "widgets/Help.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace zq::mainwindow {

namespace {

QString T(std::string_view key) {
    return TrendText(key);
}

// Colours that stay apart on a light background, in the order lines get them.
const QColor& LineColour(std::size_t i) {
    static const QColor colours[] = {
        QColor(31, 119, 180),  QColor(214, 39, 40),  QColor(44, 160, 44),   QColor(255, 127, 14),
        QColor(148, 103, 189), QColor(140, 86, 75),  QColor(227, 119, 194), QColor(127, 127, 127),
        QColor(188, 189, 34),  QColor(23, 190, 207), QColor(0, 0, 128),     QColor(128, 0, 0),
        QColor(0, 128, 128),   QColor(128, 128, 0),  QColor(255, 0, 255),   QColor(0, 0, 0),
    };
    return colours[i % std::size(colours)];
}

// Legend columns; colRegister also carries the register key as UserRole data.
enum TColumn { colRegister, colName, colLatest, colCursor };

// The opening span is five minutes, ending at the clock's now.
constexpr trend::TTrendTime kDefaultSpan = 5 * 60 * 1000;

} // namespace

QString TrendText(std::string_view key) {
    return i18n::LocQText("TREND", key);
}

// Controls are created here without text, and RefreshTexts at the end fills it in. The range edits
// start disabled because autoscale starts checked.
TTrendWindow::TTrendWindow(trend::TTrendHistory& history, IFileDialogs& dialogs, IPrompt& prompt,
                           std::function<trend::TTrendTime()> now, QWidget* parent)
    : QWidget(parent, Qt::Window), FHistory(history), FDialogs(dialogs), FPrompt(prompt),
      FNow(std::move(now)) {
    setObjectName("fmTrend");
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    const auto button = [&](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    btFollow = button("btFollow");
    btFollow->setCheckable(true);
    btFollow->setChecked(true);
    cbAutoScale = new QCheckBox(this);
    cbAutoScale->setObjectName("cbAutoScale");
    cbAutoScale->setChecked(true);
    bar->addWidget(cbAutoScale);
    // Each edit takes only numbers and is wide enough for "-000000.00"; the label is its buddy, so
    // the label's mnemonic focuses it.
    const auto edit = [&](const char* label, const char* name, QLabel*& lb, QLineEdit*& ed) {
        lb = new QLabel(this);
        lb->setObjectName(label);
        ed = new QLineEdit(this);
        ed->setObjectName(name);
        ed->setValidator(new QDoubleValidator(ed));
        ed->setFixedWidth(ed->fontMetrics().horizontalAdvance(QStringLiteral("-000000.00")) + 12);
        ed->setEnabled(false);
        lb->setBuddy(ed);
        bar->addWidget(lb);
        bar->addWidget(ed);
    };
    edit("lbMin", "edMin", lbMin, edMin);
    edit("lbMax", "edMax", lbMax, edMax);
    bar->addStretch(1);
    btRemove = button("btRemove");
    btExportCsv = button("btExportCsv");
    btExportPng = button("btExportPng");
    btHelp = button("btHelp");
    layout->addLayout(bar);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* chart = new QWidget(splitter);
    auto* chartLayout = new QVBoxLayout(chart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    FPlot = new TTrendPlot(chart);
    chartLayout->addWidget(FPlot, 1);
    lbEmpty = new QLabel(chart);
    lbEmpty->setObjectName("lbEmpty");
    lbEmpty->setWordWrap(true);
    chartLayout->addWidget(lbEmpty);
    FLegend = new QTreeWidget(splitter);
    FLegend->setObjectName("tvLegend");
    FLegend->setRootIsDecorated(false);
    FLegend->setColumnCount(4);
    FLegend->setUniformRowHeights(true);
    FLegend->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FLegend->header()->setStretchLastSection(false);
    FLegend->header()->setSectionResizeMode(colName, QHeaderView::Stretch);
    splitter->addWidget(chart);
    splitter->addWidget(FLegend);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    setTabOrder(FPlot, FLegend);
    FPlot->SetSpan(FNow() - kDefaultSpan, FNow());

    // The two connections loop, but the loop stops: setChecked emits toggled only when the state
    // changes, and SetFollow returns early when its value is unchanged.
    connect(btFollow, &QPushButton::toggled, FPlot, &TTrendPlot::SetFollow);
    connect(FPlot, &TTrendPlot::FollowChanged, btFollow, &QPushButton::setChecked);
    connect(cbAutoScale, &QCheckBox::toggled, this, [this](bool automatic) {
        edMin->setEnabled(!automatic);
        edMax->setEnabled(!automatic);
        ApplyRange();
    });
    // editingFinished fires on Enter or loss of focus, and only when the validator accepts the
    // text.
    connect(edMin, &QLineEdit::editingFinished, this, &TTrendWindow::ApplyRange);
    connect(edMax, &QLineEdit::editingFinished, this, &TTrendWindow::ApplyRange);
    connect(btRemove, &QPushButton::clicked, this, [this] {
        // Removal uses the key stored in the row, because rows skip registers the history cannot
        // find, so row indexes do not match FRegisters.
        if (QTreeWidgetItem* item = FLegend->currentItem()) {
            RemoveRegister(item->data(colRegister, Qt::UserRole).toUInt());
        }
    });
    connect(btExportCsv, &QPushButton::clicked, this, &TTrendWindow::ExportCsv);
    connect(btExportPng, &QPushButton::clicked, this, &TTrendWindow::ExportPng);
    connect(btHelp, &QPushButton::clicked, this, [this] { widgets::RequestHelp(this, widgets::kHelpTrend); });
    connect(FPlot, &TTrendPlot::CursorMoved, this, &TTrendWindow::UpdateLegend);
    widgets::InstallHelpKey(this, widgets::kHelpTrend);

    // A few times a second is smooth for the eye and costs nothing between polls.
    FTimer = new QTimer(this);
    FTimer->setInterval(200);
    connect(FTimer, &QTimer::timeout, this, &TTrendWindow::Refresh);
    FTimer->start();

    RefreshTexts();
    // Escape closes the window as a dialog's would; it is not modal, so nothing else does.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    resize(std::max(820, sizeHint().width()), 520);
}

bool TTrendWindow::AddRegister(const trend::TTrendRegister& reg) {
    // Adding a register that is already present reports success without changing anything, and
    // false means the series limit is reached. Track runs before the key is stored, so
    // RebuildLines can find the entry.
    if (std::find(FRegisters.begin(), FRegisters.end(), reg.Key()) != FRegisters.end()) {
        return true;
    }
    if (FRegisters.size() >= kMaxSeries) {
        return false;
    }
    FHistory.Track(reg);
    FRegisters.push_back(reg.Key());
    RebuildLines();
    return true;
}

void TTrendWindow::RemoveRegister(std::uint32_t key) {
    // Every occurrence of the key goes from the list; the history itself is not touched.
    std::erase(FRegisters, key);
    RebuildLines();
}

std::vector<std::uint16_t> TTrendWindow::Registers() const {
    std::vector<std::uint16_t> numbers;
    // The register number is the low 16 bits of the key, so key 0x00020064 gives 100.
    for (const std::uint32_t key : FRegisters)
        numbers.push_back(static_cast<std::uint16_t>(key & 0xFFFF));
    return numbers;
}

void TTrendWindow::Clear() {
    FRegisters.clear();
    RebuildLines();
}

void TTrendWindow::RebuildLines() {
    std::vector<TTrendPlot::TLine> lines;
    FLegend->clear();
    // A colour comes from the register's position in FRegisters, so removing a register shifts the
    // colours of the ones after it. A register missing from the history gets neither line nor row,
    // but still uses up its colour index.
    for (std::size_t i = 0; i < FRegisters.size(); ++i) {
        const trend::TTrendHistory::TEntry* entry = FHistory.Find(FRegisters[i]);
        if (entry == nullptr) {
            continue;
        }
        lines.push_back({&entry->Series, LineColour(i)});
        auto* item = new QTreeWidgetItem(FLegend);
        QPixmap swatch(12, 12);
        swatch.fill(LineColour(i));
        item->setIcon(colRegister, QIcon(swatch));
        item->setText(colRegister, QString::number(entry->Register.Register));
        item->setData(colRegister, Qt::UserRole, entry->Register.Key());
        item->setText(colName, QString::fromStdString(entry->Register.Name));
        item->setToolTip(colName, QString::fromStdString(entry->Register.Group));
    }
    FPlot->SetLines(std::move(lines));
    lbEmpty->setVisible(FRegisters.empty());
    btRemove->setEnabled(!FRegisters.empty());
    UpdateLegend();
}

void TTrendWindow::UpdateLegend() {
    // Values are shown with the current locale's decimal point.
    const std::string separator = QLocale().decimalPoint().toStdString();
    const std::optional<trend::TTrendTime> cursor = FPlot->CursorTime();
    for (int row = 0; row < FLegend->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = FLegend->topLevelItem(row);
        const trend::TTrendHistory::TEntry* entry =
            FHistory.Find(item->data(colRegister, Qt::UserRole).toUInt());
        if (entry == nullptr) {
            continue;
        }
        const auto shown = [&](std::optional<double> value) {
            return value ? QString::fromStdString(trend::ShownValue(*value, entry->Register, separator))
                         : QString();
        };
        const trend::TTrendSeries& series = entry->Series;
        // The Latest column shows the value at the time of the last sample; the Cursor column
        // stays empty while no cursor is set.
        item->setText(colLatest, series.Empty() ? QString() : shown(series.ValueAt(series.Back().Time)));
        item->setText(colCursor, cursor ? shown(series.ValueAt(*cursor)) : QString());
    }
}

void TTrendWindow::Refresh() {
    // The total sample count is used as a cheap sign that data changed. The plot is advanced and
    // repainted on every tick, so the time axis moves even when no samples arrive.
    std::size_t samples = 0;
    for (const std::uint32_t reg : FRegisters) {
        if (const trend::TTrendHistory::TEntry* entry = FHistory.Find(reg)) {
            samples += entry->Series.Size();
        }
    }
    FPlot->Advance(FNow());
    if (samples != FSeenSamples) {
        FSeenSamples = samples;
        UpdateLegend();
    }
    FPlot->update();
}

void TTrendWindow::ApplyRange() {
    // The checked box clears any fixed range. Text that does not parse, such as an empty edit,
    // leaves the range as it was. A minimum not below the maximum brings up an error and also
    // leaves the range as it was.
    if (cbAutoScale->isChecked()) {
        FPlot->SetFixedRange(std::nullopt);
        return;
    }
    bool okMin = false;
    bool okMax = false;
    const double lo = QLocale().toDouble(edMin->text(), &okMin);
    const double hi = QLocale().toDouble(edMax->text(), &okMax);
    if (!okMin || !okMax) {
        return;
    }
    if (!(lo < hi)) {
        FPrompt.ShowError(T("WCAPTION").toStdString(), T("BADRANGE").toStdString());
        return;
    }
    FPlot->SetFixedRange(std::make_pair(lo, hi));
}

std::string TTrendWindow::ShownCsv(std::string_view decimalSeparator) const {
    std::vector<const trend::TTrendHistory::TEntry*> entries;
    for (const std::uint32_t reg : FRegisters) {
        if (const trend::TTrendHistory::TEntry* entry = FHistory.Find(reg)) {
            entries.push_back(entry);
        }
    }
    // The CSV holds only the span on screen, and only registers the history knows, in FRegisters
    // order.
    return trend::TrendTableCsv(entries, FPlot->From(), FPlot->To(), decimalSeparator);
}

void TTrendWindow::ExportCsv() {
    ExportTo("EXPCSV", "CSVFILTER", QStringLiteral("csv"), [this](QIODevice& out) {
        const std::string csv = ShownCsv(QLocale().decimalPoint().toStdString());
        // QIODevice::write returns -1 on error, which counts as failure here.
        return out.write(csv.data(), static_cast<qint64>(csv.size())) >= 0;
    });
}

void TTrendWindow::ExportPng() {
    const QPixmap picture = FPlot->grab();
    ExportTo("EXPPNG", "PNGFILTER", QStringLiteral("png"),
             [&picture](QIODevice& out) { return picture.save(&out, "PNG"); });
}

void TTrendWindow::ExportTo(std::string_view titleKey, std::string_view filterKey, const QString& suffix,
                            const std::function<bool(QIODevice&)>& write) {
    TFileDialogRequest request;
    // The "..." of the button text is dropped for the dialog title.
    request.Title = T(titleKey).remove(QStringLiteral("..."));
    request.Filter = T(filterKey);
    request.DefaultSuffix = suffix;
    const std::optional<QString> file = FDialogs.SaveFile(this, request);
    if (!file) {
        return;
    }
    // Written whole or not at all: a failed export leaves an earlier file as it was.
    QSaveFile out(*file);
    // Opening, writing and commit fail alike; the error names the file and gives the device's
    // message.
    if (!out.open(QIODevice::WriteOnly) || !write(out) || !out.commit()) {
        FPrompt.ShowError(T("WCAPTION").toStdString(), T("WRITEERR").toStdString() + " " + file->toStdString() +
                                                           "\n" + out.errorString().toStdString());
    }
}

void TTrendWindow::RefreshTexts() {
    // Sets every visible text from the TREND group; it runs at construction and can run again to
    // switch language.
    setWindowTitle(T("WCAPTION"));
    btFollow->setText(T("FOLLOW"));
    cbAutoScale->setText(T("AUTOSCALE"));
    lbMin->setText(T("MIN"));
    lbMax->setText(T("MAX"));
    btRemove->setText(T("REMOVE"));
    btExportCsv->setText(T("EXPCSV"));
    btExportPng->setText(T("EXPPNG"));
    btHelp->setText(T("HELP"));
    lbEmpty->setText(T("EMPTY"));
    FLegend->setHeaderLabels({T("COLREG"), T("COLNAME"), T("COLLAST"), T("COLCURSOR")});
}

} // namespace zq::mainwindow
