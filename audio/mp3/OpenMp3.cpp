#include "audio/mp3/OpenMp3.h"

namespace kav {

// Until the decoder lands an MP3 item plays as the placeholder.
SourceRef openMp3(std::string_view) { return silence(SourceStatus::placeholder); }

} // namespace kav
