#pragma once
// "Options": the General, Audio, Music & Announcements and Zones pages. Each page loads
// when first shown and only the pages shown write on OK; the volume sliders of the Audio
// page and the external music level act at once.
#include "ui/toolkit/PropertySheet.h"

#include <functional>

namespace kav {

class AudioPage;
class GeneralPage;
class MusicAnnouncementsPage;
class PlayerController;
class StartEntries;
class ZonesPage;

class OptionsSheet final : public PropertySheet {
    Q_OBJECT
public:
    // `startEntries` and `showPlayerList` serve the General page (see GeneralPage).
    OptionsSheet(QWidget* owner, PlayerController& player, StartEntries* startEntries = nullptr,
                 std::function<void()> showPlayerList = {});

    GeneralPage* general() const { return general_; }
    AudioPage* audio() const { return audio_; }
    MusicAnnouncementsPage* musicAnnouncements() const { return music_; }
    ZonesPage* zones() const { return zones_; }

private:
    // The 0-based device of zone pair 1, as the Zones page holds it once it was shown.
    int lineDevice() const;

    PlayerController& player_;
    GeneralPage* general_;
    AudioPage* audio_;
    MusicAnnouncementsPage* music_;
    ZonesPage* zones_;
};

} // namespace kav
