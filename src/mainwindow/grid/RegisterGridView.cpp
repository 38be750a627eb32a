/*
 * Shows one register group as a table in which exactly one selectable cell is selected, and keeps
 * column 0 in place while the other columns scroll sideways. A second borderless QTableView,
 * FFixed, shares the model, shows only column 0 and is laid over the left edge of the viewport.
 * The two vertical scroll bars follow each other both ways. PlaceFixedColumn repositions the
 * overlay after a resize, a geometry update, a model change or a resize of column 0. Mouse and key
 * input is filtered: Enter, double clicks, Ctrl+C and Ctrl+M become signals, and clicks beside the
 * data cells only take focus.
 */
#include "mainwindow/grid/RegisterGridView.h"

#include "mainwindow/grid/GridPainting.h"
#include "mainwindow/grid/RegisterGridDelegate.h"
#include "mainwindow/grid/RegisterGridHeader.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

namespace zq::grid {

// FFixed is created as a child of this view, so the view owns it and it is drawn over the view's
// viewport.
TRegisterGridView::TRegisterGridView(QWidget* parent) : QTableView(parent), FFixed(new QTableView(this)) {
    setHorizontalHeader(new TRegisterGridHeader(this));
    verticalHeader()->hide();
    // The row height here must match FFixed's, set further down, so that the two views line up row
    // for row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(kGridRowHeight);
    verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Both views scroll per item, so one scroll bar value means the same top row in each; that is
    // why the two scroll bars can simply copy each other's value.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);

    FFixed->setObjectName(QStringLiteral("sgMBURegistersFixed"));
    FFixed->setHorizontalHeader(new TRegisterGridHeader(FFixed));
    FFixed->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FFixed->verticalHeader()->hide();
    FFixed->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FFixed->verticalHeader()->setMinimumSectionSize(kGridRowHeight);
    FFixed->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    FFixed->setFocusPolicy(Qt::NoFocus);
    FFixed->setSelectionMode(QAbstractItemView::NoSelection);
    FFixed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FFixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFixed->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    FFixed->setFrameShape(QFrame::NoFrame);
    FFixed->setPalette(colours);
    FFixed->setItemDelegate(new TRegisterGridDelegate(FFixed));
    FFixed->setContextMenuPolicy(Qt::NoContextMenu);
    // Without this the viewport could be painted over the overlay.
    viewport()->stackUnder(FFixed);
    // QScrollBar emits valueChanged only when the value actually changes, so this two-way link
    // settles after one round trip instead of looping.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, FFixed->verticalScrollBar(), &QScrollBar::setValue);
    connect(FFixed->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    // Only a width change of column 0 matters, because the overlay is exactly as wide as that
    // column.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section == 0) {
            FFixed->setColumnWidth(0, size);
            PlaceFixedColumn();
        }
    });
}

// Both views share the model. Columns that a reset or an insert adds show up in FFixed unhidden,
// so those signals rerun the hiding.
void TRegisterGridView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    FFixed->setModel(model);
    if (model != nullptr) {
        connect(model, &QAbstractItemModel::modelReset, this, &TRegisterGridView::ShowFixedColumnOnly);
        connect(model, &QAbstractItemModel::columnsInserted, this, &TRegisterGridView::ShowFixedColumnOnly);
    }
    ShowFixedColumnOnly();
}

// With 5 columns, columns 1 to 4 are hidden in FFixed. With no model or no columns, the overlay is
// hidden altogether.
void TRegisterGridView::ShowFixedColumnOnly() {
    const QAbstractItemModel* source = model();
    const int columns = source != nullptr ? source->columnCount() : 0;
    for (int col = 0; col < columns; ++col)
        FFixed->setColumnHidden(col, col != 0);
    FFixed->setVisible(columns > 0);
    if (columns > 0)
        FFixed->setColumnWidth(0, columnWidth(0));
    PlaceFixedColumn();
}

