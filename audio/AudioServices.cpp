/*
 * Gives the item records a function that opens an audio file and reports its frames and sample
 * rate, or a default AudioLength if opening fails.
 */
#include "audio/AudioServices.h"

#include "audio/OpenAudio.h"
#include "core/ItemRecord.h"

namespace kav {
namespace {

AudioLength openedLength(std::string_view audioPath, int audioType) {
    SourceRef source = openAudioFile(audioPath, audioType);
    if (!source->ok()) return {};
    return {source->length(), source->sampleRate()};
}

} // namespace

void installAudioServices() {
    setItemAudioLengthProvider(&openedLength);
}

} // namespace kav
