/*
 * Runs the download procedure for a player, on the caller's thread (foreground) or in a job, and
 * finishes in ended(). Steps that need the player go through hooks and onController(), which hands
 * them to the controller's thread and makes the job wait. Posted tasks carry a weak copy of alive_
 * and skip their work once it is gone; stopping_ cuts the job's wait short. runUpdateNow() starts
 * a run directly, checkAutomaticUpdate() only when one is due.
 */
#include "control/InternetUpdate.h"

#include "control/PackUpdateHost.h"
#include "control/PlayerController.h"
#include "control/UpdateTimetable.h"
#include "core/Event.h"
#include "playback/PlaylistViewAdapter.h"
#include "schedule/AutoDelete.h"

namespace kav {
namespace {

// How long the job waits for the controller to suspend or resume the player.
constexpr int64_t kControllerWaitMs = 3000;
constexpr int64_t kJobStopMs = 7000;

} // namespace

InternetUpdate::InternetUpdate(PlayerController& player, bool foreground)
    : player_(player), foreground_(foreground), alive_(std::make_shared<InternetUpdate*>(this)) {}

InternetUpdate::~InternetUpdate() {
    // Comes before stop(), so that tasks already queued find the object gone and skip their work.
    alive_.reset();
    stop(kJobStopMs);
}

void InternetUpdate::setTimeouts(int connectMs, int idleMs) {
    connectMs_ = connectMs;
    idleMs_ = idleMs;
}

bool InternetUpdate::running() const {
    return foregroundRunning_ || job_.running();
}

void InternetUpdate::stop(int64_t timeoutMs) {
    // A run waiting for the controller's thread, which is the one stopping it, waits no more.
    stopping_.set();
    job_.stop(timeoutMs);
}

void InternetUpdate::onController(std::function<void()> task) {
    if (foreground_) {
        task();
        return;
    }
    // Shared, because the wait can end after 3 s while the task is still queued and sets the event
    // later. Such a step is not cancelled: it runs when its turn comes, if this object still
    // lives.
    auto done = std::make_shared<Event>(Event::Reset::manual);
    player_.dispatcher().post(
        [weak = std::weak_ptr<InternetUpdate*>(alive_), task = std::move(task), done] {
            if (weak.lock()) task();
            done->set();
        });
    Event::waitAny({done.get(), &stopping_}, kControllerWaitMs);
}

bool InternetUpdate::runUpdateNow(bool automatic, std::function<void(int)> onEnd) {
    if (running() || !player_.started() || player_.ended()) return false;
    const InstancePaths& paths = player_.paths();
    UpdateSetup setup;
    setup.settingsFile = paths.settingsFile;
    setup.downloadFolder = paths.downloadFolder;
    setup.pauses = !foreground_;
    setup.connectTimeoutMs = connectMs_;
    setup.idleTimeoutMs = idleMs_;
    PackUpdateHooks hooks;
    hooks.suspendPlayer = [this] { onController([this] { player_.suspendPlayer(); }); };
    hooks.resumePlayer = [this] { onController([this] { player_.resumePlayer(); }); };
    hooks.autoDeleteStep = [this] {
        onController([this] {
            const InstancePaths& p = player_.paths();
            PlaylistViewAdapter playlistView(player_.playlist());
            const ScheduleContext ctx{p.settingsFile,  p.announcementsFolder, p.musicFolder,
                                      player_.clock(), playlistView,          nullptr};
            autoDelete(ctx, player_.context().logs());
        });
    };
    auto host = std::make_shared<PackUpdateHost>(player_.packFileLoader(), paths.logsFolder,
                                                 player_.clock(), std::move(hooks));
    // Taken before the run, so an automatic check lasting from 23:58 to 00:05 is noted with 23:58.
    const Moment checkedAt = player_.clock().now();
    // Clears what an earlier stop() left set; otherwise onController() would no longer wait for
    // its steps.
    stopping_.reset();
    if (foreground_) {
        // Makes running() true for the hooks, which run on this thread, so no second run can start
        // from inside. It is false again before onEnd is called.
        foregroundRunning_ = true;
        status().clear();
        const int result = runDownloadProcedure(setup, *host, status(), {});
        foregroundRunning_ = false;
        ended(result, automatic, checkedAt, onEnd);
        return true;
    }
    return job_.start(std::move(setup), std::move(host),
                      [this, weak = std::weak_ptr<InternetUpdate*>(alive_), automatic, checkedAt,
                       onEnd](int result) {
                          if (!weak.lock()) return;
                          // ended() uses the view and the settings, so it goes to the dispatcher.
                          // The weak pointer is tested again there, as the object may be destroyed
                          // between the post and the run.
                          player_.dispatcher().post([weak, result, automatic, checkedAt, onEnd] {
                              if (auto self = weak.lock())
                                  (*self)->ended(result, automatic, checkedAt, onEnd);
                          });
                      });
}

void InternetUpdate::ended(int result, bool automatic, Moment checkedAt,
                           const std::function<void(int)>& onEnd) {
    // Once the player has ended, nothing is noted or shown, and onEnd is not called.
    if (player_.ended()) return;
    if (automatic) noteUpdateRan(player_.settingsFile(), checkedAt);
    const UpdateStatus::Snapshot s = status().take();
    // An automatic run does not put its error to the user. The question only informs, so the
    // answer is dropped.
    if (!automatic && (s.changes & UpdateStatus::kErrorPresent)) {
        Question q;
        q.title = "Error";
        q.text = s.error;
        q.icon = Question::Icon::warning;
        player_.view().ask(q);
    }
    player_.view().fillManualList();
    if (onEnd) onEnd(result);
}

bool InternetUpdate::checkAutomaticUpdate(Moment now) {
    // The result is also false when an update is due but cannot start; no moment is noted then.
    if (running() || !updateDue(player_.settingsFile(), now)) return false;
    return runUpdateNow(true);
}

} // namespace kav
