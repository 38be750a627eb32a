#pragma once
// A dialog's keyboard order, set in one list instead of pair by pair.

#include <QWidget>
#include <initializer_list>
#include <span>

namespace zq::widgets {

// Tab moves through the widgets in this order; null entries (controls a
// window does not have) are skipped.
inline void SetTabChain(std::span<QWidget* const> Order) {
    QWidget* previous = nullptr;
    for (QWidget* widget : Order) {
        if (widget == nullptr)
            continue;
        if (previous != nullptr)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

inline void SetTabChain(std::initializer_list<QWidget*> Order) {
    SetTabChain(std::span<QWidget* const>(Order.begin(), Order.size()));
}

} // namespace zq::widgets
