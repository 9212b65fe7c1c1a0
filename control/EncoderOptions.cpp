/*
 * Maps a bitrate to its position in the offered list and finds the registry branch of an
 * instance's encoder settings.
 */
#include "control/EncoderOptions.h"

#include "platform/DataFolders.h"

namespace kav {

int encoderBitRateIndex(int32_t kbits) {
    int index = 0;
    for (size_t i = 0; i < kEncoderBitRates.size(); ++i) {
        // Relies on the table ascending: the last entry not above kbits wins, so 100 gives index 9
        // (96).
        if (kEncoderBitRates[i] <= kbits) index = int(i);
    }
    return index;
}

RegistryBranch encoderSettingsBranch(const InstancePaths& paths) {
    return machineBranch(platform::commonAppData(), paths.instanceName);
}

} // namespace kav
