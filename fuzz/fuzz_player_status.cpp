// The reader of a player's status as kav-tool receives it, on any bytes: what it reads
// comes back the same through the writer.
#include "control/PlayerStatus.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kav;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto status = decodePlayerStatus(text);
    if (!status) return 0;
    (void)playerStatusText(*status);
    (void)playerStatusJson(*status);
    const auto again = decodePlayerStatus(encodePlayerStatus(*status));
    if (!again || encodePlayerStatus(*again) != encodePlayerStatus(*status)) std::abort();
    return 0;
}
