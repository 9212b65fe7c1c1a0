/*
 * Records through a ring of kBuffers blocks that the device fills in turn. open() queues every
 * block, and read() waits for the one at next_, copies it out, queues it again and moves on. After
 * reset(), readRemaining() collects finished blocks without queuing them again. The blocks are
 * slices of memory_, so the device must be done with them before that memory goes.
 */
#include "audio/WaveInCapture.h"

#include "audio/SampleConvert.h"

#include <algorithm>

namespace kav {

int WaveInCapture::framesPerBufferFor(int32_t sampleRate) {
    // A tenth of a second within limits: 22050 Hz gives 2205 frames, 200 Hz gives 32 and 96000 Hz
    // gives 8192.
    return std::clamp(sampleRate / 10, 32, 8192);
}

bool WaveInCapture::open(const AudioSink& sink, int deviceSetting) {
    close();
    auto device = backend_.makeInputDevice(deviceSetting - 1);
    const platform::PcmFormat format{sink.sampleRate(), std::max(1, sink.channels())};
    // The callback holds its own copy of the handle and not this object.
    auto notify = [filled = filled_] { filled->set(); };
    platform::PcmResult r = device->open(format, platform::PcmOpenMode::exact, notify);
    if (r != platform::PcmResult::ok)
        r = device->open(format, platform::PcmOpenMode::convert, notify);
    if (r != platform::PcmResult::ok) return false;
    device->stop();
    framesPerBuffer_ = framesPerBufferFor(format.sampleRate);
    samplesPerBuffer_ = framesPerBuffer_ * format.channels;
    // Sized once before the slices are taken; resizing it later would leave the headers pointing
    // at freed memory.
    memory_.assign(size_t(samplesPerBuffer_) * kBuffers, 0);
    filled_->reset();
    for (int i = 0; i < kBuffers; ++i) {
        platform::PcmBuffer& h = headers_[size_t(i)];
        h.memory = std::span<int16_t>(memory_.data() + size_t(samplesPerBuffer_) * size_t(i),
                                      size_t(samplesPerBuffer_));
        h.clearDone();
        device->addBuffer(h);
    }
    next_ = 0;
    // Set only when everything succeeded; until then the other methods see no device and do
    // nothing.
    device_ = std::move(device);
    return true;
}

void WaveInCapture::start() {
    if (device_) device_->start();
}

bool WaveInCapture::read(std::span<Sample> buffer, WorkerThread::Stop& stop) {
    if (!device_ || stop.stopRequested()) return false;
    platform::PcmBuffer& h = headers_[size_t(next_)];
    while (!h.done()) {
        filled_->reset();
        // Checked again after the event is cleared: a block finished between the first check and
        // the clearing would have its signal wiped, and the wait would run its full time for
        // nothing.
        if (h.done()) break;
        stop.waitStopOr(*filled_, 500);
        if (stop.stopRequested()) return false;
    }
    // Samples that do not fit into the caller's buffer are dropped, because the block goes back to
    // the device below.
    const size_t n = std::min({buffer.size(), h.samples, size_t(samplesPerBuffer_)});
    pcm16ToSamples(h.memory.data(), n, buffer.data());
    // A block cut short by a stop reads as silence for the rest.
    std::fill(buffer.begin() + ptrdiff_t(n),
              buffer.begin() + ptrdiff_t(std::min(buffer.size(), size_t(samplesPerBuffer_))),
              Sample(0));
    // The mark must be cleared before the block is queued, or the next round could take old data
    // for new.
    h.clearDone();
    device_->addBuffer(h);
    next_ = (next_ + 1) % kBuffers;
    return true;
}

void WaveInCapture::reset() {
    if (device_) device_->reset();
}

size_t WaveInCapture::readRemaining(std::span<Sample> buffer) {
    if (!device_) return 0;
    platform::PcmBuffer& h = headers_[size_t(next_)];
    if (!h.done()) return 0;
    const size_t n = std::min({buffer.size(), h.samples, size_t(samplesPerBuffer_)});
    pcm16ToSamples(h.memory.data(), n, buffer.data());
    // Clearing the mark without queuing the block means it is handed out once, so repeated calls
    // run down to 0.
    h.clearDone();
    h.samples = 0;
    next_ = (next_ + 1) % kBuffers;
    return n;
}

void WaveInCapture::close() {
    if (!device_) return;
    // The device lets go of the blocks before their memory is cleared.
    device_->reset();
    device_->close();
    device_.reset();
    memory_.clear();
}

} // namespace kav
