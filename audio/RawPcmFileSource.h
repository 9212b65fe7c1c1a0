#pragma once
#include "audio/PcmFileSource.h"

namespace kav {

// A headerless temporary file of 16-bit little-endian PCM, always 22050 Hz mono. The
// length follows the file as it grows: it is taken from the file size at every call.
class RawPcmFileSource final : public PcmFileSource {
public:
    explicit RawPcmFileSource(platform::File file);
    int64_t length() const override;
};

} // namespace kav
