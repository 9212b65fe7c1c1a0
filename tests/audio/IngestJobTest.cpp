// The ingest job on its worker thread: the queue runs until it is empty, a failure costs
// only its own record, a stop or a removal leaves the queue as it should be, and the
// encoder runs at the worker's low priority.
#include "audio/ingest/IngestJob.h"
#include "core/IniKey.h"
#include "core/ItemRecord.h"
#include "core/SettingKeys.h"
#include "platform/AtomicFile.h"
#include "tests/audio/IngestTestSupport.h"
#include "tests/core/Eventually.h"
#include "tests/core/RecordingJobProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/resource.h>
#include <thread>

namespace kav {
namespace {

namespace fs = std::filesystem;
using test::Segment;

// Members are destroyed in reverse order, so the job goes before the folder that holds its queue
// and items.
class IngestJobTest : public ::testing::Test {
protected:
    test::TempDir dir{"ingest-job"};
    IngestJob job{"kav-ingest-test"};

    // By default there is no encoder and no conversion, so a record is just scanned. The convert
    // switch travels through the settings file, not the struct, and must be written before the
    // setup is handed over.
    IngestSetup setup(const std::string& encoder = {}, bool convert = false) {
        const std::string settings = dir.file("settings.ini");
        writeKey(settings, setting::convertMp3, convert);
        IngestSetup s;
        s.queuePath = dir.file("bgalc.bin");
        s.settingsFile = settings;
        s.encoderSettings = {dir.file("KAV.ini"), false};
        // Captured by value: the function is kept in the setup, which outlives the argument.
        s.findEncoder = [encoder] { return encoder; };
        return s;
    }
    // Starts with 0.2 s of silence, short enough for the cue-in to stay at 0.
    std::string item(const std::string& name, double seconds = 0.5) {
        return test::makeWavItem(dir.path().string(), name, {{0.2, 0}, {seconds, 16384}});
    }
    // Looks for the key itself, because itemCueIn also gives 0 for a record that was never
    // scanned.
    bool scanned(const std::string& record) {
        return iniGetRaw(record, "raf", "cuein").has_value();
    }
    // Opens the queue file afresh, so the tests see what is on disk and not what the job
    // remembers.
    std::vector<std::string> queued() { return IngestQueue(dir.file("bgalc.bin")).records(); }
};

// The job learns the queue's path from resumeQueue. Before that a record is refused, and no file
// is made.
TEST_F(IngestJobTest, NothingIsQueuedBeforeTheQueueIsKnown) {
    EXPECT_FALSE(job.queueForProcessing(item("A")));
    EXPECT_FALSE(job.isQueued(dir.file("A.raf")));
    EXPECT_FALSE(fs::exists(dir.file("bgalc.bin")));
}

TEST_F(IngestJobTest, ProcessesEveryRecordAndEmptiesTheQueue) {
    auto progress = std::make_shared<test::RecordingJobProgress>();
    job.setProgress(progress);
    EXPECT_EQ(job.resumeQueue(setup()).outcome, IngestQueue::Resume::nothing);
    const std::vector<std::string> records = {item("One"), item("Two"), item("Three")};
    for (const std::string& r : records) ASSERT_TRUE(job.queueForProcessing(r));
    ASSERT_TRUE(job.waitIdle(20000));
    for (const std::string& r : records) {
        EXPECT_TRUE(scanned(r)) << r;
        EXPECT_EQ(itemCueIn(r), 0);
        EXPECT_EQ(itemAudioType(r), kAudioWav); // convertmp3 is off
    }
    // An emptied queue leaves no file behind, not an empty one.
    EXPECT_FALSE(fs::exists(dir.file("bgalc.bin")));
    const IngestJob::Counters c = job.counters();
    EXPECT_EQ(c.queued, 0);
    // The count of finished records is back at 0 once the job is idle, although three were
    // processed. The count of failures stays, as the next test shows.
    EXPECT_EQ(c.done, 0);
    EXPECT_EQ(c.failed, 0);
    EXPECT_TRUE(c.current.empty());
    EXPECT_FALSE(c.busy);
    EXPECT_EQ(progress->steps, (std::vector<std::string>{"One", "Two", "Three"}));
    ASSERT_FALSE(progress->headings.empty());
    EXPECT_EQ(progress->headings.front(), "Process Audio");
    // Records are added while the worker may already be running, so just the number of fractions
    // and the last one are checked.
    ASSERT_EQ(progress->fractions.size(), 3u);
    EXPECT_EQ(progress->fractions.back(), 1.0);
    job.setProgress(nullptr);
}

TEST_F(IngestJobTest, ARecordThatFailsGoesAloneAndTheRestAreProcessed) {
    job.resumeQueue(setup());
    const std::string missing = dir.file("Missing.raf");
    const std::string after = item("After");
    ASSERT_TRUE(job.queueForProcessing(missing));
    ASSERT_TRUE(job.queueForProcessing(after));
    ASSERT_TRUE(job.waitIdle(20000));
    EXPECT_TRUE(scanned(after));
    // Storing scan results for a record without audio would create the file; a failed item must
    // not.
    EXPECT_FALSE(fs::exists(missing)); // no record is made for it
    EXPECT_EQ(job.counters().failed, 1);
    EXPECT_TRUE(queued().empty());
}

// The script drains its input first, so the feeding side ends normally, and then fails on purpose.
// Field 19 can be picked by spaces because the process name in field 2, "encoder", has none.
TEST_F(IngestJobTest, TheEncoderRunsAtTheWorkersLowPriority) {
    // The stand-in tells its own nice value (field 19 of its stat line) and fails.
    const std::string encoder = test::writeScript(
        dir.file("encoder"), "#!/bin/sh\ncat >/dev/null\n"
                             "awk '{print $19}' /proc/$$/stat >\"$0.nice\"\nexit 1\n");
    job.resumeQueue(setup(encoder, true));
    ASSERT_TRUE(job.queueForProcessing(item("Low")));
    ASSERT_TRUE(job.waitIdle(20000));
    // Lowest is nice 10, unless this process already runs nicer than that.
    const int expected = std::max(10, ::getpriority(PRIO_PROCESS, 0));
    // Started at nice 0, this process expects 10; started at nice 15, it expects 15, as the worker
    // is not raised above its parent.
    EXPECT_EQ(test::readText(encoder + ".nice"), std::to_string(expected) + "\n");
    EXPECT_EQ(job.counters().failed, 1);
}

// An encoder that takes its input slowly for items named "Slow*", and fails at once for
// the others; it marks each start.
std::string slowEncoder(const test::TempDir& dir) {
    // The log gets one line per start, holding the output path, so tests can wait for a start and
    // count them afterwards. The final status is 1 for slow items too, so no item here ever
    // becomes an MP3.
    return test::writeScript(
        dir.file("encoder"),
        "#!/bin/sh\nfor a; do out=$a; done\necho \"$out\" >>\"$0.log\"\n"
        "case \"$out\" in */Slow*) while [ \"$(head -c 4096 | wc -c)\" -gt 0 ]; do sleep 0.02; "
        "done;; esac\ncat >/dev/null\nexit 1\n");
}

TEST_F(IngestJobTest, AStopLeavesTheRecordBeingProcessedQueued) {
    const std::string encoder = slowEncoder(dir);
    job.resumeQueue(setup(encoder, true));
    const std::string slow = item("Slow", 30.0);
    const std::string next = item("Next");
    ASSERT_TRUE(job.queueForProcessing(slow));
    ASSERT_TRUE(job.queueForProcessing(next));
    // The log appears once the encoder has started, so the stop falls in the middle of the
    // conversion.
    ASSERT_TRUE(test::eventually([&] { return fs::exists(encoder + ".log"); }));
    job.stopProcessing();
    // Checked without waiting: stopProcessing returns when the worker is no longer busy.
    EXPECT_FALSE(job.counters().busy);
    // The interrupted record is still first. A record leaves the queue after its processing, so a
    // stop loses nothing and the next start begins with it again.
    EXPECT_EQ(queued(), (std::vector<std::string>{slow, next}));
    EXPECT_EQ(itemAudioType(slow), kAudioWav);
    EXPECT_TRUE(fs::exists(dir.file("Slow.wav")));
    EXPECT_FALSE(fs::exists(dir.file("Slow.mp3.part")));
    EXPECT_FALSE(scanned(next));
}

TEST_F(IngestJobTest, RemovingTheRecordBeingProcessedStopsItAndGoesOnWithTheNext) {
    const std::string encoder = slowEncoder(dir);
    job.resumeQueue(setup(encoder, true));
    const std::string slow = item("Slow", 30.0);
    const std::string next = item("Next");
    ASSERT_TRUE(job.queueForProcessing(slow));
    ASSERT_TRUE(job.queueForProcessing(next));
    ASSERT_TRUE(test::eventually([&] { return fs::exists(encoder + ".log"); }));
    // The record was queued with the extension ".raf". Asking and removing with ".RAF" must find
    // the same entry.
    EXPECT_TRUE(job.isQueued(itemBasePath(slow) + ".RAF"));
    EXPECT_TRUE(job.removeFromQueue(itemBasePath(slow) + ".RAF"));
    EXPECT_FALSE(job.isQueued(slow));
    ASSERT_TRUE(job.waitIdle(20000));
    // The encoder fails for this item as well, but the scan is stored regardless of how the
    // conversion ends.
    EXPECT_TRUE(scanned(next));
    EXPECT_EQ(itemAudioType(slow), kAudioWav);
    EXPECT_TRUE(fs::exists(dir.file("Slow.wav")));
    EXPECT_FALSE(fs::exists(dir.file("Slow.mp3.part")));
    EXPECT_TRUE(queued().empty());
    // A second removal finds nothing and says so.
    EXPECT_FALSE(job.removeFromQueue(slow));
}

TEST_F(IngestJobTest, RemovingAnotherRecordLeavesTheWorkerAlone) {
    const std::string encoder = slowEncoder(dir);
    job.resumeQueue(setup(encoder, true));
    // 3 s instead of 30, because this conversion has to run to its end.
    const std::string slow = item("Slow", 3.0);
    const std::string other = item("Other");
    ASSERT_TRUE(job.queueForProcessing(slow));
    ASSERT_TRUE(job.queueForProcessing(other));
    ASSERT_TRUE(test::eventually([&] { return fs::exists(encoder + ".log"); }));
    EXPECT_TRUE(job.removeFromQueue(other));
    // Taking out a waiting record must not interrupt or restart the one in progress.
    EXPECT_EQ(job.counters().current, slow);
    ASSERT_TRUE(job.waitIdle(20000));
    EXPECT_TRUE(scanned(slow));
    EXPECT_FALSE(scanned(other));
    // The slow item was converted once, to its end.
    EXPECT_EQ(test::readText(encoder + ".log"), dir.file("Slow.mp3.part") + "\n");
}

TEST_F(IngestJobTest, AStartResumesTheQueueAnEarlierRunLeft) {
    const std::string a = item("A"), b = item("B");
    // Written through separate queue objects, as a process that has since ended would have left
    // them.
    IngestQueue(dir.file("bgalc.bin")).append(a);
    IngestQueue(dir.file("bgalc.bin")).append(b);
    // Resuming is enough to start the worker; no record is queued through the job here.
    const IngestQueue::ResumeResult r = job.resumeQueue(setup());
    EXPECT_EQ(r.outcome, IngestQueue::Resume::resumed);
    EXPECT_EQ(r.records, 2u);
    ASSERT_TRUE(job.waitIdle(20000));
    EXPECT_TRUE(scanned(a));
    EXPECT_TRUE(scanned(b));
    EXPECT_FALSE(fs::exists(dir.file("bgalc.bin")));
}

TEST_F(IngestJobTest, AnIdleWorkerTakesUpWhatAnotherProcessQueued) {
    job.resumeQueue(setup());
    // The worker must have seen an empty queue first, or the test would not reach the idle polling
    // it is about.
    ASSERT_TRUE(job.waitIdle(20000));
    // Queued as kav-tool ingest --queue-only does: straight into the file.
    const std::string late = item("Late");
    ASSERT_TRUE(IngestQueue(dir.file("bgalc.bin")).append(late));
    EXPECT_TRUE(test::eventually([&] { return scanned(late); },
                                 std::chrono::milliseconds(5 * IngestJob::kIdlePollMs)));
    // The scan result appears before the record leaves the queue, so the queue may be checked only
    // after this wait.
    ASSERT_TRUE(job.waitIdle(20000));
    EXPECT_TRUE(queued().empty());
}

TEST_F(IngestJobTest, AQueueThatCannotBeWrittenIsNotProcessedOverAndOver) {
    const std::string a = item("A"), b = item("B");
    ASSERT_TRUE(IngestQueue(dir.file("bgalc.bin")).append(a));
    ASSERT_TRUE(IngestQueue(dir.file("bgalc.bin")).append(b));
    // A folder where the queue's temporary goes: no new queue can be written.
    fs::create_directory(platform::replaceTempPath(dir.file("bgalc.bin")));
    auto progress = std::make_shared<test::RecordingJobProgress>();
    job.setProgress(progress);
    job.resumeQueue(setup());
    ASSERT_TRUE(job.waitIdle(20000));
    // Nor when the idle worker looks at the queue again.
    std::this_thread::sleep_for(std::chrono::milliseconds(IngestJob::kIdlePollMs * 3 / 2));
    ASSERT_TRUE(job.waitIdle(20000));
    // "A" was begun once and "B" not at all: when a record cannot be taken off the queue, the
    // worker stops there instead of going on or starting over.
    EXPECT_EQ(progress->steps, std::vector<std::string>{"A"});
    EXPECT_EQ(queued(), (std::vector<std::string>{a, b}));
    job.setProgress(nullptr);
}

} // namespace
} // namespace kav
