#pragma once
// Size and time texts in the user's locale.
#include <chrono>
#include <cstdint>
#include <string>

namespace penwick {

// How numbers are written in the user's locale.
struct TNumberFormat {
    std::string Decimal = ".";
    std::string Thousands = ",";
};
TNumberFormat SystemNumberFormat();

// "0 Byte"; below 1 MiB kilobytes with one decimal and thousands separators ("1,023.9 KB"); below
// 1 GiB megabytes (whole above 9, else one decimal); above, whole gigabytes. A trailing ",0" before
// the unit is dropped ("3,0 KB" -> "3 KB"). A negative size gives "n.a.".
std::string FileSizeText(std::int64_t size);
std::string FileSizeText(std::int64_t size, const TNumberFormat& format);

// "dddd, dd. mmmm, yyyy hh:nn:ss" with the day and month names of the user's locale; the calendar
// fields are those of the time itself (UTC), with no time-zone shift.
std::string FileTimeText(std::chrono::system_clock::time_point time);

}  // namespace penwick
