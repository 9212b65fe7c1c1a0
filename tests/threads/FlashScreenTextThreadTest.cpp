// The flash screen's text written by the engine's thread while the window's thread reads
// it. Run under ThreadSanitizer as well.
#include "control/FlashScreenText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace kav {
namespace {

TEST(FlashScreenTextThreads, ReaderSeesWholeTextsOnly) {
    constexpr int kFlashes = 2000;
    std::atomic<int> shown{0};
    FlashScreenText flash([&shown] { shown.fetch_add(1); });
    std::thread writer([&flash] {
        for (int i = 0; i < kFlashes; ++i)
            flash.flashScript(std::string(size_t(1 + i % 1500), char('a' + i % 2)));
    });
    int torn = 0;
    while (shown.load() < kFlashes) {
        const std::string t = flash.text();
        if (!t.empty() && (t.find_first_not_of(t[0]) != std::string::npos || t.size() > 1024))
            ++torn;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(flash.text(), std::string(size_t(1 + (kFlashes - 1) % 1500), 'b'));
}

} // namespace
} // namespace kav
