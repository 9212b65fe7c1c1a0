#pragma once
// The MP3 encoder's settings (registry section MP3Encoder) and the command the ingest job
// starts it with: the rate and channels of the PCM it is fed on standard input and the
// argument vector, which is run without a shell.
#include "core/Registry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

namespace encoder {
inline constexpr std::string_view kSection = "MP3Encoder";
inline constexpr std::string_view kConstantBitRate = "ConstantBitRate";
inline constexpr std::string_view kCbrBitRate = "CBRBitRate";
inline constexpr std::string_view kHighQuality = "HighQuality";
inline constexpr std::string_view kVbrMinBitRate = "VBRMinBitRate";
inline constexpr std::string_view kVbrMaxBitRate = "VBRMaxBitRate";
inline constexpr std::string_view kVbrQuality = "VBRQuality";
inline constexpr std::string_view kErrorProtection = "ErrorProtection";
inline constexpr std::string_view kChannelMode = "ChannelMode";
} // namespace encoder

struct EncoderSettings {
    bool constantBitRate = true;
    int32_t cbrBitRate = 128; // kbit/s
    bool highQuality = true;
    int32_t vbrMinBitRate = 32;
    int32_t vbrMaxBitRate = 128;
    int32_t vbrQuality = 4; // 0 highest .. 9
    bool errorProtection = false;
    int32_t channelMode = 1; // 0 stereo, 1 joint, 2 forced mid/side, 3 mono

    // The bitrate that bounds the quality: CBR's, or VBR's maximum.
    int32_t bitRateInUse() const { return constantBitRate ? cbrBitRate : vbrMaxBitRate; }
    // CBR's, or VBR's minimum.
    int32_t minimumBitRate() const { return constantBitRate ? cbrBitRate : vbrMinBitRate; }
};

// The settings as stored, with the defaults for missing values; a VBR maximum above 160
// raises a minimum below 32 to 32.
EncoderSettings readEncoderSettings(const RegistryBranch& branch);
// All eight values; false when one could not be written.
bool writeEncoderSettings(const RegistryBranch& branch, const EncoderSettings& settings);

struct EncoderCommand {
    int32_t rate = 44100; // of the PCM on the encoder's standard input
    int channels = 2;
    std::vector<std::string> argv;
};

// The rate the encoder is fed for a source of `sourceRate`.
int32_t encoderInputRate(const EncoderSettings& s, int32_t sourceRate);
// The channel count it is fed for a source of `sourceChannels` (1 or 2).
int encoderInputChannels(const EncoderSettings& s, int sourceChannels);

// The command for `program` writing `mp3Path`: headerless 16-bit little-endian PCM from
// standard input at the rate and channels above.
EncoderCommand makeEncoderCommand(const EncoderSettings& s, std::string_view program,
                                  int32_t sourceRate, int sourceChannels, std::string_view mp3Path);

} // namespace kav
