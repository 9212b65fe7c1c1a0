#pragma once
// The waveform picture's model: one peak byte (0..255) per pixel column of the frames
// that fall into it, computed from the item's source by a worker thread at lowest
// priority. The dialog asks for views (a start and length in frames); when a view moves
// by less than the width, the column values are moved with it and only the columns that
// came into view are computed. Painting reads a snapshot taken under the view lock; the
// worker publishes each column under the same lock.
#include "audio/SourceRef.h"
#include "core/Event.h"
#include "core/WorkerThread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kav {

inline constexpr int kMaxWaveColumns = 2048;

// Column mapping of one view, the same for the worker and painting.
struct WaveMapping {
    int width = 1;
    int64_t viewStart = 0;
    int64_t viewLength = 0; // 0 before the first view
    double scale = 1;       // pixels per frame
    int64_t pixelOffset = 0;

    // -1 left of the view (and for every frame before the first positive view length),
    // `width` right of it.
    int columnOf(int64_t frame) const;
    int64_t frameOf(int column) const;
};

enum class WaveColumnLook : uint8_t {
    marker,  // the play position's own column: a full-height line
    span,    // inside the highlighted span after it, within the item
    inside,  // within the item
    outside, // before its start or after its end
};

struct WaveSnapshot {
    WaveMapping map;
    int height = 0;
    int64_t markerPosition = 0, markerWidth = 0, itemLength = 0;
    bool enabled = false;
    std::vector<uint8_t> columns; // map.width values

    WaveColumnLook look(int x) const;
    // Half the bar's height above and below the middle: value × height / 512.
    int barHalf(int x) const { return columns[size_t(x)] * height / 512; }
};

class WaveView {
public:
    enum class Drive { threads, manual };
    static constexpr int64_t kStopMs = 5000;
    static constexpr int64_t kPieceFrames = 8192;

    explicit WaveView(Drive drive = Drive::threads);
    ~WaveView();
    WaveView(const WaveView&) = delete;
    WaveView& operator=(const WaveView&) = delete;

    // The window's client size: width - 2 columns (1..2048), height - 1 rows.
    void setClientSize(int width, int height);
    // Stops the worker, takes the source, forces a new scale, starts the worker.
    void attach(SourceRef source);
    // Stops the worker and holds silence; the picture is disabled.
    void detach();
    // Stores the view the dialog wants and wakes the worker.
    void requestView(int64_t start, int64_t length);
    void setMarker(int64_t position, int64_t width);
    void setItemLength(int64_t frames);
    // A click at column x: the marker goes to that column's frame with no span; its frame.
    int64_t click(int x);

    WaveSnapshot snapshot() const;
    // Rises whenever something to be painted changed.
    uint64_t version() const { return version_.load(std::memory_order_acquire); }
    // Columns computed since attach (each computed column counts once).
    int64_t columnsComputed() const;

    // Manual drive: does what the worker does for the latest request; true when it
    // computed something.
    bool step();
    // Whether the worker has computed the latest request.
    bool idle() const;

    struct State;

private:
    void stopWorker();

    const Drive drive_;
    std::shared_ptr<State> state_;
    std::unique_ptr<WorkerThread> worker_;
    std::atomic<uint64_t>& version_;
};

// The peak byte of frames: 255 above 255 × 1024, else the largest magnitude / 1024.
uint8_t wavePeakByte(int32_t peak);

} // namespace kav
