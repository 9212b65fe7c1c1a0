/*
 * Each setting pairs a fixed key with a default, and the forms that take a file hand both to the
 * typed INI helpers. The forms without a file ask settingsFile() for the path on each call and
 * forward to their twin, so keys and defaults stand in one place. Nothing is cached here. Getters
 * pass on the helper's result without a range check, except that wavInDir() replaces an empty one;
 * setters return the helper's success flag.
 */
#include "core/Settings.h"

#include "core/InstancePaths.h"

#include <filesystem>

namespace kav {
namespace {

constexpr std::string_view S = kSettingsSection;

} // namespace

// The key text is repeated in setMasterVolume(); changing it in only one of the two would make the
// setter write a key that the getter does not read.
Db masterVolume(std::string_view f) { return iniGetDb(f, S, "mastervolume", 0); }
Db masterVolume() { return masterVolume(settingsFile()); }
bool setMasterVolume(std::string_view f, Db v) { return iniSetDb(f, S, "mastervolume", v); }
bool setMasterVolume(Db v) { return setMasterVolume(settingsFile(), v); }

bool sequenceEnabled(std::string_view f) { return iniGetBool(f, S, "sequence", true); }
bool sequenceEnabled() { return sequenceEnabled(settingsFile()); }
bool setSequenceEnabled(std::string_view f, bool on) { return iniSetBool(f, S, "sequence", on); }
bool setSequenceEnabled(bool on) { return setSequenceEnabled(settingsFile(), on); }

// A separate key from sequenceintervalsecs, though both default to 30: setSequenceIntervalSecs()
// leaves this one as it was.
int32_t sequenceIntervalRawSecs(std::string_view f) {
    return iniGetInt(f, S, "sequenceintervalrawsecs", 30);
}
int32_t sequenceIntervalRawSecs() { return sequenceIntervalRawSecs(settingsFile()); }

bool sequencePlayFromStart(std::string_view f) {
    return iniGetBool(f, S, "sequenceplaystart", true);
}
bool sequencePlayFromStart() { return sequencePlayFromStart(settingsFile()); }

int32_t sequenceIntervalSecs(std::string_view f) {
    return iniGetInt(f, S, "sequenceintervalsecs", 30);
}
int32_t sequenceIntervalSecs() { return sequenceIntervalSecs(settingsFile()); }
bool setSequenceIntervalSecs(std::string_view f, int32_t s) {
    return iniSetInt(f, S, "sequenceintervalsecs", s);
}
bool setSequenceIntervalSecs(int32_t s) { return setSequenceIntervalSecs(settingsFile(), s); }

bool autoSelectMusic(std::string_view f) { return iniGetBool(f, S, "autoselectmusic", true); }
bool autoSelectMusic() { return autoSelectMusic(settingsFile()); }
bool setAutoSelectMusic(std::string_view f, bool on) {
    return iniSetBool(f, S, "autoselectmusic", on);
}
bool setAutoSelectMusic(bool on) { return setAutoSelectMusic(settingsFile(), on); }

bool playlistLoop(std::string_view f) { return iniGetBool(f, S, "playlistloop", false); }
bool playlistLoop() { return playlistLoop(settingsFile()); }
bool setPlaylistLoop(std::string_view f, bool on) { return iniSetBool(f, S, "playlistloop", on); }
bool setPlaylistLoop(bool on) { return setPlaylistLoop(settingsFile(), on); }

std::string playlistDir(std::string_view f) { return iniGetString(f, S, "playlistdir", ""); }
std::string playlistDir() { return playlistDir(settingsFile()); }
// With two arguments the first is the settings file. The one-argument setter takes the folder,
// while the one-argument getter takes the file, so a lone string means different things to the
// two.
bool setPlaylistDir(std::string_view f, std::string_view folder) {
    return iniSetString(f, S, "playlistdir", folder);
}
bool setPlaylistDir(std::string_view folder) { return setPlaylistDir(settingsFile(), folder); }

std::string wavInDir(std::string_view f) {
    std::string dir = iniGetString(f, S, "wavindir", "");
    // A missing key and a stored empty value both end up here, as the default is empty too.
    if (dir.empty()) {
        std::error_code ec;
        // The error_code overload reports failure without throwing and yields an empty path, so
        // callers can still get an empty string. The folder found is not written back, so a later
        // call follows a change of the process's current folder.
        dir = std::filesystem::current_path(ec).string();
    }
    return dir;
}
std::string wavInDir() { return wavInDir(settingsFile()); }
bool setWavInDir(std::string_view f, std::string_view folder) {
    return iniSetString(f, S, "wavindir", folder);
}
bool setWavInDir(std::string_view folder) { return setWavInDir(settingsFile(), folder); }

Db extMusicLevel(std::string_view f) { return iniGetDb(f, S, "extmusiclev", 0); }
Db extMusicLevel() { return extMusicLevel(settingsFile()); }
bool setExtMusicLevel(std::string_view f, Db v) { return iniSetDb(f, S, "extmusiclev", v); }
bool setExtMusicLevel(Db v) { return setExtMusicLevel(settingsFile(), v); }

bool micPageEnabled(std::string_view f) { return iniGetBool(f, S, "micpage", false); }
bool micPageEnabled() { return micPageEnabled(settingsFile()); }
int32_t micPageChannel(std::string_view f) { return iniGetInt(f, S, "micpagechan", 0); }
int32_t micPageChannel() { return micPageChannel(settingsFile()); }
Db micPageLevel(std::string_view f) { return iniGetDb(f, S, "micpagelev", 0); }
Db micPageLevel() { return micPageLevel(settingsFile()); }

// A different key from micpage, which micPageEnabled() reads; setting this one does not change
// that one.
bool micPageOn(std::string_view f) { return iniGetBool(f, S, "micpageon", false); }
bool micPageOn() { return micPageOn(settingsFile()); }
bool setMicPageOn(std::string_view f, bool on) { return iniSetBool(f, S, "micpageon", on); }
bool setMicPageOn(bool on) { return setMicPageOn(settingsFile(), on); }

bool compressorOn(std::string_view f) { return iniGetBool(f, S, "compressor", false); }
bool compressorOn() { return compressorOn(settingsFile()); }
// The one level here whose default is not 0 dB.
Db compressorThreshold(std::string_view f) { return iniGetDb(f, S, "compressorthres", -6); }
Db compressorThreshold() { return compressorThreshold(settingsFile()); }

bool multibandOn(std::string_view f) { return iniGetBool(f, S, "multiband", false); }
bool multibandOn() { return multibandOn(settingsFile()); }
Db multibandBass(std::string_view f) { return iniGetDb(f, S, "multibandbass", 0); }
Db multibandBass() { return multibandBass(settingsFile()); }
Db multibandTreble(std::string_view f) { return iniGetDb(f, S, "multibandtreb", 0); }
Db multibandTreble() { return multibandTreble(settingsFile()); }

// The stored flag is returned without inversion: true means disabled, and a missing key gives
// false.
bool trayNotifyDisabled(std::string_view f) {
    return iniGetBool(f, S, "disabletraynotify", false);
}
bool trayNotifyDisabled() { return trayNotifyDisabled(settingsFile()); }

// Read from the section "security" rather than S; a missing code gives 0.
int32_t securityCode(std::string_view f) { return iniGetInt(f, "security", "code", 0); }
int32_t securityCode() { return securityCode(settingsFile()); }

} // namespace kav
