// The playlist under the threads that share it: an engine popping the head, a scheduler
// appending and reading the derived values without the lock, a view taking snapshots, and
// the observer's tasks posted to a dispatcher.
#include "core/Dispatcher.h"
#include "playback/Playlist.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace kav {
namespace {

// Keeps posted tasks until some thread calls runAll, which then runs them on that thread. Timers
// are ignored.
class CountingDispatcher final : public Dispatcher {
public:
    void post(Task task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    void startTimer(int, int64_t, Task) override {}
    void killTimer(int) override {}
    size_t runAll() {
        std::vector<Task> tasks;
        {
            std::lock_guard lock(mutex_);
            // Taken out under the lock and run without it, so producers can go on posting and a
            // task may itself post; such a task waits for the next runAll.
            tasks.swap(tasks_);
        }
        for (auto& t : tasks) t();
        return tasks.size();
    }

private:
    std::mutex mutex_;
    std::vector<Task> tasks_;
};

TEST(PlaylistThreads, EngineSchedulerAndViewShareThePlaylist) {
    Playlist playlist;
    CountingDispatcher dispatcher;
    std::atomic<int> notified{0};
    playlist.setObserver(&dispatcher, [&] { notified.fetch_add(1); });

    constexpr int kPerProducer = 2000;
    std::atomic<int> appended{0};
    std::atomic<int> popped{0};
    std::atomic<bool> producersDone{false};

    auto producer = [&](int id) {
        for (int i = 0; i < kPerProducer; ++i) {
            // Both producers append command entries, which is what the engine thread checks for.
            PlaylistEntry e = makeCommandEntry(id ? kPlayerStopText : kPlayerRestartText);
            e.durationMs = 10; // command entries are not refreshed from a record
            while (!playlist.appendEntry(e)) std::this_thread::yield();
            appended.fetch_add(1);
            // The scheduler's lock-free reads.
            int count = playlist.count();
            int64_t total = playlist.totalQueuedMs();
            EXPECT_GE(count, 0);
            EXPECT_LE(count, Playlist::kMaxEntries);
            EXPECT_GE(total, 0);
        }
    };
    std::thread a(producer, 0);
    std::thread b(producer, 1);
    std::thread engine([&] {
        PlaylistEntry head;
        // The flag is read before the count. It is set only after both producers have ended, so
        // done followed by an empty list means nothing more can come.
        while (!producersDone.load() || playlist.count() > 0) {
            if (playlist.popHead(head)) {
                EXPECT_TRUE(head.isCommand());
                popped.fetch_add(1);
            } else {
                std::this_thread::yield();
            }
        }
    });
    std::thread view([&] {
        while (!producersDone.load()) {
            // Every entry is appended with 10 ms, so any other value would be a half-written one.
            for (const PlaylistEntry& e : playlist.snapshot()) EXPECT_EQ(e.durationMs, 10);
            {
                // entryAt is used under the playlist's own mutex, because the engine may pop the
                // head at any moment; snapshot is called without it.
                std::lock_guard lock(playlist.mutex());
                (void)playlist.entryAt(0).displayName();
            }
            dispatcher.runAll();
        }
    });
    a.join();
    b.join();
    producersDone.store(true);
    engine.join();
    view.join();
    // Picks up notifications posted after the view's last round.
    dispatcher.runAll();

    EXPECT_EQ(appended.load(), 2 * kPerProducer);
    EXPECT_EQ(popped.load(), 2 * kPerProducer);
    EXPECT_EQ(playlist.count(), 0);
    EXPECT_EQ(playlist.totalQueuedMs(), 0);
    // 4000 appends and 4000 pops make 8000; failed attempts do not count.
    EXPECT_EQ(notified.load(), 4 * kPerProducer); // one per change
}

} // namespace
} // namespace kav
