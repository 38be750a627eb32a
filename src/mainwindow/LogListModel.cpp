/*
 * A list model that numbers its rows from a line source. Rows are counted in FRows and mapped to
 * source lines through FDropped, the source's dropped count when the model last caught up. Sync
 * and Reset are the only places that change the rows and FDropped; data and Pending read the
 * source live in between. Until Sync runs, rows whose lines the store has dropped stay in the
 * model but show nothing.
 */
#include "LogListModel.h"

#include "widgets/QtText.h"

#include <algorithm>
#include <climits>

namespace zq::mainwindow {

TLogListModel::TLogListModel(TLogLineSource source, QObject* parent)
    : QAbstractListModel(parent), FSource(std::move(source)) {}

int TLogListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FRows;
}

std::size_t TLogListModel::SourceDropped() const {
    return FSource.Dropped ? FSource.Dropped() : 0;
}

QVariant TLogListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= FRows)
        return {};
    const std::size_t dropped = SourceDropped();
    const std::size_t number = FDropped + static_cast<std::size_t>(index.row());
    if (number < dropped || number - dropped >= FSource.Count())
        return {};
    return ToQString(FSource.Line(number - dropped));
}

std::size_t TLogListModel::Pending() const {
    const std::size_t count = FSource.Count();
    const std::size_t dropped = SourceDropped();
    // Capped at FRows: the model can remove no more rows than it has, even if the store dropped
    // more lines than were ever shown.
    const std::size_t removed =
        dropped > FDropped ? std::min<std::size_t>(dropped - FDropped, static_cast<std::size_t>(FRows)) : 0;
    const std::size_t kept = static_cast<std::size_t>(FRows) - removed;
    // Example: FRows 100, FDropped 0, source dropped 30 and count 120: removed 30, kept 70, added
    // 50, so 80 pending.
    return removed + (count > kept ? count - kept : 0);
}

void TLogListModel::Reset() {
    beginResetModel();
    FDropped = SourceDropped();
    FRows = static_cast<int>(std::min<std::size_t>(FSource.Count(), INT_MAX));
    endResetModel();
}

TLogSync TLogListModel::Sync() {
    TLogSync sync;
    const std::size_t dropped = SourceDropped();
    const std::size_t count = FSource.Count();
    // Cleared since: fewer lines dropped than before, or fewer lines in all than the rows show.
    if (dropped < FDropped || dropped + count < FDropped + static_cast<std::size_t>(FRows)) {
        Reset();
        return sync;
    }
    if (dropped > FDropped) {
        sync.Removed =
            static_cast<int>(std::min<std::size_t>(dropped - FDropped, static_cast<std::size_t>(FRows)));
        // The begin and end calls are skipped for zero, since a removal of no rows would give last
        // below first; FDropped still moves on.
        if (sync.Removed > 0)
            beginRemoveRows(QModelIndex(), 0, sync.Removed - 1);
        FRows -= sync.Removed;
        FDropped = dropped;
        if (sync.Removed > 0)
            endRemoveRows();
    }
    // A view addresses rows with int: lines beyond that stay in the store but are not shown.
    const int rows = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    // After the removal FRows equals the rows kept, so the insertion covers exactly the lines the
    // source gained past them.
    if (rows > FRows) {
        sync.Added = rows - FRows;
        beginInsertRows(QModelIndex(), FRows, rows - 1);
        FRows = rows;
        endInsertRows();
    }
    return sync;
}

} // namespace zq::mainwindow
