/*
 * Sets a player's loudness either on the card's mixer or as a software gain, never both: unity
 * gain needs both mixer calls to succeed, and the default device (number 0) goes the software way.
 */
#include "audio/output/DeviceVolumes.h"

#include "audio/dsp/DbGain.h"

#include <algorithm>

namespace kav {

uint16_t mixerLevel(Db db) {
    if (db <= -36) return 0;
    // +10 dB gives 65504; from +11 dB up the cap applies.
    return uint16_t(std::min((db + 36) * 1424, 65535));
}

int32_t mixerLevelGain(uint16_t level) {
    if (level == 0) return 0;
    // Half a step is added to round to the nearest decibel, so the capped 65535 reads back as +10
    // dB.
    return dbGain((int(level) + 712) / 1424 - 36);
}

void setDeviceVolumes(std::span<WaveOutPlayer* const> players, platform::PcmDeviceBackend& backend,
                      Db masterDb, Db musicFadeDb, bool hardwareMixer) {
    const uint16_t master = mixerLevel(clampDb(masterDb));
    const uint16_t wave = mixerLevel(clampDb(masterDb + musicFadeDb));
    for (WaveOutPlayer* p : players) {
        if (!p) continue;
        bool hardware = false;
        if (hardwareMixer && p->device() >= 1) {
            if (auto mixer = backend.openOutputMixer(p->device() - 1))
                hardware = mixer->setMasterLevel(master) && mixer->setWaveLevel(wave);
        }
        p->setGain(hardware ? platform::kPcmUnityGain : mixerLevelGain(wave));
    }
}

} // namespace kav
