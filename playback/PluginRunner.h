#pragma once
// The plug-in runner of a player: starts the program an announcement's script names
// (ScriptCommand) 5.8 s after the announcement has started, as an argument vector without
// a shell. With the wait option ("W") the engine takes no further item until the program
// has ended (EngineFlags::externalProgramRunning). A newer announcement's command replaces
// one still in its delay, and stops the waiting (not the program) for an earlier one.
// Announcements from the supplier (record key ann/user false) run only programs listed in
// the `pluginallow` setting; each line refused is logged once. Every program still running
// is killed when the runner ends (the player ends or changes instance).
#include "core/Event.h"
#include "core/LogSink.h"
#include "core/WorkerThread.h"
#include "playback/EngineFlags.h"
#include "playback/ScriptPluginRunner.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

namespace platform {
class ChildProcess;
}

class PluginRunner final : public ScriptPluginRunner, private WorkerThread {
public:
    static constexpr int64_t kDelayMs = 5800;
    // How often a program run with the wait option is checked.
    static constexpr int64_t kWaitPollMs = 100;
    // How often programs run without it are looked at to collect the ended ones.
    static constexpr int64_t kCollectMs = 1000;

    // `settingsFile` holds the allow-list; `delayMs` other than kDelayMs only in tests.
    PluginRunner(EngineFlags& flags, LogSink& systemLog, std::string settingsFile,
                 int64_t delayMs = kDelayMs);
    ~PluginRunner() override;

    void runScriptPlugin(std::string_view command, std::string_view record) override;

    // Whether the program of a command line may run for an announcement from the supplier.
    static bool allowedProgram(std::string_view allowList, std::string_view commandLine);

private:
    struct Job {
        uint64_t generation = 0;
        bool wait = false;
        std::string commandLine;
    };
    struct Refusal {
        std::string commandLine;
        std::string item;
    };

    void run() override;
    // Runs one job; a newer one that cut it short is returned.
    std::optional<Job> runJob(const Job& job, std::vector<platform::ChildProcess>& background);
    // Waits until `timeoutMs` has passed (false), a stop is asked or a newer job has come
    // (true, with the job in `newer`).
    bool interrupted(int64_t timeoutMs, std::optional<Job>& newer);
    std::optional<Job> takeJob();
    void finished(const Job& job);
    void logRefusals();

    EngineFlags& flags_;
    LogSink& log_;
    const std::string settingsFile_;
    const int64_t delayMs_;
    Event wake_{Event::Reset::automatic};

    std::mutex mutex_;
    uint64_t generation_ = 0;      // of the last job accepted
    std::optional<Job> pending_;   // the job not yet taken by the thread
    std::vector<Refusal> refused_; // to be logged by the thread

    // The thread's own.
    std::set<std::string> loggedRefusals_;
};

} // namespace kav
