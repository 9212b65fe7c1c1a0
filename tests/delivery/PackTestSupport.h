#pragma once
// Fixtures of the pack loader tests: a player host that records what it is asked, a
// library and a pack folder of their own, and writers of both pack formats built from the
// formats themselves (the announcement coder here shares nothing with the decoder).
#include "core/Clock.h"
#include "core/Ini.h"
#include "core/ItemRecord.h"
#include "delivery/packs/PackHost.h"
#include "tests/core/RecordingJobProgress.h"
#include "tests/core/TempFolder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kav::test {

// 2026-03-10 12:00:00 UTC.
inline constexpr int64_t kPackNowMs = 1'773'144'000'000;

class RecordingPackHost : public PackHost {
public:
    explicit RecordingPackHost(const Clock& clock) : clock_(clock) {}
    // "suspend", "resume", "playlist <record>", "unqueue <record>", "queue <record>",
    // "autodelete", in the order asked.
    std::vector<std::string> calls;
    std::vector<std::string> log;
    std::vector<std::string> queued;
    int64_t pausedMs = 0;
    // Runs at every pause (a test lets go of a file there).
    std::function<void()> onPause = [] {};

    void suspendPlayer() override { calls.push_back("suspend"); }
    void resumePlayer() override { calls.push_back("resume"); }
    void removeFromPlaylist(std::string_view r) override {
        calls.push_back("playlist " + std::string(r));
    }
    bool removeFromQueue(std::string_view r) override {
        calls.push_back("unqueue " + std::string(r));
        auto it = std::find(queued.begin(), queued.end(), r);
        if (it == queued.end()) return false;
        queued.erase(it);
        return true;
    }
    bool queueForProcessing(std::string_view r) override {
        calls.push_back("queue " + std::string(r));
        queued.emplace_back(r);
        return true;
    }
    void autoDeletePass() override { calls.push_back("autodelete"); }
    void systemLog(std::string_view text) override { log.emplace_back(text); }
    const Clock& clock() const override { return clock_; }
    void pause(int64_t ms) override {
        pausedMs += ms;
        onPause();
    }
    int count(std::string_view call) const {
        return int(std::count(calls.begin(), calls.end(), call));
    }

private:
    const Clock& clock_;
};

// A library (Music, Announcements) and a pack folder, with a host and a progress.
class PackFixture {
public:
    TempFolder dir{"packs"};
    VirtualClock clock{kPackNowMs};
    RecordingPackHost host{clock};
    RecordingJobProgress progress;
    std::string music = dir.file("Music");
    std::string announcements = dir.file("Announcements");
    std::string pack = dir.file("pack");
    PackLoad load{music, announcements, host, progress};

    PackFixture() {
        for (const std::string& d : {music, announcements, pack})
            std::filesystem::create_directories(d);
    }
    Moment now() const { return clock.now(); }

