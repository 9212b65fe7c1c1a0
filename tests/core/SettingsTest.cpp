/*
 * Checks the settings getters and setters against a file in a temporary folder: first the defaults
 * when the file is missing, then odd stored values and the text the setters write.
 */
#include "core/Settings.h"

#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(Settings, GettersGiveTheTableDefaultsOnAMissingFile) {
    test::TempFolder dir("settings");
    std::string f = dir.file("settings.ini");
    EXPECT_EQ(masterVolume(f), 0);
    EXPECT_TRUE(sequenceEnabled(f));
    EXPECT_EQ(sequenceIntervalRawSecs(f), 30);
    EXPECT_TRUE(sequencePlayFromStart(f));
    EXPECT_EQ(sequenceIntervalSecs(f), 30);
    EXPECT_TRUE(autoSelectMusic(f));
    EXPECT_FALSE(playlistLoop(f));
    EXPECT_EQ(playlistDir(f), "");
    // With nothing stored, this folder setting falls back to the current working directory,
    // whereas playlistDir stays empty.
    EXPECT_EQ(wavInDir(f), std::filesystem::current_path().string());
    EXPECT_EQ(extMusicLevel(f), 0);
    EXPECT_FALSE(micPageEnabled(f));
    EXPECT_EQ(micPageChannel(f), 0);
    EXPECT_EQ(micPageLevel(f), 0);
    EXPECT_FALSE(micPageOn(f));
    EXPECT_FALSE(compressorOn(f));
    EXPECT_EQ(compressorThreshold(f), -6);
    EXPECT_FALSE(multibandOn(f));
    EXPECT_EQ(multibandBass(f), 0);
    EXPECT_EQ(multibandTreble(f), 0);
    EXPECT_FALSE(trayNotifyDisabled(f));
    EXPECT_EQ(securityCode(f), 0);
    // Reading must not create the file.
    EXPECT_FALSE(std::filesystem::exists(f));
}

TEST(Settings, SettersWriteTheirKeysAndTheTableEdgeCasesRead) {
    test::TempFolder dir("settings");
    std::string f = dir.file("settings.ini");
    {
        std::ofstream out(f, std::ios::binary);
        out << "[settings]\r\nsequenceintervalrawsecs=abc\r\ncompressorthres=\r\n"
               "multibandtreb=+6dB\r\n[security]\r\ncode=12\r\n";
    }
    // Text that is not a number reads as 0; the default of 30 applies when the key is missing.
    EXPECT_EQ(sequenceIntervalRawSecs(f), 0);
    EXPECT_EQ(compressorThreshold(f), -6); // empty: the default
    // A leading plus sign and the dB suffix are accepted.
    EXPECT_EQ(multibandTreble(f), 6);
    EXPECT_EQ(securityCode(f), 12);

    ASSERT_TRUE(setMasterVolume(f, -127));
    ASSERT_TRUE(setExtMusicLevel(f, -126));
    ASSERT_TRUE(setSequenceEnabled(f, false));
    ASSERT_TRUE(setWavInDir(f, "/srv/audio"));
    ASSERT_TRUE(setMicPageOn(f, true));
    ASSERT_TRUE(setSequenceIntervalSecs(f, 95));
    // -127 has a text form of its own and must read back as -127; -126 is written as an ordinary
    // number.
    EXPECT_EQ(iniGetRaw(f, "settings", "mastervolume"), "--dB");
    EXPECT_EQ(iniGetRaw(f, "settings", "extmusiclev"), "-126dB");
    EXPECT_EQ(iniGetRaw(f, "settings", "sequence"), "false");
    EXPECT_EQ(masterVolume(f), -127);
    EXPECT_FALSE(sequenceEnabled(f));
    EXPECT_EQ(wavInDir(f), "/srv/audio");
    EXPECT_TRUE(micPageOn(f));
    EXPECT_EQ(sequenceIntervalSecs(f), 95);
}

} // namespace
} // namespace kav
