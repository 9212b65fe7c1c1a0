// An FTP LIST reply on any bytes, and the music index pointer that names the server
// folder. Every entry has a name from one line of the reply, a known size or -1, and a
// time within the years a listing can name; a name that passes as a plain file name is
// one that can be joined to a folder without leaving it.
#include "delivery/UpdateProcedure.h"
#include "platform/FtpListing.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kav;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr int64_t kNow = 1'799'798'400;
    for (const platform::FtpEntry& e : platform::parseFtpListing(text, kNow)) {
        if (e.name.find('\n') != std::string::npos || e.size < -1) std::abort();
        if (e.time < -86400LL * 366 || e.time > 253'402'300'800LL) std::abort();
        if (platform::isPlainFileName(e.name) &&
            (e.name.find('/') != std::string::npos || e.name == ".." || e.name == "."))
            std::abort();
    }
    const std::string folder = musicFolderName(text);
    if (folder.size() > 259 || folder.find_first_of("\r\n") != std::string::npos) std::abort();
    return 0;
}
