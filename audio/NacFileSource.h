#pragma once
#include "audio/AudioSource.h"
#include "platform/File.h"

#include <vector>

namespace kav {

// The ".nac" format: a 12-byte header (magic 0xAAAA, version 0, 24-bit rate, channel
// count, length in frames or 0xFFFFFFFF) and 17-byte units of 16 frames per channel,
// byte-interleaved across the channels of each group. Status inputFailed when the file
// does not open or the header fails a check. A read that finds the file shorter than the
// length (cut while it plays) makes the length end with the last group the file holds.
class NacFileSource final : public AudioSource {
public:
    explicit NacFileSource(platform::File file);

    void read(std::span<Sample> out) override;
    int64_t position() const override { return position_; }
    int64_t length() const override { return length_; }
    void seek(int64_t frame) override;

    static constexpr int kHeaderBytes = 12;
    static constexpr int kUnitBytes = 17;
    static constexpr int kGroupFrames = 16;
    static constexpr int kBlockGroups = 512;
    static const int32_t kStepTable[32];

private:
    // Decodes group nextGroup_ into 16 interleaved frames and moves on.
    void decodeGroup(Sample* out);
    void loadBlock(int64_t firstGroup);

    platform::File file_;
    int64_t length_ = 0;
    int64_t position_ = 0;
    size_t groupBytes_ = 0;
    std::vector<uint8_t> block_;
    int64_t blockFirstGroup_ = -1; // -1: nothing loaded
    int64_t nextGroup_ = 0;
    std::vector<Sample> group_; // the last decoded group, for reads that end inside one
    int groupIndex_ = kGroupFrames;
    std::vector<int32_t> predictors_;
};

} // namespace kav
