#include "playback/PluginRunner.h"

#include "core/IniKey.h"
#include "core/ItemRecord.h"
#include "core/SettingKeys.h"
#include "platform/ChildProcess.h"
#include "playback/ScriptCommand.h"

#include <chrono>

namespace kav {
namespace {

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void collectEnded(std::vector<platform::ChildProcess>& children) {
    std::erase_if(children, [](platform::ChildProcess& c) { return c.hasEnded(); });
}

} // namespace

PluginRunner::PluginRunner(EngineFlags& flags, LogSink& systemLog, std::string settingsFile,
                           int64_t delayMs)
    : WorkerThread("kav-plugins"), flags_(flags), log_(systemLog),
      settingsFile_(std::move(settingsFile)), delayMs_(delayMs) {
    // A child takes the nice value of the thread that starts it, and a program is run at
    // normal priority: the thread only sleeps, so it runs at normal priority too.
    start(ThreadPriority::normal);
}

PluginRunner::~PluginRunner() {
    shutdown(5000);
}

bool PluginRunner::allowedProgram(std::string_view allowList, std::string_view commandLine) {
    const std::vector<std::string> argv = splitCommandLine(commandLine);
    if (argv.empty()) return false;
    while (!allowList.empty()) {
        const size_t end = allowList.find(';');
        const std::string_view entry = allowList.substr(0, end);
        if (!entry.empty() && entry == argv[0]) return true;
        if (end == std::string_view::npos) break;
        allowList.remove_prefix(end + 1);
    }
    return false;
}

void PluginRunner::runScriptPlugin(std::string_view command, std::string_view record) {
    ScriptCommand parsed = parseScriptCommand(command);
    if (!parsed.found) return;
    // Supplier content arrives in packs and by FTP: what it may start is the user's choice.
    if (!annUser(record) &&
        !allowedProgram(readKey(settingsFile_, setting::pluginAllow), parsed.commandLine)) {
        std::lock_guard lock(mutex_);
        refused_.push_back({std::move(parsed.commandLine), itemDisplayName(record)});
    } else {
        std::lock_guard lock(mutex_);
        pending_ = Job{++generation_, parsed.wait, std::move(parsed.commandLine)};
        // The newer command stands for every earlier one, whose waiting ends.
        flags_.externalProgramRunning = parsed.wait;
    }
    wake_.set();
}

std::optional<PluginRunner::Job> PluginRunner::takeJob() {
    std::lock_guard lock(mutex_);
    std::optional<Job> job = std::move(pending_);
    pending_.reset();
    return job;
}

void PluginRunner::finished(const Job& job) {
    std::lock_guard lock(mutex_);
    // A newer job with the wait option has set the flag for itself.
    if (job.wait && job.generation == generation_) flags_.externalProgramRunning = false;
}

void PluginRunner::logRefusals() {
    std::vector<Refusal> refused;
    {
        std::lock_guard lock(mutex_);
        refused.swap(refused_);
    }
    for (const Refusal& r : refused) {
        if (!loggedRefusals_.insert(r.commandLine).second) continue;
        log_.systemLog("Plugin not allowed for supplier announcement \"" + r.item +
                       "\": " + r.commandLine);
    }
}

bool PluginRunner::interrupted(int64_t timeoutMs, std::optional<Job>& newer) {
    const int64_t end = steadyMs() + timeoutMs;
    for (int64_t left = timeoutMs; left > 0; left = end - steadyMs()) {
        if (!waitStopOr(wake_, left)) return false;
        logRefusals();
        if (stopRequested()) return true;
        if ((newer = takeJob())) return true;
    }
    return false;
}

std::optional<PluginRunner::Job>
PluginRunner::runJob(const Job& job, std::vector<platform::ChildProcess>& background) {
    std::optional<Job> newer;
    if (interrupted(delayMs_, newer)) {
        finished(job);
        return newer;
    }
    collectEnded(background);
    platform::ChildProcess child =
        platform::ChildProcess::startWithInputPipe(splitCommandLine(job.commandLine));
    if (!child.isRunning()) {
        log_.systemLog("Unable to run plugin: " + job.commandLine);
        finished(job);
        return std::nullopt;
    }
    child.closeInput();
    if (job.wait) {
        while (!child.hasEnded()) {
            if (!interrupted(kWaitPollMs, newer)) continue;
            // A newer announcement's program is not held up by this one, which runs on.
            if (stopRequested())
                child.finish(0);
            else
                background.push_back(std::move(child));
            break;
        }
    } else {
        background.push_back(std::move(child));
    }
    finished(job);
    return newer;
}

void PluginRunner::run() {
    std::vector<platform::ChildProcess> background;
    while (!stopRequested()) {
        collectEnded(background);
        waitStopOr(wake_, background.empty() ? Event::kInfinite : kCollectMs);
        logRefusals();
        std::optional<Job> job = takeJob();
        while (job && !stopRequested()) job = runJob(*job, background);
    }
    // The player ends: nothing it started outlives it. The destructor of a child still
    // running kills it after a short grace; finish(0) does so at once.
    for (platform::ChildProcess& child : background) child.finish(0);
    if (std::optional<Job> job = takeJob()) finished(*job);
}

} // namespace kav
