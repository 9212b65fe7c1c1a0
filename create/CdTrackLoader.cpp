/*
 * Loads the requested tracks one after another: each gets a new item record, is ripped to that
 * item's WAV file under the caller's job runner, and is then handed to the hooks. The first
 * failure or stop ends the whole load with that result.
 */
#include "create/CdTrackLoader.h"

#include "audio/CreateSink.h"
#include "create/CdJobs.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"

#include <cstdio>

namespace kav {

std::string cdItemBaseName(std::string_view cdName, int row, std::string_view title) {
    char number[16];
    std::snprintf(number, sizeof number, "%.2d", row + 1);
    return std::string(cdName) + " - " + number + " - " + std::string(title);
}

int loadCdTracks(const CdLoadRequest& request, const CdLoadHooks& hooks, const Clock& clock) {
    for (const CdLoadTrack& t : request.tracks) {
        std::optional<std::string> made = makeUniqueItem(
            request.folder, cdItemBaseName(request.cdName, t.row, t.title), clock.now());
        if (!made) return kCdFailed;
        std::string record = *made;
        setItemRotationRate(record, 0);
        setItemAudioType(record, kAudioWav);
        const std::string audio = itemAudioPath(record, kAudioWav);
        const int result = hooks.runJob([&](JobProgress& progress) {
            SinkRef wav = createWavWriter(audio, 44100, 2, 0);
            if (wav->status() != SourceStatus::ok) {
                progress.reportError("Cannot write " + audio);
                return int(kCdFailed);
            }
            std::string error;
            const int r = ripTrack(request.drivePath, t.track, std::move(wav), progress, &error);
            if (r == kCdFailed && !error.empty()) progress.reportError(error);
            return r;
        });
        if (result != kCdDone) {
            // Only the current item is deleted; tracks loaded before it stay.
            deleteItem(record);
            return result;
        }
        // This hook and loaded may be empty, while runJob must be set. The rate, 0 during the rip,
        // becomes 100 only after queueing, and loaded runs after that change.
        if (hooks.queueForProcessing) hooks.queueForProcessing(record);
        setItemRotationRate(record, 100);
        if (hooks.loaded) hooks.loaded(t.row, record);
    }
    return kCdDone;
}

} // namespace kav
