#pragma once
// The file a fuzzer's bytes go through, for readers that take only files: in memory where
// /dev/shm exists, named for the process, removed when the fuzzer ends.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kav::fuzz {

class ScratchFile {
public:
    // `kind` names the file: "kav-fuzz-<kind>-<pid>.<kind>".
    explicit ScratchFile(const std::string& kind) {
        const std::filesystem::path dir = std::filesystem::exists("/dev/shm")
                                              ? std::filesystem::path("/dev/shm")
                                              : std::filesystem::temp_directory_path();
        path_ = (dir / ("kav-fuzz-" + kind + "-" + std::to_string(getpid()) + "." + kind)).string();
    }
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }
    // Replaces the file's bytes with `data`.
    void write(const uint8_t* data, size_t size) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

private:
    std::string path_;
};

} // namespace kav::fuzz
