#pragma once

#include <QTableView>

namespace zq::grid {

// The grid of one register group: exactly one data cell is selected at a time (never the
// register-number column), nothing is edited in place, typing does not search. The keys and
// mouse actions that mean something to the program leave as signals. The register-number
// column stays in place when the others scroll sideways (a view of that column alone lies over
// it), so a cell is never edited without its register in sight.
class TRegisterGridView final : public QTableView {
    Q_OBJECT
public:
    explicit TRegisterGridView(QWidget* parent = nullptr);

signals:
    // Enter, or a double click on a data cell.
    void EditRequested();
    // Ctrl+C.
    void CopyCellRequested();
    // Ctrl+M.
    void CopyAddressBytesRequested();

public:
    void keyboardSearch(const QString& search) override;
    void setModel(QAbstractItemModel* model) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                                       const QEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A text shortened with "..." shows whole in a tooltip.
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    [[nodiscard]] bool IsDataCell(const QModelIndex& index) const;
    // The fixed view shows column 0 only, as wide as the grid's, over the grid's own.
    void ShowFixedColumnOnly();
    void PlaceFixedColumn();

    QTableView* FFixed;
};

} // namespace zq::grid
