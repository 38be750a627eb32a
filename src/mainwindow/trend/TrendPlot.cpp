/*
 * Draws trend series over a time span in a widget. Render fits a plot area inside the value and
 * time labels and reduces each series to one min/max column per pixel through trend::Decimate. It
 * then chooses a value range and draws the grid, labels, lines and a dashed cursor. Every zoom,
 * pan and follow step goes through SetSpan, which keeps the span FFrom..FTo between one second and
 * 31 days. In follow mode, Advance moves the span to end at the newest time while keeping its
 * length; any pan turns follow off and emits FollowChanged. Pointer movement sets the cursor time
 * and emits CursorMoved, so the owner can read values there.
 */
#include "TrendPlot.h"

#include "session/trend/TrendDecimation.h"
#include "transport/DateTime.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace zq::mainwindow {

namespace {

using trend::TTrendTime;

constexpr TTrendTime kShortestSpan = 1'000;
// Times are in milliseconds: the span runs from one second up to 31 days, which is 2,678,400,000
// ms.
constexpr TTrendTime kLongestSpan = TTrendTime{31} * 24 * 3600 * 1000;

// A step of about `wanted` from 1, 2, 5 times a power of ten.
double NiceStep(double wanted) {
    // power is the largest power of ten not above wanted, and the result is the first of 1, 2 or 5
    // times it that reaches wanted. For example, 3.7 gives 5 and 0.034 gives 0.05, while 7 falls
    // through to 10. wanted must be positive for log10; Render passes a positive range.
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= wanted) {
            return m * power;
        }
    }
    return 10.0 * power;
}

// A time step of at least `wanted` ms that reads well on a clock.
TTrendTime TimeStep(double wanted) {
    // Returns the smallest listed step that is at least wanted, so 40,000 gives 60,000. Anything
    // above a day is capped at one day.
    constexpr std::array<TTrendTime, 19> steps = {
        100,     200,     500,     1'000,   2'000,     5'000,     10'000,     15'000,     30'000,    60'000,
        120'000, 300'000, 600'000, 900'000, 1'800'000, 3'600'000, 10'800'000, 21'600'000, 86'400'000};
    for (const TTrendTime step : steps) {
        if (step >= wanted) {
            return step;
        }
    }
    return steps.back();
}

// Finer steps get finer text: at one minute or more only hh:mm, below a minute :ss is added, and
// below a second .mmm as well. A one-day step shows day.month instead.
QString ClockText(TTrendTime time, TTrendTime step) {
    const TDateTimeParts p = DecodeDateTime(MsToDateTime(static_cast<double>(time)));
    QString text = QString::asprintf("%02d:%02d", p.Hour, p.Minute);
    if (step < 60'000) {
        text += QString::asprintf(":%02d", p.Second);
    }
    if (step < 1'000) {
        text += QString::asprintf(".%03d", p.Millisecond);
    }
    if (step >= 86'400'000) {
        text = QString::asprintf("%02d.%02d", p.Day, p.Month);
    }
    return text;
}

QString ValueText(double value, double step) {
    // The number of decimals follows the step's power of ten, clamped to 0..6. A step of 0.05
    // gives floor(-1.3) = -2, so 2 decimals; a step of 20 gives 0.
    const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step))), 0, 6);
    return QString::number(value, 'f', decimals);
}

} // namespace

TTrendPlot::TTrendPlot(QWidget* parent) : QWidget(parent) {
    setObjectName("trendPlot");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Render fills the whole rect with the Base colour, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 160);
}

void TTrendPlot::SetLines(std::vector<TLine> lines) {
    FLines = std::move(lines);
    update();
}

void TTrendPlot::SetSpan(TTrendTime from, TTrendTime to) {
    // The span is first stretched to at least one second past from, then trimmed to at most 31
    // days, always keeping from. For example, 10,000..10,400 becomes 10,000..11,000.
    if (to - from < kShortestSpan) {
        to = from + kShortestSpan;
    }
    FFrom = from;
    FTo = std::min(to, from + kLongestSpan);
    update();
}

void TTrendPlot::SetFollow(bool follow) {
    // The early return ends the loop formed by the follow button and FollowChanged; turning follow
    // on jumps straight to the newest time.
    if (FFollow == follow) {
        return;
    }
    FFollow = follow;
    if (follow) {
        Advance(FNewest);
    }
    emit FollowChanged(follow);
}

void TTrendPlot::Advance(TTrendTime now) {
    // FNewest never moves back, so an older now leaves it as it is.
    FNewest = std::max(FNewest, now);
    if (FFollow) {
        const TTrendTime length = FTo - FFrom;
        SetSpan(FNewest - length, FNewest);
    }
}

void TTrendPlot::SetFixedRange(std::optional<std::pair<double, double>> range) {
    FFixed = range;
    update();
}