    // An item trio: the record with its audio type, the audio file's bytes, a script.
    static std::string item(const std::string& folder, const std::string& name,
                            const std::string& audio = "RIFF-audio", int type = kAudioWav,
                            const std::string& script = {}) {
        const std::string record = folder + "/" + name + ".raf";
        setItemAudioType(record, type);
        std::ofstream(itemAudioPath(record, type), std::ios::binary) << audio;
        if (!script.empty()) std::ofstream(itemScriptPath(record), std::ios::binary) << script;
        return record;
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
    // The names of the folder's files, sorted.
    static std::vector<std::string> files(const std::string& folder) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// --- the KAV index ---
inline void writeIndex(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// --- the announcement file, written from its format ---

// The predictor as the format states it, with the wraps spelled out in 64-bit arithmetic.
struct FormatPredictor {
    int64_t a = 0, b = 0, x1 = 0, x2 = 0; // each a signed 16-bit value
    static int64_t wrap(int64_t v, int bits) {
        const int64_t m = int64_t(1) << bits;
        v = ((v % m) + m) % m;
        return v >= m / 2 ? v - m : v;
    }
    int64_t prediction() const { return wrap((b - a) * x2 + a * x1 + 128, 32) >> 8; }
    void update(int64_t v, int64_t y) {
        const int64_t na = a + wrap(24 * v * x1, 32) / (x1 * x1 + v * v + 1);
        const int64_t nb = b + wrap(24 * v * x2, 32) / (x2 * x2 + v * v + 1);
        a = wrap(na, 16);
        b = wrap(nb, 16);
        x2 = x1;
        x1 = y;
    }
};

// A block coded from target values (signed 8-bit values in 8-bit mode, 12-bit ones in
// 12-bit mode), with the PCM a decoder must give back.
struct CodedBlock {
    std::vector<uint8_t> coded;
    std::vector<int16_t> pcm;
};

class BitWriter {
public:
    std::vector<uint8_t> bytes;
    void put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (used_ % 8 == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= uint8_t(0x80 >> (used_ % 8));
            ++used_;
        }
    }

private:
    size_t used_ = 0;
};

inline CodedBlock codeBlock(const std::vector<int32_t>& targets, bool twelveBit) {
    FormatPredictor p;
    std::vector<int64_t> residuals;
    CodedBlock out;
    for (int32_t t : targets) {
        const int64_t pred = p.prediction();
        int64_t v =
            twelveBit ? FormatPredictor::wrap(t - pred, 16) : FormatPredictor::wrap(t - pred, 8);
        v = std::clamp<int64_t>(v, -16384, 16383); // what 15 bits hold
        const int64_t y = FormatPredictor::wrap(pred + v, twelveBit ? 16 : 8);
        out.pcm.push_back(int16_t(twelveBit ? FormatPredictor::wrap(16 * y, 16) : 128 * y));
        p.update(v, y);
        residuals.push_back(v);
    }
    BitWriter w;
    for (size_t g = 0; g < residuals.size(); g += 8) {
        const size_t end = std::min(g + 8, residuals.size());
        int width = 0;
        for (size_t i = g; i < end; ++i)
            while (width == 0 ? residuals[i] != 0
                              : (residuals[i] < -(int64_t(1) << (width - 1)) ||
                                 residuals[i] >= (int64_t(1) << (width - 1))))
                ++width;
        w.put(uint32_t(width), 4);
        for (size_t i = g; i < end && width > 0; ++i)
            w.put(uint32_t(residuals[i] + (int64_t(1) << (width - 1))), width);
    }
    out.coded = std::move(w.bytes);
    return out;
}

struct PackEntry {
    std::string name;
    uint32_t id = 0;
    uint32_t samples = 0;
    uint8_t flags1 = 0;
    uint8_t flags2 = 0;
    uint32_t commence = 0, expire = 0, timeStart = 0, timeEnd = 0;
    uint8_t days = 0;
    std::vector<uint32_t> autoplay;
    uint16_t sequenceWord = 0;
    std::string script;
};

class ByteWriter {
public:
    std::vector<uint8_t> bytes;
    void u8(uint32_t v) { bytes.push_back(uint8_t(v)); }
    void u16(uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    void raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
    void raw(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
};

inline std::vector<uint8_t> packList(const std::vector<PackEntry>& entries, uint32_t version) {
    ByteWriter w;
    w.u8(uint32_t(entries.size()));
    for (const PackEntry& e : entries) {
        w.u8(uint32_t(e.name.size()));
        w.raw(e.name);
        w.u32(e.id);
        w.u32(e.samples);
        w.u8(e.flags1);
        if (version >= 1) w.u8(e.flags2);
        if (e.flags1 & 1) w.u32(e.commence);
        if (e.flags1 & 2) w.u32(e.expire);
        if (e.flags1 & 4) {
            w.u32(e.timeStart);
            w.u32(e.timeEnd);
        }
        if (e.flags1 & 8) w.u8(e.days);
        if (e.flags1 & 32) {
            w.u8(uint32_t(e.autoplay.size()));
            for (uint32_t t : e.autoplay) w.u32(t);
        }
        if (e.flags1 & 128) w.u16(e.sequenceWord);
        if (e.flags1 & 64) {
            w.u16(uint32_t(e.script.size()));
            w.raw(e.script);
        }
    }
    return w.bytes;
}

// A block: id, the sample count (negative in 12-bit mode), reserved, codes, checksum.
inline std::vector<uint8_t> packBlock(uint32_t id, const CodedBlock& block, size_t samples,
                                      bool twelveBit) {
    ByteWriter w;
    w.u32(id);
    w.u32(twelveBit ? uint32_t(-int64_t(samples)) : uint32_t(samples));
    w.u32(0xDEADBEEF);
    w.raw(block.coded);
    uint32_t sum = 125;
    for (uint8_t b : block.coded) sum += b;
    w.u8(sum & 0xFF);
    return w.bytes;
}

inline std::vector<uint8_t> packFile(uint32_t version, uint32_t flags,
                                     const std::vector<uint8_t>& list,
                                     const std::vector<std::vector<uint8_t>>& blocks) {
    ByteWriter w;
    w.u32(version);
    w.u32(uint32_t(list.size()));
    w.u32(7);
    w.u32(9);
    w.u32(flags);
    uint32_t sum = 1066;
    for (uint8_t b : list) sum += b;
    w.u16(sum & 0xFFFF);
    w.raw(list);
    for (const auto& b : blocks) w.raw(b);
    return w.bytes;
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The 16-bit samples of a 46-byte-header WAV file the loader wrote.
inline std::vector<int16_t> wavSamples(const std::string& path) {
    const std::string bytes = readText(path);
    std::vector<int16_t> out;
    for (size_t i = 46; i + 1 < bytes.size(); i += 2)
        out.push_back(int16_t(uint16_t(uint8_t(bytes[i])) | uint16_t(uint8_t(bytes[i + 1])) << 8));
    return out;
}

} // namespace kav::test
