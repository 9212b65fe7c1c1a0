/*
 * Loads and stores the encoder settings and turns them, with the source's format, into a command.
 * The rate and channel count are settled first, since the mode options depend on the channels and
 * the rate option on the rate. The caller must feed PCM in exactly the returned rate and channels,
 * because raw input has no header to correct them.
 */
#include "audio/ingest/EncoderCommand.h"

#include <algorithm>
#include <cstdio>

namespace kav {

EncoderSettings readEncoderSettings(const RegistryBranch& b) {
    using namespace encoder;
    EncoderSettings d;
    EncoderSettings s;
    s.constantBitRate = regGetBool(b, kSection, kConstantBitRate, d.constantBitRate);
    s.cbrBitRate = regGetInt(b, kSection, kCbrBitRate, d.cbrBitRate);
    s.highQuality = regGetBool(b, kSection, kHighQuality, d.highQuality);
    s.vbrMinBitRate = regGetInt(b, kSection, kVbrMinBitRate, d.vbrMinBitRate);
    s.vbrMaxBitRate = regGetInt(b, kSection, kVbrMaxBitRate, d.vbrMaxBitRate);
    s.vbrQuality = regGetInt(b, kSection, kVbrQuality, d.vbrQuality);
    s.errorProtection = regGetBool(b, kSection, kErrorProtection, d.errorProtection);
    s.channelMode = regGetInt(b, kSection, kChannelMode, d.channelMode);
    // With 8 and 192 stored, encoderInputRate() would take a 48000 Hz source down to 22050 but a
    // 16000 Hz one up to 44100; a minimum of 32 keeps the first at 48000.
    if (s.vbrMaxBitRate > 160 && s.vbrMinBitRate < 32) s.vbrMinBitRate = 32;
    return s;
}

bool writeEncoderSettings(const RegistryBranch& b, const EncoderSettings& s) {
    using namespace encoder;
    bool ok = regSetBool(b, kSection, kConstantBitRate, s.constantBitRate);
    // The write stands before "&& ok" so that it still runs after an earlier one has failed.
    ok = regSetInt(b, kSection, kCbrBitRate, s.cbrBitRate) && ok;
    ok = regSetBool(b, kSection, kHighQuality, s.highQuality) && ok;
    ok = regSetInt(b, kSection, kVbrMinBitRate, s.vbrMinBitRate) && ok;
    ok = regSetInt(b, kSection, kVbrMaxBitRate, s.vbrMaxBitRate) && ok;
    ok = regSetInt(b, kSection, kVbrQuality, s.vbrQuality) && ok;
    ok = regSetBool(b, kSection, kErrorProtection, s.errorProtection) && ok;
    return regSetInt(b, kSection, kChannelMode, s.channelMode) && ok;
}

int32_t encoderInputRate(const EncoderSettings& s, int32_t sourceRate) {
    int32_t r = std::min(sourceRate, int32_t(48000));
    // Tested before the low-bitrate limit, so a high bitrate wins: at 192 kbit/s a 16000 Hz source
    // is fed at 44100.
    if (s.bitRateInUse() > 160 && r < 32000) return 44100;
    if (s.minimumBitRate() < 32 && r > 22050) r = 22050;
    // Snapped to a rate MPEG audio has.
    if (r >= 48000) return 48000;
    // Rates in between do not all go the same way: 30000 rises to 32000, while 46000 falls to
    // 44100 and 23000 to 22050.
    if (r > 32000) return 44100;
    if (r > 24000) return 32000;
    if (r == 24000) return 24000;
    if (r > 16000) return 22050;
    if (r == 16000) return 16000;
    if (r > 8000) return 11025;
    return 8000;
}

int encoderInputChannels(const EncoderSettings& s, int sourceChannels) {
    // The minimum decides, so VBR from 16 to 128 kbit/s is fed mono. Otherwise a count of 0
    // becomes 1 and one above 2 becomes 2.
    return s.minimumBitRate() < 24 ? 1 : std::clamp(sourceChannels, 1, 2);
}

EncoderCommand makeEncoderCommand(const EncoderSettings& s, std::string_view program,
                                  int32_t sourceRate, int sourceChannels,
                                  std::string_view mp3Path) {
    EncoderCommand c;
    c.rate = encoderInputRate(s, sourceRate);
    c.channels = encoderInputChannels(s, sourceChannels);
    std::vector<std::string>& a = c.argv;
    a.emplace_back(program);

    static constexpr const char* kModes[] = {"s", "j", "f", "m"};
    // A stored mode outside 0..3 falls back to joint stereo.
    const int mode = s.channelMode < 0 || s.channelMode > 3 ? 1 : s.channelMode;
    std::string m = kModes[mode];
    // A single channel forces mono whatever mode is stored. Mode 3 alone leaves c.channels at 2
    // for a stereo source, which is the case "-a" serves.
    if (s.bitRateInUse() < 24 || c.channels == 1) m = "m";
    // Mono from two channels: the encoder mixes them down.
    if (m == "m" && c.channels == 2) a.emplace_back("-a");
    a.emplace_back("-m");
    a.push_back(m);

    if (s.errorProtection) a.emplace_back("-p");
    if (s.constantBitRate) {
        a.emplace_back("-b");
        a.push_back(std::to_string(s.cbrBitRate));
        // Has an effect with a constant bitrate only; VBR goes by vbrQuality instead.
        if (s.highQuality) a.emplace_back("-h");
    } else {
        a.insert(a.end(), {"-v", "-b", std::to_string(s.vbrMinBitRate), "-B",
                           std::to_string(s.vbrMaxBitRate), "-V", std::to_string(s.vbrQuality)});
    }
    // Raw input at that rate in kHz ("44.100"). No "-x": the encoder reads raw PCM as
    // little-endian already, and swapping the bytes would turn the sound into noise.
    char khz[16];
    // The three-digit padding keeps the zeros: 22050 gives "22.050", where a plain %d would give
    // "22.50".
    std::snprintf(khz, sizeof khz, "%d.%.3d", c.rate / 1000, c.rate % 1000);
    // A file name is never taken for an option.
    std::string out(mp3Path);
    if (out.starts_with("-")) out.insert(0, "./");
    a.insert(a.end(), {"-r", "-s", khz, "--quiet", "-", out});
    return c;
}

} // namespace kav
