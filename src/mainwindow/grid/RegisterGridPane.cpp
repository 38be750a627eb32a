/*
 * Builds the register pane: a tab bar with one tab per transfer window above a grid view, whose
 * model, delegate and context menu are created and wired in the constructor. A tab change and a
 * change of the engine's windows both end in ShowGroup. ShowGroup refills the model, reapplies the
 * stored column widths and restores one current cell. Column widths flow both ways through the
 * caller's settings array. The user's resizes are stored back through SGColsGetView, while
 * FApplyingWidths stops that store whenever the code sets widths itself. The grid-row accessors
 * offset model rows by kHeadingRows, so callers count the heading rows too.
 */
#include "mainwindow/grid/RegisterGridPane.h"

#include "VelquaSettings.h"
#include "session/grid/AddressBytes.h"
#include "session/grid/GroupCaption.h"
#include "mainwindow/grid/RegisterGridDelegate.h"
#include "mainwindow/grid/RegisterGridModel.h"
#include "mainwindow/grid/RegisterGridView.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zq::grid {

TRegisterGridPane::TRegisterGridPane(TEngineSource currentEngine,
                                     std::array<std::int32_t, kGridRoles>& colWidths, IClipboard& clipboard,
                                     QWidget* parent, const IClock& clock)
    : QWidget(parent), tcMBURHGroups(new QTabBar(this)), sgMBURegisters(new TRegisterGridView(this)),
      pmMBURegisters(new QMenu(this)), miMGURCopy(new QAction(pmMBURegisters)),
      FCurrentEngine(std::move(currentEngine)), FColWidths(colWidths), FClipboard(clipboard), FClock(clock),
      FModel(new TRegisterGridModel(FCurrentEngine, this)) {
    tcMBURHGroups->setObjectName(QStringLiteral("tcMBURHGroups"));
    sgMBURegisters->setObjectName(QStringLiteral("sgMBURegisters"));
    pmMBURegisters->setObjectName(QStringLiteral("pmMBURegisters"));
    miMGURCopy->setObjectName(QStringLiteral("miMGURCopy"));
    pmMBURegisters->addAction(miMGURCopy);

    tcMBURHGroups->setExpanding(false);
    // Tabs too wide for the window give way at their end, so each keeps its register range in
    // sight; the whole caption is in the tab's tooltip.
    tcMBURHGroups->setElideMode(Qt::ElideRight);
    tcMBURHGroups->setUsesScrollButtons(true);
    // The bar starts with one empty tab, and the removal loop in MBUConnectionWindowsChange keeps
    // at least one tab.
    tcMBURHGroups->addTab(QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tcMBURHGroups);
    layout->addWidget(sgMBURegisters, 1);

    // The system locale's decimal point is the starting separator until SetDecimalSeparator
    // changes it.
    FModel->SetDecimalSeparator(QLocale::system().decimalPoint().toStdString());
    sgMBURegisters->setModel(FModel);
    sgMBURegisters->setItemDelegate(new TRegisterGridDelegate(sgMBURegisters));

    connect(tcMBURHGroups, &QTabBar::currentChanged, this, &TRegisterGridPane::tcMBURHGroupsChange);
    // Only sizing by the user is stored. Widths set by ApplyWidths, or by the model reset in
    // ShowGroup, are not written back into the settings.
    connect(sgMBURegisters->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!FApplyingWidths)
            SGColsGetView();
    });
    connect(sgMBURegisters, &TRegisterGridView::EditRequested, this, &TRegisterGridPane::sgMBURegistersEdit);
    connect(sgMBURegisters, &TRegisterGridView::CopyCellRequested, this, &TRegisterGridPane::CopyCell);
    connect(sgMBURegisters, &TRegisterGridView::CopyAddressBytesRequested, this,
            &TRegisterGridPane::CopyAddressBytes);
    connect(sgMBURegisters, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        pmMBURegisters->popup(sgMBURegisters->viewport()->mapToGlobal(pos));
    });
    connect(miMGURCopy, &QAction::triggered, this, &TRegisterGridPane::CopyCell);

    // The pane starts with the empty grid: no engine and one empty row.
    ShowGroup(nullptr, 0);
}

TRegisterGridPane::~TRegisterGridPane() = default;

void TRegisterGridPane::ShowGroup(engine::TMBUConnection* engine, int windowIndex) {
    // The current cell is taken before the refill because the reset clears it. The same row and
    // column are restored, clamped to the new size, or row 0 and column 1 when no cell was
    // current.
    const QModelIndex was = sgMBURegisters->currentIndex();
    {
        // Columns made anew by the refill are not the user's sizing.
        const QScopedValueRollback refilling(FApplyingWidths, true);
        FModel->Show(engine, windowIndex);
    }
    // Widths are applied after the refill because the new column set may map different role slots
    // to each column.
    ApplyColumnWidths();
    KeepOneCellSelected(was.isValid() ? was.row() : 0, was.isValid() ? was.column() : 1);
}

