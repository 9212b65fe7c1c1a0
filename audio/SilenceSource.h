#pragma once
#include "audio/AudioSource.h"

namespace kav {

// 11025 Hz mono, length and position 0, reads zeros; stands in for anything that failed.
class SilenceSource final : public AudioSource {
public:
    explicit SilenceSource(SourceStatus status = SourceStatus::placeholder);
    void read(std::span<Sample> out) override;
    void skip(int64_t) override {}
    int64_t position() const override { return 0; }
    int64_t length() const override { return 0; }
};

} // namespace kav
