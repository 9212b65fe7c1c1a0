// The waveform worker and the recorder's capture thread against their owners on real
// threads: requests, snapshots and stops while the other side works.
#include "audio/CreateSink.h"
#include "audio/OpenAudio.h"
#include "create/Recorder.h"
#include "create/WaveView.h"
#include "core/Clock.h"
#include "core/ManualDispatcher.h"
#include "platform/NullPcmDeviceBackend.h"
#include "platform/VirtualPcmDeviceBackend.h"
#include "tests/audio/WaveOutTestSupport.h"
#include "tests/core/Eventually.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kav {
namespace {

// The painter thread takes snapshots without pause while this thread moves the view, so requests,
// the worker's results and reads overlap.
TEST(CreateThreadsTest, WaveWorkerTakesRequestsWhilePaintingReads) {
    WaveView view;
    view.setClientSize(802, 60);
    view.attach(SourceRef::make<test::RampSource>(44100, 2, 44100 * 120));
    std::atomic<bool> done{false};
    std::thread painter([&] {
        while (!done) {
            WaveSnapshot s = view.snapshot();
            for (int x = 0; x < s.map.width; ++x) (void)s.look(x);
        }
    });
    // Steps of 2205 frames over 60 s make 1200 requests. Waiting for idle only at multiples of
    // 88200, every 40th request, lets the others arrive while earlier work may still be going on.
    for (int64_t start = 0; start < 44100 * 60; start += 2205) {
        view.requestView(start, 88200);
        view.setMarker(start + 44100, 1102);
        if (start % 88200 == 0) ASSERT_TRUE(test::eventually([&] { return view.idle(); }));
    }
    ASSERT_TRUE(test::eventually([&] { return view.idle(); }));
    // A request that takes long (every column over a minute of audio), then a detach.
    view.requestView(0, 44100 * 60);
    // No wait for idle comes first, so the detach can meet the worker in the middle of the
    // request.
    view.detach();
    // Set after the detach so that the painter reads across it too; it uses view by reference and
    // must be joined before view goes.
    done = true;
    painter.join();
    EXPECT_FALSE(view.snapshot().enabled);
}

// The dispatcher runs posted work only inside runPending, so this thread decides when the
// recorder's messages are handled.
TEST(CreateThreadsTest, RecorderStartsAndStopsWhileTheInputRuns) {
    test::TempFolder dir("recthreads");
    platform::NullPcmDeviceBackend backend;
    ManualDispatcher dispatcher(realClock());
    Recorder recorder(backend, dispatcher);
    recorder.setInput(0, -1);
    for (int take = 0; take < 4; ++take) {
        const std::string wav = dir.file("take" + std::to_string(take) + ".wav");
        // With -127 the take records at once, while the -24 further down keeps it waiting.
        ASSERT_TRUE(recorder.startRecording(createWavWriter(wav, 44100, 2, 0), 0, -127,
                                            216000000));
        // Read after the start, so the two further buffers counted from here arrive during this
        // take.
        const int64_t before = recorder.buffersRead();
        ASSERT_TRUE(test::eventually([&] { return recorder.buffersRead() >= before + 2; }));
        dispatcher.runPending();
        recorder.stopRecording();
        EXPECT_EQ(recorder.state(), Recorder::kIdle);
        // The file must be complete when stopRecording returns, with no runPending in between;
        // 4410 frames are 0.1 s.
        EXPECT_GE(openWav(wav)->length(), 4410);
    }
    // Stopped while waiting for a voice that never comes.
    ASSERT_TRUE(recorder.startRecording(createWavWriter(dir.file("wait.wav"), 44100, 2, 0), 0,
                                        -24, 5000));
    // Buffers are being read, yet none may reach the file, hence the length of 0 below.
    ASSERT_TRUE(test::eventually([&] { return recorder.buffersRead() > 0; }));
    recorder.stopRecording();
    EXPECT_EQ(openWav(dir.file("wait.wav"))->length(), 0);
    dispatcher.runPending();
}

} // namespace
} // namespace kav
