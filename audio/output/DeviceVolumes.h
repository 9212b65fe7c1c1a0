#pragma once
// Master volume and music fade of the output devices. They act on the samples as they go
// to the device (not through the 6.4 s queue), as a software gain, or through the card's
// own Master and PCM controls where it has them and the setting asks for it.
#include "audio/WaveOutPlayer.h"
#include "core/Db.h"

#include <span>

namespace kav {

// The mixer scale: 0 up to -36 dB, then 1424 a decibel (0 dB is 51264), at most 65535.
uint16_t mixerLevel(Db db);
// The Q24 amplitude a mixer level stands for: its decibels back, 0 for level 0.
int32_t mixerLevelGain(uint16_t level);

// Applies master dB (speaker line) and master + music fade (wave line) to every player's
// device. With `hardwareMixer`, a device whose card has both controls gets them set and
// plays at unity gain; every other device gets the software gain of master + fade.
void setDeviceVolumes(std::span<WaveOutPlayer* const> players, platform::PcmDeviceBackend& backend,
                      Db masterDb, Db musicFadeDb, bool hardwareMixer = false);

} // namespace kav
