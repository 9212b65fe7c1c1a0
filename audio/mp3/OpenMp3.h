#pragma once
#include "audio/SourceRef.h"

#include <string_view>

namespace kav {

// Opens an MP3 file as a source (status says why when it cannot be played).
SourceRef openMp3(std::string_view path);

} // namespace kav
