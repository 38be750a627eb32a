#pragma once
// Transfer windows built the way the engine builds them, for the grid's helpers.

#include "engine/TransferWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zq::grid::test {

struct TWindows {
    engine::TMBRegPropertiesList Properties;
    std::vector<std::unique_ptr<engine::TMBUTransferWindow>> List;

    engine::TMBUTransferWindow& Add(std::uint16_t first, std::uint32_t count, const std::string& title = {},
                                    std::uint16_t offset = 0) {
        List.push_back(std::make_unique<engine::TMBUTransferWindow>(offset, first, count, Properties));
        List.back()->SetTitle(title);
        return *List.back();
    }
};

} // namespace zq::grid::test
