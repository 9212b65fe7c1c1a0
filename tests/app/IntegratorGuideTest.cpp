// The integrator's guide (the README section "Adding music and announcements", first
// written as docs-integrator.md) run as it stands: every kav-tool line of its sh blocks
// runs in a fresh data root and must succeed, and a line ending in "# RESULT" must print
// that result. The remote command table must agree with kav-tool remote --help.
#include "tests/app/ToolRunner.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kav::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeading = "## Adding music and announcements (for integrators)";

// The section from its heading to the next heading of its level.
std::string guide() {
    for (const char* name : {"README.md", "docs-integrator.md"}) {
        const std::string text = readText(std::string(KAV_SOURCE_DIR) + "/" + name);
        const size_t at = text.find(kHeading);
        if (at == std::string::npos) continue;
        const size_t end = text.find("\n## ", at + kHeading.size());
        return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return {};
}

// Shell words of a line: blanks split, double quotes group.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) out.push_back(word);
    return out;
}

struct Example {
    std::vector<std::string> args; // after "kav-tool"
    std::string result;            // the "# RESULT" comment, blanks collapsed; may be empty
    std::string line;
};

std::vector<Example> examples(const std::string& text) {
    std::vector<Example> out;
    std::istringstream in(text);
    std::string line;
    bool inBlock = false;
    while (std::getline(in, line)) {
        if (line.starts_with("```")) {
            inBlock = !inBlock && line == "```sh";
            continue;
        }
        if (!inBlock || !line.starts_with("kav-tool ")) continue;
        Example e;
        e.line = line;
        const size_t hash = line.find("    # ");
        std::string command = line.substr(0, hash);
        if (hash != std::string::npos) e.result = line.substr(hash + 6);
        e.args = words(command);
        e.args.erase(e.args.begin());
        out.push_back(e);
    }
    return out;
}

std::string collapsed(const std::string& s) {
    return std::regex_replace(std::regex_replace(s, std::regex("[ \t\n]+"), " "),
                              std::regex("^ | $"), "");
}

TEST(IntegratorGuide, EveryExampleDoesWhatTheTextSays) {
    const std::string text = guide();
    ASSERT_FALSE(text.empty()) << "no section \"" << kHeading << "\"";
    const std::vector<Example> all = examples(text);
    ASSERT_GE(all.size(), 40u);

    TempFolder root("guide");
    fs::create_directories(root.path() / "Music");
    fs::create_directories(root.path() / "Announcements");
    size_t checked = 0;
    for (Example e : all) {
        SCOPED_TRACE(e.line);
        // Paths are relative to the data root.
        for (std::string& a : e.args)
            if (a.starts_with("Music/") || a.starts_with("Announcements/") || a == "settings.ini")
                a = (root.path() / a).string();
        const ToolRun run = runTool(e.args, {.errorsApart = true, .zone = "UTC0"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        if (!e.result.empty()) {
            EXPECT_EQ(collapsed(run.out), e.result);
            ++checked;
        }
    }
    EXPECT_GE(checked, 20u);
    // What the examples wrote is what the text says the file holds.
    EXPECT_EQ(runTool({"ini", "get", (root.path() / "Announcements/Big Sale.raf").string(),
                       "scheduling", "expire", "date"},
                      {.zone = "UTC0"})
                  .out,
              "1798156800\n"); // 25 December 2026 00:00 UTC
}

// Each row of the guide's remote table says what kav-tool remote --help says of the code.
TEST(IntegratorGuide, RemoteTableAgreesWithTheToolsHelp) {
    const std::string text = guide();
    const std::string help = runTool({"remote", "--help"}).out;
    const std::regex row(R"(^\| (\d+|any other) \| .* \| ([^|]+) \|$)");
    std::istringstream in(text);
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        ++rows;
        std::string code = m[1] == "any other" ? "other" : std::string(m[1]);
        if (code.size() == 1) code = " " + code;
        const std::regex helpRow(
            "(^|\n)" + code + " +\\S.*? {2,}" +
            std::regex_replace(std::string(m[2]), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
            "\n");
        EXPECT_TRUE(std::regex_search(help, helpRow)) << line;
    }
    EXPECT_EQ(rows, 17);
}

} // namespace
} // namespace kav::test
