#include "ValueEntry.h"

namespace zq {

TValueCheck CheckValueEntry(std::string_view Text, const TValKindFlags& Flags, std::uint16_t Min,
                            std::uint16_t Max, std::string_view DecimalSeparator) {
    TValueCheck check;
    check.Valid = TextToRegValue(Text, Flags.Signed, Flags.Decimal1, Flags.Decimal2, Min, Max, check.Value);
    if (check.Valid)
        check.ValueText = RegValueToText(check.Value, Flags.Signed, Flags.Decimal1, Flags.Decimal2,
                                         Flags.IsChar, DecimalSeparator);
    return check;
}

} // namespace zq
