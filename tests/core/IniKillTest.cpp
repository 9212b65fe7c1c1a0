// A writer killed at any instant leaves the old file or the new one.
#include "core/Ini.h"
#include "core/IniFile.h"

#include "TempFolder.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace kav {
namespace {

constexpr int kKeys = 10;

TEST(IniKill, KilledWritersNeverLeaveATornFile) {
    test::TempFolder dir("inikill");
    const std::string file = dir.file("settings.ini");
    // Lines before and after the keys: a torn or truncated file loses them.
    {
        std::ofstream out(file, std::ios::binary);
        out << "; kept\r\n[settings]\r\nseq=0\r\n[tail]\r\nsentinel=end\r\n";
    }
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    int last[kKeys] = {};
    int lastSeq = 0;
    for (int round = 0; round < 200; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each step writes one key with a counter that only grows, so that every key
            // read later is either the value before or after some step.
            int seq = iniGetInt(file, "settings", "seq", 0);
            for (;;) {
                ++seq;
                iniSetInt(file, "settings", "k" + std::to_string(seq % kKeys), seq);
                iniSetInt(file, "settings", "seq", seq);
            }
        }
        usleep(useconds_t(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const std::string text = test::readText(file);
        IniFile ini(text);
        ASSERT_TRUE(text.starts_with("; kept\r\n[settings]\r\n")) << "round " << round;
        ASSERT_EQ(ini.get("tail", "sentinel"), "end") << "round " << round;
        int seq = parseIniInt(*ini.get("settings", "seq"));
        ASSERT_GE(seq, lastSeq);
        for (int k = 0; k < kKeys; ++k) {
            auto v = ini.get("settings", "k" + std::to_string(k));
            if (!v) {
                ASSERT_EQ(last[k], 0) << "key k" << k << " lost in round " << round;
                continue;
            }
            int value = parseIniInt(*v);
            ASSERT_EQ(value % kKeys, k);
            ASSERT_GE(value, last[k]);
            // The key was written by step `value`, and `seq` lags by at most that step.
            ASSERT_LE(value, seq + 1);
            last[k] = value;
        }
        lastSeq = seq;
    }
    EXPECT_GT(lastSeq, 0);
    // At most the one temporary name is left beside the file.
    int others = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename() != "settings.ini" &&
            e.path().filename() != "settings.ini.kavtmp")
            ++others;
    EXPECT_EQ(others, 0);
}

} // namespace
} // namespace kav
