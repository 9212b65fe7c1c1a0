#pragma once
#include "audio/dsp/FilterSource.h"
#include "core/Db.h"

#include <filesystem>

namespace kav {

// Zone gains: multiplies the left samples by the gain of `left` dB and the right ones by
// that of `right` dB (Q24). Made for stereo; a mono input gets the left gain.
// With a file path, deletes that file once the input has been let go (temporary audio).
class GainFilter final : public FilterSource {
public:
    GainFilter(SourceRef input, Db left, Db right, std::filesystem::path deleteWhenDone = {});
    ~GainFilter() override;
    void read(std::span<Sample> out) override;
    // Frame for frame: the input skips as much.
    void skip(int64_t frames) override {
        if (ok()) input_->skip(frames);
    }

    int32_t leftGain() const { return left_; }
    int32_t rightGain() const { return right_; }

private:
    int32_t left_;
    int32_t right_;
    std::filesystem::path deleteWhenDone_;
};

} // namespace kav
