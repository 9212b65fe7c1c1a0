// The ingest queue file: its layout byte for byte, and each change a read-modify-write
// that keeps every record nobody took out.
#include "audio/ingest/IngestQueue.h"
#include "tests/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kav {
namespace {

using test::Bytes;
using test::readFile;
using test::writeFile;

// Builds expected queue images by hand and compares them with what the queue object leaves on
// disk, so a layout change can't hide behind matching read and write code. Three helpers assemble
// an image: an 8-byte header with little-endian 16-bit fields, then 260-byte records. The fixture
// gives each test its own directory and queue path. Tests seed the file directly or through
// append, call one operation after another, and check the bytes, the parsed records or the file's
// absence. Order matters within a test, since each step starts from the file the previous one
// left.
Bytes header(uint16_t resumeCount) {
    return {0x01, 0x00, uint8_t(resumeCount), uint8_t(resumeCount >> 8), 0x04, 0x01, 0x00, 0x00};
}
// Zero padding both fills the record and terminates the path, so a path of at most 259 characters
// keeps its terminator; resize would silently cut anything longer than 260.
Bytes record(const std::string& path) {
    Bytes b(path.begin(), path.end());
    b.resize(260, 0);
    return b;
}
// The image is 8 + 260 * n bytes: two paths give 528.
Bytes queueBytes(uint16_t resumeCount, const std::vector<std::string>& paths) {
    Bytes b = header(resumeCount);
    for (const std::string& p : paths) test::append(b, record(p));
    return b;
}

class IngestQueueFileTest : public ::testing::Test {
protected:
    // Must stay declared before the queue, whose initializer calls dir.file; members are
    // initialized in declaration order.
    test::TempDir dir{"queue"};
    IngestQueue queue{dir.file("bgalc.bin")};
    bool exists() const { return std::filesystem::exists(queue.path()); }
};

TEST_F(IngestQueueFileTest, AppendsRecordsInTheFixedLayout) {
    ASSERT_TRUE(queue.append("/data/KAV/Music/One.raf"));
    EXPECT_EQ(readFile(queue.path()), queueBytes(0, {"/data/KAV/Music/One.raf"}));
    ASSERT_TRUE(queue.append("/data/KAV/Announcements/Two.raf"));
    EXPECT_EQ(readFile(queue.path()),
              queueBytes(0, {"/data/KAV/Music/One.raf", "/data/KAV/Announcements/Two.raf"}));
    EXPECT_EQ(queue.records(), (std::vector<std::string>{"/data/KAV/Music/One.raf",
                                                         "/data/KAV/Announcements/Two.raf"}));
}

TEST_F(IngestQueueFileTest, RefusesPathsThatDoNotFitARecord) {
    ASSERT_TRUE(queue.append("/a.raf"));
    const Bytes before = readFile(queue.path());
    EXPECT_FALSE(queue.append(""));
    // 260 characters would leave no byte for the terminator; 259, accepted below, is the longest
    // path that fits.
    EXPECT_FALSE(queue.append(std::string(260, 'x')));
    // The explicit length 8 keeps the embedded NUL and what follows it; without it the string
    // would end at "/a".
    EXPECT_FALSE(queue.append(std::string("/a\0b.raf", 8)));
    EXPECT_TRUE(queue.append(std::string(259, 'y')));
    const auto records = queue.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], std::string(259, 'y'));
    const Bytes after = readFile(queue.path());
    // 268 is the 8-byte header plus one 260-byte record: the later append must leave both
    // untouched.
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 268), before);
}

TEST_F(IngestQueueFileTest, ReadsRecordsWhateverFollowsTheirEnd) {
    Bytes b = header(3);
    Bytes first = record("/m/A.raf");
    first[200] = 'z'; // after the terminator: no meaning
    test::append(b, first);
    // With all 260 bytes filled, the reader still stops at 259 characters.
    test::append(b, Bytes(260, 'q')); // no terminator: 259 characters
    test::append(b, Bytes(100, 'r')); // cut short: not a record
    writeFile(queue.path(), b);
    const auto q = queue.read();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->resumeCount, 3);
    EXPECT_EQ(q->records, (std::vector<std::string>{"/m/A.raf", std::string(259, 'q')}));
}

TEST_F(IngestQueueFileTest, CompletingTheHeadKeepsTheRestAndClearsTheResumeCount) {
    writeFile(queue.path(), queueBytes(1, {"/m/A.raf", "/m/B.raf", "/m/C.raf"}));
    EXPECT_TRUE(queue.complete("/m/A.raf"));
    // The header count goes from 1 to 0 because finishing the head is progress.
    EXPECT_EQ(readFile(queue.path()), queueBytes(0, {"/m/B.raf", "/m/C.raf"}));
    // Differs from the stored "/m/B.raf" in case alone and still matches.
    EXPECT_TRUE(queue.complete("/M/b.RAF"));
    EXPECT_TRUE(queue.complete("/m/C.raf"));
    // Taking out the last record deletes the file instead of leaving a bare header.
    EXPECT_FALSE(exists());
}

TEST_F(IngestQueueFileTest, CompletingARecordTakenOutMeanwhileRemovesNothingElse) {
    // Another process took the head out while this one processed it: the next record is
    // still to be processed, not the one to remove.
    writeFile(queue.path(), queueBytes(0, {"/m/A.raf", "/m/B.raf"}));
    EXPECT_TRUE(queue.remove("/m/A.raf"));
    EXPECT_FALSE(queue.complete("/m/A.raf"));
    // Completion looks the path up instead of popping whatever is first, so B survives.
    EXPECT_EQ(queue.records(), std::vector<std::string>{"/m/B.raf"});
}

