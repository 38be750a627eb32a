#include "LogListView.h"

#include "LogListModel.h"
#include "session/LogLines.h"
#include "widgets/FixedPitchFont.h"

#include <QScrollBar>

#include <algorithm>

namespace zq::mainwindow {

TLogListView::TLogListView(QWidget* parent)
    : QListView(parent),
      FModel(new TLogListModel({[this] { return FLines == nullptr ? std::size_t{0} : FLines->Count(); },
                                [this](std::size_t index) { return FLines->Line(index); },
                                [this] { return FLines == nullptr ? std::size_t{0} : FLines->Dropped(); }},
                               this)) {
    setModel(FModel);
    setFont(widgets::FixedPitchFont());
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Every row is as wide as the longest line so far: lines are scrolled to, never cut short.
    setTextElideMode(Qt::ElideNone);
    FitRows(0);
    FBatch.setSingleShot(true);
    connect(&FBatch, &QTimer::timeout, this, &TLogListView::Flush);
}

void TLogListView::SetLines(const TLogLines* lines) {
    FBatch.stop();
    FLines = lines;
    FModel->Reset();
    FLongest = 0;
    FitRows(0);
}

void TLogListView::LineAdded() {
    if (!FBatch.isActive())
        FBatch.start(BatchDelayMs());
}

void TLogListView::LinesCleared() {
    FBatch.stop();
    FModel->Reset();
    FLongest = 0;
    FitRows(0);
}

void TLogListView::FitRows(std::size_t characters) {
    const QFontMetrics metrics(font());
    const int width = static_cast<int>(std::min<std::size_t>(characters, 4096)) *
                      metrics.horizontalAdvance(QLatin1Char('M'));
    setGridSize(QSize(std::max(width + 8, 1), metrics.height() + 1));
}

int TLogListView::BatchDelayMs() const {
    return std::clamp(FModel->rowCount() / 4000, 150, 250);
}

int TLogListView::TopIndex() const {
    return verticalScrollBar()->value();
}

void TLogListView::Flush() {
    FBatch.stop();
    if (FModel->Pending() == 0)
        return;
    // The user looks at the end while the last line is in view (a line of slack, so that a
    // glance one line up does not stop the log from following); then the end stays in view.
    QScrollBar* bar = verticalScrollBar();
    const bool followEnd = FModel->rowCount() == 0 || bar->value() >= bar->maximum() - 1;
    const int top = bar->value();
    const TLogSync sync = FModel->Sync();
    const auto rows = static_cast<std::size_t>(FModel->rowCount());
    const std::size_t first = rows - static_cast<std::size_t>(sync.Added);
    std::size_t longest = FLongest;
    for (std::size_t row = first; row < rows; ++row) {
        const std::string_view line = FLines->Line(row);
        // Characters, not bytes: UTF-8 continuation bytes do not count.
        const auto characters = static_cast<std::size_t>(std::count_if(
            line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        longest = std::max(longest, characters);
    }
    if (longest > FLongest) {
        FLongest = longest;
        FitRows(FLongest);
    }
    if (followEnd)
        scrollToBottom();
    else if (sync.Removed > 0)
        // The lines the user looks at stay in view while the oldest go.
        bar->setValue(std::max(0, top - sync.Removed));
}

} // namespace zq::mainwindow
