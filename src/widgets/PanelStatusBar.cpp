#include "PanelStatusBar.h"

#include <QLabel>
#include <QMouseEvent>

namespace zq::widgets {

TPanelStatusBar::TPanelStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
}

int TPanelStatusBar::AddPanel(int width, const QString& text) {
    auto* panel = new QLabel(text, this);
    panel->setFixedWidth(width);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Clicks belong to the bar, which decides by position what they mean.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    addWidget(panel);
    panels_.append(panel);
    widths_.append(width);
    return static_cast<int>(panels_.size()) - 1;
}

QLabel* TPanelStatusBar::Panel(int index) const {
    return index >= 0 && index < panels_.size() ? panels_[index] : nullptr;
}

QString TPanelStatusBar::PanelText(int index) const {
    const QLabel* panel = Panel(index);
    return panel == nullptr ? QString() : panel->text();
}

void TPanelStatusBar::SetPanelText(int index, const QString& text) {
    if (QLabel* panel = Panel(index)) {
        panel->setText(text);
    }
}

int TPanelStatusBar::PanelRight(int index) const {
    if (index < 0 || index >= panels_.size()) {
        return 0;
    }
    if (isVisible()) {
        return panels_[index]->geometry().right() + 1;
    }
    // Before the bar is first laid out the panels sit side by side from the left edge.
    int right = 0;
    for (int i = 0; i <= index && i < widths_.size(); ++i) {
        right += widths_[i];
    }
    return right;
}

void TPanelStatusBar::mousePressEvent(QMouseEvent* event) {
    emit MousePressed(static_cast<int>(event->position().x()));
    QStatusBar::mousePressEvent(event);
}

} // namespace zq::widgets
