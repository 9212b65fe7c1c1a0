/*
 * Tests the recording of new items in two halves. The first calls recordNewItems with hooks in
 * place of the dialog: results scripts how each dialog ends, edit changes the item as a user
 * would, and the other lists log what was offered, queued, added and told. The second runs a
 * RecordControl with a real Recorder on a virtual input device, feeding it buffer by buffer, and
 * checks the length of the item after each take.
 */
#include "create/RecordControl.h"
#include "create/RecordNewItem.h"
#include "core/Clock.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/ManualDispatcher.h"
#include "platform/VirtualPcmDeviceBackend.h"

#include "tests/core/Eventually.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kav {
namespace {

class RecordNewItemTest : public ::testing::Test {
protected:
    test::TempFolder dir{"recnew"};
    std::string folder = dir.file("Announcements");
    VirtualClock clock;
    std::vector<std::string> added, queued, told;
    std::vector<int> results;
    std::vector<std::string> names; // what the dialog saw
    std::function<void(RecordItem&)> edit = [](RecordItem&) {};

    // The hooks capture this and so must not outlive the fixture. The name is logged before edit
    // runs, so names holds what was offered and not what the user made of it. Once results is used
    // up, a dialog ends with kRecordDone, which ends the run.
    RecordHooks hooks() {
        return {[this](RecordItem& item) {
                    names.push_back(item.name);
                    edit(item);
                    const int r = results.empty() ? kRecordDone : results.front();
                    if (!results.empty()) results.erase(results.begin());
                    return r;
                },
                [this](const std::string& r) {
                    queued.push_back(r);
                    return true;
                },
                [this](const std::string& r) { added.push_back(r); },
                [this](std::string_view t) { told.emplace_back(t); }};
    }
    void SetUp() override { std::filesystem::create_directories(folder); }
};

TEST_F(RecordNewItemTest, CancelDeletesTheItem) {
    results = {kRecordCancelled};
    EXPECT_TRUE(recordNewItems(folder, clock, hooks()).empty());
    EXPECT_EQ(names, (std::vector<std::string>{"Untitled"}));
    // The item exists while the dialog is open, so an empty folder shows that cancelling took its
    // files away again.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_TRUE(queued.empty());
}

TEST_F(RecordNewItemTest, RecordNextKeepsTheItemAndOpensTheNextName) {
    results = {kRecordNext, kRecordNext, kRecordDone};
    std::vector<std::string> kept = recordNewItems(folder, clock, hooks());
    // Each item stays in the folder, so the next dialog must be offered the following number.
    EXPECT_EQ(names, (std::vector<std::string>{"Untitled", "Untitled 2", "Untitled 3"}));
    ASSERT_EQ(kept.size(), 3u);
    // Both hooks must get the same paths in the same order as the returned list.
    EXPECT_EQ(added, kept);
    EXPECT_EQ(queued, kept);
    for (const std::string& r : kept) {
        EXPECT_EQ(itemRotationRate(r), 100) << r;
        EXPECT_EQ(itemAudioType(r), kAudioWav) << r;
    }
}

TEST_F(RecordNewItemTest, ARenamedItemMovesAndATakenNameIsRefused) {
    results = {kRecordNext, kRecordDone};
    int turn = 0;
    edit = [&turn](RecordItem& item) {
        // In the first turn Untitled moves to Opening hours, which frees the name Untitled for the
        // second turn. There the wanted name is taken, so the item stays Untitled.raf, is kept all
        // the same, and one message names the clash.
        item.nameChanged = true;
        item.name = "Opening hours"; // the second turn asks for the same name again
        ++turn;
    };
    std::vector<std::string> kept = recordNewItems(folder, clock, hooks());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], folder + "/Opening hours.raf");
    EXPECT_EQ(kept[1], folder + "/Untitled.raf");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Opening hours"), std::string::npos);
}

TEST_F(RecordNewItemTest, NoFreeNameRunsNoDialog) {
    // This item and the 398 of the loop use up Untitled and Untitled 2 to 399.
    ASSERT_TRUE(makeUniqueItem(folder, "Untitled", 0));
    for (int i = 2; i <= 399; ++i) ASSERT_TRUE(makeUniqueItem(folder, "Untitled", 0)) << i;
    EXPECT_TRUE(recordNewItems(folder, clock, hooks()).empty());
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(told, (std::vector<std::string>{std::string(kNoFreeRecordName)}));
}

// The dialog's recording on the signal device: a re-take records again from the start of
// the take and keeps what came before it.
TEST(RecordControlTest, RetakeRecordsAgainFromTheStartOfTheTake) {
    test::TempFolder dir("retake");
    const std::string record = *makeUniqueItem(dir.path().string(), "Untitled", 0);
    RecordItem item = recordItemOf(record);
    VirtualClock clock;
    ManualDispatcher dispatcher(clock);
    platform::VirtualPcmDeviceBackend backend(2);
    // One stereo buffer of constant level; the test compares lengths, not samples.
    std::vector<int16_t> voice(4410 * 2, 8192);
    backend.setInputSignal(voice);
    WaveView wave(WaveView::Drive::manual);
    PlayControl play(backend, dispatcher, item, wave, WaveOutPlayer::Drive::manual);
    Recorder recorder(backend, dispatcher);
    RecorderSettings settings;
    settings.device = 1;
    // With trimming on, the lengths would no longer be the plain sum of the buffers fed in.
    settings.autotrim = false;
    RecordControl control(recorder, play, item, settings);
    play.open({1, 0}, false);

    // Feeds one take in step with the recorder. A failing ASSERT here returns from the lambda
    // only, and the test goes on after the call.
    auto take = [&](int buffers) {
        auto device = backend.input(0);
        ASSERT_TRUE(device);
        ASSERT_TRUE(test::eventually([&] { return device->isRecording(); }));
        // Counting is relative to this value, so it doesn't matter whether the recorder's count
        // carries on from an earlier take.
        const int64_t before = recorder.buffersRead();
        for (int b = 0; b < buffers; ++b) {
            device->advanceFrames(4410);
            // Waits until the buffer has been read before the next one is delivered, since the
            // reading doesn't happen within advanceFrames.
            ASSERT_TRUE(test::eventually([&] { return recorder.buffersRead() == before + b + 1; }));
        }
        dispatcher.runPending();
    };
    ASSERT_TRUE(control.startAt(0));
    take(80); // 0 to 8 s
    control.stopRecording();
    EXPECT_EQ(play.lengthMs(), 8000);
    ASSERT_TRUE(control.startAt(8000));
    take(40); // 8 s to 12 s
    control.stopRecording();
    EXPECT_EQ(play.lengthMs(), 12000);
    EXPECT_EQ(control.takeStart(), 8000);
    control.retake();
    EXPECT_TRUE(control.active());
    take(10); // again from 8 s, for 1 s
    control.stopRecording();
    // 8000 + 1000: the 4 s take from 8 s to 12 s is replaced by the new second, not kept behind
    // it.
    EXPECT_EQ(play.lengthMs(), 9000);
}

} // namespace
} // namespace kav
