#pragma once
// Opening an audio file named on the command line.
#include "audio/SourceRef.h"

#include <string_view>

namespace kav::tool {

// The type comes from the extension (.wav, .mp3, .nac, .aud raw, .raf the record's own
// audio); false for any other extension.
bool openByExtension(std::string_view path, SourceRef& source);

} // namespace kav::tool
