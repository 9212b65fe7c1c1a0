// Unique work files in a folder.
#include "platform/TemporaryFile.h"

#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kav::platform {
namespace {

// Both calls get the same folder, once with a slash at its end, and the same prefix and suffix, so
// only the part made up in between can keep the two names apart.
TEST(TemporaryFile, EachCallMakesANewEmptyFileWithThePrefixAndSuffix) {
    test::TempFolder temp("tmpfile");
    const auto a = makeTemporaryFile(temp.path().string(), "Synthesized-", ".wav");
    const auto b = makeTemporaryFile(temp.path().string() + "/", "Synthesized-", ".wav");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    const std::filesystem::path p(*a);
    EXPECT_EQ(p.parent_path(), temp.path());
    EXPECT_EQ(p.extension(), ".wav");
    EXPECT_EQ(p.filename().string().rfind("Synthesized-", 0), 0u);
    EXPECT_EQ(std::filesystem::file_size(p), 0u);
    // A folder that does not exist gives an empty result; it is not created.
    EXPECT_FALSE(makeTemporaryFile(temp.file("missing"), "x", ".wav"));
}

} // namespace
} // namespace kav::platform
