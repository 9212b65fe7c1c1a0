#pragma once
// The text of the "KAV Announcements Script" print-out: one block per announcement in list
// order, its name in brackets, its script, and its commence and expire dates as short dates
// in the order of the user's regional setting.
#include "core/Clock.h"

#include <span>
#include <string>
#include <string_view>

namespace kav {

enum class ShortDateOrder { monthDayYear, dayMonthYear, yearMonthDay };

// "%.2d/%.2d/%.2d" in that order, the year modulo 100; "YY" in place of a yearly date's
// year.
std::string shortDateText(Moment date, ShortDateOrder order);

// The block of one record, at most 32767 characters (the script is cut to fit).
std::string scriptPrintBlock(std::string_view record, ShortDateOrder order);

} // namespace kav
