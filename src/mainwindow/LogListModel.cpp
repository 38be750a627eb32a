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

QVariant TLogListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= FRows)
        return {};
    const std::string_view line = FSource.Line(static_cast<std::size_t>(index.row()));
    return ToQString(line);
}

std::size_t TLogListModel::Pending() const {
    const std::size_t count = FSource.Count();
    return count > static_cast<std::size_t>(FRows) ? count - static_cast<std::size_t>(FRows) : 0;
}

void TLogListModel::Reset() {
    beginResetModel();
    FRows = static_cast<int>(std::min<std::size_t>(FSource.Count(), INT_MAX));
    endResetModel();
}

int TLogListModel::Sync() {
    // A view addresses rows with int: lines beyond that stay in the store but are not shown.
    const std::size_t count = std::min<std::size_t>(FSource.Count(), INT_MAX);
    const int rows = static_cast<int>(count);
    if (rows < FRows) {
        beginResetModel();
        FRows = rows;
        endResetModel();
        return 0;
    }
    if (rows == FRows)
        return 0;
    const int added = rows - FRows;
    beginInsertRows(QModelIndex(), FRows, rows - 1);
    FRows = rows;
    endInsertRows();
    return added;
}

} // namespace zq::mainwindow
