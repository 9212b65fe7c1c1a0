#include "control/PlayerPackLoader.h"

#include "audio/ingest/IngestJob.h"
#include "control/PlayerController.h"
#include "core/TextJobProgress.h"
#include "delivery/packs/AnnouncementPack.h"
#include "delivery/packs/KavPack.h"
#include "playback/PlaylistViewAdapter.h"
#include "schedule/AutoDelete.h"

#include <condition_variable>
#include <mutex>

namespace kav {

PlayerPackLoader::PlayerPackLoader(PlayerController& player)
    : player_(player), playerThread_(std::this_thread::get_id()),
      alive_(std::make_shared<PlayerPackLoader*>(this)) {
    player_.setPackFileLoader(this);
}

PlayerPackLoader::~PlayerPackLoader() {
    alive_.reset();
    if (player_.packFileLoader() == this) player_.setPackFileLoader(nullptr);
}

std::unique_ptr<JobProgress> PlayerPackLoader::progressFor(std::string_view title) {
    if (progressFactory_)
        if (std::unique_ptr<JobProgress> p = progressFactory_(title)) return p;
    return std::make_unique<TextJobProgress>(stderr, "kav: ");
}

bool PlayerPackLoader::loadKavFile(std::string_view path) {
    std::unique_ptr<JobProgress> progress = progressFor(kLoadKavHeading);
    return loadKavJob(path, *progress) == kPackLoaded;
}

bool PlayerPackLoader::loadAnnFile(std::string_view path) {
    std::unique_ptr<JobProgress> progress = progressFor(kLoadAnnTitle);
    return loadAnnJob(path, *progress) == kPackLoaded;
}

int PlayerPackLoader::loadKavJob(std::string_view path, JobProgress& progress) {
    const InstancePaths& paths = player_.paths();
    return loadKavPack(path, {paths.musicFolder, paths.announcementsFolder, *this, progress});
}

int PlayerPackLoader::loadAnnJob(std::string_view path, JobProgress& progress) {
    const InstancePaths& paths = player_.paths();
    return loadAnnouncementPack(path,
                                {paths.musicFolder, paths.announcementsFolder, *this, progress});
}

void PlayerPackLoader::onPlayerThread(std::function<void()> task) {
    if (std::this_thread::get_id() == playerThread_) {
        task();
        return;
    }
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    auto done = std::make_shared<Done>();
    player_.dispatcher().post(
        [weak = std::weak_ptr<PlayerPackLoader*>(alive_), task = std::move(task), done] {
            if (weak.lock()) task();
            std::lock_guard lock(done->mutex);
            done->done = true;
            done->cv.notify_all();
        });
    std::unique_lock lock(done->mutex);
    done->cv.wait_for(lock, std::chrono::milliseconds(kPlayerRequestWaitMs),
                      [&] { return done->done; });
}

void PlayerPackLoader::suspendPlayer() {
    onPlayerThread([this] { player_.suspendPlayer(); });
}

void PlayerPackLoader::resumePlayer() {
    onPlayerThread([this] { player_.resumePlayer(); });
}

void PlayerPackLoader::removeFromPlaylist(std::string_view record) {
    player_.playlist().removeAllByPath(record);
}

bool PlayerPackLoader::removeFromQueue(std::string_view record) {
    return ingestJob().removeFromQueue(record);
}

bool PlayerPackLoader::queueForProcessing(std::string_view record) {
    return ingestJob().queueForProcessing(record);
}

void PlayerPackLoader::autoDeletePass() {
    const InstancePaths& paths = player_.paths();
    PlaylistViewAdapter playlist(player_.playlist());
    const ScheduleContext ctx{paths.settingsFile, paths.announcementsFolder,
                              paths.musicFolder,  player_.clock(),
                              playlist,           nullptr};
    autoDelete(ctx, player_.context().logs());
}

void PlayerPackLoader::systemLog(std::string_view text) {
    player_.systemLog(text);
}

const Clock& PlayerPackLoader::clock() const {
    return player_.clock();
}

} // namespace kav
