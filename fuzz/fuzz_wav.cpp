// The WAV reader and every WAV decoder on any bytes: open, read, seek and read again
// without a crash, a hang or a read outside a buffer. The bytes go through a file, as
// the reader takes only files.
#include "audio/OpenAudio.h"
#include "audio/SilenceSource.h"
#include "fuzz/ScratchFile.h"

#include <cstdlib>
#include <vector>

namespace {

// Reads and checks that a file source moves by exactly what was asked (the silence that
// stands in for a failed open stays at 0).
void readAndCheck(kav::AudioSource& s, int64_t frames, std::vector<kav::Sample>& buffer) {
    buffer.assign(size_t(frames) * size_t(s.channels()), 1);
    int64_t before = s.position();
    s.read(buffer);
    bool moves = dynamic_cast<kav::SilenceSource*>(&s) == nullptr;
    if (moves && s.position() != before + frames) std::abort();
    if (!s.ok()) {
        for (kav::Sample v : buffer)
            if (v != 0) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kav::fuzz::ScratchFile scratch("wav");
    scratch.write(data, size);
    kav::SourceRef source = kav::openWav(scratch.path());
    kav::AudioSource& s = *source;
    if (s.channels() < 1 || s.sampleRate() <= 0) std::abort();
    std::vector<kav::Sample> buffer;
    for (int64_t n : {1, 999, 8192, 7}) readAndCheck(s, n, buffer);
    int64_t length = s.length();
    if (length < 0) std::abort();
    for (int64_t f : {length / 2, length - 1, int64_t(-5), length + 3, int64_t(1)}) {
        s.seek(f);
        if (dynamic_cast<kav::SilenceSource*>(&s) == nullptr && s.position() != f) std::abort();
        readAndCheck(s, 600, buffer);
    }
    // Decode a good stretch from the start, as far as the length (or 40000 frames) goes.
    s.seek(0);
    for (int64_t done = 0; done < 40000 && s.position() < s.length(); done += 4096)
        readAndCheck(s, 4096, buffer);
    return 0;
}
