/*
 * Moves the options of the page between the settings file and a MusicAnnouncementOptions value.
 * Loading reads one key per field, and OK writes the same keys back once resolveLoopConflict() has
 * let it through. setExternalMusicNow() goes its own way: it writes the three external music keys
 * directly and has the player apply its volumes. The settings file is the only link between them,
 * so a value loaded earlier does not follow such a live change.
 */
#include "control/MusicAnnouncementOptions.h"

#include "control/PlayerController.h"
#include "core/SettingKeys.h"

namespace kav {

MusicAnnouncementOptions loadMusicAnnouncementOptions(std::string_view s) {
    MusicAnnouncementOptions o;
    o.sequence = readKey(s, setting::sequence);
    o.intervalSecs = readKey(s, setting::sequenceIntervalRawSecs);
    o.fromStart = readKey(s, setting::sequencePlayStart);
    o.screenFlash = readKey(s, setting::screenFlash);
    o.hardware = readKey(s, setting::hardware);
    o.zazuzizur = readKey(s, setting::zazuzizur);
    o.autoSelectMusic = readKey(s, setting::autoSelectMusic);
    o.extMusic = readKey(s, setting::extMusic);
    o.extMusicChannel = readKey(s, setting::extMusicChannel);
    o.extMusicLevel = readKey(s, setting::extMusicLevel);
    o.micPage = readKey(s, setting::micPage);
    o.micPageChannel = readKey(s, setting::micPageChannel);
    o.micPageLevel = readKey(s, setting::micPageLevel);
    o.mixerProgram = readKey(s, setting::soundControlPanel);
    return o;
}

// applyVolumes() is handed none of the new values, so the keys are written first; called earlier,
// it would run while the file still held the old ones.
void setExternalMusicNow(PlayerController& player, bool on, int channel, Db level) {
    const std::string& s = player.settingsFile();
    writeKey(s, setting::extMusic, on);
    writeKey(s, setting::extMusicChannel, int32_t(channel));
    writeKey(s, setting::extMusicLevel, level);
    player.applyVolumes();
}

bool resolveLoopConflict(PlayerController& player, const MusicAnnouncementOptions& o) {
    const std::string& s = player.settingsFile();
    // The auto-play flags come from the options being confirmed, the loop from the file. Either
    // flag is enough: with sequence off and autoSelectMusic on, a looping playlist still brings up
    // the question.
    if ((o.sequence || o.autoSelectMusic) && readKey(s, setting::playlistLoop)) {
        Question q;
        q.text = "You have set KAV into playlist loop mode. You cannot enable random auto-play "
                 "of announcements and/or music while this mode is on. Would you like to "
                 "disable playlist loop mode?\n\nTo disable it manually, go to the Playlist "
                 "menu -> uncheck \"Loop Playlist\".";
        q.buttons = Question::Buttons::yesNoCancel;
        q.icon = Question::Icon::question;
        q.defaultAnswer = Question::Answer::no;
        if (player.view().ask(q) != Question::Answer::yes) return false;
        // The loop is off in the file before this returns true, so the caller's auto-play keys are
        // written after it. The view is refreshed after the write, when the new state can be read.
        writeKey(s, setting::playlistLoop, false);
        player.view().refreshState();
    }
    return true;
}

bool applyMusicAnnouncementOptions(PlayerController& player, const MusicAnnouncementOptions& o) {
    // Asked before anything is written, so that No leaves the settings as they were.
    if (!resolveLoopConflict(player, o)) return false;
    const std::string& s = player.settingsFile();
    writeKey(s, setting::micPage, o.micPage);
    writeKey(s, setting::micPageChannel, int32_t(o.micPageChannel));
    writeKey(s, setting::micPageLevel, o.micPageLevel);
    writeKey(s, setting::autoSelectMusic, o.autoSelectMusic);
    // These three keys may have been written live since the page was loaded. `o` must carry the
    // latest values, or OK puts the older ones back.
    writeKey(s, setting::extMusic, o.extMusic);
    writeKey(s, setting::extMusicChannel, int32_t(o.extMusicChannel));
    writeKey(s, setting::extMusicLevel, o.extMusicLevel);
    writeKey(s, setting::sequence, o.sequence);
    writeKey(s, setting::sequenceIntervalRawSecs, o.intervalSecs);
    writeKey(s, setting::screenFlash, o.screenFlash);
    writeKey(s, setting::hardware, o.hardware);
    writeKey(s, setting::zazuzizur, o.zazuzizur);
    writeKey(s, setting::sequencePlayStart, o.fromStart);
    writeKey(s, setting::soundControlPanel, o.mixerProgram);
    return true;
}

} // namespace kav
