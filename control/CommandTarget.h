#pragma once
// What the running player offers to the outside: a second copy's command line and the
// numbered remote commands of other programs. Both arrive through the instance's socket
// and are called on the player's dispatcher thread, one at a time; the sender waits for
// the call to return.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kav {

// Remote command codes; the result of each is given beside it. Any other code does
// nothing and gives 0.
enum RemoteCommandCode : int {
    kRemotePresence = 0,         // 1
    kRemoteShowWindow = 1,       // showMainWindow(); 1
    kRemoteHideWindow = 2,       // 1
    kRemoteExit = 3,             // ends the program (posted, not run inside the call); 1
    kRemoteStart = 4,            // startPlayer(); 1
    kRemoteStop = 5,             // stopPlayer() with its password check; 1
    kRemoteSkip = 6,             // skipCurrent(); 1
    kRemoteMicPageOn = 7,        // 1
    kRemoteMicPageOff = 8,       // 1
    kRemotePlayNow = 9,          // announcement NAME now; 1, 0 without a name
    kRemotePlayNext = 10,        // announcement NAME next; as 9
    kRemoteAddAnnouncement = 11, // announcement NAME at the end; as 9
    kRemoteAddMusic = 12,        // music track NAME at the end; as 9
    kRemoteIsStopped = 13,       // 1 when the player is stopped, else 0
    kRemoteRemainingMs = 14,     // remaining time of the playing item in ms
    kRemoteTotalMs = 15,         // total playing time of the playlist in ms
};

// The longest name a remote command carries; longer names are cut.
inline constexpr size_t kRemoteNameMaxChars = 260;

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // A command line: the process's own at start, then every one a second copy hands
    // over. argv[0] is the program path. Switches are compared without regard to case.
    // Returns kCommandLineDone, kCommandLineRefused or the first file that failed
    // (Handover.h).
    virtual int32_t onCommandLine(const std::vector<std::string>& argv) = 0;
    // A command line handed over by a second copy (at most 128 arguments, each at most
    // 259 characters). The default runs onCommandLine; a target with a window overrides
    // it to show the window for a lone program path or re-add its tray icon for
    // "-logon" first. The result goes back to the second copy.
    virtual int32_t onHandover(const std::vector<std::string>& argv) { return onCommandLine(argv); }
    // A remote command (codes above). `name` is absent when the sender gave none; it is
    // at most kRemoteNameMaxChars long.
    virtual int32_t onRemoteCommand(int code, const std::optional<std::string>& name) = 0;
    // What the player is doing, for `kav-tool status` (PlayerStatus.h); empty: nothing to
    // tell.
    virtual std::string onStatusRequest() { return {}; }
};

} // namespace kav
