#pragma once
// Starting the built programs as real processes: this process's environment without a
// display, with the test's own variables, and the output in files of the test.
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <vector>

extern char** environ;

namespace kav::test {

// This process's environment without DISPLAY, WAYLAND_DISPLAY and `unset`, with `set`.
inline std::vector<std::string> environmentWith(const std::map<std::string, std::string>& set,
                                                const std::vector<std::string>& unset = {}) {
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const size_t eq = kv.find('=');
        if (eq != std::string::npos) all[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    all.erase("DISPLAY");
    all.erase("WAYLAND_DISPLAY");
    for (const std::string& k : unset) all.erase(k);
    for (const auto& [k, v] : set) all[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : all) out.push_back(k + "=" + v);
    return out;
}

// Starts `program` with its standard output in `outFile` (standard error too unless
// `errFile` is given); does not wait. -1 when it cannot be started.
inline pid_t spawnProgram(const std::string& program, const std::vector<std::string>& args,
                          std::vector<std::string> env, const std::string& outFile,
                          const std::string& errFile = "") {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    std::vector<char*> e;
    for (auto& s : env) e.push_back(s.data());
    e.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (errFile.empty())
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

} // namespace kav::test
