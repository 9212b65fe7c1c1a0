#include "audio/ItemStream.h"

#include "audio/OpenAudio.h"
#include "audio/dsp/ChannelConverter.h"
#include "audio/dsp/DbGain.h"
#include "audio/dsp/GainFilter.h"

#include <filesystem>

namespace kav {

namespace {

// Stereo with the gains. Material with more than two channels keeps its first two:
// passing it on would hand the device mix frames of the wrong width.
SourceRef stereoWithGains(SourceRef source, Db left, Db right, std::filesystem::path temporary) {
    if (source->channels() > 2)
        source = SourceRef::make<ChannelConverter>(std::move(source), 2);
    else
        source = convertChannels(std::move(source), 2);
    return SourceRef::make<GainFilter>(std::move(source), left, right, std::move(temporary));
}

} // namespace

ZoneGains zoneGains(Db level, Db volumeLeft, Db volumeRight, bool isAnnouncement, int zones,
                    int device) {
    ZoneGains g{clampDb(volumeLeft - level), clampDb(volumeRight - level)};
    if (isAnnouncement && device >= 0 && device < 8) {
        if ((zones & (1 << (2 * device))) == 0) g.left = -127;
        if ((zones & (1 << (2 * device + 1))) == 0) g.right = -127;
    }
    return g;
}

SourceRef makeItemStream(std::string_view itemRecord, Db left, Db right) {
    SourceRef source = openItemAudio(itemRecord);
    if (!source->ok()) return source;
    return stereoWithGains(std::move(source), left, right, {});
}

SourceRef makeTempStream(std::string_view path, Db left, Db right) {
    SourceRef source = openRawTemp(path);
    if (!source->ok()) return source;
    return stereoWithGains(std::move(source), left, right, std::filesystem::path(path));
}

} // namespace kav
