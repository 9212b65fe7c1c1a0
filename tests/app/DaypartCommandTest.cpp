#include "schedule/Dayparts.h"
#include "tests/app/ToolRunner.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace kav::test {
namespace {

ToolRun runDaypart(const std::string& file, const std::string& when) {
    return runTool({"daypart", file, when});
}

class DaypartCommand : public ::testing::Test {
protected:
    void SetUp() override {
        iniSetDb(file, "settings", "mastervolume", 2);
        // Weekday nights -10 dB; Saturday afternoons +6 dB.
        int night = addDaypart(file);
        setDaypartStart(file, night, 22 * 3600);
        setDaypartEnd(file, night, 6 * 3600);
        setDaypartDays(file, night, 0b0111110);
        setDaypartVolume(file, night, -10);
        int saturday = addDaypart(file);
        setDaypartStart(file, saturday, 14 * 3600);
        setDaypartEnd(file, saturday, 18 * 3600);
        setDaypartDays(file, saturday, 1 << 6);
        setDaypartVolume(file, saturday, 6);
    }
    TempFolder folder{"daypartcmd"};
    std::string file = folder.file("settings.ini");
};

TEST_F(DaypartCommand, PrintsVolumeAndSecondsToTheNextBoundary) {
    const struct {
        const char* when;
        const char* out;
    } cases[] = {
        {"2024-05-06 23:30:00", "-8\t300\n"}, // Monday night
        {"2024-05-07 05:58:00", "-8\t120\n"}, // Tuesday, two minutes before the end
        {"2024-05-07 06:00:00", "2\t300\n"},
        {"2024-05-11 13:58:00", "2\t120\n"}, // Saturday, the boost starts at 14:00
        {"2024-05-11 15:00:00", "8\t300\n"},
        {"2024-05-12 13:58:00", "2\t300\n"}, // Sunday: neither entry applies
        {"2024-02-29 21:59:59", "2\t1\n"},   // leap day, a Thursday
    };
    for (const auto& c : cases) {
        ToolRun run = runDaypart(file, c.when);
        EXPECT_EQ(run.status, 0) << c.when;
        EXPECT_EQ(run.out, c.out) << c.when;
    }
}

TEST_F(DaypartCommand, BadArgumentsExitTwoWithAMessage) {
    for (const char* when : {"2024-05-06", "2024-05-06 24:00:00", "2023-02-29 10:00:00",
                             "2024/05/06 10:00:00", "2024-05-06 1a:00:00", ""}) {
        ToolRun run = runDaypart(file, when);
        EXPECT_EQ(run.status, 2) << when;
        EXPECT_NE(run.out.find("kav-tool: bad time"), std::string::npos) << run.out;
    }
    ToolRun missing = runDaypart(folder.file("none.ini"), "2024-05-06 10:00:00");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("no settings file"), std::string::npos) << missing.out;
}

} // namespace
} // namespace kav::test
