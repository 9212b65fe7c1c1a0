#pragma once
// The Music & Announcements page of Options: random auto-play, the flash screen, the
// hardware controls, the remote folder, microphone paging and the external music source.
// The external source's level is live (written and heard at once). OK asks about a
// playlist loop that random auto-play cannot run with before anything is written.
#include "core/Db.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

class PlayerController;

inline constexpr int kPlayStartFromStart = 0; // "from start"; 1 is "from end"

struct MusicAnnouncementOptions {
    bool sequence = true;
    int32_t intervalSecs = 30;
    bool fromStart = true;
    bool screenFlash = false;
    bool hardware = false;
    bool zazuzizur = false;
    bool autoSelectMusic = true;
    bool extMusic = false;
    int extMusicChannel = 0;
    Db extMusicLevel = 0;
    bool micPage = false;
    int micPageChannel = 0;
    Db micPageLevel = 0;
    std::string mixerProgram = "pavucontrol"; // `soundcontrolpanel`
};

MusicAnnouncementOptions loadMusicAnnouncementOptions(std::string_view settingsFile);

// The external source's slider (or its switch or line) changed: `extmusic`,
// `extmusicchan` and `extmusiclev` are written and the volumes applied now.
void setExternalMusicNow(PlayerController& player, bool on, int channel, Db level);

// With random auto-play on while the playlist loops, the user is asked to switch the loop
// off: Yes switches it off; No or Cancel returns false with nothing written.
bool resolveLoopConflict(PlayerController& player, const MusicAnnouncementOptions& o);
// OK of the page: the loop question first (false, nothing written, when it is refused),
// then every key of the page.
bool applyMusicAnnouncementOptions(PlayerController& player, const MusicAnnouncementOptions& o);

} // namespace kav
