#pragma once
// The traffic ring as a list model: one row per entry, all of them or the problems only. The ring
// goes on recording at the wire's pace; the model takes its changes in batches (Sync): the entries
// it dropped leave with one removal, the new ones come with one insertion. Texts are made in
// data() for the rows painted only.

#include "session/traffic/TrafficRing.h"

#include <QAbstractListModel>

#include <cstdint>
#include <deque>

namespace zq::mainwindow {

class TTrafficListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class TFilter { All, Problems };

    explicit TTrafficListModel(const TTrafficRing& ring, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Drops the rows of entries the ring no longer holds and, unless held, shows its new ones.
    // Gives the number of rows added.
    int Sync();
    // Held: new entries wait (the ring records them all the same).
    void SetHeld(bool held) { Held_ = held; }
    [[nodiscard]] bool Held() const { return Held_; }

    void SetFilter(TFilter filter);
    [[nodiscard]] TFilter Filter() const { return Filter_; }
    // The texts' language changed: every row is drawn anew.
    void RefreshTexts();

    // The entry a row shows.
    [[nodiscard]] std::uint64_t SeqOf(int row) const;
    // The row of the entry, -1 when it is not shown.
    [[nodiscard]] int RowOf(std::uint64_t seq) const;
    // Characters of the longest line shown so far (an estimate from the entries' sizes).
    [[nodiscard]] int LongestLine() const { return Longest_; }

private:
    void Rebuild();
    bool Shows(std::uint64_t seq) const;
    void Measure(std::uint64_t seq);

    const TTrafficRing& Ring_;
    TFilter Filter_ = TFilter::All;
    bool Held_ = false;
    // All: the entries First_ .. End_ - 1 are rows. Problems: Seqs_ are the rows.
    std::uint64_t First_ = 0;
    std::uint64_t End_ = 0;
    std::deque<std::uint64_t> Seqs_;
    int Longest_ = 0;
};

} // namespace zq::mainwindow
