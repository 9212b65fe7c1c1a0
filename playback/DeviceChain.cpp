/*
 * Builds the processing chain for one output device by wrapping its mix in the optional stages
 * that the settings turn on. Each stage pulls from the one before it, so the order here is the
 * order in which sound is processed.
 */
#include "playback/DeviceChain.h"

#include "audio/dsp/ActiveEq.h"
#include "audio/dsp/Compressor.h"
#include "audio/dsp/PeakLimiter.h"
#include "core/SettingKeys.h"
#include "playback/DeviceMixSource.h"
#include "playback/PlaybackEngine.h"

namespace kav {

SourceRef buildDeviceChain(PlaybackEngine& engine, int device) {
    if (device < 0 || device >= PlaybackEngine::kMaxDevices) return silence();
    const std::string& settings = engine.settingsFile();
    SourceRef chain = SourceRef::make<DeviceMixSource>(engine, device);
    if (readKey(settings, setting::multiband)) {
        chain = makeActiveEq(chain, readKey(settings, setting::multibandBass), readKey(settings, setting::multibandTreble));
    }
    // Ratio index 0 ("1:1") and anything out of range build no compressor.
    const int ratio = readKey(settings, setting::compressorRatio);
    if (readKey(settings, setting::compressor) && ratio >= 1 && ratio <= 6) {
        chain = makeCompressor(chain, readKey(settings, setting::compressorThreshold), ratio);
    }
    // Always last: the mix is summed without clipping and the earlier stages can raise peaks
    // further.
    return makeLimiter(chain, kPcmPeak);
}

} // namespace kav
