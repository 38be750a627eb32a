#include "ButtonRow.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QResizeEvent>

namespace zq::mainwindow {

TButtonRow::TButtonRow(QWidget* parent) : QWidget(parent), FGrid(new QGridLayout(this)) {
    FGrid->setContentsMargins(0, 0, 0, 0);
    // The row decides for itself how narrow it may be (two rows then), so the layout's one-row
    // minimum must not hold the window wide.
    setMinimumWidth(1);
}

void TButtonRow::AddButton(QPushButton* button) {
    button->setParent(this);
    FButtons.append(button);
    Arrange();
}

int TButtonRow::OneRowWidth() const {
    int width = 0;
    for (const QPushButton* button : FButtons)
        width += button->sizeHint().width();
    return width + FGrid->horizontalSpacing() * static_cast<int>(std::max<qsizetype>(FButtons.size() - 1, 0));
}

void TButtonRow::Arrange() {
    const int rows = FButtons.size() > 1 && width() < OneRowWidth() ? 2 : 1;
    if (rows == FRows && FGrid->count() == FButtons.size())
        return;
    FRows = rows;
    for (QPushButton* button : FButtons)
        FGrid->removeWidget(button);
    const auto columns = static_cast<int>((FButtons.size() + rows - 1) / rows);
    for (int i = 0; i < FButtons.size(); ++i)
        FGrid->addWidget(FButtons[i], i / columns, i % columns);
}

void TButtonRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Arrange();
}

bool TButtonRow::event(QEvent* event) {
    // New captions (a language change) may need another arrangement.
    if (event->type() == QEvent::LayoutRequest)
        Arrange();
    return QWidget::event(event);
}

} // namespace zq::mainwindow