void TRegisterGridPane::KeepOneCellSelected(int row, int col) {
    const int rows = FModel->rowCount();
    const int cols = FModel->columnCount();
    // The model has at least one row, so rows - 1 is never negative here. Column 0 is never
    // picked.
    row = std::clamp(row, 0, rows - 1);
    col = std::clamp(col, 1, cols - 1);
    sgMBURegisters->setCurrentIndex(FModel->index(row, col));
}

void TRegisterGridPane::MBUConnectionWindowsChange(engine::TMBUConnection* sender) {
    const int selected = tcMBURHGroups->currentIndex();
    // The tab to restore is the caption the user chose, if there is one, and otherwise the caption
    // of the tab selected now.
    const QString remembered = !FChosenCaption.isEmpty() ? FChosenCaption
                               : selected >= 0           ? tcMBURHGroups->tabText(selected)
                                                         : QString();
    const int windows = sender != nullptr ? sender->WindowCount() : 0;
    int show = 0;
    {
        // Blocking the signals keeps the tab rebuild from calling tcMBURHGroupsChange. That would
        // overwrite FChosenCaption and refill the grid for every passing current tab; instead the
        // group is shown once, at the end.
        const QSignalBlocker quiet(tcMBURHGroups);
        while (tcMBURHGroups->count() > windows && tcMBURHGroups->count() > 1)
            tcMBURHGroups->removeTab(tcMBURHGroups->count() - 1);
        // After the loop, more tabs than windows can only mean zero windows with the one kept tab,
        // whose caption is then cleared.
        if (windows < tcMBURHGroups->count())
            tcMBURHGroups->setTabText(0, QString());
        for (int j = 0; j < windows; ++j) {
            const QString caption = QString::fromStdString(GroupCaption(*sender->Windows(j)));
            if (j < tcMBURHGroups->count())
                tcMBURHGroups->setTabText(j, caption);
            else
                tcMBURHGroups->addTab(caption);
            tcMBURHGroups->setTabToolTip(j, caption);
            // When no caption matches, show stays 0 and the first tab is shown.
            if (caption == remembered && show == 0)
                show = j;
        }
        // The selected tab always names the group the grid shows.
        tcMBURHGroups->setCurrentIndex(show);
    }
    ShowGroup(sender, show);
}

int TRegisterGridPane::FindGroupIndex(const engine::TMBUConnection* engine, const QString& caption) {
    return grid::FindGroupIndex(engine, caption.toStdString());
}

void TRegisterGridPane::tcMBURHGroupsChange(int index) {
    FChosenCaption = index >= 0 ? tcMBURHGroups->tabText(index) : QString();
    // The user's choice is remembered by caption so that a reconnect can bring it back. The engine
    // is asked from the source afresh instead of being kept.
    ShowGroup(FCurrentEngine ? FCurrentEngine() : nullptr, index);
}

void TRegisterGridPane::UpdateReadCells(engine::TMBUConnection& engine, std::uint16_t firstRegister,
                                        std::uint16_t lastRegister) {
    // Events from a disconnected engine, or from an engine other than the one the model shows, are
    // ignored.
    if (!engine.Connected() || FModel->Engine() != &engine)
        return;
    FModel->RegistersChanged(firstRegister, lastRegister);
}

void TRegisterGridPane::UpdateWrittenCell(engine::TMBUConnection& engine, std::uint16_t reg) {
    // A written register is refreshed as a range of one.
    UpdateReadCells(engine, reg, reg);
}

void TRegisterGridPane::SGColsGetView() {
    const TGridColumns& columns = FModel->Columns();
    // The array is sized for every role, but only the first ColCount widths are filled and passed
    // on.
    std::array<int, kGridRoles> widths{};
    for (int col = 0; col < columns.ColCount; ++col)
        widths[static_cast<std::size_t>(col)] = sgMBURegisters->columnWidth(col);
    StoreColumnWidths(
        columns, std::span<const int>(widths.data(), static_cast<std::size_t>(columns.ColCount)), FColWidths);
}

void TRegisterGridPane::ApplyColumnWidths() {
    // ColumnWidths maps the stored role slots onto the columns the model has now.
    ApplyWidths(ColumnWidths(FModel->Columns(), FColWidths));
}

void TRegisterGridPane::ApplyWidths(const std::array<int, kGridRoles>& widths) {
    const QScopedValueRollback applying(FApplyingWidths, true);
    const QFontMetrics metrics(sgMBURegisters->horizontalHeader()->font());
    // The designed widths are the default settings' slots mapped onto the same columns; a stored
    // width equal to its designed width counts as not chosen by the user. For example, a designed
    // 60 with a heading 70 pixels wide becomes 78.
    const std::array<int, kGridRoles> designed = ColumnWidths(FModel->Columns(), DefaultSettings.MWColWidth);
    for (int col = 0; col < FModel->columnCount(); ++col) {
        const auto slot = static_cast<std::size_t>(col);
        // A negative stored width becomes 0.
        int width = std::max(0, widths[slot]);
        // The designed width gives way to the column's own heading word where a language's is
        // longer; a width the user chose is kept as it is.
        if (width == designed[slot]) {
            const QString heading = FModel->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
            if (!heading.isEmpty())
                width = std::max(width, metrics.horizontalAdvance(heading) + 8);
        }
        sgMBURegisters->setColumnWidth(col, width);
    }
}

