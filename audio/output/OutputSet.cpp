/*
 * Starts a group of players in three passes, open paused, set volumes, resume, so that a slow
 * device does not delay the others' common start. Only players whose play call succeeded are
 * resumed and counted.
 */
#include "audio/output/OutputSet.h"

#include <vector>

namespace kav {

int startOutputs(std::span<const OutputStart> outputs, const std::function<void()>& applyVolumes) {
    std::vector<WaveOutPlayer*> opened;
    for (const OutputStart& o : outputs) {
        if (!o.player) continue;
        o.player->setDevice(o.device);
        if (o.player->play(o.chain, true)) opened.push_back(o.player);
    }
    if (applyVolumes) applyVolumes();
    for (WaveOutPlayer* p : opened) p->resume();
    return int(opened.size());
}

void stopOutputs(std::span<WaveOutPlayer* const> players) {
    for (WaveOutPlayer* p : players) {
        if (p) p->stop();
    }
}

} // namespace kav
