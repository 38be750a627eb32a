#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

namespace zq::widgets {

// A status bar divided into text panels of fixed widths, addressed by number from the left.
class TPanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TPanelStatusBar(QWidget* parent = nullptr);

    // Appends a panel of this width in pixels and gives its number.
    int AddPanel(int width, const QString& text = {});
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    QLabel* Panel(int index) const;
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
    QList<QLabel*> panels_;
    QList<int> widths_;
};

} // namespace zq::widgets
