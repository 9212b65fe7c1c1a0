/*
 * Checks how a program name is resolved to an executable file, using a temporary folder tree and a
 * search path passed in as text, so the machine's own PATH plays no part.
 */
#include "platform/ProgramSearch.h"
#include "tests/core/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kav::platform {
namespace {

namespace fs = std::filesystem;

void makeFile(const std::string& path, bool executable) {
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // permissions change.
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, executable ? fs::perms::owner_all
                                     : fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ProgramSearch, FindsTheFirstExecutableInTheSearchPath) {
    test::TempFolder dir("search");
    for (const char* d : {"a", "b", "c", "c/tool"}) fs::create_directories(dir.file(d));
    makeFile(dir.file("a/tool"), false); // not executable
    makeFile(dir.file("b/tool"), true);
    // The folder and the non-executable file come first, so the search has to pass over both to
    // reach b/tool.
    const std::string path = dir.file("c") + ":" + dir.file("a") + ":" + dir.file("b");
    // A folder named like the program is not a program.
    EXPECT_EQ(findProgram("tool", path), dir.file("b/tool"));
    EXPECT_EQ(findProgram("tool", dir.file("a")), "");
    EXPECT_EQ(findProgram("other", path), "");
    EXPECT_EQ(findProgram("tool", ""), "");
    EXPECT_EQ(findProgram("", path), "");
    // A name with a slash is taken as it is.
    EXPECT_EQ(findProgram(dir.file("b/tool"), ""), dir.file("b/tool"));
    // The slash rules out a search, so the runnable b/tool in the path is no substitute.
    EXPECT_EQ(findProgram(dir.file("a/tool"), path), "");
    EXPECT_TRUE(isExecutableFile(dir.file("b/tool")));
    EXPECT_FALSE(isExecutableFile(dir.file("a/tool")));
    // Folders usually carry execute permission as well, so the permission bits alone would not be
    // enough to tell.
    EXPECT_FALSE(isExecutableFile(dir.file("c/tool")));
    EXPECT_FALSE(isExecutableFile(""));
}

} // namespace
} // namespace kav::platform
