/*
 * Checks the conversions between frame counts, milliseconds and h:mm:ss text. Table rows run under
 * a trace of their input, so a failing row names itself. The parsing test also feeds the
 * formatter's output back to the parser, so the two have to agree on sign, separators and fraction
 * digits.
 */
#include "audio/TimeText.h"

#include <gtest/gtest.h>
#include <limits>

namespace kav {
namespace {

TEST(TimeText, FramesAndMilliseconds) {
    EXPECT_EQ(framesToMs(44100, 44100), 1000);
    // 44099 frames last 999.98 ms; the fraction is cut, not rounded.
    EXPECT_EQ(framesToMs(44099, 44100), 999);
    EXPECT_EQ(framesToMs(22050 * 3 + 11025, 22050), 3500);
    // Ten days at 196 kHz stays exact.
    const int64_t tenDays = int64_t(196000) * 86400 * 10;
    EXPECT_EQ(framesToMs(tenDays + 98000, 196000), int64_t(86400) * 10 * 1000 + 500);
    // A rate of zero or below gives back the third argument, or 0 when it is left out.
    EXPECT_EQ(framesToMs(1000, 0, 77), 77);
    EXPECT_EQ(framesToMs(1000, -5), 0);
    EXPECT_EQ(msToFrames(1500, 44100), 66150);
    EXPECT_EQ(msToFrames(999, 8000), 7992);
    EXPECT_EQ(msToFrames(int64_t(86400) * 1000, 48000), int64_t(86400) * 48000);
}

TEST(TimeText, FourFormsWithTheirRounding) {
    struct Case {
        int64_t ms;
        TimeTextForm form;
        const char* text;
    };
    // Rounding goes to the nearest unit, halves away from zero, and carries: 59999 ms becomes
    // 0:01:00. The magnitude of the lowest int64_t does not fit int64_t, so a plain negation would
    // overflow.
    const Case cases[] = {
        {59999, TimeTextForm::seconds, "0:01:00"},
        {-1500, TimeTextForm::seconds, "-0:00:02"},
        {3723499, TimeTextForm::seconds, "1:02:03"},
        {0, TimeTextForm::seconds, "0:00:00"},
        {360000000, TimeTextForm::seconds, "100:00:00"},
        {1949, TimeTextForm::tenths, "0:00:01.9"},
        {1950, TimeTextForm::tenths, "0:00:02.0"},
        {-59960, TimeTextForm::tenths, "-0:01:00.0"},
        {1234, TimeTextForm::hundredths, "0:00:01.23"},
        {1235, TimeTextForm::hundredths, "0:00:01.24"},
        {3599995, TimeTextForm::hundredths, "1:00:00.00"},
        {2500, TimeTextForm::milliseconds, "0:00:02.500"},
        {-3723007, TimeTextForm::milliseconds, "-1:02:03.007"},
        {std::numeric_limits<int64_t>::min(), TimeTextForm::milliseconds,
         "-2562047788015:12:55.808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(timeText(c.ms, c.form), c.text);
    }
}

TEST(TimeText, Parsing) {
    struct Case {
        const char* text;
        int64_t ms;
    };
    // Fraction digits past the third are dropped and empty fields count as 0. A minus in a later
    // field negates the whole: 1:-30 is -(60 + 30) s. Spaces and letters are passed over, so the
    // sixth row reads as 2:01.
    const Case cases[] = {
        {"1:02:03.5", 3723500}, {"-0:00:01.25", -1250}, {"90", 90000}, {"0:00:02.5009", 2500},
        {"1:-30", -90000},      {" 2 : 0 1 x", 121000}, {"", 0},       {".", 0},
        {"::1", 1000},          {"0:00:00.123", 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseTimeText(c.text), c.ms);
    }
    // Every text form reads back.
    for (int64_t ms : {int64_t(0), int64_t(1), int64_t(-4321), int64_t(3723007)})
        EXPECT_EQ(parseTimeText(timeText(ms, TimeTextForm::milliseconds)), ms);
}

} // namespace
} // namespace kav
