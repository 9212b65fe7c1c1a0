#pragma once
// The command ids of the Announcement Control and Music Control windows (their menus, keys
// and context menus). The shared ones mean the same in both windows; 1029 to 1031 mean
// different things in each.
namespace kav::libcmd {

// Shared by both windows.
inline constexpr int kAddAudioFile = 1001;
inline constexpr int kAddCdTrack = 1002;
inline constexpr int kRecording = 1003;
inline constexpr int kAddFolder = 1004;
inline constexpr int kRename = 1005;
inline constexpr int kDuplicate = 1006;
inline constexpr int kDelete = 1007;
inline constexpr int kPlay = 1011;
inline constexpr int kRotationRate = 1021;
inline constexpr int kValidity = 1024;
inline constexpr int kCueTimes = 1025;
inline constexpr int kSoundEditor = 1036;
inline constexpr int kSelectAll = 1037;
inline constexpr int kMakePackedFile = 1071;
inline constexpr int kClose = 2;
inline constexpr int kHelp = 9001;

// Announcement Control only.
inline constexpr int kZones = 1028;
inline constexpr int kPlayModes = 1029;
inline constexpr int kAddAutoplayTime = 1031;
inline constexpr int kRemoveAutoplayTime = 1032;
inline constexpr int kChangeAutoplayTime = 1033;
inline constexpr int kMoveAnnouncementUp = 1034;
inline constexpr int kMoveAnnouncementDown = 1035;
inline constexpr int kPrintScript = 1061;
inline constexpr int kSynthesize = 1081;
inline constexpr int kChangeSynthesized = 1082;

// Music Control only.
inline constexpr int kMusicLogData = 1029;
inline constexpr int kMoveTrackUp = 1030;
inline constexpr int kMoveTrackDown = 1031;
inline constexpr int kMusicLibrary = 1072;

} // namespace kav::libcmd
