/*
 * Keeps one peak byte per pixel column for the part of a source in view. The dialog's thread
 * stores a request and wakes the worker; State::work takes the request, shifts the columns that
 * can be kept, reads the source for the rest and publishes them one by one. One lock guards the
 * request and another the view, and the two are never held together. Each visible change raises
 * the version, after which a painter takes a snapshot.
 */
#include "create/WaveView.h"

#include "audio/dsp/Level.h"

#include <algorithm>
#include <cmath>

namespace kav {

int WaveMapping::columnOf(int64_t frame) const {
    if (viewLength <= 0) return -1;
    // With 512 columns for 4096 frames the scale is 0.125, and a start at 1000 gives the offset
    // 125. Frame 1255 then falls on pixel 156, which is column 31.
    const int64_t c = int64_t(std::trunc(scale * double(frame))) - pixelOffset;
    if (c < 0) return -1;
    return c > width ? width : int(c);
}

int64_t WaveMapping::frameOf(int column) const {
    // The column's left edge: column 31 of that view gives 156 / 0.125 = 1248, so a frame turned
    // into a column and back is rounded down.
    return int64_t(std::trunc(double(pixelOffset + column) / scale));
}

uint8_t wavePeakByte(int32_t peak) {
    // The cap is tested before the cast, which would otherwise wrap large peaks round to small
    // bytes. Peaks below 1024 give 0.
    return peak > 255 * 1024 ? 255 : uint8_t(peak / 1024);
}

WaveColumnLook WaveSnapshot::look(int x) const {
    const int markerColumn = map.columnOf(markerPosition);
    // A marker right of the view is shown in the last column; one left of it stays at -1 and
    // matches no column.
    const int own = markerColumn >= map.width ? map.width - 1 : markerColumn;
    // Tested first, so the marker also shows where the column lies outside the item.
    if (x == own) return WaveColumnLook::marker;
    // Frames from 0 to the item's length; a start left of the view maps to -1, so every
    // column up to the end's column is inside then.
    if (x < map.columnOf(0) || x >= map.columnOf(itemLength)) return WaveColumnLook::outside;
    // A marker left of the view gives -1, so the visible rest of its span is still drawn from
    // column 0. A width of 0 gives no span.
    if (x >= markerColumn && x < map.columnOf(markerPosition + markerWidth))
        return WaveColumnLook::span;
    return WaveColumnLook::inside;
}

// Shared by the view and the worker's function, so it lives on if the worker outlasts the wait in
// stopWorker.
struct WaveView::State {
    mutable std::mutex viewLock;
    WaveMapping map;
    int height = 0;
    std::vector<uint8_t> columns = std::vector<uint8_t>(kMaxWaveColumns, 0);
    int64_t markerPosition = 0, markerWidth = 0, itemLength = 0;
    bool enabled = false;
    int64_t computed = 0;
    SourceRef source = silence();

    std::mutex requestLock;
    int64_t requestStart = 0, requestLength = 0;
    // -1 stands for nothing done yet, so that even the request 0, 0 is worked on once.
    int64_t doneStart = -1, doneLength = -1;
    Event requested{Event::Reset::automatic};

    std::atomic<uint64_t> version{0};
    std::vector<Sample> piece;

    void touch() { version.fetch_add(1, std::memory_order_acq_rel); }

    // Under the view lock: the range of columns to compute for the new view.
    std::pair<int, int> setView(int64_t start, int64_t length) {
        WaveMapping& m = map;
        // Another length means another scale, so no old column can be reused and the full width is
        // computed.
        if (length != m.viewLength) {
            m.viewStart = start;
            m.viewLength = length;
            if (length <= 0) return {0, 0};
            m.scale = double(std::max(m.width, 8)) / double(length);
            m.pixelOffset = int64_t(std::trunc(m.scale * double(start)));
            return {0, m.width};
        }
        if (length <= 0) {
            m.viewStart = start;
            return {0, 0};
        }
        const int64_t oldPixel = int64_t(std::trunc(m.scale * double(m.viewStart)));
        const int64_t newOffset = int64_t(std::trunc(m.scale * double(start)));
        // In pixels, negative when the view moves right. At scale 0.125 a start going from 1000 to
        // 1080 gives 125 - 135 = -10: the columns move left by 10, and 502 to 511 are computed.
        const int64_t d = oldPixel - newOffset;
        m.viewStart = start;
        m.pixelOffset = newOffset;
        if (d == 0) return {0, 0};
        if (d >= m.width || -d >= m.width) return {0, m.width};
        const auto w = size_t(m.width);
        if (d < 0) {
            const auto by = size_t(-d);
            std::move(columns.begin() + ptrdiff_t(by), columns.begin() + ptrdiff_t(w),
                      columns.begin());
            return {m.width - int(by), m.width};
        }
        const auto by = size_t(d);
        // Moving right within the same array has to run from the back, or columns would be
        // overwritten before they are moved.
        std::move_backward(columns.begin(), columns.begin() + ptrdiff_t(w - by),
                           columns.begin() + ptrdiff_t(w));
        return {0, int(by)};
    }

