#pragma once
// The source lines of a device's playback mixer (paging microphone, external music) and of
// its record mixer. `device` is a 0-based platform device; a negative device or line does
// nothing, and so does a device without a mixer.
#include "core/Db.h"
#include "platform/PcmDeviceBackend.h"

#include <string>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr std::string_view kNoChannelsFound = "No channels found";
inline constexpr std::string_view kRecordMixerName = "Windows Record Mixer";

// 0..127.
int listOutputLines(platform::PcmDeviceBackend& backend, int device);
std::string outputLineName(platform::PcmDeviceBackend& backend, int device, int line);
// The names for a line list: every line, or the one entry "No channels found".
std::vector<std::string> outputLineChoices(platform::PcmDeviceBackend& backend, int device);
// Sets the line to mixerLevel(db) and unmutes it.
bool setOutputLineVolume(platform::PcmDeviceBackend& backend, int device, int line, Db db);

int recordLineCount(platform::PcmDeviceBackend& backend, int device);
// A negative line names the record mixer itself.
std::string recordLineName(platform::PcmDeviceBackend& backend, int device, int line);
bool selectRecordLine(platform::PcmDeviceBackend& backend, int device, int line, Db db);

} // namespace kav
