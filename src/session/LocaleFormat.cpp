/*
 * Formats dates, times and the decimal separator either in a fixed plain style or by a POSIX
 * locale loaded with newlocale. TPosixLocaleFormat reads the separator and the date and time
 * formats once, in its constructor. ShortDate and LongTime then turn a TDateTime into a std::tm
 * and run strftime_l with the held locale, falling back to the plain format when no locale could
 * be loaded.
 */
#include "session/LocaleFormat.h"

#include <cstdio>
#include <ctime>

#include <langinfo.h>
#include <locale.h>

namespace zq {
namespace {

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Drops %Z and %z (with a blank before them) from a strftime format.
std::string WithoutTimeZone(std::string format) {
    // For "%H:%M:%S %Z" the blank and %Z are erased, leaving "%H:%M:%S"; i then restarts at the
    // point of the erase.
    for (std::size_t i = 0; i + 1 < format.size();) {
        if (format[i] == '%' && (format[i + 1] == 'Z' || format[i + 1] == 'z')) {
            std::size_t from = i;
            while (from > 0 && format[from - 1] == ' ')
                --from;
            format.erase(from, i + 2 - from);
            i = from;
        } else if (format[i] == '%') {
            // Any other conversion is skipped whole, so in "%%Z" the Z after a literal percent
            // stays.
            i += 2;
        } else {
            ++i;
        }
    }
    return format;
}

std::tm ToTm(TDateTime value) {
    const TDateTimeParts parts = DecodeDateTime(value);
    std::tm tm{};
    tm.tm_year = parts.Year - 1900;
    tm.tm_mon = parts.Month - 1;
    tm.tm_mday = parts.Day;
    tm.tm_hour = parts.Hour;
    tm.tm_min = parts.Minute;
    tm.tm_sec = parts.Second;
    tm.tm_isdst = -1;
    // Weekday and day of the year, for formats that name them.
    std::tm probe = tm;
    // timegm works on a copy and reads the fields as UTC, so no local time zone shifts them. tm
    // keeps its fields as given and takes only the weekday and the day of the year; when timegm
    // fails, both stay 0.
    if (timegm(&probe) != -1) {
        tm.tm_wday = probe.tm_wday;
        tm.tm_yday = probe.tm_yday;
    }
    return tm;
}

std::string Format(const std::string& format, TDateTime value, locale_t locale) {
    if (format.empty())
        return {};
    const std::tm tm = ToTm(value);
    char text[256];
    // strftime_l returns 0 when the result does not fit in 256 characters, which gives an empty
    // string.
    const std::size_t n = strftime_l(text, sizeof text, format.c_str(), &tm, locale);
    return std::string(text, n);
}

} // namespace

std::string TPlainLocaleFormat::ShortDate(TDateTime value) const {
    const TDateTimeParts p = DecodeDateTime(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.Year, p.Month, p.Day);
    return text;
}

std::string TPlainLocaleFormat::LongTime(TDateTime value) const {
    const TDateTimeParts p = DecodeDateTime(value);
    return TwoDigits(p.Hour) + ":" + TwoDigits(p.Minute) + ":" + TwoDigits(p.Second);
}

const ILocaleFormat& PlainLocaleFormat() {
    static const TPlainLocaleFormat plain;
    return plain;
}

TPosixLocaleFormat::TPosixLocaleFormat() {
    // An empty name takes the locale from the environment; the process's global locale is not
    // touched.
    locale_t locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    FLocale = locale;
    // With neither locale loaded, ShortDate and LongTime use the plain format.
    if (!locale) {
        FDecimal = ".";
        FDateFormat = "%m/%d/%y";
        FTimeFormat = "%H:%M:%S";
        return;
    }
    FDecimal = nl_langinfo_l(RADIXCHAR, locale);
    if (FDecimal.empty())
        FDecimal = ".";
    FDateFormat = nl_langinfo_l(D_FMT, locale);
    FTimeFormat = WithoutTimeZone(nl_langinfo_l(T_FMT, locale));
}

TPosixLocaleFormat::~TPosixLocaleFormat() {
    if (FLocale)
        freelocale(static_cast<locale_t>(FLocale));
}

std::string TPosixLocaleFormat::ShortDate(TDateTime value) const {
    if (!FLocale)
        return PlainLocaleFormat().ShortDate(value);
    return Format(FDateFormat, value, static_cast<locale_t>(FLocale));
}

std::string TPosixLocaleFormat::LongTime(TDateTime value) const {
    if (!FLocale)
        return PlainLocaleFormat().LongTime(value);
    return Format(FTimeFormat, value, static_cast<locale_t>(FLocale));
}

} // namespace zq
