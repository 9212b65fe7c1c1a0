#include "platform/ThreadPriority.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace kav::platform {
namespace {

std::string commOf(int tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

TEST(ThreadPriority, LoweringWorksWithoutPrivilegeAndNamesShowInProc) {
    // A thread of its own: a lowered priority cannot always be raised again.
    std::thread t([] {
        setCurrentThreadName("kav-scheduler-thread-long");
        EXPECT_EQ(commOf(currentThreadId()), "kav-scheduler-t"); // cut to 15 bytes
        EXPECT_TRUE(setThreadPriority(0, ThreadPriority::lowest));
        EXPECT_EQ(threadPriority(0), ThreadPriority::lowest);
        EXPECT_TRUE(setThreadPriority(0, ThreadPriority::idle));
        EXPECT_EQ(threadPriority(currentThreadId()), ThreadPriority::idle);
    });
    t.join();
}

} // namespace
} // namespace kav::platform
