#pragma once

#include <QFrame>
#include <QList>
#include <QStatusBar>

#include <optional>

namespace zq::widgets {

// One text panel of the bar, drawn as a sunken label would be. A new text repaints the panel
// alone; the bar is laid out again only when the width the text asks for changes, so counters
// that tick on every exchange cost a repaint of their own rectangle and nothing more.
class TStatusPanel : public QFrame {
    Q_OBJECT
public:
    explicit TStatusPanel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return FText; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The gap between the frame and the text.
    int Indent() const;
    // The text's extent in the panel's font, measured once per text.
    QSize TextSize() const;
    // The width the layout would give the panel for its text, within its minimum and maximum.
    int LaidOutWidth() const;

    QString FText;
    mutable std::optional<QSize> FTextSize;
};

// A status bar divided into text panels of fixed widths, addressed by number from the left.
class TPanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TPanelStatusBar(QWidget* parent = nullptr);

    // Appends a panel of this width in pixels and gives its number.
    int AddPanel(int width, const QString& text = {});
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    TStatusPanel* Panel(int index) const;
    // Texts of panels that do not exist read as empty and are not written.
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);
    // The x position, in the bar's coordinates, where the panel ends (0 for no panel).
    int PanelRight(int index) const;

signals:
    // Any mouse button pressed over the bar, at this x position.
    void MousePressed(int x);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QList<TStatusPanel*> panels_;
    QList<int> widths_;
};

} // namespace zq::widgets
