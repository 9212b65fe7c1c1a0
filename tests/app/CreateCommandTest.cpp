#include "tests/app/ToolRunner.h"
#include "tests/core/TempFolder.h"
#include "tests/create/CdFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kav {
namespace {

TEST(CreateCommandTest, CdTocIdAndRipOnADiscImage) {
    test::TempFolder dir("cdtool");
    const std::string drive = test::writeDisc(dir.file("disc"), {0, 30, 50}, 50);
    test::ToolRun toc = test::runTool({"cd", "toc", drive});
    EXPECT_EQ(toc.status, 0) << toc.out;
    EXPECT_NE(toc.out.find("tracks=2"), std::string::npos) << toc.out;
    EXPECT_NE(toc.out.find("track 02 lba=30 sectors=20"), std::string::npos) << toc.out;
    test::ToolRun id = test::runTool({"cd", "id", drive}, {true});
    EXPECT_EQ(id.out, "id=04000002\ncddb query 04000002 2 150 180 2\n");
    const std::string out = dir.file("two.wav");
    test::ToolRun rip = test::runTool({"cd", "rip", "2", out, drive}, {true});
    EXPECT_EQ(rip.status, 0) << rip.err;
    EXPECT_NE(rip.out.find("frames=11760"), std::string::npos) << rip.out;
    EXPECT_EQ(test::runTool({"cd", "rip", "3", out, drive}).status, 1);
    EXPECT_EQ(test::runTool({"cd", "rip", "x", out, drive}).status, 2);
    EXPECT_EQ(test::runTool({"cd", "toc", dir.file("none.toc")}).status, 1);
    EXPECT_EQ(test::runTool({"cd"}).status, 2);
}

TEST(CreateCommandTest, RecordOnTheSilentInput) {
    test::TempFolder dir("rectool");
    const std::string out = dir.file("r.wav");
    ::setenv("KAV_AUDIO", "null", 1);
    test::ToolRun r = test::runTool({"record", out, "--seconds", "0.3"}, {true});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("recorded="), std::string::npos);
    // Silence never reaches the trim threshold: the file stays empty.
    test::ToolRun trimmed = test::runTool({"record", out, "--seconds", "0.3", "--trim"}, {true});
    EXPECT_EQ(trimmed.status, 0) << trimmed.err;
    EXPECT_NE(trimmed.out.find("frames=0"), std::string::npos) << trimmed.out;
    EXPECT_EQ(test::runTool({"record", out}).status, 2);
    EXPECT_EQ(test::runTool({"record", out, "--seconds", "-1"}).status, 2);
    ::unsetenv("KAV_AUDIO");
}

} // namespace
} // namespace kav
