#include "playback/DeviceChain.h"

#include "audio/dsp/ActiveEq.h"
#include "audio/dsp/Compressor.h"
#include "audio/dsp/PeakLimiter.h"
#include "core/Ini.h"
#include "playback/DeviceMixSource.h"
#include "playback/PlaybackEngine.h"

namespace kav {

SourceRef buildDeviceChain(PlaybackEngine& engine, int device) {
    if (device < 0 || device >= PlaybackEngine::kMaxDevices) return silence();
    const std::string& settings = engine.settingsFile();
    SourceRef chain = SourceRef::make<DeviceMixSource>(engine, device);
    if (iniGetBool(settings, "settings", "multiband", false)) {
        chain = makeActiveEq(chain, iniGetDb(settings, "settings", "multibandbass", 0),
                             iniGetDb(settings, "settings", "multibandtreb", 0));
    }
    const int ratio = iniGetInt(settings, "settings", "compressorratio", 2);
    if (iniGetBool(settings, "settings", "compressor", false) && ratio >= 1 && ratio <= 6) {
        chain = makeCompressor(chain, iniGetDb(settings, "settings", "compressorthres", -6), ratio);
    }
    return makeLimiter(chain, kPcmPeak);
}

} // namespace kav
