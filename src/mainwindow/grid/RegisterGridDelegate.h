#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace zq::grid {

// Paints every cell of the grid itself: data cells white with their text at the left, the
// selected one navy with white text while the grid has the focus and pale blue without it;
// register numbers raised on the fixed colour like the headings.
class TRegisterGridDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TRegisterGridDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QAbstractItemView* FView;
};

} // namespace zq::grid
