/*
 * Builds the text block of one announcement: a bracketed name, the script, then the date lines
 * that are set. Head and tail are built first, because their sizes decide how much of the script
 * fits. Dates go through shortDateText, which treats yearly dates apart from real moments.
 */
#include "control/ScriptPrint.h"

#include "core/ItemDate.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "platform/LocalTime.h"

#include <cstdio>

namespace kav {
namespace {
constexpr size_t kMaxBlock = 32767;
}

std::string shortDateText(Moment date, ShortDateOrder order) {
    int y = 0, m = 0, d = 0;
    const bool yearly = isYearlyDate(date);
    if (yearly) {
        // Yearly dates count days from kYearlyFirst with 31 days to every month, so no calendar is
        // needed. Day 45 gives month 45 / 31 + 1 = 2 and day 45 % 31 + 1 = 15, the fifteenth of
        // February.
        const int64_t day = (date - kYearlyFirst) / 86400;
        m = int(day / 31 + 1);
        d = int(day % 31 + 1);
    } else {
        const auto f = platform::localFields(date);
        // A moment without local fields gives an empty text.
        if (!f) return {};
        y = f->year % 100;
        m = f->month;
        d = f->day;
    }
    char year[8];
    if (yearly)
        std::snprintf(year, sizeof year, "YY");
    else
        std::snprintf(year, sizeof year, "%.2d", y);
    char text[32];
    switch (order) {
    case ShortDateOrder::monthDayYear:
        std::snprintf(text, sizeof text, "%.2d/%.2d/%s", m, d, year);
        break;
    case ShortDateOrder::dayMonthYear:
        std::snprintf(text, sizeof text, "%.2d/%.2d/%s", d, m, year);
        break;
    case ShortDateOrder::yearMonthDay:
        std::snprintf(text, sizeof text, "%s/%.2d/%.2d", year, m, d);
        break;
    }
    return text;
}

std::string scriptPrintBlock(std::string_view record, ShortDateOrder order) {
    std::string head = "\r\n[" + itemDisplayName(record) + "]\r\n\r\n";
    std::string tail;
    const ItemScheduling s = itemScheduling(record);
    if (s.commence != kDateNotSet)
        tail += "* Commence: " + shortDateText(s.commence, order) + "\r\n";
    if (s.expire != kDateNotSet) tail += "* Expire: " + shortDateText(s.expire, order) + "\r\n";
    std::string script = readItemScript(record).value_or("");
    if (!script.empty()) script += "\r\n";
    // The sizes are unsigned: without the comparison, a head and tail over the limit would wrap to
    // a huge room and leave the script uncut.
    const size_t room =
        kMaxBlock > head.size() + tail.size() ? kMaxBlock - head.size() - tail.size() : 0;
    if (script.size() > room) script.resize(room);
    return head + script + tail;
}

} // namespace kav
