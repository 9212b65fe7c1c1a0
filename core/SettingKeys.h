#pragma once
// Every key of an instance's settings.ini, with its section, type and default: read and
// written with readKey and writeKey (core/IniKey.h), bound by name by the option pages.
#include "core/IniKey.h"

#include <string_view>

namespace kav::setting {

inline constexpr std::string_view kSettings = "settings";
inline constexpr std::string_view kSecurity = "security";
inline constexpr std::string_view kView = "view";
inline constexpr std::string_view kDaypart = "daypart";
inline constexpr std::string_view kZones = "zones";
inline constexpr std::string_view kScreenFlash = "screenflash";
inline constexpr std::string_view kFtp = "ftp";
inline constexpr std::string_view kMakePack = "makepack";

// --- section settings ---
inline constexpr BoolKey autostart{kSettings, "autostart", true};
inline constexpr BoolKey hotkeys{kSettings, "hotkeys", false};
inline constexpr BoolKey restartPlayer{kSettings, "restartplayer", true};
inline constexpr BoolKey restartComputer{kSettings, "restartcomputer", false};
inline constexpr BoolKey disableTrayNotify{kSettings, "disabletraynotify", false};
// 0 "MB below", 1 "Tracks above", 2 or negative "Disable".
inline constexpr IntKey autoDelExpiredMode{kSettings, "autodelexpiredmode", 0};
inline constexpr IntKey autoDelExpiredValue{kSettings, "autodelexpiredvalue", 100};
inline constexpr IntKey autoDelOldestMode{kSettings, "autodeloldestmode", 0};
inline constexpr IntKey autoDelOldestValue{kSettings, "autodeloldestvalue", 50};
inline constexpr BoolKey sequence{kSettings, "sequence", true};
inline constexpr IntKey sequenceIntervalRawSecs{kSettings, "sequenceintervalrawsecs", 30};
// The interval counts from the start of the announcement (else from its end).
inline constexpr BoolKey sequencePlayStart{kSettings, "sequenceplaystart", true};
// The working interval the engine writes at every item start.
inline constexpr IntKey sequenceIntervalSecs{kSettings, "sequenceintervalsecs", 30};
inline constexpr BoolKey autoSelectMusic{kSettings, "autoselectmusic", true};
inline constexpr BoolKey playlistLoop{kSettings, "playlistloop", false};
inline constexpr TextKey playlistDir{kSettings, "playlistdir", ""};
// Empty: the process's current folder.
inline constexpr TextKey wavInDir{kSettings, "wavindir", ""};
// The page the no-speech-engine message sends the user to.
inline constexpr TextKey speechEnginePage{kSettings, "speechenginepage",
                                          "https://github.com/espeak-ng/espeak-ng"};
inline constexpr DbKey masterVolume{kSettings, "mastervolume", 0};
inline constexpr BoolKey compressor{kSettings, "compressor", false};
inline constexpr DbKey compressorThreshold{kSettings, "compressorthres", -6};
// A list index: 0 "1:1", 1 "3:2", 2 "2:1", 3 "3:1", 4 "4:1", 5 "5:1", 6 "Limit".
inline constexpr IntKey compressorRatio{kSettings, "compressorratio", 2};
inline constexpr BoolKey multiband{kSettings, "multiband", false};
inline constexpr DbKey multibandBass{kSettings, "multibandbass", 0};
inline constexpr DbKey multibandTreble{kSettings, "multibandtreb", 0};
inline constexpr BoolKey autoLevel{kSettings, "autolevel", true};
inline constexpr BoolKey convertMp3{kSettings, "convertmp3", true};
inline constexpr BoolKey extMusic{kSettings, "extmusic", false};
inline constexpr IntKey extMusicChannel{kSettings, "extmusicchan", 0};
inline constexpr DbKey extMusicLevel{kSettings, "extmusiclev", 0};
inline constexpr BoolKey micPage{kSettings, "micpage", false};
inline constexpr IntKey micPageChannel{kSettings, "micpagechan", 0};
inline constexpr DbKey micPageLevel{kSettings, "micpagelev", 0};
// The sound mixer program the user opens from the options: a command line of words
// separated by spaces, run without a shell ("pavucontrol", "x-terminal-emulator -e alsamixer").
inline constexpr TextKey soundControlPanel{kSettings, "soundcontrolpanel", "pavucontrol"};
// A microphone page is in progress.
inline constexpr BoolKey micPageOn{kSettings, "micpageon", false};
inline constexpr BoolKey screenFlash{kSettings, "screenflash", false};
inline constexpr BoolKey hardware{kSettings, "hardware", false};
inline constexpr IntKey hardwareAnd{kSettings, "hardwareand", 0};
inline constexpr IntKey hardwareXor{kSettings, "hardwarexor", 0};
// The joystick device whose buttons 1 to 4 are the hardware controls.
inline constexpr TextKey hardwareDevice{kSettings, "hardwaredevice", "/dev/input/js0"};
inline constexpr BoolKey zazuzizur{kSettings, "zazuzizur", false};
// Programs that announcements from the supplier may start from their scripts: each the
// first word of the command line as it is run (a path, without quotes), separated by ";".
// Empty: none.
inline constexpr TextKey pluginAllow{kSettings, "pluginallow", ""};
// The sound back end: "alsa", "null", "wav:DIR"; empty chooses by itself.
inline constexpr TextKey audioOutput{kSettings, "audiooutput", ""};
// Output volumes through the card's mixer rather than as a software gain.
inline constexpr BoolKey hardwareMixer{kSettings, "hardwaremixer", false};
// The http(s) address of the maker's version file; empty: no version check.
inline constexpr TextKey versionFileAddress{kSettings, "versionfile", ""};
// The CD drives, ";" between paths (a "<name>.toc" disc image too); empty: /dev/sr0 to sr7.
inline constexpr TextKey cdDrives{kSettings, "cddrives", ""};
// The disc lookup server, "host" or "host:port" (port 8880 when left out); empty: no lookup.
inline constexpr TextKey cddbServer{kSettings, "cddbserver", "gnudb.gnudb.org:8880"};
// The program "Open Windows Record Mixer" starts (no shell; its arguments after blanks).
inline constexpr TextKey mixerProgram{kSettings, "mixerprogram", "pavucontrol --tab=4"};
// A program run (without a shell) at every fault and recovery of a sound output, with the
// event, the output's number, its device and the fault as further arguments. Empty: none.
inline constexpr TextKey outputAlertProgram{kSettings, "outputalertprogram", ""};

// --- section security ---
// The lock password in its protected form; empty: none.
inline constexpr TextKey password{kSecurity, "password", ""};
// The actions that need the password, a bit each.
inline constexpr IntKey securityCode{kSecurity, "code", 0};

// --- section view ---
inline constexpr BoolKey viewAnnouncements{kView, "ann", true};
inline constexpr BoolKey viewMicPage{kView, "micpage", true};

// --- section daypart ---
inline constexpr IntKey daypartCount{kDaypart, "count", 0};
inline constexpr TimeKey daypartStart{kDaypart, "daypart", 0, "start"};
inline constexpr TimeKey daypartEnd{kDaypart, "daypart", 86400, "end"};
inline constexpr IntKey daypartDays{kDaypart, "daypart", 127, "days"};
inline constexpr DbKey daypartVolume{kDaypart, "daypart", 0, "volume"};

// --- section zones ---
inline constexpr IntKey zoneCount{kZones, "count", 2};
// Indexed by twice the pair number counted from 1; its default is the preferred device + 1.
inline constexpr IntKey soundDevice{kZones, "sounddevice", 0};
inline constexpr DbKey musicVolume{kZones, "musicvolume", -3};
inline constexpr DbKey annVolume{kZones, "annvolume", 0};
inline constexpr IntKey curZoneSelected{kZones, "curzoneselected", 0};
inline constexpr IntKey prevZoneSelected{kZones, "prevzoneselected", 0};

// --- section screenflash ---
inline constexpr BoolKey backPicture{kScreenFlash, "bckpic", false};
inline constexpr TextKey backPictureFile{kScreenFlash, "bckpicfile", ""};
inline constexpr IntKey backColour{kScreenFlash, "bkcolor", 0};
inline constexpr IntKey textColour{kScreenFlash, "textcolor", 65535};
inline constexpr IntKey textSize{kScreenFlash, "textsize", 40};
inline constexpr IntKey textLeft{kScreenFlash, "textleft", 40};
inline constexpr IntKey textRight{kScreenFlash, "textright", 40};
inline constexpr IntKey textTop{kScreenFlash, "texttop", 40};
inline constexpr IntKey textBottom{kScreenFlash, "textbottom", 40};
inline constexpr TextKey textAlign{kScreenFlash, "textalign", "left"};

// --- section ftp ---
inline constexpr TextKey ftpServer{kFtp, "server", ""};
inline constexpr BoolKey autoFtp{kFtp, "autoftp", false};
inline constexpr IntKey autoInterval{kFtp, "autointerval", 86400};
inline constexpr TimeKey autoTimeOfDay{kFtp, "autotimeofday", 3 * 3600};
inline constexpr BoolKey redownloadFiles{kFtp, "redownloadfiles", false};
inline constexpr IntKey prevSuccess{kFtp, "prevsuc", 0};
inline constexpr IntKey prevAttempt{kFtp, "prevatt", 0};
inline constexpr IntKey kavDate{kFtp, "kavdate", 0};
inline constexpr IntKey wefDate{kFtp, "wefdate", 0};
// The number that names this installation's files on the server ("pa%ld.wef",
// "midx%ld.txt"); 0 when none is set.
inline constexpr IntKey customerNumber{kFtp, "customernumber", 0};
// Empty: anonymous log-on; its password is in the secrets file (ftpPassword).
inline constexpr TextKey ftpUserName{kFtp, "username", ""};
// The server's port, so that a server can listen elsewhere than 21.
inline constexpr IntKey ftpPort{kFtp, "port", 21};
// The whole session must be encrypted (else TLS only when the server offers it).
inline constexpr BoolKey ftpRequireTls{kFtp, "requiretls", false};
// A PEM file of certificates trusted for the server besides the system's (a supplier's own
// authority); empty: the system's only.
inline constexpr TextKey ftpCaFile{kFtp, "cafile", ""};

// --- section makepack ---
inline constexpr IntKey saveType{kMakePack, "savetype", 0};
// Empty: the Output folder.
inline constexpr TextKey saveFolder{kMakePack, "savefolder", ""};
inline constexpr BoolKey makeSubfolder{kMakePack, "makesubfolder", false};
inline constexpr BoolKey cdBurn{kMakePack, "cdburn", false};
inline constexpr TextKey makePackFtpServer{kMakePack, "ftpserver", ""};
inline constexpr TextKey makePackFtpUser{kMakePack, "ftpusername", ""};
inline constexpr TextKey makePackFtpPassword{kMakePack, "ftppassword", ""};
inline constexpr TextKey makePackFtpFolder{kMakePack, "ftpdirectory", "\\"};

// --- the instance's secrets file ---
// Beside settings.ini in the data folder, readable by its owner only; written with
// writeSecretKey. Secrets never go to settings.ini.
inline constexpr std::string_view kSecretsFileName = "secrets.ini";
// The password of `ftpUserName` on the update server.
inline constexpr TextKey ftpPassword{kFtp, "password", ""};

} // namespace kav::setting
