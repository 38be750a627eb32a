#pragma once
// The user's regional formats as the log and the status bar use them: the
// decimal separator, the short date and the long time (hours, minutes,
// seconds; never a time zone). The window gives the Qt system locale's; the
// core brings two of its own.

#include "DateTime.h"

#include <memory>
#include <string>

namespace zq {

class ILocaleFormat {
public:
    virtual ~ILocaleFormat() = default;
    [[nodiscard]] virtual std::string DecimalSeparator() const = 0;
    [[nodiscard]] virtual std::string ShortDate(TDateTime value) const = 0;
    [[nodiscard]] virtual std::string LongTime(TDateTime value) const = 0;
};

// "." and the dates and times as 2026-12-16 and 16:05:09: the same on every
// machine (tests, and whatever has no locale to follow).
class TPlainLocaleFormat final : public ILocaleFormat {
public:
    [[nodiscard]] std::string DecimalSeparator() const override { return "."; }
    [[nodiscard]] std::string ShortDate(TDateTime value) const override;
    [[nodiscard]] std::string LongTime(TDateTime value) const override;
};

// One shared plain format.
const ILocaleFormat& PlainLocaleFormat();

// The formats of the POSIX locale the environment names (LC_ALL, LC_NUMERIC,
// LC_TIME, LANG), read without changing the process's own locale. A locale
// that cannot be loaded reads as "C"; a %Z or %z in its time format is left
// out.
class TPosixLocaleFormat final : public ILocaleFormat {
public:
    TPosixLocaleFormat();
    ~TPosixLocaleFormat() override;
    TPosixLocaleFormat(const TPosixLocaleFormat&) = delete;
    TPosixLocaleFormat& operator=(const TPosixLocaleFormat&) = delete;

    [[nodiscard]] std::string DecimalSeparator() const override { return FDecimal; }
    [[nodiscard]] std::string ShortDate(TDateTime value) const override;
    [[nodiscard]] std::string LongTime(TDateTime value) const override;

private:
    std::string FDecimal;
    std::string FDateFormat;
    std::string FTimeFormat;
    void* FLocale = nullptr; // locale_t
};

} // namespace zq