TEST_F(IngestQueueFileTest, CompletingPrefersTheExactSpelling) {
    // The first record also matches when case is ignored; taking the first such match would remove
    // the wrong one.
    writeFile(queue.path(), queueBytes(0, {"/m/a.raf", "/m/A.raf"}));
    EXPECT_TRUE(queue.complete("/m/A.raf"));
    EXPECT_EQ(queue.records(), std::vector<std::string>{"/m/a.raf"});
}

TEST_F(IngestQueueFileTest, RemovesEveryMatchWithoutRegardToCase) {
    writeFile(queue.path(), queueBytes(1, {"/m/A.raf", "/m/B.raf", "/M/a.RAF"}));
    EXPECT_TRUE(queue.contains("/m/a.raf"));
    EXPECT_TRUE(queue.remove("/m/a.raf"));
    // Both spellings of A are gone, but the count stays 1: unlike completion, removal doesn't
    // reset it.
    EXPECT_EQ(readFile(queue.path()), queueBytes(1, {"/m/B.raf"}));
    EXPECT_FALSE(queue.contains("/m/A.raf"));
    EXPECT_FALSE(queue.remove("/m/A.raf"));
    EXPECT_TRUE(queue.remove("/m/B.raf"));
    EXPECT_FALSE(exists());
    EXPECT_FALSE(queue.contains("/m/B.raf"));
}

TEST_F(IngestQueueFileTest, ResumingCountsStartsAndGivesUpOnlyTheHead) {
    writeFile(queue.path(), queueBytes(0, {"/m/A.raf", "/m/B.raf"}));
    IngestQueue::ResumeResult r = queue.resume(nullptr);
    EXPECT_EQ(r.outcome, IngestQueue::Resume::resumed);
    EXPECT_EQ(r.records, 2u);
    // The start is recorded in the file itself, 0 to 1, so the next start can see it.
    EXPECT_EQ(readFile(queue.path()), queueBytes(1, {"/m/A.raf", "/m/B.raf"}));

    // A live worker holds the queue: this start is not one after a crash.
    r = queue.resume([] { return true; });
    EXPECT_EQ(r.outcome, IngestQueue::Resume::workerAlive);
    EXPECT_EQ(readFile(queue.path()), queueBytes(1, {"/m/A.raf", "/m/B.raf"}));

    // The second start without progress: the head, which was being processed each time,
    // is given up; the rest stays queued.
    r = queue.resume([] { return false; });
    EXPECT_EQ(r.outcome, IngestQueue::Resume::droppedHead);
    EXPECT_EQ(r.dropped, "/m/A.raf");
    EXPECT_EQ(r.records, 1u);
    // The count returns to 0, giving the new head a fresh set of attempts.
    EXPECT_EQ(readFile(queue.path()), queueBytes(0, {"/m/B.raf"}));

    // Dropping the sole record empties the queue: the outcome still reports the drop, and the file
    // goes.
    writeFile(queue.path(), queueBytes(1, {"/m/B.raf"}));
    r = queue.resume(nullptr);
    EXPECT_EQ(r.outcome, IngestQueue::Resume::droppedHead);
    EXPECT_EQ(r.records, 0u);
    EXPECT_FALSE(exists());
}

TEST_F(IngestQueueFileTest, ResumingDeletesWhatIsNotAQueue) {
    // With no file there is nothing to delete, which is a different outcome from deleting a bad
    // one.
    EXPECT_EQ(queue.resume(nullptr).outcome, IngestQueue::Resume::nothing);
    Bytes version2 = queueBytes(0, {"/m/A.raf"});
    version2[0] = 2;
    Bytes size259 = queueBytes(0, {"/m/A.raf"});
    // The low byte of the record size: 0x0104 (260) becomes 0x0103 (259).
    size259[4] = 3;
    // The last three are a file shorter than the header, a valid header without records, and an
    // empty file.
    const Bytes cases[] = {version2, size259, Bytes{1, 0, 0}, header(0), Bytes{}};
    for (const Bytes& b : cases) {
        writeFile(queue.path(), b);
        EXPECT_EQ(queue.resume(nullptr).outcome, IngestQueue::Resume::deleted);
        EXPECT_FALSE(exists());
    }
}

TEST_F(IngestQueueFileTest, AppendingOverBytesThatAreNotAQueueStartsAFreshOne) {
    // Nine bytes, one more than a header, so length alone doesn't rule it out.
    writeFile(queue.path(), Bytes{'g', 'a', 'r', 'b', 'a', 'g', 'e', '!', '!'});
    ASSERT_TRUE(queue.append("/m/A.raf"));
    EXPECT_EQ(readFile(queue.path()), queueBytes(0, {"/m/A.raf"}));
}

TEST_F(IngestQueueFileTest, FinishingAnEmptyQueueDeletesItUnderTheLock) {
    writeFile(queue.path(), queueBytes(0, {"/m/A.raf"}));
    bool ran = false;
    EXPECT_FALSE(queue.finishIfEmpty([&] { ran = true; }));
    EXPECT_FALSE(ran);
    // A header without records counts as empty, even with a non-zero resume count.
    writeFile(queue.path(), header(1));
    EXPECT_TRUE(queue.finishIfEmpty([&] {
        ran = true;
        // The file is gone before the worker lets go of the queue.
        EXPECT_FALSE(exists());
    }));
    // Shows that the callback ran; otherwise the check inside it could be skipped unnoticed.
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace kav
