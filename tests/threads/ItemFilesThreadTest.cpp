// A copy with progress on a job thread, stopped from another thread while it waits for
// its source, as the progress dialog's Cancel and kav-tool's Ctrl-C stop it.
#include "core/ItemFiles.h"
#include "core/TextJobProgress.h"
#include "platform/AtomicFile.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kav {
namespace {

namespace fs = std::filesystem;

// Passes everything on to the text progress and lets the test wait for the bar to move.
class WatchedProgress final : public JobProgress {
public:
    explicit WatchedProgress(TextJobProgress& text) : text_(text) {}
    void setHeading(std::string_view t) override { text_.setHeading(t); }
    void setStep(std::string_view t) override { text_.setStep(t); }
    void reportError(std::string_view t) override { text_.reportError(t); }
    bool stopRequested() override { return text_.stopRequested(); }
    void setFraction(double f) override {
        text_.setFraction(f);
        std::lock_guard lock(mutex_);
        ++pieces_;
        moved_.notify_all();
    }
    bool waitForPieces(int n) {
        std::unique_lock lock(mutex_);
        return moved_.wait_for(lock, std::chrono::seconds(20), [&] { return pieces_ >= n; });
    }
    int pieces() {
        std::lock_guard lock(mutex_);
        return pieces_;
    }

private:
    TextJobProgress& text_;
    std::mutex mutex_;
    std::condition_variable moved_;
    int pieces_ = 0;
};

TEST(ItemFilesThreads, AStopFromAnotherThreadEndsACopyThatWaitsForItsSource) {
    test::TempFolder dir("copystop");
    const std::string source = dir.file("source.wav");
    const std::string target = dir.file("target.wav");
    ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
    std::ofstream(target) << "old";
    // The job may close its end before the last write arrives.
    auto oldPipe = std::signal(SIGPIPE, SIG_IGN);

    std::FILE* sink = std::fopen("/dev/null", "w");
    ASSERT_NE(sink, nullptr);
    TextJobProgress text(sink);
    WatchedProgress progress(text);
    bool copied = true;
    std::thread job([&] { copied = copyFileWithProgress(source, target, progress); });

    const int writer = ::open(source.c_str(), O_WRONLY); // waits for the job to open it
    ASSERT_GE(writer, 0);
    const std::vector<char> piece(32768, 'x');
    ASSERT_EQ(::write(writer, piece.data(), piece.size()), ssize_t(piece.size()));
    ASSERT_TRUE(progress.waitForPieces(1));
    // The job now waits in a read for the next piece; the stop comes from this thread.
    text.requestStop();
    (void)::write(writer, piece.data(), piece.size());
    ::close(writer);
    job.join();
    std::signal(SIGPIPE, oldPipe);
    std::fclose(sink);

    EXPECT_FALSE(copied);
    EXPECT_LE(progress.pieces(), 2); // the piece under way at the stop, no more
    EXPECT_EQ(test::readText(target), "old");
    EXPECT_FALSE(fs::exists(fs::symlink_status(platform::copyTempPath(target))));
}

} // namespace
} // namespace kav
