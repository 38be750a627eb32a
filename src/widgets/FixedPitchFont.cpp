#include "FixedPitchFont.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace zq::widgets {

QFont FixedPitchFont() {
    // Some platforms name none, and then any monospace family will do.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}

} // namespace zq::widgets
