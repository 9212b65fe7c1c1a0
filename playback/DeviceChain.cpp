/*
 * Each stage wraps the one before it, so a read of the returned limiter is pulled back through
 * whichever compressor and equaliser the settings enabled to the device's mix.
 */
#include "playback/DeviceChain.h"

#include "audio/dsp/ActiveEq.h"
#include "audio/dsp/Compressor.h"
#include "audio/dsp/PeakLimiter.h"
#include "core/Settings.h"
#include "playback/DeviceMixSource.h"
#include "playback/PlaybackEngine.h"

namespace kav {

SourceRef buildDeviceChain(PlaybackEngine& engine, int device) {
    if (device < 0 || device >= PlaybackEngine::kMaxDevices) return silence();
    const std::string& settings = engine.settingsFile();
    SourceRef chain = SourceRef::make<DeviceMixSource>(engine, device);
    if (multibandOn(settings)) {
        chain = makeActiveEq(chain, multibandBass(settings), multibandTreble(settings));
    }
    // Ratio index 0 ("1:1") and anything out of range build no compressor.
    const int ratio = iniGetInt(settings, kSettingsSection, "compressorratio", 2);
    // A settings file without compressorratio yields index 2, so the switch alone is enough to get
    // a compressor.
    if (compressorOn(settings) && ratio >= 1 && ratio <= 6) {
        chain = makeCompressor(chain, compressorThreshold(settings), ratio);
    }
    return makeLimiter(chain, kPcmPeak);
}

} // namespace kav
