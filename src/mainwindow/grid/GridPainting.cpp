#include "mainwindow/grid/GridPainting.h"

#include "session/grid/FitText.h"
#include "widgets/QtText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include <cstdlib>
#include <string>

namespace zq::grid {
namespace {

// One line of text with its top at `top`, cut off outside clip.
void DrawLineText(QPainter& painter, const QRect& clip, int left, int top, const QString& text) {
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect line(left, top, metrics.horizontalAdvance(text), metrics.height());
    const QPoint baseline(left, top + metrics.ascent());
    if (clip.contains(line)) {
        painter.drawText(baseline, text);
        return;
    }
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    painter.drawText(baseline, text);
    painter.restore();
}

} // namespace

int FitText(const QFontMetrics& metrics, int width, QString& text) {
    // Most texts fit: they are measured once and left alone.
    if (width > 0 && metrics.horizontalAdvance(text) <= width) {
        int chars = 0;
        for (const QChar c : text)
            chars += c.isLowSurrogate() ? 0 : 1;
        return chars;
    }
    std::string utf8 = text.toStdString();
    const int kept = zq::grid::FitText(
        [&metrics](std::string_view part) { return metrics.horizontalAdvance(ToQString(part)); }, width,
        utf8);
    text = QString::fromStdString(utf8);
    return kept;
}

int TextTop(const QPainter& painter, const QRect& rect) {
    const int fontHeight = std::abs(painter.fontInfo().pixelSize());
    return rect.top() + (rect.height() - fontHeight) / 3;
}

void DrawTextInCell(QPainter& painter, const QRect& rect, const QString& text) {
    QString shown = text;
    if (FitText(painter.fontMetrics(), rect.width() - 4, shown) > 0)
        DrawLineText(painter, rect, rect.left() + 3, TextTop(painter, rect), shown);
}

void DrawFixedCell(QPainter& painter, const QRect& rect, const QString& text, const THeadingRun& run) {
    painter.fillRect(rect, kGridFixedColor);
    painter.save();
    painter.setPen(kGridRaisedLight);
    painter.drawLine(rect.topLeft(), rect.topRight());
    if (run.Leftmost)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(kGridRaisedShadow);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (run.Rightmost)
        painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.restore();

    // Inside the run's border; between two cells of the run each paints up to its own edge, so
    // no pixel of the text is painted twice.
    const QRect textRect = rect.adjusted(run.Leftmost ? 1 : 0, 1, run.Rightmost ? -1 : 0, -1);
    QString shown = text;
    if (FitText(painter.fontMetrics(), run.Width, shown) <= 0)
        return;
    // Measured from the run's own left edge, one pixel in, so that the slices of all its cells
    // meet exactly.
    const int left = RunTextLeft(rect.left() + 1, run, painter.fontMetrics().horizontalAdvance(shown));
    DrawLineText(painter, textRect, left, TextTop(painter, rect), shown);
}

} // namespace zq::grid
