#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace zq::widgets {

// An edit with its own caption label, kept together so that the pair moves, hides and is
// localized as one control (the label is what gets translated, never the edit text).
class TLabeledEdit : public QWidget {
    Q_OBJECT
public:
    enum class TLabelPosition { Above, Left };

    explicit TLabeledEdit(QWidget* parent = nullptr, TLabelPosition position = TLabelPosition::Above);

    QLabel* Label() const { return label_; }
    QLineEdit* Edit() const { return edit_; }

    QString LabelText() const;
    void SetLabelText(const QString& text);
    QString Text() const;
    void SetText(const QString& text);

private:
    QLabel* label_;
    QLineEdit* edit_;
};

} // namespace zq::widgets
