/*
 * Shows the traffic ring's entries as rows by sequence number without copying them. In All mode
 * the rows are the range First_..End_-1; in Problems mode they are the ascending Seqs_. Sync must
 * be called to catch up with the ring: it removes rows of dropped entries first, then appends new
 * ones, each in one begin/end pair. Rebuild resets the model after a filter change, Measure grows
 * Longest_ as entries are taken in, and data builds text and colour only for the rows asked for.
 */
#include "TrafficListModel.h"

#include "i18n/LocApplication.h"
#include "session/traffic/TrafficText.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <climits>
#include <vector>

namespace zq::mainwindow {

namespace {

// Time, direction and blanks before the bytes or the note; a note is seldom longer than this.
constexpr int kLineHead = 16;
// Assumed length of an entry that is a note rather than bytes.
constexpr int kLongNote = 100;

} // namespace

TTrafficListModel::TTrafficListModel(const TTrafficRing& ring, QObject* parent)
    : QAbstractListModel(parent), Ring_(ring), First_(ring.FirstSeq()), End_(ring.FirstSeq()) {}

int TTrafficListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    const std::size_t rows = Filter_ == TFilter::All ? End_ - First_ : Seqs_.size();
    // Qt rows are int, so the count is capped at INT_MAX.
    return static_cast<int>(std::min<std::size_t>(rows, INT_MAX));
}

std::uint64_t TTrafficListModel::SeqOf(int row) const {
    return Filter_ == TFilter::All ? First_ + static_cast<std::uint64_t>(row) : Seqs_[static_cast<std::size_t>(row)];
}

int TTrafficListModel::RowOf(std::uint64_t seq) const {
    if (Filter_ == TFilter::All)
        return seq >= First_ && seq < End_ ? static_cast<int>(seq - First_) : -1;
    const auto found = std::lower_bound(Seqs_.begin(), Seqs_.end(), seq);
    // A binary search works because Seqs_ only ever gets increasing sequence numbers appended.
    return found != Seqs_.end() && *found == seq ? static_cast<int>(found - Seqs_.begin()) : -1;
}

QVariant TTrafficListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::uint64_t seq = SeqOf(index.row());
    // A row whose entry the ring already dropped, before Sync removed it, gives no data.
    if (seq < Ring_.FirstSeq() || seq >= Ring_.EndSeq())
        return {};
    const TTrafficRecord record = Ring_.At(seq);
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(TrafficLine(record, i18n::LocApplication));
    case Qt::ForegroundRole:
        switch (TrafficSeverity(*record.Entry)) {
        case TTrafficSeverity::Normal:
            return {};
        case TTrafficSeverity::Warning:
            return QBrush(QColor(160, 90, 0));
        case TTrafficSeverity::Error:
            return QBrush(QColor(192, 0, 0));
        }
        return {};
    default:
        return {};
    }
}

bool TTrafficListModel::Shows(std::uint64_t seq) const {
    return Filter_ == TFilter::All || TrafficSeverity(*Ring_.At(seq).Entry) != TTrafficSeverity::Normal;
}

void TTrafficListModel::Measure(std::uint64_t seq) {
    const TTrafficRecord record = Ring_.At(seq);
    const TTrafficEntryKind kind = record.Entry->Kind;
    const bool bytes = kind == TTrafficEntryKind::Sent || kind == TTrafficEntryKind::Received;
    // Three characters per byte: 8 bytes give 16 + 24 = 40 characters.
    const int body = bytes ? static_cast<int>(record.Bytes.size()) * 3 : kLongNote;
    Longest_ = std::max(Longest_, kLineHead + body);
}

int TTrafficListModel::Sync() {
    const std::uint64_t ringFirst = Ring_.FirstSeq();
    // Entries the ring dropped (its oldest, or all of them after Clear) leave first.
    if (Filter_ == TFilter::All) {
        if (ringFirst > First_) {
            // Only rows that exist are removed. With First_ 100, End_ 150 and the ring starting at
            // 200, 50 rows leave; then First_ and End_ jump to 200, since entries 150..199 were
            // never shown.
            const std::uint64_t gone = std::min(ringFirst, End_) - First_;
            if (gone > 0) {
                beginRemoveRows({}, 0, static_cast<int>(gone - 1));
                First_ += gone;
                endRemoveRows();
            }
            if (First_ < ringFirst)
                First_ = End_ = ringFirst;
        }
    } else {
        const auto kept = std::lower_bound(Seqs_.begin(), Seqs_.end(), ringFirst);
        if (kept != Seqs_.begin()) {
            beginRemoveRows({}, 0, static_cast<int>(kept - Seqs_.begin() - 1));
            Seqs_.erase(Seqs_.begin(), kept);
            endRemoveRows();
        }
        // In Problems mode First_ and End_ only mark which sequence numbers have been looked at.
        End_ = std::max(End_, ringFirst);
        First_ = std::max(First_, ringFirst);
    }
    // When held or with nothing new, only the removals above happen.
    if (Held_ || End_ >= Ring_.EndSeq())
        return 0;
    const std::uint64_t ringEnd = Ring_.EndSeq();
    if (Filter_ == TFilter::All) {
        const auto added = static_cast<int>(ringEnd - End_);
        beginInsertRows({}, rowCount(), rowCount() + added - 1);
        for (std::uint64_t seq = End_; seq < ringEnd; ++seq)
            Measure(seq);
        End_ = ringEnd;
        endInsertRows();
        return added;
    }
    std::vector<std::uint64_t> fresh;
    for (std::uint64_t seq = End_; seq < ringEnd; ++seq) {
        if (Shows(seq))
            fresh.push_back(seq);
    }
    End_ = ringEnd;
    // End_ moves on even when nothing was shown, so the same entries are not checked again.
    if (fresh.empty())
        return 0;
    beginInsertRows({}, rowCount(), rowCount() + static_cast<int>(fresh.size()) - 1);
    for (const std::uint64_t seq : fresh) {
        Measure(seq);
        Seqs_.push_back(seq);
    }
    endInsertRows();
    return static_cast<int>(fresh.size());
}

void TTrafficListModel::Rebuild() {
    beginResetModel();
    Seqs_.clear();
    First_ = Ring_.FirstSeq();
    // When held, End_ stays where it was, but never below the ring's first entry nor, after the
    // next line, past its end.
    End_ = Held_ ? std::max(End_, First_) : Ring_.EndSeq();
    End_ = std::min(End_, Ring_.EndSeq());
    for (std::uint64_t seq = First_; seq < End_; ++seq) {
        if (Filter_ == TFilter::Problems && Shows(seq))
            Seqs_.push_back(seq);
        Measure(seq);
    }
    endResetModel();
}

void TTrafficListModel::SetFilter(TFilter filter) {
    if (filter == Filter_)
        return;
    Filter_ = filter;
    Rebuild();
}

void TTrafficListModel::RefreshTexts() {
    // One change over all rows makes views ask data again and so get the texts in the new
    // language.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

} // namespace zq::mainwindow
