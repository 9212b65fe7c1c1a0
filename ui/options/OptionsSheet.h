#pragma once
// "Options": a sheet of the General, Audio and Music & Announcements pages. For now the
// pages hold the settings of the window, tray, hot keys, paging and flash screen and open
// the Password Lock, Daypart Volume Control and Flash Screen Settings dialogs; the other
// settings of these pages and the Zones page come with the rest of the options.
#include "ui/toolkit/PropertySheet.h"

namespace kav {

class ControllerView;
class GeneralPage;
class AudioPage;
class MusicAnnouncementsPage;
class PlayerController;

class OptionsSheet final : public PropertySheet {
    Q_OBJECT
public:
    OptionsSheet(QWidget* owner, PlayerController& player);

    GeneralPage* general() const { return general_; }
    AudioPage* audio() const { return audio_; }
    MusicAnnouncementsPage* musicAnnouncements() const { return music_; }

private:
    GeneralPage* general_;
    AudioPage* audio_;
    MusicAnnouncementsPage* music_;
};

} // namespace kav
