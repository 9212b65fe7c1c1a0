/*
 * Carries the Audio page's values between the settings file and an AudioOptions. loadAudioOptions
 * reads them and forces the processor settings into their allowed ranges; applyAudioOptions takes
 * them back on OK and may have to ask the user before it writes the processor switches. The master
 * volume has a second path, setMasterVolumeNow, which stores that one value and has the player
 * apply it without the rest of the page.
 */
#include "control/AudioOptions.h"

#include "control/ControllerView.h"
#include "control/PlayerController.h"
#include "core/SettingKeys.h"

#include <algorithm>

namespace kav {

AudioOptions loadAudioOptions(std::string_view s) {
    AudioOptions o;
    o.masterVolume = readKey(s, setting::masterVolume);
    o.convertMp3 = readKey(s, setting::convertMp3);
    o.autoLevel = readKey(s, setting::autoLevel);
    o.compressor = readKey(s, setting::compressor);
    o.compressorThreshold =
        std::clamp(readKey(s, setting::compressorThreshold), kThresholdMin, kThresholdMax);
    // The value is an index into kCompressorRatioTexts, so it has to stay within 0 to 6: a stored
    // 9 becomes 6, "Limit", and a negative one becomes 0.
    o.compressorRatio = std::clamp(int(readKey(s, setting::compressorRatio)), 0,
                                   int(kCompressorRatioTexts.size()) - 1);
    o.multiband = readKey(s, setting::multiband);
    o.bass = std::clamp(readKey(s, setting::multibandBass), kEqMin, kEqMax);
    o.treble = std::clamp(readKey(s, setting::multibandTreble), kEqMin, kEqMax);
    return o;
}

void setMasterVolumeNow(PlayerController& player, Db volume) {
    // Stored first, because applyVolumes is not handed the value.
    writeKey(player.settingsFile(), setting::masterVolume, volume);
    player.applyVolumes();
}

AudioOptions applyAudioOptions(std::string_view s, ControllerView& view, AudioOptions o) {
    writeKey(s, setting::masterVolume, o.masterVolume);
    writeKey(s, setting::convertMp3, o.convertMp3);
    writeKey(s, setting::autoLevel, o.autoLevel);
    // Read before the switches are written below, because these two values decide whether the
    // question is asked and are what any answer but OK falls back to.
    const bool storedCompressor = readKey(s, setting::compressor);
    const bool storedMultiband = readKey(s, setting::multiband);
    if (o.compressor != storedCompressor || o.multiband != storedMultiband) {
        Question q;
        q.text = "You have chosen to enable/disable one or both of the Digital Signal "
                 "Processors. You must restart KAV for your changes to take effect.";
        q.buttons = Question::Buttons::okCancel;
        q.icon = Question::Icon::information;
        if (view.ask(q) != Question::Answer::ok) {
            o.compressor = storedCompressor;
            o.multiband = storedMultiband;
        }
    }
    writeKey(s, setting::compressor, o.compressor);
    writeKey(s, setting::compressorThreshold, o.compressorThreshold);
    writeKey(s, setting::compressorRatio, int32_t(o.compressorRatio));
    writeKey(s, setting::multiband, o.multiband);
    writeKey(s, setting::multibandBass, o.bass);
    writeKey(s, setting::multibandTreble, o.treble);
    return o;
}

} // namespace kav
