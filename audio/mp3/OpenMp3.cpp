/*
 * Wraps a newly made Mp3Source for the path in a SourceRef.
 */
#include "audio/mp3/OpenMp3.h"

#include "audio/mp3/Mp3Source.h"

namespace kav {

SourceRef openMp3(std::string_view path) {
    return SourceRef::make<Mp3Source>(path);
}

} // namespace kav
