#pragma once

#include <QHeaderView>

namespace zq::grid {

// The grid's two heading rows above its columns. Equal neighbouring texts of a row form one
// raised cell with the text centred over it ("Register" over the number and assignment columns,
// "Value" over the three value columns). The model gives the upper row's texts under
// kUpperHeadingRole and the lower row's as its display texts.
class TRegisterGridHeader final : public QHeaderView {
    Q_OBJECT
public:
    explicit TRegisterGridHeader(QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

} // namespace zq::grid
