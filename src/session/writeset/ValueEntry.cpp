/*
 * Turns the text typed into the value entry dialog into register values. CheckValueEntry reads one
 * register of a plain kind within a range, and CheckFormatEntry reads the registers of a wider
 * format; both show a taken value back as text. A failed check stays not valid, with a count of
 * zero and no value text.
 */
#include "ValueEntry.h"

#include "Numbers.h"
#include "i18n/LocApplication.h"
#include "i18n/extra/DataFormatTexts.h"

namespace zq {

TValueCheck CheckValueEntry(std::string_view Text, const TValKindFlags& Flags, std::uint16_t Min,
                            std::uint16_t Max, std::string_view DecimalSeparator) {
    TValueCheck check;
    check.Valid = TextToRegValue(Text, Flags.Signed, Flags.Decimal1, Flags.Decimal2, Min, Max, check.Value);
    if (check.Valid) {
        check.ValueText = RegValueToText(check.Value, Flags.Signed, Flags.Decimal1, Flags.Decimal2,
                                         Flags.IsChar, DecimalSeparator);
        // A kind always fills exactly one register, so Registers[0] and Value hold the same word.
        check.Registers[0] = check.Value;
        check.Count = 1;
    }
    return check;
}

TValueCheck CheckFormatEntry(std::string_view Text, const TRegisterFormat& Format,
                             std::string_view DecimalSeparator) {
    TValueCheck check;
    const TValueTextResult result = TextToRegisters(Format, Text);
    if (!result.Ok()) {
        // A blank entry fails without a refusal, so the dialog shows no complaint for an empty
        // field.
        if (!TrimBlanks(Text).empty())
            check.Refusal =
                i18n::DataFormatText(*result.Error == TValueTextError::OutOfRange ? "ERRANGE" : "ERNOTNUM");
        return check;
    }
    check.Valid = true;
    check.Registers = result.Registers;
    check.Count = result.Count;
    check.Value = result.Registers[0];
    check.ValueText = RegistersToText(Format, result.View(), DecimalSeparator).value_or(std::string{});
    return check;
}

} // namespace zq
