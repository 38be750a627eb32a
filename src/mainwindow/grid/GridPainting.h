#pragma once
// How the register grid paints its cells: data cells with their text at the left, heading and
// register-number cells raised on the fixed colour with their text centred over their run.

#include "session/grid/HeadingRun.h"

#include <QColor>
#include <QString>

class QFontMetrics;
class QPainter;
class QRect;

namespace zq::grid {

inline constexpr int kGridRowHeight = 24;
inline constexpr int kGridDefaultColWidth = 110;

inline const QColor kGridFixedColor{236, 233, 216};
inline const QColor kGridSelectedFocused{0, 0, 128};
inline const QColor kGridSelectedUnfocused{160, 176, 216};
inline const QColor kGridRaisedLight{255, 255, 255};
inline const QColor kGridRaisedShadow{128, 128, 128};

// FitText measured with the font's metrics.
int FitText(const QFontMetrics& metrics, int width, QString& text);

// Top of a text line in a cell: a third of the height the font leaves free below the cell's top.
[[nodiscard]] int TextTop(const QPainter& painter, const QRect& rect);

// The text shortened to the cell's width less 4 and written 3 pixels from its left edge, clipped
// to the cell.
void DrawTextInCell(QPainter& painter, const QRect& rect, const QString& text);

// A heading or register-number cell: the fixed colour, the raised border of its run, and the
// slice of the run's text (shortened to the run's width and centred over it) that falls into it.
void DrawFixedCell(QPainter& painter, const QRect& rect, const QString& text, const THeadingRun& run);

} // namespace zq::grid
