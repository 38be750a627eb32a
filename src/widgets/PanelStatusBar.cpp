#include "PanelStatusBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace zq::widgets {

TStatusPanel::TStatusPanel(const QString& text, QWidget* parent) : QFrame(parent), FText(text) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int TStatusPanel::Indent() const {
    // Half an 'x' before the text, as a framed label keeps it.
    return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
}

QSize TStatusPanel::TextSize() const {
    if (!FTextSize)
        FTextSize =
            fontMetrics().boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::AlignVCenter, FText).size();
    return *FTextSize;
}

QSize TStatusPanel::sizeHint() const {
    const QSize text = TextSize();
    // Room for an 'x' beside the text, half of it before the text (Indent).
    const int indent = frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) : 0;
    const QMargins margins = contentsMargins();
    return {text.width() + indent + margins.left() + margins.right(),
            text.height() + margins.top() + margins.bottom()};
}

QSize TStatusPanel::minimumSizeHint() const {
    return sizeHint();
}

int TStatusPanel::LaidOutWidth() const {
    // A panel whose width its text does not decide (the one that takes the rest of the bar).
    if (sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        return minimumWidth();
    return std::clamp(sizeHint().width(), minimumWidth(), std::max(minimumWidth(), maximumWidth()));
}

void TStatusPanel::setText(const QString& text) {
    if (text == FText)
        return;
    const int before = LaidOutWidth();
    const int heightBefore = TextSize().height();
    FText = text;
    FTextSize.reset();
    if (LaidOutWidth() != before || TextSize().height() != heightBefore)
        updateGeometry();
    update(contentsRect());
}

void TStatusPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    QRect area = contentsRect();
    area.setLeft(area.left() + Indent());
    style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), FText,
                          foregroundRole());
}

void TStatusPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        FTextSize.reset();
        updateGeometry();
    }
    QFrame::changeEvent(event);
}

TPanelStatusBar::TPanelStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
}

int TPanelStatusBar::AddPanel(int width, const QString& text) {
    auto* panel = new TStatusPanel(text, this);
    panel->setFixedWidth(width);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Clicks belong to the bar, which decides by position what they mean.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    addWidget(panel);
    panels_.append(panel);
    widths_.append(width);
    return static_cast<int>(panels_.size()) - 1;
}

TStatusPanel* TPanelStatusBar::Panel(int index) const {
    return index >= 0 && index < panels_.size() ? panels_[index] : nullptr;
}

QString TPanelStatusBar::PanelText(int index) const {
    const TStatusPanel* panel = Panel(index);
    return panel == nullptr ? QString() : panel->text();
}

void TPanelStatusBar::SetPanelText(int index, const QString& text) {
    if (TStatusPanel* panel = Panel(index)) {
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
