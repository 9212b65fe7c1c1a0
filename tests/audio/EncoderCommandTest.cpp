// The MP3 encoder's settings and command line: the rate and channels it is fed and the
// argument vector, for the settings and sources of the cases.
#include "audio/ingest/EncoderCommand.h"
#include "core/Ini.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using Argv = std::vector<std::string>;

// Changes the constant bit rate alone. Constant mode stays at its default, and the "-b" without
// "-v" that these cases expect rests on that.
EncoderSettings cbr(int32_t bitRate) {
    EncoderSettings s;
    s.cbrBitRate = bitRate;
    return s;
}

TEST(EncoderCommand, SnapsTheSourceRateToARateOfMpegAudio) {
    // The pairs sit on both sides of each switch point. The result is not the nearest rate: 24000
    // stays, but 24001 goes up to 32000, and 15999 drops to 11025 though 16000 is 1 Hz away.
    // Anything from 48000 up gives 48000 here, and anything from 8000 down gives 8000.
    const std::pair<int32_t, int32_t> rates[] = {
        {96000, 48000}, {48000, 48000}, {47999, 44100}, {44101, 44100}, {44100, 44100},
        {44099, 44100}, {32001, 44100}, {32000, 32000}, {31999, 32000}, {24001, 32000},
        {24000, 24000}, {23999, 22050}, {22051, 22050}, {22050, 22050}, {22049, 22050},
        {16001, 22050}, {16000, 16000}, {15999, 11025}, {12000, 11025}, {11026, 11025},
        {11025, 11025}, {11024, 11025}, {8001, 11025},  {8000, 8000},   {7999, 8000},
        {100, 8000}};
    for (auto [from, to] : rates) EXPECT_EQ(encoderInputRate(EncoderSettings{}, from), to) << from;
}

// One row of the table: the settings and the source's rate and channels go in, and the want fields
// are what the encoder must be fed and told.
struct CommandCase {
    const char* name;
    EncoderSettings settings;
    int32_t rate;
    int channels;
    int32_t wantRate;
    int wantChannels;
    Argv wantArgs; // between the program and the raw-input flags
};
// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

// Clearing constantBitRate is what selects variable mode; the bounds would not do it alone. High
// quality keeps its default, yet the VBR rows expect no "-h", so that flag belongs to constant
// mode.
EncoderSettings vbr(int32_t lo, int32_t hi, int32_t q) {
    EncoderSettings s;
    s.constantBitRate = false;
    s.vbrMinBitRate = lo;
    s.vbrMaxBitRate = hi;
    s.vbrQuality = q;
    return s;
}
// The value is set unchecked so that rows can pass ones outside the range. 0 gives "s", 1 (the
// default) "j" and 3 "m", while 7 and -2 fall back to "j".
EncoderSettings withMode(int32_t mode) {
    EncoderSettings s;
    s.channelMode = mode;
    return s;
}
EncoderSettings plainCbr() {
    EncoderSettings s;
    s.highQuality = false;
    s.errorProtection = true;
    s.channelMode = 0;
    return s;
}

// In the VBR rows the two bounds act separately. With 32 to 256 the maximum raises 22050 to 44100,
// since 32 is not above 160; with 16 to 128 the minimum forces mono at 22050, since 128 is not
// below 24.
const CommandCase kCommandCases[] = {
    {"defaults", {}, 44100, 2, 44100, 2, {"-m", "j", "-b", "128", "-h"}},
    {"12 kHz", {}, 12000, 1, 11025, 1, {"-m", "m", "-b", "128", "-h"}},
    // Above 160 kbit/s a low rate is raised to 44.1 kHz.
    {"22 kHz at 192 kbit/s", cbr(192), 22050, 2, 44100, 2, {"-m", "j", "-b", "192", "-h"}},
    // Below 24 kbit/s the output is mono: fed one channel, so no "-a".
    {"stereo at 16 kbit/s", cbr(16), 44100, 2, 22050, 1, {"-m", "m", "-b", "16", "-h"}},
    // Mono chosen for a stereo source: fed two channels, mixed down by the encoder.
    {"mono mode of stereo", withMode(3), 44100, 2, 44100, 2, {"-a", "-m", "m", "-b", "128", "-h"}},
    {"mode out of range", withMode(7), 44100, 2, 44100, 2, {"-m", "j", "-b", "128", "-h"}},
    {"negative mode", withMode(-2), 44100, 2, 44100, 2, {"-m", "j", "-b", "128", "-h"}},
    {"stereo with CRC", plainCbr(), 32000, 2, 32000, 2, {"-m", "s", "-p", "-b", "128"}},
    {"VBR",
     vbr(32, 256, 2),
     22050,
     2,
     44100,
     2,
     {"-m", "j", "-v", "-b", "32", "-B", "256", "-V", "2"}},
    {"VBR with a low minimum",
     vbr(16, 128, 4),
     48000,
     2,
     22050,
     1,
     {"-m", "m", "-v", "-b", "16", "-B", "128", "-V", "4"}},
};

