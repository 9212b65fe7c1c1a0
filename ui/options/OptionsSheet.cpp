/*
 * Assembles the four option pages into one sheet and links two of them: the music page asks
 * lineDevice() for the card whose lines it lists, and the answer comes from the zones page.
 */
#include "ui/options/OptionsSheet.h"

#include "control/EncoderOptions.h"
#include "control/PlayerController.h"
#include "control/ZonesEditor.h"
#include "ui/options/AudioPage.h"
#include "ui/options/GeneralPage.h"
#include "ui/options/MusicAnnouncementsPage.h"
#include "ui/options/ZonesPage.h"
#include "ui/toolkit/PaintedIcons.h"

namespace kav {

OptionsSheet::OptionsSheet(QWidget* owner, PlayerController& player, StartEntries* startEntries,
                           std::function<void()> showPlayerList)
    : PropertySheet(owner, tr("Options")), player_(player),
      general_(new GeneralPage(player, startEntries, std::move(showPlayerList))),
      audio_(new AudioPage(player, encoderSettingsBranch(player.paths()))),
      music_(new MusicAnnouncementsPage(player, [this] { return lineDevice(); })),
      zones_(new ZonesPage(player)) {
    setWindowIcon(icons::program());
    addPage(general_, tr("General"));
    addPage(audio_, tr("Audio"));
    // A doubled ampersand shows as one; a single one would mark a shortcut key.
    addPage(music_, tr("Music && Announcements"));
    addPage(zones_, tr("Zones"));
}

int OptionsSheet::lineDevice() const {
    // An existing editor holds unsaved changes and takes precedence. Otherwise a temporary one
    // reads the device from the settings file.
    if (const ZonesEditor* zones = zones_->editor()) return zones->firstPairDevice();
    return ZonesEditor(player_.settingsFile(), player_.backend()).firstPairDevice();
}

} // namespace kav
