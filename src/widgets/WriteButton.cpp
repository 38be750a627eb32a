/*
 * Gives a button a bold font and a dark red caption in the Active and Inactive palette groups,
 * while Disabled keeps the style's color.
 */
#include "WriteButton.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPushButton>

namespace zq::widgets {

void MarkAsWriteButton(QPushButton& Button) {
    QFont bold = Button.font();
    bold.setBold(true);
    Button.setFont(bold);
    QPalette red = Button.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        red.setColor(group, QPalette::ButtonText, QColor(0xC0, 0, 0));
    Button.setPalette(red);
}

} // namespace zq::widgets
