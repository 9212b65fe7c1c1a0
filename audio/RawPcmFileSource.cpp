/*
 * Fixes the PCM format and derives the length from the current file size, dropping a trailing half
 * sample.
 */
#include "audio/RawPcmFileSource.h"

namespace kav {

RawPcmFileSource::RawPcmFileSource(platform::File file)
    : PcmFileSource(std::move(file), 22050, 1, 2, 0, 0) {}

int64_t RawPcmFileSource::length() const {
    int64_t size = file().size();
    return size > dataStart() ? (size - dataStart()) / frameBytes() : 0;
}

} // namespace kav
