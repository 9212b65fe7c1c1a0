/*
 * Copies real files in a temporary directory and checks both the bytes that arrive and the
 * callbacks made on the way. A copy moves in pieces of 32768 bytes, reporting a fraction after
 * them and asking whether to stop. The target's name with ".part" added must be gone afterwards,
 * whether the copy succeeded or was cancelled. A cancelled copy must also leave an existing target
 * as it was.
 */
#include "AudioFixtures.h"

#include "audio/FileCopy.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace kav::test;

// The i / 251 term keeps pieces distinct. Without it the bytes would repeat every 256, which
// divides 32768, and a repeated or swapped piece would go unnoticed.
Bytes pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + i / 251);
    return b;
}

TEST(FileCopy, CopiesInPiecesAndReportsProgress) {
    TempDir dir("copy");
    Bytes data = pattern(100000);
    writeFile(dir.file("from.wav"), data);
    std::vector<std::string> lines;
    std::vector<double> fractions;
    CopyProgress progress;
    progress.begin = [&](std::string_view title, std::string_view a, std::string_view b) {
        lines = {std::string(title), std::string(a), std::string(b)};
    };
    progress.advance = [&](double f) { fractions.push_back(f); };
    progress.stopRequested = [] { return false; };
    ASSERT_TRUE(
        copyFileWithProgress("Load File", dir.file("from.wav"), dir.file("to.wav"), progress));
    EXPECT_EQ(readFile(dir.file("to.wav")), data);
    EXPECT_EQ(lines, (std::vector<std::string>{"Load File", "Copy File", "to.wav"}));
    ASSERT_EQ(fractions.size(), 4u); // 3 whole pieces of 32768 and the rest
    EXPECT_DOUBLE_EQ(fractions[0], 32768.0 / 100000);
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("to.wav.part")));

    // A small file counts against one piece; an empty one copies too.
    writeFile(dir.file("small"), Bytes{1, 2, 3});
    // The fraction's divisor is at least one whole piece, so a 3-byte file finishes at 3 / 32768
    // and not at 1.
    fractions.clear();
    ASSERT_TRUE(copyFileWithProgress("t", dir.file("small"), dir.file("small2"), progress));
    EXPECT_EQ(fractions, (std::vector<double>{3.0 / 32768}));
    writeFile(dir.file("empty"), Bytes{});
    EXPECT_TRUE(copyFileWithProgress("t", dir.file("empty"), dir.file("empty2")));
    EXPECT_TRUE(readFile(dir.file("empty2")).empty());
}

TEST(FileCopy, ACancelledOrFailedCopyLeavesTheOldFile) {
    TempDir dir("copy");
    writeFile(dir.file("from.wav"), pattern(200000));
    writeFile(dir.file("to.wav"), Bytes{9, 9, 9});
    int pieces = 0;
    CopyProgress progress;
    // Says yes on the second call only. The count checked below shows that the copy does not ask
    // again after that; the other callbacks stay unset, which must be allowed.
    progress.stopRequested = [&] { return ++pieces == 2; };
    EXPECT_FALSE(
        copyFileWithProgress("Load File", dir.file("from.wav"), dir.file("to.wav"), progress));
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(readFile(dir.file("to.wav")), (Bytes{9, 9, 9}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("to.wav.part")));

    // A source that cannot be opened must not leave an empty target behind.
    EXPECT_FALSE(copyFileWithProgress("t", dir.file("missing"), dir.file("x")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
    EXPECT_FALSE(copyFileWithProgress("t", dir.file("from.wav"), dir.file("no/dir/x")));
}

} // namespace
} // namespace kav
