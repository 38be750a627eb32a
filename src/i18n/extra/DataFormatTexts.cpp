/*
 * Supplies the data-format group's texts as one constant array of key, Russian and English rows,
 * wrapped in a TLocExtraGroupData. The object is listed in kExtraTextGroups, so
 * RegisterExtraTextGroups registers it with no form, and code reads each text back through
 * LocExtraText.
 */
#include "i18n/extra/DataFormatTexts.h"

namespace zq::i18n {

namespace {

// Row order is the order RegisterExtraGroup gives the keys and both caption lists, so the three
// columns of a row stay together. LocExtraText's English fallback compares keys exactly, so
// callers must spell them as written here. Adjacent string literals, as in RWSNOCOILS, join into
// one text.
constexpr TLocExtraText kTexts[] = {
    {"TBHOLDING", "Регистры хранения", "Holding registers"},
    {"TBINPUT", "Входные регистры", "Input registers"},
    {"TBCOILS", "Катушки", "Coils"},
    {"TBDISCRETE", "Дискретные входы", "Discrete inputs"},
    {"TSINPUT", "Входные", "Input"},
    {"TSCOILS", "Катушки", "Coils"},
    {"TSDISCRETE", "Дискретные", "Discrete"},
    {"LGFREQRDIR", "Запрос на чтение входных регистров", "Request to read input registers"},
    {"LGFREQRDCO", "Запрос на чтение катушек", "Request to read coils"},
    {"LGFREQRDDI", "Запрос на чтение дискретных входов", "Request to read discrete inputs"},
    {"LGFREQWRCO", "Запрос на запись катушки", "Request to write to coil"},
    {"LGSREQRDIR", "Прочитать входные", "Read inputs"},
    {"LGSREQRDCO", "Прочитать катушки", "Read coils"},
    {"LGSREQRDDI", "Прочитать дискретные", "Read discrete"},
    {"LGSREQWRCO", "Записать катушку", "Write coil"},
    {"NOTAVAIL", "н/д", "n/a"},
    {"FMKIND", "Вид значения", "Value kind"},
    {"FMHEX", "Шестнадцатеричный", "Hexadecimal"},
    {"FMBIN", "Двоичный", "Binary"},
    {"FMU32", "Целый без знака, 32 бита", "Unsigned 32-bit"},
    {"FMI32", "Целый со знаком, 32 бита", "Signed 32-bit"},
    {"FMF32", "Вещественный, 32 бита", "Float 32-bit"},
    {"FMU64", "Целый без знака, 64 бита", "Unsigned 64-bit"},
    {"FMI64", "Целый со знаком, 64 бита", "Signed 64-bit"},
    {"FMF64", "Вещественный, 64 бита", "Float 64-bit"},
    {"WOABCD", "старшее слово первым", "high word first"},
    {"WOCDAB", "младшее слово первым", "low word first"},
    {"WOBADC", "байты переставлены", "bytes swapped"},
    {"WODCBA", "младшее первым, байты переставлены", "low first, bytes swapped"},
    {"LBFORMAT", "Формат", "Format"},
    {"LBORDER", "Порядок байтов", "Word order"},
    {"LBTABLE", "Таблица", "Table"},
    {"ERNOTNUM", "Это не число формата регистра", "Not a number of the register's format"},
    {"FN1", "чтение катушек", "Read Coils"},
    {"FN2", "чтение дискретных входов", "Read Discrete Inputs"},
    {"FN4", "чтение входных регистров", "Read Input Registers"},
    {"FN5", "запись катушки", "Write Single Coil"},
    {"FN15", "запись катушек", "Write Multiple Coils"},
    {"DBIT", "Бит", "Bit"},
    {"RDONLYTABLE", "Входные регистры и дискретные входы только читаются: записать их нельзя.",
     "Input registers and discrete inputs can only be read: they cannot be written."},
    {"RWSNOCOILS",
     "Катушки в файл набора (.rws) не записаны: он хранит только регистры хранения. Они остаются в наборе.",
     "Coils are not saved in the write set file (.rws): it holds holding registers only. They stay in the "
     "set."},
    {"ERRANGE", "Число вне диапазона формата регистра", "The number is outside the register's format"},
};

} // namespace

// The group name comes from kDataFormatGroup; Controls and Kinds keep their empty defaults, which
// marks a text group whose keys bind to no control.
const TLocExtraGroupData kDataFormatTexts{kDataFormatGroup, kTexts};

} // namespace zq::i18n
