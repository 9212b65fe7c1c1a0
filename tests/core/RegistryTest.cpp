/*
 * Checks the text store behind the registry-style settings: how the instance name picks the branch
 * file, and how strings, numbers and booleans are written and read back.
 */
#include "core/Registry.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(Registry, BranchFilesFollowTheInstanceName) {
    EXPECT_EQ(registryAppName(""), "KAV");
    EXPECT_EQ(registryAppName("Shop2"), "KAVShop2");
    // The machine branch has an extra registry folder that the user branch lacks, and an empty
    // instance name adds no suffix.
    EXPECT_EQ(machineBranch("/var/lib", "Shop2").file, "/var/lib/Orlenfeld/registry/KAVShop2.ini");
    EXPECT_EQ(userBranch("/home/u/.config", "").file, "/home/u/.config/Orlenfeld/KAV.ini");
}

TEST(Registry, ValuesAreTextWithTheirOwnEncodings) {
    test::TempFolder dir("reg");
    RegistryBranch b = machineBranch(dir.path().string(), "Shop2");
    // Missing file: defaults.
    EXPECT_EQ(regGetString(b, "Settings", "TextToSpeechVoice", "x"), "x");
    EXPECT_EQ(regGetInt(b, "MP3Encoder", "CBRBitRate", 128), 128);
    EXPECT_TRUE(regGetBool(b, "MP3Encoder", "ConstantBitRate", true));

    // Writing creates the folders and the file.
    ASSERT_TRUE(regSetInt(b, "Recorder", "Threshold", -24));
    ASSERT_TRUE(regSetBool(b, "Recorder", "Vor", false));
    ASSERT_TRUE(regSetBool(b, "MP3Encoder", "HighQuality", true));
    // Compares the exact bytes: CRLF line ends, sections in the order they were first written, a
    // blank line between them, and booleans as 1 or 0.
    EXPECT_EQ(test::readText(b.file), "[Recorder]\r\nThreshold=-24\r\nVor=0\r\n\r\n"
                               "[MP3Encoder]\r\nHighQuality=1\r\n");
    EXPECT_EQ(regGetInt(b, "recorder", "threshold", 0), -24);
    EXPECT_FALSE(regGetBool(b, "Recorder", "Vor", true));

    // Reading: bools are false only for a leading "0"; empty gives the default.
    struct Case {
        const char* text;
        bool asBool; // default true
        int asInt;   // default 7
    };
    // Numbers are read up to the first character that does not fit, so "-3x" gives -3. The word
    // "false" is true because it has no leading 0, and as a number it reads as 0, not as the
    // default 7.
    const Case cases[] = {{"", true, 7}, {"0", false, 0}, {"01", false, 1},
                          {"1", true, 1}, {"false", true, 0}, {"-3x", true, -3}};
    for (const Case& c : cases) {
        ASSERT_TRUE(regSetString(b, "Settings", "V", c.text));
        EXPECT_EQ(regGetBool(b, "Settings", "V", true), c.asBool) << c.text;
        EXPECT_EQ(regGetInt(b, "Settings", "V", 7), c.asInt) << c.text;
    }
    ASSERT_TRUE(regSetString(b, "Settings", "Long", std::string(300, 'v')));
    EXPECT_EQ(regGetString(b, "Settings", "Long", ""), std::string(259, 'v'));
}

} // namespace
} // namespace kav
