#include "core/SettingKeys.h"

#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kav {
namespace {

// Each type of key as the table writes and reads it: the default on a missing file (which
// a read does not create), what a write puts in the file, and the edge cases of reading.
TEST(SettingKeys, KeysReadTheirDefaultsAndWriteTheirFormsByType) {
    test::TempFolder dir("keys");
    const std::string f = dir.file("settings.ini");
    EXPECT_EQ(readKey(f, setting::masterVolume), 0);
    EXPECT_TRUE(readKey(f, setting::sequence));
    EXPECT_EQ(readKey(f, setting::sequenceIntervalRawSecs), 30);
    EXPECT_EQ(readKey(f, setting::compressorThreshold), -6);
    EXPECT_EQ(readKey(f, setting::textAlign), "left");
    EXPECT_EQ(readKey(f, setting::autoTimeOfDay), 3 * 3600);
    EXPECT_EQ(readKey(f, setting::musicVolume, 5), -3);
    EXPECT_EQ(readKey(f, setting::daypartEnd, 2), 86400);
    EXPECT_EQ(readKey(f, setting::makePackFtpFolder), "\\");
    EXPECT_FALSE(std::filesystem::exists(f));

    ASSERT_TRUE(writeKey(f, setting::masterVolume, -127));
    ASSERT_TRUE(writeKey(f, setting::sequence, false));
    ASSERT_TRUE(writeKey(f, setting::wavInDir, "/srv/audio"));
    ASSERT_TRUE(writeKey(f, setting::autoTimeOfDay, 4 * 3600 + 5));
    ASSERT_TRUE(writeKey(f, setting::musicVolume, 5, -12));
    ASSERT_TRUE(writeKey(f, setting::daypartStart, 3, 22 * 3600));
    ASSERT_TRUE(writeKey(f, setting::securityCode, 12));
    EXPECT_EQ(iniGetRaw(f, "settings", "mastervolume"), "--dB");
    EXPECT_EQ(iniGetRaw(f, "settings", "sequence"), "false");
    EXPECT_EQ(iniGetRaw(f, "ftp", "autotimeofday"), "04:00:05");
    EXPECT_EQ(iniGetRaw(f, "zones", "musicvolume5"), "-12dB");
    EXPECT_EQ(iniGetRaw(f, "daypart", "daypart3start"), "22:00:00");
    EXPECT_EQ(iniGetRaw(f, "security", "code"), "12");
    EXPECT_EQ(readKey(f, setting::wavInDir), "/srv/audio");
    EXPECT_FALSE(readKey(f, setting::sequence));
    EXPECT_EQ(readKey(f, setting::musicVolume, 5), -12);
    EXPECT_EQ(readKey(f, setting::musicVolume, 4), -3);

    {
        std::ofstream out(f, std::ios::binary);
        out << "[settings]\r\nsequenceintervalrawsecs=abc\r\ncompressorthres=\r\n"
               "multibandtreb=+6dB\r\nsequence=True\r\n";
    }
    EXPECT_EQ(readKey(f, setting::sequenceIntervalRawSecs), 0);
    EXPECT_EQ(readKey(f, setting::compressorThreshold), -6); // empty: the default
    EXPECT_EQ(readKey(f, setting::multibandTreble), 6);
    EXPECT_FALSE(readKey(f, setting::sequence)); // only a lower-case "t" is true
}

} // namespace
} // namespace kav
