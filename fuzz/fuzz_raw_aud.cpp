// The raw 16-bit .aud reader of the remote announcement folder on any bytes, while the
// remote computer may still be writing the file: reads, seeks, and the file growing and
// shrinking under the open source. Every frame read must be the file's own sample at that
// moment (zero outside it) and the length must follow the file's size.
#include "audio/OpenAudio.h"
#include "fuzz/ScratchFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace kav;

struct Op {
    uint8_t kind;
    uint16_t arg;
};

void grow(const std::string& path, std::string& model, size_t bytes, uint8_t seed) {
    std::string more(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) more[i] = char(seed + i * 37);
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(more.data(), std::streamsize(bytes));
    model += more;
}

Sample expected(const std::string& model, int64_t frame) {
    if (frame < 0 || frame >= int64_t(model.size() / 2)) return 0;
    const auto lo = uint8_t(model[size_t(2 * frame)]), hi = uint8_t(model[size_t(2 * frame + 1)]);
    return Sample(int16_t(uint16_t(lo | hi << 8))) * 16;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::ScratchFile scratch("aud");
    // First byte: the number of operations; three bytes each; the rest is the file.
    size_t opCount = size > 0 ? data[0] % 16 : 0;
    opCount = std::min(opCount, (size > 0 ? size - 1 : 0) / 3);
    std::vector<Op> ops;
    for (size_t i = 0; i < opCount; ++i) {
        const uint8_t* p = data + 1 + 3 * i;
        ops.push_back({uint8_t(p[0] % 4), uint16_t(p[1] | p[2] << 8)});
    }
    const size_t head = size > 0 ? 1 + 3 * opCount : 0;
    std::string model(reinterpret_cast<const char*>(data) + head, size - head);
    scratch.write(reinterpret_cast<const uint8_t*>(model.data()), model.size());

    SourceRef source = openRawTemp(scratch.path());
    AudioSource& s = *source;
    if (s.status() != SourceStatus::ok || s.sampleRate() != 22050 || s.channels() != 1)
        std::abort();
    std::vector<Sample> buffer;
    auto check = [&] {
        if (s.length() != int64_t(model.size() / 2)) std::abort();
    };
    auto read = [&](int64_t frames) {
        buffer.assign(size_t(frames), 1);
        const int64_t at = s.position();
        s.read(buffer);
        if (s.position() != at + frames) std::abort();
        for (int64_t i = 0; i < frames; ++i)
            if (buffer[size_t(i)] != expected(model, at + i)) std::abort();
    };
    check();
    read(7);
    for (const Op& op : ops) {
        switch (op.kind) {
        case 0:
            read(op.arg % 9000);
            break;
        case 1:
            s.seek(int64_t(op.arg) - 2000);
            break;
        case 2:
            grow(scratch.path(), model, op.arg % 5000, uint8_t(op.arg));
            break;
        case 3: {
            const size_t keep = std::min<size_t>(model.size(), op.arg);
            std::filesystem::resize_file(scratch.path(), keep);
            model.resize(keep);
            break;
        }
        }
        check();
    }
    s.seek(s.length() - 3);
    read(10);
    return 0;
}
