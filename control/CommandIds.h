#pragma once
// The command ids of the main window's menus, buttons and tray menu. A window keeps them
// with its actions so that a command can be found and run by its id.
namespace kav::command {

// File menu and its Load sub-menu.
inline constexpr int kLoadCdTrack = 1011;
inline constexpr int kLoadMusicFiles = 1012;
inline constexpr int kLoadAnnouncementFiles = 1013;
inline constexpr int kLoadPackedKav = 1014;
inline constexpr int kLoadPackedAnn = 1015;
inline constexpr int kInternetUpdates = 1016;
inline constexpr int kLoadSampleFiles = 1030;
inline constexpr int kAnnouncementControl = 1022;
inline constexpr int kMusicControl = 1021;
inline constexpr int kViewLogs = 1031;
inline constexpr int kViewFolder = 1032;
inline constexpr int kMakePackedFile = 1071;
inline constexpr int kOptions = 1023;
inline constexpr int kCloseWindow = 1028;
inline constexpr int kExit = 1029;
inline constexpr int kOpenWindow = 1027; // tray menu

// View menu.
inline constexpr int kViewAnnouncementList = 4001;
inline constexpr int kViewMicPageButton = 4002;
inline constexpr int kPasswordLock = 4003;
inline constexpr int kMultiPlayerSetup = 1025;

// Player menu (3011..3013), the tray's twins (3014..3016) and the buttons.
inline constexpr int kStart = 3011;
inline constexpr int kStop = 3012;
inline constexpr int kSkip = 3013;
inline constexpr int kTrayStart = 3014;
inline constexpr int kTrayStop = 3015;
inline constexpr int kTraySkip = 3016;
inline constexpr int kCommandStop = 3031;
inline constexpr int kCommandRestart = 3032;

// Announcements menu.
inline constexpr int kPlayNow = 2021;
inline constexpr int kPlayNext = 2022;
inline constexpr int kPlayAtEnd = 2023;
inline constexpr int kAddAtTop = 2024;
inline constexpr int kAddAtBottom = 2025;
inline constexpr int kPlaylistAddAtTop = 2026;
inline constexpr int kPlaylistAddAtBottom = 2027;

// Music and Playlist menus.
inline constexpr int kAddMusicTrack = 3001;
inline constexpr int kRemoveFromPlaylist = 3009;
inline constexpr int kSelectAll = 3010;
inline constexpr int kClearPlaylist = 3023;
inline constexpr int kMoveUp = 3033;
inline constexpr int kMoveDown = 3034;
inline constexpr int kSavePlaylist = 3021;
inline constexpr int kLoadPlaylist = 3022;
inline constexpr int kLoopPlaylist = 3024;

// Help menu.
inline constexpr int kHelpContents = 9001;
inline constexpr int kVersionCheck = 9003;
inline constexpr int kAbout = 9090;

// Buttons of the main window.
inline constexpr int kButtonPlayNow = 203;
inline constexpr int kButtonPlayNext = 204;
inline constexpr int kButtonPlayAtEnd = 205;
inline constexpr int kButtonStart = 404;
inline constexpr int kButtonStop = 405;
inline constexpr int kButtonSkip = 406;
inline constexpr int kButtonAddMusic = 407;
inline constexpr int kButtonLoop = 408;
inline constexpr int kButtonMicPage = 501;

// The same command under another id: 3014 and 404 are Start, 2026 is 2024, and so on.
constexpr int canonicalCommand(int id) {
    switch (id) {
    case kTrayStart:
    case kButtonStart:
        return kStart;
    case kTrayStop:
    case kButtonStop:
        return kStop;
    case kTraySkip:
    case kButtonSkip:
        return kSkip;
    case kButtonPlayNow:
        return kPlayNow;
    case kButtonPlayNext:
        return kPlayNext;
    case kButtonPlayAtEnd:
        return kPlayAtEnd;
    case kPlaylistAddAtTop:
        return kAddAtTop;
    case kPlaylistAddAtBottom:
        return kAddAtBottom;
    case kButtonAddMusic:
        return kAddMusicTrack;
    case kButtonLoop:
        return kLoopPlaylist;
    default:
        return id;
    }
}

} // namespace kav::command
