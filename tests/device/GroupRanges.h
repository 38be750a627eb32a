#pragma once
// The groups of a record as (first, last) pairs, for compact expectations.

#include <utility>
#include <vector>

#include "VelquaSettings.h"

namespace zq::test {

using Ranges = std::vector<std::pair<int, int>>;

inline Ranges GroupRanges(const TVelquaSettings& S) {
    Ranges r;
    for (const auto& g : S.MBURHGroups)
        r.emplace_back(g.Lo, g.Hi);
    return r;
}

} // namespace zq::test
