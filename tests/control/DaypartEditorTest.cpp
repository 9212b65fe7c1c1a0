// The Daypart Volume Control dialog's rows and fields over the settings file.
#include "control/DaypartEditor.h"

#include "core/SettingKeys.h"
#include "schedule/Dayparts.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Checks the way between stored dayparts and what the dialog shows: entries are set through the
// schedule functions and read back as row text and fields, or saved from fields and read back as
// stored values. Each test has a settings file in its own temporary folder.
class DaypartEditorTest : public ::testing::Test {
protected:
    test::TempFolder temp_{"daypart"};
    std::string f_ = temp_.file("settings.ini");
};

TEST_F(DaypartEditorTest, RowTextsAndFieldsOfEntries) {
    const int i = addDaypart(f_);
    EXPECT_EQ(daypartRowText(f_, i), "From 00:00:00 to 24:00:00 - Volume: 0dB");
    setDaypartStart(f_, i, 22 * 3600);
    setDaypartEnd(f_, i, 6 * 3600 + 30);
    setDaypartVolume(f_, i, -10);
    // Masks count from Sunday at bit 0, boxes from Monday at index 0. So bit 0 lands in the last
    // box and bit 1 in the first.
    setDaypartDays(f_, i, 0b0000011); // Sunday and Monday
    EXPECT_EQ(daypartRowText(f_, i), "From 22:00:00 to 06:00:30 - Volume: -10dB");
    DaypartFields fields = daypartFields(f_, i);
    EXPECT_EQ(fields.from, "22:00:00");
    EXPECT_EQ(fields.to, "06:00:30");
    EXPECT_EQ(fields.volume, -10);
    EXPECT_FALSE(fields.mute);
    // Mon Tue Wed Thu Fri Sat Sun
    EXPECT_EQ(fields.days, (std::array<bool, 7>{true, false, false, false, false, false, true}));

    setDaypartVolume(f_, i, kDbSilence);
    EXPECT_EQ(daypartRowText(f_, i), "From 22:00:00 to 06:00:30 - Volume: Off");
    fields = daypartFields(f_, i);
    EXPECT_TRUE(fields.mute);
    EXPECT_EQ(fields.volume, kDaypartSliderMin);
}

TEST_F(DaypartEditorTest, SavingParsesTimesAndTakesMuteOverTheSlider) {
    const int i = addDaypart(f_);
    DaypartFields fields;
    fields.from = "7:5";
    fields.to = "25:00:00"; // beyond the day: stored as typed
    fields.volume = 6;
    // Boxes 5 and 6 become bit 6 for Saturday and bit 0 for Sunday, hence 0b1000001.
    fields.days = {false, false, false, false, false, true, true}; // Sat, Sun
    saveDaypartFields(f_, i, fields);
    EXPECT_EQ(daypartStart(f_, i), 7 * 3600 + 5 * 60);
    EXPECT_EQ(daypartEnd(f_, i), 25 * 3600);
    EXPECT_EQ(daypartVolume(f_, i), 6);
    EXPECT_EQ(daypartDays(f_, i), 0b1000001);

    // The volume field still holds 6, yet silence is stored. Text that is no time is stored as 0,
    // midnight.
    fields.mute = true;
    fields.from = "nonsense";
    saveDaypartFields(f_, i, fields);
    EXPECT_EQ(daypartVolume(f_, i), kDbSilence);
    EXPECT_EQ(daypartStart(f_, i), 0);
}

TEST_F(DaypartEditorTest, DayBoxesAndMasksRoundTrip) {
    for (int mask = 0; mask < 128; ++mask) EXPECT_EQ(daypartDayMask(daypartDayBoxes(mask)), mask);
    // Bit 7 has no box, so 255 gives the same seven boxes as 127.
    EXPECT_EQ(daypartDayBoxes(255), daypartDayBoxes(127));
}

} // namespace
} // namespace kav
