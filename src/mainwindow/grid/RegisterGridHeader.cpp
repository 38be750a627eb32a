/*
 * Draws the grid's horizontal header as stacked heading rows inside each section. Each section
 * paints only its own slice of every row. HeadingRunOf, given all columns' texts and current
 * widths, tells the section which run of equal neighbouring texts it belongs to, so that the run's
 * text is centred across all of its sections. The height is fixed at kHeadingRows rows of
 * kGridRowHeight, and new columns start at the shared default width.
 */
#include "mainwindow/grid/RegisterGridHeader.h"

#include "session/grid/GridColumns.h"
#include "mainwindow/grid/GridPainting.h"
#include "mainwindow/grid/RegisterGridModel.h"

#include <QPainter>

#include <string>
#include <vector>

namespace zq::grid {

TRegisterGridHeader::TRegisterGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionsMovable(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setDefaultSectionSize(kGridDefaultColWidth);
    // A minimum of 4 pixels lets the user shrink a column almost shut without losing it.
    setMinimumSectionSize(4);
}

QSize TRegisterGridHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(kHeadingRows * kGridRowHeight);
    return size;
}

void TRegisterGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const QAbstractItemModel* source = model();
    if (source == nullptr || !rect.isValid())
        return;
    const int columns = count();
    // The widths and texts of every column are gathered again for each section painted, because a
    // run's extent depends on its neighbours. After a resize, the repaint uses the new widths.
    std::vector<int> widths(static_cast<std::size_t>(columns));
    for (int col = 0; col < columns; ++col)
        widths[static_cast<std::size_t>(col)] = sectionSize(col);
    painter->setFont(font());
    painter->setPen(palette().color(QPalette::WindowText));
    // This is integer division: with 2 rows in a 49 pixel tall section, each row is 24 pixels and
    // the last pixel stays unpainted.
    const int rowHeight = rect.height() / kHeadingRows;
    for (int row = 0; row < kHeadingRows; ++row) {
        // Row 0 takes the upper heading texts and row 1 the lower ones, matching the two roles the
        // model answers in headerData.
        const int role = row == 0 ? kUpperHeadingRole : Qt::DisplayRole;
        std::vector<std::string> texts(static_cast<std::size_t>(columns));
        for (int col = 0; col < columns; ++col)
            texts[static_cast<std::size_t>(col)] =
                source->headerData(col, Qt::Horizontal, role).toString().toStdString();
        const QRect cell(rect.left(), rect.top() + row * rowHeight, rect.width(), rowHeight);
        const QString text = QString::fromStdString(texts[static_cast<std::size_t>(logicalIndex)]);
        DrawFixedCell(*painter, cell, text, HeadingRunOf(texts, widths, logicalIndex));
    }
}

} // namespace zq::grid
