/*
 * Keeps the handle non-null by putting a SilenceSource wherever there would be no source, so
 * callers can use -> without a test.
 */
#include "audio/SourceRef.h"

#include "audio/SilenceSource.h"

namespace kav {

SourceRef::SourceRef() : source_(std::make_shared<SilenceSource>()) {}

SourceRef::SourceRef(std::shared_ptr<AudioSource> source) : source_(std::move(source)) {
    // A null pointer passed in becomes a placeholder here, which operator* depends on.
    if (!source_) source_ = std::make_shared<SilenceSource>();
}

void SourceRef::reset() { source_ = std::make_shared<SilenceSource>(); }

SourceRef silence() { return SourceRef::make<SilenceSource>(SourceStatus::placeholder); }
SourceRef silence(SourceStatus status) { return SourceRef::make<SilenceSource>(status); }

} // namespace kav
