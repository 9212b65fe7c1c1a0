// The blocks of the announcements' script print-out.
#include "control/ScriptPrint.h"

#include "core/ItemDate.h"
#include "core/ItemFiles.h"
#include "tests/control/LibraryTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Checks the two steps of the print-out: shortening a date in the user's field order, and joining
// name, script and expiry date into one block of limited length. The fixture supplies the zone and
// the announcement's files.
TEST(ScriptPrint, ShortDatesInTheUsersOrderWithYYForAYearlyDate) {
    test::ControllerFixture f; // UTC
    const Moment full = *parseItemDate("24/12/26-10:00:00");
    // YY in place of the year survives parsing: it comes out again where the order puts the year.
    const Moment yearly = *parseItemDate("24/12/YY-10:00:00");
    EXPECT_EQ(shortDateText(full, ShortDateOrder::monthDayYear), "12/24/26");
    EXPECT_EQ(shortDateText(full, ShortDateOrder::dayMonthYear), "24/12/26");
    EXPECT_EQ(shortDateText(full, ShortDateOrder::yearMonthDay), "26/12/24");
    EXPECT_EQ(shortDateText(yearly, ShortDateOrder::monthDayYear), "12/24/YY");
    EXPECT_EQ(shortDateText(yearly, ShortDateOrder::yearMonthDay), "YY/12/24");
}

TEST(ScriptPrint, ABlockHoldsTheNameTheScriptAndTheDatesSet) {
    test::ControllerFixture f;
    const std::string r = f.announcement("Big Sale", 1.0);
    // Without a script or dates the block is the heading and an empty line.
    EXPECT_EQ(scriptPrintBlock(r, ShortDateOrder::dayMonthYear), "\r\n[Big Sale]\r\n\r\n");
    writeItemScript(r, "Everything half price!");
    setItemExpire(r, *parseItemDate("31/12/26-00:00:00"));
    EXPECT_EQ(scriptPrintBlock(r, ShortDateOrder::dayMonthYear),
              "\r\n[Big Sale]\r\n\r\nEverything half price!\r\n* Expire: 31/12/26\r\n");
    // A long script is cut so that the block stays within 32767 characters, dates kept.
    writeItemScript(r, std::string(60000, 'x'));
    const std::string block = scriptPrintBlock(r, ShortDateOrder::dayMonthYear);
    EXPECT_EQ(block.size(), 32767u);
    EXPECT_EQ(block.substr(block.size() - 20), "* Expire: 31/12/26\r\n");
}

} // namespace
} // namespace kav
