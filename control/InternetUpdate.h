#pragma once
// The player's automatic Internet updates: the timetable check of each volume-timer tick
// and runs asked for by the user or a hand-over ("-update"). A run goes on the process's
// update job in the background; its end comes back to the controller's thread, which then
// moves the timetable on, refills the manual list and, for a run the user asked for, shows
// the run's first error. In the foreground setup (the simulator) a run happens at once on
// the controller's thread, without the pauses a watcher needs.
#include "core/Clock.h"
#include "core/Event.h"
#include "delivery/UpdateJob.h"

#include <functional>
#include <memory>

namespace kav {

class PlayerController;

class InternetUpdate {
public:
    InternetUpdate(PlayerController& player, bool foreground);
    // Stops a run and waits for it (up to 7000 ms).
    ~InternetUpdate();
    InternetUpdate(const InternetUpdate&) = delete;
    InternetUpdate& operator=(const InternetUpdate&) = delete;

    // Starts a run; false when one is going on. `onEnd` gets the run's result on the
    // controller's thread.
    bool runUpdateNow(bool automatic, std::function<void(int result)> onEnd = {});
    // The timetable check: true when it started a run.
    bool checkAutomaticUpdate(Moment now);
    bool running() const;
    // Asks a run to end and waits up to `timeoutMs`.
    void stop(int64_t timeoutMs);

    UpdateStatus& status() { return job_.status(); }
    // Connection limits of the runs (tests shorten them).
    void setTimeouts(int connectMs, int idleMs);

private:
    void ended(int result, bool automatic, Moment checkedAt, const std::function<void(int)>& onEnd);
    // Runs `task` on the controller's thread and waits for it (up to 3000 ms).
    void onController(std::function<void()> task);

    PlayerController& player_;
    const bool foreground_;
    bool foregroundRunning_ = false;
    int connectMs_ = 30'000;
    int idleMs_ = 60'000;
    std::shared_ptr<InternetUpdate*> alive_;
    Event stopping_{Event::Reset::manual};
    UpdateJob job_;
};

} // namespace kav
