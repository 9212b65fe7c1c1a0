/*
 * Wraps a source in rate and channel converters where they are needed, handing ownership inward at
 * each step, with conform relying on resampleTo for the rate.
 */
#include "audio/resample/Resample.h"

#include "audio/dsp/ChannelConverter.h"
#include "audio/resample/Resampler.h"

namespace kav {

SourceRef resampleTo(SourceRef source, int32_t rate) {
    if (!source->ok() || source->sampleRate() == rate) return source;
    // 192000 to 44100 goes through 88200, since 44100 is below 48000; a rate of 0 or less skips
    // this and reaches the single Resampler.
    if (rate > 0 && rate < source->sampleRate() / 4) {
        SourceRef half =
            SourceRef::make<Resampler>(std::move(source), 2 * rate, ResampleMode::firstStage);
        return SourceRef::make<Resampler>(std::move(half), rate);
    }
    return SourceRef::make<Resampler>(std::move(source), rate);
}

SourceRef conform(SourceRef source, int32_t rate, int channels) {
    // Channels go before the rate conversion when that leaves fewer to convert.
    if (channels < source->channels()) source = convertChannels(std::move(source), channels);
    source = resampleTo(std::move(source), rate);
    if (channels != source->channels()) source = convertChannels(std::move(source), channels);
    return source;
}

} // namespace kav
