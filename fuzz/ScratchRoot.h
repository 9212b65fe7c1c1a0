#pragma once
// A data root of its own for a fuzzer that needs a player's folders: in memory where
// /dev/shm exists, named for the process, removed when the fuzzer ends.
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kav::fuzz {

class ScratchRoot {
public:
    explicit ScratchRoot(const std::string& kind) {
        const std::filesystem::path dir = std::filesystem::exists("/dev/shm")
                                              ? std::filesystem::path("/dev/shm")
                                              : std::filesystem::temp_directory_path();
        path_ = (dir / ("kav-fuzz-" + kind + "-" + std::to_string(getpid())) / "KAV").string();
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(path_).parent_path(), ec);
        std::filesystem::create_directories(path_, ec);
    }
    ~ScratchRoot() {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(path_).parent_path(), ec);
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace kav::fuzz
