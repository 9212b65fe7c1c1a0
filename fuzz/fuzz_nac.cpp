// The .nac reader on any bytes: open, read, seek and read again without a crash, a hang or
// a read outside a buffer. The bytes go through a file, as the reader takes only files.
#include "audio/OpenAudio.h"
#include "fuzz/ScratchFile.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kav::fuzz::ScratchFile scratch("nac");
    scratch.write(data, size);
    kav::SourceRef source = kav::openNac(scratch.path());
    kav::AudioSource& s = *source;
    std::vector<kav::Sample> buffer;
    auto read = [&](int64_t frames) {
        buffer.assign(size_t(frames) * size_t(s.channels()), 1);
        int64_t before = s.position();
        s.read(buffer);
        if (s.position() != before + frames) std::abort();
    };
    for (int64_t n : {5, 16, 2000, 3}) read(n);
    int64_t length = s.length();
    for (int64_t f : {length / 2, length - 17, int64_t(-40), length + 1, int64_t(33)}) {
        s.seek(f);
        read(300);
    }
    return 0;
}