class EncoderCommands : public ::testing::TestWithParam<CommandCase> {};

// The whole argument vector is compared, so the order of the flags counts as well as their
// presence. The space in the output path must survive inside a single argument.
TEST_P(EncoderCommands, FeedRateChannelsAndArguments) {
    const CommandCase& c = GetParam();
    const EncoderCommand cmd =
        makeEncoderCommand(c.settings, "/usr/bin/lame", c.rate, c.channels, "/m/Out put.mp3");
    EXPECT_EQ(cmd.rate, c.wantRate);
    EXPECT_EQ(cmd.channels, c.wantChannels);
    char khz[16];
    // The rate is written in kHz with three decimals. The zero padding matters: 11025 gives
    // "11.025", but 44008 without it would read "44.8" instead of "44.008".
    std::snprintf(khz, sizeof khz, "%d.%03d", c.wantRate / 1000, c.wantRate % 1000);
    Argv want{"/usr/bin/lame"};
    want.insert(want.end(), c.wantArgs.begin(), c.wantArgs.end());
    // Raw little-endian input from standard input, never byte-swapped ("-x").
    want.insert(want.end(), {"-r", "-s", khz, "--quiet", "-", "/m/Out put.mp3"});
    EXPECT_EQ(cmd.argv, want);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncoderCommands, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) {
                             // GoogleTest takes just letters, digits and underscores in a case
                             // name, so "22 kHz at 192 kbit/s" becomes "22_kHz_at_192_kbit_s".
                             // Names must still differ after the replacement.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(EncoderCommand, AFileNameIsNeverAnOption) {
    // A name with a leading dash would be parsed as a flag. The "./" prefix names the same file
    // and hides the dash.
    const EncoderCommand cmd = makeEncoderCommand({}, "lame", 44100, 2, "-x.mp3");
    EXPECT_EQ(cmd.argv.back(), "./-x.mp3");
}

TEST(EncoderSettings, ReadWithDefaultsAndTheVbrMinimumRaised) {
    test::TempFolder dir("encoder");
    const RegistryBranch branch{dir.file("KAV.ini"), false};
    // Nothing has been written to the INI file yet, so this reading shows the defaults.
    EncoderSettings d = readEncoderSettings(branch);
    EXPECT_TRUE(d.constantBitRate);
    EXPECT_EQ(d.cbrBitRate, 128);
    EXPECT_TRUE(d.highQuality);
    EXPECT_EQ(d.vbrMinBitRate, 32);
    EXPECT_EQ(d.vbrMaxBitRate, 128);
    EXPECT_EQ(d.vbrQuality, 4);
    EXPECT_FALSE(d.errorProtection);
    EXPECT_EQ(d.channelMode, 1);

    regSetString(branch, "MP3Encoder", "ConstantBitRate", "0");
    regSetString(branch, "MP3Encoder", "HighQuality", "false"); // only a leading "0" is false
    regSetString(branch, "MP3Encoder", "ErrorProtection", "");  // empty: the default
    regSetInt(branch, "MP3Encoder", "VBRMinBitRate", 24);
    regSetInt(branch, "MP3Encoder", "VBRMaxBitRate", 192);
    EncoderSettings s = readEncoderSettings(branch);
    EXPECT_FALSE(s.constantBitRate);
    EXPECT_TRUE(s.highQuality);
    EXPECT_FALSE(s.errorProtection);
    // 24 was stored, but with a maximum of 192 the minimum reads back as 32.
    EXPECT_EQ(s.vbrMinBitRate, 32);
    EXPECT_EQ(s.vbrMaxBitRate, 192);

    // The raise is made on reading and never stored: once the maximum is 160, the 24 still in the
    // file comes back.
    regSetInt(branch, "MP3Encoder", "VBRMaxBitRate", 160);
    EXPECT_EQ(readEncoderSettings(branch).vbrMinBitRate, 24);
}

} // namespace
} // namespace kav
