#include "RtuTexts.h"

#include <array>
#include <cstdint>

namespace zq::i18n {

namespace {

constexpr TLocExtraText kTexts[] = {
    // A failed exchange of its own: Error (link) "CRC error".
    {"CNECRC", "ошибка CRC", "CRC error"},
    // Named in the log's header line of an RTU connection.
    {"PROTOCOLRTU", "Modbus RTU поверх TCP", "Modbus RTU over TCP"},
};

constexpr TLocExtraText kFormTexts[] = {
    {"LBPROTOCOL", "Протокол", "Protocol"},
    {"CBPROTOCOLTCP", "Modbus TCP", "Modbus TCP"},
    {"CBPROTOCOLRTU", "Modbus RTU поверх TCP", "Modbus RTU over TCP"},
};
constexpr std::array<std::string_view, 3> kFormControls = {"lbMBBProtocol", "cbMBBProtocol", "cbMBBProtocol"};
// A label's caption, then combo box items 0 and 1.
constexpr std::array<std::uint8_t, 3> kFormKinds = {1, 26, 27};

} // namespace

const TLocExtraGroupData kRtuTexts{kRtuTextGroup, kTexts};
const TLocExtraGroupData kRtuSettingsForm{"WSETPROTOCOL", kFormTexts, kFormControls, kFormKinds};

} // namespace zq::i18n