void TRegisterGridPane::SetCompareMarks(std::unordered_map<std::uint16_t, std::uint16_t> fileValues) {
    FModel->SetCompareMarks(std::move(fileValues));
}

void TRegisterGridPane::CopyCell() {
    const QModelIndex cell = sgMBURegisters->currentIndex();
    const auto selection = sgMBURegisters->selectionModel()->selectedIndexes();
    // The copy happens only when exactly one cell is selected and it is the current cell, and only
    // while the source returns an engine.
    if (!FCurrentEngine || FCurrentEngine() == nullptr || selection.size() != 1 || selection.front() != cell)
        return;
    const QString text = FModel->CellText(cell.row(), cell.column());
    // A value never read shows nothing, and nothing is copied for it.
    if (text.isEmpty())
        return;
    FClipboard.SetText(text.toStdString());
}

void TRegisterGridPane::CopyAddressBytes() {
    const engine::TMBUConnection* engine = FCurrentEngine ? FCurrentEngine() : nullptr;
    if (engine == nullptr)
        return;
    // The text is built from the engine record's windows and the clock's time; when no text comes
    // back, the clipboard is left untouched.
    if (const auto text = AddressBytesText(engine->Record().Windows, FClock.Now()))
        FClipboard.SetText(*text);
}

void TRegisterGridPane::SetDecimalSeparator(const std::string& separator) {
    FModel->SetDecimalSeparator(separator);
}

void TRegisterGridPane::SetTimeText(std::function<std::string(TDateTime)> timeText) {
    FModel->SetTimeText(std::move(timeText));
}

void TRegisterGridPane::RefreshCells(engine::TMBUConnection& engine, std::uint16_t firstRegister,
                                     std::uint16_t lastRegister) {
    // Unlike UpdateReadCells, this does not require the engine to be connected, so failed reads
    // and writes can still repaint their cells.
    if (FModel->Engine() == &engine)
        FModel->RegistersChanged(firstRegister, lastRegister);
}

void TRegisterGridPane::sgMBURegistersEdit() {
    const QModelIndex cell = sgMBURegisters->currentIndex();
    engine::TMBUTransferWindow* window = FModel->Window();
    // An edit happens only with an editor callback set, from the to-write column, and on a row
    // that lies inside the window.
    if (!EditRegisterValue || !cell.isValid() || cell.column() != FModel->Columns().ColNeed ||
        window == nullptr || static_cast<std::uint32_t>(cell.row()) >= window->Count())
        return;
    EditRegisterValue(*window,
                      static_cast<std::uint16_t>(window->First() + static_cast<std::uint32_t>(cell.row())));
}

const TGridColumns& TRegisterGridPane::Columns() const {
    return FModel->Columns();
}

int TRegisterGridPane::RowCount() const {
    // The count includes the heading rows, so an empty group still counts kHeadingRows + 1 rows.
    return kHeadingRows + FModel->rowCount();
}

int TRegisterGridPane::Col() const {
    const QModelIndex cell = sgMBURegisters->currentIndex();
    return cell.isValid() ? cell.column() : -1;
}

int TRegisterGridPane::Row() const {
    const QModelIndex cell = sgMBURegisters->currentIndex();
    return cell.isValid() ? kHeadingRows + cell.row() : -1;
}

void TRegisterGridPane::SelectCell(int col, int row) {
    const QModelIndex cell = FModel->index(row - kHeadingRows, col);
    // Heading rows give a negative model row and so an invalid index with no flags. Those and the
    // register-number column are ignored.
    if ((FModel->flags(cell) & Qt::ItemIsSelectable) != 0)
        sgMBURegisters->setCurrentIndex(cell);
}

QString TRegisterGridPane::Cell(int col, int row) const {
    if (row >= 0 && row < kHeadingRows)
        return FModel->headerData(col, Qt::Horizontal, row == 0 ? kUpperHeadingRole : Qt::DisplayRole)
            .toString();
    return FModel->CellText(row - kHeadingRows, col);
}

void TRegisterGridPane::SetCell(int col, int row, const QString& text) {
    // SetCellText checks bounds, so a heading row, whose model row is negative, is ignored.
    FModel->SetCellText(row - kHeadingRows, col, text);
}

engine::TMBUTransferWindow* TRegisterGridPane::ShownWindow() const {
    return FModel->Window();
}

int TRegisterGridPane::ShownGroupIndex() const {
    // When the engine is no longer current or the window has changed, this gives -1 even though
    // the model still holds the old index.
    return FModel->Window() != nullptr ? FModel->WindowIndex() : -1;
}

} // namespace zq::grid
