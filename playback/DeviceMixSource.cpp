/*
 * Ties a device's registration in the engine's shared mixes to this object's lifetime, so the
 * mixes must outlive it.
 */
#include "playback/DeviceMixSource.h"

#include "playback/PlaybackEngine.h"

namespace kav {

DeviceMixSource::DeviceMixSource(PlaybackEngine& engine, int device)
    : AudioSource(DeviceMixes::kRate, DeviceMixes::kChannels, kWidePeak), mixes_(engine.mixes()),
      device_(device) {
    mixes_.attach(device_);
}

DeviceMixSource::~DeviceMixSource() {
    mixes_.detach(device_);
}

} // namespace kav
