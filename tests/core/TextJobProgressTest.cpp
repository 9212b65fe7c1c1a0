/*
 * Runs TextJobProgress into a memory stream and compares the whole text it wrote. Captured keeps
 * ownership of the stream it lends, so both tests declare it before the progress.
 */
#include "core/TextJobProgress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kav {
namespace {

// What the progress wrote, collected in memory.
class Captured {
public:
    Captured() : file_(::open_memstream(&data_, &size_)) {}
    ~Captured() {
        // The stream is closed before its buffer is freed, since closing may still write to it;
        // the buffer is the caller's to free.
        if (file_) std::fclose(file_);
        std::free(data_);
    }
    std::FILE* file() { return file_; }
    std::string text() {
        // The buffer pointer and size are current only after a flush or close.
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    // Declared before file_, as members are initialised in this order: coming later, these
    // initialisers would overwrite what open_memstream stored.
    char* data_ = nullptr;
    size_t size_ = 0;
    std::FILE* file_;
};

TEST(TextJobProgress, WritesEachNewLineAndTheBarInTenths) {
    Captured out;
    TextJobProgress p(out.file(), "kav-tool: ");
    p.setHeading("Copy File");
    p.setStep("Ad.wav");
    p.setStep("Ad.wav"); // told again: nothing new
    // 0.05 is below the first tenth and writes nothing, 0.15 stays at 10%, 0.29 gives 20%, and 1.5
    // adds nothing after 100%.
    for (double f : {0.05, 0.1, 0.15, 0.29, 0.3, 0.95, 1.0, 1.5}) p.setFraction(f);
    p.setFraction(std::nan(""));
    p.reportError("The file could not be read.");
    p.setHeading("Copy File");
    p.setHeading("Load KAV File");
    p.setStep("Ad.wav"); // a new heading tells its step again
    p.setFraction(0.2);  // the bar went back: shown from there
    EXPECT_EQ(out.text(), "kav-tool: Copy File\n"
                          "kav-tool:   Ad.wav\n"
                          "kav-tool:   10%\n"
                          "kav-tool:   20%\n"
                          "kav-tool:   30%\n"
                          "kav-tool:   90%\n"
                          "kav-tool:   100%\n"
                          "kav-tool: Error: The file could not be read.\n"
                          "kav-tool: Load KAV File\n"
                          "kav-tool:   Ad.wav\n"
                          "kav-tool:   20%\n");
}

TEST(TextJobProgress, StopsWhenAsked) {
    Captured out;
    TextJobProgress p(out.file());
    EXPECT_FALSE(p.stopRequested());
    p.requestStop();
    EXPECT_TRUE(p.stopRequested());
    EXPECT_TRUE(p.stopRequested());
    EXPECT_EQ(out.text(), "");
}

} // namespace
} // namespace kav
