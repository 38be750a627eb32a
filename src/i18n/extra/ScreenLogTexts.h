#pragma once
// Texts of the on-screen log's bound: the first line of a saved log whose oldest lines the
// screen no longer holds. %1 and %2 stand for the numbers the code fills in.

#include "i18n/LocExtraGroups.h"

namespace zq::i18n {

// SCREENLOG/DROPPED: %1 lines dropped, %2 the lines the screen keeps.
extern const TLocExtraGroupData kLocGroupScreenLog;

} // namespace zq::i18n
