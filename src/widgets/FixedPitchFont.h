#pragma once
// The desktop's fixed-pitch font, for lists whose columns must line up (the exchange log, the
// traffic monitor).

#include <QFont>

namespace zq::widgets {

QFont FixedPitchFont();

} // namespace zq::widgets
