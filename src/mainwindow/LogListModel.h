#pragma once
// The on-screen exchange log as a list model. A commissioning session can run for days at tens of
// lines a second, so the lines are not items: the model reads them by number from a compact store
// and makes a QString only for the rows a view paints. New lines reach the view in one insertion
// per batch (Sync), however many arrived since the last one.

#include <QAbstractListModel>

#include <cstddef>
#include <functional>
#include <string_view>

namespace zq::mainwindow {

// Where the lines live: their count and each line as UTF-8 by number.
struct TLogLineSource {
    std::function<std::size_t()> Count;
    std::function<std::string_view(std::size_t)> Line;
};

class TLogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TLogListModel(TLogLineSource source, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Shows the lines the source gained since the last call (one insertion); a source that got
    // shorter (cleared) resets the model. Gives the number of rows added.
    int Sync();
    // The source was emptied (and may have gained lines since): the model starts over.
    void Reset();
    // Rows the source holds that the model does not show yet.
    std::size_t Pending() const;

private:
    TLogLineSource FSource;
    int FRows = 0;
};

} // namespace zq::mainwindow
