#pragma once
// Runs the built kav-tool as a script would: each argument quoted for the shell, the exit
// status and what the tool printed collected.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kav::test {

struct ToolRun {
    int status = -1; // exit status; -1 when the tool did not exit normally
    std::string out; // standard output, with standard error unless kept apart
    std::string err; // standard error, when kept apart
};

struct ToolOptions {
    bool errorsApart = false;   // standard error into `err` instead of `out`
    const char* zone = nullptr; // TZ for the run; null: the test's own
};

inline std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline ToolRun runTool(const std::vector<std::string>& args, const ToolOptions& options = {}) {
    std::string command;
    if (options.zone) command = "TZ=" + shellQuoted(options.zone) + " ";
    command += shellQuoted(KAV_BINARY_DIR "/app/kav-tool");
    for (const std::string& a : args) command += " " + shellQuoted(a);
    std::filesystem::path errFile;
    if (options.errorsApart) {
        static int runs = 0;
        errFile = std::filesystem::temp_directory_path() /
                  ("kav-tool-err-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
        command += " 2>" + shellQuoted(errFile.string());
    } else {
        command += " 2>&1";
    }
    ToolRun run;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
        const int raw = ::pclose(pipe);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    if (!errFile.empty()) {
        {
            std::ifstream in(errFile, std::ios::binary);
            run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::error_code ec;
        std::filesystem::remove(errFile, ec);
    }
    return run;
}

} // namespace kav::test
