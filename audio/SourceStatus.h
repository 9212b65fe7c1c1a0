#pragma once
#include <cstdint>
#include <string_view>

namespace kav {

// Why a source is silent; a source whose status is not ok still answers every call.
enum class SourceStatus : uint8_t {
    ok = 0,
    placeholder = 1, // the stand-in for "nothing", or a sink whose file or process failed
    inputFailed = 2, // built over a failed input, or an unusable header
    badFormat = 3,   // a format value out of range
    notOpened = 4,   // the file failed to open
    codecFailed = 5, // no decoder for the WAV data format
};

// "ok", "placeholder", "inputFailed", "badFormat", "notOpened", "codecFailed".
std::string_view sourceStatusName(SourceStatus status);

} // namespace kav
