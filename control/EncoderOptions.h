#pragma once
// What the "MP3 Encoder Settings" dialog offers, and where the settings of the instance
// are kept (its machine registry branch, as the ingest job reads them).
#include "core/InstancePaths.h"
#include "core/Registry.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kav {

inline constexpr std::array<int32_t, 18> kEncoderBitRates = {
    8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 192, 224, 256, 320};
inline constexpr std::array<std::string_view, 10> kEncoderQualityTexts = {
    "0 (Highest)", "1", "2", "3", "4", "5", "6", "7", "8", "9 (Lowest)"};
inline constexpr std::array<std::string_view, 4> kEncoderChannelTexts = {"Stereo", "Joint", "Force",
                                                                         "Mono"};

// The list position of a bitrate; one that is not offered gives the nearest below (or the
// first).
int encoderBitRateIndex(int32_t kbits);

RegistryBranch encoderSettingsBranch(const InstancePaths& paths);

} // namespace kav
