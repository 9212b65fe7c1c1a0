/*
 * Runs the service command of kav-tool against a temporary root and checks the exit status, the
 * output and whether the unit file exists. The steps form one sequence: each starts from the state
 * the previous one left, so their order matters. The refused install comes after the removal, so a
 * unit file found then could only be its own.
 */
#include "tests/app/ToolRunner.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kav::test {
namespace {

namespace fs = std::filesystem;

TEST(ServiceCommand, InstallsReportsAndRemovesTheUnitUnderARoot) {
    TempFolder root("service-cmd");
    const std::string r = root.path().string();
    const std::string unit = r + "/etc/systemd/system/KAVService.service";
    const struct {
        std::vector<std::string> args;
        int status;
        const char* out;
        bool unitThere;
    } steps[] = {
        {{"service", "status", "--root", r}, 1, "KAVService: not installed\n", false},
        {{"service", "install", "--root", r, "--program", "/opt/kav/kav"}, 0,
         "KAVService: enabled at boot\n", true},
        {{"service", "status", "--root", r}, 0, "KAVService: enabled at boot\n", true},
        {{"service", "remove", "--root", r}, 0, "KAVService: removed\n", false},
        {{"service", "install", "--root", r, "--user", "root\nUser=x"}, 2, "", false},
        {{"service", "start"}, 2, "", false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.args[1]);
        const ToolRun run = runTool(s.args, ToolOptions{.errorsApart = true});
        EXPECT_EQ(run.status, s.status) << run.err;
        EXPECT_EQ(run.out, s.out);
        // Status 1 is an answer, not an error, so standard error stays empty as for 0; a refusal
        // with 2 must explain itself there.
        EXPECT_EQ(run.err.empty(), s.status == 0 || s.status == 1) << run.err;
        EXPECT_EQ(fs::exists(unit), s.unitThere);
    }
}

} // namespace
} // namespace kav::test