QRect TTrendPlot::PlotArea(const QRect& rect) const {
    const QFontMetrics metrics = fontMetrics();
    // The left margin fits a label as wide as "-00000.00" plus 8 px; the bottom margin fits one
    // text line plus 6 px.
    const int left = metrics.horizontalAdvance(QStringLiteral("-00000.00")) + 8;
    const int bottom = metrics.height() + 6;
    return rect.adjusted(left, 6, -8, -bottom);
}

TTrendTime TTrendPlot::TimeAt(int x) const {
    const QRect area = PlotArea(rect());
    // x is clamped to the plot area, so a pointer in the margins reads From or To. max(1, width)
    // keeps the division away from zero.
    const double share =
        std::clamp(static_cast<double>(x - area.left()) / std::max(1, area.width()), 0.0, 1.0);
    return FFrom + static_cast<TTrendTime>(share * static_cast<double>(FTo - FFrom));
}

void TTrendPlot::Render(QPainter& painter, const QRect& rect) const {
    const QPalette& pal = palette();
    painter.fillRect(rect, pal.color(QPalette::Base));
    const QRect area = PlotArea(rect);
    if (area.width() <= 0 || area.height() <= 0) {
        return;
    }
    const int columns = area.width();

    // The columns of every line, and the value axis that holds them.
    std::vector<trend::TTrendDecimation> decimations;
    decimations.reserve(FLines.size());
    // lo and hi start at +inf and -inf, so when no column has a value, lo stays above hi.
    double lo = INFINITY;
    double hi = -INFINITY;
    for (const TLine& line : FLines) {
        decimations.push_back(trend::Decimate(*line.Series, FFrom, FTo, columns));
        for (const trend::TTrendColumn& c : decimations.back().Columns) {
            if (c.HasValue) {
                lo = std::min(lo, c.Lo);
                hi = std::max(hi, c.Hi);
            }
        }
    }
    if (FFixed) {
        lo = FFixed->first;
        hi = FFixed->second;
    } else if (!(lo <= hi)) {
        lo = 0;
        hi = 1;
    } else {
        const double margin = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::abs(hi) * 0.05);
        lo -= margin;
        hi += margin;
    }
    const double scale = area.height() / (hi - lo);
    const auto y = [&](double v) { return area.bottom() - (v - lo) * scale; };

    // Grid and labels.
    const QFontMetrics metrics = painter.fontMetrics();
    const QColor gridColour = pal.color(QPalette::Mid);
    painter.setPen(gridColour);
    // Aims at one gridline per three text lines, and at least two intervals. For example, a 300 px
    // height with 15 px text gives 6 intervals, so a range of 0..100 wants 16.7 and NiceStep makes
    // that 20.
    const double valueStep = NiceStep((hi - lo) / std::max(2, area.height() / (metrics.height() * 3)));
    for (double v = std::ceil(lo / valueStep) * valueStep; v <= hi; v += valueStep) {
        const int yy = static_cast<int>(std::lround(y(v)));
        painter.setPen(gridColour);
        painter.drawLine(area.left(), yy, area.right(), yy);
        painter.setPen(pal.color(QPalette::Text));
        // Values within half a step of zero print as 0, so the summed v never shows as -0.00.
        const QString text = ValueText(std::abs(v) < valueStep / 2 ? 0.0 : v, valueStep);
        painter.drawText(
            QRect(rect.left(), yy - metrics.height() / 2, area.left() - rect.left() - 4, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, text);
    }
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("00:00:00.000")) + 16;
    // The time step lets as many "00:00:00.000" labels as fit sit side by side. For example, a
    // 300,000 ms span over 600 px with 100 px labels wants 50,000 and gets 60,000. Ticks start at
    // the first multiple after FFrom.
    const TTrendTime timeStep =
        TimeStep(static_cast<double>(FTo - FFrom) / std::max(1, area.width() / labelWidth));
    const double msPerPixel = static_cast<double>(FTo - FFrom) / area.width();
    for (TTrendTime t = (FFrom / timeStep + 1) * timeStep; t < FTo; t += timeStep) {
        const int x = area.left() + static_cast<int>((t - FFrom) / msPerPixel);
        painter.setPen(gridColour);
        painter.drawLine(x, area.top(), x, area.bottom());
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(QRect(x - labelWidth / 2, area.bottom() + 2, labelWidth, metrics.height()),
                         Qt::AlignHCenter, ClockText(t, timeStep));
    }
    painter.setPen(pal.color(QPalette::Text));
    painter.drawRect(area.adjusted(0, 0, -1, -1));

    // The lines: a vertical stroke over each column's extremes, joined to the next column unless
    // a gap lies between.
    painter.save();
    painter.setClipRect(area);
    std::vector<QLineF> segments;
    for (std::size_t s = 0; s < FLines.size(); ++s) {
        const trend::TTrendDecimation& d = decimations[s];
        segments.clear();
        std::optional<QPointF> previous;
        // A value before the span starts the line one pixel left of the area, so it enters from
        // the edge instead of starting at the first column.
        if (d.Before) {
            previous = QPointF(area.left() - 1, y(*d.Before));
        }
        for (int c = 0; c < columns; ++c) {
            const trend::TTrendColumn& column = d.Columns[static_cast<std::size_t>(c)];
            if (!column.HasValue) {
                continue;
            }
            const double x = area.left() + c + 0.5;
            // Columns with a gap before them are not joined to the previous one.
            if (previous && !column.BreakBefore) {
                segments.emplace_back(*previous, QPointF(x, y(column.First)));
            }
            // The Hi end is offset by 0.01 px, so a column whose Lo equals Hi still gets a segment
            // of non-zero length.
            segments.emplace_back(QPointF(x, y(column.Lo)), QPointF(x, y(column.Hi) - 0.01));
            // The join to the next column starts from this column's last value and goes to that
            // column's first value.
            previous = QPointF(x, y(column.Last));
        }
        if (previous && d.After) {
            segments.emplace_back(*previous, QPointF(area.right() + 1, y(*d.After)));
        }
        // A cosmetic one-pixel pen: wider pens go through the stroker, ten times slower.
        painter.setPen(QPen(FLines[s].Colour, 0));
        painter.drawLines(segments.data(), static_cast<int>(segments.size()));
    }
    painter.restore();

    // The cursor is drawn only when its time lies in [FFrom, FTo).
    if (FCursor && *FCursor >= FFrom && *FCursor < FTo) {
        const int x = area.left() + static_cast<int>((*FCursor - FFrom) / msPerPixel);
        painter.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DashLine));
        painter.drawLine(x, area.top(), x, area.bottom());
    }
}

void TTrendPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter, rect());
    // The focus frame is drawn here and not in Render, so exports drawn through Render do not get
    // it.
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

// A factor below 1 narrows the span. While following, the right end stays at FTo. Otherwise the
// anchor keeps its share of the span: 0..10,000 zoomed by 0.8 around 2,500 gives 500..8,500, with
// the anchor still at 25%.
void TTrendPlot::Zoom(double factor, TTrendTime anchor) {
    const auto length = static_cast<double>(FTo - FFrom) * factor;
    if (FFollow) {
        SetSpan(FTo - static_cast<TTrendTime>(length), FTo);
        return;
    }
    const double share = static_cast<double>(anchor - FFrom) / static_cast<double>(FTo - FFrom);
    const auto from = anchor - static_cast<TTrendTime>(share * length);
    SetSpan(from, from + static_cast<TTrendTime>(length));
}

void TTrendPlot::Pan(TTrendTime by) {
    // Follow goes off first; otherwise the next Advance would pull the span back to the newest
    // time.
    SetFollow(false);
    SetSpan(FFrom + by, FTo + by);
}

void TTrendPlot::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120 units, and smaller deltas give 0 steps and do nothing. Each notch
    // forward zooms in by a factor of 0.8, and each notch back zooms out by 1.25.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        Zoom(std::pow(1.25, -steps), TimeAt(static_cast<int>(event->position().x())));
    }
    event->accept();
}

void TTrendPlot::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The drag remembers where it started, and each move is measured from that start, so
        // rounding does not add up over many events.
        FDragX = static_cast<int>(event->position().x());
        FDragFrom = FFrom;
    }
    QWidget::mousePressEvent(event);
}

void TTrendPlot::mouseMoveEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x());
    if (FDragX && (event->buttons() & Qt::LeftButton)) {
        const double msPerPixel = static_cast<double>(FTo - FFrom) / std::max(1, PlotArea(rect()).width());
        // Dragging right gives a negative by and shows earlier times; the span keeps its length.
        const auto by = static_cast<TTrendTime>((*FDragX - x) * msPerPixel);
        if (by != 0) {
            SetFollow(false);
            SetSpan(FDragFrom + by, FDragFrom + by + (FTo - FFrom));
        }
    }
    // With mouse tracking on, the cursor follows the pointer even when no button is pressed.
    FCursor = TimeAt(x);
    update();
    emit CursorMoved();
}

void TTrendPlot::mouseReleaseEvent(QMouseEvent* event) {
    FDragX.reset();
    QWidget::mouseReleaseEvent(event);
}

void TTrendPlot::leaveEvent(QEvent* event) {
    // Leaving the widget clears the cursor, and CursorMoved lets the owner clear whatever it shows
    // for it.
    FCursor.reset();
    update();
    emit CursorMoved();
    QWidget::leaveEvent(event);
}

void TTrendPlot::keyPressEvent(QKeyEvent* event) {
    // The arrow keys pan by a tenth of the span; 0.8 and 1.25 undo each other, apart from
    // rounding.
    const TTrendTime tenth = (FTo - FFrom) / 10;
    switch (event->key()) {
    case Qt::Key_Left:
        Pan(-tenth);
        break;
    case Qt::Key_Right:
        Pan(tenth);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        Zoom(0.8, FFrom + (FTo - FFrom) / 2);
        break;
    case Qt::Key_Minus:
        Zoom(1.25, FFrom + (FTo - FFrom) / 2);
        break;
    case Qt::Key_End:
        SetFollow(true);
        break;
    default:
        // Other keys go to QWidget and the event is not accepted here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace zq::mainwindow
