#pragma once
// The update job's host over the player's pack loaders (PackFileLoader), run as jobs under
// the update's progress on the job's thread. The player's suspend, resume and auto-delete step
// are hooks that the owner runs where they belong (on the controller's thread); the
// System Log lines go to the instance's Logs folder and to an optional echo.
#include "core/Clock.h"
#include "delivery/UpdateHost.h"

#include <functional>
#include <string>

namespace kav {

class PackFileLoader;

struct PackUpdateHooks {
    std::function<void()> suspendPlayer;
    std::function<void()> resumePlayer;
    std::function<void()> autoDeleteStep;
    // Each System Log line once more (kav-tool prints them).
    std::function<void(std::string_view)> echo;
};

class PackUpdateHost final : public UpdateHost {
public:
    // Without a loader every load is refused with a System Log line.
    PackUpdateHost(PackFileLoader* loader, std::string logsFolder, const Clock& clock,
                   PackUpdateHooks hooks);

    int loadAnnouncementPack(const std::string& path, JobProgress& progress) override;
    int loadKavPack(const std::string& indexPath, JobProgress& progress) override;
    void suspendPlayer() override;
    void resumePlayer() override;
    void autoDeleteStep() override;
    void systemLog(std::string_view text) override;

private:
    PackFileLoader* const loader_;
    const std::string logsFolder_;
    const Clock& clock_;
    const PackUpdateHooks hooks_;
};

} // namespace kav
