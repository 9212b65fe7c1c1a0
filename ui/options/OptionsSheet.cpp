#include "ui/options/OptionsSheet.h"

#include "control/PlayerController.h"
#include "ui/options/AudioPage.h"
#include "ui/options/GeneralPage.h"
#include "ui/options/MusicAnnouncementsPage.h"
#include "ui/toolkit/PaintedIcons.h"

namespace kav {

OptionsSheet::OptionsSheet(QWidget* owner, PlayerController& player)
    : PropertySheet(owner, tr("Options")),
      general_(new GeneralPage(player.settingsFile(), player.view())),
      audio_(new AudioPage(player.settingsFile())),
      music_(new MusicAnnouncementsPage(player.settingsFile())) {
    setWindowIcon(icons::program());
    addPage(general_, tr("General"));
    addPage(audio_, tr("Audio"));
    addPage(music_, tr("Music && Announcements"));
}

} // namespace kav
