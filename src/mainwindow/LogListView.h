#pragma once
// The on-screen exchange log: a list view over the lines of a TLogLines, in the desktop's
// fixed-pitch font. Lines may be appended at any rate; the view takes them in batches when the
// event loop runs (or at Flush) and follows the end while the user looks at it.

#include <QListView>
#include <QTimer>

#include <cstddef>

namespace zq {
class TLogLines;
}

namespace zq::mainwindow {

class TLogListModel;

class TLogListView : public QListView {
    Q_OBJECT
public:
    explicit TLogListView(QWidget* parent = nullptr);

    // The lines to show; they must outlive the view, or be replaced first.
    void SetLines(const TLogLines* lines);
    // The store gained a line: it shows with the next batch.
    void LineAdded();
    // The store was emptied.
    void LinesCleared();
    // Shows the lines appended so far at once (the event loop does it otherwise).
    void Flush();
    TLogListModel* LogModel() const { return FModel; }

    // The first row in view (0 when empty).
    int TopIndex() const;

private:
    // A batch costs the view a relayout and a repaint, and with many rows a pass over all of them:
    // batches come a few times a second at most, less often still the longer the log is (a
    // million lines). Lines that keep coming every few milliseconds cost one batch, not many.
    int BatchDelayMs() const;
    // Rows as wide as a line of this many characters, as high as the font's line.
    void FitRows(std::size_t characters);

    const TLogLines* FLines = nullptr;
    // Characters of the longest line shown since the last clearing.
    std::size_t FLongest = 0;
    TLogListModel* FModel;
    QTimer FBatch;
};

} // namespace zq::mainwindow
