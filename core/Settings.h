#pragma once
// Typed access to the keys of the `settings` section that several parts of the program
// read, with their types and defaults. Every call goes to the file. Each comes in two
// forms: with the settings file given, and on the process's instance (settingsFile()).
#include "core/Ini.h"

#include <string>
#include <string_view>

namespace kav {

inline constexpr std::string_view kSettingsSection = "settings";

// mastervolume, dB, 0dB
Db masterVolume(std::string_view file);
Db masterVolume();
bool setMasterVolume(std::string_view file, Db value);
bool setMasterVolume(Db value);

// sequence, bool, true: auto-play random announcements
bool sequenceEnabled(std::string_view file);
bool sequenceEnabled();
bool setSequenceEnabled(std::string_view file, bool on);
bool setSequenceEnabled(bool on);

// sequenceintervalrawsecs, int, 30
int32_t sequenceIntervalRawSecs(std::string_view file);
int32_t sequenceIntervalRawSecs();

// sequenceplaystart, bool, true: the interval counts from the start of the announcement
bool sequencePlayFromStart(std::string_view file);
bool sequencePlayFromStart();

// sequenceintervalsecs, int, 30: the working interval the engine writes
int32_t sequenceIntervalSecs(std::string_view file);
int32_t sequenceIntervalSecs();
bool setSequenceIntervalSecs(std::string_view file, int32_t seconds);
bool setSequenceIntervalSecs(int32_t seconds);

// autoselectmusic, bool, true
bool autoSelectMusic(std::string_view file);
bool autoSelectMusic();
bool setAutoSelectMusic(std::string_view file, bool on);
bool setAutoSelectMusic(bool on);

// playlistloop, bool, false
bool playlistLoop(std::string_view file);
bool playlistLoop();
bool setPlaylistLoop(std::string_view file, bool on);
bool setPlaylistLoop(bool on);

// playlistdir, string, ""
std::string playlistDir(std::string_view file);
std::string playlistDir();
bool setPlaylistDir(std::string_view file, std::string_view folder);
bool setPlaylistDir(std::string_view folder);

// wavindir, string, "": the process's current folder when empty
std::string wavInDir(std::string_view file);
std::string wavInDir();
bool setWavInDir(std::string_view file, std::string_view folder);
bool setWavInDir(std::string_view folder);

// extmusiclev, dB, 0dB
Db extMusicLevel(std::string_view file);
Db extMusicLevel();
bool setExtMusicLevel(std::string_view file, Db value);
bool setExtMusicLevel(Db value);

// micpage, bool, false; micpagechan, int, 0; micpagelev, dB, 0dB
bool micPageEnabled(std::string_view file);
bool micPageEnabled();
int32_t micPageChannel(std::string_view file);
int32_t micPageChannel();
Db micPageLevel(std::string_view file);
Db micPageLevel();

// micpageon, bool, false: a page is in progress
bool micPageOn(std::string_view file);
bool micPageOn();
bool setMicPageOn(std::string_view file, bool on);
bool setMicPageOn(bool on);

// compressor, bool, false; compressorthres, dB, -6dB
bool compressorOn(std::string_view file);
bool compressorOn();
Db compressorThreshold(std::string_view file);
Db compressorThreshold();

// multiband, bool, false; multibandbass, dB, 0dB; multibandtreb, dB, 0dB
bool multibandOn(std::string_view file);
bool multibandOn();
Db multibandBass(std::string_view file);
Db multibandBass();
Db multibandTreble(std::string_view file);
Db multibandTreble();

// disabletraynotify, bool, false
bool trayNotifyDisabled(std::string_view file);
bool trayNotifyDisabled();

// [security] code, int, 0: the actions that need the password
int32_t securityCode(std::string_view file);
int32_t securityCode();

} // namespace kav
