/*
 * Builds preview and recording items from a library record, each with a name, a length and an
 * opener that can be called again for a further source. The audio is opened once at once just to
 * measure it.
 */
#include "create/PreviewItem.h"

#include "audio/CreateSink.h"
#include "audio/OpenAudio.h"
#include "audio/TimeText.h"
#include "core/ItemRecord.h"

namespace kav {
namespace {

// Cuts at the last slash and the last dot: "music/Mr. X.wav" gives "Mr. X".
std::string displayName(std::string_view record) {
    const size_t slash = record.rfind('/');
    std::string_view name = slash == std::string_view::npos ? record : record.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// Audio that does not open counts as 0 ms, so the item is still returned.
int64_t lengthMsOf(const SourceRef& s) {
    return s->ok() ? framesToMs(s->length(), s->sampleRate()) : 0;
}

} // namespace

PreviewItem previewOfRecord(std::string_view record) {
    PreviewItem item;
    // The opener runs later, when the viewed text may be gone, so it captures its own copy.
    const std::string r(record);
    item.open = [r] { return openItemAudio(r); };
    item.lengthMs = lengthMsOf(item.open());
    item.name = displayName(record);
    return item;
}

SinkRef RecordItem::openSink(int64_t ms) const {
    return createWavWriter(audioPath, sampleRate, channels, msToFrames(ms, sampleRate));
}

RecordItem recordItemOf(std::string_view record) {
    RecordItem item;
    item.record = std::string(record);
    item.audioPath = itemAudioPath(record, kAudioWav);
    item.name = displayName(record);
    // Captured by value: the opener keeps this path even if audioPath is changed or the item is
    // moved.
    const std::string path = item.audioPath;
    item.open = [path] { return openWav(path); };
    item.lengthMs = lengthMsOf(item.open());
    return item;
}

} // namespace kav
