/*
 * Passes the pack loads of an update job on to the player's loader, and its player steps and log
 * lines to hooks. Both loads return the loader's own result code, or kUpdateFailed when there is
 * no loader.
 */
#include "control/PackUpdateHost.h"

#include "control/PackFileLoader.h"
#include "playback/Logs.h"

namespace kav {

// The loader and the clock are not owned and must outlive this host.
PackUpdateHost::PackUpdateHost(PackFileLoader* loader, std::string logsFolder, const Clock& clock,
                               PackUpdateHooks hooks)
    : loader_(loader), logsFolder_(std::move(logsFolder)), clock_(clock), hooks_(std::move(hooks)) {
}

int PackUpdateHost::loadAnnouncementPack(const std::string& path, JobProgress& progress) {
    if (!loader_) {
        systemLog("Error: No loader for packed announcement files - load file failed: \"" + path +
                  "\"");
        return kUpdateFailed;
    }
    return loader_->loadAnnJob(path, progress);
}

int PackUpdateHost::loadKavPack(const std::string& indexPath, JobProgress& progress) {
    if (!loader_) {
        systemLog("Error: No loader for packed KAV files - load file failed: \"" + indexPath +
                  "\"");
        return kUpdateFailed;
    }
    return loader_->loadKavJob(indexPath, progress);
}

void PackUpdateHost::suspendPlayer() {
    // Each hook may be left empty; calling an empty std::function would throw, so the step is then
    // skipped.
    if (hooks_.suspendPlayer) hooks_.suspendPlayer();
}

void PackUpdateHost::resumePlayer() {
    if (hooks_.resumePlayer) hooks_.resumePlayer();
}

void PackUpdateHost::autoDeleteStep() {
    if (hooks_.autoDeleteStep) hooks_.autoDeleteStep();
}

void PackUpdateHost::systemLog(std::string_view text) {
    // The log line is written before the echo, which therefore repeats a line already handed to
    // the log.
    writeSystemLog(logsFolder_, clock_, "", text);
    if (hooks_.echo) hooks_.echo(text);
}

} // namespace kav
