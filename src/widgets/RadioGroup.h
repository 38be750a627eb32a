#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace zq::widgets {

// A framed set of mutually exclusive choices built from a list of item texts, with the choice
// read and set by index; -1 means nothing is chosen.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    // Rebuilds the buttons; the choice is cleared.
    void SetItems(const QStringList& items);
    QStringList Items() const;
    int ItemCount() const { return static_cast<int>(buttons_.size()); }
    // An index without an item is ignored.
    void SetItemText(int index, const QString& text);
    QRadioButton* Button(int index) const;

    // Items fill the columns top to bottom, left to right.
    void SetColumns(int columns);
    int Columns() const { return columns_; }

    int ItemIndex() const;
    // An index out of range clears the choice.
    void SetItemIndex(int index);

signals:
    void ItemIndexChanged(int index);

private:
    void Arrange();

    QButtonGroup* group_;
    QGridLayout* grid_;
    QList<QRadioButton*> buttons_;
    int columns_ = 1;
};

} // namespace zq::widgets
