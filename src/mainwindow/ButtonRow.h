#pragma once
// Buttons side by side that go over to two rows when the window is too narrow for their
// captions in one, instead of cutting the captions or widening the window.

#include <QList>
#include <QWidget>

class QGridLayout;
class QPushButton;

namespace zq::mainwindow {

class TButtonRow : public QWidget {
public:
    explicit TButtonRow(QWidget* parent = nullptr);

    void AddButton(QPushButton* button);
    // The number of rows the buttons take now.
    int Rows() const { return FRows; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The width the buttons need in one row.
    int OneRowWidth() const;
    void Arrange();

    QGridLayout* FGrid;
    QList<QPushButton*> FButtons;
    int FRows = 1;
};

} // namespace zq::mainwindow
