#pragma once
// The volumes of the outputs: the daypart master volume, the music fade of microphone
// paging and the external-music fade, both stepped by timer 3 (35 ms), and the mixer lines
// of the paging microphone and the external music source on the first zone pair's card.
#include "audio/WaveOutPlayer.h"
#include "audio/dsp/FadeState.h"
#include "core/Clock.h"
#include "core/Dispatcher.h"
#include "platform/PcmDeviceBackend.h"

#include <functional>
#include <string>
#include <vector>

namespace kav {

inline constexpr int kFadeTimer = 3;

class VolumeControl {
public:
    // What the volumes act on, asked afresh each time they are applied.
    struct Outputs {
        std::string settingsFile;
        std::vector<WaveOutPlayer*> players; // the players of the zone pairs in use
        int lineDevice = -1;                 // 0-based device of zone pair 1; -1 none
    };

    // `rearmVolumeTimer` is called with a delay when a daypart boundary comes sooner than
    // the volume timer's regular 300 seconds.
    VolumeControl(Dispatcher& dispatcher, platform::PcmDeviceBackend& backend, const Clock& clock,
                  std::function<Outputs()> outputs,
                  std::function<void(int64_t delayMs)> rearmVolumeTimer);
    ~VolumeControl();
    VolumeControl(const VolumeControl&) = delete;
    VolumeControl& operator=(const VolumeControl&) = delete;

    // Daypart volume as master, master + music fade on the wave line of every device, and
    // the external-music line.
    void applyVolumes();

    // A microphone page begins or ends: the microphone line (when paging is enabled) and
    // the music fade target, -24 dB or back to 0.
    void micPageOn();
    void micPageOff();
    // The external-music fade target; the fade starts when it differs from the offset.
    void setExternalTarget(Db target);
    // One fade step of both offsets, then the volumes; re-armed while they move.
    void fadeTick();

    // Both offsets and targets back to 0, timer 3 stopped.
    void reset();
    void stopTimer() { dispatcher_.killTimer(kFadeTimer); }

    const FadeState& musicFade() const { return music_; }
    const FadeState& externalFade() const { return external_; }

private:
    void startTimer(int64_t firstTickMs);
    void setMicLine(const Outputs& outputs, bool on);

    Dispatcher& dispatcher_;
    platform::PcmDeviceBackend& backend_;
    const Clock& clock_;
    std::function<Outputs()> outputs_;
    std::function<void(int64_t)> rearmVolumeTimer_;
    FadeState music_;
    FadeState external_;
};

} // namespace kav
