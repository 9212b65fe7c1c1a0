#pragma once
// Opening stored audio. No open reports failure by its return value: a failure gives a
// source (a SilenceSource, or one of the right class) whose status says why.
#include "audio/SourceRef.h"

#include <string_view>

namespace kav {

// WAV: 8/16-bit PCM as a PcmFileSource, any other data through the WAV decoders as an
// AcmFileSource. notOpened when the file does not open, badFormat when the header is not
// usable. The file is opened for shared reading and held with a shared lock while the
// source lives (which is what makes itemAudioInUse see it).
SourceRef openWav(std::string_view path);
// A ".nac" file; inputFailed when it does not open or its header fails a check.
SourceRef openNac(std::string_view path);
// A headerless 16-bit 22050 Hz mono temporary file; notOpened when it does not open or
// is a symbolic link.
SourceRef openRawTemp(std::string_view path);
// An audio file of item audio type 0 (WAV), 1 (MP3) or 2 (".nac"); any other type is the
// placeholder.
SourceRef openAudioFile(std::string_view path, int audioType);
// The audio file of an item record, by its audiotype; an empty path is the placeholder.
SourceRef openItemAudio(std::string_view record);

} // namespace kav
