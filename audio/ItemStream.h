#pragma once
// The per-item streams the engine queues on each device: the item's audio as stereo with
// the zone gains applied (the engine then converts it to 44100 Hz).
#include "audio/SourceRef.h"
#include "core/Db.h"

#include <cstdint>
#include <string_view>

namespace kav {

struct ZoneGains {
    Db left = 0;
    Db right = 0;
    bool operator==(const ZoneGains&) const = default;
};

// Gains of device `device` (0-based): each zone's volume minus the item's measured level,
// clamped; for an announcement a zone whose bit is clear in `zones` (bit z - 1 for zone
// z; the device's zones are 2 device + 1 and 2 device + 2) is silenced.
ZoneGains zoneGains(Db level, Db volumeLeft, Db volumeRight, bool isAnnouncement, int zones,
                    int device);

// The item's audio (openItemAudio) as stereo with the gains of `left` and `right` dB.
// A source that is not ok comes back as it is.
SourceRef makeItemStream(std::string_view itemRecord, Db left, Db right);
// The same for a raw temporary file; the file is deleted once the stream is let go.
SourceRef makeTempStream(std::string_view path, Db left, Db right);

} // namespace kav
