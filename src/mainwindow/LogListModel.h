#pragma once
// The on-screen exchange log as a list model. A commissioning session can run for days at tens of
// lines a second, so the lines are not items: the model reads them by number from a compact store
// and makes a QString only for the rows a view paints. New lines reach the view in one insertion
// per batch (Sync), however many arrived since the last one; lines the store has dropped at its
// front leave the view in one removal with the same batch.

#include <QAbstractListModel>

#include <cstddef>
#include <functional>
#include <string_view>

namespace zq::mainwindow {

// Where the lines live: their count, each line as UTF-8 by number, and how many lines the store
// has dropped at its front (line i is the (Dropped + i)-th line; none when not given).
struct TLogLineSource {
    std::function<std::size_t()> Count;
    std::function<std::string_view(std::size_t)> Line;
    std::function<std::size_t()> Dropped = {};
};

// What one Sync did to the rows.
struct TLogSync {
    int Removed = 0; // at the top
    int Added = 0;   // at the end
};

class TLogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TLogListModel(TLogLineSource source, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Takes the lines the source dropped since the last call off the top (one removal) and shows
    // those it gained (one insertion); a source that was cleared resets the model.
    TLogSync Sync();
    // The source was emptied (and may have gained lines since): the model starts over.
    void Reset();
    // Rows the next Sync removes and adds.
    std::size_t Pending() const;

private:
    std::size_t SourceDropped() const;

    TLogLineSource FSource;
    int FRows = 0;
    // The source's dropped count the rows are numbered from: row r is source line
    // FDropped + r - SourceDropped() (gone, and shown empty, until the next Sync when below 0).
    std::size_t FDropped = 0;
};

} // namespace zq::mainwindow