void TRegisterGridView::PlaceFixedColumn() {
    // The overlay is offset by the frame width so it sits inside the frame. Its height adds the
    // header's height, so FFixed's own header covers the first section of the main header.
    FFixed->setGeometry(frameWidth(), frameWidth(), columnWidth(0),
                        viewport()->height() + horizontalHeader()->height());
    // The value is copied here as well, because a freshly placed or re-modelled FFixed may not yet
    // be at the grid's scroll position.
    FFixed->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TRegisterGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    PlaceFixedColumn();
}

void TRegisterGridView::updateGeometries() {
    QTableView::updateGeometries();
    PlaceFixedColumn();
}

void TRegisterGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableView::scrollTo(index, hint);
    // A cell that scrolled in under the fixed column is brought out beside it.
    if (!index.isValid() || index.column() == 0)
        return;
    // visualRect is in viewport coordinates. Take column 0 at 80 px wide and a cell whose left
    // edge lands at 30: hidden is 50, and the scroll moves back 50 px so the cell starts at 80.
    const QRect cell = visualRect(index);
    const int hidden = columnWidth(0) - cell.left();
    if (hidden > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

// Typing never moves the current cell to a matching text.
void TRegisterGridView::keyboardSearch(const QString&) {}

bool TRegisterGridView::IsDataCell(const QModelIndex& index) const {
    // A cell whose model flags lack ItemIsSelectable, or an invalid index, counts as not a data
    // cell.
    return index.isValid() && (index.flags() & Qt::ItemIsSelectable) != 0;
}

QItemSelectionModel::SelectionFlags TRegisterGridView::selectionCommand(const QModelIndex& index,
                                                                        const QEvent*) const {
    // A click beside the cells or with Ctrl held never leaves the grid without its one cell.
    return IsDataCell(index) ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate;
}

// Enter and Return are accepted here, so QTableView never sees them.
void TRegisterGridView::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit EditRequested();
        return;
    }
    if (ctrl && (event->key() == Qt::Key_C || event->key() == Qt::Key_M)) {
        event->accept();
        // A held Ctrl+C or Ctrl+M copies once; the repeats are still accepted so they do not reach
        // the base class.
        if (!event->isAutoRepeat()) {
            if (event->key() == Qt::Key_C)
                emit CopyCellRequested();
            else
                emit CopyAddressBytesRequested();
        }
        return;
    }
    QTableView::keyPressEvent(event);
}

void TRegisterGridView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex under = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // The popup menu acts on the cell it was opened over.
        setFocus(Qt::MouseFocusReason);
        if (isEnabled() && IsDataCell(under))
            setCurrentIndex(under);
        event->accept();
        return;
    }
    // Clicks on column 0 or on empty space only take focus, and the selection stays as it was.
    if (!IsDataCell(under)) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TRegisterGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex under = indexAt(event->position().toPoint());
    // Any other double click is swallowed, so the base class neither emits doubleClicked nor
    // starts anything.
    if (event->button() != Qt::LeftButton || !IsDataCell(under)) {
        event->accept();
        return;
    }
    setCurrentIndex(under);
    event->accept();
    emit EditRequested();
}

bool TRegisterGridView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex under = indexAt(help->pos());
    const QString text = under.data(Qt::DisplayRole).toString();
    const QRect cell = visualRect(under);
    // The 4 px allow for the cell's margin. A cell 60 px wide with text 58 px wide gives 58 > 56,
    // so the tooltip shows. Passing the cell's rect lets Qt hide the tooltip when the mouse leaves
    // that cell. An invalid index always hides it.
    if (under.isValid() && fontMetrics().horizontalAdvance(text) > cell.width() - 4)
        QToolTip::showText(help->globalPos(), text, viewport(), cell);
    else
        QToolTip::hideText();
    // Returning true consumes every tooltip event, so the base class never shows ToolTipRole data.
    return true;
}

void TRegisterGridView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // The whole viewport is repainted on focus changes, not only the current cell.
    viewport()->update();
}

void TRegisterGridView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

} // namespace zq::grid
