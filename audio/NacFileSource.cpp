/*
 * Decodes a file of delta-coded groups of 16 frames into internal samples. read() asks decodeGroup
 * for one group after another, and decodeGroup has loadBlock fetch 512 groups at a time. Groups
 * have to be decoded in order, because each channel's predictor carries over from one to the next;
 * seek() is the one place that breaks the chain and starts the predictors again from zero.
 */
#include "audio/NacFileSource.h"

#include "audio/PreRoll.h"
#include "core/LittleEndianReader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kav {

const int32_t NacFileSource::kStepTable[32] = {
    1,   2,   4,   8,   11,  16,  23,   32,   40,   51,   64,   81,   102,  128,  161,  202,
    256, 323, 407, 512, 645, 812, 1024, 1290, 1625, 2048, 2580, 3250, 4096, 5161, 6502, 8192};

NacFileSource::NacFileSource(platform::File file)
    : AudioSource(44100, 1, kPcmPeak), file_(std::move(file)) {
    std::array<std::byte, kHeaderBytes> h;
    if (!file_.isOpen() || file_.readAt(0, h) != kHeaderBytes) {
        setStatus(SourceStatus::inputFailed);
        return;
    }
    LittleEndianReader r(h);
    const uint16_t magic = r.u16();
    const uint16_t zero = r.u16();
    const uint32_t format = r.u32();
    const uint32_t frames = r.u32();
    const int32_t rate = int32_t(format & 0xFFFFFF);
    const int channels = int(format >> 24);
    // The masks keep the rate within 24 bits and the channels within 255, so zero is the only
    // value setFormat would turn down.
    if (magic != 0xAAAA || zero != 0 || rate == 0 || channels == 0) {
        setStatus(SourceStatus::inputFailed);
        return;
    }
    setFormat(rate, channels);
    groupBytes_ = size_t(kUnitBytes) * size_t(channels);
    if (frames == 0xFFFFFFFF) {
        int64_t body = std::max<int64_t>(file_.size() - kHeaderBytes, 0);
        // Only whole groups count: in stereo a group is 34 bytes, so a body of 3420 bytes gives
        // 100 groups or 1600 frames.
        length_ = body / int64_t(groupBytes_) * kGroupFrames;
    } else {
        length_ = frames;
    }
    block_.resize(groupBytes_ * kBlockGroups);
    group_.resize(size_t(kGroupFrames) * size_t(channels));
    predictors_.assign(size_t(channels), 0);
}

void NacFileSource::loadBlock(int64_t firstGroup) {
    std::span<std::byte> span(reinterpret_cast<std::byte*>(block_.data()), block_.size());
    int64_t got = file_.readAt(kHeaderBytes + firstGroup * int64_t(groupBytes_), span);
    got = std::max<int64_t>(got, 0);
    // The end of the file reads as zero bytes, and the item ends with its last group (a
    // file cut while it plays would otherwise play silence to its old length).
    std::memset(block_.data() + got, 0, block_.size() - size_t(got));
    if (size_t(got) < block_.size()) {
        // Rounds up, so a group cut in the middle still counts. In stereo, 100 bytes read from
        // group 512 on make 3 groups, and the length ends at 515 * 16 = 8240 frames.
        const int64_t groups = firstGroup + (got + int64_t(groupBytes_) - 1) / int64_t(groupBytes_);
        length_ = std::min(length_, groups * kGroupFrames);
    }
    blockFirstGroup_ = firstGroup;
}

