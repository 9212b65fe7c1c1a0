/*
 * Turns a path or an item record into a source. openItemAudio takes type and path from the record
 * and passes them to openAudioFile, which picks the opener for that type; raw temporary files come
 * in through openRawTemp instead. The openers here move the file handle into the source they make,
 * so the file stays open as long as that source keeps it.
 */
#include "audio/OpenAudio.h"

#include "audio/AcmFileSource.h"
#include "audio/NacFileSource.h"
#include "audio/PcmFileSource.h"
#include "audio/RawPcmFileSource.h"
#include "audio/WavHeader.h"
#include "audio/mp3/OpenMp3.h"
#include "core/ItemRecord.h"
#include "platform/File.h"

namespace kav {
namespace {

platform::File openShared(std::string_view path) {
    return platform::File::open(path, platform::File::Mode::read, platform::File::Share::shared);
}

} // namespace

SourceRef openWav(std::string_view path) {
    platform::File file = openShared(path);
    if (!file.isOpen()) return silence(SourceStatus::notOpened);
    WavHeader h;
    if (readWavHeader(file, h) != SourceStatus::ok) return silence(SourceStatus::badFormat);
    const WavFormat& f = h.format;
    // Odd depths take the next whole byte, so 12-bit samples are read as 2 bytes each. The
    // division drops a partial last frame: 1001 bytes of 16-bit stereo make 250 frames.
    if (f.formatTag == wavTag::pcm && f.bitsPerSample >= 1 && f.bitsPerSample <= 16) {
        int bytes = f.bitsPerSample <= 8 ? 1 : 2;
        return SourceRef::make<PcmFileSource>(std::move(file), f.sampleRate, f.channels, bytes,
                                              h.dataStart, h.dataBytes / (f.channels * bytes));
    }
    return SourceRef::make<AcmFileSource>(std::move(file), f, h.dataStart, h.dataBytes);
}

SourceRef openNac(std::string_view path) {
    // No open test is needed here, as the constructor checks the handle and sets inputFailed.
    return SourceRef::make<NacFileSource>(openShared(path));
}

SourceRef openRawTemp(std::string_view path) {
    // Temporary files come from other programs, into a folder they may write: a link
    // there must not make this program read (and later delete) what it points to.
    platform::File file =
        platform::File::open(path, platform::File::Mode::read, platform::File::Share::shared,
                             platform::File::Links::refuse);
    if (!file.isOpen()) return silence(SourceStatus::notOpened);
    return SourceRef::make<RawPcmFileSource>(std::move(file));
}

SourceRef openAudioFile(std::string_view path, int audioType) {
    switch (audioType) {
    case kAudioWav:
        return openWav(path);
    case kAudioMp3:
        return openMp3(path);
    case kAudioNac:
        return openNac(path);
    default:
        return silence();
    }
}

SourceRef openItemAudio(std::string_view record) {
    if (record.empty()) return silence();
    int type = itemAudioType(record);
    // Tested before the path is looked up, so itemAudioPath is asked only about these three types.
    if (type != kAudioWav && type != kAudioMp3 && type != kAudioNac) return silence();
    return openAudioFile(itemAudioPath(record, type), type);
}

} // namespace kav
