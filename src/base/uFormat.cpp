/*
 * Builds file size and date texts using the number and time conventions of the user's locale.
 * FileSizeText picks a unit by size and formats one decimal through snprintf. It then swaps in the
 * locale's separators through oneDecimal and withThousands. FileTimeText formats UTC calendar
 * fields with the locale's day and month names.
 */
#include "base/uFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <ctime>

namespace penwick {

namespace {

std::string withThousands(const std::string& digits, const std::string& sep) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // "1234" becomes "1,234".
        if (i && (n - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

std::string oneDecimal(double value, const TNumberFormat& fmt, bool thousands) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    std::string s = buf;
    const auto dot = s.find('.');
    // The %.1f output always has a '.', so splitting at it gives the whole part and exactly one
    // fractional digit.
    std::string whole = s.substr(0, dot), frac = s.substr(dot + 1);
    return (thousands ? withThousands(whole, fmt.Thousands) : whole) + fmt.Decimal + frac;
}

}  // namespace

TNumberFormat SystemNumberFormat() {
    TNumberFormat fmt;
    // The empty locale name takes the numeric conventions from the environment.
    locale_t loc = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!loc) return fmt;
    const char* dec = ::nl_langinfo_l(RADIXCHAR, loc);
    const char* sep = ::nl_langinfo_l(THOUSEP, loc);
    if (dec && *dec) fmt.Decimal = dec;
    // An empty decimal mark is ignored and "." stays, but an empty thousands separator is kept,
    // which gives ungrouped digits.
    if (sep) fmt.Thousands = sep;
    ::freelocale(loc);
    return fmt;
}

std::string FileSizeText(std::int64_t size) { return FileSizeText(size, SystemNumberFormat()); }

std::string FileSizeText(std::int64_t size, const TNumberFormat& fmt) {
    if (size < 0) return "n.a.";
    if (size == 0) return "0 Byte";
    std::string s;
    constexpr std::int64_t MiB = 1 << 20, GiB = 1 << 30;
    if (size < MiB) {
        // Example: 1536 bytes are 1.5 KB and give "1.5 KB"; with a "," decimal mark, 3072 bytes
        // give "3,0 KB", which the step below shortens.
        s = oneDecimal(double(size) / 1024.0, fmt, true) + " KB";
    } else if (size < GiB) {
        const double mb = double(size) / double(MiB);
        const double whole = std::nearbyint(mb);  // ties to even
        // Rounding decides the form: 9.4 MiB rounds to 9 and stays "9.4 MB", while 9.6 MiB rounds
        // to 10 and becomes "10 MB".
        s = whole > 9 ? std::to_string(static_cast<long long>(whole)) + " MB" : oneDecimal(mb, fmt, false) + " MB";
    } else {
        s = std::to_string(static_cast<long long>(std::nearbyint(double(size) / double(GiB)))) + " GB";
    }
    // Only a "," decimal mark is checked here: "3,0 KB" loses its ",0" and becomes "3 KB", while
    // "3.0 KB" is kept.
    if (s.size() >= 5 && s[s.size() - 4] == '0' && s[s.size() - 5] == ',') s.erase(s.size() - 5, 2);
    return s;
}

std::string FileTimeText(std::chrono::system_clock::time_point time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm fields{};
    // gmtime_r gives the UTC fields, so no time-zone shift is applied.
    if (!::gmtime_r(&t, &fields)) return {};
    char buf[256];
    locale_t loc = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    std::size_t n;
    if (loc) {
        n = ::strftime_l(buf, sizeof buf, "%A, %d. %B, %Y %H:%M:%S", &fields, loc);
        ::freelocale(loc);
    } else {
        // Without a locale object, strftime uses the program's current global locale.
        n = std::strftime(buf, sizeof buf, "%A, %d. %B, %Y %H:%M:%S", &fields);
    }
    // strftime returns 0 when the text does not fit, which gives an empty string.
    return std::string(buf, n);
}

}  // namespace penwick
