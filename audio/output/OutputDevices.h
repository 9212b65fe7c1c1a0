#pragma once
// The device lists as the rest of the system numbers them (entry 0 of the output list is
// the default device), and the choice of back end.
#include "core/LogSink.h"
#include "platform/PcmDeviceBackend.h"

#include <memory>
#include <string>
#include <string_view>

namespace kav {

inline constexpr std::string_view kDefaultSoundOut = "[Default Sound Out]";

// Platform output devices + 1.
int outputDeviceCount(platform::PcmDeviceBackend& backend);
// k = 0: "[Default Sound Out]"; k >= 1: the product name of device k - 1.
std::string outputDeviceName(platform::PcmDeviceBackend& backend, int k);
// The device the default plays on; 0 when unknown. -1, the default device itself, when the
// back end lists no devices (only a "default" is configured), so that preferred + 1 is
// entry 0, "[Default Sound Out]".
int preferredOutputDevice(platform::PcmDeviceBackend& backend);
// setting > 0: device setting - 1; otherwise the preferred input device (0 when unknown,
// -1 for the default device when the back end lists no inputs).
int preferredInputDevice(platform::PcmDeviceBackend& backend, int setting);

// A back end chosen by text: "alsa", "null", "wav:DIR" (one file "deviceN.wav" per
// device in DIR for the whole run, N = index + 1, 0 for the default device). Anything else
// is not a back end.
enum class PcmBackendKind { alsa, null, wav, invalid };
struct PcmBackendChoice {
    PcmBackendKind kind = PcmBackendKind::invalid;
    std::string directory; // wav only
};
PcmBackendChoice parsePcmBackend(std::string_view text);

// Makes the back end of a valid choice; null for an invalid one.
std::unique_ptr<platform::PcmDeviceBackend> makePcmDeviceBackend(const PcmBackendChoice& choice);

// The back end named by $KAV_AUDIO, else by `setting`, else ALSA ("alsa", "null",
// "wav:DIR"). ALSA on a machine without sound hardware falls back to null; that, and a
// name that is not a back end, is logged once per process.
std::unique_ptr<platform::PcmDeviceBackend> openOutputBackend(std::string_view setting,
                                                              LogSink* log);

} // namespace kav
