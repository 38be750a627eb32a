/*
 * Paints each grid cell by hand through the shared painting helpers. Cells the model marks as not
 * selectable are drawn as raised fixed cells; all other cells are filled rectangles with their
 * text at the left. Colours come from the model's background and foreground roles unless the cell
 * is selected. For a selected cell, whether the view has the focus picks the selection colour.
 */
#include "mainwindow/grid/RegisterGridDelegate.h"

#include "mainwindow/grid/GridPainting.h"

#include <QAbstractItemView>
#include <QPainter>

namespace zq::grid {

TRegisterGridDelegate::TRegisterGridDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view), FView(view) {}

void TRegisterGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    // Saving and restoring around the font and pen changes means the next cell the view paints
    // starts from the painter state it had before this one.
    painter->save();
    painter->setFont(FView->font());
    if ((index.flags() & Qt::ItemIsSelectable) == 0) {
        // A register number: a raised cell of its own, its text 3 pixels in from the left.
        painter->setPen(Qt::black);
        THeadingRun run;
        // The run's width is the text's advance plus 6, so centring the text over the run leaves 3
        // pixels on each side of it.
        run.Width = painter->fontMetrics().horizontalAdvance(text) + 6;
        DrawFixedCell(*painter, option.rect, text, run);
    } else {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const bool focused = FView->hasFocus();
        const QVariant background = index.data(Qt::BackgroundRole);
        QColor brush = background.isValid() ? background.value<QColor>() : QColor(Qt::white);
        const QVariant foreground = index.data(Qt::ForegroundRole);
        QColor pen = foreground.canConvert<QColor>() ? foreground.value<QColor>() : QColor(Qt::black);
        if (selected && focused) {
            brush = kGridSelectedFocused;
            pen = Qt::white;
        } else if (selected) {
            // Without the focus, the selected cell keeps the model's text colour, so an old
            // value's grey still shows on the pale blue.
            brush = kGridSelectedUnfocused;
        }
        painter->fillRect(option.rect, brush);
        painter->setPen(pen);
        DrawTextInCell(*painter, option.rect, text);
    }
    painter->restore();
}

} // namespace zq::grid
