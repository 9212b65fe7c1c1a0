// Any bytes open, decode and seek as an MP3 file without a crash, a hang or an access out
// of bounds, and a copy that skips what the first reads stays at its position and length.
// The first bytes steer the reads and seeks; the whole input is the file.
#include "audio/mp3/OpenMp3.h"
#include "fuzz/ScratchFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kav::fuzz::ScratchFile file("mp3");
    file.write(data, size);
    kav::SourceRef s = kav::openMp3(file.path());
    kav::SourceRef skipped = kav::openMp3(file.path());
    std::vector<kav::Sample> block(size_t(kav::kMaxReadFrames) * size_t(s->channels()));
    auto steer = [&](size_t i) { return i < size ? data[i] : uint8_t(0); };

    // Read through (a bounded number of blocks) in pieces of varying size.
    for (int i = 0; i < 12 && s->position() < s->length(); ++i) {
        size_t frames = 1 + (size_t(steer(size_t(i))) * 37) % 2304;
        s->read(std::span<kav::Sample>(block.data(), frames * size_t(s->channels())));
        skipped->skip(int64_t(frames));
        if (skipped->position() != s->position() || skipped->length() != s->length())
            __builtin_trap();
    }
    // Seeks to frames spread over the length (and before the start), each followed by a read.
    for (int i = 0; i < 4; ++i) {
        const int64_t length = s->length();
        const int64_t pick = int64_t(steer(size_t(8 + i))) - 16;
        const int64_t frame = length > 0 ? pick * (length / 200 + 1) : pick;
        s->seek(frame);
        s->read(std::span<kav::Sample>(block.data(), 1200 * size_t(s->channels())));
    }
    return 0;
}
