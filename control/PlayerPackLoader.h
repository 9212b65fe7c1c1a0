#pragma once
// The pack loaders of a running player: "-load" of a ".kav" index or an ".ann"/".wef" file,
// from the command line or a hand-over, and loads that other jobs (the automatic update)
// start on their own threads. Deletions stop the player and start it again afterwards;
// those requests reach the controller's thread and wait for it at most 3000 ms. Made on
// the controller's thread, after the controller, and gone before it.
#include "control/PackFileLoader.h"
#include "core/JobProgress.h"
#include "delivery/packs/PackHost.h"

#include <functional>
#include <memory>
#include <string_view>
#include <thread>

namespace kav {

class PlayerController;

inline constexpr int64_t kPlayerRequestWaitMs = 3000;

class PlayerPackLoader final : public PackFileLoader, private PackHost {
public:
    explicit PlayerPackLoader(PlayerController& player);
    ~PlayerPackLoader() override;
    PlayerPackLoader(const PlayerPackLoader&) = delete;
    PlayerPackLoader& operator=(const PlayerPackLoader&) = delete;

    // Where a load reports, made for each load with its title ("Load KAV File", "Load Ann
    // File"): a window gives its progress dialog. Without one, lines on standard error.
    using ProgressFactory = std::function<std::unique_ptr<JobProgress>(std::string_view title)>;
    void setProgressFactory(ProgressFactory factory) { progressFactory_ = std::move(factory); }

    // PackFileLoader: true when the file was applied whole.
    bool loadKavFile(std::string_view path) override;
    bool loadAnnFile(std::string_view path) override;

    // The loads with the caller's progress, from any thread.
    int loadKavJob(std::string_view path, JobProgress& progress) override;
    int loadAnnJob(std::string_view path, JobProgress& progress) override;

private:
    std::unique_ptr<JobProgress> progressFor(std::string_view title);
    // Runs `task` on the controller's thread: at once when called there, else posted and
    // waited for up to kPlayerRequestWaitMs.
    void onPlayerThread(std::function<void()> task);

    void suspendPlayer() override;
    void resumePlayer() override;
    void removeFromPlaylist(std::string_view record) override;
    bool removeFromQueue(std::string_view record) override;
    bool queueForProcessing(std::string_view record) override;
    void autoDeletePass() override;
    void systemLog(std::string_view text) override;
    const Clock& clock() const override;

    PlayerController& player_;
    const std::thread::id playerThread_;
    ProgressFactory progressFactory_;
    std::shared_ptr<PlayerPackLoader*> alive_;
};

} // namespace kav