    // One pass of the worker; true when it computed columns.
    bool work(const WorkerThread::Stop* stop) {
        int64_t start, length;
        {
            std::lock_guard g(requestLock);
            start = requestStart;
            length = requestLength;
            if (start == doneStart && length == doneLength) return false;
        }
        std::pair<int, int> range;
        WaveMapping m;
        SourceRef src;
        {
            std::lock_guard g(viewLock);
            range = setView(start, length);
            // Keeps the range within the width, and so within the fixed column array.
            range.first = std::clamp(range.first, 0, map.width);
            range.second = std::clamp(range.second, range.first,
                                      std::min(map.width, range.first + kMaxWaveColumns));
            // Copied so that the slow reading below runs without the view lock and painting can go
            // on.
            m = map;
            src = source;
        }
        touch();
        const int ch = std::max(1, src->channels());
        piece.resize(size_t(kPieceFrames) * size_t(ch));
        // One seek serves the whole range; the reads that follow are continuous.
        if (range.first < range.second) src->seek(m.frameOf(range.first));
        int64_t done = 0;
        for (int c = range.first; c < range.second; ++c) {
            // Checked per column, so a stop waits for one column's reading at most.
            if (stop && stop->stopRequested()) break;
            int32_t peak = 0;
            // Counted from the source's real position to the next column's first frame, so
            // rounding does not add up over the columns. When the view has fewer frames than
            // columns, a column can have none and gets the byte 0.
            for (int64_t left = m.frameOf(c + 1) - src->position(); left > 0;) {
                const int64_t n = std::min(left, kPieceFrames);
                const std::span<Sample> part(piece.data(), size_t(n) * size_t(ch));
                src->read(part);
                peak = std::max(peak, measurePeak(part));
                left -= n;
            }
            std::lock_guard g(viewLock);
            // The view cannot change meanwhile: only this worker sets it.
            columns[size_t(c)] = wavePeakByte(peak);
            ++computed;
            ++done;
        }
        touch();
        // A pass that was broken off is not marked as done, so idle stays false.
        if (stop && stop->stopRequested()) return done > 0;
        std::lock_guard g(requestLock);
        // Records the request this pass took up. If requestView has stored another one meanwhile,
        // the two differ and the next pass handles it.
        doneStart = start;
        doneLength = length;
        return true;
    }
};

// version_ refers into the state, which therefore has to be initialised before it and is never
// replaced.
WaveView::WaveView(Drive drive)
    : drive_(drive), state_(std::make_shared<State>()), version_(state_->version) {}

WaveView::~WaveView() {
    stopWorker();
}

void WaveView::stopWorker() {
    if (worker_) {
        worker_->stop(kStopMs);
        worker_.reset();
    }
}

void WaveView::setClientSize(int width, int height) {
    {
        std::lock_guard g(state_->viewLock);
        // The column array keeps its full size, so a pass still running with the old width writes
        // within bounds.
        state_->map.width = std::clamp(width - 2, 1, kMaxWaveColumns);
        state_->height = std::max(0, height - 1);
        // A new width needs a new scale: the next view counts as a first one.
        state_->map.viewLength = 0;
    }
    {
        std::lock_guard g(state_->requestLock);
        state_->doneStart = state_->doneLength = -1;
    }
    state_->requested.set();
    state_->touch();
}

void WaveView::attach(SourceRef source) {
    // The worker reads its source without a lock, so it must be stopped before the source is
    // exchanged.
    stopWorker();
    {
        std::lock_guard g(state_->requestLock);
        // Drops the view asked for on the earlier source, so it is not applied to the new one.
        state_->requestStart = state_->requestLength = 0;
        state_->doneStart = state_->doneLength = -1;
    }
    {
        std::lock_guard g(state_->viewLock);
        state_->source = std::move(source);
        state_->enabled = true;
        state_->map.viewLength = 0;
        state_->computed = 0;
    }
    state_->touch();
    if (drive_ == Drive::threads) {
        worker_ = std::make_unique<WorkerThread>(
            "kav-wave", [state = state_](WorkerThread::Stop& stop) {
                while (!stop.stopRequested()) {
                    // Another pass follows at once after work was done; otherwise the worker
                    // sleeps until a request, a stop or one second has passed.
                    if (!state->work(&stop)) stop.waitStopOr(state->requested, 1000);
                }
            });
        worker_->start(ThreadPriority::lowest);
    }
}

void WaveView::detach() {
    stopWorker();
    std::lock_guard g(state_->viewLock);
    state_->source = silence();
    state_->enabled = false;
    state_->touch();
}

void WaveView::requestView(int64_t start, int64_t length) {
    {
        std::lock_guard g(state_->requestLock);
        state_->requestStart = start;
        state_->requestLength = length;
    }
    state_->requested.set();
}

// Marker changes affect painting alone, so the version rises but the worker is not woken.
void WaveView::setMarker(int64_t position, int64_t width) {
    std::lock_guard g(state_->viewLock);
    state_->markerPosition = position;
    state_->markerWidth = width;
    state_->touch();
}

void WaveView::setItemLength(int64_t frames) {
    std::lock_guard g(state_->viewLock);
    state_->itemLength = frames;
    state_->touch();
}

int64_t WaveView::click(int x) {
    std::lock_guard g(state_->viewLock);
    const int64_t frame = state_->map.frameOf(x);
    state_->markerPosition = frame;
    state_->markerWidth = 0;
    state_->touch();
    return frame;
}

WaveSnapshot WaveView::snapshot() const {
    std::lock_guard g(state_->viewLock);
    WaveSnapshot s;
    s.map = state_->map;
    s.height = state_->height;
    s.markerPosition = state_->markerPosition;
    s.markerWidth = state_->markerWidth;
    s.itemLength = state_->itemLength;
    s.enabled = state_->enabled;
    // Copies the columns under the same lock as the mapping, so bytes and scale belong together.
    s.columns.assign(state_->columns.begin(), state_->columns.begin() + s.map.width);
    return s;
}

int64_t WaveView::columnsComputed() const {
    std::lock_guard g(state_->viewLock);
    return state_->computed;
}

bool WaveView::step() {
    // Meant for manual drive: beside a running worker, two threads would use the same source and
    // piece buffer.
    return state_->work(nullptr);
}

bool WaveView::idle() const {
    std::lock_guard g(state_->requestLock);
    return state_->doneStart == state_->requestStart && state_->doneLength == state_->requestLength;
}

} // namespace kav
