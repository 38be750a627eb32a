#pragma once
// The trend chart: every series drawn from its per-pixel-column extremes (so redrawing costs the
// width of the chart, not the number of samples), gaps left open, a wall-clock time axis, a value
// axis that fits what is shown or stays where the user put it, and a cursor that reads a time.
//
// Mouse: the wheel zooms around the pointer, dragging pans, moving sets the cursor. Keys: Left
// and Right pan, + and - zoom, End follows the newest values again.

#include "session/trend/TrendSeries.h"

#include <QColor>
#include <QWidget>

#include <optional>
#include <vector>

namespace zq::mainwindow {

class TTrendPlot : public QWidget {
    Q_OBJECT

public:
    struct TLine {
        const trend::TTrendSeries* Series = nullptr;
        QColor Colour;
    };

    explicit TTrendPlot(QWidget* parent = nullptr);

    void SetLines(std::vector<TLine> lines);
    // The span shown; its length stays when following.
    void SetSpan(trend::TTrendTime from, trend::TTrendTime to);
    [[nodiscard]] trend::TTrendTime From() const { return FFrom; }
    [[nodiscard]] trend::TTrendTime To() const { return FTo; }
    // While following, the span ends at now (see Advance).
    void SetFollow(bool follow);
    [[nodiscard]] bool Follow() const { return FFollow; }
    // The newest time there is: a following chart moves its span to end there.
    void Advance(trend::TTrendTime now);
    // A fixed value axis (lo < hi), or nullopt for one that fits what is shown.
    void SetFixedRange(std::optional<std::pair<double, double>> range);
    [[nodiscard]] std::optional<trend::TTrendTime> CursorTime() const { return FCursor; }

    // Draws the whole chart into rect: the window's paint, the PNG export and the benchmark.
    void Render(QPainter& painter, const QRect& rect) const;

    [[nodiscard]] QSize sizeHint() const override { return {560, 320}; }

signals:
    void FollowChanged(bool follow);
    void CursorMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The area of rect the series take, inside the axes' labels.
    [[nodiscard]] QRect PlotArea(const QRect& rect) const;
    [[nodiscard]] trend::TTrendTime TimeAt(int x) const;
    void Zoom(double factor, trend::TTrendTime anchor);
    void Pan(trend::TTrendTime by);

    std::vector<TLine> FLines;
    trend::TTrendTime FFrom = 0;
    trend::TTrendTime FTo = 60'000;
    bool FFollow = true;
    trend::TTrendTime FNewest = 0;
    std::optional<std::pair<double, double>> FFixed;
    std::optional<trend::TTrendTime> FCursor;
    std::optional<int> FDragX;
    trend::TTrendTime FDragFrom = 0;
};

} // namespace zq::mainwindow
