#pragma once
// Texts of the pause between reconnect tries: the event line while the connection waits, and
// what zq485cl-cli poll --forever says when it starts over after the tries are spent. %1, %2, ...
// stand for the numbers the code fills in.

#include "i18n/LocExtraGroups.h"

namespace zq::i18n {

// RECONNECT/PAUSE: %1 seconds, %2 the try, %3 the tries in all.
// RECONNECT/AGAIN: %1 seconds.
extern const TLocExtraGroupData kLocGroupReconnect;

} // namespace zq::i18n
