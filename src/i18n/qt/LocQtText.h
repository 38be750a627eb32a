#pragma once

#include "i18n/LocKind.h"

class QObject;

namespace zq::i18n {

// Writes a localized text where its placement says. A control of the wrong class for the
// placement, or an item or panel that does not exist, is left as it was.
void WriteLocText(QObject* control, const TLocPlacement& placement);

} // namespace zq::i18n