void NacFileSource::decodeGroup(Sample* out) {
    if (blockFirstGroup_ < 0 || nextGroup_ < blockFirstGroup_ ||
        nextGroup_ >= blockFirstGroup_ + kBlockGroups)
        loadBlock(nextGroup_);
    const size_t ch = size_t(channels());
    const uint8_t* group = block_.data() + size_t(nextGroup_ - blockFirstGroup_) * groupBytes_;
    for (size_t c = 0; c < ch; ++c) {
        const uint8_t* unit = group + c;
        int scale = unit[0];
        int s1 = scale >> 3;
        // The scale byte holds the first step's index in its upper five bits and the second's
        // distance from it, -3 to 4, in the lower three. 85 gives index 10 and 10 + 5 - 3 = 12:
        // step 64 for frames 0 to 7, 102 for 8 to 15. The clamp keeps the index inside the table.
        int s2 = std::clamp(s1 + (scale & 7) - 3, 0, 31);
        int32_t step1 = kStepTable[s1];
        int32_t step2 = kStepTable[s2];
        int32_t p = predictors_[c];
        // The predictor decays by 1/16 a group, which bounds every value well inside
        // 32 bits whatever the differences are.
        int32_t v = p - (p >> 4) + int32_t(int8_t(unit[ch])) * step1;
        out[c] = v;
        for (size_t k = 1; k < 8; ++k) {
            // Byte 0 of a unit is the scale, hence k + 1; the stride of ch steps over the other
            // channels' bytes.
            v += int32_t(int8_t(unit[(k + 1) * ch])) * step1;
            out[k * ch + c] = v;
        }
        for (size_t k = 8; k < 16; ++k) {
            v += int32_t(int8_t(unit[(k + 1) * ch])) * step2;
            out[k * ch + c] = v;
        }
        predictors_[c] = v;
    }
    ++nextGroup_;
}

void NacFileSource::read(std::span<Sample> out) {
    const size_t ch = size_t(channels());
    ReadPlan plan = startRead(out, channels(), position_, length_);
    if (!ok()) return;
    Sample* dst = out.data() + plan.lead * int64_t(ch);
    int64_t left = plan.data;
    // Frames left in group_ by the last read or seek go out first; an index of 16 means none are
    // left. A first read of 40 frames decodes two groups straight into out and a third into
    // group_, hands out 8 of it and leaves 8 for the next read.
    if (left > 0 && groupIndex_ < kGroupFrames) {
        int64_t n = std::min<int64_t>(left, kGroupFrames - groupIndex_);
        std::copy_n(group_.data() + size_t(groupIndex_) * ch, size_t(n) * ch, dst);
        groupIndex_ += int(n);
        dst += n * int64_t(ch);
        left -= n;
    }
    for (; left >= kGroupFrames; left -= kGroupFrames) {
        decodeGroup(dst);
        dst += kGroupFrames * ch;
    }
    if (left > 0) {
        decodeGroup(group_.data());
        std::copy_n(group_.data(), size_t(left) * ch, dst);
        groupIndex_ = int(left);
    }
    // The end found during this read: what lies past it is silence.
    const int64_t start = position_ - int64_t(out.size() / ch);
    // loadBlock may have shortened length_ after the plan was made. If a read from 1000 to 1100
    // finds the end at 1040, it is cleared from its frame 40 on; the max covers an end that lies
    // before the read.
    if (length_ < position_) {
        const int64_t from = std::max(length_, start) - start;
        std::fill(out.begin() + from * int64_t(ch), out.end(), 0);
    }
}

void NacFileSource::seek(int64_t frame) {
    position_ = frame;
    if (!ok()) return;
    // The true predictors are known only by decoding from the start. Beginning at zero is off at
    // first, and the decay shrinks the error by about 1/16 a group.
    std::fill(predictors_.begin(), predictors_.end(), 0);
    groupIndex_ = kGroupFrames;
    blockFirstGroup_ = -1;
    nextGroup_ = frame > 0 ? frame >> 4 : 0;
    int within = frame > 0 ? int(frame & 15) : 0;
    // Frame 100 is frame 4 of group 6: the group is decoded whole now, and the next read starts at
    // its index 4.
    if (within != 0) {
        decodeGroup(group_.data());
        groupIndex_ = within;
    }
}

} // namespace kav
