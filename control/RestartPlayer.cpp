#include "control/RestartPlayer.h"

#include "control/PlayerController.h"
#include "playback/PlaylistEntry.h"

namespace kav {

bool restartQuestionDue(const PlayerController& player) {
    return player.outputsPlaying();
}

void restartPlayer(PlayerController& player, RestartChoice choice) {
    switch (choice) {
    case RestartChoice::now:
        // Their stop opens them again (the player is not stopped).
        player.turnOutputsOff();
        break;
    case RestartChoice::nextBreak:
        player.playlist().insertEntry(makeCommandEntry(kPlayerRestartText), 0);
        break;
    case RestartChoice::none:
        break;
    }
}

} // namespace kav
