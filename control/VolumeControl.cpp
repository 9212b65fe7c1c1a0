/*
 * Sets the output volumes from the daypart reading and two fade offsets, one for the music and one
 * for the external line. Paging and setExternalTarget set a fade target and start the timer;
 * fadeTick then steps both fades, applies the volumes and re-arms the timer. Both fades share that
 * one timer, so starting either sets the next tick of both.
 */
#include "control/VolumeControl.h"

#include "audio/dsp/DbGain.h"
#include "audio/output/DeviceVolumes.h"
#include "audio/output/MixerLines.h"
#include "core/ItemDate.h"
#include "core/SettingKeys.h"
#include "schedule/Dayparts.h"

namespace kav {

VolumeControl::VolumeControl(Dispatcher& dispatcher, platform::PcmDeviceBackend& backend,
                             const Clock& clock, std::function<Outputs()> outputs,
                             std::function<void(int64_t)> rearmVolumeTimer)
    : dispatcher_(dispatcher), backend_(backend), clock_(clock), outputs_(std::move(outputs)),
      rearmVolumeTimer_(std::move(rearmVolumeTimer)) {}

// The timer's callback holds this, so it must not fire after destruction.
VolumeControl::~VolumeControl() { stopTimer(); }

void VolumeControl::applyVolumes() {
    const Outputs out = outputs_();
    const LocalDayTime local = localDayTime(clock_.now());
    // The weekday goes in as a single bit: day 3 gives 8.
    const DaypartReading reading =
        readDaypartVolume(out.settingsFile, local.secondsOfDay, 1 << local.weekday);
    if (reading.rearmTimerMs > 0 && rearmVolumeTimer_) rearmVolumeTimer_(reading.rearmTimerMs);
    setDeviceVolumes(out.players, backend_, reading.volume, music_.offset(),
                     readKey(out.settingsFile, setting::hardwareMixer));
    if (readKey(out.settingsFile, setting::extMusic)) {
        const int line = readKey(out.settingsFile, setting::extMusicChannel);
        const Db fade = external_.offset();
        // At or below the duck level the line's own setting is left out, so a fully ducked line
        // sits at kDuckDb whatever that setting is.
        const Db level = fade <= kDuckDb ? kDuckDb : clampDb(fade + readKey(out.settingsFile, setting::extMusicLevel));
        setOutputLineVolume(backend_, out.lineDevice, line, level);
    }
}

void VolumeControl::setMicLine(const Outputs& out, bool on) {
    // With paging disabled neither the line nor the stored state is touched, though the callers
    // still fade the music.
    if (!readKey(out.settingsFile, setting::micPage)) return;
    setOutputLineVolume(backend_, out.lineDevice, readKey(out.settingsFile, setting::micPageChannel),
                        on ? readKey(out.settingsFile, setting::micPageLevel) : kDbSilence);
    writeKey(out.settingsFile, setting::micPageOn, on);
}

void VolumeControl::micPageOn() {
    // Drops a tick pending from a running fade; an external fade under way goes on with the ticks
    // started below.
    stopTimer();
    setMicLine(outputs_(), true);
    music_.startFade(kDuckDb);
    startTimer(kFadeFirstTickPagingMs);
}

void VolumeControl::micPageOff() {
    stopTimer();
    setMicLine(outputs_(), false);
    music_.startFade(0);
    startTimer(kFadeFirstTickPagingMs);
}

void VolumeControl::setExternalTarget(Db target) {
    external_.startFade(target);
    if (external_.moving()) startTimer(kFadeFirstTickExternalMs);
}

void VolumeControl::fadeTick() {
    stopTimer();
    const bool musicChanged = music_.step();
    const bool externalChanged = external_.step();
    // Applied on the last tick too, so the final offsets reach the devices before the timer stays
    // off.
    applyVolumes();
    if ((musicChanged || externalChanged) && (music_.moving() || external_.moving()))
        startTimer(kFadeTickMs);
}

void VolumeControl::reset() {
    stopTimer();
    // Only the fade state goes back; the devices keep their volumes until applyVolumes runs next.
    music_ = FadeState{};
    external_ = FadeState{};
}

void VolumeControl::startTimer(int64_t firstTickMs) {
    dispatcher_.startTimer(kFadeTimer, firstTickMs, [this] { fadeTick(); });
}

} // namespace kav
