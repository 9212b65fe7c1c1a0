// Writers of different keys of one file, in several threads and processes, lose no key.
#include "core/Ini.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kav {
namespace {

constexpr int kThreads = 4;
constexpr int kProcesses = 3;
constexpr int kKeysEach = 30;

std::string keyOf(const std::string& writer, int i) { return writer + "k" + std::to_string(i); }

void writeKeys(const std::string& file, const std::string& writer) {
    for (int i = 0; i < kKeysEach; ++i) {
        // Sections differ by case only: they are one section.
        iniSetInt(file, i % 2 ? "Shared" : "shared", keyOf(writer, i), i * 7);
        // Reads in between see whole files.
        iniGetInt(file, "shared", keyOf(writer, 0), -1);
    }
}

TEST(IniConcurrency, ThreadsAndProcessesWritingDifferentKeysLoseNone) {
    auto dir = std::filesystem::temp_directory_path() /
               ("kav-iniconc-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "settings.ini").string();

    // Processes first, while this process has no other thread to fork with.
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t c = fork();
        ASSERT_GE(c, 0);
        if (c == 0) {
            writeKeys(file, "p" + std::to_string(p));
            _exit(0);
        }
        children.push_back(c);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] { writeKeys(file, "t" + std::to_string(t)); });
    for (auto& t : threads) t.join();
    for (pid_t c : children) {
        int status = 0;
        waitpid(c, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    int missing = 0;
    for (int w = 0; w < kThreads + kProcesses; ++w) {
        std::string writer = w < kThreads ? "t" + std::to_string(w)
                                          : "p" + std::to_string(w - kThreads);
        for (int i = 0; i < kKeysEach; ++i)
            if (iniGetInt(file, "SHARED", keyOf(writer, i), -1) != i * 7) ++missing;
    }
    EXPECT_EQ(missing, 0);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kav
